#include "database/db_upgrade.h"

#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "schema/columns.h"
#include "schema/databases.h"
#include "schema/keys.h"
#include "support/ambiente.h"

#include <optional>

namespace modVORDBUpdate {

namespace {

std::optional<schema::DatabaseKind> kindOf(const QString& file) {
    if (file == QLatin1String(schema::kInternalFile))
        return schema::DatabaseKind::Internal;
    if (file.startsWith(QLatin1String("VOR")))
        return schema::DatabaseKind::Account;
    if (file.startsWith(QLatin1String("ZEL")))
        return schema::DatabaseKind::Mortgage;
    return std::nullopt;
}

// Every table and column of the kind is in the file.
bool structureIsCurrent(db::Connection& conn, schema::DatabaseKind kind) {
    for (const schema::Table* t : schema::tablesOf(kind)) {
        const QString table = QLatin1String(t->name);
        if (!conn.tableExists(table))
            return false;
        for (const schema::Column& c : t->columns)
            if (!conn.columnExists(table, QLatin1String(c.name)))
                return false;
    }
    return true;
}

}  // namespace

long DB_Ruriridomento(const QString& cartella, const QString& file, const QString& major, const QString& minor,
                      const QString& data, const QString& majorNuovo, const QString& minorNuovo,
                      const QString& dataNuova, bool mostra) {
    const std::optional<schema::DatabaseKind> kind = kindOf(file);
    if (!kind)
        return 0;
    const bool sameVersion = major == majorNuovo && minor == minorNuovo && data == dataNuova;
    if (sameVersion)
        return 0;
    try {
        db::ConnectionPtr conn;
        long error = 0;
        support::Ambiente().DB_ApriFile(cartella, file, conn, error);
        if (error != 0 || !conn)
            throw vb::Error(error, QStringLiteral("Impossibile aprire %1").arg(file));
        if (!structureIsCurrent(*conn, *kind))
            return 0;  // nothing this program can do to it: left for a real upgrade
        const std::optional<vb::Date> target = vb::ParseDate(dataNuova);
        if (!target)
            throw vb::Error(vb::ErrorCode::TypeMismatch, QStringLiteral("Data di versione non valida: %1").arg(dataNuova));
        namespace k = schema::VOR_TabKeys;
        conn->exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = ?")
                       .arg(k::name, k::BAS_Testo, k::DataRuriridomento, k::Codice),
                   {majorNuovo + u'.' + minorNuovo, *target, QString::fromLatin1(schema::key::BADSI08)});
        conn->close();
    } catch (const vb::Error& e) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Update"),
                        QStringLiteral("Attenzione !!\r\nErrore %1\r\n%2\r\nRuriridomento Database %3")
                            .arg(e.number())
                            .arg(e.description(), file));
    }
    return 0;
}

}  // namespace modVORDBUpdate
