#pragma once

// A TEG analysis computed headless: the run's inputs in one context, its figures in one
// results object made new at every run (a figure not computed reads 0). The phases of
// the run, the recalculation of the debit interest as the bank and its decomposition
// into the components A-F are functions of the two, so that the window, the annexes, the
// quarterly TEG and the charts read the same figures.

#include "engine/progress.h"
#include "engine/rate_loading.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "platform/workarea.h"
#include "teg/day_rows.h"
#include "teg/extraction.h"
#include "teg/numbers.h"
#include "teg/quarters.h"
#include "teg/rates.h"
#include "teg/type_totals.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace teg {

struct AnalysisResults;

struct AnalysisContext {
    // The run's extraction in the work area's layout; a run keeps only its typed copy
    // (movimenti) and writes this on demand (movimentiArea). It stays with the run, not
    // in the interest elaboration's extraction: the elaboration's details and printouts
    // would show the analysis's movements, all of them, under the elaboration's period.
    wa::WorkArea rstMovimenti;
    std::vector<TipoMovimento> tipi;
    // Why the movement types could not be read: each totals call of the run then fails
    // with its own box, as a read of its own would.
    std::optional<vb::Error> tipiErrore;
    engine::RateTable tassiCredito, tassiDebito;  // the statement's tables
    std::vector<Ritenuta> ritenute;
    Trimestri trimestri;
    NumeriOptions numeri;     // divisor, withholding option, amount masks
    bool bAnnoCivile = false;  // the run counts 365-day years
    bool lire = false;         // currency of the analysis
    vb::Date bancaDal, bancaAl;  // value-date period
    vb::Date tegDal, tegAl;      // booking-date period
    QString TABFormat = QStringLiteral("##0.000");  // rates and percentages in the boxes
    GiorniTEG spareRows;         // memory of a discarded pass, lent to the next one
    // The extraction typed for the passes: the run's own, or made by the first pass from
    // rstMovimenti; reset it with rstMovimenti.
    std::shared_ptr<const MovimentiTEG> movimenti;
    std::vector<const MovimentoTEG*> filtrati;  // a pass's movements; the buffer is kept for the next
    // Shows the bank's recalculated debit interest (run's currency) and its difference, as
    // they are known and before the check's box; none headless.
    std::function<void(double ricalcolato, double differenza)> mostraRicalcolo;
    // Shows a phase's credit and debit totals as the phase reaches them (A: booking date,
    // C: value date), so that they stand before the credit-difference notice.
    std::function<void(const AnalysisResults&)> mostraTotali;
};

// The choices of a run that the readers of its figures need again.
struct RunOptions {
    bool lire = false;             // currency of the analysis
    bool ritenutaFiscale = true;   // withholding off capitalised credit interest
    bool accCMS = false, accSPT = false, accSPV = false;  // that charge's TEG on the credit line
    bool accordato = false;        // on the credit line's numbers rather than the line itself
    int TABRound = 7;              // decimals of the rates
    QString TABFormat = QStringLiteral("##0.000");
};

// A mask of twenty "0" with "1" at the given positions (types left out).
QString typeMask(std::initializer_list<int> excluded);

// One numbers pass: filter, day rows, [totals per type], [rates], [capitalisation],
// value days, numbers and interest up to the "TOTALI" row.
struct PassPlan {
    vb::Date dal, al;
    QString mask;
    DateBasis basis = DateBasis::Value;
    bool typeTotals = false;
    bool rates = false;
    bool capitalise = false;  // quarterly, marked on the quarter's last day
};
struct PassRun {
    bool ok = false;  // reached the "TOTALI" row
    GiorniTEG rows;
    NumeriTotali numeri;
    std::optional<TotaliTipoResult> perType;
};
PassRun runPass(AnalysisContext& ctx, const PassPlan& plan, engine::ProgressSink& progress, prompt::Prompt& prompt);

// The passes of the decomposition: the recalculation as the bank and the variants below,
// one plan for the run and for a grid that shows one of them again.
enum class Variant { Banca, Valuta, NoCMS, NoSPT, NoSPV, Contabile };
PassPlan variantPlan(const AnalysisContext& ctx, Variant v);

struct Decomposition {
    double IntRicBancaL = 0, IntRicBancaE = 0, differenza = 0;
    double IntRicValutaL = 0, IntRicValutaE = 0, QuotaAnatocisticiL = 0, QuotaAnatocisticiE = 0;
    double IntRicNoCMSL = 0, IntRicNoCMSE = 0, QuotaCMSL = 0, QuotaCMSE = 0;
    double IntRicNoSPTL = 0, IntRicNoSPTE = 0, QuotaSpeseTrimestraliL = 0, QuotaSpeseTrimestraliE = 0;
    double IntRicNoSPVL = 0, IntRicNoSPVE = 0, QuotaSpeseVarieL = 0, QuotaSpeseVarieE = 0;
    double QuotaDataOperazioneL = 0, QuotaDataOperazioneE = 0, QuotaGiorniValutaL = 0, QuotaGiorniValutaE = 0;
    double TEGQuotaAnatocistici = 0, TEGQuotaCMS = 0, TEGQuotaSpeseTrimestrali = 0, TEGQuotaSpeseVarie = 0;
    double TEGQuotaGiorniValuta = 0, TEGQuotaDataOperazione = 0;
    double QuotaTotaleL = 0, QuotaTotaleE = 0, TEGQuotaTotale = 0;
    bool Check1 = false;  // the decomposition was done
};

struct AnalysisResults {
    // The run: periods, spans and what it was asked
    RunOptions opzioni;
    QString VALFormat;  // amounts: the Lire or the Euro format of the run's currency
    vb::Date dpv, duv;  // value-date period, duv the day after its end
    vb::Date dpm, dum;  // the account's first and last booking date
    int durataV = 0, durataC = 0;  // days of the two periods, both ends counted
    long nMov = 0;                 // the account's movements
    long IDInteressiGU = 0, IDInteressiEC = 0;  // chosen tables, signed as listed
    double AccordatoMedioL = 0, AccordatoMedioE = 0;  // the credit line
    // Official average, its usury threshold, statement average: 0 when not computed (no
    // table chosen), none when no day of the account's span has a rate in the table.
    std::optional<double> tMedioGU = 0.0, tMedioGUSU = 0.0, tMedioEC = 0.0;
    bool bElaborato = false;  // the run completed: every figure below belongs to it
    bool annullato = false;   // the user stopped it
    std::optional<long long> secondi;  // time taken, once the run reached its end

    // Phase A (booking date, MGE+AIN)
    bool totaliA = false;  // phase A reached its totals per type
    double tAccreditiC = 0, tAddebitiC = 0;
    NumeriTotali dataContabile;  // tNumeri*DC, tGiorni*DC
    // Phase B (value date, MGE+AIN)
    NumeriTotali dataValutaMGEAIN;
    // Phase C (value date, all but SAI and COC)
    bool totaliC = false;  // phase C reached its totals per type
    double tAccreditiV = 0, tAddebitiV = 0;
    NumeriTotali banca;  // tNumeri*BDV, tGiorni*BDV
    bool differenzaAccrediti = false;  // the credit-difference notice was due
    // The type mask of the last phase reached (the program-wide one after the run); empty
    // when no phase ran.
    QString sTipiMovimento;
    // Phase D: the bank's charges (currency of the analysis)
    double tInteressiD = 0, tCMS = 0, tSpeseTrimestrali = 0, tCompetenze = 0, tSpeseVarie = 0;
    double tCompetenzeAddebitate = 0, tCompetenzeAltriRapporti = 0, tCompetenzeTotali = 0, tInteressiC = 0;
    double interessiDL = 0, interessiDE = 0;  // booked debit interest in both currencies
    // Kept for the rates
    double nettiAL = 0, nettiAE = 0, nettiCL = 0, nettiCE = 0, debitiCL = 0, debitiCE = 0;
    Tassi tassi;
    Decomposition scomposizione;
    // Numbers by booking date of all movements (detail and charts)
    NumeriTotali tm;
    // Work areas of the run
    std::optional<TotaliTipoResult> rstTotaliTipoTEG;
    GiorniTEG ultimiGiorni;  // the day rows of the last pass, with its "TOTALI" row (none when it failed)
    wa::WorkArea rstTassiDebito, rstTassiCredito;  // the statement's rate rows (VOR_InteressiR)
    // Movements, rate tables and quarters of the run, for the passes run on demand later.
    AnalysisContext contesto;
};

// The phases of the run; each fills its figures and returns whether its chain completed.
bool phaseA(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress, prompt::Prompt& prompt);
bool phaseB(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress, prompt::Prompt& prompt);
bool phaseC(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress, prompt::Prompt& prompt);
// Phase D reads the charges from this run's totals per type: phase C's when it reached
// them, else phase A's; without either it throws vb::Error 91 (no totals to read).
void phaseD(const AnalysisContext& ctx, AnalysisResults& r);

// The credits of the two analyses differ by more than one lira or one cent (the
// difference taken to the cent, so that 100.01 - 100.00 is one cent).
bool creditDifference(double accreditiC, double accreditiV, bool lire);
void creditDifferenceNotice(prompt::Prompt& prompt, double differenza, bool lire, const QString& formato);

// The rates stage from the phases' figures.
TassiInput ratesInput(const AnalysisContext& ctx, const AnalysisResults& r);

// Recalculation as the bank (value date, rates, quarterly capitalisation) and the check
// of its difference from the booked debit interest: up to 0.01 % passes, from 100 %
// refuses, between asks.
bool TEG_ScomposizioneBanca(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress,
                            prompt::Prompt& prompt);
// The variants, by value date without capitalisation unless said: types 1, 3, 4, 7, 19
// (A); without CMS (B); without quarterly charges (C); without other fees (D); by booking
// date, types 1 and 4 (F, and E from the others). Each reads the results of the ones
// before it, so that a grid can run one again alone; false when its pass failed.
bool TEG_ScomposizioneValuta(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress,
                             prompt::Prompt& prompt);
bool TEG_ScomposizioneNoCMS(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress,
                            prompt::Prompt& prompt);
bool TEG_ScomposizioneNoSPT(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress,
                            prompt::Prompt& prompt);
bool TEG_ScomposizioneNoSPV(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress,
                            prompt::Prompt& prompt);
bool TEG_ScomposizioneContabile(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress,
                                prompt::Prompt& prompt);
// The decomposition stage: the bank recalculation, then the five variants in order. A
// variant that fails stops the stage with the flag cleared and later components 0.
// `step` is called after the recalculation and after each variant (the run's bar).
bool TEG_Scomposizione(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress,
                       prompt::Prompt& prompt, const std::function<void()>& step = {});
// Numbers by booking date of all movements but SAI and COC, saved as "ABDC"; its day rows
// become the last ones.
bool TEG_NumeriDataOperazione(AnalysisContext& ctx, AnalysisResults& r, engine::ProgressSink& progress,
                              prompt::Prompt& prompt);

}  // namespace teg

namespace teg {

// The bank recalculation's verdict on its difference d = 100 - booked / recalculated x 100
// (3 decimals, halves to even; 0 when nothing was recalculated).
enum class BankVerdict { Pass, Ask, Refuse };
struct BankCheck {
    double d = 0;
    BankVerdict verdict = BankVerdict::Pass;
};
BankCheck bankCheck(double recalculated, double booked);

}  // namespace teg

namespace teg {

// The span of the movements for the quarter table: the earliest and the latest of their
// booking and value dates; of the extraction's copy, those of every movement of the
// account it read (a complex movement counts even when it gave no component).
std::pair<vb::Date, vb::Date> quarterSpan(const wa::WorkArea& rstMovimenti);
std::pair<vb::Date, vb::Date> quarterSpan(const MovimentiTEG& movimenti);
// The quarter table of an analysis: the movements' span stretched to the later of the
// two periods' last days, so that every day row of a pass falls in a quarter.
Trimestri quarterTable(std::pair<vb::Date, vb::Date> span, const AnalysisContext& ctx, prompt::Prompt& prompt);

// The context's movements in the extraction's work area, written from the typed copy
// the first time it is asked for after a run.
wa::WorkArea& movimentiArea(AnalysisContext& ctx);

}  // namespace teg
