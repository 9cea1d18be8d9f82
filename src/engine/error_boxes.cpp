/*
 * Builds the message boxes and the divisor error the engine shows when a procedure stops. The box
 * functions differ in the text they compose and share the prompt they are given, while
 * divisoreAccettato gates a run on its divisor.
 */
#include "engine/error_boxes.h"

#include "platform/vb.h"
#include "support/messaggi.h"

namespace engine {

void showStandardError(prompt::Prompt& prompt, const vb::Error& e, const QString& operation) {
    prompt.message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                   prompt::standardErrorText(e.number(), e.description(), operation));
}

void showStandardErrorUnbroken(prompt::Prompt& prompt, const vb::Error& e, const QString& operation) {
    prompt.message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                   prompt::standardErrorText(e.number(), e.description(), operation, prompt::EndsAt::Operation));
}

void showRuntimeMessage(prompt::Prompt& prompt, const vb::Error& e, const QString& operation) {
    const QString crlf = QStringLiteral("\r\n");
    support::Messaggi().Messaggio(prompt, QStringLiteral("MG"), 2025, operation + crlf,
                                  vb::Hex(e.number()) + crlf + e.description());
}

// Zero gives the division by zero error; -5 gives InvalidArgument with the value in its text.
vb::Error erroreDivisore(double divisore) {
    return divisore == 0 ? vb::RuntimeError(vb::ErrorCode::DivisionByZero)
                         : vb::Error(vb::ErrorCode::InvalidArgument,
                                     QStringLiteral("Divisore dei numeri non valido: ") + QString::number(divisore));
}

// Tested as "above 0" rather than "not 0", so negative values and NaN are refused along with zero.
bool divisoreAccettato(double divisore, prompt::Prompt& prompt) {
    if (divisore > 0) return true;
    showStandardError(prompt, erroreDivisore(divisore), QStringLiteral("Elaborazione Numeri"));
    return false;
}

}  // namespace engine
