#include "common/fault_vfs.h"
#include "platform/db.h"
#include "platform/error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using db::Connection;
using db::Transaction;

namespace {

const QString kUpdate = QStringLiteral("UPDATE Righe SET Testo = ?1 || substr(Testo, 9) WHERE ID >= ?2 AND ID < ?3");

// One step of a save, written as the key store writes a key: its own guard, its
// failure reported by its result rather than raised.
bool step(Connection& c, int from, int to, const QString& generation) {
    try {
        Transaction t(c);
        c.exec(kUpdate, {generation, from, to});
        t.commit();
        return true;
    } catch (const vb::Error&) {
        return false;
    }
}

// A save of many steps inside one transaction whose caller goes on after a failed
// step: only the transaction guards keep it whole.
void nestedSave(Connection& c, const QString& generation) {
    Transaction outer(c);
    for (int from = 0; from < 200; from += 40) step(c, from, from + 40, generation);
    c.exec(QStringLiteral("INSERT INTO Righe (Testo) VALUES (?)"), {generation});
    outer.commit();
}

QString contents(Connection& c) {
    return c.scalar(QStringLiteral("SELECT count(*) || ':' || group_concat(ID || '=' || substr(Testo, 1, 8), ',') "
                                   "FROM (SELECT * FROM Righe ORDER BY ID)"))
        .toString();
}

}  // namespace

TEST(TransactionFaults, EveryFailedWriteSyncOrTruncateLeavesTheBeforeStateAndIsReported) {
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("original.db"));
    {
        auto c = Connection::open(original, Connection::Mode::Create);
        c->execScript(QStringLiteral("CREATE TABLE Righe (ID INTEGER PRIMARY KEY, Testo TEXT)"));
        Transaction t(*c);
        for (int i = 0; i < 200; ++i)
            c->exec(QStringLiteral("INSERT INTO Righe (ID, Testo) VALUES (?, ?)"),
                    {i, QStringLiteral("gen00000") + QString(600, QLatin1Char('x'))});
        t.commit();
    }
    const QString before = contents(*Connection::open(original));
    const QString work = dir.filePath(QStringLiteral("work.db"));
    QString after;
    {
        QFile::copy(original, work);
        auto c = Connection::open(work);
        nestedSave(*c, QStringLiteral("gen00001"));
        after = contents(*c);
        QFile::remove(work);
    }
    ASSERT_NE(before, after);

    test::expectAllOrNothingAtEveryFault(original, work, before, after, contents, [](Connection& c) {
        return [&c] { nestedSave(c, QStringLiteral("gen00001")); };
    });
}

TEST(TransactionFaults, AFailedInnerStepFailsTheWholeTransaction) {
    QTemporaryDir dir;
    auto c = Connection::open(dir.filePath(QStringLiteral("t.db")), Connection::Mode::Create);
    c->execScript(QStringLiteral("CREATE TABLE T (V TEXT UNIQUE)"));
    const QString insert = QStringLiteral("INSERT INTO T (V) VALUES (?)");
    // A constraint that makes SQLite roll the whole transaction back, and one that
    // fails only its statement: either way nothing of the save may be stored.
    for (const QString& conflict :
         {QStringLiteral("INSERT OR ROLLBACK INTO T (V) VALUES ('a')"), QStringLiteral("INSERT INTO T (V) VALUES ('a')")}) {
        SCOPED_TRACE(conflict.toStdString());
        EXPECT_THROW(
            {
                Transaction outer(*c);
                c->exec(insert, {"a"});
                try {
                    Transaction inner(*c);
                    c->exec(conflict, {});
                    inner.commit();
                } catch (const vb::Error&) {
                }
                try {  // the next step must not open a transaction of its own
                    Transaction inner(*c);
                    c->exec(insert, {"b"});
                    inner.commit();
                } catch (const vb::Error&) {
                }
                outer.commit();
            },
            vb::Error);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM T")).toLongLong(), 0);
    }
    // The connection is clean for the next save.
    Transaction t(*c);
    c->exec(insert, {"c"});
    t.commit();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT count(*) FROM T")).toLongLong(), 1);
}

// A printout's fill under failing disks: every fill that fails, at whichever write, sync
// or truncate, leaves the table empty (neither part of the new rows nor the previous
// ones), a whole fill leaves the new rows, and the rows beside the filled part stay.
TEST(TransactionFaults, APrintFillIsWholeOrEmptyAtEveryFault) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fill.db"));
    {
        auto c = Connection::open(path, Connection::Mode::Create);
        c->execScript(QStringLiteral("CREATE TABLE Stampa (ID INTEGER PRIMARY KEY, Sezione INTEGER, Testo TEXT)"));
        c->exec(QStringLiteral("INSERT INTO Stampa (Sezione, Testo) VALUES (1, 'altra sezione')"));
    }
    const auto fill = [](Connection& c, const QString& generation) {
        db::PrintFill f(c, QStringLiteral("Stampa"), QStringLiteral("Sezione = ?"), {2});
        for (int i = 0; i < 60; ++i)
            c.exec(QStringLiteral("INSERT INTO Stampa (Sezione, Testo) VALUES (2, ?)"),
                   {generation + QString(600, QLatin1Char('x'))});
        f.commit();
    };
    const auto section = [](Connection& c) {
        return c.scalar(QStringLiteral("SELECT count(*) || ':' || count(DISTINCT substr(Testo, 1, 5)) || ':' || "
                                       "ifnull(min(substr(Testo, 1, 5)), '') FROM Stampa WHERE Sezione = 2"))
            .toString();
    };
    const auto other = [](Connection& c) {
        return c.scalar(QStringLiteral("SELECT group_concat(Testo) FROM Stampa WHERE Sezione = 1")).toString();
    };
    test::FaultVfs faults;
    int failures = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE(k);
        {
            auto c = Connection::open(path);
            fill(*c, QStringLiteral("prima"));
            ASSERT_EQ(section(*c), QStringLiteral("60:1:prima"));
            faults.failAt(k);
            bool failed = false;
            try {
                fill(*c, QStringLiteral("dopo_"));
            } catch (const vb::Error&) {
                failed = true;
            }
            const bool hit = faults.failed();
            faults.failAt(0);
            EXPECT_EQ(failed, hit);
            EXPECT_EQ(section(*c), hit ? QStringLiteral("0:0:") : QStringLiteral("60:1:dopo_"));
            if (!hit) break;
            ++failures;
        }
        auto fresh = Connection::open(path);
        EXPECT_EQ(section(*fresh), QStringLiteral("0:0:")) << "as a new connection sees it";
        EXPECT_EQ(other(*fresh), QStringLiteral("altra sezione"));
    }
    EXPECT_GT(failures, 2);
}
