/*
 * Runs archiveDatabases and the cleanups of its leftovers on real files, then judges the outcome
 * from the disk: archives are read back with libzip and the unpacked databases checked by SQLite.
 * A Sink passed as the progress receiver lets a test act in the middle of a run, to look at the
 * private work folder, remove it, swap it for a link or start a second run beside it. The last
 * tests kill a child process at varying moments. Parent and child build the same list of databases
 * and share the folders through environment variables, and after each kill the next archive or
 * scan must leave only finished archives behind.
 */
#include "common/account_fixture.h"
#include "common/kill_harness.h"
#include "database/database_archive.h"
#include "database/database_scan.h"
#include "engine/progress.h"
#include "platform/error.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <zip.h>

#include <functional>
#include <map>

using fixture::d;

namespace {

// Each entry of the archive written out under dir: name -> comment.
std::map<QString, QString> extract(const QString& archive, const QString& dir) {
    // An archive that does not open yields an empty map, so callers notice it by the number of
    // entries. ZIP_CHECKCONS makes the opening stricter: an archive whose directory does not agree
    // with its contents is refused too.
    std::map<QString, QString> entries;
    int code = 0;
    ::zip* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, i, 0, &st);
        // st.size is the size after unpacking, so the buffer takes the whole entry in one read.
        QByteArray data(static_cast<qsizetype>(st.size), 0);
        zip_file_t* f = zip_fopen_index(z, i, 0);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        QFile out(QDir(dir).filePath(QString::fromUtf8(st.name)));
        if (out.open(QIODevice::WriteOnly))
            out.write(data);
        // The string is built from the returned length. An entry without a comment gives length 0
        // and so an empty string, equal to the empty descrizione of an item that has none.
        zip_uint32_t length = 0;
        const char* comment = zip_file_get_comment(z, i, &length, ZIP_FL_ENC_GUESS);
        entries[QString::fromUtf8(st.name)] = QString::fromUtf8(comment, length);
    }
    zip_close(z);
    return entries;
}

// Gives "ok" for a sound database and otherwise SQLite's description of the damage. The read-only
// mode keeps the check from changing the file it judges.
QString integrity(const QString& path) {
    return db::Connection::open(path, db::Connection::Mode::ReadOnly)
        ->scalar(QStringLiteral("PRAGMA integrity_check"))
        .toString();
}

// Hands the progress value to a function that a test can set. The call comes from inside
// archiveDatabases, so whatever step does to the folder happens while the archive is being made.
// With no function set it does nothing.
struct Sink : engine::ProgressSink {
    std::function<void(int)> step;
    void progress(int value, int, const QString&) override {
        if (step)
            step(value);
    }
};

const QString longName = QStringLiteral("VOR_") + QString(32, u'L') + QStringLiteral(".MDB");  // 40 characters

}  // namespace

// Packs one database and then three into the same archive path, while a foreign program holds one
// of them in an unfinished change.
TEST(DatabaseArchive, PacksCopiesOfTheDatabasesAndListsThem) {
    fixture::AccountFixture f;
    f.addMovement({.booked = d(2010, 1, 5), .euro = 1});
    QTemporaryDir data;
    for (const QString& name : {QStringLiteral("VOR_A.MDB"), QStringLiteral("VOR_B.MDB"), longName})
        f.conto().backupTo(QDir(data.path()).filePath(name));
    // B is in another program's write transaction: archived as last committed
    sqlite3* writer = nullptr;
    // Opened with SQLite directly, as a second program would do it. BEGIN IMMEDIATE takes the
    // write lock at once and the deletion stays uncommitted, so the archive has to read past a
    // writer.
    sqlite3_open(QFile::encodeName(QDir(data.path()).filePath(QStringLiteral("VOR_B.MDB"))).constData(), &writer);
    sqlite3_exec(writer, "BEGIN IMMEDIATE; DELETE FROM VOR_Movimenti;", nullptr, nullptr, nullptr);

    QTemporaryDir out;
    const QString archive = QDir(out.path()).filePath(QStringLiteral("due parole.ZIP"));
    // An earlier file of the same name that is not even a zip: the run must replace it, not try to
    // add to it. The name contains a space as well.
    QFile old(archive);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older archive");
    old.close();
    // The report lists paths with the separators of the platform, so the expected text is built in
    // the same way.
    const auto path = [&](const QString& n) { return QDir::toNativeSeparators(QDir(data.path()).filePath(n)); };

    // The report has two forms. A single database follows its heading on the same line; several
    // get a plural heading on a line of its own and then one path to a line.
    struct Case {
        const char* name;
        std::vector<database::ArchiveItem> items;
        QString elenco;
    } cases[] = {
        {"one", {{QStringLiteral("VOR_A.MDB"), QStringLiteral("Rossi Mario")}},
         QStringLiteral("Archivo VOR: ") + path(QStringLiteral("VOR_A.MDB")) + QStringLiteral("\r\n")},
        {"three",
         {{QStringLiteral("VOR_A.MDB"), QStringLiteral("Rossi Mario")},
          {QStringLiteral("VOR_B.MDB"), QString()},
          {longName, QStringLiteral("Lungo")}},
         QStringLiteral("Archivi VOR: \r\n") + path(QStringLiteral("VOR_A.MDB")) + QStringLiteral("\r\n") +
             path(QStringLiteral("VOR_B.MDB")) + QStringLiteral("\r\n") + path(longName) + QStringLiteral("\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::ProgressSink quiet;
        const auto r = database::archiveDatabases(data.path(), c.items, archive, quiet);
        EXPECT_TRUE(r.failure.isEmpty()) << r.failure.toStdString();
        EXPECT_EQ(r.count, static_cast<int>(c.items.size()));
        EXPECT_EQ(r.elenco, c.elenco);
        QTemporaryDir unpacked;
        const auto entries = extract(archive, unpacked.path());
        // Both cases write the same file, so an exact count also shows that the second replaced
        // the first: three entries, not four.
        ASSERT_EQ(entries.size(), c.items.size());
        for (const auto& item : c.items) {
            EXPECT_EQ(entries.at(item.fileName), item.descrizione);
            EXPECT_EQ(integrity(QDir(unpacked.path()).filePath(item.fileName)), QStringLiteral("ok"));
        }
        // Only the second case packs VOR_B.MDB. Its copy must have the one committed movement; 0
        // would mean that the other program's open deletion had slipped in.
        if (entries.count(QStringLiteral("VOR_B.MDB"))) {
            EXPECT_EQ(db::Connection::open(QDir(unpacked.path()).filePath(QStringLiteral("VOR_B.MDB")))
                          ->scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Movimenti"))
                          .toLongLong(),
                      1);
        }
    }
    // The foreign transaction is held until both archives have been made and is undone only now.
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    // Just the archive remains among the visible files, with no partial file or copy next to it.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("due parole.ZIP")});
}

// Walks through the points at which a run can fail (adding a database, preparing the folder,
// closing the archive) and checks what the result reports for each.
TEST(DatabaseArchive, ADatabaseThatCannotBePackedStopsTheRunAndAFailedArchiveLeavesNothing) {
    fixture::AccountFixture f;
    QTemporaryDir data;
    f.conto().backupTo(QDir(data.path()).filePath(QStringLiteral("VOR_A.MDB")));
    QFile bad(QDir(data.path()).filePath(QStringLiteral("VOR_T.MDB")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a database at all, just some text");
    bad.close();
    // The list mixes a file that is no database, a good one, one that does not exist and a
    // repeated name; the runs below take different parts of it.
    const std::vector<database::ArchiveItem> items = {{QStringLiteral("VOR_T.MDB"), {}},
                                                      {QStringLiteral("VOR_A.MDB"), {}},
                                                      {QStringLiteral("VOR_NO.MDB"), {}},
                                                      {QStringLiteral("VOR_A.MDB"), {}}};  // twice: refused
    QTemporaryDir out;
    const QString archive = QDir(out.path()).filePath(QStringLiteral("new/A.ZIP"));  // one level made
    engine::ProgressSink quiet;
    // The first that cannot be packed stops the run; with none packed before it, no
    // archive is written.
    auto r = database::archiveDatabases(data.path(), items, archive, quiet);
    EXPECT_EQ(r.stage, database::ArchiveResult::Stage::Add);
    // failedItem is the index in the list that was passed. The result keeps one flag for each
    // item, so added has four entries even though the run never got past the first.
    EXPECT_EQ(r.failedItem, 0);
    EXPECT_FALSE(r.failure.isEmpty());
    EXPECT_EQ(r.added, (std::vector<bool>(4, false)));
    EXPECT_EQ(r.count, 0);
    EXPECT_FALSE(QFile::exists(archive));
    // After one packed, the run stops at the missing one: the archive holds the one before it.
    r = database::archiveDatabases(data.path(), {items[1], items[2], items[3]}, archive, quiet);
    EXPECT_EQ(r.stage, database::ArchiveResult::Stage::Add);
    // Counted in the shortened list, where the missing file is at 1. The item after it was not
    // tried, hence its false.
    EXPECT_EQ(r.failedItem, 1);
    EXPECT_EQ(r.added, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(r.count, 1);
    // The report names only what was packed, so it takes the form for a single database although
    // three were asked for.
    EXPECT_EQ(r.elenco, QStringLiteral("Archivo VOR: ") +
                            QDir::toNativeSeparators(QDir(data.path()).filePath(QStringLiteral("VOR_A.MDB"))) +
                            QStringLiteral("\r\n"));
    QTemporaryDir unpacked;
    EXPECT_EQ(extract(archive, unpacked.path()).size(), 1u);

    // A parent folder that is missing: nothing written.
    const QString deep = QDir(out.path()).filePath(QStringLiteral("no/such/A.ZIP"));
    r = database::archiveDatabases(data.path(), {{QStringLiteral("VOR_A.MDB"), {}}}, deep, quiet);
    EXPECT_FALSE(r.failure.isEmpty());
    // Two levels are missing here, whereas the run makes at most the last one. It fails at the
    // folder stage, before anything is packed, and does not leave "no" behind as a half-made path.
    EXPECT_EQ(r.stage, database::ArchiveResult::Stage::Folder);
    EXPECT_EQ(r.failureNumber, vb::ErrorCode::PathNotFound);
    EXPECT_EQ(r.added, std::vector<bool>{false});
    EXPECT_TRUE(r.elenco.isEmpty());
    EXPECT_FALSE(QDir(out.path()).exists(QStringLiteral("no")));

    // The archive's folder goes while it is written: no archive, nothing added.
    const QString folder = QDir(out.path()).filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkpath(folder));
    Sink removing;
    // Removes the target folder at the first progress call; later calls find nothing more to
    // remove.
    removing.step = [&](int) { QDir(folder).removeRecursively(); };
    r = database::archiveDatabases(data.path(), {{QStringLiteral("VOR_A.MDB"), {}}}, folder + QStringLiteral("/A.ZIP"),
                                   removing);
    EXPECT_FALSE(r.failure.isEmpty());
    // The loss comes to light only when the archive is finished. The database had been packed by
    // then, yet its flag is false and the count 0, because no archive with it exists.
    EXPECT_EQ(r.stage, database::ArchiveResult::Stage::Close);
    EXPECT_EQ(r.added, std::vector<bool>{false});
    EXPECT_EQ(r.count, 0);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/A.ZIP")));
}

namespace {

// A folder of files that an archive run has no business with, and what it holds.
struct Precious {
    QTemporaryDir dir;
    std::map<QString, QByteArray> files{{QStringLiteral("VOR_A.MDB"), "conto A"},
                                        {QStringLiteral("VOR_B.MDB"), "conto B"},
                                        {QStringLiteral("sotto/VOR_C.MDB"), "conto C"}};
    // The subfolder is made before the files, since opening a QFile for writing does not create
    // folders.
    Precious() {
        QDir(dir.path()).mkdir(QStringLiteral("sotto"));
        for (const auto& [name, data] : files) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::WriteOnly))
                f.write(data);
        }
    }
    QString path() const { return dir.path(); }
    // Every file there, as it was.
    void expectIntact() const {
        for (const auto& [name, data] : files) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
            EXPECT_EQ(f.readAll(), data) << name.toStdString();
        }
    }
};

QFileDevice::Permissions modeOf(const QString& path) { return QFileInfo(path).permissions(); }

// The private folders of archive runs in the folder.
QStringList workFolders(const QString& folder) {
    // The names begin with a dot, so QDir::Hidden is needed to list them. Links are left out,
    // because a link with such a name is not a work folder of a run.
    QStringList found;
    for (const QFileInfo& i : QDir(folder).entryInfoList({QStringLiteral(".VOR-archivio-*")},
                                                          QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!i.isSymLink())
            found << i.filePath();
    return found;
}

// Qt reports the rights of a file's owner twice, as Owner and as User, when the file belongs to
// the current user. Both sets are needed for an exact comparison; together they stand for mode
// 0600.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadUser | QFileDevice::WriteUser;
// The same with the right to enter the folder, mode 0700.
constexpr QFileDevice::Permissions kOwnerFolder = kOwnerOnly | QFileDevice::ExeOwner | QFileDevice::ExeUser;

}  // namespace

// Leftovers that are links, or that hold links, are removed without touching what they
// point to, whichever of the three cleanups meets them.
TEST(DatabaseArchive, LeftoversAreRemovedWithoutFollowingALink) {
    fixture::AccountFixture f;
    QTemporaryDir data;
    f.conto().backupTo(QDir(data.path()).filePath(QStringLiteral("VOR_A.MDB")));
    // Three entry points that clear leftovers, each given the same set of traps. The archive run
    // clears them on its way to writing A.ZIP.
    struct Case {
        const char* name;
        std::function<void(const QString& out)> clean;
    } cases[] = {
        {"removeStaleArchives", [](const QString& out) { database::removeStaleArchives(out); }},
        {"scanFolder", [](const QString& out) { database::scanFolder(out, {}); }},
        {"archiveDatabases",
         [&](const QString& out) {
             engine::ProgressSink quiet;
             EXPECT_TRUE(database::archiveDatabases(data.path(), {{QStringLiteral("VOR_A.MDB"), {}}},
                                                    QDir(out).filePath(QStringLiteral("A.ZIP")), quiet)
                             .failure.isEmpty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Precious precious;
        QTemporaryDir out;
        const QDir o(out.path());
        // Makes a symbolic link and does not ask whether its target exists, which the dangling
        // lock below needs.
        const auto link = [&](const QString& target, const QString& name) {
            ASSERT_TRUE(QFile::link(target, o.filePath(name))) << name.toStdString();
        };
        // A folder name that is a link to a folder, with and without its lock.
        link(precious.path(), QStringLiteral(".VOR-archivio-1"));
        // The same link as the first, but with an empty lock file beside its name, so the cleanup
        // also meets it by way of the lock.
        link(precious.path(), QStringLiteral(".VOR-archivio-2"));
        QFile(o.filePath(QStringLiteral(".VOR-archivio-2.lock"))).open(QIODevice::WriteOnly);
        // A folder name that is a link to a file; a lock that is a dangling link.
        link(QDir(precious.path()).filePath(QStringLiteral("VOR_B.MDB")), QStringLiteral(".VOR-archivio-3"));
        link(QDir(precious.path()).filePath(QStringLiteral("fatto-dal-lock")), QStringLiteral(".VOR-archivio-4.lock"));
        // A killed run's folder holding links.
        ASSERT_TRUE(o.mkdir(QStringLiteral(".VOR-archivio-5")));
        // Removing this folder with its contents must delete the two links themselves; going
        // through them would empty the other folder or delete its database.
        link(precious.path(), QStringLiteral(".VOR-archivio-5/cartella"));
        link(QDir(precious.path()).filePath(QStringLiteral("VOR_A.MDB")), QStringLiteral(".VOR-archivio-5/0.copia"));

        c.clean(out.path());

        precious.expectIntact();
        // The lock's link pointed to a name that did not exist. Opening such a lock for writing
        // would create that file through the link, so its presence would betray that the link was
        // followed.
        EXPECT_FALSE(QFileInfo::exists(QDir(precious.path()).filePath(QStringLiteral("fatto-dal-lock"))))
            << "the lock followed its link";
        // QDir::System is needed for links whose target does not exist; without it a dangling lock
        // left behind would not be listed.
        QStringList left = o.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // Only the archive case produces A.ZIP; for the other two this removes nothing.
        left.removeAll(QStringLiteral("A.ZIP"));
        EXPECT_EQ(left.join(u' ').toStdString(), "");
    }
}

// The run's folder replaced by a link while it works: the folder it points to keeps
// its files, and the run's own folder, moved away, is emptied all the same.
TEST(DatabaseArchive, AWorkFolderThatBecameALinkIsNotEntered) {
    fixture::AccountFixture f;
    QTemporaryDir data;
    for (const QString& name : {QStringLiteral("VOR_A.MDB"), QStringLiteral("VOR_B.MDB")})
        f.conto().backupTo(QDir(data.path()).filePath(name));
    Precious precious;
    QTemporaryDir out;
    const QString moved = QDir(out.path()).filePath(QStringLiteral("spostata"));
    Sink swapping;
    // The exchange happens once, at progress value 1, with the second database still to come. On
    // later calls the name already belongs to the link, so they return at once.
    swapping.step = [&](int done) {
        if (done != 1)
            return;
        const QStringList work = workFolders(out.path());
        ASSERT_EQ(work.size(), 1);
        // The folder keeps its contents under the new name. This lets the test tell whether the
        // run clears its own folder or just whatever now bears the old name.
        ASSERT_TRUE(QDir().rename(work[0], moved));
        ASSERT_TRUE(QFile::link(precious.path(), work[0]));
    };
    engine::ProgressSink quiet;
    // The result is not looked at: what counts is which files remain, whether the run succeeds or
    // fails after the exchange.
    database::archiveDatabases(data.path(), {{QStringLiteral("VOR_A.MDB"), {}}, {QStringLiteral("VOR_B.MDB"), {}}},
                               QDir(out.path()).filePath(QStringLiteral("A.ZIP")), swapping);
    precious.expectIntact();
    EXPECT_EQ(QDir(moved).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).join(u' ')
                  .toStdString(),
              "");
}

// The work folder is this user's alone, and so is the archive until it is complete;
// then the archive has the mode of any new file there.
TEST(DatabaseArchive, CopiesAreTheUsersAloneUntilTheArchiveIsComplete) {
    fixture::AccountFixture f;
    QTemporaryDir data;
    f.conto().backupTo(QDir(data.path()).filePath(QStringLiteral("VOR_A.MDB")));
    // The finished archive must have the mode of an ordinary new file, 0666 without the umask
    // bits: 022 gives 0644, 002 gives 0664 and 077 gives 0600.
    struct Case {
        mode_t umask;
        QFileDevice::Permissions finished;
    } cases[] = {
        {022, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther},
        {002, kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther},
        {077, kOwnerOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.umask);
        // The umask belongs to the whole process, so the old one is kept and restored right after
        // the run, before any expectation is checked.
        const mode_t saved = ::umask(c.umask);
        QTemporaryDir out;
        const QString archive = QDir(out.path()).filePath(QStringLiteral("A.ZIP"));
        // Counts the work folders met. The checks inside the loop would pass unnoticed if no
        // folder were found, so the 1 expected below proves that they ran.
        int seen = 0;
        Sink watching;
        watching.step = [&](int) {
            for (const QString& work : workFolders(out.path())) {
                ++seen;
                EXPECT_EQ(modeOf(work), kOwnerFolder);
                // While it is being written the archive lies in the work folder under its final
                // name; it gets to its place only when complete.
                const QString partial = QDir(work).filePath(QStringLiteral("A.ZIP"));
                EXPECT_TRUE(QFileInfo::exists(partial));
                EXPECT_EQ(modeOf(partial), kOwnerOnly);
                // the databases' copies too
                const QFileInfoList files = QDir(work).entryInfoList(QDir::Files | QDir::Hidden);
                // One is the unfinished archive, the other the copy of the single database.
                EXPECT_EQ(files.size(), 2);
                for (const QFileInfo& i : files)
                    EXPECT_EQ(i.permissions(), kOwnerOnly) << i.fileName().toStdString();
            }
        };
        const auto r = database::archiveDatabases(data.path(), {{QStringLiteral("VOR_A.MDB"), {}}}, archive,
                                                  watching);
        ::umask(saved);
        EXPECT_TRUE(r.failure.isEmpty()) << r.failure.toStdString();
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(modeOf(archive), c.finished);
    }
}

namespace {

constexpr int kKillDatabases = 6;

// What remains in a folder besides the archives named. It includes hidden names, since work
// folders and locks begin with a dot, and dangling links through QDir::System. A name that is not
// there is simply passed over.
QStringList leftIn(const QString& folder, const QStringList& archives) {
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& a : archives)
        left.removeAll(a);
    return left;
}

QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// Called in the parent and in the child, which are separate processes, so it must give the same
// list each time: VOR_K0.MDB to VOR_K5.MDB.
std::vector<database::ArchiveItem> killItems() {
    std::vector<database::ArchiveItem> items;
    for (int i = 0; i < kKillDatabases; ++i)
        items.push_back({QStringLiteral("VOR_K%1.MDB").arg(i), QStringLiteral("Cliente %1").arg(i)});
    return items;
}

}  // namespace

// The child: archives the databases once and waits to be killed.
TEST(DatabaseArchiveKill, Child) {
    // In an ordinary run of all tests this one has no parent to kill it and would wait for ever in
    // the loop below.
    if (!test::isKillChild())
        GTEST_SKIP() << "runs only as the child of a kill test";
    test::childReady();
    engine::ProgressSink quiet;
    database::archiveDatabases(qEnvironmentVariable("VOR_KILL_DATA"), killItems(),
                               qEnvironmentVariable("VOR_KILL_OUT") + QStringLiteral("/KXK.ZIP"), quiet);
    // The child does not end by itself, so the kill can also fall after the archive is complete.
    for (;;)
        QThread::msleep(1000);
}

// First times an undisturbed run, then kills the child at delays derived from that time and
// inspects what each kill left behind.
TEST(DatabaseArchiveKill, AKilledArchiveLeavesNoCopyInTheTempFolderAndTheNextArchiveOrScanClearsItsFolder) {
    fixture::AccountFixture f;
    {
        // One transaction for all the rows: committing each of the 20000 by itself would be far
        // slower.
        db::Transaction t(f.conto());
        // The days stop at 28, so every date exists in every month; i = 13, for example, gives 14
        // February 2010.
        for (int i = 0; i < 20000; ++i)
            f.addMovement({.booked = d(2010, 1 + i % 12, 1 + i % 28), .euro = 1.0 + i % 97,
                           .descrizione = QStringLiteral("movimento %1").arg(i)});
        t.commit();
    }
    QTemporaryDir data;
    for (const auto& item : killItems())
        f.conto().backupTo(QDir(data.path()).filePath(item.fileName));

    // A run on its own; one more, which the scan and the next archive leave alone while it works.
    qint64 runMs = 0;
    {
        QTemporaryDir out;
        engine::ProgressSink quiet;
        QElapsedTimer timer;
        timer.start();
        const auto r = database::archiveDatabases(data.path(), killItems(), out.filePath(QStringLiteral("KXK.ZIP")),
                                                  quiet);
        // At least 1, so that a run too quick for the clock does not pass on a duration of zero.
        runMs = std::max<qint64>(timer.elapsed(), 1);
        EXPECT_TRUE(r.failure.isEmpty()) << r.failure.toStdString();
        Sink scanning;
        // At progress value 1 the outer run's folder is in use. A scan and a whole second archive
        // run then take place in the same folder, and neither may take the working folder for a
        // leftover.
        scanning.step = [&](int done) {
            if (done != 1)
                return;
            database::scanFolder(out.path(), {});
            EXPECT_TRUE(database::archiveDatabases(data.path(), {{QStringLiteral("VOR_K0.MDB"), {}}},
                                                   out.filePath(QStringLiteral("ALTRO.ZIP")), quiet)
                            .failure.isEmpty());
        };
        // All six databases packed means that the two visitors did not disturb the outer run.
        EXPECT_EQ(database::archiveDatabases(data.path(), killItems(), out.filePath(QStringLiteral("KXK.ZIP")),
                                             scanning)
                      .count,
                  kKillDatabases);
        EXPECT_EQ(leftIn(out.path(), {QStringLiteral("KXK.ZIP"), QStringLiteral("ALTRO.ZIP")}), QStringList());
    }

    bool sawDuring = false, sawAfter = false;
    // At least 8 runs and at most 30; from the eighth on it stops as soon as a kill has been seen
    // both during the archive and after it.
    for (int run = 0; run < 30 && !(run >= 8 && sawDuring && sawAfter); ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run << ", archive " << runMs << " ms");
        QTemporaryDir out, temp;
        const int afterMs = test::killDelayMs(runMs, run, sawAfter);
        // TMPDIR points the child to a folder of its own, so that a database copy put among the
        // temporary files would be found there.
        ASSERT_TRUE(test::killChildAfter(QStringLiteral("DatabaseArchiveKill.Child"), afterMs,
                                         {{QStringLiteral("VOR_KILL_DATA"), data.path()},
                                          {QStringLiteral("VOR_KILL_OUT"), out.path()},
                                          {QStringLiteral("TMPDIR"), temp.path()}}));
        EXPECT_EQ(filesUnder(temp.path()), QStringList()) << "no copy of a database in the temporary folder";
        // A killed run cannot clean up, so its folder may still be here; what it holds must be
        // readable by its owner alone.
        for (const QString& work : workFolders(out.path())) {
            EXPECT_EQ(modeOf(work), kOwnerFolder);
            // the archive, the databases' copies and their journals; only a complete archive,
            // killed between taking its final mode and its name, may have that mode
            for (const QFileInfo& i : QDir(work).entryInfoList(QDir::Files | QDir::Hidden)) {
                if (i.fileName() == QLatin1String("KXK.ZIP") && i.permissions() != kOwnerOnly) {
                    QTemporaryDir whole;
                    EXPECT_EQ(extract(i.filePath(), whole.path()).size(), std::size_t(kKillDatabases));
                    continue;
                }
                EXPECT_EQ(i.permissions(), kOwnerOnly) << i.fileName().toStdString();
            }
        }
        // An archive under its final name has to be complete, whenever the kill came. If it is
        // there with leftovers beside it, the kill fell before the cleaning ended, and the run
        // counts for neither flag.
        const bool archived = QFile::exists(out.filePath(QStringLiteral("KXK.ZIP")));
        if (archived) {
            QTemporaryDir unpacked;
            EXPECT_EQ(extract(out.filePath(QStringLiteral("KXK.ZIP")), unpacked.path()).size(),
                      std::size_t(kKillDatabases));
        }
        // Killed while it worked, or after it was done.
        if (!archived)
            sawDuring = true;
        else if (leftIn(out.path(), {QStringLiteral("KXK.ZIP")}).isEmpty())
            sawAfter = true;
        // The two cleaners take turns: even runs archive again, odd runs only scan. ALTRO.ZIP is a
        // different name, so a complete KXK.ZIP is not overwritten.
        if (run % 2 == 0) {
            engine::ProgressSink quiet;
            EXPECT_TRUE(database::archiveDatabases(data.path(), {{QStringLiteral("VOR_K0.MDB"), {}}},
                                                   out.filePath(QStringLiteral("ALTRO.ZIP")), quiet)
                            .failure.isEmpty());
        } else {
            database::scanFolder(out.path(), {});
        }
        // Nothing of the killed run may remain; KXK.ZIP itself is allowed, as the kill may have
        // come after it was finished.
        EXPECT_EQ(leftIn(out.path(), {QStringLiteral("KXK.ZIP"), QStringLiteral("ALTRO.ZIP")}), QStringList());
    }
    // Without both kinds of kill the loop would have tested only one side, so a run of unlucky
    // delays counts as a failure.
    EXPECT_TRUE(sawDuring) << "no kill fell while the archive was written";
    EXPECT_TRUE(sawAfter) << "no kill fell after the archive was complete";
}
