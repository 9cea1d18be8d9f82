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

QString RigaLetta::text() const {
    if (!m_formato) return m_text;
    // A row its window shows with no number ("Tasso di Mora") is named as it is.
    const QString formato = QString::fromLatin1(m_formato);
    return formato.contains(QLatin1String("%1")) ? formato.arg(m_id) : formato;
}

std::optional<vb::Date> DataLettaFacoltativa(const db::Query& q, int i, const RigaLetta& riga, const QString& campo,
                                             vb::Date first, vb::Date last) {
    // A day stored as the program writes it, read once: the form nearly every date has.
    std::optional<vb::Date> d = q.storedIsoDay(i);
    if (!d) {
        if (q.isNull(i)) return std::nullopt;
        try {
            d = q.getDate(i);
        } catch (const vb::Error&) {
            refuse(riga, campo, QStringLiteral("non valida"));  // a text or blob that reads as no day
        }
    }
    if (!(*d >= first && *d <= last)) DataLetta_Controlla(*d, riga.text(), campo, first, last);
    return d;
}

vb::Date DataLetta(const db::Query& q, int i, const RigaLetta& riga, const QString& campo, vb::Date first,
                   vb::Date last) {
    const std::optional<vb::Date> d = DataLettaFacoltativa(q, i, riga, campo, first, last);
    if (!d) refuse(riga, campo, QStringLiteral("mancante"));
    return *d;
}

double ImportoLetto(const db::Query& q, int i, const RigaLetta& riga, const QString& campo) {
    double v = 0;
    try {
        v = q.getDouble(i);
    } catch (const vb::Error&) {
        refuse(riga, campo, QStringLiteral("non valido"));
    }
    // Null reads as 0: asked only then, not for every amount.
    if (v == 0 && q.isNull(i)) refuse(riga, campo, QStringLiteral("mancante"));
    // Infinity would turn every sum and balance after it into "inf" or "nan".
    if (!std::isfinite(v)) refuse(riga, campo, QStringLiteral("non valido"));
    return v;
}

QString movimentoN(long long mvbId) { return QStringLiteral("Movimento n. %1").arg(mvbId); }

}  // namespace schema
