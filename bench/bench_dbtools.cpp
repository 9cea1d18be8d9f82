// The database tools on files of realistic size, each against a floor of the plain
// SQLite and libzip work it cannot avoid:
// - the merge of 20 sources of 5,000 movements (every tenth complex, with its
//   breakdown) into a destination of 50,000, month rebuild included, against, per
//   source, ATTACH and one INSERT ... SELECT of movements and breakdowns in one
//   transaction (bar 3);
// - the deletion of half of the shared account by booking date, in place, its checks and
//   the months' rebuild included, against one DELETE of the same breakdowns and one of
//   the same movements in a transaction (bar 3);
// - the archive of 20 account files of 5 MB against backup copies plus libzip
//   writing the same files (bar 2).
// Each tool and its floor are timed in turn (bench_timing.h). Prints the times, their
// ratios and the peak memory (bar 150 MB).

#include "bench_account.h"
#include "database/database_archive.h"
#include "database/movement_merge.h"
#include "database/movement_purge.h"
#include "engine/progress.h"
#include "platform/zip_writer.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <chrono>
#include <cstdio>

namespace {

namespace M = schema::VOR_Movimenti;
namespace X = schema::VOR_CBX;

constexpr int kSources = 20;
constexpr int kSourceMovements = 5000;
// The 20 sources bring 100,000 movements with 10,000 breakdowns, so the merge triples these to
// 150,000.
constexpr int kDestinationMovements = 50000;
constexpr qint64 kArchiveFileBytes = 5 * 1024 * 1024;

// Everything derives from the row number, with no random draw. With year 2000, i = 30 gives 3 July
// 2000, a debit of 31 euro, and, being a multiple of ten, type 8 with a breakdown. Days stop at 28
// so that every month accepts them. The description's length sets how fast the file grows.
void fillMovements(db::Connection& conn, int count, int year, int descriptionLength) {
    db::Transaction tx(conn);
    const QString text(descriptionLength, u'x');
    for (int i = 0; i < count; ++i) {
        const bool complex = i % 10 == 0;
        const long long id = benchdata::insert(
            conn, M::name,
            {{M::DataRuriridomento, vb::Date::fromYmd(year + i % 5, 1 + i % 12, 1 + i % 28)},
             {M::MvB_DataValuta, vb::Date::fromYmd(year + i % 5, 1 + i % 12, 1 + i % 28)},
             {M::MvB_VEImporto, 1.0 + i % 997}, {M::MvB_VLImporto, (1.0 + i % 997) * benchdata::kLire},
             {M::MvB_Segno, i % 2 ? "A" : "D"}, {M::MvB_TipoOperazione, complex ? 8 : 1},
             {M::Descrizione, text}, {M::Attivo, true}});
        if (complex)
            // Every amount, as the program writes a breakdown: a Null one is refused by every reader.
            benchdata::insert(conn, X::name,
                              {{X::CBX_IDRiga, id}, {X::CBX_VEInteressiD, 1.5}, {X::CBX_VLInteressiD, 1.5 * benchdata::kLire},
                               {X::CBX_VEInteressiA, 0.0}, {X::CBX_VLInteressiA, 0.0}, {X::CBX_VESpese, 2.0},
                               {X::CBX_VLSpese, 2.0 * benchdata::kLire}, {X::CBX_VECMS, 0.0}, {X::CBX_VLCMS, 0.0}});
    }
    tx.commit();
}

// Originals are made once and kept unchanged; the tools that modify a file work on what fresh()
// copies from them. The initialisers run in declaration order, so dir and folder must stay ahead
// of the paths built from them.
struct Files {
    QTemporaryDir dir;
    QString folder = dir.path();
    QString destination = folder + QStringLiteral("/DEST.ORIG");
    QStringList sources;
    QString account = folder + QStringLiteral("/ACCOUNT.ORIG");
    std::vector<database::ArchiveItem> archived;

    Files() {
        const QString empty = folder + QStringLiteral("/EMPTY.MDB");
        schema::createDatabase(empty, schema::DatabaseKind::Account);
        auto copyOf = [&](const QString& from, const QString& to) {
            db::Connection::open(from, db::Connection::Mode::ReadOnly)->backupTo(to);
        };
        copyOf(empty, destination);
        // The temporary connection lasts until the call returns, so the file is filled and closed
        // before anything copies it.
        fillMovements(*db::Connection::open(destination), kDestinationMovements, 2000, 20);
        const QString source = folder + QStringLiteral("/VOR_S00.MDB");
        copyOf(empty, source);
        fillMovements(*db::Connection::open(source), kSourceMovements, 2010, 20);
        // Number 0 is the file just filled; the other nineteen are copies, so all sources hold the
        // same movements, booked from 2010 to 2014, while the destination's run from 2000 to 2004.
        for (int i = 0; i < kSources; ++i) {
            const QString name = folder + QStringLiteral("/VOR_S%1.MDB").arg(i, 2, 10, QLatin1Char('0'));
            if (i > 0)
                copyOf(source, name);
            sources << name;
        }
        // Qualified because the member of the same name hides the function. This call generates
        // the shared account if nothing has yet.
        benchdata::account().conto->backupTo(account);

        // One file of 5 MB, copied for the archive.
        const QString big = folder + QStringLiteral("/VOR_Z00.MDB");
        copyOf(empty, big);
        {
            const auto conn = db::Connection::open(big);
            // Grows by committed batches of 5,000 rows until the file reaches 5 MB, so it ends
            // somewhat above. QFileInfo remembers what it read, hence a new one for each check.
            while (QFileInfo(big).size() < kArchiveFileBytes)
                fillMovements(*conn, 5000, 2005, 60);
        }
        for (int i = 0; i < kSources; ++i) {
            const QString name = QStringLiteral("VOR_Z%1.MDB").arg(i, 2, 10, QLatin1Char('0'));
            if (i > 0)
                copyOf(big, folder + u'/' + name);
            // Names without the folder, which both the archive and its floor add themselves.
            archived.push_back({name, QStringLiteral("Intestatario %1").arg(i)});
        }
    }

    // A fresh file to change, outside the timings.
    QString fresh(const QString& original, const QString& name) const {
        const QString path = folder + u'/' + name;
        // Clears what an earlier round may have left beside the file. A stale journal matters
        // most: SQLite could take it for an interrupted transaction and roll it back into the new
        // copy.
        for (const char* tail : {"", ".BAK", ".COPIA", "-journal"})
            QFile::remove(path + QLatin1String(tail));
        db::Connection::open(original, db::Connection::Mode::ReadOnly)->backupTo(path);
        return path;
    }
};

Files& files() {
    static Files f;
    return f;
}

using benchdata::Seconds;
using benchdata::secondsOf;

// Each tool and its floor on a fresh copy of its file (made outside the time).
Seconds merge() {
    const QString path = files().fresh(files().destination, QStringLiteral("VOR_DEST.MDB"));
    // Opening the connection is timed here as in the floor. A failed merge is reported on stderr
    // but still yields a time, so a ratio counts only when no such message appears.
    return {secondsOf([&] {
        engine::ProgressSink quiet;
        const auto r = database::mergeMovements(*db::Connection::open(path), files().sources, false, quiet, {});
        if (!r.failure.isEmpty() || r.status.back() != database::Merged)
            std::fprintf(stderr, "the merge did not complete\n");
    })};
}

Seconds mergeFloor() {
    const QString cols = QStringLiteral(
        "DataRuriridomento, MvB_DataValuta, MvB_VLImporto, MvB_VEImporto, MvB_Segno, MvB_TipoOperazione, "
        "MvB_IDCausale, MvB_Causale, MvB_Operazione, MvB_Documento, Descrizione, Attivo");
    const QString amounts = QStringLiteral(
        "CBX_VEInteressiD, CBX_VLInteressiD, CBX_VEInteressiA, CBX_VLInteressiA, CBX_VESpese, CBX_VLSpese, "
        "CBX_VECMS, CBX_VLCMS");
    const QString path = files().fresh(files().destination, QStringLiteral("VOR_FLOOR.MDB"));
    return {secondsOf([&] {
        const auto conn = db::Connection::open(path);
        // The alias s is reused for every source, so each must be detached before the next is
        // attached.
        for (const QString& source : files().sources) {
            conn->exec(QStringLiteral("ATTACH ? AS s"), {source});
            {
                db::Transaction tx(*conn);
                // Read again for each source, since the previous one raised it. Adding the same
                // base to movement ids and to the breakdowns' links keeps them paired: with a
                // highest id of 50000, source movement 11 becomes 50011 and so does its
                // breakdown's link.
                const long long base = conn->scalar(QStringLiteral("SELECT MAX(MvB_ID) FROM main.VOR_Movimenti")).toLongLong();
                conn->exec(QStringLiteral("INSERT INTO main.VOR_Movimenti (MvB_ID, %1) SELECT MvB_ID + ?, %1 "
                                          "FROM s.VOR_Movimenti ORDER BY MvB_ID").arg(cols), {base});
                conn->exec(QStringLiteral("INSERT INTO main.VOR_CBX (CBX_IDRiga, %1) SELECT CBX_IDRiga + ?, %1 "
                                          "FROM s.VOR_CBX").arg(amounts), {base});
                tx.commit();
            }
            // Outside the inner block, because SQLite will not detach a database while a
            // transaction is using it.
            conn->exec(QStringLiteral("DETACH s"));
        }
    })};
}

Seconds purge() {
    const QString path = files().fresh(files().account, QStringLiteral("VOR_ACC.MDB"));
    return {secondsOf([&] {
        engine::ProgressSink quiet;
        const auto r = database::purgeFile(path, database::DateKind::Booking, vb::Date::fromYmd(2000, 1, 1),
                                           vb::Date::fromYmd(2009, 12, 31), quiet);
        // Ten of the twenty years should remove about 50,000 movements; a third of the total is a
        // loose limit that catches a run which deleted little or nothing.
        if (!r.done || r.deleted < benchdata::kMovements / 3)
            std::fprintf(stderr, "the deletion did not complete\n");
    })};
}

Seconds purgeFloor() {
    const QString path = files().fresh(files().account, QStringLiteral("VOR_ACCF.MDB"));
    return {secondsOf([&] {
        const auto conn = db::Connection::open(path);
        // The end is exclusive: before 1 January 2010 covers the same days as the tool's range up
        // to 31 December 2009.
        const db::Params range = {vb::Date::fromYmd(2000, 1, 1), vb::Date::fromYmd(2010, 1, 1)};
        db::Transaction tx(*conn);
        // Breakdowns go first, because they are found through their movements; once those were
        // deleted the subquery would match none.
        conn->exec(QStringLiteral("DELETE FROM VOR_CBX WHERE CBX_IDRiga IN (SELECT MvB_ID FROM VOR_Movimenti "
                                  "WHERE DataRuriridomento >= ? AND DataRuriridomento < ?)"),
                   range);
        conn->exec(QStringLiteral("DELETE FROM VOR_Movimenti WHERE DataRuriridomento >= ? AND DataRuriridomento < ?"),
                   range);
        tx.commit();
    })};
}

// Only reads the account files, so it needs no fresh copy and the whole call can be timed.
void archive() {
    engine::ProgressSink quiet;
    const auto r = database::archiveDatabases(files().folder, files().archived,
                                              files().folder + QStringLiteral("/OUT/KXK.ZIP"), quiet);
    if (r.count != kSources)
        std::fprintf(stderr, "the archive did not complete\n");
}

void archiveFloor() {
    // Declared before the writer so that the copies still exist until the archive is closed.
    // Creating and removing them is part of the floor's time.
    QTemporaryDir copies;
    zipfile::Writer w(files().folder + QStringLiteral("/FLOOR.ZIP"));
    for (const auto& item : files().archived) {
        const QString copy = copies.filePath(item.fileName);
        db::Connection::open(files().folder + u'/' + item.fileName, db::Connection::Mode::ReadOnly)->backupTo(copy);
        w.add(copy, item.fileName, item.descrizione);
    }
    w.close();
}

// For bodies that measure themselves: the library gets their own seconds, which leaves out the
// copying done by fresh(). It works only with benchmarks registered with UseManualTime.
template <typename Body>
void manual(benchmark::State& state, Body body) {
    for (auto _ : state) state.SetIterationTime(body().value);
}

void BM_Merge(benchmark::State& state) { manual(state, merge); }
void BM_MergeFloor(benchmark::State& state) { manual(state, mergeFloor); }
void BM_Purge(benchmark::State& state) { manual(state, purge); }
void BM_PurgeFloor(benchmark::State& state) { manual(state, purgeFloor); }

void BM_Archive(benchmark::State& state) {
    for (auto _ : state) archive();
}

void BM_ArchiveFloor(benchmark::State& state) {
    for (auto _ : state) archiveFloor();
}

// The fixed count also bounds the untimed work, since every iteration copies a database first.
BENCHMARK(BM_Merge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MergeFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Purge)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PurgeFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Archive)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ArchiveFloor)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // Builds all the files before any timing; the comparisons below use the same ones.
    if (benchdata::runBenchmarks(argc, argv, [] { files(); })) return 1;
    benchdata::compare("merge", merge, "floor", mergeFloor, 3, 5);
    benchdata::compare("deletion", purge, "floor", purgeFloor, 3, 5);
    benchdata::compare("archive", archive, "floor", archiveFloor, 2, 5);
    rusage usage{};
    // The high-water mark of the whole process, so the generation and the floors count towards the
    // bar as well as the tools.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %.1f MB (bar 150)\n", usage.ru_maxrss / 1024.0);
    return 0;
}
