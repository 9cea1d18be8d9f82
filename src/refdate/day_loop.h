#pragma once

// The walk over the calendar days of a reference-date run. Each day with movements
// taking part (or a marker) posts its type-1 credits and debits into the balance and
// its charges (types 3 and quarterly charges) into what is outstanding, settles what
// its funds pay, and closes the interval since the previous such day; a quarter
// closing then closes the period: its debit interest is shown as capitalised (never
// posted), its interest beyond the line and its CMS become outstanding.
//
// Each interval is valued at the terms in force over it: those of the day that opens
// it (its balance after payments, its bands and rates, its credit line). Valued at the
// closing day's terms, a debit repaid after 30 days would bear no interest, one taken
// after a quiet stretch would bear it for days before it existed, and days before a
// rate or line change would take the new terms. The figures show on the day that
// closes it; the interval divides by the length of the year it ends in. A period's CMS
// is on the deepest balance that valued one of its intervals of a day or more, under
// the closing day's brackets. Nothing is rounded.

#include "engine/progress.h"
#include "engine/withholding.h"
#include "platform/prompt.h"
#include "refdate/day_table.h"
#include "refdate/numbers.h"
#include "refdate/settlement.h"

#include <optional>
#include <vector>

namespace refdate {

struct OpzioniCiclo {
    int divisore = 1;                     // numbers divisor (BARICELA03)
    bool annoCivile = false;              // 366-day years divisible by 4 (EL_ANNOSTANDARD)
    // The whole availability pays, not only the day's credits. Taken once per run: a tick
    // changed while the run yields would settle its days under two rules at once.
    bool pagamentoPerSaldoAttivo = true;
    int nRitenutaFiscale = 0;             // 1 or more: the withholding tax is shown (BARICELA08)
    std::vector<engine::WithholdingRate> ritenute;
};

// What the walk leaves on a day that closes an interval (operazioni > 0).
struct ChiusuraGiorno {
    int operazioni = 0;  // movements taking part, a marker included
    double dare = 0, avere = 0, spese = 0;  // type-1 debits and credits, charges
    double saldo = 0;                       // balance at the end of the day, after payments
    double pagamenti = 0;
    Pendenze pendenze;  // outstanding, paid and residual after the day's settlement
    long long giorni = 0;  // days of the interval it closes
    int giorniAnno = 365;  // of the closing day's year
    NumeriIntervallo numeri;  // the interval valued at the terms that opened it
    const engine::RateRow* bande = nullptr;  // the bands that valued it (nullptr: none in force)
    // The withholding tax on the credit interest less the debit interest of the period so
    // far, at the rate in force the next day, when that net is above 0; shown, never posted.
    std::optional<double> ritenuta;
    double fido = 0;                          // the credit line that split it
    // On a quarter closing.
    std::optional<double> interessiCap;  // the period's debit interest within the line
    double interesseDProg = 0, interesseCProg = 0;
    double cms = 0;
};

struct CicloRD {
    std::vector<ChiusuraGiorno> giorni;  // one per calendar day; operazioni 0 on the others
    double saldo = 0;       // final balance
    double pagamenti = 0;   // payments of the run
    double interesseDProg = 0, interesseCProg = 0;
    double interesseDPeriodo = 0, interesseCPeriodo = 0, interesseExtraPeriodo = 0;  // the open period
};

// markers: per day, whether it closes without a movement of its own.
CicloRD RICD_CicloGiorni(const std::vector<GiornoRD>& days, const std::vector<MovimentoRD>& movements,
                         const std::vector<bool>& markers, const OpzioniCiclo& options,
                         engine::ProgressSink& progress, prompt::Prompt& prompt);

}  // namespace refdate
