#pragma once

// The Qt dialogs behind the prompt interface, for the program with windows.

#include "platform/prompt.h"

namespace prompt {

// Makes the Qt dialogs the prompt in use whenever no other is installed.
void useQtDialogs();

}  // namespace prompt
