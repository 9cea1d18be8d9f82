// The structure upgrade of a 1.0 account of realistic size (the shared benchmark
// account, taken back to the 1.0 layout) to 1.2, backup copy included, against a
// floor of the same file's backup-API copy plus one INSERT ... SELECT of its movements
// into a new table in one transaction. Prints both times and their ratio.

#include "bench_account.h"
#include "common/old_databases.h"
#include "database/db_upgrade.h"
#include "platform/prompt_double.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

struct OldAccount {
    benchdata::Account account;  // generated at the current structure
    QString folder = account.dir.path();
    QString original = folder + QStringLiteral("/ORIGINALE.MDB");
    OldAccount() {
        account.conto->backupTo(original);
        const db::ConnectionPtr conn = db::Connection::open(original);
        fixture::reshape(*conn, fixture::OldFile::Account10);
    }
    // A fresh 1.0 file to upgrade, outside the timings.
    QString fresh(const QString& name) const {
        const QString path = folder + u'/' + name;
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".1_0.BAK"));
        db::Connection::open(original, db::Connection::Mode::ReadOnly)->backupTo(path);
        return path;
    }
};

OldAccount& old() {
    static OldAccount a;
    return a;
}

double g_upgrade = 0, g_floor = 0;

void BM_UpgradeAccount10To12(benchmark::State& state) {
    prompt::ScriptedPrompt prompt;
    prompt::ScriptedPrompt::Installer use(prompt);
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        old().fresh(QStringLiteral("VOR_BENCH.MDB"));
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const long result = modVORDBUpdate::DB_Ruriridomento(old().folder, QStringLiteral("VOR_BENCH.MDB"), "1", "0",
                                                             "01/01/2005", "1", "2", "01/06/2012", false);
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        if (result != 0) state.SkipWithError("the upgrade did not complete");
    }
    g_upgrade = total / static_cast<double>(state.iterations());
}

void BM_CopyAndMoveMovements(benchmark::State& state) {
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = old().fresh(QStringLiteral("VOR_FLOOR.MDB"));
        const QString copy = path + QStringLiteral(".COPIA");
        QFile::remove(copy);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const db::ConnectionPtr conn = db::Connection::open(path);
        conn->backupTo(copy);
        db::Transaction tx(*conn);
        conn->exec(QStringLiteral("CREATE TABLE Nuova AS SELECT * FROM VOR_Movimenti WHERE 0"));
        conn->exec(QStringLiteral("INSERT INTO Nuova SELECT * FROM VOR_Movimenti"));
        tx.commit();
        conn->close();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    g_floor = total / static_cast<double>(state.iterations());
}

BENCHMARK(BM_UpgradeAccount10To12)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyAndMoveMovements)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Generated and reshaped once, outside the timings.
    if (benchdata::runBenchmarks(argc, argv, [] { old(); })) return 1;
    if (g_upgrade > 0 && g_floor > 0)
        std::printf("upgrade 1.0 -> 1.2 %.1f ms, copy + INSERT ... SELECT %.1f ms, ratio %.2f (bar 3)\n",
                    g_upgrade * 1000, g_floor * 1000, g_upgrade / g_floor);
    return 0;
}
