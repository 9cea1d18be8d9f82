#include "recalculation/extraction.h"

#include "engine/error_boxes.h"
#include "engine/movement_types.h"
#include "engine/movements.h"
#include "recalculation/conditions.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/movement_record.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

namespace recalc {

namespace sql = schema::sql;
using engine::Mov::Field;
namespace Mov = engine::Mov;

wa::WorkArea WorkAreaMovimentiRicalcolo() {
    wa::WorkArea w = engine::WorkAreaMovimenti();
    w.appendField(QStringLiteral("DataRiferimento"), wa::FieldType::Date);
    w.appendField(QStringLiteral("MvB_DareAvere"), wa::FieldType::Int64);
    return w;
}

namespace {

QString testoTipo(int tipo) {
    switch (tipo) {
    case 1: return QStringLiteral("MOVIMENTO GENERICO");
    case 2: return QStringLiteral("COMPETENZE BANCARIA");
    case 3: return QStringLiteral("SPESE");
    case 4: return QStringLiteral("ALTRI INTERESSI");
    case 5: return QStringLiteral("SALDO INIZIALE");
    case 6: return QStringLiteral("COMPETENZE CALCOLATE");
    case 7: return QStringLiteral("COMMISSIONI MASSIMO SCOPERTO");
    default: return QString();
    }
}

struct Letto {
    vb::Date contabile, valuta;
    long long id = 0, causale = 0;
    bool operazione = false;
};

void addRow(wa::WorkArea& m, const Letto& l, vb::Date conta, vb::Date altra, int tipo, const QString& segno,
            double vl, double ve, const QString& testo, bool status, bool cbx) {
    m.addNew();
    m.setDate(Mov::DataRuriridomento, conta);
    m.setText(Mov::Descrizione, testo);
    m.setDouble(Mov::MvB_VLImporto, vl);
    m.setDouble(Mov::MvB_VEImporto, ve);
    m.setDate(Mov::MvB_DataValuta, altra);
    m.setBool(Mov::MvB_Operazione, l.operazione);
    m.setText(Mov::MvB_Segno, segno);
    m.setInt(Mov::MvB_TipoOperazione, tipo);
    m.setInt(Mov::MvB_ID, l.id);
    m.setInt(Mov::MvB_IDCausale, l.causale);
    m.setBool(Mov::MvB_Status, status);
    m.setBool(Mov::MvB_Stato, true);
    m.setBool(Mov::MvB_CBX, cbx);
    m.setDate(MovR::DataRiferimento, l.contabile);
}

bool included(const QString& mask, int pos) { return pos <= mask.size() && mask.at(pos - 1) == QLatin1Char('0'); }

QString segnoDi(double ve) { return ve >= 0 ? QStringLiteral("D") : QStringLiteral("A"); }

}  // namespace

Estrazione RIC_Movimenti_Estrai(db::Connection& conto, vb::Date al, const QString& mask, int nBaseDebito,
                                int nBaseCredito, engine::ProgressSink& progress, prompt::Prompt& prompt) {
    namespace M = schema::VOR_Movimenti;
    Estrazione r;
    r.rstMovimenti = std::make_shared<wa::WorkArea>(WorkAreaMovimentiRicalcolo());
    wa::WorkArea& m = *r.rstMovimenti;

    db::Params tipi;
    for (int t : engine::tipiMemorizzati(mask, 8)) tipi.push_back(t);
    if (tipi.empty()) {
        // No type kept: the condition is empty and the database refuses the statement. The
        // box is shown and the run ends as for an account without movements.
        try {
            conto.query(QStringLiteral("SELECT * FROM %1 WHERE () ORDER BY %2,%3 ASC")
                            .arg(sql::name(M::name), sql::name(M::DataRuriridomento), sql::name(M::MvB_ID)))
                .next();
        } catch (const vb::Error& e) {
            engine::showStandardError(prompt, e, QStringLiteral("Estrazione Movimenti"));
        }
        return r;
    }
    QString marks;
    for (std::size_t i = 0; i < tipi.size(); ++i) marks += i ? QStringLiteral(",?") : QStringLiteral("?");

    int count = 0;
    try {
        // A type none of the program's is read too, to be refused by name: left out unread,
        // its amount would be missing from the balances without a word.
        const QString where = QStringLiteral(" FROM %1 WHERE (%2 IN (%3) OR %4)")
                                  .arg(sql::name(M::name), sql::name(M::MvB_TipoOperazione), marks,
                                       engine::tipoEstraneoSql());
        const int total = static_cast<int>(conto.scalar(QStringLiteral("SELECT COUNT(*)") + where, tipi).toLongLong());
        if (total == 0) return r;
        progress.progress(0, total, QString());
        progress.hourglass(true);
        auto q = conto.query(QStringLiteral("SELECT %1").arg(sql::list({M::DataRuriridomento, M::MvB_DataValuta,
                                                                         M::MvB_Segno, M::MvB_VLImporto,
                                                                         M::MvB_VEImporto, M::MvB_TipoOperazione,
                                                                         M::MvB_ID, M::MvB_IDCausale,
                                                                         M::MvB_Operazione})) +
                                 where + QStringLiteral(" ORDER BY %1, %2 ASC")
                                             .arg(sql::name(M::DataRuriridomento), sql::name(M::MvB_ID)),
                             tipi);
        const schema::Tracciato& t = schema::tracciatoMovimenti();
        const schema::Percorso& percorso = schema::percorsoMovimentiValuta();
        const schema::Campo cValuta = percorso.campo(M::MvB_DataValuta), cOperazione = percorso.campo(M::MvB_Operazione);
        const schema::Campo &cData = t.campo(M::DataRuriridomento), &cSegno = t.campo(M::MvB_Segno),
                            &cVl = t.campo(M::MvB_VLImporto), &cVe = t.campo(M::MvB_VEImporto),
                            &cTipo = t.campo(M::MvB_TipoOperazione);
        int done = 0;
        while (q.next()) {
            Letto l;
            l.id = q.getInt(6);
            const schema::RigaLetta riga = schema::RigaLetta::movimento(l.id);
            l.contabile = schema::Campo_Leggi(q, 0, cData, riga).toDate();
            l.valuta = schema::Campo_Leggi(q, 1, cValuta, riga).toDate();
            const QString segno = schema::Campo_Leggi(q, 2, cSegno, riga).toString();
            const double vl = schema::Campo_Leggi(q, 3, cVl, riga).toDouble();
            const double ve = schema::Campo_Leggi(q, 4, cVe, riga).toDouble();
            const int tipo = static_cast<int>(schema::Campo_Leggi(q, 5, cTipo, riga).toLongLong());  // a stored 0 reads 1
            l.causale = q.getInt(7);
            l.operazione = schema::Campo_Leggi(q, 8, cOperazione, riga).toBool();
            const bool alValore = segno == QLatin1String("D") ? nBaseDebito == kDataValuta : nBaseCredito == kDataValuta;
            const vb::Date conta = alValore ? l.valuta : l.contabile;
            const vb::Date altra = alValore ? l.contabile : l.valuta;
            progress.progress(++done, total, QString());

            int parti = 0;
            if (tipo == 8) {
                // Parts stand at the booking date whatever the basis, and a split movement
                // no longer counts itself: it is kept or left out by that date alone, with
                // its parts (judged by its own date, one valued after the period would take
                // the charges and CMS booked in it out of the balances).
                try {
                    if (auto p = schema::Scomposizione_Leggi(conto, l.id)) {
                        if (l.contabile > al) continue;
                        {
                            auto part = [&](int t, const QString& s, double pvl, double pve, const char* testo,
                                            bool status) {
                                // Marked as parts: unmarked, the movement-type list of the
                                // totals would show them as movements entered as such, and
                                // its choice of those alone would take closing movements'
                                // parts into or out of the totals with them.
                                addRow(m, l, l.contabile, l.valuta, t, s, pvl, pve, QLatin1String(testo), status, true);
                                ++parti;
                            };
                            if (included(mask, 19))
                                part(19, segnoDi(p->veSpese), p->vlSpese, p->veSpese, "SPESE TRIMESTRALI", true);
                            if (included(mask, 7))
                                part(7, segnoDi(p->veCms), p->vlCms, p->veCms, "COMMISSIONI MASSIMO SCOPERTO", true);
                            part(2, QStringLiteral("D"), p->vlInteressiD, p->veInteressiD, "INTERESSI A DEBITO", false);
                            part(2, QStringLiteral("A"), p->vlInteressiA, p->veInteressiA, "INTERESSI A CREDITO",
                                 false);
                        }
                    }
                } catch (const vb::Error& e) {
                    // The box comes with the normal pointer, which stays for the rest of the reading.
                    progress.hourglass(false);
                    engine::showStandardError(prompt, e, QStringLiteral("Estrazione Movimenti Complessi"));
                    parti = 0;
                }
            }
            // Movements that count after the period's end stay out: they would earn interest
            // beyond the period and put the period-end row out of date order (negative days).
            if (parti == 0 && conta > al) continue;
            addRow(m, l, conta, altra, tipo, segno, vl, ve, testoTipo(tipo), parti == 0, false);
            count += 1 + parti;
        }
        m.sort({{Mov::DataRuriridomento}, {Mov::MvB_ID}});
        m.moveFirst();
        r.count = count;
        progress.hourglass(false);
    } catch (const vb::Error& e) {
        progress.hourglass(false);
        engine::showStandardError(prompt, e, QStringLiteral("Estrazione Movimenti"));
        r.count = 0;
        r.failed = true;
    }
    return r;
}

}  // namespace recalc
