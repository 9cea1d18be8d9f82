#pragma once

// The interest elaboration run: the extracted movements become one day row per date
// with its running balance, the rates in force, value days, banded numbers and
// interest, and a closing total row.
//
// Conventions kept by the run:
// - A row's balance stands from its date for its value days, up to the next row's
//   date; the last row gets one day more unless interest accrues from the day of the
//   operation (bMaturanoGiornoOperazione).
// - A day whose movements bring the balance to 0 keeps its row with balance 0 (no
//   numbers, no interest): the balance before it stops counting there. A day without
//   movements keeps a row only when a rate changes on it, with the balance in force.
// - Year length: 31 December takes the length of the following year.

#include "engine/options.h"
#include "engine/progress.h"
#include "engine/rate_loading.h"
#include "engine/results.h"
#include "platform/prompt.h"

#include <QString>

namespace engine {

struct RunSettings {
    QString side = QStringLiteral("S");  // "S" debits and credits, "D" debits only, "A" credits only
    bool bSilenzioso = false;            // no information boxes of the run's own (errors still show)
    QString traceFolder;                 // where the trace file "DEBUG" goes; empty: the current folder
};

// The extraction of the period (Estrazione_Movimenti, with its boxes) into the
// results, with rstMovimenti filtered to the rows that take part (MvB_Status), as the
// run expects it. False when the extraction failed or was cancelled; the results then
// keep the last extraction.
bool extractForRun(EngineResults& results, db::Connection& conto, db::Connection& interno,
                   const ElaborationOptions& options, ProgressSink& progress, prompt::Prompt& prompt,
                   bool bSilenzioso = false);

// Runs the elaboration over results.rstMovimenti as the caller filtered it (the run
// sorts it by key date and MvB_ID) and replaces the run's part of the results: a new
// rstWorkArea with its row dates, the numbers and interest totals and the status, which
// it also returns. Rate tables come from options.nTabellaAvere/nTabellaDare unless
// bSoloNumeri; a table that cannot be read ends the run as failed.
// The trace file "DEBUG" (one line per day row) is written as the numbers are computed:
// when it cannot be created or written the run ends as failed, with the standard error box.
RunStatus Elaborazione_Movimenti(EngineResults& results, const ElaborationOptions& options,
                                 const RateSources& rates, ProgressSink& progress, prompt::Prompt& prompt,
                                 const RunSettings& settings = {});

}  // namespace engine
