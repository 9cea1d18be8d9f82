/*
 * Translates between a rate table's signed reference and its stored code by reading one header
 * row. The sign picks the database in one direction, the code's prefix in the other, and the
 * account connection is checked only when it is the one picked. The first direction shows failures
 * in a box; the second turns them into "0".
 */
#include "engine/rate_lookup.h"

#include "engine/error_boxes.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/sql.h"

#include <cstdlib>

namespace engine {

namespace sql = schema::sql;

namespace {

namespace H = schema::VOR_InteressiT;

db::Connection& accountConnection(db::Connection* conto) {
    if (!conto || !conto->isOpen())
        throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("No account database is open"));
    return *conto;
}

}  // namespace

QString TabellaTassi_Codice(db::Connection* conto, db::Connection& interno, int riferimento,
                            prompt::Prompt& prompt) {
    if (riferimento == 0)
        return {};
    try {
        db::Connection& conn = riferimento > 0 ? interno : accountConnection(conto);
        auto q = conn.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? LIMIT 1")
                                .arg(sql::name(H::Codice), sql::name(H::name), sql::name(H::TIN_ID)),
                            {std::abs(riferimento)});
        if (!q.next())
            return {};
        // A header with a Null code is raised as an error and so reaches the box below; a missing
        // header returned above without a message.
        if (q.isNull(0))
            throw vb::Error(vb::ErrorCode::TypeMismatch,
                            QStringLiteral("Rate table %1 has no code").arg(riferimento));
        return q.getText(0);
    } catch (const vb::Error& e) {
        showStandardError(prompt, e, QStringLiteral("Apertura Tabella Tassi "));
        return {};
    }
}

QString TabellaTassi_ID(db::Connection* conto, db::Connection& interno, const QString& codice) {
    const QString trimmed = codice.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("0");
    try {
        // The prefix is tested on the code before trimming: " TASSO_X", with its leading blank, is
        // searched as "TASSO_X" in the account database.
        db::Connection& conn = codice.startsWith(QLatin1String("TASSO_"), Qt::CaseSensitive)
                                   ? interno
                                   : accountConnection(conto);
        auto q = conn.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? LIMIT 1")
                                .arg(sql::name(H::TIN_ID), sql::name(H::name), sql::name(H::Codice)),
                            {trimmed});
        if (q.next())
            return QString::number(q.getInt(0));
    } catch (const vb::Error&) {
    }
    return QStringLiteral("0");
}

}  // namespace engine
