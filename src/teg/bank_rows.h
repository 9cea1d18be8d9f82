#pragma once

// Steps that prepare the day rows of a recalculation of the debit interest: the rates
// and band limits of the statement's credit and debit tables, and the capitalisation
// marks.

#include "engine/progress.h"
#include "engine/rate_loading.h"
#include "platform/prompt.h"
#include "teg/day_rows.h"

namespace teg {

// Writes on every day row the side rate and the four bands (rate, Lire and Euro limit)
// of each table's row in force (none before a table's first row: rates stay 0), then
// gives a row whose rates change and that stands on no balance of its own the balance in
// force: that of the latest row with movements or a carried balance, 0 included.
// The phase bar counts each side's table rows (a side without rows is skipped), then
// the day rows of the carry.
bool TEG_AssegnaTassi(GiorniTEG& rows, const engine::RateTable& credito, const engine::RateTable& debito,
                      prompt::Prompt& prompt, engine::ProgressSink& progress = engine::noProgress());

// Periodicity 1 yearly, 2 half-yearly, 3 quarterly (0 or less: nothing). Boundary rows
// (first day of a period's first month, last day of its last month) take the balance
// and day totals in force; the rows of the chosen side (0 first day, 1 last day) and the
// last row are marked for capitalisation. The phase bar counts the day rows.
bool TEG_GiorniCapitalizzazione(GiorniTEG& rows, int periodicita, int lato,
                                engine::ProgressSink& progress = engine::noProgress());

}  // namespace teg
