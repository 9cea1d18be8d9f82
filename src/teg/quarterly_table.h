#pragma once

// The quarter table of a quarterly TEG run as the window, the charts and the report
// table see it: one row per quarter, 64 fields. Its first 61 fields are, in order, the
// columns of VOR_ElabTrimestrale with XXX_ for CET_, and the save copies them by
// position; the credit figure and its days come last and are not saved.

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/workarea.h"
#include "teg/quarterly.h"

#include <vector>

namespace teg {

namespace QT {
enum : int {
    XXX_Trimestre = 0, XXX_DataInizioC, XXX_DataFineC, XXX_DataInizioV, XXX_DataFineV, XXX_GiorniC, XXX_GiorniV,
    XXX_Registrazioni, XXX_PTEB, XXX_PTEBP, XXX_PTEG, XXX_PTEGP, XXX_PTEGNETTOP, XXX_PTEGMedioGU,
    XXX_PTEGMedioGUSU, XXX_Soglia, XXX_PTEGMedioEC, XXX_Giorni,
    XXX_VLInteressiD, XXX_VEInteressiD, XXX_PTEGInteressiD, XXX_VLInteressiDP, XXX_VEInteressiDP, XXX_PTEGInteressiDP,
    XXX_VLCMS, XXX_VECMS, XXX_PTEGCMS, XXX_VLCMSP, XXX_VECMSP, XXX_PTEGCMSP,
    XXX_VLSpeseT, XXX_VESpeseT, XXX_PTEGSpeseT, XXX_VLSpeseTP, XXX_VESpeseTP, XXX_PTEGSpeseTP,
    XXX_VLSpeseV, XXX_VESpeseV, XXX_PTEGSpeseV, XXX_VLSpeseVP, XXX_VESpeseVP, XXX_PTEGSpeseVP,
    XXX_VLAltriR, XXX_VEAltriR, XXX_VLInteressiC, XXX_VEInteressiC, XXX_VLScopertoMedio, XXX_VEScopertoMedio,
    XXX_VLNumeriDC, XXX_VENumeriDC, XXX_VLNumeriDV, XXX_VENumeriDV, XXX_VLAccrediti, XXX_VEAccrediti,
    XXX_VLAddebiti, XXX_VEAddebiti, XXX_VLSaldo, XXX_VESaldo, XXX_VLScopertoMedioP, XXX_VEScopertoMedioP,
    XXX_ID,
    XXX_VLAccordato, XXX_VEAccordato, XXX_GiorniA,
    Count
};
// The fields stored in the report table: positions 0 to XXX_ID.
inline constexpr int kSalvati = XXX_ID + 1;
}  // namespace QT

// An empty quarter table.
wa::WorkArea WorkAreaTrimestriTEG();

// Appends the run's quarters. A quarter not computed (a cancelled or refused run)
// shows its prepared values: dates, days, credit, 0 elsewhere and an undetermined
// verdict. A computed quarter without official average leaves the average and the
// threshold Null.
void TEGT_RigheTrimestri(wa::WorkArea& tabella, const std::vector<TrimestreTEGT>& trimestri);

// Replaces the rows of VOR_ElabTrimestrale with the table's. An empty table or any
// failure shows the standard box ("Salvataggio TEG Trimestrale"), leaves the table empty
// and gives false.
bool TEGT_SalvaTrimestri(db::Connection& conto, const wa::WorkArea& tabella, engine::ProgressSink& progress,
                         prompt::Prompt& prompt);

}  // namespace teg
