#pragma once

// The range of dates the program accepts for movements, periods and month pickers:
// 01/01/1970 to 31/12/2099. Movements booked outside it are offered for deletion when
// an account database is displayed. Use these two everywhere a date range is bounded.
// Mortgage files take dates from 01/01/1900, where the mortgage windows' pickers begin
// (a mortgage may predate 1970).

#include "platform/db.h"
#include "platform/vb.h"

#include <QString>

namespace schema {

inline constexpr vb::Date kFirstAcceptedDate{25569};  // 01/01/1970
inline constexpr vb::Date kLastAcceptedDate{73050};   // 31/12/2099
inline constexpr vb::Date kFirstMortgageDate{2};      // 01/01/1900

// A date read from an account or mortgage file, checked before any computation takes
// it: a damaged or hostile file may hold a date millions of days away, and a table
// built day by day from it would exhaust memory. Outside first..last it raises
// vb::Error(InvalidArgument) naming the row (`riga`, e.g. "Movimento n. 12") and the
// field (`campo`, e.g. "Data Valuta").
void DataLetta_Controlla(vb::Date d, const QString& riga, const QString& campo,
                         vb::Date first = kFirstAcceptedDate, vb::Date last = kLastAcceptedDate);

// The date in column i of the query's current row (Null reads as serial 0, as getDate
// reads it, and is left to the caller), checked as above.
vb::Date DataLetta(const db::Query& q, int i, const QString& riga, const QString& campo,
                   vb::Date first = kFirstAcceptedDate, vb::Date last = kLastAcceptedDate);

// "Movimento n. <id>", the row name of a movement in those messages.
QString movimentoN(long long mvbId);

}  // namespace schema
