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

std::optional<vb::Date> DataSelezioneLettaFacoltativa(const db::Query& q, int i, const RigaLetta& riga,
                                                      const QString& campo) {
    // A day stored as the program writes it, read once: the form every movement has.
    if (const std::optional<vb::Date> d = q.storedIsoDay(i)) {
        if (!(*d >= kFirstAcceptedDate && *d <= kLastAcceptedDate)) DataLetta_Controlla(*d, riga.text(), campo);
        return d;
    }
    const std::optional<vb::Date> d = DataLettaFacoltativa(q, i, riga, campo);
    // Read as a day, but stored otherwise than "yyyy-mm-dd": SQL compares it as no date.
    if (d && !q.isStoredIsoDate(i)) refuse(riga, campo, QStringLiteral("non valida"));
    return d;
}

vb::Date DataSelezioneLetta(const db::Query& q, int i, const RigaLetta& riga, const QString& campo) {
    const std::optional<vb::Date> d = DataSelezioneLettaFacoltativa(q, i, riga, campo);
    if (!d) refuse(riga, campo, QStringLiteral("mancante"));
    return *d;
}

bool SegnoLetto(const db::Query& q, int i, const RigaLetta& riga) {
    const QString segno = q.getText(i);
    if (segno == QLatin1String("D")) return true;
    if (segno == QLatin1String("A")) return false;
    refuse(riga, QStringLiteral("Segno"), QStringLiteral("non valido"));
}

int TipoLetto(const db::Query& q, int i, const RigaLetta& riga) {
    if (q.isNull(i)) refuse(riga, QStringLiteral("Tipo"), QStringLiteral("mancante"));
    // Stored as a whole number or as nothing a selection by type can match: a fraction
    // would read rounded, as a type the selection left out.
    const long long tipo = q.isStoredInteger(i) ? q.getInt(i) : -1;
    if (tipo < 0 || tipo > kUltimoTipoMovimento) refuse(riga, QStringLiteral("Tipo"), QStringLiteral("non valido"));
    return static_cast<int>(tipo);
}

QString movimentoN(long long mvbId) { return QStringLiteral("Movimento n. %1").arg(mvbId); }

}  // namespace schema
