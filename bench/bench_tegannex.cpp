// Preparing the TEG annex of the numbers by value date on the shared bench account: its
// own numbers pass on a copy of the run's context and the section written in one
// transaction. Measured against the pass alone plus a plain prepared insert of the same
// rows in one transaction, the two timed in turn (bench_timing.h); prints the ratio
// (bar 3). Then the annex rendered to PDF (bar 50 pages a second).

#include "bench_print.h"
#include "bench_teg_settings.h"
#include "platform/prompt_double.h"
#include "platform/report.h"
#include "teg/analysis.h"
#include "teg/report_table.h"
#include "teg/run.h"

#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <optional>

namespace {

using namespace benchdata;

std::size_t g_rows = 0;

// One complete run, outside the timings.
const teg::AnalysisResults& results() {
    static std::optional<teg::AnalysisResults> r;
    if (!r) {
        Account& a = account();
        const teg::RunSettings s = tegRunSettings(a);
        prompt::ScriptedPrompt prompt;  // every question answered Yes
        r = teg::TEG_Elabora(s, *a.interno, *a.conto, engine::noProgress(), prompt);
    }
    return *r;
}

teg::PassPlan plan(const teg::AnalysisContext& c) {
    return {c.bancaDal, c.bancaAl, teg::typeMask({5, 6}), teg::DateBasis::Value};
}

// The numbers pass alone, on a context of its own that keeps the spare rows between calls;
// the rows it gave.
std::size_t passAlone() {
    static teg::AnalysisContext ctx = [] {
        const teg::AnalysisContext& c = results().contesto;
        teg::AnalysisContext x;
        x.movimenti = c.movimenti;
        x.tipi = c.tipi;
        x.ritenute = c.ritenute;
        x.trimestri = c.trimestri;
        x.numeri = c.numeri;
        x.bAnnoCivile = c.bAnnoCivile;
        x.lire = c.lire;
        return x;
    }();
    prompt::ScriptedPrompt prompt;
    teg::PassRun p = teg::runPass(ctx, plan(results().contesto), engine::noProgress(), prompt);
    if (!p.ok) std::fprintf(stderr, "the pass did not complete\n");
    g_rows = p.rows.size();
    ctx.spareRows = std::move(p.rows);
    return g_rows;
}

// The floor of writing the rows: one prepared insert of fourteen numbers per row.
void plainInsert() {
    Account& a = account();
    db::Transaction t(*a.conto);
    a.conto->exec(QStringLiteral("DELETE FROM VOR_AnalisiTEG WHERE ATG_Sezione = 70"));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(a.conto->handle(),
                       "INSERT INTO VOR_AnalisiTEG (ATG_Sezione, ATG_Giorni, ATG_Descrizione, ATG_DataValuta, "
                       "ATG_DataOperazione, ATG_VImporto, ATG_VSaldi, ATG_VNumeriD, ATG_VNumeriC, ATG_VNumeriS, "
                       "ATG_VInteresseC, ATG_VInteresseD, ATG_PInteresseC, ATG_PInteresseD) "
                       "VALUES (70, ?, ' ', '2005-01-01', '2005-01-01', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (std::size_t i = 0; i < g_rows; ++i) {
        sqlite3_bind_int64(st, 1, 1);
        for (int c = 2; c <= 10; ++c) sqlite3_bind_double(st, c, static_cast<double>(i) + c);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    t.commit();
}

bool prepareAnnex() {
    prompt::ScriptedPrompt prompt;
    return teg::TER_StampaNumeriBanca(*account().conto, results(), results().opzioni.lire, engine::noProgress(), prompt);
}

void BM_PassAlone(benchmark::State& state) {
    for (auto _ : state) passAlone();
}

void BM_PlainInsert(benchmark::State& state) {
    for (auto _ : state) plainInsert();
}

void BM_PrepareAnnex(benchmark::State& state) {
    for (auto _ : state)
        if (!prepareAnnex()) state.SkipWithError("the annex was not prepared");
    state.counters["rows"] = static_cast<double>(g_rows);
}

void BM_AnnexToPdf(benchmark::State& state) {
    Account& a = account();
    prompt::ScriptedPrompt prompt;
    if (!teg::TER_StampaNumeriBanca(*a.conto, results(), results().opzioni.lire, engine::noProgress(), prompt)) {
        state.SkipWithError("the annex was not prepared");
        return;
    }
    reportToPdf(state, a, QStringLiteral("VOR_ANALISITEG_003"));
}

BENCHMARK(BM_PassAlone)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainInsert)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PrepareAnnex)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AnnexToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // fonts and the PDF writer need the application
    // The account and the run are made once, outside the timings.
    if (runBenchmarks(argc, argv, [] { results(); })) return 1;
    passAlone();
    std::printf("annex 003: %zu rows\n", g_rows);
    compare("annex 003 prepared", prepareAnnex, "pass + plain insert", [] {
        passAlone();
        plainInsert();
    });
    printPeakMemory();
    return 0;
}
