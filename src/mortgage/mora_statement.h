#pragma once

// The report table of the elaboration's two statements, ZEL_Elaborazione: each print
// replaces its rows, in one transaction, from the result rows that the window's view
// lets through (its date filter and order), with the amounts of the currency shown.
// A failing write raises vb::Error and leaves the table empty.
//
// Whether a row carries late interest or a payment is read from its Lire field in
// either currency. Rows are written in ZEL_ID order with a running balance.

#include "engine/progress.h"
#include "mortgage/mora_engine.h"

#include <vector>

namespace db {
class Connection;
}

namespace mortgage::mora {

// The operation text of a failed fill.
inline constexpr char kOperationStatement[] = "Salvataggio Dati Rapporto";

// The analytic statement: for each result row a late-interest row (its periods in the
// ten period groups, groups 0 to 9 of the row), then its instalment, then its payment.
// Returns the rows written; 0 when the view lets no row through (the table is emptied).
// `progress` counts the result rows done; at a failure its last value is the result row
// being written.
int writeAnalytic(db::Connection& conn, const wa::WorkArea& rows, bool lire,
                  engine::ProgressSink& progress = engine::noProgress());

// The summary statement: for each result row one row per late-interest period (every
// period of the row, from `periods` by the row's bookmark), then its instalment's interest
// and capital, then its payment. Returns the rows written, as writeAnalytic.
int writeSummary(db::Connection& conn, const wa::WorkArea& rows, const std::vector<std::vector<Period>>& periods,
                 bool lire, engine::ProgressSink& progress = engine::noProgress());

// The text of a late-interest period row: rate, base, first and last day, and the days
// when the whole fits 64 characters.
QString periodText(const Period& p, bool lire);

}  // namespace mortgage::mora
