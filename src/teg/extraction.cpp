#include "teg/extraction.h"

#include "engine/error_boxes.h"
#include "engine/movements.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/movement_record.h"
#include "schema/sql.h"

#include <cmath>

namespace teg {

namespace {

namespace Mov = engine::Mov;
namespace M = schema::VOR_Movimenti;
namespace sql = schema::sql;

void appendRow(wa::WorkArea& rst, const MovimentoComplesso& m, double vl, double ve, const QString& segno, int tipo,
               const QString& descrizione, bool status) {
    rst.addNew();
    rst.setDate(Mov::DataRuriridomento, m.booked);
    rst.setDate(Mov::MvB_DataValuta, m.value);
    rst.setInt(Mov::MvB_ID, m.mvbId);
    rst.setBool(Mov::MvB_Operazione, m.operazione);
    rst.setInt(Mov::MvB_IDCausale, m.causale);
    rst.setDouble(Mov::MvB_VLImporto, vl);
    rst.setDouble(Mov::MvB_VEImporto, ve);
    rst.setText(Mov::MvB_Segno, segno);
    rst.setInt(Mov::MvB_TipoOperazione, tipo);
    rst.setText(Mov::Descrizione, descrizione);
    rst.setBool(Mov::MvB_Status, status);
    rst.setBool(Mov::MvB_Stato, true);
    rst.setBool(Mov::MvB_CBX, false);
}

}  // namespace

int TEG_MovimentiComplessi(db::Connection& conto, const MovimentoComplesso& m, wa::WorkArea& rstMovimenti,
                           prompt::Prompt& prompt, const QString& formatoEuro) {
    int rows = 0;
    try {
        const std::optional<schema::Scomposizione> b = schema::Scomposizione_Leggi(conto, m.mvbId);
        if (!b) return 0;
        if (b->nullAmount) throw vb::Error(94, QStringLiteral("Utilizzo non valido di Null"));
        const QString d = QStringLiteral("D"), a = QStringLiteral("A");
        const struct {
            double vl, ve;
            int tipo;
            QString segno, descrizione;
            bool status;
        } parts[] = {
            {b->vlSpese, b->veSpese, 19, b->veSpese >= 0 ? d : a, QStringLiteral("SPESE TRIMESTRALI"), true},
            {b->vlCms, b->veCms, 7, b->veCms >= 0 ? d : a, QString(), true},
            {b->vlInteressiD, b->veInteressiD, 2, d, QString(), false},
            {b->vlInteressiA, b->veInteressiA, 2, a, QString(), false},
        };
        double sum = 0;
        for (const auto& p : parts) {
            if (p.vl == 0 && p.ve == 0) continue;
            appendRow(rstMovimenti, m, p.vl, p.ve, p.segno, p.tipo, p.descrizione, p.status);
            ++rows;
            sum += p.segno == a ? -p.ve : p.ve;
        }
        const double diff = std::fabs(vb::Round(sum, 2)) - std::fabs(vb::Round(m.veImporto, 2));
        if (diff > 0.1) {
            const QString crlf = QStringLiteral("\r\n");
            prompt.message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                           QStringLiteral("Attenzione !!") + crlf +
                               QStringLiteral("Rilevato il Movimento di Competenze Trimestrali (CBX) del ") +
                               m.booked.toString() + QStringLiteral(" con ") + crlf + QStringLiteral("'Totale Movimento' (") +
                               vb::Format(m.veImporto, formatoEuro) + QStringLiteral(") Diverso dalla somma di") + crlf +
                               QStringLiteral("'InteressiDebito+CMS+Spese-InteressiCredito' (") +
                               vb::Format(sum, formatoEuro) + QStringLiteral(")"));
        }
    } catch (const vb::Error& e) {
        engine::showStandardError(prompt, e, QStringLiteral("Estrazione Movimenti Complessi"));
    }
    return rows;
}

EstrazioneTEG TEG_EstraiMovimenti(db::Connection& conto, engine::ProgressSink& progress, prompt::Prompt& prompt) {
    EstrazioneTEG r{engine::WorkAreaMovimenti()};
    wa::WorkArea& rst = r.rstMovimenti;
    progress.log(QStringLiteral("Estrazione e Trasferimento Movimenti"));
    try {
        // The movements, and the complex ones that become up to four rows each.
        auto count = conto.query(QStringLiteral("SELECT COUNT(*), COUNT(CASE WHEN %1 = 8 THEN 1 END) FROM %2")
                                     .arg(sql::name(M::MvB_TipoOperazione), sql::name(M::name)));
        count.next();
        const int n = static_cast<int>(count.getInt(0));
        const int complessi = static_cast<int>(count.getInt(1));
        if (n == 0) return r;
        auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 ASC")
                                 .arg(sql::list({M::MvB_ID, M::DataRuriridomento, M::MvB_DataValuta, M::MvB_VLImporto,
                                                 M::MvB_VEImporto, M::MvB_Segno, M::MvB_TipoOperazione,
                                                 M::MvB_IDCausale, M::MvB_Operazione}),
                                      sql::name(M::name), sql::name(M::MvB_ID)));
        rst.reserve(n + 3 * complessi);
        int read = 0;
        while (q.next()) {
            ++read;
            MovimentoComplesso m{q.getInt(0), q.getDate(1), q.getDate(2), q.getInt(8) != 0, q.getInt(7), q.getDouble(4)};
            int added = 0;
            if (!q.isNull(6) && q.getInt(6) == 8) {
                added = TEG_MovimentiComplessi(conto, m, rst, prompt);
            } else {
                rst.addNew();
                rst.setDate(Mov::DataRuriridomento, m.booked);
                rst.setInt(Mov::MvB_ID, m.mvbId);
                // A Null read stays Null (a new row's cells are).
                if (!q.isNull(4)) rst.setDouble(Mov::MvB_VEImporto, q.getDouble(4));
                if (!q.isNull(3)) rst.setDouble(Mov::MvB_VLImporto, q.getDouble(3));
                rst.setDate(Mov::MvB_DataValuta, m.value);
                if (!q.isNull(5)) rst.setText(Mov::MvB_Segno, q.getText(5));
                rst.setBool(Mov::MvB_Operazione, m.operazione);
                rst.setInt(Mov::MvB_IDCausale, m.causale);
                if (!q.isNull(6)) rst.setInt(Mov::MvB_TipoOperazione, q.getInt(6));
                rst.setBool(Mov::MvB_Stato, true);
                rst.setBool(Mov::MvB_CBX, false);
                rst.setText(Mov::Descrizione, QStringLiteral(" "));
                rst.setBool(Mov::MvB_Status, true);
            }
            r.count += added + 1;
            // A request made while the previous movement yielded stops after this one.
            if (progress.cancelled()) {
                r.count = 0;
                break;
            }
            progress.progress(read, n, QString());
        }
    } catch (const vb::Error& e) {
        r.count = 0;
        progress.finished();
        engine::showStandardError(prompt, e, QStringLiteral("Estrazione Movimenti"));
        return r;
    }
    progress.finished();
    // Every pass filters the copy again by one of two dates: sort each date once.
    rst.keepSortedOrders(true);
    rst.moveFirst();
    return r;
}

bool tipoTEGIncluso(const QString& mask, int tipo) {
    if (tipo == 0) tipo = 1;  // a stored type 0 is the ordinary movement
    if (!((tipo >= 1 && tipo <= 7) || tipo == 19)) return false;
    return tipo <= mask.size() && mask.at(tipo - 1) == u'0';
}

bool TEG_FiltraMovimenti(wa::WorkArea& rstMovimenti, vb::Date dal, vb::Date al, const QString& mask, DateBasis basis) {
    const int field = basis == DateBasis::Value ? Mov::MvB_DataValuta : Mov::DataRuriridomento;
    // The view is taken from all extracted rows, never from the previous one.
    rstMovimenti.setFilterAndSort(
        [field, dal, al, mask](const wa::RowRef& r) {
            if (r.isNull(Mov::MvB_TipoOperazione)) return false;
            const vb::Date d = r.getDate(field);
            return d >= dal && d <= al && tipoTEGIncluso(mask, static_cast<int>(r.getInt(Mov::MvB_TipoOperazione)));
        },
        {{field}});
    rstMovimenti.moveFirst();
    return true;
}

}  // namespace teg
