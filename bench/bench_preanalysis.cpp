// The balance check and the pre-analysis's movement generation, each against a bare
// SQLite floor. The check: the whole shared 100,000-movement account, no type left out,
// one movement in a hundred with Lire and Euro apart, the monthly balances rebuilt;
// floor: the same movements read into a vector plus a bare rewrite of the month rows in
// one transaction. The generation: 10,000 numbers rows and 400 charge rows; floor: the
// same movements and breakdowns inserted in one transaction. Each pair is timed in turn
// (bench_timing.h). Bars: both within 3x.

#include "bench_account.h"

#include "engine/movement_types.h"
#include "movements/balance_check.h"
#include "movements/preanalysis.h"
#include "platform/currency.h"
#include "schema/movement_record.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <array>
#include <cmath>
#include <map>
#include <memory>

namespace {

constexpr int kNumeri = 10000;
// Each numbers row becomes one movement and each charge row two, so a generation makes 10,000 + 2
// x 400 = 10,800.
constexpr int kChiusure = 400;

// Borrowed from the shared account, which keeps the connection. It and the globals below are not
// filled until prepare runs, so prepare has to come before any body here.
db::Connection* g_conto = nullptr;
wa::WorkArea g_tipi;
std::unique_ptr<preanalisi::Aree> g_aree;
vb::Date g_prima, g_ultima;

void prepare() {
    benchdata::Account& a = benchdata::account();
    g_conto = a.conto.get();
    // Adds 5,000 Lire, about 2.58 Euro, to one movement in a hundred and leaves its Euro amount
    // alone, so roughly 1,000 of the 100,000 movements disagree between the two currencies.
    g_conto->exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_VLImporto = MvB_VLImporto + 5000 WHERE MvB_ID % 100 = 0"));
    schema::Movimenti_IndiceData(*g_conto);
    saldi::Estrazione_Date(*g_conto, g_prima, g_ultima);
    g_tipi = engine::TipoMovimenti_Carica(*a.interno);

    g_aree = std::make_unique<preanalisi::Aree>(preanalisi::WorkAreaPreanalisi());
    wa::WorkArea& n = g_aree->numeri;
    for (int i = 0; i < kNumeri; ++i) {
        n.addNew();
        n.setDate(preanalisi::Num::XXX_DataRuriridomento, vb::Date::fromYmd(1995, 1, 1) + i);
        // Runs from -500 to 748 in steps of 13 and then repeats, so both signs occur and zero does
        // not: i = 38 gives -6 and i = 39 gives 7.
        const double numeri = (i % 97) * 13.0 - 500;
        n.setDouble(preanalisi::Num::XXX_VENumeri, numeri);
        n.setDouble(preanalisi::Num::XXX_VLNumeri, currency::EuroInLire(numeri));
        n.setText(preanalisi::Num::Descrizione, QStringLiteral("RIGA %1").arg(i));
    }
    wa::WorkArea& c = g_aree->cbx;
    for (int i = 0; i < kChiusure; ++i) {
        c.addNew();
        c.setDate(preanalisi::Cbx::XXX_DataRuriridomento, vb::Date::fromYmd(1995, 3, 31) + 25 * i);
        // Each index is a Euro column and f + 1 its Lire twin, so the loop relies on the two being
        // neighbours in Cbx. The three charges of a row are equal, from 10 to 16, and
        // floorGeneration counts on that.
        for (int f : {preanalisi::Cbx::XXX_VEInteressiD, preanalisi::Cbx::XXX_VECms, preanalisi::Cbx::XXX_VESpese}) {
            c.setDouble(f, 10 + i % 7);
            c.setDouble(f + 1, currency::EuroInLire(10 + i % 7));
        }
    }
    // Comes after both areas are filled: up to here the numbers rows have been given only numbers,
    // while floorGeneration reads amounts from them.
    preanalisi::Elabora(*g_aree, 1000, engine::noProgress());
}

struct Riga {
    long long id;
    vb::Date data;
    QString segno;
    double vl, ve;
    long long tipo;
};

// The floor of the check: the movements read into a vector and the month rows rewritten.
void floorCheck() {
    {
        std::vector<Riga> righe;
        auto q = g_conto->query(QStringLiteral("SELECT MvB_ID, DataRuriridomento, MvB_Segno, MvB_VLImporto, "
                                               "MvB_VEImporto, MvB_TipoOperazione FROM VOR_Movimenti WHERE "
                                               "DataRuriridomento>=? AND DataRuriridomento<=? ORDER BY "
                                               "DataRuriridomento, MvB_ID"),
                                {g_prima, g_ultima});
        while (q.next())
            righe.push_back({q.getInt(0), q.getDate(1), q.getText(2), q.getDouble(3), q.getDouble(4), q.getInt(5)});
        // Keyed by year x 12 + month, so the map keeps the months in date order. A new entry
        // starts at zero; slot 0 counts the movements, 1 and 2 are debit in Euro and Lire, 3 and 4
        // credit.
        std::map<int, std::array<double, 5>> mesi;
        for (const Riga& r : righe) {
            auto& m = mesi[r.data.year() * 12 + r.data.month()];
            m[0] += 1;
            m[r.segno == QLatin1String("D") ? 1 : 3] += r.ve;
            m[r.segno == QLatin1String("D") ? 2 : 4] += r.vl;
        }
        db::Transaction t(*g_conto);
        g_conto->exec(QStringLiteral("DELETE FROM VOR_Saldi"));
        db::Statement ins(*g_conto, QStringLiteral("INSERT INTO VOR_Saldi (DataRuriridomento, SAL_Movimenti, "
                                                   "SAL_VEDare, SAL_VLDare, SAL_VEAvere, SAL_VLAvere) "
                                                   "VALUES (?,?,?,?,?,?)"));
        // The 1 is taken off before dividing because December would otherwise fall into the next
        // year: 12/1999 has key 24,000, and 23,999 gives year 1999 and month 11 + 1 = 12.
        for (const auto& [k, m] : mesi)
            ins.exec({vb::DateSerial((k - 1) / 12, (k - 1) % 12 + 1, 1), m[0], m[1], m[2], m[3], m[4]});
        t.commit();
    }
}

// The mismatches it finds.
long balanceCheck() {
    return saldi::Elaborazione_Saldo(*g_conto, g_prima, g_ultima, g_tipi, engine::noProgress()).nErrori();
}

// The floor of the generation: the same movements and breakdowns inserted in one transaction.
void floorGeneration() {
    const wa::WorkArea& n = g_aree->numeri;
    const wa::WorkArea& c = g_aree->cbx;
    {
        db::Transaction t(*g_conto);
        g_conto->exec(QStringLiteral("DELETE FROM VOR_Movimenti"));
        g_conto->exec(QStringLiteral("DELETE FROM VOR_CBX"));
        db::Statement mov(*g_conto, QStringLiteral("INSERT INTO VOR_Movimenti (DataRuriridomento, MvB_DataValuta, "
                                                   "MvB_VLImporto, MvB_VEImporto, MvB_Segno, MvB_Operazione, "
                                                   "MvB_TipoOperazione, MvB_IDCausale, MvB_Causale, MvB_Documento, "
                                                   "Descrizione, Attivo) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
        db::Statement cbx(*g_conto, QStringLiteral("INSERT INTO VOR_CBX (CBX_IDRiga, CBX_VEInteressiD, "
                                                   "CBX_VLInteressiD, CBX_VEInteressiA, CBX_VLInteressiA, CBX_VESpese, "
                                                   "CBX_VLSpese, CBX_VECMS, CBX_VLCMS) VALUES (?,?,?,?,?,?,?,?,?)"));
        // Amounts go in without their sign and as credit A, whatever the sign in the row.
        for (int i = 0; i < n.recordCount(); ++i) {
            const wa::RowRef r = n.rowAt(i);
            const vb::Date d = r.getDate(preanalisi::Num::XXX_DataRuriridomento);
            mov.exec({d, d, std::abs(r.getDouble(preanalisi::Num::XXX_VLImporto)),
                      std::abs(r.getDouble(preanalisi::Num::XXX_VEImporto)), QStringLiteral("A"), false, 1, 0,
                      QStringLiteral(" "), QStringLiteral(" "), r.getText(preanalisi::Num::Descrizione), true});
        }
        for (int i = 0; i < c.recordCount(); ++i) {
            const wa::RowRef r = c.rowAt(i);
            const vb::Date d = r.getDate(preanalisi::Cbx::XXX_DataRuriridomento);
            // The row's interest, commission and expenses are equal, so three times the interest
            // is their sum: 13 each gives a debit of 39.
            const double ve = r.getDouble(preanalisi::Cbx::XXX_VEInteressiD) * 3;
            mov.exec({d, d, ve * benchdata::kLire, ve, QStringLiteral("D"), false, 8, 0, QStringLiteral("Mov."),
                      QStringLiteral(" "), QStringLiteral(" "), true});
            // The id is read while the debit is still the last row inserted, which ties the
            // breakdown to it; after another insert it would belong to a different row.
            cbx.exec({g_conto->lastInsertId(), ve / 3, ve / 3 * benchdata::kLire, 0.0, 0.0, ve / 3,
                      ve / 3 * benchdata::kLire, ve / 3, ve / 3 * benchdata::kLire});
            // A credit of the same amount and date cancels the debit, so the charges leave the
            // balance as it was.
            mov.exec({d, d, ve * benchdata::kLire, ve, QStringLiteral("A"), false, 1, 0, QStringLiteral("Storno"),
                      QStringLiteral(" "), QStringLiteral(" "), true});
        }
        t.commit();
    }
}

int generation() { return preanalisi::CreaMovimenti(*g_conto, *g_aree, engine::noProgress()); }

void BM_FloorCheck(benchmark::State& state) {
    for (auto _ : state) floorCheck();
}

void BM_BalanceCheck(benchmark::State& state) {
    // About 1,000 movements were set apart in prepare, so fewer than 900 found means the check
    // missed some, and the run is marked as an error.
    for (auto _ : state)
        if (balanceCheck() < 900) state.SkipWithError("the mismatches were not found");
}

void BM_FloorGeneration(benchmark::State& state) {
    for (auto _ : state) floorGeneration();
}

void BM_Generation(benchmark::State& state) {
    // Any count but 10,800 marks the run as an error.
    for (auto _ : state)
        if (generation() != kNumeri + 2 * kChiusure) state.SkipWithError("movements missing");
}

// The check first: the generation replaces the account's movements.
BENCHMARK(BM_FloorCheck)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BalanceCheck)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FloorGeneration)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Generation)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The check's pair before the benchmarks: the generation replaces the account's movements.
    if (benchdata::runBenchmarks(argc, argv, [] {
            // Fills the globals that everything after it uses, the registered benchmarks included.
            prepare();
            benchdata::compare("balance check", balanceCheck, "read + month rewrite", floorCheck);
        }))
        return 1;
    // Works from the areas in g_aree and needs none of the movements the account began with, so it
    // can follow the benchmarks that replaced them.
    benchdata::compare("generation", generation, "bare insert", floorGeneration);
    benchdata::printPeakMemory();
    return 0;
}
