#include "schema/date_span.h"

#include "platform/error.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

#include <tuple>

namespace schema {

DateSpan dateSpan(db::Connection& conn, const QString& table, const QString& column) {
    db::Query q = conn.query(QStringLiteral("SELECT COUNT(*), MIN(%1), MAX(%1) FROM %2").arg(column, table));
    DateSpan span;
    if (!q.next())
        return span;
    span.count = static_cast<long>(q.getInt(0));
    if (span.count > 0) {
        const auto first = vb::Date::fromIso(q.getText(1));
        const auto last = vb::Date::fromIso(q.getText(2));
        if (!first || !last)
            throw vb::RuntimeError(vb::ErrorCode::InvalidUseOfNull);
        span.first = *first;
        span.last = *last;
    }
    return span;
}

std::optional<std::pair<vb::Date, vb::Date>> dateEnds(db::Connection& conn, const Tracciato& t,
                                                      std::string_view colonna, bool richiesto) {
    Campo campo = t.campo(colonna);
    if (richiesto) campo.facoltativo = false;
    // Along the column's index where it has one: two rows read, whatever the table holds.
    const QString select = QStringLiteral("SELECT %1, %2 FROM %3%4 ORDER BY %1 %5, %2 LIMIT 1")
                            .arg(sql::name(campo.colonna), sql::name(t.chiave), sql::name(t.tabella),
                                 campo.facoltativo ? QStringLiteral(" WHERE %1 IS NOT NULL").arg(sql::name(campo.colonna))
                                                   : QString());
    vb::Date ends[2];
    for (int k = 0; k < 2; ++k) {
        db::Query q = conn.query(select.arg(k == 0 ? QStringLiteral("ASC") : QStringLiteral("DESC")));
        if (!q.next()) return std::nullopt;
        const RigaLetta riga = RigaLetta::numerata(t.riga, Tracciato_Chiave(q, 1, t));
        ends[k] = Campo_Leggi(q, 0, campo, riga).toDate();
    }
    return std::pair{ends[0], ends[1]};
}

DateSpan dateSpan(db::Connection& conn, const Tracciato& t, std::string_view colonna, bool richiesto) {
    DateSpan span;
    span.count = static_cast<long>(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(sql::name(t.tabella))).toLongLong());
    if (span.count == 0) return span;
    const auto ends = dateEnds(conn, t, colonna, richiesto);
    if (!ends) throw vb::RuntimeError(vb::ErrorCode::InvalidUseOfNull);
    std::tie(span.first, span.last) = *ends;
    return span;
}

}  // namespace schema
