#include "overdraft/cms_recalc.h"

#include "engine/rate_in_force.h"
#include "overdraft/accordato.h"
#include "platform/currency.h"
#include "refdate/cms_brackets.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/movement_record.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace overdraft {

namespace sql = schema::sql;
namespace M = schema::VOR_Movimenti;
namespace X = schema::VOR_CBX;

constexpr int kTipoCMS = 7;

const cms::RigaCMS* CMS_InVigore(const std::vector<cms::RigaCMS>& bande, vb::Date giorno) {
    const auto i = engine::indexInForce(bande, giorno.serial(), [](const cms::RigaCMS& r) { return r.data.serial(); });
    return i ? &bande[*i] : nullptr;
}

double CMSTrimestre_Calcola(double scoperto, const cms::RigaCMS* riga) {
    if (!riga || scoperto <= 0) return 0;
    return refdate::cmsOfOverdraft(-scoperto, refdate::CmsBrackets{riga->rate, riga->veLimite});
}

Ricalcolo CMS_Ricalcola(wa::WorkArea& w, const std::vector<cms::RigaCMS>& bande, engine::ProgressSink& progress) {
    Ricalcolo r;
    const int n = w.recordCount();
    if (n > 0) progress.progress(0, n, QString());
    for (int pos = 0; pos < n; ++pos) {
        const wa::RowRef row = w.rowAt(pos);
        const wa::RowStatus stato = row.status();
        const double scoperto = row.getDouble(XXX_VEScoperto);
        double e = 0, l = 0;
        if (scoperto > 0) {
            // The bands in force on the quarter's last day: the latest row for every quarter
            // would price earlier years at rates that came in later.
            const cms::RigaCMS* riga = CMS_InVigore(bande, row.getDate(XXX_DataFine));
            if (!riga) r.senzaBande.push_back(row.getInt(XXX_ID));
            e = CMSTrimestre_Calcola(scoperto, riga);
            l = vb::Round(currency::EuroInLire(e), 0);
            r.dTotaleCMSRicalcolate += e;
            r.dTotaleCMSApplicate += row.getDouble(XXX_VECms);  // Null (quarter not computed) is 0
        }
        // A quarter not overdrawn gets 0: left alone it would show an earlier run's CMS.
        w.setValueAt(pos, XXX_VENuovoCms, e);
        w.setValueAt(pos, XXX_VLNuovoCms, l);
        w.setStatusAt(pos, stato);
        progress.progress(pos + 1, n, QString());
    }
    return r;
}

Memorizzazione CMS_Memorizza(db::Connection& conto, const wa::WorkArea& w, engine::ProgressSink& progress) {
    Memorizzazione out;
    // One transaction: a failure leaves no copy with its CMS half replaced to be taken for
    // a finished one.
    db::Transaction tx(conto);
    // The months rebuilt and the quarters' closing movements are read by booking date.
    schema::Movimenti_IndiceData(conto);
    const schema::Campo& contabile = schema::tracciatoMovimenti().campo(M::DataRuriridomento);

    progress.progress(1, 3, QStringLiteral("Azzeramento registrazioni 7"));
    std::set<std::pair<int, int>> mesi;  // months whose totals change
    {
        auto q = conto.query(QStringLiteral("SELECT %1, %6 FROM %2 WHERE %3=? AND (%4<>0 OR %5<>0)")
                                 .arg(sql::name(M::DataRuriridomento), sql::name(M::name), sql::name(M::MvB_TipoOperazione),
                                      sql::name(M::MvB_VEImporto), sql::name(M::MvB_VLImporto), sql::name(M::MvB_ID)),
                             {kTipoCMS});
        while (q.next()) {
            const vb::Date d = schema::Campo_Leggi(q, 0, contabile, schema::RigaLetta::movimento(q.getInt(1))).toDate();
            mesi.emplace(d.year(), d.month());
        }
    }
    // Row by row in the scan's order, the row bar a step after each; a phase without rows
    // leaves the bar as it was.
    const auto azzera = [&](const QString& ids, const db::Params& p, const QString& update) {
        std::vector<long long> righe;
        for (auto q = conto.query(ids, p); q.next();) righe.push_back(q.getInt(0));
        const int n = static_cast<int>(righe.size());
        if (n > 0) progress.overall(0, n);
        db::Statement scrivi(conto, update);
        for (int i = 0; i < n; ++i) {
            scrivi.exec({righe[static_cast<std::size_t>(i)]});
            progress.overall(i + 1, n);
        }
    };
    // Both currencies, and the months' balances rebuilt: a Lire amount left, or the
    // months' totals, would still carry the CMS the copy drops.
    azzera(QStringLiteral("SELECT %1 FROM %2 WHERE %3=? ORDER BY %4, %1")
               .arg(sql::name(M::MvB_ID), sql::name(M::name), sql::name(M::MvB_TipoOperazione), sql::name(M::DataRuriridomento)),
           {kTipoCMS},
           QStringLiteral("UPDATE %1 SET %2=0, %3=0 WHERE %4=?")
               .arg(sql::name(M::name), sql::name(M::MvB_VEImporto), sql::name(M::MvB_VLImporto), sql::name(M::MvB_ID)));
    schema::Movimenti_RuriridoSaldi(conto, std::vector<std::pair<int, int>>(mesi.begin(), mesi.end()));

    // Every closing movement once, by booking date and, on a day, the higher id first.
    struct Chiusura {
        vb::Date data;
        long long id;
    };
    std::vector<Chiusura> chiusure;
    {
        auto q = conto.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4=? ORDER BY %1 ASC, %2 DESC")
                                 .arg(sql::name(M::DataRuriridomento), sql::name(M::MvB_ID), sql::name(M::name),
                                      sql::name(M::MvB_TipoOperazione)),
                             {schema::kTipoComplesso});
        while (q.next())
            chiusure.push_back(
                {schema::Campo_Leggi(q, 0, contabile, schema::RigaLetta::movimento(q.getInt(1))).toDate(), q.getInt(1)});
    }
    // The CMS each closing movement's breakdown holds before it is replaced.
    struct CmsPrima {
        long long cbx;
        double ve, vl;
    };
    std::map<long long, CmsPrima> prima;  // by MvB_ID
    for (const Chiusura& c : chiusure)
        if (const auto b = schema::Scomposizione_Leggi(conto, c.id)) prima.emplace(c.id, CmsPrima{b->id, b->veCms, b->vlCms});

    progress.progress(2, 3, QStringLiteral("Azzeramento registrazioni 8 valori di CMS"));
    azzera(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(sql::name(X::CBX_ID), sql::name(X::name)), {},
           QStringLiteral("UPDATE %1 SET %2=0, %3=0 WHERE %4=?")
               .arg(sql::name(X::name), sql::name(X::CBX_VECMS), sql::name(X::CBX_VLCMS), sql::name(X::CBX_ID)));

    progress.progress(3, 3, QStringLiteral("Memorizzazione CMS ricalcolate"));
    db::Statement scrivi(conto, QStringLiteral("UPDATE %1 SET %2=?, %3=? WHERE %4=?")
                                    .arg(sql::name(X::name), sql::name(X::CBX_VECMS), sql::name(X::CBX_VLCMS), sql::name(X::CBX_ID)));
    std::map<long long, std::pair<double, double>> nuove;  // the CMS written, by CBX_ID
    const int n = w.recordCount();
    for (int pos = 0; pos < n; ++pos) {
        progress.overall(pos, n);
        const wa::RowRef row = w.rowAt(pos);
        if (row.getDouble(XXX_VEScoperto) <= 0) continue;
        const vb::Date inizio = row.getDate(XXX_DataInizio), fine = row.getDate(XXX_DataFine);
        auto it = std::lower_bound(chiusure.begin(), chiusure.end(), inizio,
                                   [](const Chiusura& c, vb::Date d) { return c.data < d; });
        bool collocato = false;
        for (; it != chiusure.end() && it->data <= fine; ++it) {
            // Only the CMS is rewritten: the breakdown's other amounts stay as stored.
            if (const auto cbx = schema::Scomposizione_Id(conto, it->id)) {
                scrivi.exec({row.getDouble(XXX_VENuovoCms), row.getDouble(XXX_VLNuovoCms), *cbx});
                nuove[*cbx] = {row.getDouble(XXX_VENuovoCms), row.getDouble(XXX_VLNuovoCms)};
                collocato = true;
                break;
            }
        }
        if (!collocato) out.nonCollocati.push_back(row.getInt(XXX_ID));
    }
    progress.overall(n, n);

    // A closing movement's total is the sum of its breakdown: left as it was, it would
    // still carry the CMS the breakdown no longer holds, and every run that sets the two
    // side by side (the TEG analysis) would find them apart. Each total moves by its own
    // CMS change, in both currencies, the rest of it as stored; the months follow.
    schema::ScritturaMovimenti movimenti(conto);
    const unsigned importi = schema::Movimento_Campo(M::MvB_VEImporto) | schema::Movimento_Campo(M::MvB_VLImporto) |
                             schema::Movimento_Campo(M::MvB_Segno);
    const QString leggi = QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                              .arg(schema::movimentoColumns(), sql::name(M::name), sql::name(M::MvB_ID));
    std::set<std::pair<int, int>> mesiChiusure;
    for (const auto& [mvbId, p] : prima) {
        const auto nuova = nuove.find(p.cbx);
        const double ve = nuova == nuove.end() ? 0 : nuova->second.first;
        const double vl = nuova == nuove.end() ? 0 : nuova->second.second;
        if (ve == p.ve && vl == p.vl) continue;
        auto q = conto.query(leggi, {mvbId});
        if (!q.next()) continue;
        schema::Movimento m = schema::readMovimento(q);
        const double segno = m.isDebit() ? 1 : -1;
        const double totaleE = segno * m.ve + ve - p.ve, totaleL = segno * m.vl + vl - p.vl;
        if (totaleE != 0) m.segno = totaleE < 0 ? QStringLiteral("A") : QStringLiteral("D");
        m.ve = std::fabs(totaleE);
        m.vl = std::fabs(totaleL);
        movimenti.riscrivi(m, importi);
        mesiChiusure.emplace(m.contabile.year(), m.contabile.month());
    }
    // Checked once for all the closing months: one month at a time, each rebuild would check
    // every movement of the file again.
    schema::Movimenti_RuriridoSaldi(conto, std::vector<std::pair<int, int>>(mesiChiusure.begin(), mesiChiusure.end()));
    tx.commit();
    return out;
}

}  // namespace overdraft
