#pragma once

// Checks a message box the scripted prompt recorded whole, as the user sees it: icon,
// buttons, title and text, the closing line break included.
//
//   EXPECT_EQ(fixture::shown(p.messages()[0]),
//             fixture::shown(prompt::Icon::Exclamation, prompt::Buttons::OK, "VOR", "Attenzione !\r\n..."));
//
// A standard error box whose description the test cannot fix (the database's or the
// system's words) is checked by its fixed head and tail:
//
//   EXPECT_TRUE(fixture::isErrorBox(box, "Errore: 80040E2F\r\n", "\r\nOperazione: Salvataggio Movimenti\r\n"));

#include "platform/prompt_double.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace fixture {

inline const char* iconName(prompt::Icon i) {
    switch (i) {
        case prompt::Icon::None: return "none";
        case prompt::Icon::Critical: return "critical";
        case prompt::Icon::Question: return "question";
        case prompt::Icon::Exclamation: return "exclamation";
        case prompt::Icon::Information: return "information";
    }
    return "?";
}

inline const char* buttonsName(prompt::Buttons b) {
    switch (b) {
        case prompt::Buttons::OK: return "OK";
        case prompt::Buttons::OKCancel: return "OK/Cancel";
        case prompt::Buttons::AbortRetryIgnore: return "Abort/Retry/Ignore";
        case prompt::Buttons::YesNoCancel: return "Yes/No/Cancel";
        case prompt::Buttons::YesNo: return "Yes/No";
        case prompt::Buttons::RetryCancel: return "Retry/Cancel";
    }
    return "?";
}

// The text with its line breaks written out, for a failure's message.
inline std::string escaped(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return text.toStdString();
}

// The box on one line (a failure prints it with its line breaks written out).
inline std::string shown(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text) {
    return std::string(iconName(icon)) + " | " + buttonsName(buttons) + " | " + title.toStdString() + " | " +
           text.toStdString();
}
inline std::string shown(const prompt::ScriptedPrompt::Call& box) {
    return shown(box.icon, box.buttons, box.title, box.text);
}

// An error box (critical, `buttons`, `title`) whose text starts with `head` and ends with
// `tail`, with the description in between.
inline testing::AssertionResult isErrorBox(const prompt::ScriptedPrompt::Call& box, const QString& head,
                                           const QString& tail, const QString& title = QStringLiteral("VOR"),
                                           prompt::Buttons buttons = prompt::Buttons::OK) {
    if (box.icon == prompt::Icon::Critical && box.buttons == buttons && box.title == title &&
        box.text.size() >= head.size() + tail.size() && box.text.startsWith(head) && box.text.endsWith(tail))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the box is " << shown(box) << "\nexpected critical | " << buttonsName(buttons)
                                       << " | " << title.toStdString() << " | " << escaped(head) << "..." << escaped(tail);
}

}  // namespace fixture
