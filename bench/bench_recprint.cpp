// The recalculation's complete summary on the shared account of realistic size (the
// recalculation benchmark's run): filling VOR_Elaborazione from the day rows against a
// plain prepared-insert loop of as many rows and values in one transaction, the two
// timed in turn (bar 3x), and the printout rendered to PDF (bar 50 pages a second).

#include "bench_print.h"
#include "platform/prompt_double.h"
#include "platform/report.h"
#include "recalculation/day_table.h"
#include "recalculation/run.h"
#include "recalculation/settings_store.h"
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

void BM_CompleteSummaryFill(benchmark::State& state) {
    Account& a = account();
    const wa::WorkArea& t = *results().rstRicalcolo;
    for (auto _ : state) benchmark::DoNotOptimize(recalc::RIC_ScriviRiepilogoCompleto(*a.conto, t, false));
    state.counters["rows"] = t.recordCount();
}

// The floor: the same number of rows and values, taken straight from the day rows.
void BM_PlainPreparedInsertLoop(benchmark::State& state) {
    const auto insert = plainElaborazioneInsert(*account().conto, *results().rstRicalcolo, Ric::XXX_VLSaldi);
    for (auto _ : state) insert();
}

void BM_CompleteSummaryToPdf(benchmark::State& state) {
    Account& a = account();
    recalc::RIC_ScriviRiepilogoCompleto(*a.conto, *results().rstRicalcolo, false);
    QHash<QString, report::ColumnFunction> functions;
    for (auto& [name, function] : recalc::funzioniRapporto()) functions.insert(name, std::move(function));
    reportToPdf(state, a, QStringLiteral("VOR_RICALCOLO_003"), std::move(functions));
}

BENCHMARK(BM_CompleteSummaryFill)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainPreparedInsertLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CompleteSummaryToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchdata::offscreenUnlessNamed();
    QApplication app(argc, argv);  // fonts and the PDF writer need the application
    if (runBenchmarks(argc, argv, [] { results(); })) return 1;
    Account& a = account();
    const wa::WorkArea& t = *results().rstRicalcolo;
    compare("complete summary fill",
            [&] { benchmark::DoNotOptimize(recalc::RIC_ScriviRiepilogoCompleto(*a.conto, t, false)); },
            "plain insert loop", plainElaborazioneInsert(*a.conto, t, Ric::XXX_VLSaldi));
    return 0;
}
