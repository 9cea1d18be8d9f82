#pragma once

// Every message box, input box and file dialog of the program goes through this
// interface: the application installs the Qt dialogs (prompt_qt.h), tests install the
// scripted double (prompt_double.h), which records what was shown and returns queued
// answers. A program without windows that installs neither logs each message and
// takes its cancelling answer.

#include "platform/error.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace prompt {

enum class Icon { None, Critical, Question, Exclamation, Information };
enum class Buttons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
// The classic answer codes, which callers compare with (1 OK, 6 Yes, 7 No...).
enum Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

class Prompt {
public:
    virtual ~Prompt() = default;
    // defaultButton: 0-based index of the button that has the focus.
    virtual Answer message(Icon icon, Buttons buttons, const QString& title, const QString& text,
                           int defaultButton = 0) = 0;
    // Nothing when the user cancels.
    virtual std::optional<QString> input(const QString& title, const QString& label,
                                         const QString& defaultText = {}) = 0;
    // filter as Qt writes it: "Database (*.MDB);;Tutti (*)". Empty when cancelled.
    virtual QString openFile(const QString& title, const QString& folder, const QString& filter) = 0;
    // folder may end with a proposed file name. An existing file chosen is returned as
    // any other: the caller asks before writing over it (confirmOverwrite).
    virtual QString saveFile(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString chooseFolder(const QString& title, const QString& folder) = 0;
};

// Passes every call on to another prompt: a prompt that adds to some calls (a sound, the
// pointer put back) replaces only those.
class Forwarding : public Prompt {
public:
    explicit Forwarding(Prompt& inner) : m_inner(inner) {}
    Answer message(Icon icon, Buttons buttons, const QString& title, const QString& text,
                   int defaultButton = 0) override {
        return m_inner.message(icon, buttons, title, text, defaultButton);
    }
    std::optional<QString> input(const QString& title, const QString& label, const QString& defaultText = {}) override {
        return m_inner.input(title, label, defaultText);
    }
    QString openFile(const QString& title, const QString& folder, const QString& filter) override {
        return m_inner.openFile(title, folder, filter);
    }
    QString saveFile(const QString& title, const QString& folder, const QString& filter) override {
        return m_inner.saveFile(title, folder, filter);
    }
    QString chooseFolder(const QString& title, const QString& folder) override {
        return m_inner.chooseFolder(title, folder);
    }

private:
    Prompt& m_inner;
};

// The prompt in use: the one installed, else the default (the Qt dialogs in the
// program with windows).
Prompt& current();
// Installs p (not owned) for the rest of the process or until replaced; nullptr
// restores the default.
void setCurrent(Prompt* p);
// The prompt used when none is installed (not owned).
void setDefault(Prompt* p);

inline Answer message(Icon icon, Buttons buttons, const QString& title, const QString& text,
                      int defaultButton = 0) {
    return current().message(icon, buttons, title, text, defaultButton);
}

// True when `path` may be written: no file is there, or the user agrees to replace it
// (question, Yes/No, No the default).
bool confirmOverwrite(const QString& path);

// The standard error text: "Errore: " + hex number, CR LF, description, CR LF,
// "Operazione: " + operation, CR LF (left out with EndsAt::Operation, for the boxes that
// end on their operation).
enum class EndsAt { LineBreak, Operation };
QString standardErrorText(long number, const QString& description, const QString& operation,
                          EndsAt end = EndsAt::LineBreak);
// Shows the standard error box: critical icon, OK, title "VOR" (or "ZEL").
void showError(long number, const QString& description, const QString& operation,
               const QString& title = QStringLiteral("VOR"), EndsAt end = EndsAt::LineBreak);
inline void showError(const vb::Error& e, const QString& operation, const QString& title = QStringLiteral("VOR"),
                      EndsAt end = EndsAt::LineBreak) {
    showError(e.number(), e.description(), operation, title, end);
}

}  // namespace prompt
