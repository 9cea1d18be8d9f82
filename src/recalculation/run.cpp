#include "recalculation/run.h"

#include "engine/bands.h"
#include "engine/error_boxes.h"
#include "engine/movements.h"
#include "engine/rate_in_force.h"
#include "engine/unvalued_dates.h"
#include "platform/currency.h"
#include "recalculation/extraction.h"
#include "recalculation/rate_assignment.h"
#include "schema/columns.h"
#include "schema/sql.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace recalc {

using currency::EuroInLire;
using engine::RateKey;
using engine::rateKey;
namespace Mov = engine::Mov;

std::vector<CapitalisationSpan> readCapitalisationSpans(db::Connection& conto) {
    namespace C = schema::VOR_Capitalizzazione;
    namespace sql = schema::sql;
    std::vector<CapitalisationSpan> spans;
    auto q = conto.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, %4 ASC")
                             .arg(sql::list({C::VOC_MesePartenza, C::VOC_AnnoPartenza, C::VOC_NCapitalizzazione}),
                                  sql::name(C::name), sql::name(C::VOC_AnnoPartenza), sql::name(C::VOC_MesePartenza)));
    while (q.next())
        spans.push_back({static_cast<int>(q.getInt(0)), static_cast<int>(q.getInt(1)), static_cast<int>(q.getInt(2))});
    return spans;
}

QString titoloElaborazione(vb::Date dal, vb::Date al) {
    return QStringLiteral("Ricalcolo Periodo ") + dal.toString() + QLatin1Char('-') + al.toString();
}

namespace {

constexpr int kYear = 365;  // the recalculation counts every year as 365 days

struct Day {
    vb::Date date;
    double totD = 0, totC = 0, tot = 0;
    int ops = 0;
    bool moved = false;  // movements were placed on the row: it keeps its own balance, 0 included
                         // (a balance brought to 0 would take an earlier day's: wrong interest)
    double saldo = 0;
    QString dataOperazione;
    int cap = 0;
    int ncap = 0;
    const TabellaTassiPeriodo* period = nullptr;
    const engine::RateRow* rate[2] = {nullptr, nullptr};  // [0] credit, [1] debit
    bool rateChange = false;
    bool afterCap = false;
    bool regimeChange = false;
    // Computed on the rows kept.
    long long giorni = 0;
    double saldoNC = 0;
    double saldoOut = 0;
    engine::BandSplit split;
    int side = -1;  // 0 credit, 1 debit, -1 none
    double numeri[2] = {0, 0}, interesse[2] = {0, 0};
    double ritenuta = 0;
    double prog[2] = {0, 0};
    double numeriS = 0;
    double interessi = 0;
    bool capText = false;
    double capAmount = 0;
};

bool firstMonth(int code, int m) {
    switch (code) {
    case 1: return m == 1;
    case 2: return m == 1 || m == 7;
    case 3: return m == 1 || m == 4 || m == 7 || m == 10;
    default: return false;
    }
}
bool lastMonth(int code, int m) {
    switch (code) {
    case 1: return m == 12;
    case 2: return m == 6 || m == 12;
    case 3: return m == 3 || m == 6 || m == 9 || m == 12;
    default: return false;
    }
}

// Marks the capitalisation rows of the periods and records the code in force on each
// row. The balance and totals of a period boundary row are those carried from the
// latest row with movements or a balance; a period start restarts them at 0.
struct CapMarker {
    int nDisponibilita;
    bool set = false;
    double saldo = 0, totD = 0, totC = 0, tot = 0;

    void carry(const Day& d) {
        // A day whose movements bring the balance to 0 carries that 0: passed over, the
        // boundary rows after it would earn the earlier balance's interest.
        if (d.moved || d.saldo != 0) {
            set = true;
            saldo = d.saldo;
            totD = d.totD;
            totC = d.totC;
            tot = d.tot;
        }
    }
    void write(Day& d) const {
        d.saldo = saldo;
        d.totD = totD;
        d.totC = totC;
        d.tot = tot;
    }
    void checks(Day& d, int code) {
        const int m = d.date.month();
        if (firstMonth(code, m) && d.date.day() == 1) {
            write(d);
            if (nDisponibilita == 0) d.cap = 1;
            set = true;
            saldo = totD = totC = tot = 0;
        }
        if (lastMonth(code, m) && d.date.day() == vb::DaysInMonth(d.date.year(), m)) {
            write(d);
            if (nDisponibilita == 1) d.cap = 1;
        }
    }
};

long long spanEnd(const CapitalisationSpan& s) {
    return vb::DateSerial(s.anno, s.mese + 1, 0).serial();
}

struct Run {
    const RecalcInputs& in;
    engine::ProgressSink& progress;
    prompt::Prompt& prompt;
    RecalcResults& r;
    int overallMax = 0, overallValue = 0;
    QString phase;

    void step() { progress.overall(++overallValue, overallMax); }
    void show(const QString& caption, int max) {
        phase = caption;
        progress.progress(0, max, caption);
    }
    // A caption that leaves the phase's bar as the last phase left it.
    void caption(const QString& text) {
        phase = text;
        progress.label(text);
    }
    QString dateText(vb::Date d) const { return vb::Format(d, in.formatoData).left(10); }

    void ended(RecalcOutcome outcome) {
        r.outcome = outcome;
        if (in.beforeExitBox) in.beforeExitBox(r);
    }
    // Exit 4 after a step that showed its own box: the window is given back, then the run's
    // box follows with no error left to report ("Errore: 0", an empty description).
    void failedAfterOwnBox() {
        r.outcome = RecalcOutcome::Failed;
        r.phase = phase;
        if (in.beforeExitBox) in.beforeExitBox(r);
        prompt.message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                       prompt::standardErrorText(0, QString(), QStringLiteral("Elaborazione Movimenti")));
    }
    // The phase's bar after its k-th row of n, the window's events served after each row
    // (the window's sink paces them).
    void tick(int k, int n) { progress.progress(k, n, {}); }
    void noMovementBox() {
        prompt.message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                       QStringLiteral("Attenzione !!\r\nNessun Movimento Estratto nel periodo ") + dateText(in.dal) +
                           QStringLiteral(" - ") + dateText(in.al) + QStringLiteral("\r\nElaborazione Impossibile"));
    }

    void execute();
};

void Run::execute() {
    const RecalcOptions& o = in.options;
    overallMax = static_cast<int>(in.tabelleTassi.size()) + 10;
    const QString titolo = titoloElaborazione(in.dal, in.al);
    show(titolo, 0);
    progress.overall(0, overallMax);

    // Extraction.
    show(QStringLiteral("Estrazione Movimenti"), 0);
    // A period ending before it starts is refused: it would total no or negative days.
    if (in.al < in.dal) {
        ended(RecalcOutcome::NoMovementExtracted);
        noMovementBox();
        return;
    }
    Estrazione e = RIC_Movimenti_Estrai(*in.conto, in.al, in.mask, o.nBaseDebito, o.nBaseCredito, progress, prompt);
    if (e.failed) {
        // Stops after the extraction's own box: the no-movement box would report a read
        // failure as an account without movements.
        r.outcome = RecalcOutcome::Failed;
        return;
    }
    if (e.count == 0) {
        ended(RecalcOutcome::NoMovementExtracted);
        noMovementBox();
        return;
    }
    r.rstMovimenti = e.rstMovimenti;
    wa::WorkArea& mov = *r.rstMovimenti;
    step();
    r.rstRicalcolo = RIC_CreaWorkArea();

    // The id a capitalisation movement takes: one more than that of the last row, in
    // table order, counting at the capitalisation date (whether it takes part or not).
    std::unordered_map<int, long long> lastIdAt;
    for (int pos = 0; pos < mov.recordCount(); ++pos) {
        const wa::RowRef row = mov.rowAt(pos);
        lastIdAt[row.getDate(Mov::DataRuriridomento).serial()] = row.getInt(Mov::MvB_ID);
    }

    mov.setFilter([](const wa::RowRef& row) { return row.getBool(Mov::MvB_Status); });
    r.nRegistrazioni = mov.recordCount();
    if (r.nRegistrazioni == 0) {
        ended(RecalcOutcome::NoMovementTakesPart);
        noMovementBox();
        return;
    }
    if (in.registrazioni) in.registrazioni(r.nRegistrazioni);
    step();

    // Day rows: every day from the first movement to the period's end, so that each
    // capitalisation date and rate change has its row (rows only up to the last movement
    // would capitalise no period and change no rate after it: wrong interest).
    const vb::Date first = mov.rowAt(0).getDate(Mov::DataRuriridomento);
    std::vector<Day> days(static_cast<std::size_t>(in.al - first + 1));
    for (std::size_t i = 0; i < days.size(); ++i) days[i].date = first + static_cast<int>(i);
    {
        // The phase starts without a yield: the bar and caption are only painted.
        const engine::NoYield quiet(progress);
        show(QStringLiteral("Elaborazione Saldi"), r.nRegistrazioni);
    }
    double running = 0;
    for (int pos = 0; pos < r.nRegistrazioni; ++pos) {
        const wa::RowRef m = mov.rowAt(pos);
        Day& d = days[static_cast<std::size_t>(m.getDate(Mov::DataRuriridomento) - first)];
        d.moved = true;
        d.dataOperazione = m.getDate(Mov::MvB_DataValuta).toString();
        const QString& segno = m.getText(Mov::MvB_Segno);
        const double ve = m.getDouble(Mov::MvB_VEImporto);
        if (segno == QLatin1String("D")) {
            running -= ve;
            d.tot -= ve;
            d.totD += ve;
            ++d.ops;
        } else if (segno == QLatin1String("A")) {
            running += ve;
            d.tot += ve;
            d.totC += ve;
            ++d.ops;
        }
        d.saldo = running;
        tick(pos + 1, r.nRegistrazioni);
    }
    Day& periodEnd = days.back();
    if (!periodEnd.moved) periodEnd.dataOperazione = dateText(in.al);
    step();

    // Capitalisation marks.
    if (o.nCapitalizzazione > 0) {
        const int nDays = static_cast<int>(days.size());
        show(QStringLiteral("Creazione Periodi di Capitalizzazione"), nDays);
        // The bar by day row.
        auto avanza = [&](const Day& d) { tick(static_cast<int>(&d - days.data()) + 1, nDays); };
        CapMarker marker{o.nDisponibilita};
        if (o.nCapitalizzazione <= 3) {
            for (Day& d : days) {
                marker.carry(d);
                marker.checks(d, o.nCapitalizzazione);
                d.ncap = o.nCapitalizzazione;
                avanza(d);
            }
        } else {
            std::vector<CapitalisationSpan> spans;
            try {
                spans = in.spans ? *in.spans : readCapitalisationSpans(*in.conto);
            } catch (const vb::Error& err) {
                engine::showStandardError(prompt, err,
                                          QStringLiteral("Elaborazione Movimenti - Periodicità Capitalizzazione (Variabile)"));
                failedAfterOwnBox();
                return;
            }
            if (!spans.empty()) {
                std::size_t s = 0;
                int code = spans[0].codice;
                long long end = spanEnd(spans[0]);
                for (Day& d : days) {
                    marker.carry(d);
                    marker.checks(d, code);
                    if (d.date.serial() >= end && s < spans.size()) {
                        if (++s < spans.size()) {
                            code = spans[s].codice;
                            end = spanEnd(spans[s]);
                        }
                    }
                    d.ncap = code;
                    avanza(d);
                }
            }
        }
        days.back().cap = 1;
    }
    step();

    // Rate tables and rates in force.
    caption(QStringLiteral("Caricamento Tabelle Tassi"));
    {
        // Each schedule row over its days up to the next row's date, the bar by schedule row;
        // a later row wins a shared day, so each day takes the last row dated on or before it.
        // The step lets no event in: the bar is only painted.
        const engine::NoYield quiet(progress);
        const int n = static_cast<int>(in.tabelleTassi.size());
        phase = QStringLiteral("Assegnazione Tabelle Tassi");
        progress.progress(0, n, phase);
        for (int k = 0; k < n; ++k) {
            const TabellaTassiPeriodo& p = in.tabelleTassi[std::size_t(k)];
            const long long end = k + 1 < n ? in.tabelleTassi[std::size_t(k) + 1].dataSeriale : 999999;
            for (Day& d : days)
                if (d.date.serial() >= p.dataSeriale && d.date.serial() <= end) d.period = &p;
            progress.progress(k + 1, n, {});
        }
    }
    step();
    // The day rows point into these tables until the run ends.
    TabelleTassiLette lette;
    {
        engine::RateSources sources;
        sources.interno = in.interno;
        sources.conto = in.conto;
        sources.given = in.givenTables;
        caption(QStringLiteral("Assegnazione Tassi"));
        // Only the tables some day row runs under are read; after a failed read's box the
        // run stops: rates of 0 are no result.
        std::set<long long> carried[2];
        for (const Day& d : days)
            if (d.period) {
                carried[0].insert(d.period->idC);
                carried[1].insert(d.period->idD);
            }
        lette = leggiTabelleSchedule(
            in.tabelleTassi, sources,
            [&](bool credit, long long ref) { return carried[credit ? 0 : 1].count(ref) != 0; }, prompt);
        if (!lette.ok) {
            r.outcome = RecalcOutcome::Failed;
            return;
        }
        // Period by period, credit side before debit, each rate row of the side's table
        // over the days that run under that table, the bar advancing by rate row.
        for (const TabellaTassiPeriodo& p : in.tabelleTassi) {
            for (int s = 0; s < 2; ++s) {
                const long long ref = s == 0 ? p.idC : p.idD;
                const engine::RateTable* t = lette.find(ref);
                if (!t) continue;  // no day runs under it
                const auto carries = [&](const Day& d) { return d.period && (s == 0 ? d.period->idC : d.period->idD) == ref; };
                if (t->empty()) {
                    for (Day& d : days)
                        if (carries(d) && d.date.serial() >= p.dataSeriale) d.rate[s] = nullptr;
                    continue;
                }
                const int n = static_cast<int>(t->rows.size());
                const QString label = (s == 0 ? QStringLiteral("Tassi Attivi ") : QStringLiteral("Tassi Passivi ")) +
                                      (s == 0 ? p.descrizioneC : p.descrizioneD);
                progress.progress(0, n, label);
                auto first = days.begin();
                for (int k = 0; k < n; ++k) {
                    const long long start = t->rows[std::size_t(k)].from.serial();
                    const long long end = k + 1 < n ? t->rows[std::size_t(k) + 1].from.serial() : 999999;
                    first = std::lower_bound(first, days.end(), start,
                                             [](const Day& d, long long v) { return d.date.serial() < v; });
                    for (auto it = first; it != days.end() && it->date.serial() < end; ++it)
                        if (carries(*it)) it->rate[s] = &t->rows[std::size_t(k)];
                    progress.progress(k + 1, n, {});
                }
            }
            step();
        }
        engine::DateSenzaValore crossed;
        for (const Day& d : days)
            for (int s = 0; s < 2; ++s)
                if (d.period && d.rate[s])
                    crossed.usa(in.interno, s == 0 ? d.period->idC : d.period->idD, d.rate[s]->from, d.date);
        // Beyond the run's steps: a rate carried in silence across months the data file gives no
        // value would pass for those months' rate (a wrong figure with nothing to tell it).
        crossed.mostra(prompt);
    }
    step();

    // Rate-change days, carried balances, pruning.
    const int nDays = static_cast<int>(days.size());
    show(QStringLiteral("Controllo Giorni Var.Tassi"), nDays);
    {
        // The bar by day row from the second.
        RateKey prevC = rateKey(days[0].rate[0]), prevD = rateKey(days[0].rate[1]);
        for (std::size_t i = 1; i < days.size(); ++i) {
            const RateKey c = rateKey(days[i].rate[0]), dk = rateKey(days[i].rate[1]);
            if (c != prevC || dk != prevD) {
                days[i].rateChange = true;
                prevC = c;
                prevD = dk;
            }
            days[i].afterCap = days[i - 1].cap != 0;
            // A row whose regime differs from the day before, and the next, decide which
            // interest is capitalised (the previous row's regime counts).
            if (days[i].ncap != days[i - 1].ncap) {
                days[i].regimeChange = true;
                if (i + 1 < days.size()) days[i + 1].regimeChange = true;
            }
            tick(static_cast<int>(i), nDays);
        }
        // One carry for rate-change days and the rest: a day whose movements bring the
        // balance to 0 keeps that 0 and carries it (taken for a day without a balance, it
        // would earn the earlier balance's interest).
        double carried = days[0].saldo;
        for (Day& d : days) {
            if (!d.moved && d.saldo == 0) d.saldo = carried;
            else carried = d.saldo;
        }
    }
    std::vector<Day*> rows;
    rows.reserve(days.size());
    if (o.nTuttiGiorni == 0) {
        // Days that change nothing are dropped; a row that a rate change, a capitalisation,
        // the capitalised amount or a change of regime reaches stays, so the figures equal
        // the all-days run (dropped, a rate change would go unapplied until the next movement).
        for (std::size_t i = 0; i < days.size(); ++i) {
            Day& d = days[i];
            const bool last = i + 1 == days.size() && days.size() > 1;
            if (d.ops > 0 || d.cap != 0 || d.rateChange || d.regimeChange || d.afterCap || last) rows.push_back(&d);
        }
        if (rows.empty()) {
            ended(RecalcOutcome::NoDayRowLeft);
            prompt.message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                           QStringLiteral("Attenzione !!\r\nNessun Record Disponibile per l'Elaborazione\r\n'") +
                               titolo.toUpper().trimmed() + QStringLiteral("'\r\nElaborazione Impossibile"));
            r.phase.clear();
            return;
        }
    } else {
        for (Day& d : days) rows.push_back(&d);
    }

    // Value days.
    const int nRows = static_cast<int>(rows.size());
    show(QStringLiteral("Calcolo Giorni Valuta"), nRows);
    for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
        rows[i]->giorni = rows[i + 1]->date - rows[i]->date;
        rows[i + 1]->saldoNC = rows[i + 1]->saldo;
        tick(static_cast<int>(i) + 1, nRows);  // by row from the second
    }
    rows.back()->giorni = 1;
    step();

    // Numbers, interest, withholding and capitalisation; the bar by row.
    show(QStringLiteral("Calcolo dei Numeri e degli Interessi"), nRows);
    int done = 0;
    const double divisor = o.nDivisoreRic;
    double totInt[2] = {0, 0}, since[2] = {0, 0}, nonCapSince[2] = {0, 0}, nonCapRun[2] = {0, 0};
    double withheld = 0, offset = 0, balanceBeforeCap = 0, lastCapAmount = 0;
    bool capFlag = false;
    int prevRegime = rows.front()->ncap;
    for (Day* d : rows) {
        const double bal = d->saldo + offset;
        d->saldoOut = bal;
        const int side = bal > 0 ? 0 : bal < 0 ? 1 : -1;
        if (side >= 0) {
            engine::BandTerms terms;
            if (const engine::RateRow* rr = d->rate[side]) terms = rr->terms;
            d->split = engine::splitIntoBands(bal, d->giorni, divisor, kYear, terms);
            d->side = side;
            for (int k = 0; k < d->split.reached; ++k) {
                d->numeri[side] += d->split.numbers[k];
                d->interesse[side] += d->split.interest[k];
            }
            double& tVE = side == 0 ? r.tVENumeriC : r.tVENumeriD;
            double& tVL = side == 0 ? r.tVLNumeriC : r.tVLNumeriD;
            tVL += vb::Round(EuroInLire(d->numeri[side]), 0);
            tVE += vb::Round(d->numeri[side], 2);
            totInt[side] += d->interesse[side];
            since[side] += d->interesse[side];
        }
        if (prevRegime == 0) {
            for (int s = 0; s < 2; ++s) {
                nonCapSince[s] += d->interesse[s];
                nonCapRun[s] += d->interesse[s];
            }
        }
        prevRegime = d->ncap;
        d->prog[0] = totInt[0];
        d->prog[1] = totInt[1];
        d->numeriS = r.tVENumeriC - r.tVENumeriD;
        balanceBeforeCap = bal;
        const vb::Date dopo = d->date + 1;
        const double netto = since[0] - since[1];
        if (netto > 0 && o.nRitenuta > 0) d->ritenuta = netto - engine::netOfWithholding(netto, dopo, in.ritenute);
        if (d->cap != 0) {
            capFlag = true;
            for (int s = 0; s < 2; ++s) since[s] -= nonCapSince[s];
            double amount = since[0] - since[1];
            // The credit interest is capitalised net of the tax withheld on it.
            if (amount > 0 && o.nRitenuta > 0) {
                const double w = amount - engine::netOfWithholding(amount, dopo, in.ritenute);
                amount -= w;
                withheld += w;
            }
            nonCapSince[0] = nonCapSince[1] = 0;
            offset += amount;
            if (o.nDisponibilita == 0) d->saldoOut = bal + amount;
            d->capText = true;
            d->capAmount = amount;
            lastCapAmount = amount;

            const long long id = [&] {
                auto it = lastIdAt.find(d->date.serial());
                return it == lastIdAt.end() ? 1LL : it->second + 1;
            }();
            mov.addNew();
            mov.setDate(Mov::DataRuriridomento, dopo);
            mov.setText(Mov::Descrizione, QStringLiteral("CAPITALIZZAZIONE INTERESSI"));
            mov.setDate(Mov::MvB_DataValuta, dopo);
            mov.setDouble(Mov::MvB_VEImporto, std::fabs(amount));
            mov.setDouble(Mov::MvB_VLImporto, EuroInLire(std::fabs(amount)));
            mov.setText(Mov::MvB_Segno, amount > 0 ? QStringLiteral("A") : QStringLiteral("D"));
            mov.setInt(Mov::MvB_ID, id);
            mov.setBool(Mov::MvB_Operazione, false);
            mov.setInt(Mov::MvB_IDCausale, 0);
            mov.setInt(Mov::MvB_TipoOperazione, 6);
            mov.setBool(Mov::MvB_Stato, true);
            mov.setBool(Mov::MvB_CBX, false);
            mov.setBool(Mov::MvB_Status, true);
            lastIdAt[dopo.serial()] = id;

            d->interessi = amount;
            since[0] = since[1] = 0;
        } else {
            d->interessi = since[0] - since[1];
            capFlag = false;
        }
        tick(++done, nRows);
    }
    mov.refresh();

    // Day table, written once. Every Lire twin is the conversion of its Euro amount as the
    // row finally holds it, the boundary rows' carried balance and totals included: left at
    // their 0 there, the grid in Lire would show those days another balance than in Euro.
    wa::WorkArea& t = *r.rstRicalcolo;
    auto zeroNumbers = [&t] {
        for (int f = 0; f < Ric::FieldCount; ++f) {
            const wa::FieldType ty = t.fieldDef(f).type;
            if (ty == wa::FieldType::Text) continue;
            t.setDouble(f, 0);
        }
    };
    for (const Day* d : rows) {
        t.addNew();
        zeroNumbers();
        t.setText(Ric::XXX_DataValuta, dateText(d->date));
        t.setDouble(Ric::XXX_VETotali, d->tot);
        t.setDouble(Ric::XXX_VLTotali, EuroInLire(d->tot));
        t.setDouble(Ric::XXX_VETotaliD, d->totD);
        t.setDouble(Ric::XXX_VLTotaliD, EuroInLire(d->totD));
        t.setDouble(Ric::XXX_VETotaliC, d->totC);
        t.setDouble(Ric::XXX_VLTotaliC, EuroInLire(d->totC));
        t.setInt(Ric::XXX_Operazioni, d->ops);
        t.setText(Ric::XXX_DataOperazione, d->dataOperazione.left(10));
        t.setDouble(Ric::XXX_VESaldi, d->saldoOut);
        t.setDouble(Ric::XXX_VLSaldi, EuroInLire(d->saldoOut));
        t.setDouble(Ric::XXX_VESaldiNC, d->saldoNC);
        t.setDouble(Ric::XXX_VLSaldiNC, EuroInLire(d->saldoNC));
        t.setInt(Ric::XXX_Giorni, d->giorni);
        t.setInt(Ric::XXX_GiornoSeriale, d->date.serial());
        t.setInt(Ric::XXX_Capitalizzazione, d->cap);
        t.setInt(Ric::XXX_NCapitalizzazione, d->ncap);
        if (d->period) {
            t.setInt(Ric::XXX_IDTabellaTassiC, d->period->idC);
            t.setText(Ric::TabellaTassiC, d->period->descrizioneC.left(64));
            t.setInt(Ric::XXX_IDTabellaTassiD, d->period->idD);
            t.setText(Ric::TabellaTassiD, d->period->descrizioneD.left(64));
        } else {
            t.setText(Ric::TabellaTassiC, QString());
            t.setText(Ric::TabellaTassiD, QString());
        }
        for (int s = 0; s < 2; ++s) {
            const bool credit = s == 0;
            if (const engine::RateRow* rr = d->rate[s]) {
                t.setDouble(credit ? Ric::XXX_PInteresseC : Ric::XXX_PInteresseD, rr->terms.rate[0]);
                for (int k = 0; k < 4; ++k) {
                    t.setDouble(Ric::band(credit, k, Ric::PInteresse), rr->terms.rate[k]);
                    t.setDouble(Ric::band(credit, k, Ric::VELimite), rr->terms.limit[k]);
                    t.setDouble(Ric::band(credit, k, Ric::VLLimite), rr->lireLimit[k]);
                }
            }
            const double num = d->numeri[s], inte = d->interesse[s];
            t.setDouble(credit ? Ric::XXX_VENumeriC : Ric::XXX_VENumeriD, num);
            t.setDouble(credit ? Ric::XXX_VLNumeriC : Ric::XXX_VLNumeriD, EuroInLire(num));
            t.setDouble(credit ? Ric::XXX_VEInteresseC : Ric::XXX_VEInteresseD, inte);
            t.setDouble(credit ? Ric::XXX_VLInteresseC : Ric::XXX_VLInteresseD, EuroInLire(inte));
            t.setDouble(credit ? Ric::XXX_VEInteresseCProg : Ric::XXX_VEInteresseDProg, d->prog[s]);
            t.setDouble(credit ? Ric::XXX_VLInteresseCProg : Ric::XXX_VLInteresseDProg, EuroInLire(d->prog[s]));
        }
        if (d->side >= 0) {
            const bool credit = d->side == 0;
            const engine::BandSplit& sp = d->split;
            for (int k = 0; k < sp.reached; ++k) {
                t.setDouble(Ric::band(credit, k, Ric::VENumeri), sp.numbers[k]);
                t.setDouble(Ric::band(credit, k, Ric::VLNumeri), EuroInLire(sp.numbers[k]));
                t.setDouble(Ric::band(credit, k, Ric::VEInteresse), sp.interest[k]);
                t.setDouble(Ric::band(credit, k, Ric::VLInteresse), EuroInLire(sp.interest[k]));
            }
            if (sp.openBand >= 0) {
                t.setDouble(Ric::band(credit, sp.openBand, Ric::VELimite), sp.part[sp.openBand]);
                t.setDouble(Ric::band(credit, sp.openBand, Ric::VLLimite), EuroInLire(sp.part[sp.openBand]));
            }
        }
        t.setDouble(Ric::XXX_VERitenuta, d->ritenuta);
        t.setDouble(Ric::XXX_VLRitenuta, EuroInLire(d->ritenuta));
        t.setDouble(Ric::XXX_VENumeriS, d->numeriS);
        t.setDouble(Ric::XXX_VLNumeriS, EuroInLire(d->numeriS));
        t.setDouble(Ric::XXX_VEInteressi, d->interessi);
        t.setDouble(Ric::XXX_VLInteressi, EuroInLire(d->interessi));
        t.setText(Ric::XXX_VEInteressiCap, d->capText ? vb::Format(d->capAmount, in.formatoEuro) : QString());
        t.setText(Ric::XXX_VLInteressiCap,
                  d->capText ? vb::Format(EuroInLire(d->capAmount), in.formatoLire) : QString());
    }

    // Totals row: the last balance with every interest of the period counted once.
    const double finale =
        balanceBeforeCap + (capFlag ? lastCapAmount : 0.0) + (nonCapRun[0] - nonCapRun[1]);
    // What the rows capitalised: without the tax withheld from it, the total would show more
    // interest capitalised than the balances received.
    const double capitalizzato = (totInt[0] - nonCapRun[0]) - (totInt[1] - nonCapRun[1]) - withheld;
    t.addNew();
    zeroNumbers();
    t.setText(Ric::XXX_DataValuta, QStringLiteral("TOTALI"));
    t.setText(Ric::XXX_DataOperazione, QString());
    t.setText(Ric::TabellaTassiC, QString());
    t.setText(Ric::TabellaTassiD, QString());
    t.setInt(Ric::XXX_Giorni, in.al - in.dal + 1);
    t.setDouble(Ric::XXX_VESaldi, finale);
    t.setDouble(Ric::XXX_VLSaldi, EuroInLire(finale));
    t.setDouble(Ric::XXX_VESaldiNC, finale);
    t.setDouble(Ric::XXX_VLSaldiNC, EuroInLire(finale));
    // The numbers columns of this row hold the final balance on its side, not the column's
    // sum: the net numbers take it in, and the printouts read it back as the final balance.
    if (finale > 0) {
        r.tVENumeriC += finale;
        t.setDouble(Ric::XXX_VENumeriC, finale);
        t.setDouble(Ric::XXX_VLNumeriC, EuroInLire(finale));
    } else {
        r.tVENumeriD += std::fabs(finale);
        t.setDouble(Ric::XXX_VENumeriD, std::fabs(finale));
        t.setDouble(Ric::XXX_VLNumeriD, EuroInLire(std::fabs(finale)));
    }
    const double numeriS = r.tVENumeriC - r.tVENumeriD;
    t.setDouble(Ric::XXX_VENumeriS, numeriS);
    t.setDouble(Ric::XXX_VLNumeriS, EuroInLire(numeriS));
    t.setText(Ric::XXX_VEInteressiCap, vb::Format(capitalizzato, in.formatoEuro));
    t.setText(Ric::XXX_VLInteressiCap, vb::Format(EuroInLire(capitalizzato), in.formatoLire));
    t.setDouble(Ric::XXX_VEInteresseD, totInt[1]);
    t.setDouble(Ric::XXX_VLInteresseD, EuroInLire(totInt[1]));
    t.setDouble(Ric::XXX_VEInteresseC, totInt[0]);
    t.setDouble(Ric::XXX_VLInteresseC, EuroInLire(totInt[0]));
    t.setInt(Ric::XXX_Capitalizzazione, 1);
    t.moveFirst();
    step();
    r.outcome = RecalcOutcome::Completed;
}

}  // namespace

QString RecalcResults::testoCompletamento() const {
    return titoloElaborazione(dal, al) + QStringLiteral(" Eseguita in ") + QString::number(secondi) +
           QStringLiteral(" Secondi");
}

RecalcResults RIC_Elabora(const RecalcInputs& in, engine::ProgressSink& progress, prompt::Prompt& prompt) {
    const auto start = std::chrono::steady_clock::now();
    RecalcResults r;
    r.dal = in.dal;
    r.al = in.al;
    r.mask = in.mask;
    r.options = in.options;
    Run run{in, progress, prompt, r, 0, 0, QString()};
    // A divisor not above 0 is refused once, before the run: row by row it would give a
    // box at every row and a run of no numbers reported as complete.
    if (!engine::divisoreAccettato(in.options.nDivisoreRic, prompt)) {
        r.outcome = RecalcOutcome::Failed;
        progress.finished();
        return r;
    }
    try {
        run.execute();
        if (r.outcome != RecalcOutcome::NoDayRowLeft) r.phase = run.phase;
    } catch (const vb::Error& e) {
        r.outcome = RecalcOutcome::Failed;
        r.phase = run.phase;
        if (in.beforeExitBox) in.beforeExitBox(r);
        engine::showStandardError(prompt, e, QStringLiteral("Elaborazione Movimenti"));
    }
    r.secondi = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    progress.finished();
    return r;
}

}  // namespace recalc
