// Exporting the movements of an account of 100,000 rows to text, against a baseline
// writing the ";"-joined column texts straight from the SQLite C API.

#include "database/table_export.h"
#include "platform/db.h"
#include "schema/columns.h"
#include "schema/databases.h"
#include "shell/shared_state.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

namespace {

namespace M = schema::VOR_Movimenti;

// Builds the database once and points the program's shared state at it, so both benchmarks read
// the same rows. QTemporaryDir deletes the folder on destruction, so the path is good only while
// this object lives.
struct Account {
    QTemporaryDir dir;
    QString path;
    Account() {
        path = QDir(dir.path()).filePath(QStringLiteral("VOR_BENCH.MDB"));
        schema::createDatabase(path, schema::DatabaseKind::Account);
        auto conn = db::Connection::open(path);
        // One transaction spans all the inserts; without it each row would commit on its own and
        // the set-up would take far longer.
        db::Transaction tx(*conn);
        db::Statement insert(*conn, QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6, %7, %8) VALUES (?, ?, ?, ?, ?, 1, ?)")
                                        .arg(M::name, M::DataRuriridomento, M::MvB_DataValuta, M::MvB_VEImporto,
                                             M::MvB_VLImporto, M::MvB_Segno, M::MvB_TipoOperazione, M::Descrizione));
        const vb::Date start = vb::Date::fromYmd(2000, 1, 1);
        // Dates repeat every 7,300 rows and amounts every 1,000. For i = 7301 the booking date is
        // 2 January 2000, the value date a day later, the euro amount 10.25 + 301 = 311.25 and the
        // sign D, as i is odd.
        for (int i = 0; i < 100000; ++i)
            insert.exec({start + i % 7300, start + i % 7300 + 1, 10.25 + i % 1000, (10.25 + i % 1000) * 1936.27,
                         (i % 2) ? "D" : "A", QStringLiteral("MOVIMENTO %1").arg(i)});
        tx.commit();
        auto& s = modVORMain::shared();
        // The export call gets only a table name and an output file; these three parts spell out
        // the path built above.
        s.sCartellaDati = dir.path();
        s.sNomeDB = QStringLiteral("VOR_BENCH");
        s.sEstensioneDB = QStringLiteral("MDB");
    }
};

Account& account() {
    static Account a;
    return a;
}

void BM_Export(benchmark::State& state) {
    QString file = QDir(account().dir.path()).filePath(QStringLiteral("OUT.MOV"));
    for (auto _ : state)
        if (modVORDBUpdate::Tabella_Esporta(QStringLiteral("VOR_Movimenti"), file) != 0)
            state.SkipWithError("export failed");
}

void BM_ExportBaseline(benchmark::State& state) {
    const QByteArray out = QDir(account().dir.path()).filePath(QStringLiteral("BASE.MOV")).toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(account().path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM VOR_Movimenti", -1, &st, nullptr);
        // Binary mode keeps the "\r\n" endings as written; text mode on Windows would expand them.
        FILE* f = std::fopen(out.constData(), "wb");
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c)
            std::fprintf(f, c ? ";%s" : "%s", sqlite3_column_name(st, c));
        std::fputs("\r\n", f);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                if (c)
                    std::fputc(';', f);
                // SQLite gives a null pointer for a NULL column, which fputs cannot take. The
                // separator is already out, so the field stays empty and later columns keep their
                // place.
                if (const unsigned char* t = sqlite3_column_text(st, c))
                    std::fputs(reinterpret_cast<const char*>(t), f);
            }
            std::fputs("\r\n", f);
        }
        std::fclose(f);
        // The statement must go first: sqlite3_close refuses a connection that still has
        // unfinalized statements.
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}

BENCHMARK(BM_ExportBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the rows now, so that their generation does not fall into a timed loop.
    account();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
