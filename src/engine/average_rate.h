#pragma once

// Day-weighted averages of a dated rate series over a period, under two rules.
//
// Both: each row's rate weighs the days from its date to the day before the next row's
// date; the period counts its start and not its end; rates are read in single precision
// and the result is single precision.

#include "engine/rate_loading.h"
#include "platform/prompt.h"
#include "platform/workarea.h"

#include <QString>

#include <optional>

namespace engine {

// The rate-table window's rule: the averaging begins at the first row dated on or after
// the start, not at the start itself, so a rate in force on the start day from an
// earlier row plays no part. Without an end the last row weighs nothing.
// serie: any work area with a date field and a rate field, named by the caller. It is
// left sorted by the date ascending and, on a normal end, on its first row.
// A failure (a field that does not exist, a row without a date) shows the run-time
// error message and gives 0.
float TassoMedio_Calcola(wa::WorkArea& serie, const QString& campoData, const QString& campoTasso,
                         std::optional<vb::Date> dal, std::optional<vb::Date> al, prompt::Prompt& prompt);

// The average of the rate in force on each day of [dal, al), the TEG analysis's rule:
// a day takes the base rate of the latest row dated on or before it, so the row in
// force on `dal` counts from `dal`; days before the table's first row have no rate and
// are left out. A span of no days (al not after dal) takes the rate in force on `dal`.
// Rates are read in single precision; the result is single precision.
struct AverageInForce {
    std::optional<float> rate;  // none when no day of the span has a rate
    int days = 0;               // days of the span with a rate
    int span = 0;               // days of the span
};
AverageInForce averageRateInForce(const RateTable& table, vb::Date dal, vb::Date al);

}  // namespace engine
