/*
 * Plays the part of the user: each call is recorded and answered from the queue of its kind, or by
 * a fixed rule when that queue is empty. Message, input and file calls each have their own queue,
 * so answers need queueing in order only within a kind, while m_calls keeps one order across them
 * all. Installer puts the double in use for a scope.
 */
#include "platform/prompt_double.h"

namespace prompt {

// Installers nest and must end in reverse order, since each puts back the prompt it found.
ScriptedPrompt::Installer::Installer(ScriptedPrompt& p) : m_previous(&current()) {
    setCurrent(&p);
}

ScriptedPrompt::Installer::~Installer() {
    setCurrent(m_previous);
}

std::vector<ScriptedPrompt::Call> ScriptedPrompt::messages() const {
    std::vector<Call> out;
    for (const Call& c : m_calls)
        if (c.kind == Kind::Message)
            out.push_back(c);
    return out;
}

// Drops unused answers along with the record; atBox stays set.
void ScriptedPrompt::clear() {
    m_calls.clear();
    m_answers.clear();
    m_inputs.clear();
    m_files.clear();
}

Answer ScriptedPrompt::firstButton(Buttons b) {
    switch (b) {
    case Buttons::OK:
    case Buttons::OKCancel: return OK;
    case Buttons::AbortRetryIgnore: return Abort;
    case Buttons::YesNoCancel:
    case Buttons::YesNo: return Yes;
    case Buttons::RetryCancel: return Retry;
    }
    return OK;
}

Answer ScriptedPrompt::message(Icon icon, Buttons buttons, const QString& title, const QString& text,
                               int defaultButton) {
    // Called before the queue is looked at, so it may still queue the answer to this very box,
    // which is not yet in m_calls.
    if (atBox) atBox();
    Call c;
    c.kind = Kind::Message;
    c.icon = icon;
    c.buttons = buttons;
    c.title = title;
    c.text = text;
    c.defaultButton = defaultButton;
    if (m_answers.empty()) {
        c.answer = firstButton(buttons);
    } else {
        c.answer = m_answers.front();
        m_answers.pop_front();
    }
    m_calls.push_back(c);
    return c.answer;
}

std::optional<QString> ScriptedPrompt::input(const QString& title, const QString& label,
                                             const QString& defaultText) {
    Call c;
    c.kind = Kind::Input;
    c.title = title;
    c.text = label;
    c.extra = defaultText;
    std::optional<QString> answer = defaultText;
    // A queued nullopt replaces the default text and counts as cancelled; a queued empty text is
    // an answer.
    if (!m_inputs.empty()) {
        answer = m_inputs.front();
        m_inputs.pop_front();
    }
    c.cancelled = !answer.has_value();
    c.result = answer.value_or(QString());
    m_calls.push_back(c);
    return answer;
}

QString ScriptedPrompt::nextFile(Kind kind, const QString& title, const QString& folder,
                                 const QString& filter) {
    Call c;
    c.kind = kind;
    c.title = title;
    c.text = folder;
    c.extra = filter;
    if (!m_files.empty()) {
        c.result = m_files.front();
        m_files.pop_front();
    }
    // An empty queue and a queued empty name end alike, as cancelled.
    c.cancelled = c.result.isEmpty();
    m_calls.push_back(c);
    return c.result;
}

QString ScriptedPrompt::openFile(const QString& title, const QString& folder, const QString& filter) {
    return nextFile(Kind::OpenFile, title, folder, filter);
}

QString ScriptedPrompt::saveFile(const QString& title, const QString& folder, const QString& filter) {
    return nextFile(Kind::SaveFile, title, folder, filter);
}

QString ScriptedPrompt::chooseFolder(const QString& title, const QString& folder) {
    return nextFile(Kind::ChooseFolder, title, folder, QString());
}

}  // namespace prompt
