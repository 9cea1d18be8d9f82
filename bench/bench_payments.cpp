// The payments and the late-interest table: 5,000 payments loaded against a plan of
// 1,188 instalments (with the window's totals) and saved, and a 600-row late-interest
// table loaded and saved, each against the bare select or the bare prepared inserts of
// the same rows in one transaction, each pair timed in turn (bench_timing.h).

#include "bench_timing.h"
#include "mortgage/late_rates.h"
#include "mortgage/payments.h"
#include "platform/db.h"
#include "platform/vb.h"
#include "schema/databases.h"
#include "schema/keystore.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// The plan covers 99 years of 12 instalments, 1,188 in all. The 5,000 payments wrap round it, so
// each instalment gets four or five of them.
constexpr int kInstalments = 1188, kPayments = 5000, kRates = 600;

// From 1910: the 99 years of the plan stay inside the range a mortgage file accepts.
vb::Date day(int i) { return vb::DateAddMonths(vb::Date::fromYmd(1910, 1, 31), i); }

// A mortgage database in its own temporary directory, filled on construction. The connection is
// declared after the directory, so it is released first on destruction, before the directory is
// removed.
struct Database {
    QTemporaryDir dir;
    db::ConnectionPtr conn;
    Database() {
        const QString path = dir.filePath(QStringLiteral("ZEL_BENCH.MDB"));
        schema::createDatabase(path, schema::DatabaseKind::Mortgage);
        conn = db::Connection::open(path);
        db::Transaction tx(*conn);
        db::Statement plan(*conn, QStringLiteral("INSERT INTO ZEL_Rate (RAT_Rata, RAT_DataScadenza, RAT_VLImporto, "
                                                 "RAT_VEImporto, DataRuriridomento) VALUES (?,?,?,?,?)"));
        // Instalments count from 1 and fall one month apart, the first a month after the start
        // date. The Lire amount is the Euro one at the fixed rate: 1,000 x 1,936.27 = 1,936,270.
        for (int i = 1; i <= kInstalments; ++i) plan.exec({i, day(i), 1936270.0, 1000.0, day(i)});
        db::Statement pay(*conn, paymentInsert());
        for (int i = 1; i <= kPayments; ++i) pay.exec(payment(i, i));
        db::Statement header(*conn, QStringLiteral("INSERT INTO ZEL_InteressiT (Codice, Descrizione, Attivo, TIN_Tipo) "
                                                   "VALUES ('TASSO_MORA', 'Tabella Tassi di Mora', 1, 3)"));
        header.exec({});
        db::Statement rate(*conn, rateInsert());
        // The 1 is the header id each rate is filed under, and the id that selectLateRates filters
        // on.
        for (int i = 0; i < kRates; ++i) rate.exec(rateRow(i, 1));
        tx.commit();
        modVORComune::writeKey(*conn, QStringLiteral("MUTUO01"), false, modVORComune::KeyBoolean);
        modVORComune::writeKey(*conn, QStringLiteral("MUTUO01"), QStringLiteral("1.000.000,00"), modVORComune::KeyText);
    }
    static QString paymentInsert() {
        return QStringLiteral("INSERT INTO ZEL_Pagamenti (PAG_ID, PAG_NumeroRata, PAG_DataPagamento, PAG_VLImporto, "
                              "PAG_VEImporto, PAG_VLSpese, PAG_VESpese, PAG_PMORA, Descrizione, Attivo, "
                              "DataRuriridomento) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
    }
    // Spreads payment i over the plan and over 600 months. The + 1 keeps the instalment within 1
    // to 1,188: i = 1,187 gives 1,188 and i = 1,188 gives 1. Dates start again every 600 payments,
    // so payment 600 is dated before payment 1 and the order by date differs from the order by id.
    static db::Params payment(long long id, int i) {
        return {id, i % kInstalments + 1, day(i % 600), 1936270.0, 1000.0, 0.0, 0.0, 0.0, QStringLiteral("nota"), false,
                day(i % 600)};
    }
    // Five values are bound per row and the other thirteen columns are fixed at zero in the text,
    // so rateRow must return its values in this order, Lire before Euro.
    static QString rateInsert() {
        return QStringLiteral("INSERT INTO ZEL_InteressiR (TIR_DataRuriridomento, TIR_PInteresse, TIR_VLInteresse, "
                              "TIR_VEInteresse, TIR_IDTestata, TIR_PCMS, TIR_PInteresse1, TIR_PInteresse2, "
                              "TIR_PInteresse3, TIR_PCMS1, TIR_PCMS2, TIR_PCMS3, TIR_VLInteresse1, TIR_VLInteresse2, "
                              "TIR_VLInteresse3, TIR_VEInteresse1, TIR_VEInteresse2, TIR_VEInteresse3) "
                              "VALUES (?,?,?,?,?,0,0,0,0,0,0,0,0,0,0,0,0,0)");
    }
    // Ten rates repeat, from 5 for i = 0 to 7.25 for i = 9. Quarters are exact in a float, so the
    // narrowing to float and back changes nothing.
    static db::Params rateRow(int i, long long header) {
        return {day(i), static_cast<double>(static_cast<float>(5 + (i % 10) * 0.25)), 1936.27, 1.0, header};
    }
};

Database& shared() {
    // Built on the first call and kept until the program ends. The load and select bodies read
    // this one database, while the save and insert bodies each build their own, so their rewriting
    // never touches it.
    static Database d;
    return d;
}

// Each run and its floor as a call, its data made once beforehand.
using Body = std::function<void()>;

Body loadPayments() {
    return [] { benchmark::DoNotOptimize(mortgage::payments::load(*shared().conn, false).area->recordCount()); };
}

Body selectPayments() {
    return [] {
        Database& d = shared();
        double total = 0;
        auto plan = d.conn->query(QStringLiteral("SELECT RAT_Rata, RAT_DataScadenza, DataRuriridomento, RAT_VLImporto, "
                                                 "RAT_VEImporto FROM ZEL_Rate ORDER BY RAT_Rata, RAT_DataScadenza, RAT_ID"));
        while (plan.next()) total += plan.getDouble(4) + plan.getInt(0) + plan.getDate(1).serial() + plan.getDate(2).serial();
        auto q = d.conn->query(QStringLiteral("SELECT PAG_ID, PAG_NumeroRata, PAG_DataPagamento, DataRuriridomento, "
                                              "PAG_VLImporto, PAG_VEImporto, PAG_VLSpese, PAG_VESpese, PAG_PMORA, "
                                              "Descrizione, Attivo FROM ZEL_Pagamenti ORDER BY PAG_DataPagamento, "
                                              "PAG_NumeroRata"));
        while (q.next()) {
            // All eleven columns are fetched, so the floor pays for whole rows and not just for
            // the Euro amount summed below.
            for (int c = 0; c < 11; ++c) benchmark::DoNotOptimize(q.value(c));
            total += q.getDouble(5);
        }
        benchmark::DoNotOptimize(total);
    };
}

Body savePayments() {
    // The database sits behind a shared_ptr because std::function needs a callable that can be
    // copied, and the QTemporaryDir inside cannot be. The pointer held by the lambda also keeps
    // the database open between runs.
    auto d = std::make_shared<Database>();
    // Loaded once here, outside the timed call, so only the save is measured.
    auto area = mortgage::payments::load(*d->conn, false).area;
    return [d, area] { mortgage::payments::save(*d->conn, *area); };
}

Body insertPayments() {
    auto d = std::make_shared<Database>();
    return [d] {
        db::Transaction tx(*d->conn);
        // Emptying the table first lets ids 1 to 5,000 be inserted again in each run and keeps the
        // table at 5,000 rows.
        d->conn->exec(QStringLiteral("DELETE FROM ZEL_Pagamenti"));
        db::Statement pay(*d->conn, Database::paymentInsert());
        for (int i = 1; i <= kPayments; ++i) pay.exec(Database::payment(i, i));
        tx.commit();
    };
}

Body loadLateRates() {
    return [] { benchmark::DoNotOptimize(mortgage::late::load(*shared().conn).area->recordCount()); };
}

Body selectLateRates() {
    return [] {
        Database& d = shared();
        double total = 0;
        auto h = d.conn->query(QStringLiteral("SELECT TIN_ID, Codice, Descrizione FROM ZEL_InteressiT WHERE Attivo<>0 AND "
                                              "TIN_Tipo=3 ORDER BY TIN_ID"));
        while (h.next()) total += h.getInt(0);
        auto q = d.conn->query(QStringLiteral("SELECT TIR_DataRuriridomento, TIR_PInteresse, TIR_VEInteresse, "
                                              "TIR_VLInteresse FROM ZEL_InteressiR WHERE TIR_IDTestata=1 ORDER BY "
                                              "TIR_DataRuriridomento, TIR_ID"));
        while (q.next()) total += q.getDouble(1) + q.getDouble(2) + q.getDouble(3) + q.getDate(0).serial();
        benchmark::DoNotOptimize(total);
    };
}

Body saveLateRates() {
    auto d = std::make_shared<Database>();
    auto area = mortgage::late::load(*d->conn).area;
    // The date passed is the one insertLateRates writes on the header, so both sides work with the
    // same day.
    return [d, area] { mortgage::late::save(*d->conn, *area, false, vb::Date::fromYmd(2026, 1, 1)); };
}

Body insertLateRates() {
    auto d = std::make_shared<Database>();
    return [d] {
        db::Transaction tx(*d->conn);
        // The header row stays and only takes a new date; the rates are then deleted and written
        // again under id 1, inside the one transaction.
        d->conn->exec(QStringLiteral("UPDATE ZEL_InteressiT SET DataRuriridomento='2026-01-01' WHERE Codice='TASSO_MORA'"));
        d->conn->exec(QStringLiteral("DELETE FROM ZEL_InteressiR"));
        db::Statement rate(*d->conn, Database::rateInsert());
        for (int i = 0; i < kRates; ++i) rate.exec(Database::rateRow(i, 1));
        tx.commit();
    };
}

// The body arrives already built, so the databases and areas its maker prepares fall outside the
// timed loop.
void run(benchmark::State& state, const Body& body) {
    for (auto _ : state) body();
}

void BM_LoadPayments(benchmark::State& state) { run(state, loadPayments()); }
void BM_SelectPayments(benchmark::State& state) { run(state, selectPayments()); }
void BM_SavePayments(benchmark::State& state) { run(state, savePayments()); }
void BM_InsertPayments(benchmark::State& state) { run(state, insertPayments()); }
void BM_LoadLateRates(benchmark::State& state) { run(state, loadLateRates()); }
void BM_SelectLateRates(benchmark::State& state) { run(state, selectLateRates()); }
void BM_SaveLateRates(benchmark::State& state) { run(state, saveLateRates()); }
void BM_InsertLateRates(benchmark::State& state) { run(state, insertLateRates()); }

BENCHMARK(BM_LoadPayments)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SelectPayments)->Unit(benchmark::kMillisecond)->Iterations(20);
// Fixing the iterations stops the library from searching for a count by calling the function
// again, which here would build and fill another database each time.
BENCHMARK(BM_SavePayments)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_InsertPayments)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LoadLateRates)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_SelectLateRates)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_SaveLateRates)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_InsertLateRates)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    using benchdata::compare;
    compare("payments load", loadPayments(), "bare select", selectPayments(), 3, 21);
    // Each maker is called afresh here, so this pair gets new databases and does not continue from
    // those the registered benchmarks wrote to.
    compare("payments save", savePayments(), "prepared inserts", insertPayments(), 3, 11);
    compare("late-interest load", loadLateRates(), "bare select", selectLateRates(), 3, 51);
    compare("late-interest save", saveLateRates(), "prepared inserts", insertLateRates(), 3, 21);
    return 0;
}
