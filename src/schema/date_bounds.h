#pragma once

// The range of dates the program accepts for movements, periods and month pickers:
// 01/01/1970 to 31/12/2099. Movements booked outside it are offered for deletion when
// an account database is displayed. Use these two everywhere a date range is bounded.
// Mortgage files take dates from 01/01/1900, where the mortgage windows' pickers begin
// (a mortgage may predate 1970).

#include "platform/db.h"
#include "platform/vb.h"

#include <QString>

#include <optional>

namespace schema {

// The row a refusal names: a text given, or a numbered row's "<prefisso><numero>" (a
// movement's "Movimento n. <id>") made only when a refusal needs it (the engines read
// every row of a file).
class RigaLetta {
public:
    RigaLetta(const QString& text) : m_text(text) {}  // NOLINT: a text names the row
    static RigaLetta movimento(long long mvbId) { return numerata("Movimento n. %1", mvbId); }
    // "<formato>" with the row's key for %1, made only when a refusal needs it.
    static RigaLetta numerata(const char* formato, long long id) {
        RigaLetta r{QString()};
        r.m_formato = formato;
        r.m_id = id;
        return r;
    }
    QString text() const;

private:
    QString m_text;
    const char* m_formato = nullptr;
    long long m_id = 0;
};

inline constexpr vb::Date kFirstAcceptedDate{25569};  // 01/01/1970
inline constexpr vb::Date kLastAcceptedDate{73050};   // 31/12/2099: with 2020 every movement booked since 2021 would be offered for deletion
inline constexpr vb::Date kFirstMortgageDate{2};      // 01/01/1900

// A date read from an account or mortgage file, checked before any computation takes
// it: a damaged or hostile file may hold a date millions of days away, and a table
// built day by day from it would exhaust memory. Outside first..last it raises
// vb::Error(InvalidArgument) naming the row (`riga`, e.g. "Movimento n. 12") and the
// field (`campo`, e.g. "Data Valuta").
void DataLetta_Controlla(vb::Date d, const QString& riga, const QString& campo,
                         vb::Date first = kFirstAcceptedDate, vb::Date last = kLastAcceptedDate);

// The program's movement types: TIM_ID 1 to 8 of the standard data, and 0, which older
// files hold and every run reads as 1 ("MGE"): schema::tracciatoMovimenti() declares them.
inline constexpr int kUltimoTipoMovimento = 8;

}  // namespace schema
