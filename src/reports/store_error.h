#pragma once

// The box the title editors show when the account's title keys cannot be read or written.

#include "platform/error.h"

namespace reports {

// Critical box with `title`: "Attenzione !!", "Errore " + number + description, then the
// operation, one a line.
void showStoreError(const vb::Error& e, const char* operation, const char* title);

}  // namespace reports
