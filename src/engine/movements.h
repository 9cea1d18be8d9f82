#pragma once

// The extracted movements of a period and the totals per movement type: the two work
// areas the extraction builds and the engine, the elaboration window and its reports
// read. Field order is fixed; other extractions build the same layout and append
// fields of their own after the last one.

#include "engine/options.h"
#include "engine/progress.h"
#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/workarea.h"

namespace engine {

// Fields of WorkAreaMovimenti (rstMovimenti), in order (the layout beside them in
// movements.cpp).
namespace Mov {
enum Field : int {
    DataRuriridomento = 0,  // Date: booking date
    Descrizione,            // Text(65): reason-code text, a blank, the movement's note
    Attivo,                 // Bool: not written by the extraction (Null)
    MvB_VLImporto,          // Double: Lire, after the Lire/Euro agreement
    MvB_VEImporto,          // Double: Euro, after the Lire/Euro agreement
    MvB_DataValuta,         // Date: value date
    MvB_Operazione,         // Bool
    MvB_Segno,              // Text(1): "D" debit, anything else credit
    MvB_TipoOperazione,     // Int32: movement type (TIM_ID)
    MvB_ID,                 // Int64: stored movement's key (also on its component rows)
    MvB_IDCausale,          // Int64: reason code, 0 none
    MvB_TipoM,              // Text(12): type code; "MGE" for type 0; empty when unknown
    MvB_Status,             // Bool: the row takes part in the computation
    MvB_Stato,              // Bool: chosen for the per-type totals (True at extraction)
    MvB_CBX,                // Bool: component row of a complex closing movement
    FieldCount
};
}  // namespace Mov

// Fields of WorkAreaTotaliTipo (rstTotaliTipo), in order (likewise).
namespace Tot {
enum Field : int {
    Top_ID = 0,      // Int32: movement type; 19 on the "SPT" row
    Codice,          // Text(12)
    Descrizione,     // Text(64)
    Top_VLImportoD,  // Double: debit movements, Lire
    Top_VEImportoD,  // Double: debit movements, Euro
    Top_VLImportoA,  // Double: credit movements, Lire
    Top_VEImportoA,  // Double: credit movements, Euro
    Top_OperazionE,  // Int64: number of movements
    Top_OperazionC,  // Int64: kept equal to Top_OperazionE
    FieldCount
};
}  // namespace Tot

// Empty work areas with the fields above, in order.
wa::WorkArea WorkAreaMovimenti();
wa::WorkArea WorkAreaTotaliTipo();

// Adds one movement to the first totals row of its type (count, and the amounts on the
// debit side for "D", else on the credit side). No row of that type: nothing changes.
void TotaliTipo_Aggiungi(wa::WorkArea& rstTotaliTipo, int tipo, const QString& segno, double vl, double ve);

// What an extraction hands back. The work areas are new on every run.
struct ExtractionResult {
    wa::WorkArea rstMovimenti = WorkAreaMovimenti();
    wa::WorkArea rstTotaliTipo = WorkAreaTotaliTipo();
    // Sums of the rows that take part (MvB_Status), after the Lire/Euro agreement.
    double tVEDare = 0, tVLDare = 0, tVEAvere = 0, tVLAvere = 0;
    long error = 0;          // 0, or the number of the error that stopped the run
    bool cancelled = false;  // the progress sink asked to stop
    bool ok() const { return error == 0 && !cancelled; }
};

// Copies the movements of the period (options: sPeriodoDal, sPeriodoAl,
// nTipoElaborazione, the three boundary flags, sTipiMovimento) from the account
// database into rstMovimenti, ordered for the computation, with complex closing
// movements split into their parts, and totals them per type. Movement types and
// reason codes come from the internal database. Movements whose Lire and Euro
// amounts disagree are corrected, in the work area and in the database.
// An empty selection shows an information box unless bSilenzioso; an error shows the
// standard error box ("Estrazione Movimenti") and is returned in the result.
ExtractionResult Estrazione_Movimenti(db::Connection& conto, db::Connection& interno,
                                      const ElaborationOptions& options, ProgressSink& progress,
                                      prompt::Prompt& prompt, bool bSilenzioso = false);

// Stores an agreed Lire/Euro pair in the movement MvB_ID (nothing when it is gone).
void Movimento_RuriridoImporti(db::Connection& conto, long long mvbId, double euro, double lire);

}  // namespace engine
