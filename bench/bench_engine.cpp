// The interest elaboration on an account of realistic size: 100,000 movements over
// 20 years, two general rate tables changing every quarter with four bands, and a
// complex closing movement with its breakdown at every quarter's end.
//
// Measures the extraction plus the elaboration run (trace file included) against the
// floor of reading the same movements from SQLite into a plain vector, the two timed in
// turn (bench_timing.h), and prints the ratio and the process's peak memory.

#include "engine/elaboration.h"
#include "engine/movements.h"
#include "bench_account.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"
#include "schema/databases.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using namespace benchdata;

struct PlainMovement {
    vb::Date booked, valuta;
    long long id, causale;
    double euro, lire;
    QString segno, descrizione;
    bool operazione;
    int tipo;
};

// The floor: the extraction's own selection, read into a vector.
std::size_t readIntoVector() {
    Account& a = account();
    std::vector<PlainMovement> out;
    auto q = a.conto->query(
        QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8, %9, %10 FROM %11 WHERE %1>=? AND %1<=? "
                       "ORDER BY %5, %2 ASC")
            .arg(n(M::DataRuriridomento), n(M::MvB_ID), n(M::MvB_VEImporto), n(M::MvB_VLImporto),
                 n(M::MvB_DataValuta), n(M::MvB_Segno), n(M::MvB_Operazione), n(M::MvB_IDCausale),
                 n(M::MvB_TipoOperazione))
            .arg(n(M::Descrizione), n(M::name)),
        {a.options.sPeriodoDal, a.options.sPeriodoAl});
    while (q.next()) {
        out.push_back({q.getDate(0), q.getDate(4), q.getInt(1), q.getInt(7), q.getDouble(2), q.getDouble(3),
                       q.getText(5), q.getText(9), q.getInt(6) != 0, static_cast<int>(q.getInt(8))});
    }
    benchmark::DoNotOptimize(out.data());
    return out.size();
}

// The extraction and the run, trace file included.
engine::RunStatus extractionAndRun(engine::EngineResults& results) {
    Account& a = account();
    prompt::ScriptedPrompt prompt;
    engine::extractForRun(results, *a.conto, *a.interno, a.options, engine::noProgress(), prompt, true);
    engine::RunSettings settings;
    settings.bSilenzioso = true;
    settings.traceFolder = a.traceFolder;
    return engine::Elaborazione_Movimenti(results, a.options, {a.interno.get(), a.conto.get()}, engine::noProgress(),
                                          prompt, settings);
}

void BM_ReadMovementsIntoVector(benchmark::State& state) {
    for (auto _ : state) state.counters["movements"] = static_cast<double>(readIntoVector());
}

void BM_ExtractionAndRun(benchmark::State& state) {
    for (auto _ : state) {
        engine::EngineResults results;
        if (extractionAndRun(results) != engine::RunStatus::Completed) state.SkipWithError("the run did not complete");
        state.counters["movements"] = results.rstMovimenti->recordCount();
        state.counters["day_rows"] = results.rstWorkArea->recordCount();
    }
}

// The run alone, on one extraction made outside the timing.
void BM_ElaborationRunOnly(benchmark::State& state) {
    Account& a = account();
    prompt::ScriptedPrompt prompt;
    engine::EngineResults results;
    engine::extractForRun(results, *a.conto, *a.interno, a.options, engine::noProgress(), prompt, true);
    engine::RunSettings settings;
    settings.bSilenzioso = true;
    settings.traceFolder = a.traceFolder;
    for (auto _ : state) {
        const engine::RunStatus status = engine::Elaborazione_Movimenti(
            results, a.options, {a.interno.get(), a.conto.get()}, engine::noProgress(), prompt, settings);
        if (status != engine::RunStatus::Completed) state.SkipWithError("the run did not complete");
    }
}

BENCHMARK(BM_ReadMovementsIntoVector)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExtractionAndRun)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ElaborationRunOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // The account is generated once, outside the timings.
    if (runBenchmarks(argc, argv, [] { account(); })) return 1;
    // 11 rounds: with 7 the median on a loaded machine swung from 2.1 to 3.1, while the
    // run's instructions stay under 2.5 times the floor's.
    compare("extraction + run", [] {
        engine::EngineResults results;
        extractionAndRun(results);
    }, "read into vector", readIntoVector, 3, 11);
    printPeakMemory();
    return 0;
}
