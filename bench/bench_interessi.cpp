// An account rate table of 5,000 dated four-band rows: the window's row load with its
// average, and the save of the changed table, each against the bare SQLite select or
// insert (one transaction, one prepared statement) of the same rows in the same run,
// each pair timed in turn (bench_timing.h).

#include "bench_timing.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "reference/interessi_store.h"
#include "schema/columns.h"
#include "schema/databases.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kRows = 5000;

// Holds one rate header and its kRows rows, written through the store's own save. The connection
// stays open for both sides of each comparison, and being declared after the folder it is released
// before the folder is deleted.
struct Account {
    QTemporaryDir dir;
    db::ConnectionPtr conn;
    long long id = 0;
    Account() {
        const QString path = dir.filePath(QStringLiteral("VOR_BENCH.MDB"));
        schema::createDatabase(path, schema::DatabaseKind::Account);
        conn = db::Connection::open(path);
        conn->exec(QStringLiteral("INSERT INTO VOR_InteressiT (Codice, Descrizione, Attivo, TIN_Tipo) "
                                  "VALUES ('0001', 'Banco', 1, 0)"));
        // Read straight after the header's insert, because a later insert on this connection would
        // replace the value. The loads and the bare statements all select their rows by this id.
        id = conn->lastInsertId();
        auto headers = interessi::loadHeaders(*conn, 0, vb::Date::fromYmd(2024, 1, 1));
        headers->setStatus(wa::StatusChanged);
        auto rows = interessi::newRows();
        // Rows are three days apart, so no date repeats: the last, i = 4999, falls 14,997 days
        // after the first, on 23 January 2031. The first rate cycles from 5.125 to 11.125 with i %
        // 7, while the non-zero amounts grow by one per row, so neighbouring rows differ.
        for (int i = 0; i < kRows; ++i) {
            interessi::appendRow(*rows, vb::Date::fromYmd(1990, 1, 1) + i * 3,
                                 bandrows::BandValues{{5.125f + i % 7, 6.25f, 7.5f, 8.75f},
                                                      {0.5f, 0.5f, 0.5f, 0.5f},
                                                      {1000.0 + i, 5000.0 + i, 20000.0 + i, 0},
                                                      {1936270.0 + i, 9681350.0 + i, 38725400.0 + i, 0}});
            rows->setBool(interessi::Digitata, true);
        }
        QString writing;
        interessi::save(*conn, *headers, 0, rows.get(), vb::Date::fromYmd(2024, 1, 1), writing);
    }
};

Account& account() {
    static Account a;
    return a;
}

// Accepts the three codes that mean success: OK from a prepare or exec, DONE from a finished step,
// ROW from a step that yields data. Anything else throws with the connection's own message, which
// ends the benchmark instead of timing a failed statement.
void check(int rc, sqlite3* h) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(h));
}

// The window's row load with its average.
void rowLoad() {
    Account& a = account();
    prompt::ScriptedPrompt silent;
    auto rows = interessi::loadRows(engine::RateSources{nullptr, a.conn.get(), {}}, a.id, 0);
    // Handing the average to DoNotOptimize keeps the compiler from dropping the calculation as
    // unused.
    benchmark::DoNotOptimize(interessi::tassoMedio(*rows, silent));
}

void bareSelect() {
    Account& a = account();
    // Uses the raw handle of the connection that rowLoad also reads through, so both sides share
    // one page cache and the same settings.
    sqlite3* h = a.conn->handle();
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(h, "SELECT * FROM VOR_InteressiR WHERE TIR_IDTestata = ? "
                                "ORDER BY TIR_DataRuriridomento, TIR_ID", -1, &st, nullptr), h);
    sqlite3_bind_int64(st, 1, a.id);
    double sum = 0;
    // Reads every column as a double, whatever its type; SQLite converts text by its leading
    // number, or to 0. The sum has no meaning beyond making each column value be fetched.
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c) sum += sqlite3_column_double(st, c);
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
}

// Each save from a load of its own (not timed), as the window reads the table again after
// a save: a save over the table as another save left it is refused. The seconds of the save.
benchdata::Seconds saveChangedTable() {
    Account& a = account();
    auto headers = interessi::loadHeaders(*a.conn, 0, vb::Date::fromYmd(2024, 1, 1));
    headers->setStatus(wa::StatusChanged);
    auto rows = interessi::loadRows(engine::RateSources{nullptr, a.conn.get(), {}}, a.id, 0);
    // The setter names a field but no row, so the position has to be chosen first. Each call
    // writes the same 4.5 into the first loaded row.
    rows->setAbsolutePosition(0);
    rows->setDouble(interessi::XXX_PInteresse, 4.5);
    // Only the save sits inside the timed lambda; both loads and the edit above are already done.
    return {benchdata::secondsOf([&] {
        QString writing;
        interessi::save(*a.conn, *headers, 0, rows.get(), vb::Date::fromYmd(2024, 1, 1), writing);
    })};
}

// The floor of the save: the same rows inserted again by one prepared statement in one
// transaction.
std::function<void()> bareInsert() {
    // Loads the rows once, while the closure is being made, and returns the work to be timed. The
    // closure shares ownership of the rows, which keeps them alive and lets std::function copy it;
    // the raw handle stays valid because the static Account holds the connection. Each call
    // replaces the header's rows with this same snapshot, so the table does not grow from call to
    // call.
    Account& a = account();
    sqlite3* h = a.conn->handle();
    std::shared_ptr<wa::WorkArea> rows = interessi::loadRows(engine::RateSources{nullptr, a.conn.get(), {}}, a.id, 0);
    return [h, rows, id = a.id] {
        // The delete and the inserts form one transaction; otherwise each statement would commit
        // separately and the floor would measure commits.
        check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
        sqlite3_stmt* del = nullptr;
        check(sqlite3_prepare_v2(h, "DELETE FROM VOR_InteressiR WHERE TIR_IDTestata = ?", -1, &del, nullptr), h);
        sqlite3_bind_int64(del, 1, id);
        check(sqlite3_step(del), h);
        sqlite3_finalize(del);
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(h,
                                 "INSERT INTO VOR_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse, "
                                 "TIR_VEInteresse, TIR_VLInteresse, TIR_PCMS, TIR_PInteresse1, TIR_VEInteresse1, "
                                 "TIR_VLInteresse1, TIR_PCMS1, TIR_PInteresse2, TIR_VEInteresse2, TIR_VLInteresse2, "
                                 "TIR_PCMS2, TIR_PInteresse3, TIR_VEInteresse3, TIR_VLInteresse3, TIR_PCMS3) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                 -1, &st, nullptr),
              h);
        for (int pos = 0; pos < rows->recordCount(); ++pos) {
            const wa::RowRef r = rows->rowAt(pos);
            // A statement that has been stepped must be reset before it accepts new bindings. Old
            // bindings survive the reset, but all 18 parameters are bound again for each row.
            sqlite3_reset(st);
            sqlite3_bind_int64(st, 1, id);
            const QByteArray day = r.getDate(interessi::XXX_DataRuriridomento).toIso().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the text, so the binding does not depend on the
            // local byte array.
            sqlite3_bind_text(st, 2, day.constData(), -1, SQLITE_TRANSIENT);
            // Relies on the field constants being consecutive and in the order of the column list:
            // XXX_PInteresse goes to parameter 3 and, 15 fields later, XXX_PCMS3 to 18. Reordering
            // the constants or the columns would put values in the wrong place without an error.
            for (int f = interessi::XXX_PInteresse; f <= interessi::XXX_PCMS3; ++f)
                sqlite3_bind_double(st, 3 + f - interessi::XXX_PInteresse, r.getDouble(f));
            check(sqlite3_step(st), h);
        }
        sqlite3_finalize(st);
        check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
    };
}

void BM_RigheTassi_Carica(benchmark::State& state) {
    for (auto _ : state) rowLoad();
}

void BM_BareSelect(benchmark::State& state) {
    for (auto _ : state) bareSelect();
}

void BM_SaveChangedTable(benchmark::State& state) {
    // Reports the seconds measured around the save alone, which count only because the
    // registration below asks for manual time.
    for (auto _ : state) state.SetIterationTime(saveChangedTable().value);
}

void BM_BareInsert(benchmark::State& state) {
    // Made before the loop, so that loading the snapshot is not timed.
    const auto insert = bareInsert();
    for (auto _ : state) insert();
}

}  // namespace

BENCHMARK(BM_RigheTassi_Carica)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BareSelect)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SaveChangedTable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BareInsert)->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchdata::compare("row load with average", rowLoad, "bare select", bareSelect, 3, 21);
    // The save is passed as a function and loads afresh at each call, so it sees the rows the bare
    // insert has just replaced. bareInsert() is called here once, and the closure it returns is
    // what gets repeated.
    benchdata::compare("save", saveChangedTable, "bare insert", bareInsert(), 3, 11);
    return 0;
}
