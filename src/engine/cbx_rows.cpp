#include "engine/cbx_rows.h"

#include "engine/error_boxes.h"
#include "engine/movements.h"
#include "platform/currency.h"
#include "schema/columns.h"
#include "schema/sql.h"

#include <cmath>

namespace engine {

namespace sql = schema::sql;

using currency::EuroInLire;
using currency::LireInEuro;

bool agreeLireEuro(vb::Date booked, double& lire, double& euro) {
    if (std::abs(euro - LireInEuro(lire)) <= 0.0001)
        return false;
    if (booked.year() < 2002)
        euro = vb::Round(LireInEuro(lire), 4);
    else
        lire = vb::Round(EuroInLire(euro), 0);
    return true;
}

namespace {

namespace CBX = schema::VOR_CBX;

struct Component {
    const char* euroField;
    const char* lireField;
    int tipo;
    const char* codice;
    const char* descrizione;
    const char* segno;
    bool spese;  // also counted on the "SPT" row
};

constexpr Component kComponents[] = {
    {CBX::CBX_VEInteressiD, CBX::CBX_VLInteressiD, 2, "COB", "INTERESSI A DEBITO", "D", false},
    {CBX::CBX_VEInteressiA, CBX::CBX_VLInteressiA, 2, "COB", "INTERESSI A CREDITO", "A", false},
    {CBX::CBX_VESpese, CBX::CBX_VLSpese, 3, "SPE", "SPESE VARIE", "D", true},
    {CBX::CBX_VECMS, CBX::CBX_VLCMS, 7, "CMS", "COMMISSIONI MAX SCOPERTO", "D", false},
};

constexpr int kSpeseTrimestrali = 19;

bool excluded(const QString& mask, int pos) {
    return pos > mask.size() || mask.at(pos - 1) != QLatin1Char('0');
}

}  // namespace

void RigheCBX_Crea(db::Connection& conto, long long mvbId, wa::WorkArea& rstMovimenti, wa::WorkArea& rstTotaliTipo,
                   const QString& sTipiMovimento, prompt::Prompt& prompt) {
    try {
        const vb::Date valuta = rstMovimenti.getDate(Mov::MvB_DataValuta);
        const vb::Date contabile = rstMovimenti.getDate(Mov::DataRuriridomento);
        QString columns;
        for (const Component& c : kComponents)
            columns += (columns.isEmpty() ? QString() : QStringLiteral(", ")) + sql::list({c.euroField, c.lireField});
        auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY %4 LIMIT 1")
                                 .arg(columns, sql::name(CBX::name), sql::name(CBX::CBX_IDRiga), sql::name(CBX::CBX_ID)),
                             {mvbId});
        if (!q.next())
            return;
        const bool cbxEscluso = excluded(sTipiMovimento, 8);
        for (int i = 0; i < 4; ++i) {
            const Component& c = kComponents[i];
            double euro = q.getDouble(2 * i);  // Null reads as 0
            double lire = q.getDouble(2 * i + 1);
            if (euro == 0)
                continue;
            const QString segno = QLatin1String(c.segno);
            rstMovimenti.addNew();
            rstMovimenti.setDate(Mov::DataRuriridomento, contabile);
            rstMovimenti.setDate(Mov::MvB_DataValuta, valuta);
            rstMovimenti.setInt(Mov::MvB_ID, mvbId);
            rstMovimenti.setInt(Mov::MvB_IDCausale, 0);
            rstMovimenti.setBool(Mov::MvB_Stato, true);
            rstMovimenti.setText(Mov::MvB_Segno, segno);
            rstMovimenti.setBool(Mov::MvB_Operazione, false);
            rstMovimenti.setBool(Mov::MvB_CBX, true);
            rstMovimenti.setInt(Mov::MvB_TipoOperazione, c.tipo);
            rstMovimenti.setText(Mov::MvB_TipoM, QLatin1String(c.codice));
            rstMovimenti.setText(Mov::Descrizione, QLatin1String(c.descrizione));
            rstMovimenti.setBool(Mov::MvB_Status, cbxEscluso && !excluded(sTipiMovimento, c.tipo));
            // The totals take the amounts of the breakdown as stored.
            TotaliTipo_Aggiungi(rstTotaliTipo, c.tipo, segno, lire, euro);
            if (c.spese)
                TotaliTipo_Aggiungi(rstTotaliTipo, kSpeseTrimestrali, segno, lire, euro);
            agreeLireEuro(contabile, lire, euro);
            rstMovimenti.setDouble(Mov::MvB_VEImporto, euro);
            rstMovimenti.setDouble(Mov::MvB_VLImporto, lire);
        }
    } catch (const vb::Error& e) {
        showRuntimeMessage(prompt, e, QStringLiteral("Crea Righe CBX "));
    }
}

}  // namespace engine
