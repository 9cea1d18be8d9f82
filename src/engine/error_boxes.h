#pragma once

// The two ways an engine procedure reports the error that stopped it, through the
// prompt the caller passed in (never the process-wide one).

#include "platform/error.h"
#include "platform/prompt.h"

namespace engine {

// The standard error box: critical, title "VOR", "Errore: " + hex number, the
// description, "Operazione: " + operation.
void showStandardError(prompt::Prompt& prompt, const vb::Error& e, const QString& operation);
// The same box with its text ending on the operation: no line break after it.
void showStandardErrorUnbroken(prompt::Prompt& prompt, const vb::Error& e, const QString& operation);

// The catalogue's run-time error message (area "MG", 2025) naming the operation.
void showRuntimeMessage(prompt::Prompt& prompt, const vb::Error& e, const QString& operation);

// The numbers divisor a run takes from its settings. One not above 0 (a key stored as 0
// or read as empty) would give no numbers and no interest: the run refuses it before
// it computes, with the standard box of the numbers ("Elaborazione Numeri"). False then.
bool divisoreAccettato(double divisore, prompt::Prompt& prompt);
// The error that box shows for a divisor not above 0, for a run that records it too.
vb::Error erroreDivisore(double divisore);

}  // namespace engine
