// The reference-date recalculation on the shared account of realistic size (100,000
// movements over 20 years, quarterly-changing four-band tables, a complex closing
// movement each quarter) under a three-period schedule, two credit lines and two CMS
// rows: options, extraction and run against the floor of reading the same movements
// from SQLite into a plain vector, the two timed in turn (bench_timing.h), and the
// process's peak memory.

#include "bench_account.h"
#include "platform/prompt_double.h"
#include "refdate/run.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace benchdata;

void BM_ReadMovementsIntoVector(benchmark::State& state) {
    for (auto _ : state) readMovementsIntoVector();
}

refdate::InputRD inputs() {
    Account& a = account();
    const recalc::RecalcInputs r = recalcInputs(0);
    refdate::InputRD in;
    in.conto = a.conto.get();
    in.interno = a.interno.get();
    in.dal = r.dal;
    in.al = r.al;
    in.tabelleTassi = r.tabelleTassi;
    in.ritenute = r.ritenute;
    for (const auto& [year, euro] : {std::pair{2000, 20000.0}, {2010, 50000.0}}) {
        const vb::Date from = vb::Date::fromYmd(year, 1, 1);
        in.fidi.push_back({from, from.serial(), year, euro * kLire, euro});
    }
    for (const auto& [year, rate] : {std::pair{2000, 0.5f}, {2009, 0.25f}}) {
        const vb::Date from = vb::Date::fromYmd(year, 1, 1);
        cms::RigaCMS row{year, from, {rate, rate * 2, 0, 0}, {10000, 0, 0, 0}, {10000 * kLire, 0, 0, 0}};
        in.cms.push_back({row, from.serial()});
    }
    return in;
}

// The run as its window starts it: the options read, then extraction and run.
refdate::RisultatoRD optionsExtractionAndRun(refdate::InputRD& in) {
    prompt::ScriptedPrompt prompt;
    refdate::RICD_LeggiTipoData(*in.conto, in.opzioni);
    refdate::RICD_LeggiImpostazioni(*in.conto, in.al, prompt, in.opzioni);
    return refdate::RICD_Elabora(in, engine::noProgress(), prompt);
}

void BM_OptionsExtractionAndRun(benchmark::State& state) {
    refdate::InputRD in = inputs();
    int rows = 0, movements = 0;
    bool completed = true;
    for (auto _ : state) {
        const refdate::RisultatoRD r = optionsExtractionAndRun(in);
        completed = completed && r.completed();
        rows = r.rstGiorni ? r.rstGiorni->recordCount() : 0;
        movements = r.nRegistrazioni;
    }
    if (!completed) state.SkipWithError("the run did not complete");
    state.counters["movements"] = movements;
    state.counters["day_rows"] = rows;
}

BENCHMARK(BM_ReadMovementsIntoVector)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OptionsExtractionAndRun)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // The account is generated once, outside the timings.
    if (runBenchmarks(argc, argv, [] { account(); })) return 1;
    refdate::InputRD in = inputs();
    compare("options, extraction and run", [&] { optionsExtractionAndRun(in); }, "read into vector", readMovementsIntoVector);
    printPeakMemory();
    return 0;
}
