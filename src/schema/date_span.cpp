#include "schema/date_span.h"

#include "platform/error.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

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

DateSpan dateSpan(db::Connection& conn, const Tracciato& t, std::string_view colonna, bool richiesto) {
    // MIN and MAX place no value of another form among the days: refused by name first.
    Tracciato_ControllaColonna(conn, t, colonna, richiesto);
    const Campo& campo = t.campo(colonna);
    db::Query q = conn.query(QStringLiteral("SELECT COUNT(*), MIN(%1), MAX(%1) FROM %2")
                                 .arg(sql::name(campo.colonna), sql::name(t.tabella)));
    DateSpan span;
    if (!q.next())
        return span;
    span.count = static_cast<long>(q.getInt(0));
    if (span.count == 0)
        return span;
    if (q.isNull(1))
        throw vb::RuntimeError(vb::ErrorCode::InvalidUseOfNull);
    const RigaLetta riga{QString::fromLatin1(t.tabella)};
    span.first = Campo_Leggi(q, 1, campo, riga).toDate();
    span.last = Campo_Leggi(q, 2, campo, riga).toDate();
    return span;
}

}  // namespace schema
