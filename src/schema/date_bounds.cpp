#include "schema/date_bounds.h"

#include "platform/error.h"

#include <cmath>

namespace schema {

namespace {

[[noreturn]] void refuse(const RigaLetta& riga, const QString& campo, const QString& what) {
    throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("%1: %2 %3").arg(riga.text(), campo, what));
}

}  // namespace

void DataLetta_Controlla(vb::Date d, const QString& riga, const QString& campo, vb::Date first, vb::Date last) {
    if (d >= first && d <= last) return;
    // A day far outside the calendar is not shown: its text would mean nothing.
    const bool showable = d >= vb::Date::fromYmd(100, 1, 1) && d <= vb::Date::fromYmd(9999, 12, 31);
    throw vb::Error(vb::ErrorCode::InvalidArgument,
                    QStringLiteral("%1: %2%3 fuori limiti (%4-%5)")
                        .arg(riga, campo, showable ? QLatin1Char(' ') + d.toString() : QString(), first.toString(),
                             last.toString()));
}

QString RigaLetta::text() const { return m_formato ? QString::fromLatin1(m_formato).arg(m_id) : m_text; }

std::optional<vb::Date> DataLettaFacoltativa(const db::Query& q, int i, const RigaLetta& riga, const QString& campo,
                                             vb::Date first, vb::Date last) {
    if (q.isNull(i)) return std::nullopt;
    vb::Date d;
    try {
        d = q.getDate(i);
    } catch (const vb::Error&) {
        refuse(riga, campo, QStringLiteral("non valida"));  // a text or blob that reads as no day
    }
    if (!(d >= first && d <= last)) DataLetta_Controlla(d, riga.text(), campo, first, last);
    return d;
}

vb::Date DataLetta(const db::Query& q, int i, const RigaLetta& riga, const QString& campo, vb::Date first,
                   vb::Date last) {
    const std::optional<vb::Date> d = DataLettaFacoltativa(q, i, riga, campo, first, last);
    if (!d) refuse(riga, campo, QStringLiteral("mancante"));
    return *d;
}

double ImportoLetto(const db::Query& q, int i, const RigaLetta& riga, const QString& campo) {
    if (q.isNull(i)) refuse(riga, campo, QStringLiteral("mancante"));
    double v = 0;
    try {
        v = q.getDouble(i);
    } catch (const vb::Error&) {
        refuse(riga, campo, QStringLiteral("non valido"));
    }
    // Infinity would turn every sum and balance after it into "inf" or "nan".
    if (!std::isfinite(v)) refuse(riga, campo, QStringLiteral("non valido"));
    return v;
}

QString movimentoN(long long mvbId) { return QStringLiteral("Movimento n. %1").arg(mvbId); }

}  // namespace schema
