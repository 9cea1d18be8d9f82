// The recalculation's complete summary on the shared account of realistic size (the
// recalculation benchmark's run): filling VOR_Elaborazione from the day rows against a
// plain prepared-insert loop of as many rows and values in one transaction (bar 3x),
// and the printout rendered to PDF (bar 50 pages a second).

#include "bench_account.h"
#include "platform/prompt_double.h"
#include "platform/report.h"
#include "recalculation/day_table.h"
#include "recalculation/run.h"
#include "recalculation/stampe.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace benchdata;
namespace Ric = recalc::Ric;

recalc::RecalcResults& results() {
    static recalc::RecalcResults r = [] {
        prompt::ScriptedPrompt prompt;
        return recalc::RIC_Elabora(recalcInputs(0), engine::noProgress(), prompt);
    }();
    return r;
}

double g_fill = 0, g_plain = 0;

void BM_CompleteSummaryFill(benchmark::State& state) {
    Account& a = account();
    const wa::WorkArea& t = *results().rstRicalcolo;
    timed(state, g_fill, [&] { benchmark::DoNotOptimize(recalc::RIC_ScriviRiepilogoCompleto(*a.conto, t, false)); });
    state.counters["rows"] = t.recordCount();
}

// The floor: the same number of rows and values, taken straight from the day rows.
void BM_PlainPreparedInsertLoop(benchmark::State& state) {
    Account& a = account();
    const wa::WorkArea& t = *results().rstRicalcolo;
    QStringList cols;
    {
        db::Query q = a.conto->query(QStringLiteral("PRAGMA table_info(VOR_Elaborazione)"));
        while (q.next()) {
            const QString name = q.value(1).toString();
            if (name != u"VOE_ID" && name != u"VOE_DataOperazione") cols << name;
        }
    }
    const QString sql = QStringLiteral("INSERT INTO VOR_Elaborazione (%1) VALUES (%2)")
                            .arg(cols.join(u','), QStringList(cols.size(), QStringLiteral("?")).join(u','));
    timed(state, g_plain, [&] {
        db::Transaction tx(*a.conto);
        a.conto->exec(QStringLiteral("DELETE FROM VOR_Elaborazione"));
        db::Statement insert(*a.conto, sql);
        db::Params p(std::size_t(cols.size()));
        for (int pos = 0; pos < t.recordCount(); ++pos) {
            p[0] = vb::Date::fromYmd(2000, 1, 1) + pos;
            for (int c = 1; c < cols.size(); ++c) p[std::size_t(c)] = t.doubleAt(pos, Ric::XXX_VLSaldi + c % 20);
            insert.exec(p);
        }
        tx.commit();
    });
}

void BM_CompleteSummaryToPdf(benchmark::State& state) {
    Account& a = account();
    recalc::RIC_ScriviRiepilogoCompleto(*a.conto, *results().rstRicalcolo, false);
    if (a.interno->query(QStringLiteral("SELECT 1 FROM VOR_HReports")).next() == false)
        a.interno->exec(QStringLiteral("INSERT INTO VOR_HReports (CodiceReport) VALUES ('VOR_RICALCOLO_003')"));
    report::Sources s;
    s.internal = a.interno.get();
    s.account = a.conto.get();
    s.tableSource = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1};
    s.headerTable = QStringLiteral("VOR_HReports");
    report::Destination d;
    d.kind = report::Destination::Kind::File;
    d.filePath = QDir(a.dir.path()).filePath(QStringLiteral("ricalcolo003.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const report::Result r =
            report::run(QStringLiteral(VOR_SOURCE_DIR "/reports/VOR_RICALCOLO_003.RPT"), s, d);
        if (!r.ok()) {
            state.SkipWithError(r.message.toStdString().c_str());
            return;
        }
        pages = r.pages;
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_CompleteSummaryFill)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainPreparedInsertLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CompleteSummaryToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // fonts and the PDF writer need the application
    if (runBenchmarks(argc, argv, [] { results(); })) return 1;
    if (g_fill > 0 && g_plain > 0)
        std::printf("complete summary fill %.1f ms, plain insert loop %.1f ms: %.2fx (bar 3x)\n", g_fill * 1000,
                    g_plain * 1000, g_fill / g_plain);
    return 0;
}
