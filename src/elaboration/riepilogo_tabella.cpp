/*
 * Gathers summary rows in memory, then stores the whole vector in its own order, so the order in
 * which callers append sections is the order written.
 */
#include "elaboration/riepilogo_tabella.h"

#include "platform/db.h"
#include "schema/row_writer.h"
#include "schema/sql.h"

namespace riepilogo {

namespace K = schema::VOR_Riepilogo;

void AggiungiTassi(std::vector<RigaStampa>& righe, int sezione, const std::vector<RigaTasso>& tassi) {
    for (const RigaTasso& t : tassi) {
        // The period's interest goes into importo; interesse, saldi, giorni and both dates keep
        // their defaults.
        RigaStampa r;
        r.sezione = sezione;
        r.descrizione = t.data;
        r.pInteresse = t.tasso;
        r.numeri = t.numeri;
        r.importo = t.interessi;
        righe.push_back(std::move(r));
    }
}

int ScriviRiepilogo(db::Connection& conto, const std::vector<RigaStampa>& righe) {
    // Whole or empty: a write that fails leaves the table empty, not the rows written so
    // far, which would print as the whole summary.
    db::PrintFill tx(conto, schema::sql::name(K::name));
    // Columns and values pair by position: five section flags, then nine fields, so a change here
    // needs the same change in the pushes below.
    schema::RowWriter out(conto, K::table,
                          {K::VOK_Sezione1, K::VOK_Sezione2, K::VOK_Sezione3, K::VOK_Sezione4, K::VOK_Sezione5,
                           K::VOK_Descrizione, K::VOK_VImporto, K::VOK_VSaldi, K::VOK_Giorni, K::VOK_VNumeri,
                           K::VOK_PInteresse, K::VOK_VInteresse, K::VOK_DataValuta, K::VOK_DataOperazione});
    for (const RigaStampa& r : righe) {
        db::Params p;
        // Section 3 gives 0, 0, 1, 0, 0; a value outside 1 to 5 gives five zeros.
        for (int s = 1; s <= 5; ++s) p.push_back(vb::Variant(static_cast<long long>(r.sezione == s ? 1 : 0)));
        p.push_back(vb::Variant(r.descrizione));
        p.push_back(vb::Variant(r.importo));
        p.push_back(vb::Variant(r.saldi));
        p.push_back(vb::Variant(r.giorni));
        p.push_back(vb::Variant(r.numeri));
        p.push_back(vb::Variant(r.pInteresse));
        p.push_back(vb::Variant(r.interesse));
        p.push_back(vb::Variant(r.dataValuta));
        p.push_back(vb::Variant(r.dataOperazione));
        out.insert(p);
    }
    // Reached only after the last insert; with no rows it still commits, and the function returns
    // 0.
    tx.commit();
    return static_cast<int>(righe.size());
}

}  // namespace riepilogo
