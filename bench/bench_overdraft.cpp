// The quarterly maximum overdraft of the shared account (100,000 movements over 20
// years, a closing movement with its breakdown at every quarter's end) with a CMS
// movement in every quarter: the whole computation against reading the same movements
// and breakdowns into plain vectors; then the CMS copy with its write-back against a
// plain backup and one update of the same rows in one transaction; then the process's
// peak memory.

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
double g_readSeconds = 0, g_runSeconds = 0, g_copySeconds = 0, g_backupSeconds = 0;
int g_quarters = 0;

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

void BM_ReadMovementsAndBreakdowns(benchmark::State& state) {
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
    timed(state, g_readSeconds, [&] {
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
    });
}

void BM_QuarterComputation(benchmark::State& state) {
    Account& a = account();
    timed(state, g_runSeconds, [&] { g_quarters = static_cast<int>(Scoperto_Calcola(*a.conto, {kTutti, true, true}).size()); });
    state.counters["quarters"] = g_quarters;
}

void BM_CopyAndWriteBack(benchmark::State& state) {
    const QString source = path("BENCH.MDB"), target = path("BENCH_RICMS.MDB");
    timed(state, g_copySeconds, [&] { CMS_Copia(source, target, *quarters()); });
}

void BM_BackupAndUpdate(benchmark::State& state) {
    Account& a = account();
    const QString target = path("BENCH_COPIA.MDB");
    timed(state, g_backupSeconds, [&] {
        QFile::remove(target);
        a.conto->backupTo(target);
        const auto c = db::Connection::open(target);
        db::Transaction tx(*c);
        c->exec(QStringLiteral("UPDATE %1 SET %2=0, %3=0 WHERE %4=7").arg(n(M::name), n(M::MvB_VEImporto), n(M::MvB_VLImporto),
                                                                          n(M::MvB_TipoOperazione)));
        c->exec(QStringLiteral("UPDATE %1 SET %2=0, %3=0").arg(n(X::name), n(X::CBX_VECMS), n(X::CBX_VLCMS)));
        tx.commit();
    });
}

BENCHMARK(BM_ReadMovementsAndBreakdowns)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QuarterComputation)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CopyAndWriteBack)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BackupAndUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The account, its CMS movements and the quarters' new CMS are made once, outside the timings.
    if (runBenchmarks(argc, argv, [] { quarters(); })) return 1;
    if (g_readSeconds > 0 && g_runSeconds > 0)
        std::printf("quarter computation %.1f ms (%d quarters), read into vectors %.1f ms, ratio %.2f (bar 3)\n",
                    g_runSeconds * 1000, g_quarters, g_readSeconds * 1000, g_runSeconds / g_readSeconds);
    if (g_copySeconds > 0 && g_backupSeconds > 0)
        std::printf("copy and write-back %.1f ms, backup and update %.1f ms, ratio %.2f (bar 3)\n", g_copySeconds * 1000,
                    g_backupSeconds * 1000, g_copySeconds / g_backupSeconds);
    printPeakMemory();
    return 0;
}
