#pragma once

// A prompt that sounds the warning beep before each box it passes on: for the cell
// checks whose refusal beeps first, then shows its box.

#include "platform/prompt.h"

#include <QApplication>

namespace shell {

class BeepBeforeBox : public prompt::Prompt {
public:
    explicit BeepBeforeBox(prompt::Prompt& inner) : m_inner(inner) {}
    prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                           int defaultButton = 0) override {
        QApplication::beep();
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
    prompt::Prompt& m_inner;
};

}  // namespace shell
