#pragma once

// What makes a file a mortgage database, and what the mortgage side reads of one when
// it opens it: its name rule, its structure upgrade and the summary of its stored plan.

#include "platform/vb.h"
#include "schema/date_bounds.h"
#include "schema/date_span.h"

#include <QString>

namespace db {
class Connection;
class Query;
}

namespace mortgage {

// "ZEL_" + code + ".MDB".
QString databaseFileName(const QString& code);

// True for the internal database and the mortgage template (any case): neither is
// ever opened as a mortgage.
bool isReservedName(const QString& fileNameWithExtension);

// Ours: the key store and the stored plan ZEL_Rate. The version key may be missing
// (a file that predates it opens, and is never upgraded).
bool isMortgageDatabase(db::Connection& conn);

// Whether a file whose version key reads major.minor, dated `date`, is upgraded on
// opening: never without a version (major 0); always when the upgrade is forced;
// otherwise only a 1.0 dated before 08/08/2006.
bool needsUpgrade(double major, double minor, vb::Date date, bool forced);

// The stored plan: its instalments and the first and last due date (DataRuriridomento,
// whatever order the rows were written in). Raises vb::Error.
using PlanSpan = schema::DateSpan;
PlanSpan planSpan(db::Connection& conn);

// A date read from a mortgage file (column i of the query's row), checked against the
// range the mortgage windows accept (schema/date_bounds.h): outside it, or a text that is
// no date, vb::Error names the row (`riga`) and the field. Null reads as serial 0, left
// to the caller (an editor shows the row), unless the date is `obbligatoria` (a run):
// then it is refused as missing.
vb::Date mortgageDate(const db::Query& q, int i, const schema::RigaLetta& riga, const QString& campo,
                      bool obbligatoria = false);
// An amount or rate read from a mortgage file, through schema::ImportoLetto: Null, a
// value that is no number or an infinite one raises vb::Error naming the row and the
// field, except that a Null reads as 0 where the amount is not `obbligatorio` (a charge,
// the other currency's share a run does not sum).
double mortgageAmount(const db::Query& q, int i, const schema::RigaLetta& riga, const QString& campo,
                      bool obbligatorio = true);
// A rate, kept as a float: read as mortgageAmount reads it (Null refused), and refused as
// "<riga>: <campo> non valido" beyond a float's range, where it would turn infinite.
float mortgageRate(const db::Query& q, int i, const schema::RigaLetta& riga, const QString& campo);
// The row names of those messages: "Rata n. 5", "Pagamento n. 12"; as rows to read, the
// text made only when a value is refused.
QString rataN(long long rata);
QString pagamentoN(long long id);
schema::RigaLetta rigaRata(long long rata);
schema::RigaLetta rigaPagamento(long long id);

// Status-bar summary: "Piano Ammortamento: " count " Rate   Periodo: " first "-" last.
QString planSummary(long count, const QString& first, const QString& last);

}  // namespace mortgage
