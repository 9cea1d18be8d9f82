#pragma once

// What makes a file a mortgage database, and what the mortgage side reads of one when
// it opens it: its name rule, its structure upgrade and the summary of its stored plan.

#include "platform/vb.h"
#include "schema/date_span.h"

#include <QString>

namespace db {
class Connection;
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
// whatever order the rows were written in). Raises vb::Error, naming the first row of a
// date its declaration refuses.
using PlanSpan = schema::DateSpan;
PlanSpan planSpan(db::Connection& conn);

// Status-bar summary: "Piano Ammortamento: " count " Rate   Periodo: " first "-" last.
QString planSummary(long count, const QString& first, const QString& last);

}  // namespace mortgage
