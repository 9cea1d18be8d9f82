/*
 * Exercises the SQLite layer of platform/db.h on real database files in a temporary folder. The
 * fixture creates one table whose columns carry many declared types; tests write to it through the
 * layer, or as another program would, and check what the layer reads back. Expected failures pass
 * through errorOf, which turns the throw into a value whose number and text can be compared. Some
 * tests go under the layer: raw sqlite3 handles prepare awkward files, damaged bytes are written
 * straight to disk, FaultVfs makes writes fail, and a process-wide hook with the global g_closed
 * watches connections as they close.
 */
#include "common/fault_vfs.h"
#include "platform/db.h"
#include "platform/error.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

using db::Connection;
using db::Transaction;
using vb::Variant;

namespace {

// Runs f and returns the vb::Error it raised; fails the test when none was raised.
vb::Error errorOf(const std::function<void()>& f) {
    // Another exception type is not caught here and goes on to the test framework, so a wrong kind
    // of failure cannot pass for the expected one.
    try {
        f();
    } catch (const vb::Error& e) {
        // Returned by value, because the caught object ends with this handler.
        return e;
    }
    // ADD_FAILURE lets the function go on; FAIL would need a function that returns void.
    ADD_FAILURE() << "no vb::Error raised";
    return vb::Error(0, {});
}

// The framework builds a new fixture for each test, so each has its own folder and two tests can
// both use a name such as source.db.
class DbTest : public ::testing::Test {
protected:
    // Forms the path and touches nothing on disk, so it also serves for files that must be
    // missing.
    QString file(const QString& name) const { return m_dir.filePath(name); }

    db::ConnectionPtr create(const QString& name) {
        auto conn = Connection::open(file(name), Connection::Mode::Create);
        // Other tests lean on this schema. Codice is UNIQUE without regard to case, so 'a1'
        // collides with 'A1'; ID grows with each insert, so ORDER BY ID gives the order of
        // insertion; the declared types decide how the layer reads a column.
        conn->execScript(QStringLiteral(
            "CREATE TABLE VOR_Prova (ID INTEGER PRIMARY KEY AUTOINCREMENT, Codice TEXT(10) COLLATE NOCASE UNIQUE,"
            " Giorno DATE, Stamp DATETIME, Flag BOOLEAN, Tasso FLOAT, Importo DOUBLE, Numero LONG, Nota TEXT);"));
        return conn;
    }

    // count(*) gives one row even for an empty table, so an empty table reads as 0 and not as a
    // missing row.
    long long count(Connection& conn) {
        return conn.scalar(QStringLiteral("SELECT count(*) FROM VOR_Prova")).toLongLong();
    }

    // The folder is removed with the fixture, after the test body has ended and its local
    // connections are gone.
    QTemporaryDir m_dir;
};

TEST_F(DbTest, OpenRefusesWhatIsNotAUsableDatabase) {
    {
        // 300 rows with 500 letters each come to some 150,000 bytes, many pages, so that cutting
        // the file in half loses real content. The block closes the connection before the file's
        // bytes are copied.
        auto conn = create(QStringLiteral("good.db"));
        // One transaction for all the rows spares a commit, with its sync to disk, for each of the
        // 300 inserts.
        Transaction t(*conn);
        for (int i = 0; i < 300; ++i)
            conn->exec(QStringLiteral("INSERT INTO VOR_Prova (Codice, Nota) VALUES (?, ?)"),
                       {QString::number(i), QString(500, QLatin1Char('x'))});
        t.commit();
    }
    // Reads good.db afresh on each call and damages the bytes in memory, so a copy has one kind of
    // damage and the original stays whole for the last check.
    auto writeCopy = [&](const QString& name, const std::function<void(QByteArray&)>& damage) {
        QFile in(file(QStringLiteral("good.db")));
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        damage(bytes);
        QFile out(file(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    // The whole content is replaced by 40 bytes of text, less than the 100 bytes of SQLite's file
    // header.
    writeCopy(QStringLiteral("text.MDB"), [](QByteArray& b) { b = "Codice;Descrizione\r\n001;Conto corrente\r\n"; });
    // The header survives and still tells of the full length, so the damage shows when the page
    // count is compared with the file's real size.
    writeCopy(QStringLiteral("truncated.MDB"), [](QByteArray& b) { b.truncate(b.size() / 2); });
    // Spoils the start of the signature "SQLite format 3" and leaves the rest of the file as it
    // was.
    writeCopy(QStringLiteral("header.MDB"), [](QByteArray& b) { b.replace(0, 6, "XXXXXX"); });
    // Page 1 past the file header holds the schema's b-tree page.
    writeCopy(QStringLiteral("schema.MDB"), [](QByteArray& b) {
        // The file header takes bytes 0 to 99. Overwriting 100 to 139 leaves the signature valid,
        // so this file can be refused only by reading the schema.
        for (int i = 100; i < 140; ++i) b[i] = char(0xA5);
    });

    struct Case {
        const char* name;
        Connection::Mode mode;
    } cases[] = {
        {"missing.MDB", Connection::Mode::ReadWrite},
        {"missing.MDB", Connection::Mode::ReadOnly},
        {"text.MDB", Connection::Mode::ReadWrite},
        {"truncated.MDB", Connection::Mode::ReadWrite},
        {"header.MDB", Connection::Mode::ReadOnly},
        {"schema.MDB", Connection::Mode::ReadWrite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SQLite opens a file lazily and may report nothing until the first read. The error is
        // expected from open itself, so the layer has to read the database before it hands out a
        // connection.
        const vb::Error e = errorOf([&] { Connection::open(file(QLatin1String(c.name)), c.mode); });
        EXPECT_EQ(e.number(), vb::ErrorCode::DatabaseOpen);
        EXPECT_TRUE(e.description().contains(QLatin1String(c.name))) << e.what();
    }
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("missing.MDB")))) << "only Create makes a file";
    // The undamaged source still opens with all its rows, which ties the refusals above to the
    // damage and not to the way the copies were made.
    EXPECT_EQ(count(*Connection::open(file(QStringLiteral("good.db")))), 300);
}

TEST_F(DbTest, OpenSetsRollbackJournalAndFullSync) {
    // A database left in WAL mode by another program comes back to a single file.
    const QString path = file(QStringLiteral("wal.db"));
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    // The journal mode WAL is recorded in the file's header, so it outlives this connection and
    // meets the next program that opens the file.
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL; CREATE TABLE t (x INTEGER);", nullptr, nullptr, nullptr);
    sqlite3_close(raw);

    auto conn = Connection::open(path);
    EXPECT_EQ(conn->scalar(QStringLiteral("PRAGMA journal_mode")), Variant("delete"));
    // 2 is SQLite's number for FULL.
    EXPECT_EQ(conn->scalar(QStringLiteral("PRAGMA synchronous")), Variant(2));
    // Foreign keys declared in a file are not enforced on these connections; code that counts on a
    // refused delete or a cascade would not get it.
    EXPECT_EQ(conn->scalar(QStringLiteral("PRAGMA foreign_keys")), Variant(0));
    // Checks that a locked file is waited for at all, without fixing the length of the wait.
    EXPECT_GT(conn->scalar(QStringLiteral("PRAGMA busy_timeout")).toLongLong(), 0);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
}

// A function of the program with an effect outside the database, as the hostile file
// would like to call it.
void countCall(sqlite3_context* ctx, int, sqlite3_value**) {
    // The user data is the address given at registration. Both registrations in the test below
    // pass the same counter, so a call on either connection would show.
    ++*static_cast<int*>(sqlite3_user_data(ctx));
    sqlite3_result_int(ctx, 1);
}

TEST_F(DbTest, AFilesSchemaCallsNoUnsafeFunctionAndSqlCannotRewriteIt) {
    // Built as another program would: a view and a trigger that call the function.
    const QString path = file(QStringLiteral("ostile.db"));
    int calls = 0;
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_create_function(raw, "effetto", 0, SQLITE_UTF8, &calls, countCall, nullptr, nullptr);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TABLE t (x INTEGER); CREATE VIEW v AS SELECT effetto() AS e;"
                           "CREATE TRIGGER tr AFTER INSERT ON t BEGIN SELECT effetto(); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);

    auto conn = Connection::open(path);
    // A function belongs to the connection it was registered on; the file keeps just the name
    // effetto. Without this second registration the statements would fail for an unknown function,
    // and the refusal of a known one would go untested.
    ASSERT_EQ(sqlite3_create_function(conn->handle(), "effetto", 0, SQLITE_UTF8, &calls, countCall, nullptr, nullptr),
              SQLITE_OK);
    const struct {
        const char* what;
        const char* sql;
        const char* error;
    } cases[] = {
        {"view", "SELECT e FROM v", "unsafe use of effetto()"},
        {"trigger", "INSERT INTO t VALUES (1)", "unsafe use of effetto()"},
        {"schema rewritten", "UPDATE sqlite_master SET sql = 'CREATE TABLE t (y)' WHERE name = 't'",
         "may not be modified"},
    };
    conn->exec(QStringLiteral("PRAGMA writable_schema = ON"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const vb::Error e = errorOf([&] { conn->exec(QString::fromLatin1(c.sql)); });
        EXPECT_TRUE(e.description().contains(QLatin1String(c.error))) << e.description().toStdString();
    }
    // The refusal came before the function ran, not after. Creating the view and the trigger did
    // not run their bodies either.
    EXPECT_EQ(calls, 0);
    // The INSERT whose trigger was refused is undone as a whole and leaves no row behind.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM t")), Variant(0));
}

TEST_F(DbTest, BoundValuesRoundTripByDeclaredKind) {
    auto conn = create(QStringLiteral("kinds.db"));
    const vb::Date leapDay = vb::Date::fromYmd(2024, 2, 29);
    // Each case is checked twice: expected is what the column's declared type makes of the value,
    // stored is what lies in the file. Tasso shows the difference: 0.1 is kept as the full double
    // and becomes vb::Single(0.1) on reading.
    struct Case {
        const char* column;
        Variant bound;
        Variant expected;  // as read back
        Variant stored;    // as SQLite keeps it (column || '' or the raw number)
    } cases[] = {
        {"Giorno", leapDay, leapDay, "2024-02-29"},
        {"Giorno", vb::Date::fromYmd(1, 1, 1), vb::Date::fromYmd(1, 1, 1), "0001-01-01"},
        {"Giorno", vb::Date::fromYmd(999, 12, 31), vb::Date::fromYmd(999, 12, 31), "0999-12-31"},
        {"Giorno", vb::Date::fromYmd(9999, 12, 31), vb::Date::fromYmd(9999, 12, 31), "9999-12-31"},
        // a date text with its time reads as its date; a text that is no date stays text
        {"Giorno", "2024-02-29 10:00:00", leapDay, "2024-02-29 10:00:00"},
        {"Giorno", "2024-02-30", "2024-02-30", "2024-02-30"},
        {"Giorno", "2024-02-\u00e0", "2024-02-\u00e0", "2024-02-\u00e0"},
        {"Stamp", vb::DateTime{leapDay, 3661}, vb::DateTime{leapDay, 3661}, "2024-02-29 01:01:01"},
        {"Flag", true, true, 1},
        {"Flag", false, false, 0},
        {"Tasso", 0.1, vb::Single(0.1), 0.1},
        {"Importo", 0.1, 0.1, 0.1},
        {"Importo", 0.0, 0.0, 0.0},
        {"Importo", Variant::null(), Variant::null(), Variant::null()},
        {"Importo", Variant(), Variant::null(), Variant::null()},
        {"Numero", 1234567890123LL, 1234567890123LL, 1234567890123LL},
        {"Nota", "àèìòù €", "àèìòù €", "àèìòù €"},
        {"Nota", "x'); DROP TABLE VOR_Prova; --", "x'); DROP TABLE VOR_Prova; --", "x'); DROP TABLE VOR_Prova; --"},
    };
    for (const auto& c : cases) {
        const QString column = QLatin1String(c.column);
        SCOPED_TRACE(c.column);
        SCOPED_TRACE(c.bound);
        // Leaves one row at a time, so that scalar, which has no WHERE here, can meet no other
        // case's value.
        conn->exec(QStringLiteral("DELETE FROM VOR_Prova"));
        // A column name cannot be bound as a parameter, so it is put into the text; the value is
        // bound, which is why the quote and the DROP TABLE in the last case stay plain data.
        conn->exec(QStringLiteral("INSERT INTO VOR_Prova (%1) VALUES (?)").arg(column), {c.bound});
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT %1 FROM VOR_Prova").arg(column)), c.expected);
        // An expression has no declared type: it reads by what SQLite stored.
        const QString raw = c.stored.type() == Variant::Type::String ? QStringLiteral("%1 || ''") : QStringLiteral("+%1");
        // Joining an empty text, or a unary plus, takes away the declared type and keeps the
        // value. So Flag bound as true reads true by name and 1 as +Flag, while leapDay reads as a
        // date by name and as '2024-02-29' through Giorno || ''.
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT ") + raw.arg(column) + QStringLiteral(" FROM VOR_Prova")), c.stored);
    }
}

// A number in a date column (another program's file) reads as its day; one beyond the
// day range reads as the farthest day on its side, never wrapped into a plausible one.
TEST_F(DbTest, NumberInADateColumnReadsAsADayClampedToTheDayRange) {
    auto conn = create(QStringLiteral("numberdays.db"));
    // The two ends of a 32-bit signed integer, the type of a day's serial number.
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    const struct {
        // Kept as SQL text, so that SQLite parses the number itself: 2147483648 arrives one past
        // the highest day, and 9e999, too large for a double, arrives as infinity.
        const char* stored;
        // Fractions go down to the day below, not towards zero: 45000.75 gives 45000 and -0.5
        // gives -1.
        std::int32_t serial;
    } cases[] = {
        {"45000", 45000},          {"45000.75", 45000},       {"-0.5", -1},
        {"-2000000000", -2000000000}, {"2147483647", highest}, {"2147483648", highest},
        {"-2147483648", lowest},   {"-2147483649", lowest},   {"1e300", highest},
        {"-1e300", lowest},        {"9e999", highest},        {"-9e999", lowest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        conn->exec(QStringLiteral("DELETE FROM VOR_Prova"));
        // Written into the statement and not bound, because a bound vb::Date would be stored as
        // date text and never reach the number path.
        conn->exec(QStringLiteral("INSERT INTO VOR_Prova (Giorno) VALUES (%1)").arg(QLatin1String(c.stored)));
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Giorno FROM VOR_Prova")), Variant(vb::Date(c.serial)));
    }
}

// The one-call reading of a stored day gives exactly what getDate reads where
// isStoredIsoDate holds, and nothing for every other value, which the slow way then judges.
TEST_F(DbTest, StoredIsoDayOnlyForTheTextTheProgramWrites) {
    auto conn = create(QStringLiteral("isoday.db"));
    const struct {
        const char* stored;  // SQL literal
        const char* column;
        // True just for the first case. The same text in Nota is turned down for the column's
        // declared type, and the same ten bytes as a BLOB for their storage type; 2010-02-30 has
        // the right shape but is no day.
        bool day;  // read as 05/03/2010
    } cases[] = {
        {"'2010-03-05'", "Giorno", true},       {"NULL", "Giorno", false},
        {"40242", "Giorno", false},             {"'2010-03-05 10:00'", "Giorno", false},
        {"'2010-02-30'", "Giorno", false},      {"'05/03/2010'", "Giorno", false},
        {"'2010-03-05'", "Nota", false},        {"CAST('2010-03-05' AS BLOB)", "Giorno", false},
        {"'2010-03-\u00e9'", "Giorno", false},  // ten bytes, one letter not ASCII
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        conn->exec(QStringLiteral("DELETE FROM VOR_Prova"));
        conn->exec(QStringLiteral("INSERT INTO VOR_Prova (%1) VALUES (%2)")
                       .arg(QLatin1String(c.column), QString::fromUtf8(c.stored)));
        auto q = conn->query(QStringLiteral("SELECT %1 FROM VOR_Prova").arg(QLatin1String(c.column)));
        // A query starts before its first row, so the readers below need this step; ASSERT stops
        // the test if the row is missing.
        ASSERT_TRUE(q.next());
        const std::optional<vb::Date> d = q.storedIsoDay(0);
        EXPECT_EQ(d.has_value(), c.day);
        if (d) {
            EXPECT_EQ(*d, vb::Date::fromYmd(2010, 3, 5));
            // The quick reading must agree with the full one. Nothing is asked of getDate where
            // the quick one declines, as it may still find a day there, for example in the number
            // 40242.
            EXPECT_EQ(q.getDate(0), *d);
            EXPECT_TRUE(q.isStoredIsoDate(0));
        }
    }
}

// Rows read in turn: a day repeated from the row before reads as that day, and a text
// that is no day reads as none, even right after the day it nearly spells; each column
// keeps its own. MIN over a date column declares no type: isoDayText still reads its day.
TEST_F(DbTest, StoredDaysReadRowAfterRow) {
    auto conn = create(QStringLiteral("days.db"));
    // The order matters. 2010-02-30 comes between two rows of 2010-03-06, as does NULL, so a day
    // remembered from an earlier row would show up as a wrong answer.
    const char* stored[] = {"'2010-03-05'", "'2010-03-05'", "'2010-03-06'", "'2010-02-30'",
                            "'2010-03-06'", "NULL",         "'2010-03-06'", "'2010-03-07'", "40242"};
    // Matches the rows above by position; an entry added to one list needs its partner in the
    // other.
    const std::optional<vb::Date> giorno[] = {vb::Date::fromYmd(2010, 3, 5), vb::Date::fromYmd(2010, 3, 5),
                                              vb::Date::fromYmd(2010, 3, 6), std::nullopt,
                                              vb::Date::fromYmd(2010, 3, 6), std::nullopt,
                                              vb::Date::fromYmd(2010, 3, 6), vb::Date::fromYmd(2010, 3, 7),
                                              std::nullopt};
    for (const char* s : stored)
        conn->exec(QStringLiteral("INSERT INTO VOR_Prova (Giorno, Stamp) VALUES (%1, '2011-01-01')").arg(QLatin1String(s)));
    auto q = conn->query(QStringLiteral("SELECT Giorno, Stamp FROM VOR_Prova ORDER BY ID"));
    for (const std::optional<vb::Date>& expected : giorno) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.storedIsoDay(0), expected);
        EXPECT_EQ(q.storedIsoDay(1), std::nullopt);  // a DATETIME column holds no plain day
        // Asked again after column 1, to show that reading one column does not disturb the answer
        // for another.
        EXPECT_EQ(q.storedIsoDay(0), expected);
    }
    // The typeof filter drops NULL and the number 40242, which SQLite sorts before text and would
    // return as the minimum. Of the texts left, the minimum is 2010-02-30 and the maximum
    // 2010-03-07. Adding 0 turns a text into its leading number, here 2010.
    auto ends = conn->query(QStringLiteral(
        "SELECT MAX(Giorno), MIN(Giorno), MAX(Stamp), MIN(Giorno + 0) FROM VOR_Prova WHERE typeof(Giorno) = 'text'"));
    ASSERT_TRUE(ends.next());
    // An aggregate has no declared type, so the strict reader declines even though the text is a
    // proper day; isoDayText judges by the text alone.
    EXPECT_EQ(ends.storedIsoDay(0), std::nullopt);
    EXPECT_EQ(ends.isoDayText(0), vb::Date::fromYmd(2010, 3, 7));
    EXPECT_EQ(ends.isoDayText(1), std::nullopt);  // 2010-02-30
    EXPECT_EQ(ends.isoDayText(2), vb::Date::fromYmd(2011, 1, 1));
    EXPECT_EQ(ends.isoDayText(3), std::nullopt);  // a number
}

// The one-look readers give what getDouble and getInt give, and only for a number in a
// column declared Double, a whole number in one declared neither a flag nor a date.
TEST_F(DbTest, OneLookNumbersAgreeWithTheFullReaders) {
    auto conn = create(QStringLiteral("numbers.db"));
    conn->exec(QStringLiteral("INSERT INTO VOR_Prova (Giorno, Flag, Tasso, Importo, Numero, Nota) "
                              "VALUES (40242, -1, 0.1, 2.5, 7, '5')"));
    // 3 in the DOUBLE column is stored as 3.0 and counts as a double; 2.5 in the LONG column stays
    // a fraction, so storedInteger must decline it.
    conn->exec(QStringLiteral("INSERT INTO VOR_Prova (Importo, Numero) VALUES (3, 2.5)"));
    conn->exec(QStringLiteral("INSERT INTO VOR_Prova (Importo, Numero) VALUES ('quattro', NULL)"));
    // Numero * 2 has no declared type. In the first row it is the integer 14 and is accepted; in
    // the second it is 5.0, a floating value, and is not, although it is whole.
    auto q = conn->query(QStringLiteral("SELECT Giorno, Flag, Tasso, Importo, Numero, Nota, Numero * 2 FROM VOR_Prova ORDER BY ID"));
    const struct {
        // Indexed by the position in the SELECT. Tasso is false among the doubles because a FLOAT
        // column is of kind Single, whose values getDouble rounds; Giorno and Flag are false among
        // the integers though both hold whole numbers.
        bool doubles[7], integers[7];
    } rows[] = {
        {{false, false, false, true, false, false, false}, {false, false, false, false, true, false, true}},
        {{false, false, false, true, false, false, false}, {false, false, false, false, false, false, false}},
        {{false, false, false, false, false, false, false}, {false, false, false, false, false, false, false}},
    };
    for (const auto& r : rows) {
        ASSERT_TRUE(q.next());
        for (int i = 0; i < 7; ++i) {
            SCOPED_TRACE(i);
            const std::optional<double> d = q.storedDouble(i);
            const std::optional<long long> n = q.storedInteger(i);
            EXPECT_EQ(d.has_value(), r.doubles[i]);
            EXPECT_EQ(n.has_value(), r.integers[i]);
            if (d) {
                EXPECT_EQ(*d, q.getDouble(i));
            }
            if (n) {
                EXPECT_EQ(*n, q.getInt(i));
            }
        }
    }
}

TEST_F(DbTest, ReadingByKindWithNullDistinctFromZero) {
    auto conn = create(QStringLiteral("read.db"));
    // Written by other programs: True as -1, a single-precision value not yet rounded.
    conn->exec(QStringLiteral("INSERT INTO VOR_Prova (Codice, Flag, Tasso, Importo, Numero) VALUES ('a', -1, 0.1, 0, NULL)"));
    // The names are in lower case here and in other cases below, so the lookups by name also show
    // that case is ignored.
    auto q = conn->query(QStringLiteral("SELECT codice, flag, tasso, importo, numero, giorno FROM VOR_Prova"));
    EXPECT_EQ(q.columnIndex(QStringLiteral("CODICE")), 0);
    EXPECT_EQ(q.columnIndex(QStringLiteral("Manca")), -1);
    // Kinds come from the declared types, so they can be asked before any row has been read.
    EXPECT_EQ(q.columnKind(1), db::ColumnKind::Bool);
    EXPECT_EQ(q.columnKind(2), db::ColumnKind::Single);
    EXPECT_EQ(q.columnKind(5), db::ColumnKind::Date);
    // Reading a value before the first next() raises an error instead of giving an empty value.
    EXPECT_EQ(vb::ErrorCode::DatabaseNoRow, errorOf([&] { q.value(0); }).number());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(QStringLiteral("Flag")), Variant(true));
    // value() turns the -1 into true, while getInt hands back the stored number. Code that
    // compares getInt with 1 would miss a True written by another program.
    EXPECT_EQ(q.getInt(1), -1);
    EXPECT_EQ(q.getDouble(2), vb::Single(0.1));
    EXPECT_FALSE(q.isNull(3));
    EXPECT_EQ(q.value(3), Variant(0.0));
    EXPECT_TRUE(q.isNull(4));
    // value() keeps null apart from zero, but getInt gives 0 and getDate gives day 0 for a null.
    // Where the difference matters, isNull has to be asked as well.
    EXPECT_EQ(q.value(4), Variant::null());
    EXPECT_EQ(q.getInt(4), 0);
    EXPECT_EQ(q.getDate(5), vb::Date(0));
    EXPECT_FALSE(q.next());
    // SQLite may start a finished statement again when it is stepped once more, so the query has
    // to remember that it reached its end.
    EXPECT_FALSE(q.next());

    // Shows the rules for a declared type: letter case is ignored, as is a length in brackets,
    // with or without a blank before it. FLOAT means single precision here while REAL and DOUBLE
    // mean double, and an empty declaration gives Unknown.
    struct KindCase {
        const char* declared;
        db::ColumnKind kind;
    } kinds[] = {
        {"DATE", db::ColumnKind::Date},         {"datetime", db::ColumnKind::DateTime},
        {"BOOLEAN", db::ColumnKind::Bool},      {"BIT", db::ColumnKind::Bool},
        {"FLOAT", db::ColumnKind::Single},      {"SINGLE", db::ColumnKind::Single},
        {"INTEGER", db::ColumnKind::Integer},   {"LONG", db::ColumnKind::Integer},
        {"SHORT", db::ColumnKind::Integer},     {"COUNTER", db::ColumnKind::Integer},
        {"REAL", db::ColumnKind::Double},       {"DOUBLE", db::ColumnKind::Double},
        {"TEXT", db::ColumnKind::Text},         {"TEXT(50)", db::ColumnKind::Text},
        {"VARCHAR (20)", db::ColumnKind::Text}, {"", db::ColumnKind::Unknown},
    };
    for (const auto& k : kinds) EXPECT_EQ(db::kindFromDeclaredType(QLatin1String(k.declared)), k.kind) << k.declared;
}

TEST_F(DbTest, StatementFailuresCarryTheirNumberAndStatement) {
    auto conn = create(QStringLiteral("errors.db"));
    conn->exec(QStringLiteral("INSERT INTO VOR_Prova (Codice) VALUES (?)"), {"A1"});
    struct Case {
        const char* sql;
        // The placeholder case with no values must raise an error, as SQLite itself would quietly
        // take an unbound parameter as NULL.
        db::Params params;
        long number;
    } cases[] = {
        {"SELEC * FROM VOR_Prova", {}, vb::ErrorCode::DatabaseQuery},
        {"SELECT * FROM Manca", {}, vb::ErrorCode::DatabaseQuery},
        {"INSERT INTO VOR_Prova (Codice) VALUES (?)", {"a1"}, vb::ErrorCode::DatabaseConstraint},
        {"INSERT INTO VOR_Prova (Codice) VALUES (?)", {}, vb::ErrorCode::DatabaseQuery},
        {"DELETE FROM VOR_Prova; DELETE FROM VOR_Prova", {}, vb::ErrorCode::DatabaseQuery},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const vb::Error e = errorOf([&] { conn->exec(QLatin1String(c.sql), c.params); });
        EXPECT_EQ(e.number(), c.number);
        // The first 20 characters are enough to recognise the statement; for the first case that
        // is "SELEC * FROM VOR_Pro".
        EXPECT_TRUE(e.description().contains(QLatin1String(c.sql).left(20))) << e.what();
    }
    // Just A1 is left. The text with two DELETEs was therefore refused before its first one ran,
    // although SQLite compiles a text one statement at a time and would have accepted that one.
    EXPECT_EQ(count(*conn), 1);

    // Stepping an insert past its end must not run it again.
    auto q = conn->query(QStringLiteral("INSERT INTO VOR_Prova (Codice) VALUES ('B')"));
    EXPECT_FALSE(q.next());
    EXPECT_FALSE(q.next());
    EXPECT_EQ(count(*conn), 2);
    // exec returns the number of rows changed, here A1 and B.
    EXPECT_EQ(conn->exec(QStringLiteral("UPDATE VOR_Prova SET Numero = 1")), 2);
}

// The failures a user meets (the file, the disk, another program) are told in Italian
// with SQLite's code, whichever statement met them; SQLite's English text and the
// statement are for the program's own faults.
TEST_F(DbTest, CommonFailuresAreToldInItalianWithSQLitesCode) {
    const QString insert = QStringLiteral("INSERT INTO VOR_Prova (Nota) VALUES (?)");
    struct Case {
        const char* name;
        // Must end by throwing vb::Error; a run that returns normally is reported by errorOf as a
        // failure.
        std::function<void()> run;
        const char* cause;
        int code;
    };
    // The cases share this connection and its file and run in the order listed.
    auto conn = create(QStringLiteral("italiano.db"));
    const std::vector<Case> cases = {
        {"cannot open",
         [&] { conn->exec(QStringLiteral("ATTACH DATABASE ? AS altro"), {file(QStringLiteral("manca/altro.db"))}); },
         "impossibile aprire il file del database o il suo giornale", SQLITE_CANTOPEN},
        {"read-only",
         [&] { Connection::open(file(QStringLiteral("italiano.db")), Connection::Mode::ReadOnly)->exec(insert, {"x"}); },
         "il file è di sola lettura", SQLITE_READONLY},
        {"locked",
         [&] {
             auto other = Connection::open(file(QStringLiteral("italiano.db")));
             // Never committed: when the insert below throws, unwinding first rolls this back and
             // then closes the other connection, so the lock is gone for the cases that follow.
             Transaction hold(*other);
             other->exec(insert, {"held"});
             // Without this the insert would wait out the timeout that open sets before it reports
             // the lock.
             conn->exec(QStringLiteral("PRAGMA busy_timeout=0"));
             conn->exec(insert, {"x"});
         },
         "il file è in uso da un altro programma", SQLITE_BUSY},
        {"disk full",
         [&] {
             // Declared before the connection, so it is in place when the file is opened and is
             // destroyed after the connection has closed.
             test::FaultVfs faults;
             auto c = Connection::open(file(QStringLiteral("italiano.db")));
             // Set after the opening, so that the failure falls on the insert.
             faults.failAt(1);
             c->exec(insert, {"x"});
         },
         "disco pieno", SQLITE_FULL},
        {"I/O error",
         [&] {
             test::FaultVfs faults;
             auto c = Connection::open(file(QStringLiteral("italiano.db")));
             // The first failing sync: writes before it fail as a full disk.
             for (int k = 1; k < 20; ++k) {
                 // Moves the failing operation one further on each round, since the number of
                 // writes before the first sync is not known here.
                 faults.failAt(k);
                 try {
                     c->exec(insert, {"x"});
                 } catch (const vb::Error& e) {
                     // Only the I/O message begins with "errore"; "disco pieno" and the like are
                     // swallowed and the next k is tried. If no round brings the I/O error, the
                     // lambda returns normally and errorOf fails the test.
                     if (e.description().startsWith(QStringLiteral("errore"))) throw;
                 }
             }
         },
         "errore di lettura o scrittura sul disco", SQLITE_IOERR_FSYNC},
        {"corrupt",
         [&] {
             {
                 // The inner block closes the connection before the file is damaged. 200 notes of
                 // 500 letters make about 100,000 bytes, well beyond the stretch overwritten
                 // below.
                 auto c = create(QStringLiteral("rotto.db"));
                 Transaction t(*c);
                 for (int i = 0; i < 200; ++i) c->exec(insert, {QString(500, QLatin1Char('a' + i % 26))});
                 t.commit();
             }
             QFile f(file(QStringLiteral("rotto.db")));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             // Pages well inside the table's leaves, past the schema, the root and the index.
             ASSERT_TRUE(f.seek(4096 * 8));
             // Starts at byte 32,768 and covers 16,384 bytes, four pages of 4096.
             f.write(QByteArray(4096 * 4, '\xff'));
             f.close();
             // Adding up the lengths makes SQLite visit every row and so reach the damaged pages.
             // The opening must still succeed: a failure there would carry DatabaseOpen and not
             // the DatabaseQuery expected below.
             Connection::open(file(QStringLiteral("rotto.db")))->scalar(QStringLiteral("SELECT sum(length(Nota)) FROM VOR_Prova"));
         },
         "il file è danneggiato", SQLITE_CORRUPT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vb::Error e = errorOf(c.run);
        EXPECT_EQ(e.number(), vb::ErrorCode::DatabaseQuery);
        const QString expected = QStringLiteral("%1 (codice SQLite ").arg(QString::fromUtf8(c.cause));
        EXPECT_TRUE(e.description().startsWith(expected)) << e.what();
        // The primary code, whatever extended one SQLite gave.
        const int code = e.description().section(QStringLiteral("codice SQLite "), 1).chopped(1).toInt();
        // The code is the text after "codice SQLite " without its closing bracket, so "13)" gives
        // 13; anything else after the number would make it 0. The low byte is the primary code:
        // SQLITE_IOERR_FSYNC is 1034, which masks to 10, SQLITE_IOERR.
        EXPECT_EQ(code & 0xff, c.code & 0xff) << e.what();
        EXPECT_FALSE(e.description().contains(QStringLiteral("Istruzione"))) << e.what();
    }
}

// A table locked by the program's own pending statement is the program's fault, not another
// program's: it keeps SQLite's words and the statement, never "in uso da un altro programma".
TEST_F(DbTest, ATableLockedByTheProgramsOwnStatementIsNotBlamedOnAnotherProgram) {
    auto conn = create(QStringLiteral("proprio.db"));
    conn->exec(QStringLiteral("INSERT INTO VOR_Prova (Nota) VALUES (?)"), {"a"});
    // Two rows, so that the query below is still unfinished after its first next().
    conn->exec(QStringLiteral("INSERT INTO VOR_Prova (Nota) VALUES (?)"), {"b"});
    auto pending = conn->query(QStringLiteral("SELECT Nota FROM VOR_Prova"));
    ASSERT_TRUE(pending.next());
    // The open SELECT holds the table on this same connection, which SQLite reports as
    // SQLITE_LOCKED, a different code from the SQLITE_BUSY of a file held by another connection.
    const vb::Error e = errorOf([&] { conn->exec(QStringLiteral("DROP TABLE VOR_Prova")); });
    EXPECT_FALSE(e.description().contains(QStringLiteral("altro programma"))) << e.what();
    EXPECT_TRUE(e.description().contains(QStringLiteral("Istruzione: DROP TABLE VOR_Prova"))) << e.what();
}

TEST_F(DbTest, APreparedStatementRunsAgainWithNewValuesAndSurvivesAFailure) {
    auto conn = create(QStringLiteral("p.mdb"));
    db::Statement insert(*conn, QStringLiteral("INSERT INTO VOR_Prova (Codice, Giorno) VALUES (?, ?)"));
    EXPECT_EQ(insert.exec({"A", vb::Date::fromYmd(2024, 1, 31)}), 1);
    EXPECT_EQ(insert.exec({"B", Variant::null()}), 1);
    // A refused row and a wrong count of values raise as exec does; the next run works.
    EXPECT_EQ(errorOf([&] { insert.exec({"a", Variant()}); }).number(), vb::ErrorCode::DatabaseConstraint);
    // Too few values must be refused outright: SQLite keeps earlier bindings across a reset, so
    // the missing one could take over a value from a former run.
    EXPECT_EQ(errorOf([&] { insert.exec({"C"}); }).number(), vb::ErrorCode::DatabaseQuery);
    // Also proves that the refused run above stored nothing, since a second 'C' would break the
    // UNIQUE rule.
    EXPECT_EQ(insert.exec({"C", vb::Date::fromYmd(2024, 2, 1)}), 1);
    EXPECT_EQ(count(*conn), 3);
    // The null bound for B is stored as null; the date of the run for A does not linger in the
    // statement.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT Giorno FROM VOR_Prova WHERE Codice = 'B'")), Variant::null());
    // The statement is compiled in the constructor, so a missing table shows there and not at the
    // first exec.
    EXPECT_EQ(errorOf([&] { db::Statement(*conn, QStringLiteral("INSERT INTO Nessuna VALUES (?)")); }).number(),
              vb::ErrorCode::DatabaseQuery);
}

TEST_F(DbTest, TransactionsRollBackUnlessCommittedAndNestAsSavepoints) {
    auto conn = create(QStringLiteral("tx.db"));
    const QString insert = QStringLiteral("INSERT INTO VOR_Prova (Codice) VALUES (?)");
    try {
        Transaction t(*conn);
        conn->exec(insert, {"A"});
        // Leaves the block without a commit, so the destructor of t has to roll back; A is missing
        // from the list checked below.
        throw std::runtime_error("failure half way");
    } catch (const std::runtime_error&) {
    }

    {
        Transaction outer(*conn);
        conn->exec(insert, {"outer"});
        {
            // A transaction opened inside another one is a savepoint: ending it without a commit
            // undoes "dropped" and leaves "outer" in place.
            Transaction inner(*conn);
            conn->exec(insert, {"dropped"});
        }
        {
            Transaction inner(*conn);
            conn->exec(insert, {"kept"});
            // Merges "kept" into the outer transaction; it reaches the file with the outer commit
            // and would be lost if that one rolled back.
            inner.commit();
        }
        // Nothing is visible elsewhere before the outer commit.
        EXPECT_EQ(count(*Connection::open(file(QStringLiteral("tx.db")), Connection::Mode::ReadOnly)), 0);
        outer.commit();
    }
    QStringList codes;
    auto q = conn->query(QStringLiteral("SELECT Codice FROM VOR_Prova ORDER BY ID"));
    while (q.next()) codes << q.getText(0);
    EXPECT_EQ(codes, (QStringList{"outer", "kept"}));

    {  // the connection is usable for a fresh transaction afterwards
        Transaction t(*conn);
        conn->exec(insert, {"again"});
        t.commit();
    }
    EXPECT_EQ(count(*conn), 3);
}

TEST_F(DbTest, CatalogueIgnoresCase) {
    auto conn = create(QStringLiteral("cat.db"));
    // The quote in the table's name would break a catalogue query that pasted names into its text
    // without quoting them.
    conn->execScript(QStringLiteral("CREATE TABLE \"Strana'Tabella\" (Uno TEXT); CREATE VIEW Vista AS SELECT 1;"));
    EXPECT_TRUE(conn->tableExists(QStringLiteral("vor_prova")));
    EXPECT_TRUE(conn->tableExists(QStringLiteral("Strana'Tabella")));
    // A name that is just the beginning of a real one must not match.
    EXPECT_FALSE(conn->tableExists(QStringLiteral("VOR_Prov")));
    EXPECT_TRUE(conn->columnExists(QStringLiteral("VOR_PROVA"), QStringLiteral("importo")));
    EXPECT_FALSE(conn->columnExists(QStringLiteral("VOR_Prova"), QStringLiteral("Manca")));
    // A missing table gives false and raises no error, so callers need not ask tableExists first.
    EXPECT_FALSE(conn->columnExists(QStringLiteral("Manca"), QStringLiteral("ID")));
    // The view is left out, and so is sqlite_sequence, the internal table SQLite makes for the
    // AUTOINCREMENT column.
    EXPECT_EQ(conn->tables(), (QStringList{"Strana'Tabella", "VOR_Prova"}));
    EXPECT_EQ(conn->columns(QStringLiteral("vor_prova")),
              (QStringList{"ID", "Codice", "Giorno", "Stamp", "Flag", "Tasso", "Importo", "Numero", "Nota"}));
}

namespace {

// What each connection closed had on, by its file, while `protections` watches.
struct Protections {
    QString file;
    // SQLite reports these settings as 0 or 1, so a -1 left here means that the question was not
    // answered.
    int defensive = -1, trusted = -1;
};
// An auto extension is given no pointer of the caller's, so the hook finds the list through this
// global. It points to a local of the one test that uses it and is null at other times, when
// closings go unrecorded.
std::vector<Protections>* g_closed = nullptr;

int recordOnClose(unsigned, void*, void* connection, void*) {
    auto* h = static_cast<sqlite3*>(connection);
    Protections p;
    p.file = QString::fromUtf8(sqlite3_db_filename(h, "main"));
    // A value of -1 changes nothing and just writes the current state to the last argument. Asking
    // at closing time catches the state the connection really worked with.
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, -1, &p.defensive);
    sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, -1, &p.trusted);
    if (g_closed) g_closed->push_back(p);
    return 0;
}

// Run by SQLite on every connection opened in the process.
int watchConnection(sqlite3* h, const char**, const sqlite3_api_routines*) {
    // This runs while sqlite3_open is still under way, before the layer can have set its options,
    // so it leaves a hook for the closing instead of looking at them now.
    sqlite3_trace_v2(h, SQLITE_TRACE_CLOSE, recordOnClose, nullptr);
    return SQLITE_OK;
}

}  // namespace

// Every connection the layer opens has the protections, the short-lived ones too: the
// write-lock test and a backup's destination.
TEST_F(DbTest, EveryConnectionIsProtected) {
    std::vector<Protections> closed;
    g_closed = &closed;
    // SQLite declares the parameter as a function without arguments, yet calls it with the three
    // that watchConnection takes, hence the cast.
    auto* entry = reinterpret_cast<void (*)()>(&watchConnection);
    ASSERT_EQ(sqlite3_auto_extension(entry), SQLITE_OK);
    {
        auto conn = create(QStringLiteral("source.db"));
        EXPECT_FALSE(db::writeLockHeld(file(QStringLiteral("source.db"))));
        conn->backupTo(file(QStringLiteral("copy.db")));
        conn->close();
    }
    // The registration holds for the whole process, so it is withdrawn before other tests open
    // connections, and the global is cleared before the local list goes away.
    sqlite3_cancel_auto_extension(entry);
    g_closed = nullptr;
    QStringList files;
    for (const Protections& p : closed) {
        files << QFileInfo(p.file).fileName();
        EXPECT_EQ(p.defensive, 1) << p.file.toStdString();
        EXPECT_EQ(p.trusted, 0) << p.file.toStdString();
    }
    // In order of closing: the brief connection of writeLockHeld, the backup's destination, then
    // conn itself. A layer that opens one more connection changes this list.
    EXPECT_EQ(files, (QStringList{"source.db", "copy.db", "source.db"}));
}

TEST_F(DbTest, BackupCopiesTheWholeDatabase) {
    auto conn = create(QStringLiteral("source.db"));
    conn->exec(QStringLiteral("INSERT INTO VOR_Prova (Codice, Giorno) VALUES (?, ?)"),
               {"A", vb::Date::fromYmd(2004, 3, 31)});
    const QString copy = file(QStringLiteral("copy.db"));
    {
        QFile stale(copy);  // an older file at the target is replaced, not merged
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    conn->backupTo(copy);
    // Emptying the source after the backup shows that the copy stands on its own.
    conn->exec(QStringLiteral("DELETE FROM VOR_Prova"));

    auto copied = Connection::open(copy);
    // Looking for 'a' finds the row stored as 'A', so the column's NOCASE rule came across with
    // the data.
    EXPECT_EQ(copied->scalar(QStringLiteral("SELECT Giorno FROM VOR_Prova WHERE Codice = 'a'")),
              Variant(vb::Date::fromYmd(2004, 3, 31)));
    EXPECT_EQ(copied->scalar(QStringLiteral("PRAGMA journal_mode")), Variant("delete"));

    // The target's folder does not exist, and the backup does not create it: the failure is
    // reported as one of opening, not of a query.
    const vb::Error e = errorOf([&] { conn->backupTo(file(QStringLiteral("no/such/folder/x.db"))); });
    EXPECT_EQ(e.number(), vb::ErrorCode::DatabaseOpen);
}

}  // namespace
