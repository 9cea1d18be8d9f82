#include "teg/report_table.h"

#include "platform/error.h"
#include "schema/columns.h"

#include <cmath>

namespace teg {

namespace {

namespace T = schema::VOR_AnalisiTEG;

void svuotaSezione(db::Connection& conto, int sezione) {
    conto.exec(QStringLiteral("DELETE FROM VOR_AnalisiTEG WHERE ATG_Sezione = ?"), {sezione});
}

// The member of the run's currency.
double valuta(bool lire, double l, double e) { return lire ? l : e; }

}  // namespace

schema::RowWriter righeWriter(db::Connection& conto) {
    return schema::RowWriter(conto, T::table,
                             {T::ATG_Sezione, T::ATG_Giorni, T::ATG_Descrizione, T::ATG_DataValuta,
                              T::ATG_DataOperazione, T::ATG_VImporto, T::ATG_VSaldi, T::ATG_VNumeriD, T::ATG_VNumeriC,
                              T::ATG_VNumeriS, T::ATG_VInteresseC, T::ATG_VInteresseD, T::ATG_PInteresseC,
                              T::ATG_PInteresseD});
}

bool TER_StampaSalva(db::Connection& conto, int sezione, const GiorniTEG& giorni, bool lire) {
    db::Transaction t(conto);
    svuotaSezione(conto, sezione);
    bool scritte = false;
    {
        schema::RowWriter w = righeWriter(conto);
        for (const GiornoTEG& g : giorni) {
            if (g.isTotal) continue;
            const auto importo = [&](int l, int e) { return vb::Variant(valuta(lire, g[l], g[e])); };
            // A day without movements has no other date.
            const vb::Variant operazione = g.dataOperazione ? vb::Variant(*g.dataOperazione) : vb::Variant::null();
            w.insert({sezione, static_cast<long long>(g[G::XXX_Giorni]), QStringLiteral(" "), g.date, operazione,
                      importo(G::XXX_VLTotali, G::XXX_VETotali), importo(G::XXX_VLSaldi, G::XXX_VESaldi),
                      importo(G::XXX_VLNumeriD, G::XXX_VENumeriD), importo(G::XXX_VLNumeriC, G::XXX_VENumeriC),
                      importo(G::XXX_VLNumeriS, G::XXX_VENumeriS), importo(G::XXX_VLTotaliC, G::XXX_VETotaliC),
                      importo(G::XXX_VLTotaliD, G::XXX_VETotaliD), g[G::XXX_PInteresseC], g[G::XXX_PInteresseD]});
            scritte = true;
        }
    }
    t.commit();
    return scritte;
}

void TER_StampaAddRecord(schema::RowWriter& writer, int sezione, const RigaTEG& riga) {
    writer.insert({sezione, riga.numero, riga.descrizione, riga.data1, riga.data2, riga.v1, riga.v2, riga.v3, riga.v4,
                   0.0, 0.0, 0.0, 0.0, 0.0});
}

void scriviSezione(db::Connection& conto, int sezione, const std::vector<RigaTEG>& righe) {
    db::Transaction t(conto);
    svuotaSezione(conto, sezione);
    {
        schema::RowWriter w = righeWriter(conto);
        for (const RigaTEG& riga : righe) TER_StampaAddRecord(w, sezione, riga);
    }
    t.commit();
}

}  // namespace teg
