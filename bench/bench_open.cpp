// Opening an account database of realistic size (100,000 movements over 20 years)
// as the main window does: DB_Open, then DB_Display. The checks the open makes before
// trusting the file (read-only, lock, quick_check) read every page of it, whatever the
// rest of the open does (a few rows along indexes): they are measured against the floor
// of one plain read of every row of every table and index (bar 2: a second read of the
// file shows), timed in turn (bench_timing.h). Their share of the whole open and display
// is printed as well; it has no bar, since it grows as the rest of the open gets faster.

#include "bench_timing.h"
#include "platform/db.h"
#include "schema/columns.h"
#include "schema/databases.h"
#include "shell/account_database.h"
#include "shell/modVORMain.h"
#include "support/ambiente.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <random>

namespace {

namespace M = schema::VOR_Movimenti;

constexpr int kMovements = 100000;

struct Account {
    QTemporaryDir dir;
    QString path;

    Account() {
        path = QDir(dir.path()).filePath(QStringLiteral("VOR_BENCH.MDB"));
        schema::createDatabase(path, schema::DatabaseKind::Account);
        auto conto = db::Connection::open(path);
        const vb::Date start = vb::Date::fromYmd(2000, 1, 1);
        std::mt19937 rng(20240101);
        std::uniform_int_distribution<int> dayOf(0, 7300);
        std::uniform_real_distribution<double> amount(5, 8000);
        const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8, %9) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                                   .arg(M::name, M::DataRuriridomento, M::MvB_DataValuta, M::MvB_VEImporto,
                                        M::MvB_VLImporto, M::MvB_Segno, M::MvB_TipoOperazione, M::Descrizione)
                                   .arg(M::Attivo);
        db::Transaction tx(*conto);
        for (int i = 0; i < kMovements; ++i) {
            const vb::Date day = start + dayOf(rng);
            const double euro = std::round(amount(rng) * 100) / 100;
            conto->exec(insert, {day, day + 1, euro, euro * 1936.27, (rng() % 2) ? "D" : "A", 1, "MOVIMENTO", true});
        }
        tx.commit();
        support::Ambiente().setPathDati(dir.path());
        openAndDisplay();  // the first open writes what a new file lacks (titles); the rest only read
    }

    static void openAndDisplay() {
        if (!shell::DB_Open(QStringLiteral("VOR_BENCH.MDB"), nullptr) || !shell::DB_Display(nullptr))
            std::fprintf(stderr, "the account did not open\n");
        shell::DB_Close(nullptr);
    }
};

Account& account() {
    static Account a;
    return a;
}

void BM_OpenAndDisplay(benchmark::State& state) {
    account();
    for (auto _ : state) Account::openAndDisplay();
}
BENCHMARK(BM_OpenAndDisplay)->Unit(benchmark::kMillisecond);

void BM_OpenChecks(benchmark::State& state) {
    auto conn = db::Connection::open(account().path);
    for (auto _ : state) conn->checkWritable();
}
BENCHMARK(BM_OpenChecks)->Unit(benchmark::kMillisecond);

// The floor of a check of the whole file, inside SQLite: each table read row by row up to
// its last column (so that a long row's overflow pages are read too), and each index
// walked alone.
struct PlainRead {
    db::ConnectionPtr conn = db::Connection::open(account().path, db::Connection::Mode::ReadOnly);
    QStringList statements;

    PlainRead() {
        auto q = conn->query(QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master WHERE type IN ('table', "
                                            "'index') AND name NOT LIKE 'sqlite_%'"));
        while (q.next()) {
            const QString name = q.getText(1), table = q.getText(2);
            if (q.getText(0) == u"table") {
                auto columns = conn->query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid DESC LIMIT 1"),
                                           {table});
                if (columns.next())
                    statements << QStringLiteral("SELECT count(\"%1\") FROM \"%2\"").arg(columns.getText(0), table);
            } else {
                auto columns = conn->query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno LIMIT 1"),
                                           {name});
                if (columns.next())
                    statements << QStringLiteral("SELECT count(\"%1\") FROM \"%2\" INDEXED BY \"%3\"")
                                      .arg(columns.getText(0), table, name);
            }
        }
    }

    void operator()() {
        long long rows = 0;
        for (const QString& sql : statements) rows += conn->scalar(sql).toLongLong();
        benchmark::DoNotOptimize(rows);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir registry;
    qputenv("VOR_REGISTRY_DIR", registry.path().toUtf8());
    QCoreApplication app(argc, argv);
    modVORMain::shared().bAvvioCompleto = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    auto conn = db::Connection::open(account().path);
    const auto checks = [&] { conn->checkWritable(); };
    PlainRead plainRead;
    benchdata::compare("open checks", checks, "plain read of every table and index", plainRead, 2, 21);
    // The share of the whole, for the record: timed in turn too, compared by their medians.
    const benchdata::Paired p = benchdata::alternate(checks, [] { Account::openAndDisplay(); }, 21);
    std::printf("open and display %.1f ms, of which the checks %.1f ms: %.1f%% (medians of %d alternate runs)\n",
                p.floor * 1000, p.run * 1000, 100 * p.ratio(), p.rounds);
    support::Ambiente::resetState();
    return 0;
}
