// The amortisation plan: a fixed-rate plan of 1,188 monthly instalments, 12 of them
// interest-only, and a variable-rate plan of 1,188 on a series changing every month,
// each developed with its closing pass against a plain loop computing the same
// closed-form rows into a vector, with each row's due date and capital still owed (what
// the closing pass gives every row); then storing the plan with 1,188 plan-made payments
// against bare prepared inserts of the same rows in one transaction. The manual
// editor's side: reading the stored plan (with its recomputation) against a bare select
// of the same rows, its store from the edited rows against the same prepared inserts,
// and one recomputation against a plain loop over the same fields in a vector. Each
// pair is timed in turn (bench_timing.h).

#include "bench_timing.h"
#include "mortgage/plan_builder.h"
#include "mortgage/plan_editor.h"
#include "mortgage/plan_store.h"
#include "platform/currency.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "platform/vb.h"
#include "schema/databases.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace mortgage::plan;

constexpr int kInstalments = 1188;
// The first twelve of the 1,188 instalments carry interest only, which leaves 1,176 to repay the
// capital.
constexpr int kInitial = 12;

PlanInput input() {
    PlanInput in;
    in.capitale = 250000;
    in.interesse = 4.75f;
    in.mesi = kInstalments;
    in.primaScadenza = vb::Date::fromYmd(2001, 1, 31);  // the last due on 31/12/2099, the last day a plan may reach
    in.rateIniziali = kInitial;
    in.tipoRateIniziali = 1;
    in.interesseIniziale = 3.5f;
    in.pagate = kInstalments;
    return in;
}

// Monthly rates from 2.00 to 3.80 in steps of 0.05, starting again every 37 months, so no two
// neighbouring months are equal. The series opens in December 2000, one month before the first due
// date, and has two rows more than the plan, ending in January 2100.
ReferenceSeries monthlySeries() {
    ReferenceSeries s;
    for (int m = 0; m < kInstalments + 2; ++m)
        s.rows.push_back({vb::DateAddMonths(vb::Date::fromYmd(2000, 12, 1), m), static_cast<float>(2 + (m % 37) * 0.05)});
    return s;
}

struct PlainRow {
    double vlRata, veRata, vlRataI, veRataI, vlRataC, veRataC;
    vb::Date due;
    double owed;
};

// One row in Euro with its Lire twins, the way any French plan rounds it.
PlainRow plainRow(double x, double i) {
    PlainRow r{};
    r.veRata = vb::Round(x, 2);
    r.vlRata = vb::Round(currency::EuroInLire(x), 0);
    r.veRataI = vb::Round(i, 2);
    r.vlRataI = vb::Round(currency::EuroInLire(i), 0);
    // The capital is the rounded instalment less the rounded interest, so the two parts add up to
    // the instalment in Euro. With x = 10.126 and i = 4.124 the row holds 10.13, 4.12 and 6.01;
    // rounding the capital on its own, 6.002, would give 6.00 and lose a cent.
    r.veRataC = r.veRata - r.veRataI;
    r.vlRataC = vb::Round(currency::EuroInLire(r.veRataC), 0);
    return r;
}

// Each run and its floor as a call, its data made once beforehand.
using Body = std::function<void()>;

Body fixedPlan() {
    return [in = input()] { benchmark::DoNotOptimize(Piano_SviluppoFisso(in).rows.size()); };
}

Body fixedPlainLoop() {
    return [in = input()] {
        std::vector<PlainRow> out;
        out.reserve(kInstalments);
        // A yearly percentage over 1,200 is the monthly fraction: 3.5 gives about 0.0029167, so
        // each initial instalment is 729.17 on 250,000. Passing the same figure as instalment and
        // as interest leaves no capital in the row.
        const double ri = in.interesseIniziale / 1200.0;
        for (int k = 0; k < kInitial; ++k) out.push_back(plainRow(in.capitale * ri, in.capitale * ri));
        const double r = in.interesse / 1200.0;
        const int n = kInstalments - kInitial;
        // The constant instalment of a French plan, which repays the capital in n payments; here
        // about 999.18 for n = 1,176. The rate must not be zero, as the divisor would then be zero
        // too.
        const double p = in.capitale * r / (1 - std::pow(1 + r, -n));
        // e and f carry what rounding took from or added to the instalment and the interest into
        // the next row, so the error does not build up. From 999.1771 the first row shows 999.18
        // and carries -0.0029; the second starts from 999.1742 and shows 999.17.
        double e = 0, f = 0;
        for (int k = 1; k <= n; ++k) {
            // g is the growth of one unit over k - 1 months. The capital still owed comes straight
            // from the closed form, grown debt less grown payments, and does not depend on the
            // rounded rows; at k = 1, g is 1 and the interest is r times the whole capital.
            const double g = std::pow(1 + r, k - 1);
            const double x = p + e, i = r * (in.capitale * g - p * (g - 1) / r) + f;
            out.push_back(plainRow(x, i));
            e = x - out.back().veRata;
            f = i - out.back().veRataI;
        }
        // The second pass takes the rounded capital off the loan row by row, so owed is the
        // balance after each instalment; it stays at 250,000 through the first twelve.
        double owed = in.capitale;
        for (std::size_t k = 0; k < out.size(); ++k) {
            owed -= out[k].veRataC;
            out[k].owed = owed;
            out[k].due = vb::DateAddMonths(in.primaScadenza, static_cast<int>(k));
        }
        benchmark::DoNotOptimize(out.data());
    };
}

Body variablePlan() {
    PlanInput in = input();
    in.tabellaTassi = 1;
    in.interesse = 1.25f;
    return [in, s = monthlySeries()] {
        benchmark::DoNotOptimize(Piano_SviluppoVariabile(in, s, engine::noProgress()).rows.size());
    };
}

Body variablePlainLoop() {
    return [in = input(), s = monthlySeries()] {
        std::vector<PlainRow> out;
        out.reserve(kInstalments);
        double owed = in.capitale;
        for (int k = 0; k < kInstalments; ++k) {
            // Row k + 1 is the month of instalment k, because row 0 lies a month before the first
            // due date. For k = 0 that is 2.05 + 1.25 = 3.30 per cent, or 0.00275 a month.
            const double r = (s.rows[static_cast<std::size_t>(k + 1)].rate + 1.25f) / 1200.0;
            // The instalment is worked out again each month on the capital left and the payments
            // left. For the last one the exponent is -1 and p becomes owed x (1 + r), which clears
            // the balance apart from rounding.
            const double p = owed * r / (1 - std::pow(1 + r, -(kInstalments - k)));
            out.push_back(plainRow(p, owed * r));
            owed -= out.back().veRataC;
            out.back().owed = owed;
            out.back().due = vb::DateAddMonths(in.primaScadenza, k);
        }
        benchmark::DoNotOptimize(out.data());
    };
}

struct Database {
    QTemporaryDir dir;
    db::ConnectionPtr conn;
    Database() {
        const QString path = dir.filePath(QStringLiteral("ZEL_BENCH.MDB"));
        schema::createDatabase(path, schema::DatabaseKind::Mortgage);
        conn = db::Connection::open(path);
    }
};

Body storePlan() {
    auto d = std::make_shared<Database>();
    auto store = std::make_shared<PlanStore>(d->conn);
    // The plan is developed once while the body is built, so the timed call covers the storing
    // alone.
    return [d, store, instalments = instalmentsOf(Piano_SviluppoFisso(input()).rows)] {
        prompt::ScriptedPrompt yes;  // answers Yes to the overwrite question
        store->Piano_Scrivi(instalments, yes);
    };
}

// The floor of both stores: the plan's rows and payments by two prepared inserts in one
// transaction.
Body preparedInserts() {
    auto d = std::make_shared<Database>();
    return [d, rows = instalmentsOf(Piano_SviluppoFisso(input()).rows)] {
        db::Transaction tx(*d->conn);
        d->conn->exec(QStringLiteral("DELETE FROM ZEL_Rate"));
        // Only payments with Attivo set are cleared; the inserts below set it on all of theirs, so
        // each run starts without the last run's rows.
        d->conn->exec(QStringLiteral("DELETE FROM ZEL_Pagamenti WHERE Attivo<>0"));
        db::Statement plan(*d->conn, QStringLiteral("INSERT INTO ZEL_Rate (RAT_Rata, RAT_DataScadenza, RAT_PInteresse, "
                                                    "RAT_VLImporto, RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale, "
                                                    "RAT_Stato, Descrizione, Attivo, DataRuriridomento) "
                                                    "VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
        db::Statement pay(*d->conn, QStringLiteral("INSERT INTO ZEL_Pagamenti (PAG_ID, PAG_NumeroRata, PAG_DataPagamento, "
                                                   "PAG_VLImporto, PAG_VEImporto, PAG_VLSpese, PAG_VESpese, PAG_PMORA, "
                                                   "Descrizione, Attivo, DataRuriridomento) VALUES (?,?,?,?,?,?,?,?,?,?,?)"));
        // The -1 in RAT_Stato is the value VB gives to True; bareSelect reads any nonzero state as
        // paid.
        for (const StoredInstalment& s : rows)
            plan.exec({s.rata, s.scadenza, static_cast<double>(s.interesse), s.vlImporto, s.veImporto, s.vlQCapitale,
                       s.veQCapitale, -1, QStringLiteral(" "), true, s.scadenza});
        // One payment per instalment, with the instalment number as its id as well, dated on the
        // due date for the full amount and with zero expenses.
        for (const StoredInstalment& s : rows)
            pay.exec({s.rata, s.rata, s.scadenza, s.vlImporto, s.veImporto, 0.0, 0.0, 0.0, QStringLiteral(" "), true,
                      s.scadenza});
        tx.commit();
    };
}

// A database holding the stored plan of 1,188 instalments, all paid.
struct StoredPlan : Database {
    StoredPlan() {
        prompt::ScriptedPrompt yes;
        PlanStore store(conn);
        store.Piano_Scrivi(instalmentsOf(Piano_SviluppoFisso(input()).rows), yes);
    }
};

Body editorRead() {
    auto d = std::make_shared<StoredPlan>();
    return [d] {
        // A new work area for each call makes every run pay for filling it from nothing.
        wa::WorkArea rows;
        Piano_Leggi(*d->conn, editedTable(0), rows, 250000, false);
        benchmark::DoNotOptimize(rows.recordCount());
    };
}

Body bareSelect() {
    auto d = std::make_shared<StoredPlan>();
    return [d] {
        struct Row {
            vb::Date due;
            double rate, vl, ve, vlC, veC;
            bool paid;
        };
        std::vector<Row> out;
        out.reserve(kInstalments);
        auto q = d->conn->query(QStringLiteral("SELECT RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, RAT_VEImporto, "
                                               "RAT_VLQCapitale, RAT_VEQCapitale, RAT_Stato FROM ZEL_Rate "
                                               "ORDER BY RAT_DataScadenza"));
        while (q.next())
            out.push_back({q.getDate(0), q.getDouble(1), q.getDouble(2), q.getDouble(3), q.getDouble(4), q.getDouble(5),
                           q.getDouble(6) != 0});
        benchmark::DoNotOptimize(out.data());
    };
}

Body editorStore() {
    auto d = std::make_shared<StoredPlan>();
    auto rows = std::make_shared<wa::WorkArea>();
    // The rows are read once beforehand; turning them into instalments stays in the timed call and
    // counts as part of the store.
    Piano_Leggi(*d->conn, editedTable(0), *rows, 250000, false);
    auto store = std::make_shared<PlanStore>(d->conn);
    return [d, rows, store] {
        prompt::ScriptedPrompt yes;
        store->Piano_Scrivi(editedInstalments(*rows), yes);
    };
}

// A few hundred calls at a time: one lasts microseconds.
Body recompute() {
    auto d = std::make_shared<StoredPlan>();
    auto rows = std::make_shared<wa::WorkArea>();
    Piano_Leggi(*d->conn, editedTable(0), *rows, 250000, false);
    return [d, rows] {
        for (int i = 0; i < 200; ++i) benchmark::DoNotOptimize(Piano_Ricalcola(*rows, 250000, false));
    };
}

Body recomputePlainLoop() {
    struct Row {
        int rata;
        bool deleted;
        double vlRata, veRata, vlI, veI, vlC, veC, vlD, veD;
    };
    // One slot more than the plan: the last row, with rata 0, holds the totals.
    auto rows = std::make_shared<std::vector<Row>>(kInstalments + 1);
    // Each row starts with 1.50 of interest and 210.40 of capital, so a pass ends with 249,955.20
    // repaid and 44.80 still owed.
    for (int k = 0; k < kInstalments; ++k) (*rows)[std::size_t(k)] = {k + 1, false, 0, 0, 0, 1.5, 0, 210.4, 0, 0};
    rows->back().rata = 0;
    return [rows] {
        for (int i = 0; i < 200; ++i) {
            double residual = 250000, repaid = 0, totRata = 0, totI = 0;
            for (Row& r : *rows) {
                // Leaves out the totals row, which would otherwise add the last pass's totals to
                // the new ones.
                if (r.rata <= 0) continue;
                r.veRata = r.veC + r.veI;
                r.vlRata = currency::EuroInLire(r.veRata);
                // A deleted row still gets its own instalment and shows the balance as it stands,
                // but adds nothing to the totals and does not lower the balance.
                if (!r.deleted) {
                    totRata += r.veRata;
                    repaid += r.veC;
                    totI += r.veI;
                    residual -= r.veC;
                }
                r.veD = residual;
                r.vlD = currency::EuroInLire(residual);
            }
            Row& t = rows->back();
            t.veRata = totRata;
            t.veC = repaid;
            t.veI = totI;
            t.veD = residual;
            t.vlRata = currency::EuroInLire(totRata);
            t.vlC = currency::EuroInLire(repaid);
            t.vlI = currency::EuroInLire(totI);
            t.vlD = currency::EuroInLire(residual);
            // Inside the loop, so that none of the 200 passes can be dropped as having no effect.
            benchmark::DoNotOptimize(rows->data());
        }
    };
}

void run(benchmark::State& state, const Body& body) {
    for (auto _ : state) body();
}

void BM_FixedPlan(benchmark::State& state) { run(state, fixedPlan()); }
void BM_FixedPlainLoop(benchmark::State& state) { run(state, fixedPlainLoop()); }
void BM_VariablePlan(benchmark::State& state) { run(state, variablePlan()); }
void BM_VariablePlainLoop(benchmark::State& state) { run(state, variablePlainLoop()); }
void BM_StorePlan(benchmark::State& state) { run(state, storePlan()); }
void BM_PreparedInserts(benchmark::State& state) { run(state, preparedInserts()); }
void BM_EditorRead(benchmark::State& state) { run(state, editorRead()); }
void BM_BareSelect(benchmark::State& state) { run(state, bareSelect()); }
void BM_EditorStore(benchmark::State& state) { run(state, editorStore()); }
void BM_Recompute(benchmark::State& state) { run(state, recompute()); }
void BM_RecomputePlainLoop(benchmark::State& state) { run(state, recomputePlainLoop()); }

BENCHMARK(BM_FixedPlan)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_FixedPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_VariablePlan)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_VariablePlainLoop)->Unit(benchmark::kMillisecond)->Iterations(500);
BENCHMARK(BM_StorePlan)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PreparedInserts)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_EditorRead)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_BareSelect)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_EditorStore)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Recompute)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_RecomputePlainLoop)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    using benchdata::compare;
    compare("fixed plan", fixedPlan(), "plain loop", fixedPlainLoop(), 3, 51);
    compare("variable plan", variablePlan(), "plain loop", variablePlainLoop(), 3, 51);
    compare("plan store", storePlan(), "prepared inserts", preparedInserts(), 3, 11);
    compare("editor read", editorRead(), "bare select", bareSelect(), 3, 21);
    compare("editor store", editorStore(), "prepared inserts", preparedInserts(), 3, 11);
    // Both bodies make 200 passes in one run, so the ratio holds for a single call as well.
    compare("Piano_Ricalcola (200 calls)", recompute(), "plain loop", recomputePlainLoop(), 3, 21);
    return 0;
}
