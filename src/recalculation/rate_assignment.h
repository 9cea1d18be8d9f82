#pragma once

// The rates of a recalculation's day rows: the schedule period in force on a day names
// the credit and debit tables, and each table's rate row in force on the day gives the
// row rate and the four bands. A day before a table's first rate row gets nothing from
// it (rates stay 0). The run applies the rule on its typed rows; the entry points below
// apply it to any day table carrying the day-row fields (the reference-date window's
// too), by field name.

#include "engine/progress.h"
#include "engine/rate_loading.h"
#include "platform/prompt.h"
#include "platform/workarea.h"
#include "recalculation/conditions.h"

#include <functional>
#include <map>

namespace recalc {

// The schedule's rate tables by signed reference.
struct TabelleTassiLette {
    std::map<long long, engine::RateTable> tables;
    bool ok = true;
    // nullptr for a reference that was not read.
    const engine::RateTable* find(long long ref) const;
};

// Reads each table the schedule names, in schedule order, credit side before debit,
// once; a side `needed(credit, ref)` refuses (no day row carries it) is not read. The
// first read that fails shows the error box ("Assegnazione Tassi") and ends the reading:
// the tables after it stay unread, so their days keep rates 0.
TabelleTassiLette leggiTabelleSchedule(const std::vector<TabellaTassiPeriodo>& schedule,
                                       const engine::RateSources& sources,
                                       const std::function<bool(bool credit, long long ref)>& needed,
                                       prompt::Prompt& prompt);

// Writes into every row of `dayTable` (XXX_GiornoSeriale read) the credit and debit
// table in force: XXX_IDTabellaTassiC/D and TabellaTassiC/D (64 characters). Rows before
// the first period are left as they are. False after the error box ("Assegnazione
// Tabella Tassi"); the rows keep what was written before the error.
bool RIC_AssegnaTabelleTassi(wa::WorkArea& dayTable, const std::vector<TabellaTassiPeriodo>& schedule,
                             engine::ProgressSink& progress, prompt::Prompt& prompt);

// Writes into every row the rate row in force of the table its XXX_IDTabellaTassiC/D
// names: XXX_PInteresse<s> and, band k = 1..4, XXX_PInteresse<s>k, XXX_VLLimite<s>k,
// XXX_VELimite<s>k, as stored. A side whose table has no rate rows (reference 0
// included) gets 0 in those thirteen fields from the first period naming it on; a day
// before a table's first rate row is left as it is. False after the error box
// ("Assegnazione Tassi") of a failed read or a missing field; the rows keep what was
// written before it. Shows "Assegnazione Tassi" as a caption alone, then, for each side
// with rate rows, "Tassi Attivi "/"Tassi Passivi " and the table's description with a bar
// over its rate rows; `dopoRiga` runs after each schedule row (the caller's own bar).
bool RIC_AssegnaTassi(wa::WorkArea& dayTable, const std::vector<TabellaTassiPeriodo>& schedule,
                      const engine::RateSources& sources, engine::ProgressSink& progress, prompt::Prompt& prompt,
                      const std::function<void()>& dopoRiga = {});

}  // namespace recalc
