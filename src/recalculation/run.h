#pragma once

// The recalculation run: an account's movements recomputed day by day under the
// recalculation settings (date basis per side, rate tables by period, banded interest,
// withholding, fixed or variable capitalisation compounded into later balances) into
// a day table closed by a totals row. Nothing is written to any database.

#include "engine/progress.h"
#include "engine/rate_loading.h"
#include "engine/withholding.h"
#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/workarea.h"
#include "recalculation/conditions.h"
#include "recalculation/day_table.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace recalc {

// The settings under the window's names.
struct RecalcOptions {
    int nBaseDebito = 1;        // 1 value date, 2 booking date
    int nBaseCredito = 1;
    int nCapitalizzazione = 0;  // 0 none, 1 yearly, 2 half-yearly, 3 quarterly, 4+ variable spans
    int nDivisoreRic = 1;       // divisor of the numbers
    int nDisponibilita = 0;     // 1: capitalisation on a period's last day, into the balance from the next row
    int nTuttiGiorni = 0;       // not 0: every day row stays
    int nRitenuta = 0;          // > 0: withholding on credit interest
};

// A span of variable capitalisation: ends on the last day of mese/anno, code in force.
struct CapitalisationSpan {
    int mese = 12, anno = 0, codice = 0;
};

// Reads VOR_Capitalizzazione in span order.
std::vector<CapitalisationSpan> readCapitalisationSpans(db::Connection& conto);

struct RecalcResults;

struct RecalcInputs {
    db::Connection* conto = nullptr;
    db::Connection* interno = nullptr;
    vb::Date dal, al;  // the period
    QString mask;      // BARICELA04
    RecalcOptions options;
    std::vector<TabellaTassiPeriodo> tabelleTassi;
    std::vector<engine::WithholdingRate> ritenute;
    // Rate tables handed over by reference (tests, benchmarks); the rest are read.
    std::map<int, engine::RateTable> givenTables;
    // Spans of the variable periodicity; read from the account when not given.
    std::optional<std::vector<CapitalisationSpan>> spans;
    QString formatoData = QStringLiteral("dd/mm/yyyy");
    QString formatoEuro = QStringLiteral("#,##0.00");
    QString formatoLire = QStringLiteral("#,##0");
    // Called as a run ends without movements or rows, or on an error of the run itself,
    // just before its box: the caller puts its window back to taking input, so that the box
    // is shown over the ended run.
    std::function<void(const RecalcResults&)> beforeExitBox;
    // Told the number of movements taking part as soon as the filter has counted them.
    std::function<void(int)> registrazioni;
};

// Only Completed is a completed run; every exit is told apart from it and from the others.
enum class RecalcOutcome {
    NotRun,
    Completed,
    NoMovementExtracted,  // nothing extracted, or the period ends before it starts
    NoMovementTakesPart,  // none of the extracted movements is left by the filter
    NoDayRowLeft,         // the pruning emptied the day table
    Failed,               // an error, or the capitalisation marks failed
};

struct RecalcResults {
    std::shared_ptr<wa::WorkArea> rstRicalcolo = RIC_CreaWorkArea();
    // The run's own movements, held beside its day rows rather than in the set every
    // extraction shares: there the next elaboration would replace them under this run's
    // day panel, and this run's would stand under the elaboration's summaries.
    std::shared_ptr<wa::WorkArea> rstMovimenti;
    double tVENumeriC = 0, tVLNumeriC = 0, tVENumeriD = 0, tVLNumeriD = 0;
    int nRegistrazioni = 0;  // movements taking part
    vb::Date dal, al;
    QString mask;
    RecalcOptions options;
    RecalcOutcome outcome = RecalcOutcome::NotRun;
    QString phase;  // caption of the phase in hand when the run stopped
    // Whole seconds the run took, on a monotonic clock: seconds of the day would show a
    // negative time for a run past midnight.
    long long secondi = 0;
    bool completed() const { return outcome == RecalcOutcome::Completed; }
    // "Ricalcolo Periodo ... Eseguita in N Secondi"
    QString testoCompletamento() const;
};

// The run's caption: "Ricalcolo Periodo dd/mm/yyyy-dd/mm/yyyy".
QString titoloElaborazione(vb::Date dal, vb::Date al);

// The run. Progress: the phase's bar through progress(), the whole run through
// overall(). Exit boxes go through the prompt.
RecalcResults RIC_Elabora(const RecalcInputs& in, engine::ProgressSink& progress, prompt::Prompt& prompt);

}  // namespace recalc
