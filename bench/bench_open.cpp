// Opening an account database of realistic size (100,000 movements over 20 years)
// as the main window does: DB_Open, then DB_Display. Measures the whole against the
// checks the open makes before trusting the file (read-only, lock, quick_check) and
// prints their share, which must stay under 10%, the two timed in turn (bench_timing.h).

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

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir registry;
    qputenv("VOR_REGISTRY_DIR", registry.path().toUtf8());
    QCoreApplication app(argc, argv);
    modVORMain::shared().bAvvioCompleto = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    auto conn = db::Connection::open(account().path);
    // The checks and the whole timed in turn, compared by their medians.
    const benchdata::Paired p = benchdata::alternate([&] { conn->checkWritable(); }, [] { Account::openAndDisplay(); }, 21);
    std::printf("open and display %.1f ms, of which the checks %.1f ms: %.1f%% (bar: under 10%%; medians of %d "
                "alternate runs)\n",
                p.floor * 1000, p.run * 1000, 100 * p.ratio(), p.rounds);
    support::Ambiente::resetState();
    return 0;
}
