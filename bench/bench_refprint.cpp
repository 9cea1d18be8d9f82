// The reference-date complete list on the shared account of realistic size (the
// reference-date benchmark's run): filling VOR_Elaborazione from the day rows against a
// plain prepared-insert loop of as many rows and values in one transaction, the two
// timed in turn (bar 3x), and the printout rendered to PDF (bar 50 pages a second).

#include "bench_print.h"
#include "platform/prompt_double.h"
#include "platform/report.h"
#include "recalculation/settings_store.h"
#include "refdate/day_table.h"
#include "refdate/run.h"
#include "refdate_ui/stampe.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace benchdata;
namespace R = refdate::Rdd;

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

refdate::RisultatoRD& results() {
    static refdate::RisultatoRD r = [] {
        prompt::ScriptedPrompt prompt;
        refdate::InputRD in = inputs();
        refdate::RICD_LeggiTipoData(*in.conto, in.opzioni);
        refdate::RICD_LeggiImpostazioni(*in.conto, in.al, prompt, in.opzioni);
        return refdate::RICD_Elabora(in, engine::noProgress(), prompt);
    }();
    return r;
}

void BM_CompleteListFill(benchmark::State& state) {
    Account& a = account();
    const wa::WorkArea& t = *results().rstGiorni;
    for (auto _ : state) benchmark::DoNotOptimize(refdate::RICD_ScriviStampa(*a.conto, t, false));
    state.counters["rows"] = t.recordCount();
}

// The floor: the same number of rows and values, taken straight from the day rows.
void BM_PlainPreparedInsertLoop(benchmark::State& state) {
    const auto insert = plainElaborazioneInsert(*account().conto, *results().rstGiorni, R::XXX_VLSaldi);
    for (auto _ : state) insert();
}

void BM_CompleteListToPdf(benchmark::State& state) {
    Account& a = account();
    refdate::RICD_ScriviStampa(*a.conto, *results().rstGiorni, false);
    // The template's computed columns, as the printout's launch gives them.
    QHash<QString, report::ColumnFunction> functions;
    for (auto& [name, function] : recalc::funzioniRapporto()) functions.insert(name, std::move(function));
    reportToPdf(state, a, QStringLiteral("VOR_RICALCOLO_006"), std::move(functions));
}

BENCHMARK(BM_CompleteListFill)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainPreparedInsertLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CompleteListToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchdata::offscreenUnlessNamed();
    QApplication app(argc, argv);  // fonts and the PDF writer need the application
    if (runBenchmarks(argc, argv, [] { results(); })) return 1;
    Account& a = account();
    const wa::WorkArea& t = *results().rstGiorni;
    compare("complete list fill", [&] { benchmark::DoNotOptimize(refdate::RICD_ScriviStampa(*a.conto, t, false)); },
            "plain insert loop", plainElaborazioneInsert(*a.conto, t, refdate::Rdd::XXX_VLSaldi));
    return 0;
}
