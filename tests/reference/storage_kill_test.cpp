/*
 * Checks that killing a process in the middle of its storage work leaves whole account files and
 * whole batches of reason-code rows. The parent test repeatedly starts the child test in a process
 * of its own and has it killed, then opens the same folder and internal database and compares what
 * is on disk. The two share only those files and three environment variables. Nothing is reset
 * between runs, so each child resumes from what the last one left, and the parent's checks cover
 * the work of all runs so far.
 */
#include "common/account_fixture.h"
#include "common/kill_harness.h"
#include "platform/db.h"
#include "platform/workarea.h"
#include "reference/causali_store.h"
#include "schema/columns.h"
#include "schema/keystore.h"
#include "shell/account_database.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace {

namespace C = schema::VOR_Causali;

constexpr int kRowsPerSave = 20;

QStringList accounts(const QString& folder) {
    // Sorted by name, which for the zero-padded codes is also creation order; the parent relies on
    // this when it matches position i with code i + 1.
    return QDir(folder).entryList({QStringLiteral("VOR_K*.MDB")}, QDir::Files, QDir::Name);
}

QString codeOf(int n) { return QStringLiteral("K%1").arg(n, 4, 10, QLatin1Char('0')); }

}  // namespace

// The child: creates accounts and saves reason codes in a loop until it is killed.
// Account n is created, then the save of generation n adds its rows.
TEST(StorageKill, Child) {
    // Without this skip an ordinary run of the suite would enter the endless loop below.
    if (!test::isKillChild()) GTEST_SKIP() << "runs only as the child of a kill test";
    const QString folder = qEnvironmentVariable("VOR_KILL_ACCOUNTS");
    const QString templ = qEnvironmentVariable("VOR_KILL_TEMPLATE");
    const auto interno = db::Connection::open(qEnvironmentVariable("VOR_KILL_INTERNAL"));
    test::childReady();
    for (;;) {
        // A run killed between the two steps left the account made and its save to do.
        const int n = static_cast<int>(interno->scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 LIKE 'G%R0'")
                                                           .arg(C::name, C::Codice))
                                           .toLongLong()) +
                      1;
        // Row 0 stands for its whole generation: the pattern matches G3R0 but not G3R10, so the
        // count is the number of saves. With two saves stored, n is 3.
        const QString code = codeOf(n);
        // If the account of generation n already exists, as after a kill before its save, creation
        // is skipped and only the save is done.
        if (accounts(folder).size() < n)
            shell::createAccountFile(templ, folder + QStringLiteral("/VOR_") + code + QStringLiteral(".MDB"),
                                 [&](db::Connection& conn) {
                                     return modVORComune::Chiave_Scrivi(conn, QStringLiteral("BADSI01"), code,
                                                                        modVORComune::KeyText) &&
                                            modVORComune::Chiave_Scrivi(conn, QStringLiteral("BADSI02"),
                                                                        QString(200, QLatin1Char('v')),
                                                                        modVORComune::KeyText);
                                 });
        auto area = causali::load(*interno);
        for (int r = 0; r < kRowsPerSave; ++r) {
            area->addNew();
            area->setValue(causali::Codice, QStringLiteral("G%1R%2").arg(n).arg(r));
            area->setValue(causali::Descrizione, code + QStringLiteral(" ") + QString(40, QLatin1Char('d')));
            area->setValue(causali::TMB_Segno, QStringLiteral("A"));
            area->setValue(causali::TMB_Operazione, true);
        }
        causali::save(*interno, *area, vb::Date::fromYmd(2024, 5, 17));
    }
}

TEST(StorageKill, EveryKilledRunLeavesWholeFilesAndWholeSaves) {
    fixture::AccountFixture f;
    const QString folder = f.folder() + QStringLiteral("/conti");
    QDir().mkpath(folder);
    // Taken before the first child runs, so rows already in the database are not counted as saved
    // ones.
    const long long baseRows = f.interno().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(C::name)).toLongLong();
    const std::vector<std::pair<QString, QString>> environment{{QStringLiteral("VOR_KILL_ACCOUNTS"), folder},
                                                               {QStringLiteral("VOR_KILL_TEMPLATE"), f.contoPath()},
                                                               {QStringLiteral("VOR_KILL_INTERNAL"), f.internoPath()}};
    bool killedBeforeSave = false, killedAfterSave = false;
    // At least 12 runs and at most 40, stopping early once both kinds of interruption have been
    // seen.
    for (int run = 0; run < 40 && !(run >= 12 && killedBeforeSave && killedAfterSave); ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        // The second argument varies the moment of the kill: 5, 58, 111, 164, then 47, within 5 to
        // 174 and without repeats over 40 runs.
        ASSERT_TRUE(test::killChildAfter(QStringLiteral("StorageKill.Child"), 5 + (run * 53) % 170, environment));

        // Every account file under its own name opens sound and has its heading.
        const QStringList names = accounts(folder);
        for (int i = 0; i < names.size(); ++i) {
            // Also proves there is no gap: the first name must be VOR_K0001.MDB, the second
            // VOR_K0002.MDB.
            ASSERT_EQ(names[i], QStringLiteral("VOR_%1.MDB").arg(codeOf(i + 1))) << names.join(u' ').toStdString();
            const auto conn = db::Connection::open(folder + QLatin1Char('/') + names[i]);
            ASSERT_EQ(conn->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            ASSERT_EQ(modVORComune::Chiave_Leggi(*conn, QStringLiteral("BADSI01"), modVORComune::KeyText).toString(),
                      codeOf(i + 1));
            ASSERT_EQ(modVORComune::Chiave_Leggi(*conn, QStringLiteral("BADSI02"), modVORComune::KeyText).toString(),
                      QString(200, QLatin1Char('v')));
        }

        // Every save is there whole or not at all.
        const auto interno = db::Connection::open(f.internoPath());
        ASSERT_EQ(interno->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        std::map<int, int> rowsOf;  // generation -> rows
        db::Query q = interno->query(QStringLiteral("SELECT %1 FROM %2").arg(C::Codice, C::name));
        long long rows = 0;
        while (q.next()) {
            ++rows;
            // Rows with other codes still count in the total but belong to no generation.
            const auto m = QRegularExpression(QStringLiteral("^G(\\d+)R\\d+$")).match(q.getText(0));
            if (m.hasMatch()) ++rowsOf[m.captured(1).toInt()];
        }
        const int saves = static_cast<int>(rowsOf.size());
        // Generations 1 and 3 alone would give two saves, and 3 exceeds 2, so a hole in the
        // sequence fails here.
        for (const auto& [generation, count] : rowsOf) {
            EXPECT_EQ(count, kRowsPerSave) << "generation " << generation;
            EXPECT_LE(generation, saves) << "a save is missing before generation " << generation;
        }
        EXPECT_EQ(rows, baseRows + saves * kRowsPerSave);
        const int created = static_cast<int>(names.size());
        // Creation comes before the save, so accounts may lead by one at most: 5 accounts with 4
        // saves means the fifth save never completed.
        ASSERT_TRUE(saves == created || saves == created - 1) << saves << " saves, " << created << " accounts";
        (saves == created ? killedAfterSave : killedBeforeSave) = true;
    }
    EXPECT_TRUE(killedBeforeSave) << "no kill fell between a creation and its save";
    EXPECT_TRUE(killedAfterSave) << "no kill fell after a save";
}
