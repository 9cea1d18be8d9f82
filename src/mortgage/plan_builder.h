#pragma once

// The amortisation plan of a mortgage developed from its parameters: one row per
// instalment (number, due date, rate, instalment, interest and capital quotas and the
// capital still owed, in Lire and Euro, the paid-normally mark) and a total row
// numbered 0.
//
// - Fixed rate: the initial instalments at the initial rate, ordinary French ones
//   ("Ordinarie", kind 0) or interest-only ones ("PreAmmortamento", kind 1, each the
//   first-period interest of the whole capital), then the French plan of the other
//   instalments at the contract rate on the capital still owed. Another kind leaves
//   the initial instalments at zero and amortises the whole capital over the rest.
// - Variable rate: at every instalment the rate is the series' latest rate dated on or
//   before the lookup date, plus the spread, and the instalment is the first one of a
//   French plan of the capital still owed over the instalments left. The lookup date
//   moves on from itself, so a day shortened at a month end stays shortened (31/01,
//   28/02, 28/03, ...) while the due dates are counted from the first due date (31/01,
//   28/02, 31/03, ...). Initial instalments play no part. Instalments looked up before
//   the series' first row stay at zero, and the plan may then not be saved.
// - Closing pass: due dates, capital still owed (the other currency's the exact
//   conversion of the main one, not a sum of converted quotas), paid marks for the
//   instalments up to the paid count, and the total row (the other currency's totals
//   converted and rounded, halves to even, to cents or whole Lire).
// - A plan the readers of a stored plan would refuse (an instalment due past 2099, a
//   figure no number) is refused with their words (Rata_Rifiuto), never to be saved.

#include "engine/progress.h"
#include "mortgage/plan_series.h"
#include "platform/vb.h"
#include "platform/workarea.h"

#include <QString>

#include <optional>
#include <vector>

namespace mortgage::plan {

struct PlanInput {
    double capitale = 0;           // financed capital, main currency
    float interesse = 0;           // fixed: yearly percent; variable: the spread
    int mesi = 0;                  // number of instalments
    int frequenza = 1;             // months between instalments (1, 3, 6)
    vb::Date primaScadenza;        // first due date
    int pagate = 0;                // instalments paid normally, from the first
    int rateIniziali = 0;
    int tipoRateIniziali = 0;      // 0 "Ordinarie", 1 "PreAmmortamento"
    float interesseIniziale = 0;   // yearly percent of the initial instalments
    int tabellaTassi = 0;          // 0 fixed rate; another value a reference series
    bool lire = false;             // main currency
    int arrotondamento = 0;        // decimals of Lire amounts; Euro get two more
};

struct PlanRow {
    int rata = 0;                         // 0 on the total row
    std::optional<vb::Date> scadenza;     // none on the total row
    std::optional<float> interesse;       // none on the total row
    double vlRata = 0, veRata = 0;
    double vlRataI = 0, veRataI = 0;
    double vlRataC = 0, veRataC = 0;
    std::optional<double> vlDebitoR, veDebitoR;  // none on a variable plan's total row
    std::optional<bool> stato;            // none on the total row
};

struct Plan {
    std::vector<PlanRow> rows;           // instalments 1 to n, then the total row
    QString refusal;                     // nothing developed, and why; empty when developed
    std::optional<vb::Date> firstUnrated;  // due date of the first instalment without a rate
    // The series' dates without a value that a rate was carried across, as the notice
    // the window shows; empty when none.
    QString avviso;
    bool cancelled = false;              // stopped through the progress sink

    bool developed() const { return refusal.isEmpty() && !cancelled; }
    // Why this plan may not be stored; empty when it may.
    QString saveRefusal() const;
};

// Develops the plan of the input, by its tabellaTassi: fixed rate for 0, otherwise on
// the series (whose rows and problem come from TassiRiferimento_Leggi). Raises
// vb::Error for a frequency below 1 month.
Plan Piano_Sviluppa(const PlanInput& in, const ReferenceSeries& series, engine::ProgressSink& progress);
Plan Piano_SviluppoFisso(const PlanInput& in);
Plan Piano_SviluppoVariabile(const PlanInput& in, const ReferenceSeries& series, engine::ProgressSink& progress);

// The plan rows as the grid and the store see them, with the twelve fields Rata,
// XXX_DataScadenza, XXX_PInteresse, XXX_VLRata, XXX_VERata, XXX_VLRataI, XXX_VERataI,
// XXX_VLRataC, XXX_VERataC, XXX_VLDebitoR, XXX_VEDebitoR, XXX_Stato.
namespace field {
enum : int {
    Rata, XXX_DataScadenza, XXX_PInteresse, XXX_VLRata, XXX_VERata, XXX_VLRataI, XXX_VERataI,
    XXX_VLRataC, XXX_VERataC, XXX_VLDebitoR, XXX_VEDebitoR, XXX_Stato
};
}
wa::WorkArea planWorkArea(const std::vector<PlanRow>& rows);

}  // namespace mortgage::plan
