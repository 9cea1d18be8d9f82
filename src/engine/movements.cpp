#include "engine/movements.h"

#include "schema/columns.h"

namespace engine {

using wa::FieldType;

namespace {
namespace M = schema::VOR_Movimenti;
QString name(const char* n) { return QString::fromLatin1(n); }
}  // namespace

wa::WorkArea WorkAreaMovimenti() {
    return wa::WorkArea({
        {name(M::DataRuriridomento), FieldType::Date},
        {name(M::Descrizione), FieldType::Text, 65},
        {name(M::Attivo), FieldType::Bool},
        {name(M::MvB_VLImporto), FieldType::Double},
        {name(M::MvB_VEImporto), FieldType::Double},
        {name(M::MvB_DataValuta), FieldType::Date},
        {name(M::MvB_Operazione), FieldType::Bool},
        {name(M::MvB_Segno), FieldType::Text, 1},
        {name(M::MvB_TipoOperazione), FieldType::Int32},
        {name(M::MvB_ID), FieldType::Int64},
        {name(M::MvB_IDCausale), FieldType::Int64},
        {QStringLiteral("MvB_TipoM"), FieldType::Text, 12},
        {QStringLiteral("MvB_Status"), FieldType::Bool},
        {QStringLiteral("MvB_Stato"), FieldType::Bool},
        {QStringLiteral("MvB_CBX"), FieldType::Bool},
    });
}

wa::WorkArea WorkAreaTotaliTipo() {
    return wa::WorkArea({
        {QStringLiteral("Top_ID"), FieldType::Int32},
        {QStringLiteral("Codice"), FieldType::Text, 12},
        {QStringLiteral("Descrizione"), FieldType::Text, 64},
        {QStringLiteral("Top_VLImportoD"), FieldType::Double},
        {QStringLiteral("Top_VEImportoD"), FieldType::Double},
        {QStringLiteral("Top_VLImportoA"), FieldType::Double},
        {QStringLiteral("Top_VEImportoA"), FieldType::Double},
        {QStringLiteral("Top_OperazionE"), FieldType::Int64},
        {QStringLiteral("Top_OperazionC"), FieldType::Int64},
    });
}

}  // namespace engine

namespace engine {

void TotaliTipo_Aggiungi(wa::WorkArea& rstTotaliTipo, int tipo, const QString& segno, double vl, double ve) {
    for (int pos = 0; pos < rstTotaliTipo.recordCount(); ++pos) {
        const wa::RowRef r = rstTotaliTipo.rowAt(pos);
        if (r.getInt(Tot::Top_ID) != tipo)
            continue;
        const long long n = r.getInt(Tot::Top_OperazionE) + 1;
        const bool dare = segno == QLatin1String("D");
        const int fVL = dare ? Tot::Top_VLImportoD : Tot::Top_VLImportoA;
        const int fVE = dare ? Tot::Top_VEImportoD : Tot::Top_VEImportoA;
        const double oldVL = r.getDouble(fVL);
        const double oldVE = r.getDouble(fVE);
        rstTotaliTipo.setValueAt(pos, Tot::Top_OperazionE, n);
        rstTotaliTipo.setValueAt(pos, Tot::Top_OperazionC, n);
        rstTotaliTipo.setValueAt(pos, fVL, oldVL + vl);
        rstTotaliTipo.setValueAt(pos, fVE, oldVE + ve);
        return;
    }
}

}  // namespace engine
