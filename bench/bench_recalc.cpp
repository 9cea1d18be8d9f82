// The interest recalculation on the shared account of realistic size (100,000
// movements over 20 years, two quarterly-changing four-band tables, a complex closing
// movement each quarter) under a three-period schedule, quarterly capitalisation,
// withholding, CMS and quarterly charges included.
//
// Measures extraction plus run against the floor of reading the same movements from
// SQLite into a plain vector, with days pruned and with every day shown, and prints
// the ratios and the process's peak memory.

#include "bench_account.h"
#include "platform/prompt_double.h"
#include "recalculation/run.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace benchdata;
using Clock = std::chrono::steady_clock;

struct PlainMovement {
    vb::Date booked, valuta;
    long long id, causale;
    double euro, lire;
    QString segno;
    int tipo;
};

double g_readSeconds = 0, g_runSeconds[2] = {0, 0};

void BM_ReadMovementsIntoVector(benchmark::State& state) {
    Account& a = account();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::vector<PlainMovement> out;
        auto q = a.conto->query(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7, %8 FROM %9 ORDER BY %1, %2 ASC")
                                    .arg(n(M::DataRuriridomento), n(M::MvB_ID), n(M::MvB_VEImporto),
                                         n(M::MvB_VLImporto), n(M::MvB_DataValuta), n(M::MvB_Segno),
                                         n(M::MvB_IDCausale), n(M::MvB_TipoOperazione), n(M::name)));
        while (q.next())
            out.push_back({q.getDate(0), q.getDate(4), q.getInt(1), q.getInt(6), q.getDouble(2), q.getDouble(3),
                           q.getText(5), static_cast<int>(q.getInt(7))});
        benchmark::DoNotOptimize(out.data());
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        state.counters["movements"] = static_cast<double>(out.size());
    }
    g_readSeconds = total / static_cast<double>(state.iterations());
}

void BM_ExtractionAndRecalculation(benchmark::State& state) {
    const int tutti = static_cast<int>(state.range(0));
    const recalc::RecalcInputs in = recalcInputs(tutti);
    prompt::ScriptedPrompt prompt;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const recalc::RecalcResults r = recalc::RIC_Elabora(in, engine::noProgress(), prompt);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        if (!r.completed()) state.SkipWithError("the run did not complete");
        state.counters["movements"] = r.nRegistrazioni;
        state.counters["day_rows"] = r.rstRicalcolo->recordCount();
    }
    g_runSeconds[tutti] = total / static_cast<double>(state.iterations());
}

BENCHMARK(BM_ReadMovementsIntoVector)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ExtractionAndRecalculation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // The account is generated once, outside the timings.
    if (runBenchmarks(argc, argv, [] { account(); })) return 1;
    for (int tutti : {0, 1}) {
        if (g_readSeconds > 0 && g_runSeconds[tutti] > 0)
            std::printf("%s: extraction + run %.1f ms, read into vector %.1f ms, ratio %.2f (bar 3)\n",
                        tutti ? "every day shown" : "days pruned", g_runSeconds[tutti] * 1000, g_readSeconds * 1000,
                        g_runSeconds[tutti] / g_readSeconds);
    }
    printPeakMemory();
    return 0;
}
