#include "reports/store_error.h"

#include "platform/prompt.h"

namespace reports {

void showStoreError(const vb::Error& e, const char* operation, const char* title) {
    const QString crlf = QStringLiteral("\r\n");
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QLatin1String(title),
                    QStringLiteral("Attenzione !!") + crlf + QStringLiteral("Errore ") + QString::number(e.number())
                        + u' ' + e.description() + crlf + QLatin1String(operation));
}

}  // namespace reports
