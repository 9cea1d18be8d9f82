#include "statementcheck/controllo.h"

#include "engine/bands.h"
#include "engine/error_boxes.h"
#include "engine/rate_in_force.h"
#include "engine/rate_loading.h"
#include "platform/calendar.h"
#include "platform/currency.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/movement_record.h"
#include "schema/record_fields.h"
#include "schema/sql.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace controlloec {

namespace {

namespace M = schema::VOR_Movimenti;
namespace sql = schema::sql;
namespace D = engine::Day;

constexpr int kDescrizioneMax = 65;  // the movement list's text field

QString crlf() { return QStringLiteral("\r\n"); }

// The movements of `where` but the opening and competence rows, by value date, their
// columns as readMovimento reads them, then the columns of `more`.
QString selectMovimenti(const QString& where, const QString& more = QString()) {
    return QStringLiteral("SELECT ") + schema::movimentoColumns() + more + QStringLiteral(" FROM ") +
           sql::name(M::name) + QStringLiteral(" WHERE ") + where +
           // IS NOT: a Null type is taken, for the reader to refuse, not left out.
           QStringLiteral(" AND %1 IS NOT ? AND %1 IS NOT ? ORDER BY %2, %3 ASC")
               .arg(sql::name(M::MvB_TipoOperazione), sql::name(M::MvB_DataValuta), sql::name(M::MvB_ID));
}

Movimento daLettura(const schema::Movimento& m) {
    Movimento r;
    r.contabile = m.contabile;
    r.id = m.id;
    r.ve = m.ve;
    r.vl = m.vl;
    r.valuta = m.valuta;
    r.segno = m.segno;
    r.operazione = m.operazione;
    r.idCausale = m.idCausale;
    r.tipo = m.tipo;
    r.descrizione = (m.causale.trimmed() + QLatin1Char(' ') + m.descrizione.trimmed()).left(kDescrizioneMax);
    return r;
}

void setBalance(Riga& r, double ve) {
    r.day[D::XXX_VESaldi] = ve;
    r.day[D::XXX_VLSaldi] = currency::EuroInLire(ve);
    r.day.hasBalance = true;
}

// The band conditions of one side on a day, or none before its table's first row.
using Chiave = std::optional<engine::RateKey>;

void scriviFasce(engine::DayRow& row, QChar side, const engine::RateRow& r) {
    using engine::Day::Stem;
    row[side == u'C' ? D::XXX_PInteresseC : D::XXX_PInteresseD] = r.terms.rate[0];
    for (int k = 1; k <= 4; ++k) {
        row[D::band(Stem::PInteresse, side, k)] = r.terms.rate[k - 1];
        row[D::band(Stem::VLLimite, side, k)] = r.lireLimit[k - 1];
        row[D::band(Stem::VELimite, side, k)] = r.terms.limit[k - 1];
    }
}

}  // namespace

std::optional<Trimestre> trimestreDa(const QString& label) {
    static const QRegularExpression re(QStringLiteral("^([1-4])/([0-9]{4})$"));
    const auto m = re.match(label);
    if (!m.hasMatch()) return std::nullopt;
    const int q = m.captured(1).toInt();
    const int anno = m.captured(2).toInt();
    if (anno < schema::kFirstAcceptedDate.year() || anno > schema::kLastAcceptedDate.year()) return std::nullopt;
    Trimestre t;
    t.inizio = vb::Date::fromYmd(anno, 3 * (q - 1) + 1, 1);
    t.successivo = q == 4 ? vb::Date::fromYmd(anno + 1, 1, 1) : vb::Date::fromYmd(anno, 3 * q + 1, 1);
    return t;
}

QStringList elencoTrimestri(std::optional<vb::Date> primo, std::optional<vb::Date> ultimo) {
    QStringList out;
    if (!primo || !ultimo) return out;
    // Only quarters that can be chosen: a damaged file's far date would list millions.
    const vb::Date da = std::max(*primo, schema::kFirstAcceptedDate), a = std::min(*ultimo, schema::kLastAcceptedDate);
    if (a < da) return out;
    int anno = da.year(), q = (da.month() - 1) / 3 + 1;
    const int annoFine = a.year(), qFine = (a.month() - 1) / 3 + 1;
    while (anno < annoFine || (anno == annoFine && q <= qFine)) {
        out << QStringLiteral("%1/%2").arg(q).arg(anno);
        if (++q > 4) {
            q = 1;
            ++anno;
        }
    }
    return out;
}

std::pair<std::optional<vb::Date>, std::optional<vb::Date>> limitiMovimenti(db::Connection& conto) {
    // The first and last movement by booking date, each through the movement's reader;
    // every stored booking date checked first: one the reader refuses (stored with a time,
    // as a number, as a blob) would sort before or after every day and end the list.
    const schema::Tracciato& t = schema::tracciatoMovimenti();
    schema::Tracciato_ControllaColonna(conto, t, M::DataRuriridomento);
    auto estremo = [&](const char* verso) -> std::optional<vb::Date> {
        auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 %4, %5 %4 LIMIT 1")
                                 .arg(schema::movimentoColumns(), sql::name(M::name), sql::name(M::DataRuriridomento),
                                      QLatin1String(verso), sql::name(M::MvB_ID)));
        if (!q.next()) return std::nullopt;
        return schema::readMovimento(q, 0, true).contabile;
    };
    return {estremo("ASC"), estremo("DESC")};
}

bool SaldoIniziale_Calcola(const Impostazioni& s, db::Connection& conto, engine::ProgressSink& progress,
                           prompt::Prompt& prompt, Controllo& c) {
    c = Controllo{};
    const auto t = trimestreDa(s.trimestre);
    // A label that names no quarter is refused: run on the previous dates, the statement of
    // another period would stand under the label typed.
    if (!t) {
        prompt.message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                       QStringLiteral("Trimestre non valido: \"") + s.trimestre + QStringLiteral("\"") + crlf() +
                           QStringLiteral("Indicare il trimestre (da 1 a 4) e l'anno, come 1/2005"));
        return false;
    }
    c.trimestre = *t;
    const vb::Date p = t->precedente();
    try {
        // One pass over every movement, reading only the fields that decide: each stored
        // value date is checked as it is read (a selection by value date would leave out
        // one no comparison places, unseen), and those booked and valued before the
        // quarter count, each checked whole. Every stored booking date was checked before
        // (Esegui). Summed by value date and id, as the bank adds them.
        const QString data = sql::name(M::DataRuriridomento), valuta = sql::name(M::MvB_DataValuta);
        auto q = conto.query(
            // IS NOT: a Null type is taken, for the reader to refuse, not left out.
            QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, (%2 <= ?1 AND %3 <= ?1 AND %8 IS NOT ?2 AND %8 IS NOT ?3), %8 "
                           "FROM %7")
                .arg(sql::name(M::MvB_ID), data, valuta, sql::name(M::MvB_VLImporto), sql::name(M::MvB_VEImporto),
                     sql::name(M::MvB_Segno), sql::name(M::name), sql::name(M::MvB_TipoOperazione)),
            {p, kTipoSaldo, kTipoCompetenze});
        struct Importo {
            std::int32_t valuta;
            long long id;
            double vl, ve;
            bool dare;
        };
        // Read first: the bar runs to the number of rows that count.
        std::vector<Importo> righe;
        const schema::Tracciato& t = schema::tracciatoMovimenti();
        // The selections by value date have no place for a Null either.
        schema::ControlloColonna valute(schema::percorsoMovimentiValuta(), M::MvB_DataValuta);
        const schema::Campo &cData = t.campo(M::DataRuriridomento), &cSegno = t.campo(M::MvB_Segno),
                            &cTipo = t.campo(M::MvB_TipoOperazione), &cVl = t.campo(M::MvB_VLImporto),
                            &cVe = t.campo(M::MvB_VEImporto);
        // The first movement that counts and is refused, by value date and id: named once
        // every value date is known to be sound.
        std::optional<std::pair<std::pair<std::int32_t, long long>, vb::Error>> rifiuto;
        while (q.next()) {
            if (!valute.riga(q, 0, 2) || q.getInt(6) == 0) continue;
            const long long id = q.getInt(0);
            const std::int32_t giorno = q.getDate(2).serial();
            try {
                const schema::RigaLetta riga = schema::RigaLetta::movimento(id);
                schema::Campo_Controlla(q, 1, cData, riga);
                const bool dare = schema::Campo_Leggi(q, 5, cSegno, riga).toString() == QLatin1String("D");
                schema::Campo_Controlla(q, 7, cTipo, riga);
                const double vl = schema::Campo_Leggi(q, 3, cVl, riga).toDouble();
                const double ve = schema::Campo_Leggi(q, 4, cVe, riga).toDouble();
                righe.push_back({giorno, id, vl, ve, dare});
            } catch (const vb::Error& e) {
                if (!rifiuto || std::pair{giorno, id} < rifiuto->first) rifiuto.emplace(std::pair{giorno, id}, e);
            }
        }
        try {
            valute.concludi();
        } catch (const vb::Error& e) {
            progress.finished();
            engine::showStandardError(prompt, e, QStringLiteral("Estrazione Movimenti"));
            return false;
        }
        if (rifiuto) throw rifiuto->second;
        std::sort(righe.begin(), righe.end(), [](const Importo& a, const Importo& b) {
            return std::pair{a.valuta, a.id} < std::pair{b.valuta, b.id};
        });
        double dare = 0, avere = 0;  // in the check's currency
        const int totale = static_cast<int>(righe.size());
        const engine::NoYield quiet(progress);  // the opening balance never yields
        if (totale > 0) progress.progress(0, totale, QString());
        for (int n = 0; n < totale; ++n) {
            const Importo& m = righe[static_cast<std::size_t>(n)];
            (m.dare ? dare : avere) += s.lire ? m.vl : m.ve;
            progress.progress(n + 1, totale, QString());
        }
        const double b = dare - avere;
        Movimento a;
        a.contabile = a.valuta = p;
        a.tipo = kTipoSaldo;
        a.apertura = true;
        if (s.lire) {
            a.vl = std::fabs(b);
            a.ve = currency::LireInEuro(a.vl);
            a.descrizione = QStringLiteral("SALDO INIZIALE (€ ") + vb::Format(a.ve, u"#,##0.00") + QLatin1Char(')');
        } else {
            a.ve = std::fabs(b);
            a.vl = currency::EuroInLire(a.ve);
            a.descrizione = QStringLiteral("SALDO INIZIALE (£ ") + vb::Format(a.vl, u"#,##0") + QLatin1Char(')');
        }
        a.segno = b >= 0 ? QStringLiteral("D") : QStringLiteral("A");
        c.movimenti.push_back(a);
        progress.finished();
        return true;
    } catch (const vb::Error& e) {
        progress.finished();
        engine::showStandardError(prompt, e, QStringLiteral("Calcolo Saldo Iniziale"));
        return false;
    }
}

int Movimenti_Estrai(const Impostazioni& s, db::Connection& conto, engine::ProgressSink& progress,
                     prompt::Prompt& prompt, Controllo& c) {
    const vb::Date p = c.trimestre.precedente(), n = c.trimestre.successivo;
    const QString data = sql::name(M::DataRuriridomento), valuta = sql::name(M::MvB_DataValuta);
    // The hourglass from the first movement taken to the end of the copy; the pointer is
    // back before any box.
    struct Clessidra {
        engine::ProgressSink& sink;
        bool on = false;
        void mostra() {
            if (!on) sink.hourglass(on = true);
        }
        void togli() {
            if (on) sink.hourglass(on = false);
        }
        ~Clessidra() { togli(); }
    } clessidra{progress};
    try {
        // The movements valued in the quarter, booked in it or before it, in one pass with
        // every movement booked in the quarter: the selection by value date would pass over
        // one whose value date cannot be read, so each row read is checked whole and only
        // those valued in the quarter are taken.
        auto q = conto.query(
            selectMovimenti(QStringLiteral("((%1 > ? AND %1 < ?) OR (%1 <= ? AND %2 > ? AND %2 < ?))").arg(data, valuta),
                            QStringLiteral(", (%1 > ? AND %1 < ? AND %2 < ?) OR (%1 <= ? AND %2 > ? AND %2 < ?)")
                                .arg(data, valuta)),
            {p, n, n, p, p, n, p, n, p, p, n, kTipoSaldo, kTipoCompetenze});
        std::vector<Movimento> righe;
        while (q.next()) {
            const schema::Movimento m = schema::readMovimento(q);
            if (q.getInt(13) == 0) continue;
            clessidra.mostra();
            righe.push_back(daLettura(m));
        }
        int result = 0;
        const int totale = static_cast<int>(righe.size());
        // The bar at 0 under the hourglass, and one yield, before the first row is copied.
        if (totale > 0) progress.progress(0, totale, QString());
        for (Movimento& m : righe) {
            c.movimenti.push_back(std::move(m));
            --result;
            progress.progress(-result, totale, QString());
        }
        clessidra.togli();
        progress.finished();
        if (result == 0) {
            prompt.message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                           QStringLiteral("Nessun Movimento Estratto nel Trimestre ") + s.trimestre + crlf() +
                               QStringLiteral("Elaborazione Impossibile"));
        }
        return result;
    } catch (const vb::Error& e) {
        clessidra.togli();
        progress.finished();
        engine::showStandardError(prompt, e, QStringLiteral("Estrazione Movimenti"));
        return 0;
    }
}

bool Tassi_Assegna(const Impostazioni& s, db::Connection& conto, engine::ProgressSink& progress,
                   prompt::Prompt& prompt, Controllo& c) {
    try {
        engine::RateSources sources;
        sources.conto = &conto;
        std::array<std::vector<Chiave>, 2> chiavi;
        const std::array<std::pair<QChar, int>, 2> lati{{{u'C', s.tabellaCredito}, {u'D', s.tabellaDebito}}};
        for (int l = 0; l < 2; ++l) {
            chiavi[l].assign(c.scalare.size(), std::nullopt);
            const int id = std::abs(lati[l].second);
            if (id == 0) continue;
            const engine::RateTable table = engine::readRateTable(-id, sources);
            if (table.empty()) continue;
            // The bar counts the table's rate rows, one step after each: a row lays its
            // terms on the days from its date to the next row's.
            const int nTassi = static_cast<int>(table.rows.size());
            progress.progress(0, nTassi, QString());
            for (int k = 0; k < nTassi; ++k) {
                const engine::RateRow& r = table.rows[static_cast<std::size_t>(k)];
                const long long dal = r.from.serial();
                const long long al = k + 1 < nTassi ? table.rows[static_cast<std::size_t>(k) + 1].from.serial() : 999999;
                for (std::size_t i = 0; i < c.scalare.size(); ++i) {
                    if (c.scalare[i].seriale < dal || c.scalare[i].seriale >= al) continue;
                    scriviFasce(c.scalare[i].day, lati[l].first, r);
                    chiavi[l][i] = engine::rateKey(&r);
                }
                progress.progress(k + 1, nTassi, QString());
            }
        }
        // A change of conditions opens a row: a day without a balance of its own takes
        // the one in force. A day whose movements bring it back to exactly 0 keeps its 0:
        // the earlier balance would charge interest on nothing.
        std::optional<double> inVigore;
        const int total = static_cast<int>(c.scalare.size());
        progress.progress(0, total, QString());
        for (int i = 0; i < total; ++i) {
            Riga& r = c.scalare[i];
            if (i > 0 && (chiavi[0][i] != chiavi[0][i - 1] || chiavi[1][i] != chiavi[1][i - 1]) &&
                !r.day.hasBalance && inVigore)
                setBalance(r, *inVigore);
            if (r.day.hasBalance) inVigore = r.day[D::XXX_VESaldi];
            progress.progress(i + 1, total, QString());
        }
        return true;
    } catch (const vb::Error& e) {
        engine::showStandardError(prompt, e, QStringLiteral("Assegnazione Tassi"));
        return false;
    }
}

void NumeriInteressi_Calcolo(const Impostazioni& s, Controllo& c, engine::ProgressSink& progress) {
    double numC = 0, numCL = 0, numD = 0, numDL = 0, intC = 0, intCL = 0, intD = 0, intDL = 0;
    double ultimo = 0;
    long long giorni = 0;
    const int nRighe = static_cast<int>(c.scalare.size());
    progress.progress(0, nRighe, QString());
    int fatte = 0;
    for (Riga& r : c.scalare) {
        engine::DayRow& d = r.day;
        const int anno = calendar::Giorni_Anno(d.date.year(), s.annoCivile);
        const double saldo = d[D::XXX_VESaldi];
        if (saldo > 0) {
            engine::Fasce_Calcola(d, u'C', anno, s.divisore);
            numC += vb::Round(d[D::XXX_VENumeriC], 2);
            numCL += vb::Round(d[D::XXX_VLNumeriC], 0);
            intC += vb::Round(d[D::XXX_VEInteresseC], 2);
            intCL += vb::Round(d[D::XXX_VLInteresseC], 0);
        } else if (saldo < 0) {
            engine::Fasce_Calcola(d, u'D', anno, s.divisore);
            numD += vb::Round(d[D::XXX_VENumeriD], 2);
            numDL += vb::Round(d[D::XXX_VLNumeriD], 0);
            intD += vb::Round(d[D::XXX_VEInteresseD], 2);
            intDL += vb::Round(d[D::XXX_VLInteresseD], 0);
        }
        r.veNumeriP = numC - numD;
        r.vlNumeriP = currency::EuroInLire(r.veNumeriP);
        d[D::XXX_VENumeriS] = vb::Round(d[D::XXX_VENumeriC], 2) - vb::Round(d[D::XXX_VENumeriD], 2);
        // Converted from the Euro figure, as every Lire value of the check: it may differ by
        // a few lire from the row's own Lire numbers.
        d[D::XXX_VLNumeriS] = currency::EuroInLire(d[D::XXX_VENumeriS]);
        ultimo = saldo;
        giorni += d.giorni;
        progress.progress(++fatte, nRighe, QString());
    }
    Riga t;
    t.day.isTotal = true;
    t.day.giorni = giorni;
    t.day[D::XXX_VESaldi] = ultimo + intC - intD;
    t.day[D::XXX_VLSaldi] = currency::EuroInLire(t.day[D::XXX_VESaldi]);
    t.day[D::XXX_VENumeriC] = numC;
    t.day[D::XXX_VLNumeriC] = numCL;
    t.day[D::XXX_VENumeriD] = numD;
    t.day[D::XXX_VLNumeriD] = numDL;
    t.day[D::XXX_VEInteresseC] = intC;
    t.day[D::XXX_VLInteresseC] = intCL;
    t.day[D::XXX_VEInteresseD] = intD;
    t.day[D::XXX_VLInteresseD] = intDL;
    t.day[D::XXX_VENumeriS] = t.veNumeriP = numC - numD;
    t.day[D::XXX_VLNumeriS] = t.vlNumeriP = currency::EuroInLire(numC - numD);
    c.scalare.push_back(t);
    c.completo = true;
}

bool Elaborazione_Saldi(const Impostazioni& s, db::Connection& conto, engine::ProgressSink& progress,
                        prompt::Prompt& prompt, Controllo& c) {
    const int n = Movimenti_Estrai(s, conto, progress, prompt, c);
    if (n >= 0) return false;
    c.conteggio = -n;
    if (s.movimentiContati) s.movimentiContati(c.conteggio);
    try {
        // The driver's own passes move the bar without a yield; the steps it calls yield.
        std::optional<engine::NoYield> quiet(std::in_place, progress);
        std::stable_sort(c.movimenti.begin(), c.movimenti.end(),
                         [](const Movimento& a, const Movimento& b) { return a.valuta < b.valuta; });
        const vb::Date ultimo = c.trimestre.ultimo();
        const vb::Date primo = c.movimenti.front().valuta - 1;
        c.scalare.clear();
        for (vb::Date d = primo; d <= ultimo; ++d) {
            Riga r;
            r.day.date = d;
            r.seriale = d.serial();
            c.scalare.push_back(r);
        }
        // Balances by value date; day rows are found by day number.
        double b = 0;
        const int nMovimenti = static_cast<int>(c.movimenti.size());
        int k = 0;
        for (const Movimento& m : c.movimenti) {
            progress.progress(++k, nMovimenti, QString());
            const int i = m.valuta - primo;
            if (i < 0 || i >= static_cast<int>(c.scalare.size())) continue;
            if (m.segno == QLatin1String("D")) b -= m.ve;
            else if (m.segno == QLatin1String("A")) b += m.ve;
            // An opening of 0 with nothing valued before it is no balance: the staircase
            // starts at the first movement. A movement valued earlier leaves its balance
            // in force on the opening day. Compared in cents: sums of amounts such as
            // 0.10 + 0.20 - 0.30 leave a remainder far below a cent.
            if (m.apertura && std::llround(m.ve * 100) == 0 && std::llround(b * 100) == 0 &&
                !c.scalare[i].day.hasBalance)
                continue;
            // A day back at exactly 0 keeps a balance of its own: taken for a day without
            // one, it would carry the earlier balance and charge its interest for days
            // on which the account stood at nothing.
            setBalance(c.scalare[i], b);
        }
        quiet.reset();
        // After a failure's box the check stops: rates written only in part are no result.
        if (!Tassi_Assegna(s, conto, progress, prompt, c)) {
            progress.finished();
            return false;
        }
        quiet.emplace(progress);
        if (s.tuttiGiorni) {
            std::optional<double> riportato;
            for (Riga& r : c.scalare) {
                if (r.day.hasBalance) riportato = r.day[D::XXX_VESaldi];
                else if (riportato) setBalance(r, *riportato);
            }
        }
        std::erase_if(c.scalare, [&](const Riga& r) { return !r.day.hasBalance && r.day.date != ultimo; });
        if (c.scalare.empty()) {
            prompt.message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                           QStringLiteral("Attenzione !!") + crlf() +
                               QStringLiteral("Nessun Saldo Disponibile - Elaborazione Impossibile"));
            return false;
        }
        for (std::size_t i = 0; i + 1 < c.scalare.size(); ++i)
            c.scalare[i].day.giorni = c.scalare[i + 1].day.date - c.scalare[i].day.date;
        const int nRighe = static_cast<int>(c.scalare.size());
        for (int i = 1; i <= nRighe; ++i) progress.progress(i, nRighe, QString());
        Riga& fine = c.scalare.back();
        if (!fine.day.hasBalance)
            setBalance(fine, c.scalare.size() > 1 ? c.scalare[c.scalare.size() - 2].day[D::XXX_VESaldi] : 0.0);
        quiet.reset();
        NumeriInteressi_Calcolo(s, c, progress);
        progress.finished();
        return true;
    } catch (const vb::Error& e) {
        progress.finished();
        engine::showStandardError(prompt, e, QStringLiteral("Elaborazione Saldi"));
        return false;
    }
}

Controllo Esegui(const Impostazioni& s, db::Connection& conto, engine::ProgressSink& progress,
                 prompt::Prompt& prompt) {
    Controllo c;
    if (!engine::divisoreAccettato(s.divisore, prompt)) return c;
    // Both steps select by booking and value date in SQL: a movement whose date no comparison
    // places would be left out of the balance and of the quarter unseen.
    try {
        schema::Tracciato_ControllaColonna(conto, schema::tracciatoMovimenti(), M::DataRuriridomento);
        // The balance and the quarter select by value date too: a Null, or a value no
        // comparison places ("2023-02-30"), would be left out of both unseen. The opening
        // balance's pass checks every one; with no quarter named it is not made.
        if (!trimestreDa(s.trimestre))
            schema::Tracciato_ControllaColonna(conto, schema::percorsoMovimentiValuta(), M::MvB_DataValuta);
    } catch (const vb::Error& e) {
        engine::showStandardError(prompt, e, QStringLiteral("Estrazione Movimenti"));
        return c;
    }
    // After the opening balance's error box the run stops: a staircase without its opening
    // row would show every balance of the quarter wrong.
    if (SaldoIniziale_Calcola(s, conto, progress, prompt, c)) Elaborazione_Saldi(s, conto, progress, prompt, c);
    return c;
}

}  // namespace controlloec
