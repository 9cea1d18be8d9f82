#include "engine/error_boxes.h"

#include "platform/vb.h"

namespace engine {

void showStandardError(prompt::Prompt& prompt, const vb::Error& e, const QString& operation) {
    prompt.message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                   prompt::standardErrorText(e.number(), e.description(), operation));
}

void showRuntimeMessage(prompt::Prompt& prompt, const vb::Error& e, const QString& operation) {
    // The catalogue's text of that message (support::Messaggi), shown through the
    // caller's prompt: the operation, a line break, the number in hex, the description.
    const QString text = QStringLiteral("Si è verificato un errore in ") + operation + QStringLiteral("\r\nErrore: ") +
                         vb::Hex(e.number()) + QStringLiteral("\r\n") + e.description();
    prompt.message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"), text);
}

}  // namespace engine
