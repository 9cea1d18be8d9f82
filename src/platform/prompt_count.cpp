/*
 * Counts message and input boxes for a scope while passing them on to the prompt that was in use
 * before. File and folder dialogs pass through uncounted.
 */
#include "platform/prompt_count.h"

namespace prompt {

MessageCount::MessageCount() : m_inner(&current()) {
    // Clearing the installed prompt makes current() give the default; if that is still m_inner,
    // nothing else was installed.
    setCurrent(nullptr);
    m_innerIsDefault = &current() == m_inner;
    setCurrent(this);
}

MessageCount::~MessageCount() {
    // A prompt installed later and still in use is left in place.
    if (&current() == this)
        setCurrent(m_innerIsDefault ? nullptr : m_inner);
}

Answer MessageCount::message(Icon icon, Buttons buttons, const QString& title, const QString& text, int defaultButton) {
    ++m_shown;
    return m_inner->message(icon, buttons, title, text, defaultButton);
}

std::optional<QString> MessageCount::input(const QString& title, const QString& label, const QString& defaultText) {
    ++m_shown;
    return m_inner->input(title, label, defaultText);
}

QString MessageCount::openFile(const QString& title, const QString& folder, const QString& filter) {
    return m_inner->openFile(title, folder, filter);
}

QString MessageCount::saveFile(const QString& title, const QString& folder, const QString& filter) {
    return m_inner->saveFile(title, folder, filter);
}

QString MessageCount::chooseFolder(const QString& title, const QString& folder) {
    return m_inner->chooseFolder(title, folder);
}

}  // namespace prompt
