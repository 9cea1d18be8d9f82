#include "schema/date_bounds.h"

#include "platform/error.h"

namespace schema {

void DataLetta_Controlla(vb::Date d, const QString& riga, const QString& campo, vb::Date first, vb::Date last) {
    if (d >= first && d <= last) return;
    // A day far outside the calendar is not shown: its text would mean nothing.
    const bool showable = d >= vb::Date::fromYmd(100, 1, 1) && d <= vb::Date::fromYmd(9999, 12, 31);
    throw vb::Error(vb::ErrorCode::InvalidArgument,
                    QStringLiteral("%1: %2%3 fuori limiti (%4-%5)")
                        .arg(riga, campo, showable ? QLatin1Char(' ') + d.toString() : QString(), first.toString(),
                             last.toString()));
}

vb::Date DataLetta(const db::Query& q, int i, const QString& riga, const QString& campo, vb::Date first,
                   vb::Date last) {
    if (q.isNull(i)) return vb::Date(0);
    const vb::Date d = q.getDate(i);
    DataLetta_Controlla(d, riga, campo, first, last);
    return d;
}

QString movimentoN(long long mvbId) { return QStringLiteral("Movimento n. %1").arg(mvbId); }

}  // namespace schema
