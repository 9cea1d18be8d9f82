#pragma once

// A prompt that sounds the warning beep before each box it passes on: for the cell
// checks whose refusal beeps first, then shows its box.

#include "platform/prompt.h"

#include <QApplication>

#include <functional>

namespace shell {

// The warning sound of the boxes below. A test puts a recorder here (and the beep back
// after) to hear where the sound falls among the boxes.
inline std::function<void()>& warningSound() {
    static std::function<void()> sound = [] { QApplication::beep(); };
    return sound;
}

class BeepBeforeBox : public prompt::Forwarding {
public:
    using Forwarding::Forwarding;
    prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                           int defaultButton = 0) override {
        warningSound()();
        return Forwarding::message(icon, buttons, title, text, defaultButton);
    }
};

}  // namespace shell
