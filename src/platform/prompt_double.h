#pragma once

// The scripted prompt for tests: records every box and dialog the code shows and
// answers from queues. With an empty queue a message box answers its first button
// (OK, Yes, Abort, Retry), an input box its default text, a file or folder dialog
// nothing (cancelled); the answer given is recorded with the call.
//
//   prompt::ScriptedPrompt p;
//   prompt::ScriptedPrompt::Installer use(p);
//   p.queueAnswer(prompt::No);
//   ... code under test ...
//   ASSERT_EQ(p.calls().size(), 1u);
//   EXPECT_EQ(p.calls()[0].text, "...");

#include "platform/prompt.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace prompt {

class ScriptedPrompt : public Prompt {
public:
    enum class Kind { Message, Input, OpenFile, SaveFile, ChooseFolder };

    struct Call {
        Kind kind = Kind::Message;
        Icon icon = Icon::None;          // Message only
        Buttons buttons = Buttons::OK;   // Message only
        QString title;
        QString text;                    // message text, input label, or dialog folder
        QString extra;                   // input default text, or file filter
        int defaultButton = 0;           // Message only
        // What was returned: the answer of a message, the text of an input
        // (empty with cancelled = true when cancelled), the name of a file/folder.
        Answer answer = OK;
        QString result;
        bool cancelled = false;
    };

    // Installs a ScriptedPrompt as the current prompt for a scope and restores the
    // previous one on destruction.
    class Installer {
    public:
        explicit Installer(ScriptedPrompt& p);
        ~Installer();
        Installer(const Installer&) = delete;
        Installer& operator=(const Installer&) = delete;

    private:
        Prompt* m_previous;
    };

    // The next message box answers a; the next input box answers text (nullopt: cancel);
    // the next file or folder dialog answers name (empty: cancel).
    void queueAnswer(Answer a) { m_answers.push_back(a); }
    void queueInput(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }
    void queueFile(const QString& name) { m_files.push_back(name); }

    // Runs as each message box comes up, before it is answered: what the screen shows then.
    std::function<void()> atBox;

    const std::vector<Call>& calls() const { return m_calls; }
    // Only the message boxes, in order.
    std::vector<Call> messages() const;
    void clear();

    // The answer a box with these buttons gives when nothing is queued: its first button.
    static Answer firstButton(Buttons b);

    Answer message(Icon icon, Buttons buttons, const QString& title, const QString& text,
                   int defaultButton = 0) override;
    std::optional<QString> input(const QString& title, const QString& label,
                                 const QString& defaultText = {}) override;
    QString openFile(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& title, const QString& folder, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& folder) override;

private:
    QString nextFile(Kind kind, const QString& title, const QString& folder, const QString& filter);

    std::vector<Call> m_calls;
    std::deque<Answer> m_answers;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<QString> m_files;
};

}  // namespace prompt
