#include "movements/balance_check.h"

#include "engine/movement_types.h"
#include "platform/currency.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/date_span.h"
#include "schema/layout.h"
#include "schema/movement_record.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

#include <QStringList>

#include <cmath>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace saldi {

namespace {

namespace M = schema::VOR_Movimenti;
using schema::own;
using schema::sql::name;
using wa::FieldType;

constexpr schema::LayoutField kControllo[] = {
    own(Controllo::XXX_Data, "XXX_Data", FieldType::Date),
    own(Controllo::XXX_Segno, "XXX_Segno", FieldType::Text, 1),
    own(Controllo::XXX_VLImporto, "XXX_VLImporto", FieldType::Double),
    own(Controllo::XXX_VLOK, "XXX_VLOK", FieldType::Bool),
    own(Controllo::XXX_VEImporto, "XXX_VEImporto", FieldType::Double),
    own(Controllo::XXX_VEOK, "XXX_VEOK", FieldType::Bool),
    own(Controllo::XXX_VLDelta, "XXX_VLDelta", FieldType::Double),
    own(Controllo::XXX_ID, "XXX_ID", FieldType::Int64),
    own(Controllo::XXX_Stato, "XXX_Stato", FieldType::Int32),
};
static_assert(schema::inOrder(kControllo, Controllo::FieldCount));

}  // namespace

wa::WorkArea WorkAreaControlloSaldi() { return wa::WorkArea(schema::fieldDefs(kControllo)); }

bool Estrazione_Date(db::Connection& conto, vb::Date& prima, vb::Date& ultima) {
    // Each end through the declaration: a Null, a number or a text at either end is refused
    // by name, never a day the check runs from.
    const auto ends = schema::dateEnds(conto, schema::tracciatoMovimenti(), M::DataRuriridomento);
    if (!ends) return false;
    std::tie(prima, ultima) = *ends;
    return true;
}

bool discorde(double lire, double euro, double* delta, int* stato) {
    const double convertito = currency::LireInEuro(lire);
    if (!(std::fabs(vb::Round(convertito, 2) - euro) > 0.01))
        return false;
    const double d = vb::Round(convertito, 0) - euro;
    if (delta)
        *delta = d;
    if (stato)
        *stato = std::fabs(d) > 0.5 ? 2 : 1;
    return true;
}

Saldo Elaborazione_Saldo(db::Connection& conto, vb::Date inizio, vb::Date fine, wa::WorkArea& tipi,
                         engine::ProgressSink& progress) {
    namespace T = engine::TipiMov;
    Saldo s;
    QString selezione = engine::TipoMovimenti_Selezione(tipi);
    const engine::TipoMovimentiFiltro filtro = engine::TipoMovimenti_Filtro(selezione);

    std::unordered_map<long long, int> riga;  // TIM_ID -> position in the list
    for (int i = 0; i < tipi.recordCount(); ++i) {
        riga.emplace(tipi.rowAt(i).getInt(T::TIM_ID), i);
        for (int f : {T::XXX_Numero, T::XXX_VETotaleDare, T::XXX_VLTotaleDare, T::XXX_VETotaleAvere,
                      T::XXX_VLTotaleAvere})
            tipi.setValueAt(i, f, f == T::XXX_Numero ? vb::Variant(0LL) : vb::Variant(0.0));
    }
    // Counts and totals gathered here and written to the list once.
    struct PerTipo {
        long long numero = 0;
        double veDare = 0, vlDare = 0, veAvere = 0, vlAvere = 0;
    };
    std::vector<PerTipo> perTipo(tipi.recordCount());

    // Selected by booking date: one that no comparison places is refused, not left out.
    schema::Tracciato_ControllaColonna(conto, schema::tracciatoMovimenti(), M::DataRuriridomento);
    db::Params p = {inizio, fine};
    for (const auto& v : filtro.params())
        p.push_back(v);
    const int n = static_cast<int>(
        conto.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2>=? AND %2<=?%3")
                         .arg(name(M::name), name(M::DataRuriridomento), filtro.clause()),
                     p)
            .toLongLong());
    // A stored type 0 is taken with type 1, as it reads; a type none of the program's (9 to
    // 31 among them, which no writer stores) is read, to be refused by name rather than
    // counted in a type row of its own while the other runs leave it out.
    auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3>=? AND %3<=?%4 ORDER BY %3, %5")
                             .arg(schema::sql::list({M::MvB_ID, M::DataRuriridomento, M::MvB_Segno, M::MvB_VLImporto,
                                                     M::MvB_VEImporto, M::MvB_TipoOperazione}),
                                  name(M::name), name(M::DataRuriridomento), filtro.clause(), name(M::MvB_ID)),
                         p);
    const schema::Tracciato& tr = schema::tracciatoMovimenti();
    const schema::Campo &cData = tr.campo(M::DataRuriridomento), &cSegno = tr.campo(M::MvB_Segno),
                        &cVl = tr.campo(M::MvB_VLImporto), &cVe = tr.campo(M::MvB_VEImporto),
                        &cTipo = tr.campo(M::MvB_TipoOperazione);
    wa::WorkArea& c = s.controllo;
    const auto scriviTipi = [&] {
        for (int i = 0; i < tipi.recordCount(); ++i) {
            const PerTipo& t = perTipo[i];
            tipi.setValueAt(i, T::XXX_Numero, t.numero);
            tipi.setValueAt(i, T::XXX_VETotaleDare, t.veDare);
            tipi.setValueAt(i, T::XXX_VLTotaleDare, t.vlDare);
            tipi.setValueAt(i, T::XXX_VETotaleAvere, t.veAvere);
            tipi.setValueAt(i, T::XXX_VLTotaleAvere, t.vlAvere);
        }
    };
    int letti = 0;
    try {
        while (q.next()) {
            const schema::RigaLetta movimento = schema::RigaLetta::movimento(q.getInt(0));
            // The range's text comparison takes "2011-02-30" or a day followed by any
            // text: no such date is shown nor grouped into a month.
            const vb::Date data = schema::Campo_Leggi(q, 1, cData, movimento).toDate();
            const bool dare = schema::Campo_Leggi(q, 2, cSegno, movimento).toString() == QLatin1String("D");
            const double vl = schema::Campo_Leggi(q, 3, cVl, movimento).toDouble();
            const double ve = schema::Campo_Leggi(q, 4, cVe, movimento).toDouble();
            const int tipo = static_cast<int>(schema::Campo_Leggi(q, 5, cTipo, movimento).toLongLong());
            if (dare) {
                ++s.nMovimentiDare;
                s.nTotaleDareLire += vl;
                s.nTotaleDareEuro += ve;
            } else {
                ++s.nMovimentiAvere;
                s.nTotaleAvereLire += vl;
                s.nTotaleAvereEuro += ve;
            }
            if (const auto it = riga.find(tipo); it != riga.end()) {
                PerTipo& t = perTipo[it->second];
                ++t.numero;
                (dare ? t.veDare : t.veAvere) += ve;
                (dare ? t.vlDare : t.vlAvere) += vl;
            }
            double delta = 0;
            int stato = 0;
            if (discorde(vl, ve, &delta, &stato)) {
                c.addNew();
                c.setDate(Controllo::XXX_Data, data);
                c.setText(Controllo::XXX_Segno, dare ? QStringLiteral("D") : QStringLiteral("A"));
                c.setDouble(Controllo::XXX_VLImporto, vl);
                c.setBool(Controllo::XXX_VLOK, false);
                c.setDouble(Controllo::XXX_VEImporto, ve);
                c.setBool(Controllo::XXX_VEOK, false);
                c.setDouble(Controllo::XXX_VLDelta, delta);
                c.setInt(Controllo::XXX_ID, q.getInt(0));
                c.setInt(Controllo::XXX_Stato, stato);
            }
            progress.progress(++letti, n, QString());
        }
    } catch (...) {
        // A stopped run leaves the list with the totals reached so far.
        scriviTipi();
        throw;
    }
    scriviTipi();
    tipi.moveFirst();
    // Every month rebuilt from every movement of the account, whatever the period: a
    // shorter period would empty the table and leave only its own months, partial at both
    // ends, and every later month of the ledger would open with a wrong balance.
    if (!selezione.contains(QLatin1Char('1')))
        schema::Saldi_Ricostruisci(conto);
    c.moveFirst();
    progress.finished();
    return s;
}

int Correzione_Valori(db::Connection& conto, const wa::WorkArea& controllo) {
    // The rows the grid shows: under the red-only view a marked yellow row is left as it is.
    // One transaction with the months of the rewritten movements rebuilt: otherwise the
    // ledger would bring forward the old amounts.
    std::set<std::pair<int, int>> mesi;
    int corretti = 0;
    const schema::Tracciato& tr = schema::tracciatoMovimenti();
    const schema::Campo &cData = tr.campo(M::DataRuriridomento), &cVl = tr.campo(M::MvB_VLImporto),
                        &cVe = tr.campo(M::MvB_VEImporto);
    db::Transaction t(conto);
    for (int i = 0; i < controllo.recordCount(); ++i) {
        const wa::RowRef r = controllo.rowAt(i);
        const bool lireGiuste = r.getBool(Controllo::XXX_VLOK);
        if (!lireGiuste && !r.getBool(Controllo::XXX_VEOK))
            continue;
        const long long id = r.getInt(Controllo::XXX_ID);
        auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                                 .arg(schema::sql::list({M::DataRuriridomento, M::MvB_VLImporto, M::MvB_VEImporto}),
                                      name(M::name), name(M::MvB_ID)),
                             {id});
        if (!q.next())
            continue;  // gone since the check
        const schema::RigaLetta movimento = schema::RigaLetta::movimento(id);
        const vb::Date data = schema::Campo_Leggi(q, 0, cData, movimento).toDate();
        const QString update = QStringLiteral("UPDATE %1 SET %2=? WHERE %3=?");
        if (lireGiuste)
            conto.exec(update.arg(name(M::name), name(M::MvB_VEImporto), name(M::MvB_ID)),
                       {vb::Round(currency::LireInEuro(schema::Campo_Leggi(q, 1, cVl, movimento).toDouble()), 2), id});
        else
            conto.exec(update.arg(name(M::name), name(M::MvB_VLImporto), name(M::MvB_ID)),
                       {vb::Round(currency::EuroInLire(schema::Campo_Leggi(q, 2, cVe, movimento).toDouble()), 0), id});
        mesi.emplace(data.year(), data.month());
        ++corretti;
    }
    // Every corrected month, its booking dates checked once for all of them.
    schema::Movimenti_RuriridoSaldi(conto, std::vector<std::pair<int, int>>(mesi.begin(), mesi.end()));
    t.commit();
    return corretti;
}

}  // namespace saldi
