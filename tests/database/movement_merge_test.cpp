#include "common/account_fixture.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "common/kill_harness.h"
#include "database/month_rows.h"
#include "database/movement_merge.h"
#include "engine/progress.h"
#include "platform/error.h"
#include "schema/movement_record.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using fixture::d;

namespace {

// Account files made from the fixture's empty account: each filled, copied out, emptied.
struct Files {
    fixture::AccountFixture f;
    QString make(const QString& name, const std::function<void(fixture::AccountFixture&)>& fill) {
        f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti"));
        f.conto().exec(QStringLiteral("DELETE FROM VOR_CBX"));
        f.conto().exec(QStringLiteral("DELETE FROM VOR_Saldi"));
        fill(f);
        schema::Movimenti_RuriridoSaldi(f.conto(), d(2009, 1, 1), d(2012, 12, 31));
        const QString path = QDir(f.folder()).filePath(name);
        f.conto().backupTo(path);
        return path;
    }
};

// Source A: a complex movement with two breakdown rows, a plain one with a stray
// breakdown, a complex one without its row. Source B: one movement.
void fillA(fixture::AccountFixture& f) {
    const auto a1 = f.addMovement({.booked = d(2010, 4, 2), .euro = 11, .tipo = 8, .descrizione = "A1"});
    f.addBreakdown(a1, {.interessiD = 1});
    f.addBreakdown(a1, {.interessiD = 9});
    const auto a2 = f.addMovement({.booked = d(2010, 4, 9), .euro = 12, .segno = "A", .descrizione = "A2"});
    f.addBreakdown(a2, {.spese = 5});
    f.addMovement({.booked = d(2010, 5, 1), .euro = 13, .tipo = 8, .descrizione = "A3"});
}
void fillB(fixture::AccountFixture& f) { f.addMovement({.booked = d(2011, 1, 3), .euro = 21, .descrizione = "B1"}); }
void fillDestination(fixture::AccountFixture& f) {
    const auto d1 = f.addMovement({.booked = d(2010, 3, 1), .euro = 1, .tipo = 8, .descrizione = "D1"});
    f.addBreakdown(d1, {.cms = 4});
}

QString movements(db::Connection& c) {
    return fixture::queryRows(c, QStringLiteral("SELECT Descrizione FROM VOR_Movimenti ORDER BY MvB_ID")).join(u' ');
}
QString breakdowns(db::Connection& c) {
    return fixture::queryRows(c, QStringLiteral("SELECT m.Descrizione FROM VOR_CBX c JOIN VOR_Movimenti m "
                                                "ON m.MvB_ID = c.CBX_IDRiga ORDER BY c.CBX_ID"))
        .join(u' ');
}
QString whole(db::Connection& c) {
    QString s;
    for (const char* sql : {"SELECT * FROM VOR_Movimenti ORDER BY MvB_ID", "SELECT * FROM VOR_CBX ORDER BY CBX_ID",
                            "SELECT * FROM VOR_Saldi ORDER BY SAL_ID"})
        s += fixture::queryRows(c, QString::fromLatin1(sql)).join(u'\n') + QStringLiteral("\n--\n");
    return s;
}

using fixture::checksum;

}  // namespace

TEST(MovementMerge, AppendsEachSourceUnderNewIdentifiers) {
    struct Case {
        const char* name;
        bool emptyFirst;
        int runs;
        const char* movements;
        const char* breakdowns;
    } cases[] = {
        {"emptied first", true, 1, "A1 A2 A3 B1", "A1"},
        {"appended after the destination's own", false, 1, "D1 A1 A2 A3 B1", "D1 A1"},
        {"a second merge appends again", false, 2, "D1 A1 A2 A3 B1 A1 A2 A3 B1", "D1 A1 A1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Files files;
        const QString a = files.make(QStringLiteral("VOR_A.MDB"), fillA);
        const QString b = files.make(QStringLiteral("VOR_B.MDB"), fillB);
        const QString dest = files.make(QStringLiteral("VOR_D.MDB"), fillDestination);
        const auto conn = db::Connection::open(dest);
        engine::ProgressSink quiet;
        int failures = 0;
        for (int run = 0; run < c.runs; ++run) {
            // the destination, listed among the sources, is not merged into itself
            const auto r = database::mergeMovements(*conn, {a, dest, b}, c.emptyFirst, quiet,
                                                    [&](const QString&, const vb::Error&) { ++failures; });
            EXPECT_EQ(r.status, (std::vector<int>{database::Merged, database::NotMerged, database::Merged}));
            EXPECT_TRUE(r.failure.isEmpty());
        }
        EXPECT_EQ(failures, 0);
        EXPECT_EQ(movements(*conn), QLatin1String(c.movements));
        EXPECT_EQ(breakdowns(*conn), QLatin1String(c.breakdowns));
        EXPECT_EQ(staleMonths(*conn), 0);
        // the first breakdown row is the one copied
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT MAX(CBX_VEInteressiD) FROM VOR_CBX")).toDouble(), 1.0);
    }
}

// Sources longer than one insert of many rows: every movement keeps its place and
// the next id, every breakdown its own movement, also after the destination's
// highest movement was deleted (that id is never given again).
TEST(MovementMerge, LongSourcesKeepOrderIdsAndBreakdowns) {
    constexpr int kRows = 150;
    Files files;
    const QString big = files.make(QStringLiteral("VOR_BIG.MDB"), [](fixture::AccountFixture& f) {
        for (int i = 1; i <= kRows; ++i) {
            const bool complex = i % 7 == 0;
            const auto id = f.addMovement({.booked = d(2010 + i % 2, 1 + i % 12, 1 + i % 28), .euro = double(i),
                                           .tipo = complex ? 8 : 1, .descrizione = QString::number(i)});
            if (complex) f.addBreakdown(id, {.interessiD = double(i)});
        }
    });
    const QString dest = files.make(QStringLiteral("VOR_D.MDB"), [](fixture::AccountFixture& f) {
        fillDestination(f);
        const auto top = f.addMovement({.booked = d(2010, 3, 2), .euro = 2, .descrizione = "gone"});
        f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti WHERE MvB_ID = ?"), {top});
    });
    const auto conn = db::Connection::open(dest);
    const long long gone = conn->scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'VOR_Movimenti'"))
                               .toLongLong();
    engine::ProgressSink quiet;
    const auto r = database::mergeMovements(*conn, {big, big}, false, quiet, {});
    ASSERT_EQ(r.status, (std::vector<int>{database::Merged, database::Merged}));

    QStringList expected{QStringLiteral("D1")};
    for (int run = 0; run < 2; ++run)
        for (int i = 1; i <= kRows; ++i) expected << QString::number(i);
    EXPECT_EQ(movements(*conn), expected.join(u' '));
    // the copies take the ids after the deleted one, one by one
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT MIN(MvB_ID) FROM VOR_Movimenti WHERE Descrizione <> 'D1'")).toLongLong(),
              gone + 1);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT MAX(MvB_ID) - MIN(MvB_ID) + 1 FROM VOR_Movimenti "
                                          "WHERE Descrizione <> 'D1'"))
                  .toLongLong(),
              2 * kRows);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'VOR_Movimenti'")).toLongLong(),
              gone + 2 * kRows);
    // each breakdown on its own movement, in the sources' order
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_CBX c JOIN VOR_Movimenti m ON m.MvB_ID = c.CBX_IDRiga "
                                          "WHERE m.Descrizione <> 'D1'"))
                  .toLongLong(),
              2 * (kRows / 7));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_CBX c JOIN VOR_Movimenti m ON m.MvB_ID = c.CBX_IDRiga "
                                          "WHERE m.Descrizione <> 'D1' AND (m.MvB_VEImporto <> c.CBX_VEInteressiD "
                                          "OR m.MvB_TipoOperazione <> 8)"))
                  .toLongLong(),
              0);
    EXPECT_EQ(breakdowns(*conn).count(u' ') + 1, 1 + 2 * (kRows / 7));
    EXPECT_EQ(staleMonths(*conn), 0);
}

TEST(MovementMerge, AFailingSourceLeavesNothingAndAFailureOfTheDestinationUndoesTheRun) {
    Files files;
    const QString a = files.make(QStringLiteral("VOR_A.MDB"), fillA);
    const QString broken = files.make(QStringLiteral("VOR_X.MDB"), [](fixture::AccountFixture& f) {
        f.addMovement({.booked = d(2010, 7, 1), .euro = 1, .descrizione = "X1"});
        f.addMovement({.booked = d(2010, 8, 1), .euro = 1, .descrizione = "BOOM"});
        f.addMovement({.booked = d(2010, 9, 1), .euro = 1, .descrizione = "X3"});
    });
    const QString b = files.make(QStringLiteral("VOR_B.MDB"), fillB);
    const QString dest = files.make(QStringLiteral("VOR_D.MDB"), fillDestination);
    const QString missing = QDir(files.f.folder()).filePath(QStringLiteral("VOR_NO.MDB"));
    const auto conn = db::Connection::open(dest);
    // The destination refuses the second movement of X, after taking the first.
    conn->exec(QStringLiteral("CREATE TRIGGER boom BEFORE INSERT ON VOR_Movimenti WHEN NEW.Descrizione = 'BOOM' "
                              "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"));
    engine::ProgressSink quiet;
    QStringList failed;
    auto r = database::mergeMovements(*conn, {a, broken, missing, b}, false, quiet,
                                      [&](const QString& s, const vb::Error&) { failed << QFileInfo(s).fileName(); });
    EXPECT_EQ(r.status, (std::vector<int>{database::Merged, database::MergeFailed, database::MergeFailed,
                                          database::Merged}));
    EXPECT_EQ(failed, (QStringList{"VOR_X.MDB"}));  // a source that does not open is marked, not reported
    EXPECT_EQ(movements(*conn), QStringLiteral("D1 A1 A2 A3 B1"));
    EXPECT_EQ(staleMonths(*conn), 0);

    // The monthly rows of a source's months cannot be rebuilt: the run stops there and is
    // undone whole, and no source says merged.
    conn->exec(QStringLiteral("DROP TRIGGER boom"));
    conn->exec(QStringLiteral("CREATE TRIGGER saldi BEFORE UPDATE ON VOR_Saldi WHEN NEW.DataRuriridomento >= '2011' "
                              "BEGIN SELECT RAISE(ABORT, 'no'); END"));
    conn->exec(QStringLiteral("CREATE TRIGGER saldi2 BEFORE INSERT ON VOR_Saldi WHEN NEW.DataRuriridomento >= '2011' "
                              "BEGIN SELECT RAISE(ABORT, 'no'); END"));
    const QString merged = whole(*conn);
    r = database::mergeMovements(*conn, {a, b, a}, false, quiet, {});
    EXPECT_EQ(r.status, (std::vector<int>{database::NotMerged, database::NotMerged, database::NotMerged}));
    EXPECT_FALSE(r.failure.isEmpty());
    EXPECT_EQ(whole(*conn), merged);
    // The same after the emptying: nothing deleted, nothing merged.
    r = database::mergeMovements(*conn, {a, b}, true, quiet, {});
    EXPECT_EQ(r.status, (std::vector<int>{database::NotMerged, database::NotMerged}));
    EXPECT_FALSE(r.failure.isEmpty());
    EXPECT_EQ(whole(*conn), merged);

    // The emptied months cannot be rebuilt: nothing is deleted.
    const QString before = whole(*conn);
    conn->exec(QStringLiteral("DROP TRIGGER saldi"));
    conn->exec(QStringLiteral("DROP TRIGGER saldi2"));
    conn->exec(QStringLiteral("CREATE TRIGGER saldi BEFORE UPDATE ON VOR_Saldi BEGIN SELECT RAISE(ABORT, 'no'); END"));
    conn->exec(QStringLiteral("CREATE TRIGGER saldi2 BEFORE INSERT ON VOR_Saldi BEGIN SELECT RAISE(ABORT, 'no'); END"));
    conn->exec(QStringLiteral("CREATE TRIGGER saldi3 BEFORE DELETE ON VOR_Saldi BEGIN SELECT RAISE(ABORT, 'no'); END"));
    r = database::mergeMovements(*conn, {a, b}, true, quiet, {});
    EXPECT_EQ(r.status, (std::vector<int>{database::NotMerged, database::NotMerged}));
    EXPECT_FALSE(r.failure.isEmpty());
    EXPECT_EQ(whole(*conn), before);
}

// Every value of a source's movement goes through the one reader: copied as read, a Null
// amount was summed into the month as 0, a long run of digits stored as infinity, a date
// stored as a number written as a text such as "5881510-07-10". The source fails naming
// its movement, and the destination keeps its bytes; the same for a movement of the
// destination the rebuild of a month would sum.
TEST(MovementMerge, AValueThatCannotBeReadFailsBeforeAnythingIsWritten) {
    std::vector<test::UnreadableCase> cases = test::unreadableMovementCases();
    cases.push_back({"MvB_VEImporto", "Importo Euro", test::kLongDigits.c_str(), "non valido"});
    for (const bool destinazione : {false, true})
        for (const test::UnreadableCase& c : cases) {
            SCOPED_TRACE(destinazione ? "in the destination" : "in the source");
            SCOPED_TRACE(c.column);
            SCOPED_TRACE(c.stored);
            Files files;
            long long rotto = 0;
            const QString source = files.make(QStringLiteral("VOR_S.MDB"), [&](fixture::AccountFixture& f) {
                f.addMovement({.booked = d(2010, 3, 5), .euro = 1, .descrizione = "S1"});
                rotto = f.addMovement({.booked = d(2010, 3, 9), .euro = 2, .descrizione = "S2"});
            });
            const QString dest = files.make(QStringLiteral("VOR_D.MDB"), [&](fixture::AccountFixture& f) {
                fillDestination(f);
                // in the month the source's movements are booked in
                if (destinazione) rotto = f.addMovement({.booked = d(2010, 3, 20), .euro = 3});
            });
            test::storeRaw(*db::Connection::open(destinazione ? dest : source), "VOR_Movimenti", c.column, "MvB_ID",
                           rotto, c.stored);
            // A Null value date is copied as it is, and rebuilds no sum. 30/02/2024 in the
            // destination lies in no month the merge touches, but no booking date of the
            // destination is taken unread wherever it sorts.
            const bool taken = QLatin1String(c.column) == u"MvB_DataValuta" && QLatin1String(c.stored) == u"NULL";
            const QByteArray before = checksum(dest);
            engine::ProgressSink quiet;
            QString why;
            const auto r = database::mergeMovements(*db::Connection::open(dest), {source}, false, quiet,
                                                    [&](const QString&, const vb::Error& e) { why = e.description(); });
            const QString refusal =
                QStringLiteral("Movimento n. %1: %2 %3").arg(rotto).arg(QLatin1String(c.campo), QLatin1String(c.fault));
            if (taken) {
                EXPECT_TRUE(r.failure.isEmpty()) << r.failure.toStdString();
                EXPECT_EQ(r.status, std::vector<int>{database::Merged});
                continue;
            }
            EXPECT_EQ(destinazione ? r.failure : why, refusal);
            EXPECT_NE(r.status, std::vector<int>{database::Merged});
            EXPECT_EQ(checksum(dest), before);
        }
}

// A breakdown of the source that cannot be read fails the source by name the same way:
// copied as read, every run of the destination would refuse it there.
TEST(MovementMerge, ABreakdownThatCannotBeReadFailsTheSourceByName) {
    for (const test::UnreadableCase& c : test::unreadableBreakdownCases()) {
        SCOPED_TRACE(std::string(c.column) + " " + c.stored);
        Files files;
        long long cbx = 0;
        const QString source = files.make(QStringLiteral("VOR_S.MDB"), [&](fixture::AccountFixture& f) {
            f.addMovement({.booked = d(2010, 3, 5), .euro = 1, .descrizione = "S1"});
            const long long closing = f.addMovement({.booked = d(2010, 3, 31), .euro = 7, .tipo = 8});
            cbx = f.addBreakdown(closing, {.interessiD = 5, .spese = 2});
        });
        const QString dest = files.make(QStringLiteral("VOR_D.MDB"), [&](fixture::AccountFixture& f) { fillDestination(f); });
        test::storeRaw(*db::Connection::open(source), "VOR_CBX", c.column, "CBX_ID", cbx, c.stored);
        const QByteArray before = checksum(dest);
        engine::ProgressSink quiet;
        QString why;
        const auto r = database::mergeMovements(*db::Connection::open(dest), {source}, false, quiet,
                                                [&](const QString&, const vb::Error& e) { why = e.description(); });
        EXPECT_EQ(why, QStringLiteral("Dettaglio n. %1: %2 %3").arg(cbx).arg(QLatin1String(c.campo), QLatin1String(c.fault)));
        EXPECT_NE(r.status, std::vector<int>{database::Merged});
        EXPECT_EQ(checksum(dest), before);
    }
}

// The child: merges the sources into the copy once, emptying it first when asked, and
// waits to be killed.
TEST(MovementMergeKill, Child) {
    if (!test::isKillChild()) GTEST_SKIP() << "runs only as the child of a kill test";
    const QString path = qEnvironmentVariable("VOR_KILL_ACCOUNT");
    const QStringList sources = qEnvironmentVariable("VOR_KILL_SOURCE").split(u';');
    const bool emptyFirst = qEnvironmentVariable("VOR_KILL_EMPTY") == u"1";
    test::childReady();
    engine::ProgressSink quiet;
    database::mergeMovements(*db::Connection::open(path), sources, emptyFirst, quiet, {});
    for (;;)
        QThread::msleep(1000);
}

// Killed at any instant, a merge of two sources leaves the destination as it was or as
// merged, with or without the emptying first: never emptied and not merged, nor with one
// source of the two.
TEST(MovementMergeKill, EveryKilledMergeLeavesTheDestinationBeforeOrAfter) {
    Files files;
    auto fill = [](int count, int year) {
        return [=](fixture::AccountFixture& f) {
            db::Transaction t(f.conto());
            for (int i = 0; i < count; ++i) {
                const bool cbx = i % 10 == 0;
                const auto id = f.addMovement({.booked = d(year, 1 + i % 12, 1 + i % 28), .euro = 1.0 + i % 97,
                                               .segno = i % 2 ? "A" : "D", .tipo = cbx ? 8 : 1});
                if (cbx)
                    f.addBreakdown(id, {.interessiD = 1});
            }
            t.commit();
        };
    };
    const QString first = files.make(QStringLiteral("VOR_S.MDB"), fill(10000, 2011));
    const QString second = files.make(QStringLiteral("VOR_T.MDB"), fill(10000, 2012));
    const QStringList sources{first, second};
    const QString original = files.make(QStringLiteral("VOR_O.MDB"), fill(2000, 2010));
    const QString before = whole(*db::Connection::open(original, db::Connection::Mode::ReadOnly));

    for (const bool emptyFirst : {false, true}) {
        SCOPED_TRACE(emptyFirst ? "emptied first" : "added to");
        const QString reference = QDir(files.f.folder()).filePath(QStringLiteral("VOR_REF.MDB"));
        QFile::remove(reference);
        QFile::copy(original, reference);
        qint64 runMs = 0;
        QString after;
        {
            engine::ProgressSink quiet;
            QElapsedTimer timer;
            timer.start();
            ASSERT_EQ(database::mergeMovements(*db::Connection::open(reference), sources, emptyFirst, quiet, {}).status,
                      (std::vector<int>{database::Merged, database::Merged}));
            runMs = std::max<qint64>(timer.elapsed(), 1);
            after = whole(*db::Connection::open(reference, db::Connection::Mode::ReadOnly));
        }
        ASSERT_NE(before, after);

        const QString copy = QDir(files.f.folder()).filePath(QStringLiteral("VOR_KILL.MDB"));
        bool sawBefore = false, sawAfter = false;
        for (int run = 0; run < 30; ++run) {
            SCOPED_TRACE(testing::Message() << "run " << run << ", merge " << runMs << " ms");
            for (const char* tail : {"", "-journal"})
                QFile::remove(copy + QLatin1String(tail));
            QFile::copy(original, copy);
            const int afterMs = test::killDelayMs(runMs, run, sawAfter);
            ASSERT_TRUE(test::killChildAfter(QStringLiteral("MovementMergeKill.Child"), afterMs,
                                             {{QStringLiteral("VOR_KILL_ACCOUNT"), copy},
                                              {QStringLiteral("VOR_KILL_SOURCE"), sources.join(u';')},
                                              {QStringLiteral("VOR_KILL_EMPTY"), emptyFirst ? "1" : "0"}}));
            const auto conn = db::Connection::open(copy);
            ASSERT_EQ(conn->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            const QString now = whole(*conn);
            ASSERT_TRUE(now == before || now == after);
            (now == before ? sawBefore : sawAfter) = true;
        }
        EXPECT_TRUE(sawBefore) << "no kill fell before the merge ended";
        EXPECT_TRUE(sawAfter) << "no kill fell after the merge";
    }
}
