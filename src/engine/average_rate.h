#pragma once

// Day-weighted average of a dated rate series over a period.
//
// Each row's rate weighs the days from its date to the day before the next row's date;
// the period counts its start and not its end. The averaging begins at the first row
// dated on or after the start, not at the start itself, so a rate in force on the start
// day from an earlier row plays no part. Without an end the last row weighs nothing.
// Rates are read in single precision and the result is single precision.

#include "platform/prompt.h"
#include "platform/workarea.h"

#include <QString>

#include <optional>

namespace engine {

// serie: any work area with a date field and a rate field, named by the caller. It is
// left sorted by the date ascending and, on a normal end, on its first row.
// A failure (a field that does not exist, a row without a date) shows the run-time
// error message and gives 0.
float TassoMedio_Calcola(wa::WorkArea& serie, const QString& campoData, const QString& campoTasso,
                         std::optional<vb::Date> dal, std::optional<vb::Date> al, prompt::Prompt& prompt);

}  // namespace engine
