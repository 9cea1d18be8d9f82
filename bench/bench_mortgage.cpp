// The mortgage elaboration on a mortgage of realistic size: 1,188 monthly instalments,
// 1,188 payments (one in five late by up to 90 days, one in fifty missing) and 300
// monthly late-interest rates. The run, reads included, against the floor of reading
// the same rows from SQLite into plain vectors; each statement fill against prepared
// inserts of the rows it writes, in one transaction; each statement rendered to PDF
// (bar 50 pages a second); and the process's peak memory. Each run and its floor are
// timed in turn (bench_timing.h).

#include "bench_timing.h"
#include "mortgage/mora_readers.h"
#include "mortgage/mora_statement.h"
#include "platform/db.h"
#include "platform/report.h"
#include "schema/databases.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using namespace mortgage::mora;

// 1,188 months are 99 years: the due dates run from January 2000 to December 2098. The 300 rates
// cover January 2000 to December 2024.
constexpr int kInstalments = 1188;
constexpr int kRates = 300;

// A temporary mortgage database filled once by its constructor, then shared through file() by the
// runs, the fills and the floors. Only the plan, payment and rate tables are filled here;
// ZEL_Elaborazione is left to the fills.
struct MortgageFile {
    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first: the connection is released before the
    // directory is removed.
    db::ConnectionPtr conn;
    MortgageFile() {
        const QString path = dir.filePath(QStringLiteral("ZEL_BENCH.MDB"));
        schema::createDatabase(path, schema::DatabaseKind::Mortgage);
        conn = db::Connection::open(path);
        // The fixed seed repeats the same sequence of late days on each start, so timings of
        // separate runs work on the same data.
        std::mt19937 rng(44);
        std::uniform_int_distribution<int> lateDays(1, 90);
        // One transaction spans all three sets of inserts, which avoids a commit for each row.
        db::Transaction t(*conn);
        db::Statement plan(*conn, QStringLiteral("INSERT INTO ZEL_Rate (RAT_Rata, RAT_DataScadenza, RAT_PInteresse, "
                                                 "RAT_VLImporto, RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale) "
                                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        db::Statement pay(*conn, QStringLiteral("INSERT INTO ZEL_Pagamenti (PAG_ID, PAG_NumeroRata, PAG_DataPagamento, "
                                                "PAG_VLImporto, PAG_VEImporto, Descrizione, Attivo) "
                                                "VALUES (?, ?, ?, ?, ?, ' ', 0)"));
        const vb::Date first = vb::Date::fromYmd(2000, 1, 31);
        const double capital = 1000, instalment = 1050;
        for (int i = 1; i <= kInstalments; ++i) {
            // Counted from the first date and not from the previous due date, so a month without a
            // 31st cannot shift the dates after it.
            const vb::Date due = vb::DateAddMonths(first, i - 1);
            // The VL amounts are the VE amounts times 1936.27: the instalment of 1,050 becomes
            // 2,033,083.5.
            plan.exec({i, due, 5.0, instalment * 1936.27, instalment, capital * 1936.27, capital});
            // Skips 23 instalments (50, 100, up to 1150), leaving 1,165 payments from this loop.
            if (i % 50 == 0) continue;  // missing
            // Multiples of 50 have already been skipped, so of the 237 multiples of five 214 are
            // paid late, by 1 to 90 days. The others are paid on the due date.
            const vb::Date paid = i % 5 == 0 ? due + lateDays(rng) : due;
            pay.exec({i, i, paid, instalment * 1936.27, instalment});
        }
        // Payments of the missing instalments' amounts, so the count is 1,188.
        for (int i = 50, id = kInstalments + 1; i <= kInstalments; i += 50, ++id) {
            // Three months after the due date, which is first plus i - 1 months: instalment 50
            // falls due at month 49 and is paid at month 52. The ids go on from 1189, clear of the
            // ids equal to instalment numbers used above.
            const vb::Date on = vb::DateAddMonths(first, i + 2);
            pay.exec({id, i, on, instalment * 1936.27, instalment});
        }
        db::Statement rate(*conn, QStringLiteral("INSERT INTO ZEL_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, "
                                                 "TIR_PInteresse) VALUES (1, ?, ?)"));
        // The rate climbs by 0.25 a month from 8.00 to 13.75 and drops back to 8.00 every 24
        // months, so consecutive months never share a rate.
        for (int m = 0; m < kRates; ++m)
            rate.exec({vb::DateAddMonths(vb::Date::fromYmd(2000, 1, 1), m), 8.0 + (m % 24) * 0.25});
        t.commit();
    }
};

// The static is built on the first call, so whoever calls first pays for generating the data.
// Every caller then shares the one connection.
MortgageFile& file() {
    static MortgageFile f;
    return f;
}

Settings settings() {
    Settings s;
    // 1,188,000, which equals the sum of the capital shares that MortgageFile writes into the
    // plan.
    s.financed = 1000.0 * kInstalments;
    s.tassoMora = 9;
    s.moraPiuTasso = true;
    s.base = Base::CapitalInterest;
    // The situation date set below lies after the last due date and after the latest generated
    // payment, so the whole plan is in the past.
    s.situation = vb::Date::fromYmd(2099, 12, 31);
    return s;
}



// This and the two structs below hold one row each of the floor's three reads, in the column order
// of the SELECTs, because the rows are filled by position.
struct PlainInstalment {
    long long id;
    int rata;
    vb::Date due;
    double rate, vl, ve, vlc, vec;
};
struct PlainPayment {
    long long id;
    vb::Date on;
    double vl, ve;
};
struct PlainRate {
    vb::Date from;
    double rate;
};

// The floor of the elaboration: the plan, the payments and the rates read into vectors.
void readRowsIntoVectors() {
    db::Connection& c = *file().conn;
    {
        std::vector<PlainInstalment> plan;
        auto q = c.query(QStringLiteral("SELECT RAT_ID, RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, "
                                        "RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale FROM ZEL_Rate "
                                        "ORDER BY RAT_Rata, RAT_DataScadenza, RAT_ID"));
        while (q.next())
            plan.push_back({q.getInt(0), static_cast<int>(q.getInt(1)), q.getDate(2), q.getDouble(3), q.getDouble(4),
                            q.getDouble(5), q.getDouble(6), q.getDouble(7)});
        std::vector<PlainPayment> payments;
        auto p = c.query(QStringLiteral("SELECT PAG_ID, PAG_DataPagamento, PAG_VLImporto, PAG_VEImporto FROM "
                                        "ZEL_Pagamenti ORDER BY PAG_DataPagamento, PAG_ID"));
        while (p.next()) payments.push_back({p.getInt(0), p.getDate(1), p.getDouble(2), p.getDouble(3)});
        std::vector<PlainRate> rates;
        auto r = c.query(QStringLiteral("SELECT TIR_DataRuriridomento, TIR_PInteresse FROM ZEL_InteressiR "
                                        "ORDER BY TIR_DataRuriridomento"));
        while (r.next()) rates.push_back({r.getDate(0), r.getDouble(1)});
        // Without these three uses the compiler could treat the vectors as unused and drop work
        // that the floor is meant to time.
        benchmark::DoNotOptimize(plan.data());
        benchmark::DoNotOptimize(payments.data());
        benchmark::DoNotOptimize(rates.data());
    }
}

void BM_ReadRowsIntoVectors(benchmark::State& state) {
    for (auto _ : state) readRowsIntoVectors();
}

void BM_Elaboration(benchmark::State& state) {
    db::Connection& c = *file().conn;
    const Settings s = settings();
    int rows = 0;
    std::size_t periods = 0;
    bool completed = true;
    for (auto _ : state) {
        // runOn gets the connection and not rows already loaded, so its reads fall within the
        // timing, as they do in the floor.
        Result r = runOn(c, s);
        // Accumulated over the iterations, so a single incomplete run is enough to mark the
        // benchmark as failed after the loop.
        completed = completed && r.completed();
        rows = r.rows.recordCount();
        // Reset in each iteration, so the counter shows the periods of one run and not the sum of
        // all twenty.
        periods = 0;
        for (const auto& p : r.periods) periods += p.size();
    }
    if (!completed) state.SkipWithError("the run did not complete");
    state.counters["rows"] = rows;
    state.counters["periods"] = static_cast<double>(periods);
}

// The result of one run, for the fills.
Result& result() {
    // Computed on the first call and kept, so later fills time the writing alone. It is not
    // recomputed if the mortgage's rows change.
    static Result r = runOn(*file().conn, settings());
    return r;
}

// The rows a fill wrote, read back as the values of their inserts.
std::vector<db::Params> writtenRows() {
    std::vector<db::Params> rows;
    // Reading in ZEL_ID order lets insertRows repeat the order of the stored rows. The id itself
    // is left out, so the database assigns new ones.
    auto q = file().conn->query(QStringLiteral("SELECT * FROM ZEL_Elaborazione ORDER BY ZEL_ID"));
    while (q.next()) {
        db::Params values;
        for (int i = 0; i < q.columnCount(); ++i)
            if (q.columnName(i) != QLatin1String("ZEL_ID")) values.push_back(q.value(i));
        rows.push_back(std::move(values));
    }
    return rows;
}

// The floor of a fill: the rows it wrote, inserted again by one prepared statement in one
// transaction.
void insertRows(const std::vector<db::Params>& rows) {
    db::Connection& c = *file().conn;
    QStringList names;
    // LIMIT 0 yields the column names without any row. Skipping ZEL_ID in the same SELECT * order
    // as writtenRows keeps names and values aligned.
    auto q = c.query(QStringLiteral("SELECT * FROM ZEL_Elaborazione LIMIT 0"));
    for (int i = 0; i < q.columnCount(); ++i)
        if (q.columnName(i) != QLatin1String("ZEL_ID")) names << q.columnName(i);
    // One placeholder fewer is repeated and the last is added with the bracket: three columns give
    // "VALUES (?, ?, ?)".
    const QString sql = QStringLiteral("INSERT INTO ZEL_Elaborazione (") + names.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (") + QStringLiteral("?, ").repeated(names.size() - 1) +
                        QStringLiteral("?)");
    db::Transaction t(c);
    // Inside the transaction, so each run starts from an empty table and its size does not grow
    // from one iteration to the next.
    c.exec(QStringLiteral("DELETE FROM ZEL_Elaborazione"));
    db::Statement insert(c, sql);
    for (const db::Params& row : rows) insert.exec(row);
    t.commit();
}

// Both fills write to ZEL_Elaborazione, so the table holds the statement filled last. Whoever
// reads it must first call the fill it wants. The returned int is reported as the row count.
int fillAnalytic() { return writeAnalytic(*file().conn, result().rows, false); }
int fillSummary() { return writeSummary(*file().conn, result().rows, result().periods, false); }

void BM_FillAnalytic(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) rows = fillAnalytic();
    state.counters["rows"] = rows;
}

void BM_InsertAnalyticRows(benchmark::State& state) {
    // The fill has to come before writtenRows, which would otherwise pick up whatever statement
    // was left in the table. Both stay outside the timed loop.
    fillAnalytic();
    const std::vector<db::Params> rows = writtenRows();
    for (auto _ : state) insertRows(rows);
    state.counters["rows"] = static_cast<double>(rows.size());
}

void BM_FillSummary(benchmark::State& state) {
    int rows = 0;
    for (auto _ : state) rows = fillSummary();
    state.counters["rows"] = rows;
}

void BM_InsertSummaryRows(benchmark::State& state) {
    fillSummary();
    const std::vector<db::Params> rows = writtenRows();
    for (auto _ : state) insertRows(rows);
    state.counters["rows"] = static_cast<double>(rows.size());
}

// The statement the table holds, rendered to PDF over an internal database's header row.
void statementToPdf(benchmark::State& state, const QString& code) {
    // Static, so both PDF benchmarks share one directory and one internal database. It is declared
    // before the connection and therefore destroyed after it.
    static QTemporaryDir dir;
    static db::ConnectionPtr interno = [] {
        const QString path = dir.filePath(QStringLiteral("VOR_DB.MDB"));
        schema::createDatabase(path, schema::DatabaseKind::Internal);
        db::ConnectionPtr c = db::Connection::open(path);
        c->exec(QStringLiteral("DELETE FROM VOR_HReports"));
        c->exec(QStringLiteral("INSERT INTO VOR_HReports (CodiceReport, Divisa) VALUES ('ZEL', 0)"));
        return c;
    }();
    report::Sources s;
    s.internal = interno.get();
    s.account = file().conn.get();
    s.tableSource = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1};
    s.headerTable = QStringLiteral("VOR_HReports");
    report::Destination d;
    d.kind = report::Destination::Kind::File;
    // Named after the report code, so the two statements go to separate files while the iterations
    // of one reuse the same path.
    d.filePath = dir.filePath(code + QStringLiteral(".pdf"));
    int pages = 0;
    for (auto _ : state) {
        const report::Result r = report::run(QStringLiteral(VOR_SOURCE_DIR "/reports/") + code + QStringLiteral(".RPT"), s, d);
        if (!r.ok()) {
            state.SkipWithError(r.message.toStdString().c_str());
            return;
        }
        pages = r.pages;
    }
    state.counters["pages"] = pages;
    // This flag multiplies the value by the iterations and divides by the measured time: 3
    // iterations of 200 pages in 6 s give 100 pages per second.
    state.counters["pages_per_s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_AnalyticToPdf(benchmark::State& state) {
    // The report reads the table and not the result, so the analytic rows must be in place before
    // rendering. Writing them here keeps the fill out of the timing.
    writeAnalytic(*file().conn, result().rows, false);
    statementToPdf(state, QStringLiteral("ZEL_ELABORAZIONE_01"));
}

void BM_SummaryToPdf(benchmark::State& state) {
    writeSummary(*file().conn, result().rows, result().periods, false);
    statementToPdf(state, QStringLiteral("ZEL_ELABORAZIONE_02"));
}

BENCHMARK(BM_ReadRowsIntoVectors)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Elaboration)->Unit(benchmark::kMillisecond)->Iterations(20);
// Benchmarks run in registration order by default. This one stands before BM_FillAnalytic, so in a
// full run result() is first computed in its untimed setup.
BENCHMARK(BM_InsertAnalyticRows)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FillAnalytic)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_InsertSummaryRows)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FillSummary)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_AnalyticToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SummaryToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Must precede the application object, since Qt selects its platform plugin during that
    // construction.
    benchdata::offscreenUnlessNamed();
    QApplication app(argc, argv);  // fonts and the PDF writer need the application
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv; anything left over ends the program before
    // the data is generated.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    file();  // generated once, outside the timings
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchdata::compare("elaboration", [] { runOn(*file().conn, settings()); }, "read into vectors",
                       readRowsIntoVectors);
    // The comparisons follow the order fill, copy, compare. The analytic rows are copied out
    // before fillSummary puts the other statement into the same table.
    fillAnalytic();
    const std::vector<db::Params> analytic = writtenRows();
    benchdata::compare("analytic fill", fillAnalytic, "prepared inserts", [&] { insertRows(analytic); });
    fillSummary();
    const std::vector<db::Params> summary = writtenRows();
    benchdata::compare("summary fill", fillSummary, "prepared inserts", [&] { insertRows(summary); });
    benchdata::printPeakMemory(100);
    return 0;
}
