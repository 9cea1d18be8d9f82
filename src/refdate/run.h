#pragma once

// The reference-date recalculation run: the whole history of the account recomputed day
// by day from each movement's reference date into a day table of the days with
// movements, the quarter closings and the change days, closed by a "TOTALI" row. The
// period only labels the run. Nothing is written to any database, and no shared state
// is read or written: the civil-year option and the payment rule come in as inputs.

#include "engine/progress.h"
#include "engine/rate_loading.h"
#include "engine/withholding.h"
#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/workarea.h"
#include "recalculation/conditions.h"
#include "refdate/cms_table.h"
#include "refdate/options.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace refdate {

struct InputRD {
    db::Connection* conto = nullptr;
    db::Connection* interno = nullptr;
    OpzioniRD opzioni;
    vb::Date dal, al;  // the period: it labels the run
    bool pagamentoPerSaldoAttivo = true;  // "Pagamento per Saldo Attivo"
    bool annoCivile = false;              // the account's civil-year option
    std::vector<recalc::TabellaTassiPeriodo> tabelleTassi;
    std::vector<engine::WithholdingRate> ritenute;
    std::vector<recalc::FidoData> fidi;
    std::vector<CmsData> cms;
    // Rate tables handed over by reference (tests, benchmarks); the rest are read.
    std::map<int, engine::RateTable> givenTables;
    QString formatoData = QStringLiteral("dd/mm/yyyy");
    QString formatoEuro = QStringLiteral("#,##0.00");
    QString formatoLire = QStringLiteral("#,##0");
    // The window's own: the count of the movements taking part, once it is known; and,
    // before the box of a failed run, giving the window back to the user.
    std::function<void(int)> registrazioni;
    std::function<void()> primaDelBoxErrore;
};

enum class EsitoRD {
    NotRun,
    Completed,
    NoMovementExtracted,  // the extraction gave nothing
    ExtractionFailed,     // the movements could not be read: ends as an empty extraction, after the reading's box
    NoMovementTakesPart,  // no extracted movement takes part: rstGiorni is new and empty
    NoDayRowLeft,         // the day table came out empty
    Failed,               // an error stopped the run in `phase`
};

struct RisultatoRD {
    std::shared_ptr<wa::WorkArea> rstGiorni;
    std::vector<double> saldoIntervallo;  // beside each row of rstGiorni: the balance that valued its interval
    std::shared_ptr<wa::WorkArea> rstMovimenti;  // as extracted
    int nRegistrazioni = 0;  // movements taking part
    EsitoRD outcome = EsitoRD::NotRun;
    QString phase;
    vb::Date dal, al;
    QString titolo;
    OpzioniRD opzioni;
    QString mask;  // BARICELA04
    bool annoCivile = false;
    long long secondi = 0;  // whole seconds of the day, end minus start
    bool completed() const { return outcome == EsitoRD::Completed; }
    // "Ricalcolo Periodo ... Eseguita in N Secondi"
    QString testoCompletamento() const;
};

RisultatoRD RICD_Elabora(const InputRD& in, engine::ProgressSink& progress, prompt::Prompt& prompt);

// The seconds a run took from the seconds of the day at its start and at its end; a run
// that passes midnight counts the day's change.
long long secondiTrascorsi(int inizio, int fine);

}  // namespace refdate
