#pragma once

// The day table of a reference-date recalculation (rstGiorni): one row per calendar day
// from the first to the last reference date of the movements taking part, the quarter
// closings marked, and on every day the band conditions, credit line and CMS brackets
// in force. The work-area layout continues the recalculation's day table field for
// field, then adds the fields of the credit line, charges, CMS and payments.

#include "engine/progress.h"
#include "engine/rate_loading.h"
#include "recalculation/conditions.h"
#include "recalculation/day_table.h"
#include "recalculation/rate_assignment.h"
#include "refdate/cms_table.h"
#include "refdate/extraction.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace refdate {

namespace Rdd {
using namespace recalc::Ric;  // fields 0-99 as the recalculation's
enum Field : int {
    XXX_Trimestre = recalc::Ric::FieldCount,  // Int32
    XXX_VLFido,
    XXX_VEFido,
    XXX_VLInteresse,
    XXX_VEInteresse,
    XXX_VLInteresseExtra,
    XXX_VEInteresseExtra,
    XXX_VLSpese,
    XXX_VESpese,
    XXX_VLCMS,
    XXX_VECMS,
    XXX_VLDare,
    XXX_VEDare,
    XXX_VLAvere,
    XXX_VEAvere,
    XXX_VLPagamenti,
    XXX_VEPagamenti,
    XXX_DataRiferimento,  // Text(10): the day in the date mask; "TOTALI"
    XXX_VLInteresseExtraP,
    XXX_VEInteresseExtraP,
    XXX_VLSpeseP,
    XXX_VESpeseP,
    XXX_VLCMSP,
    XXX_VECMSP,
    XXX_VLInteresseExtraPag,
    XXX_VEInteresseExtraPag,
    XXX_VLSpesePag,
    XXX_VESpesePag,
    XXX_VLCMSPag,
    XXX_VECMSPag,
    XXX_VLInteresseExtraRes,
    XXX_VEInteresseExtraRes,
    XXX_VLSpeseRes,
    XXX_VESpeseRes,
    XXX_VLCMSRes,
    XXX_VECMSRes,
    CmsBrackets,  // 4 brackets x (XXX_PCMS k Float, XXX_VLLimiteCMS k, XXX_VELimiteCMS k)
    FieldCount = CmsBrackets + 12
};
enum CmsField : int { PCMS = 0, VLLimiteCMS, VELimiteCMS };
constexpr int cms(int k, CmsField f) { return CmsBrackets + 3 * k + f; }
}  // namespace Rdd

static_assert(Rdd::FieldCount == 148);

// A new, empty day table with the fields above.
std::shared_ptr<wa::WorkArea> RICD_CreaWorkArea();

// Quarter number: (year - 1) x 4 plus 0 to 3 by calendar quarter.
int trimestre(vb::Date day);

// One calendar day and the terms laid on it. Pointers reach into the lists and tables
// the run was given; null where no row applies (the terms then count as 0, and the
// CMS brackets as absent).
struct GiornoRD {
    vb::Date data;
    int capitalizzazione = 0;  // 0 ordinary, 1 a quarter closes, 2 the terms change
    const recalc::TabellaTassiPeriodo* periodo = nullptr;
    const engine::RateRow* rate[2] = {nullptr, nullptr};  // [0] credit, [1] debit
    const recalc::FidoData* fido = nullptr;
    const CmsData* cms = nullptr;

    double veFido() const { return fido ? fido->veFido : 0; }
    double vlFido() const { return fido ? fido->vlFido : 0; }
};

// The days from the lowest to the highest reference date of the movements taking part;
// none when no movement takes part. The order of the rows plays no part.
std::optional<std::pair<vb::Date, vb::Date>> activeRange(const std::vector<MovimentoRD>& movements);
std::vector<GiornoRD> calendario(vb::Date first, vb::Date last);

// Marks the quarter closings: the first day of a quarter with nDisponibilitaCapitale 0,
// its last day with 1, none with any other value; then the last day of the table
// always closes. The bar moves one step per day (the caller shows the phase).
void RICD_CapitalizzazioneFissa(std::vector<GiornoRD>& days, int nDisponibilitaCapitale,
                                engine::ProgressSink& progress = engine::noProgress());

// Lays on every day the schedule period, the credit and debit rate rows of the tables
// it names (from `lette`), the credit line and the CMS brackets in force.
void assegnaCondizioni(std::vector<GiornoRD>& days, const std::vector<recalc::TabellaTassiPeriodo>& schedule,
                       const recalc::TabelleTassiLette& lette, const std::vector<recalc::FidoData>& fidi,
                       const std::vector<CmsData>& cms);

// The same in its four steps, each showing its own text and moving the bar one step per
// row of its input. A row of a dated list applies from its day to the next row's, the
// next row winning that day; days before the first row get nothing.
// "Assegnazione Tabelle Tassi": the schedule period of each day.
void assegnaTabelleTassi(std::vector<GiornoRD>& days, const std::vector<recalc::TabellaTassiPeriodo>& schedule,
                         engine::ProgressSink& progress);
// "Assegnazione Tassi": per schedule row, on the days that carry its tables, the rate row
// of each side in force, under "Tassi Attivi " (credit) or "Tassi Passivi " (debit) and
// the table's description, one step per rate row; `dopoRiga` after each schedule row.
void assegnaTassi(std::vector<GiornoRD>& days, const std::vector<recalc::TabellaTassiPeriodo>& schedule,
                  const recalc::TabelleTassiLette& lette, engine::ProgressSink& progress,
                  const std::function<void()>& dopoRiga);
// "Assegnazione Tabelle Fidi", "Assegnazione Valori CMS" (its bar moves without a
// yield). An empty CMS list has no row to start from: the standard error box
// ("Assegnazione Tabella CMS") and false.
void assegnaFidi(std::vector<GiornoRD>& days, const std::vector<recalc::FidoData>& fidi,
                 engine::ProgressSink& progress);
bool assegnaCms(std::vector<GiornoRD>& days, const std::vector<CmsData>& cms, engine::ProgressSink& progress,
                prompt::Prompt& prompt);

}  // namespace refdate
