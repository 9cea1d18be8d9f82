// The standard data reload on the shipped data file (reading and checking the file
// included) against the floor of writing the same rows into the same internal database
// with one prepared statement per table in one transaction, the two timed in turn, and
// the ratio of their medians (bench_timing.h).

#include "bench_account.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "reference/standard_data.h"
#include "schema/columns.h"
#include "schema/databases.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

namespace TM = schema::VOR_TipoMovimenti;
namespace RF = schema::VOR_Ritenute;
namespace T = schema::VOR_InteressiT;
namespace R = schema::VOR_InteressiR;

const QString kDataFile = QStringLiteral(VOR_SOURCE_DIR "/data/TASSI_STANDARD.CSV");

// Members are destroyed in reverse order, so the connection declared after the temporary directory
// closes before the directory and the database file in it are removed.
struct Internal {
    QTemporaryDir dir;
    db::ConnectionPtr conn;
    Internal() {
        const QString path = dir.filePath(QStringLiteral("VOR_DB.MDB"));
        schema::createDatabase(path, schema::DatabaseKind::Internal);
        conn = db::Connection::open(path);
        prompt::ScriptedPrompt silent;
        modVORTabelle::reloadStandardData(*conn, silent, kDataFile);  // the rows the floor writes again
    }
};

// Built on the first call and kept for the whole process, so the reload and the floor work on the
// same database file.
Internal& internal() {
    static Internal db;
    return db;
}

// Runs SQL without parameters on the raw handle and turns any SQLite failure into an exception
// carrying the connection's last error text.
void exec(sqlite3* h, const char* sql) {
    if (sqlite3_exec(h, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(h));
}

// The rows a reload leaves, read once: what the floor writes again.
struct Rows {
    // Each inner vector is one row, its values in the order of the SELECT in sameRowsPreparedOnce;
    // the matching INSERT must name its columns in that same order, since the values are bound by
    // position.
    std::vector<std::vector<QString>> tipi, ritenute, testate, righe;
};

// Reads the whole result into memory as text, whatever the column's type, so that insertAll can
// bind all values in the same way.
std::vector<std::vector<QString>> readAll(db::Connection& conn, const QString& sql) {
    std::vector<std::vector<QString>> out;
    db::Query q = conn.query(sql);
    while (q.next()) {
        std::vector<QString> row;
        for (int i = 0; i < q.columnCount(); ++i)
            row.push_back(q.isNull(i) ? QString() : q.getText(i));
        out.push_back(row);
    }
    return out;
}

// One prepared statement for every row of a table.
void insertAll(sqlite3* h, const QString& sql, const std::vector<std::vector<QString>>& rows) {
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(h));
    for (const auto& row : rows) {
        // A statement that has been stepped must be reset before new values can be bound; on the
        // first row the reset has nothing to undo.
        sqlite3_reset(st);
        for (std::size_t i = 0; i < row.size(); ++i) {
            const QByteArray v = row[i].toUtf8();
            // SQLite numbers parameters from 1, hence i + 1. SQLITE_TRANSIENT makes SQLite copy
            // the bytes, needed because v is gone before sqlite3_step runs.
            sqlite3_bind_text(st, static_cast<int>(i) + 1, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        }
        // An INSERT returns no rows, so a successful step ends at once with SQLITE_DONE; other
        // codes are errors.
        if (sqlite3_step(st) != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(h));
    }
    sqlite3_finalize(st);
}

// The measured call runs on tables that already hold the standard rows, so each pass replaces data
// just as the floor does with its deletes.
void tabelleStandard() {
    prompt::ScriptedPrompt silent;
    const modVORTabelle::ReloadResult r = modVORTabelle::reloadStandardData(*internal().conn, silent, kDataFile);
    benchmark::DoNotOptimize(r.righe());
}

// The floor: the rows the reload wrote, written again by one prepared statement per
// table in one transaction.
std::function<void()> sameRowsPreparedOnce() {
    db::Connection& conn = *internal().conn;
    Rows rows;
    rows.tipi = readAll(conn, QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6")
                                  .arg(TM::TIM_ID, TM::Codice, TM::Descrizione, TM::Attivo, TM::DataRuriridomento, TM::name));
    rows.ritenute = readAll(conn, QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7")
                                      .arg(RF::CRF_ID, RF::Codice, RF::Descrizione, RF::DataRuriridomento, RF::Attivo,
                                           RF::CRF_PRitenuta, RF::name));
    // TIN_ID is not among the columns read, so ordering by it is what keeps the headings in their
    // sequence when they are inserted again.
    rows.testate = readAll(conn, QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 ORDER BY %7")
                                     .arg(T::Codice, T::Descrizione, T::Attivo, T::DataRuriridomento, T::TIN_Tipo,
                                          T::name, T::TIN_ID));
    rows.righe = readAll(conn, QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %5")
                                   .arg(R::TIR_IDTestata, R::TIR_DataRuriridomento, R::TIR_PInteresse, R::name, R::TIR_ID));
    sqlite3* h = conn.handle();
    // The rows are moved into the returned function, so reading them stays outside the timings.
    // The handle is only borrowed and stays usable because the connection belongs to the static in
    // internal().
    return [h, rows = std::move(rows)] {
        // IMMEDIATE takes the write lock at the start rather than at the first write. One
        // transaction around all deletes and inserts means a single commit per pass.
        exec(h, "BEGIN IMMEDIATE");
        exec(h, "DELETE FROM VOR_TipoMovimenti");
        exec(h, "DELETE FROM VOR_Ritenute");
        // The rate rows refer to their headings through TIR_IDTestata, so they are deleted before
        // the headings and, below, inserted after them.
        exec(h, "DELETE FROM VOR_InteressiR");
        exec(h, "DELETE FROM VOR_InteressiT");
        insertAll(h, QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                         .arg(TM::name, TM::TIM_ID, TM::Codice, TM::Descrizione, TM::Attivo, TM::DataRuriridomento),
                  rows.tipi);
        insertAll(h, QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7) VALUES (?, ?, ?, ?, ?, ?)")
                         .arg(RF::name, RF::CRF_ID, RF::Codice, RF::Descrizione, RF::DataRuriridomento, RF::Attivo,
                              RF::CRF_PRitenuta),
                  rows.ritenute);
        insertAll(h, QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                         .arg(T::name, T::Codice, T::Descrizione, T::Attivo, T::DataRuriridomento, T::TIN_Tipo),
                  rows.testate);
        insertAll(h, QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                         .arg(R::name, R::TIR_IDTestata, R::TIR_DataRuriridomento, R::TIR_PInteresse),
                  rows.righe);
        exec(h, "COMMIT");
    };
}

void BM_TabelleStandard(benchmark::State& state) {
    for (auto _ : state) tabelleStandard();
}

void BM_SameRowsPreparedOnce(benchmark::State& state) {
    // Made before the loop, so the four SELECTs are not counted in the floor's time.
    const auto floor = sameRowsPreparedOnce();
    for (auto _ : state) floor();
}

// A fixed count of passes replaces the library's own search for one, so the reload and its floor
// run equally often.
BENCHMARK(BM_TabelleStandard)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SameRowsPreparedOnce)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    // Made once, outside the timings.
    if (benchdata::runBenchmarks(argc, argv, [] { internal(); })) return 1;
    benchdata::compare("Tabelle_Standard", tabelleStandard, "same rows prepared once", sameRowsPreparedOnce(), 3, 11);
    return 0;
}
