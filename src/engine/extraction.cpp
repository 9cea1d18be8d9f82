#include "engine/cbx_rows.h"
#include "engine/error_boxes.h"
#include "engine/movement_types.h"
#include "engine/movements.h"
#include "schema/columns.h"
#include "schema/movement_record.h"
#include "schema/record_fields.h"
#include "schema/record_fields_causali.h"
#include "schema/sql.h"

#include <QHash>

#include <vector>

namespace engine {

namespace sql = schema::sql;

namespace {

namespace M = schema::VOR_Movimenti;
namespace TM = schema::VOR_TipoMovimenti;
namespace CA = schema::VOR_Causali;

constexpr int kSaldiIntermedi = 5;  // "SAI" never takes part
constexpr int kComplesso = 8;       // "CBX"

// The WHERE and ORDER BY of the selection, values bound.
struct Selection {
    QString where;
    QString order;
    db::Params params;
};

Selection selection(const ElaborationOptions& o) {
    const QString data = sql::name(M::DataRuriridomento);
    const QString valuta = sql::name(M::MvB_DataValuta);
    const QString id = sql::name(M::MvB_ID);
    const vb::Date s = o.sPeriodoDal;
    const vb::Date e = o.sPeriodoAl;
    Selection sel;
    switch (o.nTipoElaborazione) {
    case 1:
        // AND binds before OR: the movements booked in the period (with
        // bEsclPrecedenti only those valued from its start), plus the extra sets.
        sel.where = QStringLiteral(" WHERE %1>=? AND %1<=?").arg(data);
        sel.params = {s, e};
        if (o.bEsclPrecedenti) {
            sel.where += QStringLiteral(" AND %2>=? OR (%1=? AND %2=?)").arg(data, valuta);
            sel.params.insert(sel.params.end(), {s, s, s - 1});
        }
        if (o.bInclSuccessivi) {
            sel.where += QStringLiteral(" OR (%1>? AND %2>=? AND %2<=?)").arg(data, valuta);
            sel.params.insert(sel.params.end(), {e, s, e});
        }
        if (o.bInclPrecedenti) {
            sel.where += QStringLiteral(" OR (%1<? AND %2>=? AND %2<=?)").arg(data, valuta);
            sel.params.insert(sel.params.end(), {s, s, e});
        }
        sel.order = QStringLiteral(" ORDER BY %1, %2 ASC").arg(valuta, id);
        break;
    case 2:
        sel.where = QStringLiteral(" WHERE %1>=? AND %1<=?").arg(data);
        sel.params = {s, e};
        sel.order = QStringLiteral(" ORDER BY %1, %2 ASC").arg(data, id);
        break;
    case 3:
        sel.where = QStringLiteral(" WHERE %1>=? AND %2<=?").arg(data, valuta);
        sel.params = {s, e};
        sel.order = QStringLiteral(" ORDER BY %1, %2 ASC").arg(data, id);
        break;
    default:
        throw vb::Error(vb::ErrorCode::InvalidArgument,
                        QStringLiteral("Unknown kind of elaboration %1").arg(o.nTipoElaborazione));
    }
    return sel;
}

// Whether the selection compares value dates in SQL (ordering by them alone places
// every movement the reader then checks).
bool selezionaPerValuta(const ElaborationOptions& o) {
    return o.nTipoElaborazione == 3 ||
           (o.nTipoElaborazione == 1 && (o.bEsclPrecedenti || o.bInclSuccessivi || o.bInclPrecedenti));
}

struct Repair {
    long long id;
    double euro;
    double lire;
};

// The agreed pairs go back to the movements in one transaction. A failure leaves the
// stored amounts as they were: the work area already holds the agreed ones.
void storeRepairs(db::Connection& conto, const std::vector<Repair>& repairs) {
    if (repairs.empty())
        return;
    try {
        db::Transaction t(conto);
        for (const Repair& r : repairs)
            Movimento_RuriridoImporti(conto, r.id, r.euro, r.lire);
        t.commit();
    } catch (const vb::Error&) {
    }
}

void showEmpty(prompt::Prompt& prompt, const ElaborationOptions& o) {
    prompt.message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                   QStringLiteral("Nessun Movimento Estratto nel Periodo ") + o.sPeriodoDal.toString() +
                       QLatin1Char('-') + o.sPeriodoAl.toString() + QStringLiteral("\r\nElaborazione Impossibile"));
}

}  // namespace

void Movimento_RuriridoImporti(db::Connection& conto, long long mvbId, double euro, double lire) {
    conto.exec(QStringLiteral("UPDATE %1 SET %2=?, %3=? WHERE %4=?")
                   .arg(sql::name(M::name), sql::name(M::MvB_VLImporto), sql::name(M::MvB_VEImporto),
                        sql::name(M::MvB_ID)),
               {lire, euro, mvbId});
}

ExtractionResult Estrazione_Movimenti(db::Connection& conto, db::Connection& interno,
                                      const ElaborationOptions& options, ProgressSink& progress,
                                      prompt::Prompt& prompt, bool bSilenzioso) {
    ExtractionResult r;
    wa::WorkArea& mov = r.rstMovimenti;
    wa::WorkArea& tot = r.rstTotaliTipo;
    std::vector<Repair> repairs;
    const QString& mask = options.sTipiMovimento;
    try {
        // Totals rows: one per active type, then the quarterly charges row.
        QHash<long long, QString> codici;
        {
            auto q = interno.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3<>0 ORDER BY %4 ASC")
                                       .arg(sql::list({TM::TIM_ID, TM::Codice, TM::Descrizione}), sql::name(TM::name),
                                            sql::name(TM::Attivo), sql::name(TM::TIM_ID)));
            while (q.next()) {
                const long long id = q.getInt(0);
                if (!codici.contains(id))
                    codici.insert(id, q.getText(1));
                tot.addNew();
                tot.setInt(Tot::Top_ID, id);
                tot.setText(Tot::Codice, q.getText(1));
                tot.setText(Tot::Descrizione, q.getText(2));
                for (int f : {Tot::Top_VLImportoD, Tot::Top_VEImportoD, Tot::Top_VLImportoA, Tot::Top_VEImportoA})
                    tot.setDouble(f, 0);
                tot.setInt(Tot::Top_OperazionE, 0);
                tot.setInt(Tot::Top_OperazionC, 0);
            }
        }
        if (tot.recordCount() == 0)
            throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("No active movement type in %1")
                                                              .arg(sql::name(TM::name)));
        tot.addNew();
        tot.setInt(Tot::Top_ID, 19);
        tot.setText(Tot::Codice, QStringLiteral("SPT"));
        tot.setText(Tot::Descrizione, QStringLiteral("Spese Trimestrali"));
        for (int f : {Tot::Top_VLImportoD, Tot::Top_VEImportoD, Tot::Top_VLImportoA, Tot::Top_VEImportoA})
            tot.setDouble(f, 0);
        tot.setInt(Tot::Top_OperazionE, 0);
        tot.setInt(Tot::Top_OperazionC, 0);

        // The selection compares dates in SQL: a movement whose date it cannot place is
        // refused here, not left out of the run (a Null value date too, where it selects).
        const schema::Tracciato& tracciato = schema::tracciatoMovimenti();
        schema::Tracciato_ControllaColonna(conto, tracciato, M::DataRuriridomento);
        if (selezionaPerValuta(options))
            schema::Tracciato_ControllaColonna(conto, schema::percorsoMovimentiValuta(), M::MvB_DataValuta);
        const Selection sel = selection(options);
        const QString table = sql::name(M::name);
        const int count = static_cast<int>(
            conto.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table + sel.where, sel.params).toLongLong());
        if (count == 0) {
            tot.moveFirst();
            if (!bSilenzioso)
                showEmpty(prompt, options);
            return r;
        }
        progress.progress(0, count, QString());
        progress.hourglass(true);

        QHash<long long, QString> causali;
        // Each reason code through its declaration: a row it cannot read is refused by name
        // before any movement is taken.
        for (const schema::Causale& c : schema::Causali_Leggi(interno, sql::name(CA::TMB_ID)))
            causali.insert(c.id, c.descrizione.trimmed());

        {
            auto q = conto.query(QStringLiteral("SELECT %1 FROM %2").arg(schema::movimentoColumns(), table) +
                                     sel.where + sel.order,
                                 sel.params);
            int done = 0;
            while (q.next()) {
                // A run by value date (kinds 1 and 3) has no day for a movement without one:
                // refused by name, not left out of the numbers; a run by booking date takes it.
                const schema::Movimento m = [&] {
                    try {
                        return schema::readMovimento(q, 0, options.nTipoElaborazione == 2);
                    } catch (const vb::Error&) {
                        repairs.clear();  // a refused file is left as it is
                        throw;
                    }
                }();
                const vb::Date contabile = m.contabile;
                const long long id = m.id;
                const QString& segno = m.segno;
                const long long causale = m.idCausale;
                const int tipo = m.tipo;

                mov.addNew();
                mov.setDate(Mov::DataRuriridomento, contabile);
                mov.setInt(Mov::MvB_ID, id);
                double ve = m.ve;
                double vl = m.vl;
                if (agreeLireEuro(contabile, vl, ve))
                    repairs.push_back({id, ve, vl});
                mov.setDouble(Mov::MvB_VEImporto, ve);
                mov.setDouble(Mov::MvB_VLImporto, vl);
                if (!q.isNull(2)) mov.setDate(Mov::MvB_DataValuta, m.valuta);
                mov.setText(Mov::MvB_Segno, segno);
                mov.setBool(Mov::MvB_Operazione, m.operazione);
                mov.setInt(Mov::MvB_IDCausale, causale);
                mov.setInt(Mov::MvB_TipoOperazione, tipo);
                mov.setBool(Mov::MvB_Stato, true);
                mov.setBool(Mov::MvB_CBX, false);

                QString descrizione = causale != 0 ? causali.value(causale, QStringLiteral(" ")) : QStringLiteral(" ");
                mov.setText(Mov::Descrizione, descrizione.trimmed() + QLatin1Char(' ') + m.descrizione.trimmed());

                // A stored type 0 was read as 1 ("MGE"), as every run reads it, and counts in
                // MGE's totals row: counted in none while it takes part, the summary's totals
                // by type would not add up to the movements the run computes.
                if (const auto found = codici.constFind(tipo); found != codici.constEnd())
                    mov.setText(Mov::MvB_TipoM, found.value());
                // The totals take the amounts as stored, before the agreement.
                TotaliTipo_Aggiungi(tot, tipo, segno, m.vl, m.ve);

                const bool partecipa = tipoIncluso(mask, tipo) && tipo != kSaldiIntermedi;
                mov.setBool(Mov::MvB_Status, partecipa);
                if (partecipa) {
                    if (segno == QLatin1String("D")) {
                        r.tVEDare += ve;
                        r.tVLDare += vl;
                    } else {
                        r.tVEAvere += ve;
                        r.tVLAvere += vl;
                    }
                }

                if (tipo == kComplesso && !(mask.size() >= kComplesso && mask.at(kComplesso - 1) == QLatin1Char('2')))
                    RigheCBX_Crea(conto, id, mov, tot, mask, prompt);

                ++done;
                progress.progress(done, count, QString());
                if (progress.cancelled()) {
                    r.cancelled = true;
                    break;
                }
            }
        }  // the selection is closed before the repairs are written
        storeRepairs(conto, repairs);
        tot.moveFirst();
        progress.hourglass(false);
        progress.finished();
        if (mov.recordCount() == 0 && !bSilenzioso)
            showEmpty(prompt, options);
        return r;
    } catch (const vb::Error& e) {
        storeRepairs(conto, repairs);
        progress.hourglass(false);
        progress.finished();
        showStandardError(prompt, e, QStringLiteral("Estrazione Movimenti"));
        r.error = e.number();
        return r;
    }
}

}  // namespace engine
