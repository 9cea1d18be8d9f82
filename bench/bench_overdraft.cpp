// The quarterly maximum overdraft of the shared account (100,000 movements over 20
// years, a closing movement with its breakdown at every quarter's end) with a CMS
// movement in every quarter: the whole computation against reading the same movements
// and breakdowns into plain vectors; then the CMS copy with its write-back against a
// plain backup and one update of the same rows in one transaction, each pair timed in
// turn (bench_timing.h); then the process's peak memory.

#include "bench_account.h"
#include "overdraft/accordato.h"
#include "overdraft/cms_recalc.h"
#include "overdraft/quarters.h"
#include "overdraft_ui/cms_copy.h"
#include "schema/movement_record.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace benchdata;
using namespace overdraft;

const QString kTutti(32, QLatin1Char('0'));

QString path(const char* name) { return QDir(account().dir.path()).filePath(QString::fromLatin1(name)); }

// The quarters of the account with a new CMS each, as the window holds them after a run.
std::shared_ptr<wa::WorkArea>& quarters() {
    static std::shared_ptr<wa::WorkArea> w = [] {
        Account& a = account();
        {
            // A CMS movement at the middle of every quarter.
            db::Transaction tx(*a.conto);
            for (int year = 2000; year < 2020; ++year)
                for (int month : {2, 5, 8, 11}) {
                    const vb::Date d = vb::Date::fromYmd(year, month, 15);
                    insert(*a.conto, M::name,
                           {{M::DataRuriridomento, d}, {M::MvB_DataValuta, d}, {M::MvB_VEImporto, 25.0},
                            {M::MvB_VLImporto, 25 * kLire}, {M::MvB_Segno, "D"}, {M::MvB_TipoOperazione, 7},
                            {M::Attivo, true}});
                }
            tx.commit();
        }
        // The index the program gives an account when it opens it.
        schema::Movimenti_IndiceData(*a.conto);
        auto area = Accordato_Apri(*a.conto, Layout::CMS);
        Trimestri_Unisci(*area, Scoperto_Calcola(*a.conto, {kTutti, true, true}));
        cms::RigaCMS bande;
        bande.data = vb::Date::fromYmd(1990, 1, 1);
        bande.rate = {1, 0.5f, 0.25f, 0};
        bande.veLimite = {10000, 50000, 0, 0};
        CMS_Ricalcola(*area, {bande});
        return area;
    }();
    return w;
}

// The floor of the quarters: the same movements and breakdowns, read into plain vectors.
void readMovementsAndBreakdowns() {
    Account& a = account();
    struct Plain {
        long long id;
        vb::Date booked;
        double euro;
        QString segno;
        int tipo;
    };
    struct Parts {
        long long riga;
        double d, c, s, cms;
    };
    std::vector<Plain> movements;
    auto q = a.conto->query(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 ORDER BY %2, %1")
                                .arg(n(M::MvB_ID), n(M::DataRuriridomento), n(M::MvB_VEImporto), n(M::MvB_Segno),
                                     n(M::MvB_TipoOperazione), n(M::name)));
    while (q.next())
        movements.push_back({q.getInt(0), q.getDate(1), q.getDouble(2), q.getText(3), static_cast<int>(q.getInt(4))});
    std::vector<Parts> parts;
    auto b = a.conto->query(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 ORDER BY %7")
                                .arg(n(X::CBX_IDRiga), n(X::CBX_VEInteressiD), n(X::CBX_VEInteressiA), n(X::CBX_VESpese),
                                     n(X::CBX_VECMS), n(X::name), n(X::CBX_ID)));
    while (b.next()) parts.push_back({b.getInt(0), b.getDouble(1), b.getDouble(2), b.getDouble(3), b.getDouble(4)});
    benchmark::DoNotOptimize(movements.data());
    benchmark::DoNotOptimize(parts.data());
}

int quarterComputation() { return static_cast<int>(Scoperto_Calcola(*account().conto, {kTutti, true, true}).size()); }

void copyAndWriteBack() { CMS_Copia(path("BENCH.MDB"), path("BENCH_RICMS.MDB"), *quarters()); }

// The floor of the copy: a plain backup and one update of the same rows in one transaction.
void backupAndUpdate() {
    const QString target = path("BENCH_COPIA.MDB");
    QFile::remove(target);
    account().conto->backupTo(target);
    const auto c = db::Connection::open(target);
    db::Transaction tx(*c);
    c->exec(QStringLiteral("UPDATE %1 SET %2=0, %3=0 WHERE %4=7").arg(n(M::name), n(M::MvB_VEImporto), n(M::MvB_VLImporto),
                                                                      n(M::MvB_TipoOperazione)));
    c->exec(QStringLiteral("UPDATE %1 SET %2=0, %3=0").arg(n(X::name), n(X::CBX_VECMS), n(X::CBX_VLCMS)));
    tx.commit();
}

void BM_ReadMovementsAndBreakdowns(benchmark::State& state) {
    for (auto _ : state) readMovementsAndBreakdowns();
}

void BM_QuarterComputation(benchmark::State& state) {
    int quarters = 0;
    for (auto _ : state) quarters = quarterComputation();
    state.counters["quarters"] = quarters;
}

void BM_CopyAndWriteBack(benchmark::State& state) {
    for (auto _ : state) copyAndWriteBack();
}

void BM_BackupAndUpdate(benchmark::State& state) {
    for (auto _ : state) backupAndUpdate();
}

BENCHMARK(BM_ReadMovementsAndBreakdowns)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QuarterComputation)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CopyAndWriteBack)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BackupAndUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The account, its CMS movements and the quarters' new CMS are made once, outside the timings.
    if (runBenchmarks(argc, argv, [] { quarters(); })) return 1;
    compare("quarter computation", quarterComputation, "read into vectors", readMovementsAndBreakdowns);
    compare("copy and write-back", copyAndWriteBack, "backup and update", backupAndUpdate, 3, 5);
    printPeakMemory();
    return 0;
}
