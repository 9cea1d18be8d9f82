#include "schema/date_span.h"

#include "platform/error.h"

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

}  // namespace schema
