/*
 * Looks up a key's text with one parameterised query on whichever shared connection Ambiente
 * offers.
 */
#include "support/chiavi.h"

#include "platform/error.h"
#include "support/ambiente.h"

namespace support {

QString Chiavi::LeggiChiave(const QString& code) const {
    Ambiente env;
    // The choice is made once: a code missing from the open account database isn't sought in the
    // internal one.
    db::ConnectionPtr conn = env.DB_ContoAperto() ? env.ConnConto() : env.ConnInterno();
    if (!conn)
        throw vb::Error(vb::ErrorCode::DatabaseOpen,
                        QStringLiteral("Nessun DataBase aperto per leggere la chiave %1").arg(code));
    const vb::Variant v = conn->scalar(
        QStringLiteral("SELECT BAS_Testo FROM VOR_TabKeys WHERE Codice = ? LIMIT 1"), {code.trimmed()});
    return v.toString();
}

}  // namespace support
