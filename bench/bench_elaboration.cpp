// The staircase printouts on the shared account (100,000 movements, 20 years): the
// analytic statement filling VOR_Elaborazione against a plain prepared insert of as many
// rows in one transaction (bar 3x), and the synthetic statement rendered to PDF (bar 50
// pages a second). The statement summary's four computations against one plain pass
// over the day rows, and one recomputation of the totals window (three movement totals
// and the numbers) against plain loops over vectors of the same fields (bars 3x). Each
// run and its floor are timed in turn (bench_timing.h).

#include "bench_account.h"
#include "elaboration/riepilogo.h"
#include "elaboration/scalare.h"
#include "engine/movements.h"
#include "shell/modVORComune.h"
#include "engine/elaboration.h"
#include "platform/prompt_double.h"
#include "platform/report.h"

#include <QApplication>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using benchdata::account;

engine::EngineResults& results() {
    static engine::EngineResults r = [] {
        engine::EngineResults out;
        benchdata::Account& a = account();
        prompt::ScriptedPrompt prompt;
        engine::extractForRun(out, *a.conto, *a.interno, a.options, engine::noProgress(), prompt, true);
        engine::RunSettings settings;
        settings.bSilenzioso = true;
        settings.traceFolder = a.traceFolder;
        engine::Elaborazione_Movimenti(out, a.options, {a.interno.get(), a.conto.get(), {}}, engine::noProgress(), prompt,
                                       settings);
        return out;
    }();
    return r;
}

int analyticStatement() {
    engine::EngineResults& r = results();
    return elaborazione::writeAnalytic(*account().conto, *r.rstWorkArea, *r.rstMovimenti, 1, false);
}

// The same number of rows of the same 40 columns, values already at hand.
std::function<void()> plainInsert(int rows) {
    db::Connection& conto = *account().conto;
    QStringList cols, marks;
    const db::Query q = conto.query(QStringLiteral("SELECT * FROM VOR_Elaborazione LIMIT 0"));
    for (int i = 0; i < q.columnCount() && cols.size() < 40; ++i) {
        if (q.columnName(i) == u"VOE_ID") continue;
        cols << q.columnName(i);
        marks << QStringLiteral("?");
    }
    db::Params values;
    for (int i = 0; i < cols.size(); ++i)
        values.push_back(cols[i].contains(u"Data") ? vb::Variant(vb::Date::fromYmd(2010, 3, 1))
                         : cols[i] == u"Descrizione" ? vb::Variant(QStringLiteral("BONIFICO"))
                                                     : vb::Variant(1234.5 + i));
    const QString sql = QStringLiteral("INSERT INTO VOR_Elaborazione (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u','));
    return [&conto, sql, values, rows] {
        db::Transaction tx(conto);
        conto.exec(QStringLiteral("DELETE FROM VOR_Elaborazione"));
        db::Statement insert(conto, sql);
        for (int row = 0; row < rows; ++row) insert.exec(values);
        tx.commit();
    };
}

void BM_AnalyticStatement(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) rows = analyticStatement();
    state.counters["rows"] = rows;
}

void BM_PlainInsert(benchmark::State& state) {
    const auto insert = plainInsert(analyticStatement());
    for (auto _ : state) insert();
}

void BM_SyntheticToPdf(benchmark::State& state) {
    benchdata::Account& a = account();
    engine::EngineResults& r = results();
    elaborazione::writeStaircase(*a.conto, *r.rstWorkArea, false);
    report::Sources sources;
    sources.internal = a.interno.get();
    sources.account = a.conto.get();
    sources.tableSource = {0, 1, 1, -1, -1, -1, -1, -1, -1, -1};
    sources.headerTable = QStringLiteral("VOR_HReports");
    report::Destination d;
    d.kind = report::Destination::Kind::File;
    d.filePath = QDir(a.dir.path()).filePath(QStringLiteral("scalare.pdf"));
    const QString tpl = QStringLiteral(VOR_SOURCE_DIR "/reports/VOR_ELABORAZIONE01.RPT");
    int pages = 0;
    for (auto _ : state) {
        const report::Result res = report::run(tpl, sources, d);
        if (!res.ok()) {
            state.SkipWithError(res.message.toStdString().c_str());
            return;
        }
        pages = res.pages;
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}


double g_sink = 0;

// The summary's reader and its creditor, debtor, CMS and charges computations.
void summaryComputations() {
    engine::EngineResults& r = results();
    static const std::vector<riepilogo::Condizione> condizioni{{vb::Date::fromYmd(1990, 1, 1), 0.5, 1, 27, 0, 0, 0, 1.5}};
    const auto giorni = riepilogo::LeggiGiorni(*r.rstWorkArea, false);
    const auto c = riepilogo::InteressiC_Calcola(giorni, condizioni);
    const auto d = riepilogo::InteressiD_Calcola(giorni);
    const auto cms = riepilogo::CMS_Calcola(giorni, condizioni, false);
    const auto spese = riepilogo::Spese_Calcola(condizioni, *riepilogo::Valuta(giorni.front()), false);
    g_sink += c.dInteressiC + d.dInteressiD + cms.entroFido.base + spese.costoOperazione;
    benchmark::DoNotOptimize(g_sink);
}

// One pass over the day rows reading the fields the summary reads.
void plainDayPass() {
    const wa::WorkArea& a = *results().rstWorkArea;
    namespace Day = engine::Day;
    const int fields[] = {Day::XXX_PInteresseD, Day::XXX_PInteresseC, Day::XXX_VESaldi,      Day::XXX_VEFido,
                          Day::XXX_VENumeriD,   Day::XXX_VENumeriC,   Day::XXX_VENumeriDFF,  Day::XXX_VEInteresseD,
                          Day::XXX_VEInteresseC, Day::XXX_VEInteresseDFF};
    // Each row's figures summed apart, so that no sum waits on a store across rows.
    long long whole = 0;
    double sum = 0;
    for (int pos = 0; pos < a.recordCount(); ++pos) {
        const wa::RowRef row = a.rowAt(pos);
        // The date's text itself, not only its length: the summary looks at it to
        // tell the closing row.
        const QString& data = row.getText(Day::XXX_DataValuta);
        whole += (data.isEmpty() ? 0 : data.front().unicode()) + row.getInt(Day::XXX_Giorni);
        double figures = 0;
        for (int f : fields) figures += row.getDouble(f);
        sum += figures;
    }
    g_sink += sum + static_cast<double>(whole);
    benchmark::DoNotOptimize(g_sink);
}

// The totals window's recomputation, headless.
void totalsRecompute() {
    engine::EngineResults& r = results();
    double dare = 0, avere = 0, spese = 0, cms = 0, interessi = 0;
    modVORComune::Totali_TipoOperazione(r.rstMovimenti.get(), 3, dare, avere);
    spese = dare - avere;
    modVORComune::Totali_TipoOperazione(r.rstMovimenti.get(), 7, dare, avere);
    cms = dare - avere;
    modVORComune::Totali_TipoOperazione(r.rstMovimenti.get(), 2, dare, avere);
    interessi = dare;
    const auto giorni = riepilogo::LeggiGiorni(*r.rstWorkArea, false);
    const auto t = riepilogo::Numeri_Calcola(giorni, 100, 365, spese, cms, interessi, {});
    g_sink += t.TEG1 + t.TEG2;
    benchmark::DoNotOptimize(g_sink);
}

// The same sums over plain vectors: three passes over the movements, one over the days.
std::function<void()> plainTotals() {
    engine::EngineResults& r = results();
    struct Mv {
        int tipo;
        bool stato, dare;
        double importo;
    };
    struct Dy {
        long long giorni;
        double numeriD, numeriDFF, numeriC, saldo;
    };
    std::vector<Mv> mv;
    std::vector<Dy> dy;
    // Every extracted row, as the totals count them, not only those the set's filter shows.
    const wa::WorkArea m = r.rstMovimenti->clone();
    namespace Mov = engine::Mov;
    namespace Day = engine::Day;
    for (int pos = 0; pos < m.recordCount(); ++pos) {
        const wa::RowRef row = m.rowAt(pos);
        mv.push_back({static_cast<int>(row.getInt(Mov::MvB_TipoOperazione)), row.getBool(Mov::MvB_Stato),
                      row.getText(Mov::MvB_Segno) == u"D", row.getDouble(Mov::MvB_VEImporto)});
    }
    const wa::WorkArea& a = *r.rstWorkArea;
    for (int pos = 0; pos < a.recordCount(); ++pos) {
        const wa::RowRef row = a.rowAt(pos);
        dy.push_back({row.getInt(Day::XXX_Giorni), row.getDouble(Day::XXX_VENumeriD), row.getDouble(Day::XXX_VENumeriDFF),
                      row.getDouble(Day::XXX_VENumeriC), row.getDouble(Day::XXX_VESaldi)});
    }
    return [mv = std::move(mv), dy = std::move(dy)] {
        for (int tipo : {3, 7, 2}) {
            double dare = 0, avere = 0;
            for (const Mv& v : mv)
                if (v.tipo == tipo && v.stato) (v.dare ? dare : avere) += v.importo;
            g_sink += dare - avere;
        }
        double n1 = 0, nc = 0, mx = 0;
        long long gd = 0;
        for (const Dy& g : dy) {
            if (g.giorni <= 0) continue;
            if (g.numeriD > 0 || g.numeriDFF > 0) gd += g.giorni;
            n1 += g.numeriD + g.numeriDFF;
            nc += g.numeriC;
            if (g.saldo < mx) mx = g.saldo;
        }
        g_sink += n1 + nc + mx + static_cast<double>(gd);
        benchmark::DoNotOptimize(g_sink);
    };
}

void BM_SummaryComputations(benchmark::State& state) {
    for (auto _ : state) summaryComputations();
    state.counters["rows"] = results().rstWorkArea->recordCount();
}

void BM_PlainDayPass(benchmark::State& state) {
    for (auto _ : state) plainDayPass();
}

void BM_TotalsRecompute(benchmark::State& state) {
    for (auto _ : state) totalsRecompute();
    state.counters["movements"] = results().rstMovimenti->recordCount();
}

void BM_PlainTotals(benchmark::State& state) {
    const auto totals = plainTotals();
    for (auto _ : state) totals();
}

BENCHMARK(BM_AnalyticStatement)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SyntheticToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SummaryComputations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDayPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TotalsRecompute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTotals)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchdata::offscreenUnlessNamed();
    QApplication app(argc, argv);  // fonts and the PDF writer need the application
    if (benchdata::runBenchmarks(argc, argv, [] {
            account().interno->exec(QStringLiteral("INSERT INTO VOR_HReports (DataStampa, CodiceReport, Divisa) "
                                                   "VALUES ('17/12/2026', 'VOR_ELABORAZIONE01', 0)"));
            results();
        }))
        return 1;
    const int rows = analyticStatement();
    std::printf("analytic statement: %d rows\n", rows);
    benchdata::compare("analytic statement", analyticStatement, "plain insert", plainInsert(rows));
    benchdata::compare("summary's four computations", summaryComputations, "plain day pass", plainDayPass, 3, 21);
    benchdata::compare("totals recomputation", totalsRecompute, "plain loops", plainTotals(), 3, 21);
    benchdata::printPeakMemory();
    return 0;
}
