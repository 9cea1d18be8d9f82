// The interest recalculation on the shared account of realistic size (100,000
// movements over 20 years, two quarterly-changing four-band tables, a complex closing
// movement each quarter) under a three-period schedule, quarterly capitalisation,
// withholding, CMS and quarterly charges included.
//
// Measures extraction plus run against the floor of reading the same movements from
// SQLite into a plain vector, with days pruned and with every day shown, each timed in
// turn with the floor (bench_timing.h), then the pruned run once more through the window's
// bars on the screen (each row moves its bar and yields; the bars pace the window's
// events), and prints the ratios and the process's peak memory.

#include "bench_account.h"
#include "platform/prompt_double.h"
#include "recalculation/run.h"
#include "recalculation/two_bars_ui.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace benchdata;

recalc::RecalcResults extractionAndRecalculation(const recalc::RecalcInputs& in,
                                                 engine::ProgressSink& progress = engine::noProgress()) {
    prompt::ScriptedPrompt prompt;
    return recalc::RIC_Elabora(in, progress, prompt);
}

void BM_ReadMovementsIntoVector(benchmark::State& state) {
    for (auto _ : state) state.counters["movements"] = static_cast<double>(readMovementsIntoVector());
}

void BM_ExtractionAndRecalculation(benchmark::State& state) {
    const recalc::RecalcInputs in = recalcInputs(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const recalc::RecalcResults r = extractionAndRecalculation(in);
        if (!r.completed()) state.SkipWithError("the run did not complete");
        state.counters["movements"] = r.nRegistrazioni;
        state.counters["day_rows"] = r.rstRicalcolo->recordCount();
    }
}

BENCHMARK(BM_ReadMovementsIntoVector)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExtractionAndRecalculation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchdata::offscreenUnlessNamed();
    QApplication app(argc, argv);
    // The account is generated once, outside the timings.
    if (runBenchmarks(argc, argv, [] { account(); })) return 1;
    for (int tutti : {0, 1}) {
        const recalc::RecalcInputs in = recalcInputs(tutti);
        compare(tutti ? "every day shown: extraction + run" : "days pruned: extraction + run",
                [&] { extractionAndRecalculation(in); }, "read into vector", readMovementsIntoVector);
    }
    {
        QWidget window;  // the window's message and two bars, on the screen as in the program
        auto* layout = new QVBoxLayout(&window);
        auto* messaggi = new QLabel(&window);
        auto* fase = new QProgressBar(&window);
        auto* totale = new QProgressBar(&window);
        for (QWidget* c : {static_cast<QWidget*>(messaggi), static_cast<QWidget*>(fase), static_cast<QWidget*>(totale)})
            layout->addWidget(c);
        window.resize(800, 120);
        window.show();
        QCoreApplication::processEvents();
        recalc::DueBarre bars(messaggi, fase, totale);
        const recalc::RecalcInputs in = recalcInputs(0);
        compare("days pruned, the window's bars: extraction + run", [&] { extractionAndRecalculation(in, bars); },
                "read into vector", readMovementsIntoVector);
    }
    printPeakMemory();
    return 0;
}
