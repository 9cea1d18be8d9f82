#include "teg/extraction.h"

#include "engine/error_boxes.h"
#include "engine/movements.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/movement_record.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace teg {

namespace {

namespace Mov = engine::Mov;
namespace M = schema::VOR_Movimenti;
namespace X = schema::VOR_CBX;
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
// order. Over a span of days not far beyond the rows' number, a count of each day gives
// every row its place in one walk; else one packed key per row (presence and day above
// the row's index) sorts alone.
void orderByDate(const std::vector<MovimentoTEG>& rows, DateBasis basis, std::vector<int>& order) {
    const size_t n = rows.size();
    order.resize(n);
    std::optional<std::pair<std::int32_t, std::int32_t>> span;
    for (const MovimentoTEG& m : rows) {
        if (m.dateNull(basis)) continue;
        const std::int32_t d = m.date(basis).serial();
        if (!span) span.emplace(d, d);
        span->first = std::min(span->first, d);
        span->second = std::max(span->second, d);
    }
    const std::int64_t days = span ? std::int64_t{span->second} - span->first + 1 : 0;
    if (days <= static_cast<std::int64_t>(4 * n) + 1024) {
        // Slot 0 holds the Nulls, slot 1 + k the rows of the k-th day.
        std::vector<int> start(static_cast<size_t>(days) + 2, 0);
        const auto slot = [&](const MovimentoTEG& m) {
            return m.dateNull(basis) ? size_t{0} : static_cast<size_t>(m.date(basis).serial() - span->first) + 1;
        };
        for (const MovimentoTEG& m : rows) ++start[slot(m) + 1];
        for (size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
        for (size_t i = 0; i < n; ++i) order[static_cast<size_t>(start[slot(rows[i])]++)] = static_cast<int>(i);
        return;
    }
    std::vector<std::uint64_t> keys(n);
    for (size_t i = 0; i < n; ++i) {
        const MovimentoTEG& m = rows[i];
        const std::uint64_t day =
            m.dateNull(basis) ? 0 : (static_cast<std::uint32_t>(m.date(basis).serial()) ^ 0x80000000u) + 1ull;
        keys[i] = (day << 31) | i;
    }
    std::sort(keys.begin(), keys.end());
    for (size_t i = 0; i < n; ++i) order[i] = static_cast<int>(keys[i] & 0x7FFFFFFFu);
}

MovimentiTEG sortedByDates(std::vector<MovimentoTEG> rows) {
    MovimentiTEG t;
    t.rows = std::move(rows);
    for (DateBasis basis : {DateBasis::Booking, DateBasis::Value})
        orderByDate(t.rows, basis, t.perData[static_cast<size_t>(basis)]);
    return t;
}

}  // namespace

int TEG_MovimentiComplessi(db::Connection& conto, const MovimentoComplesso& m, wa::WorkArea& rstMovimenti,
                           prompt::Prompt& prompt, engine::ProgressSink& progress, const QString& formatoEuro) {
    int rows = 0;
    // Outside the box below: a breakdown that cannot be read stops the extraction as a
    // movement does, where left out it would lower the figures without a word.
    const std::optional<schema::Scomposizione> b = schema::Scomposizione_Leggi(conto, m.mvbId);
    if (!b) return 0;
    try {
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
            // Euro amounts, so the Euro mask: the Lire one would round them to whole units.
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
        progress.hourglass(false);
        engine::showStandardError(prompt, e, QStringLiteral("Estrazione Movimenti Complessi"));
    }
    return rows;
}

std::shared_ptr<const MovimentiTEG> TEG_EstraiMovimentiTipizzati(db::Connection& conto,
                                                                 engine::ProgressSink& progress,
                                                                 prompt::Prompt& prompt, int* countOut) {
    std::vector<MovimentoTEG> movimenti;
    std::vector<AltriCampi> altri;
    std::vector<std::pair<int, QString>> altriSegni;
    std::optional<std::pair<vb::Date, vb::Date>> limiti;
    int count = 0;
    const auto typed = [&] {
        auto t = std::make_shared<MovimentiTEG>(sortedByDates(std::move(movimenti)));
        t->altri = std::move(altri);
        t->altriSegni = std::move(altriSegni);
        t->limiti = limiti;
        if (countOut) *countOut = count;
        return std::shared_ptr<const MovimentiTEG>(std::move(t));
    };
    progress.log(QStringLiteral("Estrazione e Trasferimento Movimenti"));
    try {
        // The movements, and room for the complex ones that become up to four rows each:
        // as many as the breakdowns, counted without reading a row (a count by type would
        // read every movement once more before the read below).
        auto countQuery = conto.query(QStringLiteral("SELECT (SELECT COUNT(*) FROM %1), (SELECT COUNT(*) FROM %2)")
                                          .arg(sql::name(M::name), sql::name(X::name)));
        countQuery.next();
        const int n = static_cast<int>(countQuery.getInt(0));
        const int complessi = static_cast<int>(std::min<long long>(countQuery.getInt(1), n));
        if (n == 0) return typed();
        progress.hourglass(true);
        // The bar shown at 0 and one yield before the first movement.
        progress.progress(0, n, QString());
        auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 ASC")
                                 .arg(sql::list({M::MvB_ID, M::DataRuriridomento, M::MvB_DataValuta, M::MvB_VLImporto,
                                                 M::MvB_VEImporto, M::MvB_Segno, M::MvB_TipoOperazione,
                                                 M::MvB_IDCausale, M::MvB_Operazione}),
                                      sql::name(M::name), sql::name(M::MvB_ID)));
        movimenti.reserve(static_cast<size_t>(n + 3 * complessi));
        altri.reserve(static_cast<size_t>(n + 3 * complessi));
        // A complex movement's components are written to a small work area and typed from it.
        wa::WorkArea componenti = engine::WorkAreaMovimenti();
        // Each field through its declaration; every movement here has its value date.
        const schema::Tracciato& tr = schema::tracciatoMovimenti();
        const schema::Percorso& percorso = schema::percorsoMovimentiValuta();
        const schema::Campo cValuta = percorso.campo(M::MvB_DataValuta), cOperazione = percorso.campo(M::MvB_Operazione);
        const schema::Campo &cData = tr.campo(M::DataRuriridomento), &cVl = tr.campo(M::MvB_VLImporto),
                            &cVe = tr.campo(M::MvB_VEImporto), &cSegno = tr.campo(M::MvB_Segno),
                            &cTipo = tr.campo(M::MvB_TipoOperazione);
        int read = 0;
        while (q.next()) {
            ++read;
            const long long mvbId = q.getInt(0);
            const schema::RigaLetta riga = schema::RigaLetta::movimento(mvbId);
            const vb::Date booked = schema::Campo_Leggi(q, 1, cData, riga).toDate();
            const vb::Date value = schema::Campo_Leggi(q, 2, cValuta, riga).toDate();
            const double vl = schema::Campo_Leggi(q, 3, cVl, riga).toDouble();
            const double ve = schema::Campo_Leggi(q, 4, cVe, riga).toDouble();
            // An unknown sign would count as a credit in every quarter, an unknown type in
            // none; a stored type 0 reads as 1.
            const bool dare = schema::Campo_Leggi(q, 5, cSegno, riga).toString() == QLatin1String("D");
            const int tipo = static_cast<int>(schema::Campo_Leggi(q, 6, cTipo, riga).toLongLong());
            MovimentoComplesso m{mvbId, booked, value, schema::Campo_Leggi(q, 8, cOperazione, riga).toBool(), q.getInt(7), ve};
            const auto [primo, ultimo] = std::minmax(m.booked, m.value);
            if (!limiti) limiti.emplace(primo, ultimo);
            limiti->first = std::min(limiti->first, primo);
            limiti->second = std::max(limiti->second, ultimo);
            int added = 0;
            if (tipo == 8) {
                componenti.clear();
                added = TEG_MovimentiComplessi(conto, m, componenti, prompt, progress);
                for (int pos = 0; pos < componenti.recordCount(); ++pos) {
                    movimenti.push_back(movimentoTEG(componenti.rowAt(pos)));
                    altri.push_back({m.mvbId, m.causale, m.operazione, false, false, true});
                }
            } else {
                // The readers above refuse a Null amount, sign or type and any sign but "D"
                // and "A": the row holds all of them, each sign as stored.
                MovimentoTEG& t = movimenti.emplace_back();
                t.contabile = m.booked;
                t.valuta = m.value;
                t.contabileNull = t.valutaNull = t.tipoNull = t.veNull = false;
                t.tipo = tipo;
                t.ve = ve;
                t.vl = vl;
                t.segno = dare ? 'D' : 'A';
                altri.push_back({m.mvbId, m.causale, m.operazione, false, false, false});
            }
            count += added + 1;
            // A request made while the previous movement yielded stops after this one.
            if (progress.cancelled()) {
                count = 0;
                break;
            }
            progress.progress(read, n, QString());
        }
    } catch (const vb::Error& e) {
        // After the box nothing may be computed from the rows read before it.
        count = 0;
        movimenti.clear();
        altri.clear();
        altriSegni.clear();
        limiti.reset();
        progress.finished();
        progress.hourglass(false);
        engine::showStandardError(prompt, e, QStringLiteral("Estrazione Movimenti"));
        return typed();
    }
    progress.finished();
    progress.hourglass(false);
    return typed();
}

wa::WorkArea movimentiArea(const MovimentiTEG& t) {
    wa::WorkArea rst = engine::WorkAreaMovimenti();
    const size_t n = std::min(t.rows.size(), t.altri.size());
    rst.reserve(static_cast<int>(n));
    const QString segnoD = QStringLiteral("D"), segnoA = QStringLiteral("A"), spazio = QStringLiteral(" ");
    const QString spese = QStringLiteral("SPESE TRIMESTRALI");
    auto segnoAltro = t.altriSegni.begin();
    for (size_t i = 0; i < n; ++i) {
        const MovimentoTEG& m = t.rows[i];
        const AltriCampi& a = t.altri[i];
        QString segno = m.segno == 'D' ? segnoD : m.segno == 'A' ? segnoA : QString();
        if (segnoAltro != t.altriSegni.end() && segnoAltro->first == static_cast<int>(i)) segno = (segnoAltro++)->second;
        if (a.componente) {
            const MovimentoComplesso c{a.mvbId, m.contabile, m.valuta, a.operazione, a.causale, 0};
            appendRow(rst, c, m.vl, m.ve, segno, m.tipo, m.tipo == 19 ? spese : QString(), m.tipo != 2);
            continue;
        }
        rst.addNew();
        rst.setDate(Mov::DataRuriridomento, m.contabile);
        rst.setInt(Mov::MvB_ID, a.mvbId);
        // A Null read stays Null (a new row's cells are).
        if (!m.veNull) rst.setDouble(Mov::MvB_VEImporto, m.ve);
        if (!a.vlNull) rst.setDouble(Mov::MvB_VLImporto, m.vl);
        rst.setDate(Mov::MvB_DataValuta, m.valuta);
        if (!a.segnoNull) rst.setText(Mov::MvB_Segno, segno);
        rst.setBool(Mov::MvB_Operazione, a.operazione);
        rst.setInt(Mov::MvB_IDCausale, a.causale);
        if (!m.tipoNull) rst.setInt(Mov::MvB_TipoOperazione, m.tipo);
        rst.setBool(Mov::MvB_Stato, true);
        rst.setBool(Mov::MvB_CBX, false);
        rst.setText(Mov::Descrizione, spazio);
        rst.setBool(Mov::MvB_Status, true);
    }
    // A filter by either date sorts the copy once for that date.
    rst.keepSortedOrders(true);
    rst.moveFirst();
    return rst;
}

EstrazioneTEG TEG_EstraiMovimenti(db::Connection& conto, engine::ProgressSink& progress, prompt::Prompt& prompt) {
    int count = 0;
    std::shared_ptr<const MovimentiTEG> t = TEG_EstraiMovimentiTipizzati(conto, progress, prompt, &count);
    return EstrazioneTEG{movimentiArea(*t), count, count > 0 ? std::move(t) : nullptr};
}

bool tipoTEGIncluso(const QString& mask, int tipo) {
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
