// The TEG analysis on the shared bench account (100,000 movements over 20 years, the
// statement's rate tables changing every quarter with four bands, a complex closing
// movement at every quarter's end): the whole run (averages, extraction, phases A-D,
// rates, the recalculation as the bank answered Yes, the five variants) and the numbers
// by booking date.
//
// Measured against the floor of reading the same movements and breakdown rows into a
// plain vector, the two timed in turn (bench_timing.h); prints the ratio, one numbers pass's time and the peak memory. The
// quarterly TEG over the same span (its typed read of the movements included) is
// measured against the TEG analysis.

#include "bench_account.h"
#include "bench_teg_settings.h"
#include "engine/rate_loading.h"
#include "platform/prompt_double.h"
#include "teg/analysis.h"
#include "teg/extraction.h"
#include "teg/quarterly.h"
#include "teg/run.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

using namespace benchdata;
using Clock = std::chrono::steady_clock;

double g_passSeconds = 0;

// Processor time of a call, steadier than elapsed time on a machine shared with other work.
double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
template <typename F>
double cpuSecondsOf(F&& body) {
    const double c0 = cpuNow();
    body();
    return cpuNow() - c0;
}

struct PlainRow {
    vb::Date booked, valuta;
    long long id;
    double euro, lire;
    QString segno;
    int tipo;
};

// The floor: the movements and the breakdown rows, read into plain vectors.
void readMovementsAndBreakdowns() {
    Account& a = account();
    std::vector<PlainRow> out;
    auto q = a.conto->query(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 ORDER BY %3")
                                .arg(n(M::DataRuriridomento), n(M::MvB_DataValuta), n(M::MvB_ID), n(M::MvB_VEImporto),
                                     n(M::MvB_VLImporto), n(M::MvB_Segno), n(M::MvB_TipoOperazione), n(M::name)));
    while (q.next())
        out.push_back({q.getDate(0), q.getDate(1), q.getInt(2), q.getDouble(3), q.getDouble(4), q.getText(5),
                       static_cast<int>(q.getInt(6))});
    auto x = a.conto->query(QStringLiteral("SELECT * FROM %1").arg(n(X::name)));
    std::vector<std::array<double, 8>> cbx;
    while (x.next()) {
        std::array<double, 8> row{};
        for (int i = 0; i < 8; ++i) row[i] = x.getDouble(i + 1);
        cbx.push_back(row);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(cbx.data());
}

void BM_ReadMovementsAndBreakdowns(benchmark::State& state) {
    for (auto _ : state) readMovementsAndBreakdowns();
}

teg::AnalysisContext makeContext(Account& a, prompt::Prompt& prompt) {
    teg::AnalysisContext ctx;
    teg::EstrazioneTEG estratti = teg::TEG_EstraiMovimenti(*a.conto, engine::noProgress(), prompt);
    ctx.rstMovimenti = std::move(estratti.rstMovimenti);
    ctx.movimenti = std::move(estratti.movimenti);
    ctx.tipi = teg::readMovementTypes(*a.interno);
    const engine::RateSources sources{a.interno.get(), a.conto.get(), {}};
    ctx.tassiCredito = engine::readRateTable(a.options.nTabellaAvere, sources);
    ctx.tassiDebito = engine::readRateTable(a.options.nTabellaDare, sources);
    ctx.bancaDal = ctx.tegDal = a.options.sPeriodoDal;
    ctx.bancaAl = ctx.tegAl = a.options.sPeriodoAl;
    const auto [first, last] = teg::quarterSpan(ctx.rstMovimenti);
    ctx.trimestri = teg::TEG_TrimestriCarica(first, last, prompt);
    return ctx;
}

// The whole analysis, every question answered Yes, then the numbers by booking date.
teg::AnalysisResults tegAnalysis() {
    Account& a = account();
    prompt::ScriptedPrompt prompt;
    teg::AnalysisResults r = teg::TEG_Elabora(tegRunSettings(a), *a.interno, *a.conto, engine::noProgress(), prompt);
    teg::TEG_NumeriDataOperazione(r.contesto, r, engine::noProgress(), prompt);
    return r;
}

void BM_TegAnalysis(benchmark::State& state) {
    for (auto _ : state) {
        const teg::AnalysisResults r = tegAnalysis();
        if (!r.bElaborato || !r.scomposizione.Check1) state.SkipWithError("the run did not complete");
        state.counters["movements"] = static_cast<double>(r.contesto.movimenti->rows.size());
        state.counters["TEG"] = r.tassi.tTEG;
    }
}

void BM_OneNumbersPass(benchmark::State& state) {
    Account& a = account();
    prompt::ScriptedPrompt prompt;
    teg::AnalysisContext ctx = makeContext(a, prompt);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        teg::PassRun p = teg::runPass(ctx, {ctx.bancaDal, ctx.bancaAl, teg::typeMask({5, 6}),
                                                  teg::DateBasis::Value}, engine::noProgress(), prompt);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        if (!p.ok) state.SkipWithError("the pass did not complete");
        ctx.spareRows = std::move(p.rows);
    }
    g_passSeconds = total / static_cast<double>(state.iterations());
}

// The quarterly TEG over the same span, its typed read of the movements included.
teg::RisultatoTEGT quarterlyTeg() {
    Account& a = account();
    prompt::ScriptedPrompt prompt;
    const auto movimenti = teg::TEG_EstraiMovimentiTipizzati(*a.conto, engine::noProgress(), prompt);
    teg::ContestoTEGT c;
    c.dal = a.options.sPeriodoDal;
    c.al = a.options.sPeriodoAl;
    c.media = teg::MediaUfficiale{engine::readRateTable(a.categoryTable, {a.interno.get(), nullptr, {}}), {}};
    return teg::TEGT_Elabora(c, *movimenti, engine::noProgress(), prompt);
}

void BM_QuarterlyTeg(benchmark::State& state) {
    for (auto _ : state) {
        const teg::RisultatoTEGT r = quarterlyTeg();
        if (r.stato != teg::RisultatoTEGT::Stato::Completo) state.SkipWithError("the run did not complete");
        state.counters["quarters"] = static_cast<double>(r.trimestri.size());
        state.counters["days"] = static_cast<double>(r.giorni.size());
    }
}

BENCHMARK(BM_ReadMovementsAndBreakdowns)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TegAnalysis)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OneNumbersPass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QuarterlyTeg)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // The account is generated once, outside the timings.
    if (runBenchmarks(argc, argv, [] { account(); })) return 1;
    compare("TEG analysis", tegAnalysis, "read into vector", readMovementsAndBreakdowns);
    if (g_passSeconds > 0) std::printf("one numbers pass %.1f ms\n", g_passSeconds * 1000);
    compare("processor time: TEG analysis", [] { return Seconds{cpuSecondsOf(tegAnalysis)}; }, "read into vector",
            [] { return Seconds{cpuSecondsOf(readMovementsAndBreakdowns)}; });
    compare("quarterly TEG", quarterlyTeg, "TEG analysis", tegAnalysis, 2);
    printPeakMemory();
    return 0;
}
