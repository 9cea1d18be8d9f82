// The structure upgrade of a 1.0 account of realistic size (the shared benchmark
// account, taken back to the 1.0 layout) to 1.2, backup copy included, against a
// floor of the same file's backup-API copy plus one INSERT ... SELECT of its movements
// into a new table in one transaction, the two timed in turn. Prints both times and
// their ratio.

#include "bench_account.h"
#include "common/old_databases.h"
#include "database/db_upgrade.h"
#include "platform/prompt_double.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <chrono>
#include <cstdio>

namespace {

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

// A fresh 1.0 account (not timed), then the upgrade; the seconds of the upgrade.
benchdata::Seconds upgrade() {
    old().fresh(QStringLiteral("VOR_BENCH.MDB"));
    return {benchdata::secondsOf([] {
        if (modVORDBUpdate::DB_Ruriridomento(old().folder, QStringLiteral("VOR_BENCH.MDB"), "1", "0", "01/01/2005", "1",
                                             "2", "01/06/2012", false) != 0)
            std::fprintf(stderr, "the upgrade did not complete\n");
    })};
}

// The floor on a fresh 1.0 account (not timed): a backup copy and one copy of its
// movements into a new table; the seconds of those.
benchdata::Seconds copyAndMoveMovements() {
    const QString path = old().fresh(QStringLiteral("VOR_FLOOR.MDB"));
    const QString copy = path + QStringLiteral(".COPIA");
    QFile::remove(copy);
    return {benchdata::secondsOf([&] {
        const db::ConnectionPtr conn = db::Connection::open(path);
        conn->backupTo(copy);
        db::Transaction tx(*conn);
        conn->exec(QStringLiteral("CREATE TABLE Nuova AS SELECT * FROM VOR_Movimenti WHERE 0"));
        conn->exec(QStringLiteral("INSERT INTO Nuova SELECT * FROM VOR_Movimenti"));
        tx.commit();
        conn->close();
    })};
}

void BM_UpgradeAccount10To12(benchmark::State& state) {
    prompt::ScriptedPrompt prompt;
    prompt::ScriptedPrompt::Installer use(prompt);
    for (auto _ : state) state.SetIterationTime(upgrade().value);
}

void BM_CopyAndMoveMovements(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(copyAndMoveMovements().value);
}

BENCHMARK(BM_UpgradeAccount10To12)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopyAndMoveMovements)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Generated and reshaped once, outside the timings.
    if (benchdata::runBenchmarks(argc, argv, [] { old(); })) return 1;
    prompt::ScriptedPrompt prompt;
    prompt::ScriptedPrompt::Installer use(prompt);
    benchdata::compare("upgrade 1.0 -> 1.2", upgrade, "copy + INSERT ... SELECT", copyAndMoveMovements, 3, 5);
    return 0;
}
