#pragma once

// Counts the messages shown while it lives; each still goes to the prompt in use, which
// is put back at the end. For a caller that must tell a refusal told in a box from a
// silent one.

#include "platform/prompt.h"

namespace prompt {

class MessageCount : public Prompt {
public:
    MessageCount();
    ~MessageCount() override;
    MessageCount(const MessageCount&) = delete;
    MessageCount& operator=(const MessageCount&) = delete;
    int shown() const { return m_shown; }

    Answer message(Icon icon, Buttons buttons, const QString& title, const QString& text,
                   int defaultButton = 0) override;
    std::optional<QString> input(const QString& title, const QString& label, const QString& defaultText = {}) override;
    QString openFile(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& title, const QString& folder, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& folder) override;

private:
    Prompt* m_inner;
    bool m_innerIsDefault;  // none was installed: none is put back
    int m_shown = 0;
};

}  // namespace prompt
