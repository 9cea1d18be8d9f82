// Scanning a folder of account databases as the database search does (heading keys,
// movement count and last booking date of every file, one read-only connection each)
// against a baseline making the same reads through the SQLite C API. 300 files of
// 1,000 movements, five of them of 100,000. Prints the peak memory of the process.

#include "database/database_scan.h"
#include "platform/db.h"
#include "schema/columns.h"
#include "schema/databases.h"
#include "schema/keystore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

namespace M = schema::VOR_Movimenti;

// Writes just two databases row by row and gets the other 298 by copying files. VOR_0000 and its
// 294 copies plus VOR_BIG0 and its 4 copies make the 300 files the scan checks for, holding 295 *
// 1,000 + 5 * 100,000 = 795,000 movements.
struct Folder {
    QTemporaryDir dir;
    Folder() {
        // The connection is local, so it is closed when the lambda returns and the file is
        // complete before it is copied.
        auto make = [&](const QString& path, int movements) {
            schema::createDatabase(path, schema::DatabaseKind::Account);
            auto conn = db::Connection::open(path);
            modVORComune::Chiave_Scrivi(*conn, "BADSI01", "Intestatario", modVORComune::KeyText);
            modVORComune::Chiave_Scrivi(*conn, "BADSI11", "Banca", modVORComune::KeyText);
            db::Transaction tx(*conn);
            db::Statement insert(*conn, QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, 1)")
                                            .arg(M::name, M::DataRuriridomento, M::MvB_DataValuta, M::MvB_VEImporto,
                                                 M::MvB_Segno, M::MvB_TipoOperazione));
            const vb::Date start = vb::Date::fromYmd(2000, 1, 1);
            // The dates wrap after 7,000 days: the small files end on 26 September 2002, the big
            // ones on 1 March 2019.
            for (int i = 0; i < movements; ++i)
                insert.exec({start + i % 7000, start + i % 7000, 10.0 + i % 100, (i % 2) ? "D" : "A"});
            tx.commit();
        };
        const QString first = QDir(dir.path()).filePath(QStringLiteral("VOR_0000.MDB"));
        make(first, 1000);
        const QString big = QDir(dir.path()).filePath(QStringLiteral("VOR_BIG0.MDB"));
        make(big, 100000);
        // The number is padded to four digits, as in VOR_0007.MDB. The names must keep matching
        // the VOR_*.MDB pattern the baseline lists.
        for (int i = 1; i < 295; ++i)
            QFile::copy(first, QDir(dir.path()).filePath(QStringLiteral("VOR_%1.MDB").arg(i, 4, 10, QLatin1Char('0'))));
        for (int i = 1; i < 5; ++i)
            QFile::copy(big, QDir(dir.path()).filePath(QStringLiteral("VOR_BIG%1.MDB").arg(i)));
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

void BM_ScanFolder(benchmark::State& state) {
    const QString path = folder().dir.path();
    for (auto _ : state) {
        long long total = 0;
        // Summing the counts uses each result, and the returned number of files shows whether the
        // scan met them all.
        const int met = database::scanFolder(path, {.listed = [&](const database::ScannedDatabase& r) { total += r.movimenti; }});
        benchmark::DoNotOptimize(total);
        if (met != 300)
            state.SkipWithError("not 300 files");
    }
}

// The same reads straight through the C API.
void BM_ScanFolderBaseline(benchmark::State& state) {
    const QString path = folder().dir.path();
    // Listed once, before the timed loop; opening and closing each file is inside it.
    const QStringList names = QDir(path).entryList({QStringLiteral("VOR_*.MDB")}, QDir::Files);
    for (auto _ : state) {
        long long total = 0;
        for (const QString& name : names) {
            sqlite3* db = nullptr;
            // SQLite expects the path in UTF-8; the temporary byte array lives until the call
            // returns.
            sqlite3_open_v2(QDir(path).filePath(name).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
            for (const char* sql : {"SELECT Codice, BAS_Testo FROM VOR_TabKeys WHERE Codice IN "
                                    "('BADSI01','BADSI02','BADSI03','BADSI11','BADSI12','BADSI15')",
                                    "SELECT COUNT(*), MAX(DataRuriridomento) FROM VOR_Movimenti"}) {
                // Each statement is finalized before the connection closes, since sqlite3_close
                // refuses while one is still open. Reading both columns of every row makes the
                // baseline fetch the values, not just step over them.
                sqlite3_stmt* st = nullptr;
                sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
                while (sqlite3_step(st) == SQLITE_ROW)
                    total += sqlite3_column_int64(st, 0) + sqlite3_column_bytes(st, 1);
                sqlite3_finalize(st);
            }
            sqlite3_close(db);
        }
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK(BM_ScanFolderBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanFolder)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the files before the first benchmark, which would otherwise include the generation in
    // its time.
    folder();
    benchmark::RunSpecifiedBenchmarks();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, so 51200 prints as 50.0. It is the peak of the whole
    // process, generation and baseline included.
    std::printf("peak memory: %.1f MB (bar: 100 MB)\n", usage.ru_maxrss / 1024.0);
    benchmark::Shutdown();
    return 0;
}
