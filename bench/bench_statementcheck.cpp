// The statement check of the shared account's last quarter (100,000 movements over 20
// years), every day shown, four-band tables of the account changing inside the
// quarter: a whole check run against reading the movements up to the quarter's end into
// a plain vector, and the analytic printout's rows against a prepared-insert loop of
// the same rows in one transaction; then the process's peak memory.

#include "bench_account.h"
#include "platform/prompt_double.h"
#include "statementcheck/controllo.h"
#include "statementcheck/stampe.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

using namespace benchdata;

struct PlainMovement {
    vb::Date booked, valuta;
    long long id;
    double euro, lire;
    QString segno;
    int tipo;
};

double g_readSeconds = 0, g_runSeconds = 0, g_printSeconds = 0, g_insertSeconds = 0;

controlloec::Impostazioni& settings() {
    static controlloec::Impostazioni s = [] {
        Account& a = account();
        const auto [primo, ultimo] = controlloec::limitiMovimenti(*a.conto);
        controlloec::Impostazioni r;
        r.trimestre = controlloec::elencoTrimestri(primo, ultimo).last();
        r.tabellaDebito = a.statementDebit;
        r.tabellaCredito = a.statementCredit;
        r.tuttiGiorni = true;
        // A change of both tables in the middle of the quarter.
        const auto t = controlloec::trimestreDa(r.trimestre);
        db::Transaction tx(*a.conto);
        for (int id : {a.statementDebit, a.statementCredit})
            insert(*a.conto, R::name,
                   {{R::TIR_IDTestata, id}, {R::TIR_DataRuriridomento, t->inizio + 45}, {R::TIR_PInteresse, 7.5},
                    {R::TIR_VEInteresse, 20000.0}, {R::TIR_VLInteresse, 20000 * kLire}, {R::TIR_PInteresse1, 8.5},
                    {R::TIR_VEInteresse1, 60000.0}, {R::TIR_VLInteresse1, 60000 * kLire}, {R::TIR_PInteresse2, 9.5},
                    {R::TIR_VEInteresse2, 120000.0}, {R::TIR_VLInteresse2, 120000 * kLire},
                    {R::TIR_PInteresse3, 10.5}, {R::TIR_VEInteresse3, 0.0}, {R::TIR_VLInteresse3, 0.0}});
        tx.commit();
        return r;
    }();
    return s;
}

void BM_ReadMovementsIntoVector(benchmark::State& state) {
    Account& a = account();
    const vb::Date fine = controlloec::trimestreDa(settings().trimestre)->successivo;
    timed(state, g_readSeconds, [&] {
        std::vector<PlainMovement> out;
        auto q = a.conto->query(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 WHERE %1 < ? ORDER BY %5, %2")
                                    .arg(n(M::DataRuriridomento), n(M::MvB_ID), n(M::MvB_VEImporto),
                                         n(M::MvB_VLImporto), n(M::MvB_DataValuta), n(M::MvB_Segno),
                                         n(M::MvB_TipoOperazione), n(M::name)),
                                {fine});
        while (q.next())
            out.push_back({q.getDate(0), q.getDate(4), q.getInt(1), q.getDouble(2), q.getDouble(3), q.getText(5),
                           static_cast<int>(q.getInt(6))});
        benchmark::DoNotOptimize(out.data());
    });
}

void BM_CheckRun(benchmark::State& state) {
    Account& a = account();
    prompt::ScriptedPrompt prompt;
    bool completo = true;
    std::size_t rows = 0;
    timed(state, g_runSeconds, [&] {
        const controlloec::Controllo c = controlloec::Esegui(settings(), *a.conto, engine::noProgress(), prompt);
        completo = completo && c.completo;
        rows = c.scalare.size();
    });
    if (!completo) state.SkipWithError("the check did not complete");
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_AnalyticPrintout(benchmark::State& state) {
    Account& a = account();
    prompt::ScriptedPrompt prompt;
    const controlloec::Controllo c = controlloec::Esegui(settings(), *a.conto, engine::noProgress(), prompt);
    int lines = 0;
    timed(state, g_printSeconds, [&] { lines = controlloec::scriviAnalitica(*a.conto, c, false); });
    state.counters["lines"] = lines;
}

void BM_PreparedInsertLoop(benchmark::State& state) {
    Account& a = account();
    prompt::ScriptedPrompt prompt;
    const controlloec::Controllo c = controlloec::Esegui(settings(), *a.conto, engine::noProgress(), prompt);
    const int lines = controlloec::scriviAnalitica(*a.conto, c, false);
    timed(state, g_insertSeconds, [&] {
        db::Transaction tx(*a.conto);
        a.conto->exec(QStringLiteral("DELETE FROM VOR_Elaborazione"));
        db::Statement st(*a.conto, QStringLiteral("INSERT INTO VOR_Elaborazione (VOE_DataValuta, VOE_Giorni, VOE_NumeriD, "
                                                  "VOE_NumeriC, VOE_VSaldi, VOE_VInteresseD, VOE_VInteresseC, "
                                                  "VOE_PInteresseD, VOE_PInteresseC, VOE_VImporto, Descrizione) "
                                                  "VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < lines; ++i)
            st.exec({vb::Date::fromYmd(2019, 10, 1), -1, 0.0, 0.0, 1.0 * i, 0.0, 0.0, 0.0, 0.0, 1.0,
                     QStringLiteral(" MOVIMENTO")});
        tx.commit();
    });
}

BENCHMARK(BM_ReadMovementsIntoVector)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CheckRun)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AnalyticPrintout)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PreparedInsertLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // The account and the quarter's settings are made once, outside the timings.
    if (runBenchmarks(argc, argv, [] { settings(); })) return 1;
    if (g_readSeconds > 0 && g_runSeconds > 0)
        std::printf("check run %.1f ms, read into vector %.1f ms, ratio %.2f (bar 3)\n", g_runSeconds * 1000,
                    g_readSeconds * 1000, g_runSeconds / g_readSeconds);
    if (g_printSeconds > 0 && g_insertSeconds > 0)
        std::printf("analytic printout %.1f ms, prepared inserts %.1f ms, ratio %.2f (bar 3)\n", g_printSeconds * 1000,
                    g_insertSeconds * 1000, g_printSeconds / g_insertSeconds);
    printPeakMemory();
    return 0;
}
