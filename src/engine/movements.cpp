/*
 * Defines the layouts of two in-memory work areas, the extracted movements and the totals by
 * movement type, and adds movements to those totals. Each layout table lists its fields by the
 * enum constants the rest of the engine uses to reach them, and a compile-time check ties the
 * table to that enum. The extraction fills the totals rows first and then adds each movement to
 * them as it is read.
 */
#include "engine/movements.h"

#include "schema/layout.h"

namespace engine {

namespace {

namespace M = schema::VOR_Movimenti;
using schema::column;
using schema::own;
using wa::FieldType;

// Fields given with column() refer to a column of VOR_Movimenti; those given with own() state
// their name, type and length here, as the run fills them itself.
constexpr schema::LayoutField kMovimenti[] = {
    column(Mov::DataRuriridomento, M::table, M::DataRuriridomento),
    own(Mov::Descrizione, "Descrizione", FieldType::Text, 65),  // reason text, a blank, the note
    column(Mov::Attivo, M::table, M::Attivo),
    column(Mov::MvB_VLImporto, M::table, M::MvB_VLImporto),
    column(Mov::MvB_VEImporto, M::table, M::MvB_VEImporto),
    column(Mov::MvB_DataValuta, M::table, M::MvB_DataValuta),
    column(Mov::MvB_Operazione, M::table, M::MvB_Operazione),
    column(Mov::MvB_Segno, M::table, M::MvB_Segno),
    column(Mov::MvB_TipoOperazione, M::table, M::MvB_TipoOperazione),
    column(Mov::MvB_ID, M::table, M::MvB_ID),
    own(Mov::MvB_IDCausale, "MvB_IDCausale", FieldType::Int64),  // the reason code's counter
    own(Mov::MvB_TipoM, "MvB_TipoM", FieldType::Text, 12),
    own(Mov::MvB_Status, "MvB_Status", FieldType::Bool),
    own(Mov::MvB_Stato, "MvB_Stato", FieldType::Bool),
    own(Mov::MvB_CBX, "MvB_CBX", FieldType::Bool),
};
// A field added or moved in the enum needs the same change in the table, or the build stops here.
static_assert(schema::inOrder(kMovimenti, Mov::FieldCount));

constexpr schema::LayoutField kTotaliTipo[] = {
    own(Tot::Top_ID, "Top_ID", FieldType::Int32),
    own(Tot::Codice, "Codice", FieldType::Text, 12),
    own(Tot::Descrizione, "Descrizione", FieldType::Text, 64),
    own(Tot::Top_VLImportoD, "Top_VLImportoD", FieldType::Double),
    own(Tot::Top_VEImportoD, "Top_VEImportoD", FieldType::Double),
    own(Tot::Top_VLImportoA, "Top_VLImportoA", FieldType::Double),
    own(Tot::Top_VEImportoA, "Top_VEImportoA", FieldType::Double),
    own(Tot::Top_OperazionE, "Top_OperazionE", FieldType::Int64),
    own(Tot::Top_OperazionC, "Top_OperazionC", FieldType::Int64),
};
static_assert(schema::inOrder(kTotaliTipo, Tot::FieldCount));

}  // namespace

wa::WorkArea WorkAreaMovimenti() {
    return wa::WorkArea(schema::fieldDefs(kMovimenti));
}

wa::WorkArea WorkAreaTotaliTipo() {
    return wa::WorkArea(schema::fieldDefs(kTotaliTipo));
}

// Adds one movement to the first row with its type; when no row has it, nothing is added and no
// error is raised.
void TotaliTipo_Aggiungi(wa::WorkArea& rstTotaliTipo, int tipo, const QString& segno, double vl, double ve) {
    for (int pos = 0; pos < rstTotaliTipo.recordCount(); ++pos) {
        const wa::RowRef r = rstTotaliTipo.rowAt(pos);
        if (r.getInt(Tot::Top_ID) != tipo)
            continue;
        const long long n = r.getInt(Tot::Top_OperazionE) + 1;
        // Any sign other than "D" counts as a credit.
        const bool dare = segno == QLatin1String("D");
        const int fVL = dare ? Tot::Top_VLImportoD : Tot::Top_VLImportoA;
        const int fVE = dare ? Tot::Top_VEImportoD : Tot::Top_VEImportoA;
        const double oldVL = r.getDouble(fVL);
        const double oldVE = r.getDouble(fVE);
        // Both counters take the same value, derived from Top_OperazionE: at 4, a debit of 100
        // sets both to 5 and adds 100 to the debit column.
        rstTotaliTipo.setValueAt(pos, Tot::Top_OperazionE, n);
        rstTotaliTipo.setValueAt(pos, Tot::Top_OperazionC, n);
        rstTotaliTipo.setValueAt(pos, fVL, oldVL + vl);
        rstTotaliTipo.setValueAt(pos, fVE, oldVE + ve);
        return;
    }
}

}  // namespace engine
