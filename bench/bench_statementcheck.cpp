// The statement check of the shared account's last quarter (100,000 movements over 20
// years), every day shown, four-band tables of the account changing inside the
// quarter: a whole check run against reading the movements up to the quarter's end into
// a plain vector, and the analytic printout's rows against a prepared-insert loop of
// the same rows in one transaction, each pair timed in turn (bench_timing.h); then the
// process's peak memory.

#include "bench_account.h"
#include "platform/prompt_double.h"
#include "schema/movement_record.h"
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

controlloec::Impostazioni& settings() {
    static controlloec::Impostazioni s = [] {
        Account& a = account();
        const auto [primo, ultimo] = controlloec::limitiMovimenti(*a.conto);
        controlloec::Impostazioni r;
        r.trimestre = controlloec::elencoTrimestri(primo, ultimo).last();
        r.tabellaDebito = a.statementDebit;
        r.tabellaCredito = a.statementCredit;
        r.tuttiGiorni = true;
        // The booking-date index, which the account's display creates before any run.
        schema::Movimenti_IndiceData(*a.conto);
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

// The floor of the check: its movements, read into a plain vector.
void readIntoVector() {
    Account& a = account();
    const vb::Date fine = controlloec::trimestreDa(settings().trimestre)->successivo;
    std::vector<PlainMovement> out;
    auto q = a.conto->query(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 WHERE %1 < ? ORDER BY %5, %2")
                                .arg(n(M::DataRuriridomento), n(M::MvB_ID), n(M::MvB_VEImporto), n(M::MvB_VLImporto),
                                     n(M::MvB_DataValuta), n(M::MvB_Segno), n(M::MvB_TipoOperazione), n(M::name)),
                            {fine});
    while (q.next())
        out.push_back({q.getDate(0), q.getDate(4), q.getInt(1), q.getDouble(2), q.getDouble(3), q.getText(5),
                       static_cast<int>(q.getInt(6))});
    benchmark::DoNotOptimize(out.data());
}

controlloec::Controllo checkRun() {
    prompt::ScriptedPrompt prompt;
    return controlloec::Esegui(settings(), *account().conto, engine::noProgress(), prompt);
}

// The floor of the printout: as many rows written by one prepared insert in one transaction.
void preparedInserts(int lines) {
    Account& a = account();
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
}

void BM_ReadMovementsIntoVector(benchmark::State& state) {
    for (auto _ : state) readIntoVector();
}

void BM_CheckRun(benchmark::State& state) {
    bool completo = true;
    std::size_t rows = 0;
    for (auto _ : state) {
        const controlloec::Controllo c = checkRun();
        completo = completo && c.completo;
        rows = c.scalare.size();
    }
    if (!completo) state.SkipWithError("the check did not complete");
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_AnalyticPrintout(benchmark::State& state) {
    const controlloec::Controllo c = checkRun();
    int lines = 0;
    for (auto _ : state) lines = controlloec::scriviAnalitica(*account().conto, c, false);
    state.counters["lines"] = lines;
}

void BM_PreparedInsertLoop(benchmark::State& state) {
    const int lines = controlloec::scriviAnalitica(*account().conto, checkRun(), false);
    for (auto _ : state) preparedInserts(lines);
}

BENCHMARK(BM_ReadMovementsIntoVector)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CheckRun)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AnalyticPrintout)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PreparedInsertLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    // The account and the quarter's settings are made once, outside the timings.
    if (runBenchmarks(argc, argv, [] { settings(); })) return 1;
    compare("check run", [] { benchmark::DoNotOptimize(checkRun().completo); }, "read into vector", readIntoVector);
    const controlloec::Controllo c = checkRun();
    const int lines = controlloec::scriviAnalitica(*account().conto, c, false);
    compare("analytic printout", [&] { controlloec::scriviAnalitica(*account().conto, c, false); }, "prepared inserts",
            [&] { preparedInserts(lines); });
    printPeakMemory();
    return 0;
}
