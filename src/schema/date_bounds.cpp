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

QString RigaLetta::text() const {
    if (!m_formato) return m_text;
    // A row its window shows with no number ("Tasso di Mora") is named as it is.
    const QString formato = QString::fromLatin1(m_formato);
    return formato.contains(QLatin1String("%1")) ? formato.arg(m_id) : formato;
}

}  // namespace schema
