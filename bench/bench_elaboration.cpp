// The staircase printouts on the shared account (100,000 movements, 20 years): the
// analytic statement filling VOR_Elaborazione against a plain prepared insert of as many
// rows in one transaction (bar 3x), and the synthetic statement rendered to PDF (bar 50
// pages a second).

#include "bench_account.h"
#include "elaboration/scalare.h"
#include "engine/elaboration.h"
#include "platform/prompt_double.h"
#include "platform/report.h"

#include <QApplication>
#include <QFileInfo>

namespace {

using benchdata::account;

double g_analytic = 0, g_plain = 0;
int g_rows = 0;

engine::EngineResults& results() {
    static engine::EngineResults r = [] {
        engine::EngineResults out;
        benchdata::Account& a = account();
        prompt::ScriptedPrompt prompt;
        engine::extractForRun(out, *a.conto, *a.interno, a.options, engine::noProgress(), prompt, true);
        engine::RunSettings settings;
        settings.bSilenzioso = true;
        settings.traceFolder = a.traceFolder;
        engine::Elaborazione_Movimenti(out, a.options, {a.interno.get(), a.conto.get()}, engine::noProgress(), prompt,
                                       settings);
        return out;
    }();
    return r;
}

void BM_AnalyticStatement(benchmark::State& state) {
    engine::EngineResults& r = results();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        g_rows = elaborazione::writeAnalytic(*account().conto, *r.rstWorkArea, *r.rstMovimenti, 1, false);
        g_analytic = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["rows"] = g_rows;
}

// The same number of rows of the same 40 columns, values already at hand.
void BM_PlainInsert(benchmark::State& state) {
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
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        db::Transaction tx(conto);
        conto.exec(QStringLiteral("DELETE FROM VOR_Elaborazione"));
        db::Statement insert(conto, QStringLiteral("INSERT INTO VOR_Elaborazione (%1) VALUES (%2)")
                                        .arg(cols.join(u','), marks.join(u',')));
        for (int row = 0; row < g_rows; ++row) insert.exec(values);
        tx.commit();
        g_plain = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
}

void BM_SyntheticToPdf(benchmark::State& state) {
    benchdata::Account& a = account();
    engine::EngineResults& r = results();
    elaborazione::writeStaircase(*a.conto, *r.rstWorkArea, false);
    report::Sources sources;
    sources.internal = a.interno.get();
    sources.account = a.conto.get();
    sources.tableSource = {0, 1, 1, -1, -1, -1, -1, -1, -1, -1};
    report::Destination d;
    d.kind = report::Destination::Kind::File;
    d.filePath = QDir(a.dir.path()).filePath(QStringLiteral("scalare.pdf"));
    const QString tpl = QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../reports/VOR_ELABORAZIONE01.RPT"));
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

BENCHMARK(BM_AnalyticStatement)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SyntheticToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // fonts and the PDF writer need the application
    if (benchdata::runBenchmarks(argc, argv, [] {
            account().interno->exec(QStringLiteral("INSERT INTO VOR_HReports (DataStampa, CodiceReport, Divisa) "
                                                   "VALUES ('17/12/2026', 'VOR_ELABORAZIONE01', 0)"));
            results();
        }))
        return 1;
    if (g_plain > 0)
        std::printf("analytic statement %.1f ms for %d rows, plain insert %.1f ms, ratio %.2f (bar 3)\n",
                    g_analytic * 1000, g_rows, g_plain * 1000, g_analytic / g_plain);
    benchdata::printPeakMemory();
    return 0;
}
