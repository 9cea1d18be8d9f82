/*
 * Splits a complex closing movement into rows for its interest, charges and commission, and keeps
 * the Lire and Euro amounts of a row in agreement. The movement's dates are read from the current
 * row, its breakdown from the database, and each non-zero part then becomes a new row and an entry
 * in the totals by type. The type mask decides whether the parts take part in the computation.
 */
#include "engine/cbx_rows.h"

#include "engine/error_boxes.h"
#include "engine/movements.h"
#include "platform/currency.h"
#include "schema/columns.h"
#include "schema/movement_record.h"

#include <cmath>

namespace engine {

using currency::EuroInLire;
using currency::LireInEuro;

bool agreeLireEuro(vb::Date booked, double& lire, double& euro) {
    // At 1936.27 Lire to the Euro, 193627 Lire beside 100.50 Euro differ by 0.50. Booked in 2001,
    // the Euro becomes 100; booked in 2003, the Lire becomes 194595.
    if (std::abs(euro - LireInEuro(lire)) <= 0.0001)
        return false;
    if (booked.year() < 2002)
        euro = vb::Round(LireInEuro(lire), 4);
    else
        lire = vb::Round(EuroInLire(euro), 0);
    return true;
}

namespace {

struct Component {
    int tipo;
    const char* codice;
    const char* descrizione;
    const char* segno;
    bool spese;  // also counted on the "SPT" row
};

// Matched by index with the `parts` array in RigheCBX_Crea, so both lists must keep the same order
// and length.
constexpr Component kComponents[] = {
    {2, "COB", "INTERESSI A DEBITO", "D", false},
    {2, "COB", "INTERESSI A CREDITO", "A", false},
    {3, "SPE", "SPESE VARIE", "D", true},
    {7, "CMS", "COMMISSIONI MAX SCOPERTO", "D", false},
};

constexpr int kSpeseTrimestrali = 19;

// Positions count from 1 and only a '0' lets a type in. A mask too short for the position leaves
// the type out: with "0010000", type 3 is out by its '1' and type 8 by the length.
bool excluded(const QString& mask, int pos) {
    return pos > mask.size() || mask.at(pos - 1) != QLatin1Char('0');
}

}  // namespace

void RigheCBX_Crea(db::Connection& conto, long long mvbId, wa::WorkArea& rstMovimenti, wa::WorkArea& rstTotaliTipo,
                   const QString& sTipiMovimento, prompt::Prompt& prompt) {
    try {
        // The parts share the movement's dates, an absent value date too.
        const bool valutaNull = rstMovimenti.isNull(Mov::MvB_DataValuta);
        // The dates must be read before the first addNew, after which the setters work on the new
        // row and no longer on the movement's own.
        const vb::Date valuta = valutaNull ? vb::Date() : rstMovimenti.getDate(Mov::MvB_DataValuta);
        const vb::Date contabile = rstMovimenti.getDate(Mov::DataRuriridomento);
        const std::optional<schema::Scomposizione> cbx = schema::Scomposizione_Leggi(conto, mvbId);
        if (!cbx)
            return;
        const std::pair<double, double> parts[] = {{cbx->veInteressiD, cbx->vlInteressiD},
                                                   {cbx->veInteressiA, cbx->vlInteressiA},
                                                   {cbx->veSpese, cbx->vlSpese},
                                                   {cbx->veCms, cbx->vlCms}};
        const bool cbxEscluso = excluded(sTipiMovimento, 8);
        for (int i = 0; i < 4; ++i) {
            const Component& c = kComponents[i];
            double euro = parts[i].first;  // Null reads as 0
            double lire = parts[i].second;
            // The Euro amount alone decides: a part with 0 Euro gets no row and no entry in the
            // totals, whatever its Lire.
            if (euro == 0)
                continue;
            const QString segno = QLatin1String(c.segno);
            rstMovimenti.addNew();
            rstMovimenti.setDate(Mov::DataRuriridomento, contabile);
            if (!valutaNull) rstMovimenti.setDate(Mov::MvB_DataValuta, valuta);
            rstMovimenti.setInt(Mov::MvB_ID, mvbId);
            rstMovimenti.setInt(Mov::MvB_IDCausale, 0);
            rstMovimenti.setBool(Mov::MvB_Stato, true);
            rstMovimenti.setText(Mov::MvB_Segno, segno);
            rstMovimenti.setBool(Mov::MvB_Operazione, false);
            rstMovimenti.setBool(Mov::MvB_CBX, true);
            rstMovimenti.setInt(Mov::MvB_TipoOperazione, c.tipo);
            rstMovimenti.setText(Mov::MvB_TipoM, QLatin1String(c.codice));
            rstMovimenti.setText(Mov::Descrizione, QLatin1String(c.descrizione));
            // With type 8 left out and type 2 let in, the interest rows are marked as taking part;
            // with type 8 let in, every part is marked false, or the amount would count twice.
            rstMovimenti.setBool(Mov::MvB_Status, cbxEscluso && !excluded(sTipiMovimento, c.tipo));
            // The totals take the amounts of the breakdown as stored.
            TotaliTipo_Aggiungi(rstTotaliTipo, c.tipo, segno, lire, euro);
            if (c.spese)
                TotaliTipo_Aggiungi(rstTotaliTipo, kSpeseTrimestrali, segno, lire, euro);
            // Changes both local amounts in place, so it has to follow the totals. The row may
            // therefore hold a slightly different amount from the one counted there.
            agreeLireEuro(contabile, lire, euro);
            rstMovimenti.setDouble(Mov::MvB_VEImporto, euro);
            rstMovimenti.setDouble(Mov::MvB_VLImporto, lire);
        }
    } catch (const vb::Error& e) {
        showRuntimeMessage(prompt, e, QStringLiteral("Crea Righe CBX "));
    }
}

}  // namespace engine
