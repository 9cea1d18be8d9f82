/*
 * Exercises the counting, dating and deletion of an account's movements over a range of days,
 * chosen by booking date or by value date. Small accounts are built in memory of known dates, then
 * either used through their open connection or copied to a file that `purgeFile` changes by path.
 * A file that may not be changed comes back as a result with a refusal text, while a stored value
 * that cannot be read is thrown as `vb::Error`; both must leave the file's bytes alone. The last
 * part kills a child process during the deletion and compares the file with snapshots taken before
 * and after a complete one.
 */
#include "common/account_fixture.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "common/kill_harness.h"
#include "database/month_rows.h"
#include "database/movement_purge.h"
#include "engine/progress.h"
#include "schema/movement_record.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <sqlite3.h>

using database::DateKind;
using fixture::d;

namespace {

// Booking from 05/01/2010, value from 31/12/2009, both to 30/06/2012; complex movements
// with breakdowns on both sides of every range below, the monthly rows built.
struct Account {
    fixture::AccountFixture f;
    long long early = 0, crossing = 0, late = 0;  // complex ones
    // Six movements, a number the tests below count on. One given no value date is expected under
    // its booking date: the range 31/12/2009-29/01/2010 by value must find three, the one booked
    // on 20/01/2010 among them.
    Account() {
        early = f.addMovement({.booked = d(2010, 1, 5), .value = d(2009, 12, 31), .euro = 10, .tipo = 8});
        f.addBreakdown(early, {.interessiD = 1});
        f.addMovement({.booked = d(2010, 1, 20), .euro = 20, .segno = "A"});
        // booked in February, valued in January
        crossing = f.addMovement({.booked = d(2010, 2, 3), .value = d(2010, 1, 29), .euro = 30, .tipo = 8});
        f.addBreakdown(crossing, {.spese = 2});
        f.addMovement({.booked = d(2010, 2, 15), .euro = 40});
        f.addMovement({.booked = d(2011, 7, 1), .euro = 50});
        late = f.addMovement({.booked = d(2012, 6, 30), .euro = 60, .tipo = 8});
        f.addBreakdown(late, {.cms = 3});
        // Starts in December 2009, a month before the first booking, because the first value date
        // is 31/12/2009.
        schema::Movimenti_RuriridoSaldi(f.conto(), d(2009, 12, 1), d(2012, 6, 30));
    }
    // The copy holds the account as it is at the call; later changes to either do not reach the
    // other.
    QString copy(const QString& name) {
        const QString path = QDir(f.folder()).filePath(name);
        f.conto().backupTo(path);
        return path;
    }
};

using fixture::checksum;

}  // namespace

TEST(MovementPurge, FirstAndLastDatesOfEachKind) {
    Account a;
    const auto booking = database::movementDates(a.f.conto(), DateKind::Booking);
    EXPECT_EQ(booking.count, 6);
    EXPECT_EQ(booking.first, d(2010, 1, 5));
    EXPECT_EQ(booking.last, d(2012, 6, 30));
    const auto value = database::movementDates(a.f.conto(), DateKind::Value);
    EXPECT_EQ(value.count, 6);
    EXPECT_EQ(value.first, d(2009, 12, 31));
    EXPECT_EQ(value.last, d(2012, 6, 30));

    // With no movements the count is zero and both dates are empty optionals, so a caller must
    // test them before use. Deleting from such an account gives 0 and does not throw.
    fixture::AccountFixture empty;
    const auto none = database::movementDates(empty.conto(), DateKind::Value);
    EXPECT_EQ(none.count, 0);
    EXPECT_FALSE(none.first.has_value());
    EXPECT_FALSE(none.last.has_value());
    engine::ProgressSink quiet;
    EXPECT_EQ(database::deleteMovements(empty.conto(), DateKind::Booking, d(2000, 1, 1), d(2030, 1, 1), quiet), 0);
}

// The movements go; their breakdown rows stay in VOR_CBX.
TEST(MovementPurge, DeletesTheRangeKeepingTheBreakdownsAndRebuildsTheMonths) {
    // `deleted` is worked out from the six dates. By booking, 05/01-03/02/2010 takes 05/01, 20/01
    // and 03/02 and leaves 15/02. By value, 21/01-31/01/2010 takes only the movement valued 29/01,
    // though it is booked on 03/02.
    struct Case {
        const char* name;
        DateKind kind;
        vb::Date from, to;
        long long deleted;
    } cases[] = {
        {"booking, both ends included", DateKind::Booking, d(2010, 1, 5), d(2010, 2, 3), 3},
        {"value, booked outside the range", DateKind::Value, d(2009, 12, 31), d(2010, 1, 29), 3},
        {"value, only the crossing one", DateKind::Value, d(2010, 1, 21), d(2010, 1, 31), 1},
        {"a range without movements", DateKind::Booking, d(2011, 1, 1), d(2011, 6, 30), 0},
        {"the last day", DateKind::Booking, d(2012, 6, 30), d(2012, 6, 30), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new account for each case, since the total left is checked as 6 less this case's own
        // deletions.
        Account a;
        db::Connection& conto = a.f.conto();
        const QStringList breakdowns = fixture::queryRows(conto, QStringLiteral("SELECT * FROM VOR_CBX ORDER BY CBX_ID"));
        // Counted before the deletion: the number announced for a range must be the number then
        // removed from it.
        const long long counted = database::countMovements(conto, c.kind, c.from, c.to);
        EXPECT_EQ(counted, c.deleted);
        engine::ProgressSink quiet;
        EXPECT_EQ(database::deleteMovements(conto, c.kind, c.from, c.to, quiet), c.deleted);
        EXPECT_EQ(conto.scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Movimenti")).toLongLong(), 6 - c.deleted);
        EXPECT_EQ(database::countMovements(conto, c.kind, c.from, c.to), 0);
        EXPECT_EQ(fixture::queryRows(conto, QStringLiteral("SELECT * FROM VOR_CBX ORDER BY CBX_ID")), breakdowns);
        // Asked after the empty range too, where nothing was deleted and the months must still be
        // in order.
        EXPECT_EQ(staleMonths(conto), 0);
    }
}

TEST(MovementPurge, AFileIsChangedInPlaceAndRefusedWhenItMayNotBeChanged) {
    Account a;
    engine::ProgressSink quiet;
    const QString path = a.copy(QStringLiteral("VOR_UNO.MDB"));
    // Listed once the copy exists, so the copy's own name is in it and any extra file shows as a
    // difference.
    const QStringList before = QDir(QFileInfo(path).path()).entryList(QDir::Files);
    // Booked in 2010 are 05/01, 20/01, 03/02 and 15/02, hence four; the movements of 2011 and 2012
    // stay.
    const auto r = database::purgeFile(path, DateKind::Booking, d(2010, 1, 1), d(2010, 12, 31), quiet);
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.deleted, 4);
    // The deletion is one transaction: no copy is left beside the file.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files), before);

    // Set by the second case through its reference capture and released at the end of that turn of
    // the loop. It must outlive `make`, or the lock would be gone before the purge meets it.
    sqlite3* holder = nullptr;
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"read-only", [](const QString& p) { QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadGroup); }},
        {"in another's write", [&](const QString& p) {
             sqlite3_open(p.toUtf8().constData(), &holder);
             // IMMEDIATE takes SQLite's write lock at once, where a plain BEGIN would wait for the
             // first write. Nothing is written, so the file's bytes stay as they were.
             sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
         }},
        {"not ours", [](const QString& p) {
             const auto c = db::Connection::open(p);
             // The movements are left whole: an empty VOR_TabKeys alone must be enough for the
             // refusal.
             c->exec(QStringLiteral("DELETE FROM VOR_TabKeys"));
         }},
        {"missing", [](const QString& p) { QFile::remove(p); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own file, VOR_R1.MDB to VOR_R4.MDB, so the state one leaves behind
        // cannot reach the next.
        const QString file = a.copy(QStringLiteral("VOR_R%1.MDB").arg(++n));
        c.make(file);
        // Taken after `make`, whose own change to the file must not count as the purge's.
        const QByteArray before = checksum(file);
        const auto refused = database::purgeFile(file, DateKind::Booking, d(2010, 1, 1), d(2010, 12, 31), quiet);
        EXPECT_FALSE(refused.done);
        EXPECT_FALSE(refused.refusal.isEmpty());
        EXPECT_EQ(checksum(file), before);
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".BAK")));
        if (holder) {
            sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(holder);
            // Back to null, or the next case would roll back and close a connection already
            // closed.
            holder = nullptr;
        }
    }
}

namespace {

// January and February 2024: the deletion of 01/02-15/02, by either date, takes `tolto`
// and rebuilds February, which keeps `tenuto`.
struct Febbraio {
    fixture::AccountFixture f;
    long long tolto = 0, tenuto = 0;
    // No value dates are given, so that both kinds of deletion pick the same movement. `tenuto`,
    // on 20/02, lies outside the range but inside the month to be rebuilt, so its values are read
    // although it is kept.
    Febbraio() {
        f.addMovement({.booked = d(2024, 1, 10), .euro = 10});
        tolto = f.addMovement({.booked = d(2024, 2, 10), .euro = 20});
        tenuto = f.addMovement({.booked = d(2024, 2, 20), .euro = 30, .segno = "A"});
        schema::Movimenti_RuriridoSaldi(f.conto(), d(2024, 1, 1), d(2024, 2, 29));
    }
};

}  // namespace

// Every value the deletion reads goes through the one reader: a movement whose date of
// the kind cannot be read was kept unseen, a day such as 30/02 deleted, a Null or
// infinite amount summed into the month as 0 or infinity. The refusal names the
// movement before anything is written, and the file keeps its bytes.
TEST(MovementPurge, AValueThatCannotBeReadIsRefusedByNameBeforeAnythingIsWritten) {
    for (const DateKind kind : {DateKind::Booking, DateKind::Value})
        for (const test::UnreadableCase& c : test::unreadableMovementCases()) {
            SCOPED_TRACE(kind == DateKind::Booking ? "booking" : "value");
            SCOPED_TRACE(c.column);
            SCOPED_TRACE(c.stored);
            Febbraio a;
            // The bad value goes into the kept movement, after the months were built from good
            // ones and before the copy is made, so the file carries it.
            test::storeRaw(a.f.conto(), "VOR_Movimenti", c.column, "MvB_ID", a.tenuto, c.stored);
            const QString path = QDir(a.f.folder()).filePath(QStringLiteral("VOR_UNO.MDB"));
            a.f.conto().backupTo(path);
            const QByteArray before = fixture::checksum(path);
            engine::ProgressSink quiet;
            // Stays so unless something is thrown; the error's description then takes its place,
            // and one comparison serves both outcomes.
            QString outcome = QStringLiteral("deleted");
            try {
                database::purgeFile(path, kind, d(2024, 2, 1), d(2024, 2, 15), quiet);
            } catch (const vb::Error& e) {
                outcome = e.description();
            }
            // A deletion by booking date reads no value date of what it keeps.
            const bool taken = kind == DateKind::Booking && QLatin1String(c.column) == u"MvB_DataValuta" &&
                               QLatin1String(c.stored) == u"NULL";
            EXPECT_EQ(outcome, taken ? QStringLiteral("deleted")
                                     : QStringLiteral("Movimento n. %1: %2 %3")
                                           .arg(a.tenuto)
                                           .arg(QLatin1String(c.campo), QLatin1String(c.fault)));
            // The deletion that goes through changes the file, so only the refused ones are held
            // to the same bytes.
            if (!taken) {
                EXPECT_EQ(fixture::checksum(path), before);
            }
        }
}

// A deletion by value date checks every stored value date first: one no comparison
// places ("05/03/2005" sorts among the days of 2005, and was kept inside the year
// deleted) is refused by name wherever it sorts, the file left as it was.
TEST(MovementPurge, AValueDateNoComparisonPlacesRefusesTheDeletionByValueDate) {
    for (const test::UnreadableValue& v : test::kUnplaceableValueDates) {
        SCOPED_TRACE(v.stored);
        fixture::AccountFixture f;
        f.addMovement({.booked = d(2005, 2, 1), .euro = 10});
        // Stands between a movement inside the range and one outside it. The first could be
        // deleted without trouble, so unchanged bytes show that the refusal came before any
        // deletion.
        const long long id = f.addMovement({.booked = d(2005, 3, 5), .euro = 20});
        f.addMovement({.booked = d(2007, 1, 1), .euro = 30});
        test::storeRaw(f.conto(), "VOR_Movimenti", "MvB_DataValuta", "MvB_ID", id, v.stored);
        const QString path = QDir(f.folder()).filePath(QStringLiteral("VOR_UNO.MDB"));
        f.conto().backupTo(path);
        const QByteArray before = fixture::checksum(path);
        engine::ProgressSink quiet;
        QString outcome = QStringLiteral("deleted");
        try {
            database::purgeFile(path, DateKind::Value, d(2005, 1, 1), d(2005, 12, 31), quiet);
        } catch (const vb::Error& e) {
            outcome = e.description();
        }
        EXPECT_EQ(outcome, QStringLiteral("Movimento n. %1: Data Valuta %2").arg(id).arg(QLatin1String(v.fault)));
        EXPECT_EQ(fixture::checksum(path), before);
    }
}

// The first and last date of each kind are read through the reader: MIN and MAX showed
// 30/12/1899 for a date that is no date, or a first date after the last.
TEST(MovementPurge, AFirstOrLastDateThatCannotBeReadIsRefusedByName) {
    for (const auto& [column, kind] : {std::pair{"DataRuriridomento", DateKind::Booking}, {"MvB_DataValuta", DateKind::Value}}) {
        std::vector<test::UnreadableCase> cases;
        for (const test::UnreadableCase& c : test::unreadableMovementCases())
            if (QLatin1String(c.column) == QLatin1String(column)) cases.push_back(c);
        // The empty field name marks these cases: the expected message below then takes the form
        // for a date outside the limits, with `shown` in the place of the fault.
        for (const test::HostileDate& h : test::kHostileDates)
            cases.push_back({column, "", h.stored, h.shown});
        for (const test::UnreadableCase& c : cases) {
            SCOPED_TRACE(column);
            SCOPED_TRACE(c.stored);
            Febbraio a;
            test::storeRaw(a.f.conto(), "VOR_Movimenti", column, "MvB_ID", a.tenuto, c.stored);
            QString outcome;
            try {
                const auto span = database::movementDates(a.f.conto(), kind);
                // If no error comes, the two dates become the outcome, so a failure shows what was
                // read instead. Three movements exist, so both optionals are filled.
                outcome = span.first->toString() + u'-' + span.last->toString();
            } catch (const vb::Error& e) {
                outcome = e.description();
            }
            const QString campo = kind == DateKind::Booking ? QStringLiteral("Data Contabile") : QStringLiteral("Data Valuta");
            const QString riga = QStringLiteral("Movimento n. %1: ").arg(a.tenuto);
            // Each value sorts at one end of the others (30/02/2024 after them).
            EXPECT_EQ(outcome, *c.campo ? riga + campo + u' ' + QLatin1String(c.fault)
                                        : riga + campo + QLatin1String(c.fault) +
                                              QStringLiteral(" fuori limiti (01/01/1970-31/12/2099)"));
        }
    }
}

namespace {

// Half are booked in 2010 and deleted, 10000 of them, to make the deletion long enough for a kill
// to land inside it.
constexpr int kMovements = 20000;

// The rows of all three tables in id order, so two equal strings mean the same movements,
// breakdowns and monthly rows, ids included.
QString snapshot(db::Connection& conto) {
    QString s;
    for (const char* sql : {"SELECT * FROM VOR_Movimenti ORDER BY MvB_ID", "SELECT * FROM VOR_CBX ORDER BY CBX_ID",
                            "SELECT * FROM VOR_Saldi ORDER BY SAL_ID"})
        s += fixture::queryRows(conto, QString::fromLatin1(sql)).join(u'\n') + QStringLiteral("\n--\n");
    return s;
}

}  // namespace

// The child: deletes half of the copy's movements once and waits to be killed.
TEST(MovementPurgeKill, Child) {
    // In an ordinary run of the whole program there is no parent and no file to work on.
    if (!test::isKillChild()) GTEST_SKIP() << "runs only as the child of a kill test";
    const QString path = qEnvironmentVariable("VOR_KILL_ACCOUNT");
    // Signalled before the deletion starts; afterwards would be too late for a kill to fall inside
    // it.
    test::childReady();
    engine::ProgressSink quiet;
    database::purgeFile(path, DateKind::Booking, d(2010, 1, 1), d(2010, 12, 31), quiet);
    // Never returns, so that a late kill still finds the process alive with the deletion finished.
    for (;;)
        QThread::msleep(1000);
}

TEST(MovementPurgeKill, EveryKilledDeletionLeavesTheFileBeforeOrAfter) {
    fixture::AccountFixture f;
    {
        // One transaction for all the rows: committed one by one, SQLite would sync the file for
        // each insert.
        db::Transaction t(f.conto());
        for (int i = 0; i < kMovements; ++i) {
            const bool cbx = i % 10 == 0;
            // Even `i` falls in 2010, odd in 2011, and days stop at 28 to be valid in February
            // too. For example 10 gives 11/11/2010 with a breakdown. Multiples of ten are even, so
            // all 2000 breakdowns belong to deleted movements and must outlast them.
            const auto id = f.addMovement({.booked = d(2010 + i % 2, 1 + i % 12, 1 + i % 28), .euro = 1.0 + i % 97,
                                           .segno = i % 2 ? "A" : "D", .tipo = cbx ? 8 : 1});
            if (cbx)
                f.addBreakdown(id, {.interessiD = 1});
        }
        schema::Movimenti_RuriridoSaldi(f.conto(), d(2010, 1, 1), d(2011, 12, 31));
        t.commit();
    }
    const QString before = snapshot(f.conto());

    const QString reference = f.folder() + QStringLiteral("/VOR_REF.MDB");
    f.conto().backupTo(reference);
    qint64 runMs = 0;
    QString after;
    {
        engine::ProgressSink quiet;
        QElapsedTimer timer;
        timer.start();
        ASSERT_TRUE(database::purgeFile(reference, DateKind::Booking, d(2010, 1, 1), d(2010, 12, 31), quiet).done);
        // At least 1 ms, so the delays worked out from it never start from a zero duration.
        runMs = std::max<qint64>(timer.elapsed(), 1);
        after = snapshot(*db::Connection::open(reference, db::Connection::Mode::ReadOnly));
    }
    // Were the two equal, no run below could tell a deletion undone from one completed.
    ASSERT_NE(before, after);

    const QString copy = f.folder() + QStringLiteral("/VOR_KILL.MDB");
    bool sawBefore = false, sawAfter = false;
    // At least 8 runs and at most 30, ending early only when both outcomes have been seen.
    for (int run = 0; run < 30 && !(run >= 8 && sawBefore && sawAfter); ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run << ", deletion " << runMs << " ms");
        // A killed run may leave its journal. SQLite would take it for that of the new copy of the
        // same name and roll it back into it.
        for (const char* tail : {"", "-journal"})
            QFile::remove(copy + QLatin1String(tail));
        f.conto().backupTo(copy);
        const int afterMs = test::killDelayMs(runMs, run, sawAfter);
        ASSERT_TRUE(test::killChildAfter(QStringLiteral("MovementPurgeKill.Child"), afterMs,
                                         {{QStringLiteral("VOR_KILL_ACCOUNT"), copy}}));
        // Not opened read-only, as the snapshot above was: SQLite must be able to write the
        // journal's old pages back before the first read.
        const auto conn = db::Connection::open(copy);
        ASSERT_EQ(conn->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const QString now = snapshot(*conn);
        // Anything between the two, such as movements gone with the months not yet rebuilt, ends
        // the test here.
        ASSERT_TRUE(now == before || now == after);
        (now == before ? sawBefore : sawAfter) = true;
    }
    // Kills that all fell on one side would pass the loop without having tried the other, so both
    // are required.
    EXPECT_TRUE(sawBefore) << "no kill fell before the deletion ended";
    EXPECT_TRUE(sawAfter) << "no kill fell after the deletion";
}
