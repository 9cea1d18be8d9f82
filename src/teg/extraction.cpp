#include "teg/extraction.h"

#include "engine/error_boxes.h"
#include "engine/movements.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/movement_record.h"
#include "schema/sql.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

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

// The order of the rows by each date: Null first, then by day, equal keys in stored
// order. One packed key per row (presence and day above the row's index) sorts alone.
MovimentiTEG sortedByDates(std::vector<MovimentoTEG> rows) {
    MovimentiTEG t;
    t.rows = std::move(rows);
    const size_t n = t.rows.size();
    std::vector<std::uint64_t> keys(n);
    for (DateBasis basis : {DateBasis::Booking, DateBasis::Value}) {
        for (size_t i = 0; i < n; ++i) {
            const MovimentoTEG& m = t.rows[i];
            const std::uint64_t day =
                m.dateNull(basis) ? 0 : (static_cast<std::uint32_t>(m.date(basis).serial()) ^ 0x80000000u) + 1ull;
            keys[i] = (day << 31) | i;
        }
        std::sort(keys.begin(), keys.end());
        std::vector<int>& order = t.perData[static_cast<size_t>(basis)];
        order.resize(n);
        for (size_t i = 0; i < n; ++i) order[i] = static_cast<int>(keys[i] & 0x7FFFFFFFu);
    }
    return t;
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
    EstrazioneTEG r{engine::WorkAreaMovimenti(), 0, nullptr};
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
        std::vector<MovimentoTEG> movimenti;
        movimenti.reserve(static_cast<size_t>(n + 3 * complessi));
        // The common signs are stored shared rather than as a string per movement.
        const QString segnoD = QStringLiteral("D"), segnoA = QStringLiteral("A");
        int read = 0;
        while (q.next()) {
            ++read;
            const bool veNull = q.isNull(4);
            const double ve = veNull ? 0.0 : q.getDouble(4);
            MovimentoComplesso m{q.getInt(0), q.getDate(1), q.getDate(2), q.getInt(8) != 0, q.getInt(7), ve};
            const bool tipoNull = q.isNull(6);
            const long long tipo = tipoNull ? 0 : q.getInt(6);
            int added = 0;
            if (!tipoNull && tipo == 8) {
                const int first = rst.recordCount();
                added = TEG_MovimentiComplessi(conto, m, rst, prompt);
                // The passes' typed copy, read back from the rows just written.
                for (int pos = first; pos < rst.recordCount(); ++pos)
                    movimenti.push_back(movimentoTEG(rst.rowAt(pos)));
            } else {
                rst.addNew();
                rst.setDate(Mov::DataRuriridomento, m.booked);
                rst.setInt(Mov::MvB_ID, m.mvbId);
                // A Null read stays Null (a new row's cells are).
                if (!veNull) rst.setDouble(Mov::MvB_VEImporto, ve);
                const bool vlNull = q.isNull(3);
                const double vl = vlNull ? 0.0 : q.getDouble(3);
                if (!vlNull) rst.setDouble(Mov::MvB_VLImporto, vl);
                rst.setDate(Mov::MvB_DataValuta, m.value);
                if (!q.isNull(5)) {
                    const QString segno = q.getText(5);
                    rst.setText(Mov::MvB_Segno, segno == segnoD ? segnoD : segno == segnoA ? segnoA : segno);
                }
                rst.setBool(Mov::MvB_Operazione, m.operazione);
                rst.setInt(Mov::MvB_IDCausale, m.causale);
                if (!tipoNull) rst.setInt(Mov::MvB_TipoOperazione, tipo);
                rst.setBool(Mov::MvB_Stato, true);
                rst.setBool(Mov::MvB_CBX, false);
                rst.setText(Mov::Descrizione, QStringLiteral(" "));
                rst.setBool(Mov::MvB_Status, true);
                // The passes' typed copy of the row, as movimentoTEG reads it back.
                MovimentoTEG& t = movimenti.emplace_back();
                t.contabile = m.booked;
                t.valuta = m.value;
                t.contabileNull = t.valutaNull = false;
                t.tipoNull = tipoNull;
                t.tipo = static_cast<int>(tipo);
                const QString& segno = rst.getText(Mov::MvB_Segno);  // as stored, cut to the field's size
                t.segno = segno == segnoD ? 'D' : segno == segnoA ? 'A' : 0;
                t.veNull = veNull;
                t.ve = ve;
                t.vl = vl;
            }
            r.count += added + 1;
            // A request made while the previous movement yielded stops after this one.
            if (progress.cancelled()) {
                r.count = 0;
                break;
            }
            progress.progress(read, n, QString());
        }
        if (r.count > 0) r.movimenti = std::make_shared<const MovimentiTEG>(sortedByDates(std::move(movimenti)));
    } catch (const vb::Error& e) {
        r.count = 0;
        progress.finished();
        engine::showStandardError(prompt, e, QStringLiteral("Estrazione Movimenti"));
        return r;
    }
    progress.finished();
    // A filter by either date sorts the copy once for that date.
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

MovimentiTEG movimentiTEG(const wa::WorkArea& rstMovimenti) {
    wa::WorkArea all = rstMovimenti.clone();
    all.clearSort();  // stored order, every row
    const int n = all.recordCount();
    std::vector<MovimentoTEG> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) rows.push_back(movimentoTEG(all.rowAt(i)));
    return sortedByDates(std::move(rows));
}

void filtraMovimenti(const MovimentiTEG& movimenti, vb::Date dal, vb::Date al, const QString& mask, DateBasis basis,
                     std::vector<const MovimentoTEG*>& out) {
    // The mask's answer for each type it can keep; any other type is left out.
    std::array<bool, 20> keep{};
    for (int tipo = 0; tipo < 20; ++tipo) keep[static_cast<size_t>(tipo)] = tipoTEGIncluso(mask, tipo);
    out.clear();
    for (int i : movimenti.perData[static_cast<size_t>(basis)]) {
        const MovimentoTEG& m = movimenti.rows[static_cast<size_t>(i)];
        if (m.tipoNull || m.tipo < 0 || m.tipo >= 20 || !keep[static_cast<size_t>(m.tipo)]) continue;
        const vb::Date d = m.date(basis);
        if (d >= dal && d <= al) out.push_back(&m);
    }
}

}  // namespace teg
