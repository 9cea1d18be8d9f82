#pragma once

// A prompt that sounds the warning beep before each box it passes on: for the cell
// checks whose refusal beeps first, then shows its box.

#include "platform/prompt.h"

#include <QApplication>

namespace shell {

class BeepBeforeBox : public prompt::Forwarding {
public:
    using Forwarding::Forwarding;
    prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                           int defaultButton = 0) override {
        QApplication::beep();
        return Forwarding::message(icon, buttons, title, text, defaultButton);
    }
};

}  // namespace shell
