#pragma once

// Thin layer over SQLite: connections, statements with bound values, row reading
// typed by the columns' declared kinds, transactions as guards, catalogue queries
// and the backup copy. Every failure raises vb::Error with a stable number and a
// description that names the file or the statement.
//
// Declared column kinds and how values come back (see schema/):
//   DATE -> vb::Date ("yyyy-mm-dd"), DATETIME -> vb::DateTime, BOOLEAN -> bool
//   (any non-zero, -1 included, is true), FLOAT (a single-precision column) -> the
//   value rounded through float, INTEGER/LONG/SHORT -> integer, REAL/DOUBLE -> double,
//   TEXT(n) -> text. A NULL is always vb::Variant::null().
// Bound vb::Date values are written as "yyyy-mm-dd", vb::DateTime as
// "yyyy-mm-dd hh:mm:ss", bools as 0/1, Empty and Null as NULL.
// Statement failures raise ErrorCode::DatabaseQuery, constraint violations
// ErrorCode::DatabaseConstraint, a value read with no current row DatabaseNoRow.

#include "platform/error.h"
#include "platform/vb.h"

#include <QString>
#include <QStringList>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

using Params = std::vector<vb::Variant>;

enum class ColumnKind { Unknown, Integer, Double, Single, Text, Date, DateTime, Bool };

class Query;
class TableStamp;

// A database file refused at open; cause() says why in the user's words ("il file è
// di sola lettura"), the description adds the file's name.
class OpenError : public vb::Error {
public:
    OpenError(const QString& path, const QString& cause);
    const QString& cause() const { return m_cause; }

private:
    QString m_cause;
};

class Connection {
public:
    enum class Mode { ReadWrite, Create, ReadOnly };

    // Opens a database file: rollback journal, synchronous=FULL, a busy timeout.
    // A missing file (unless Mode::Create), a file that is not a SQLite database, a
    // damaged one or one that another process keeps locked (after a short wait) raises
    // OpenError (ErrorCode::DatabaseOpen) naming the file and the cause. A connection
    // and its queries are used by one thread at a time (SQLite's multi-thread mode).
    static std::shared_ptr<Connection> open(const QString& path, Mode mode = Mode::ReadWrite);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Before anything is written to a file the user chose: raises OpenError when the
    // file or its folder is read-only, another process holds the file locked (after a
    // short wait), or PRAGMA quick_check does not find it sound. Writes nothing.
    void checkWritable();

    void close();
    bool isOpen() const { return m_db != nullptr; }
    const QString& path() const { return m_path; }

    // Runs a statement; returns the number of rows changed.
    int exec(const QString& sql, const Params& params = {});
    // Runs several statements without parameters (schema scripts).
    void execScript(const QString& sql);
    Query query(const QString& sql, const Params& params = {});
    // First column of the first row, or Empty when there is no row.
    vb::Variant scalar(const QString& sql, const Params& params = {});
    long long lastInsertId() const;

    // Catalogue (names compared without regard to case; tables, not views).
    bool tableExists(const QString& table);
    bool columnExists(const QString& table, const QString& column);
    QStringList tables();
    QStringList columns(const QString& table);
    // Copies the whole database into a new file through SQLite's backup API (an existing
    // file at path is overwritten).
    void backupTo(const QString& path);

    sqlite3* handle() const { return m_db; }

private:
    Connection() = default;
    sqlite3_stmt* prepare(const QString& sql, const Params& params);
    sqlite3_stmt* compile(const QString& sql);
    void bind(sqlite3_stmt* st, const Params& params, const QString& sql);
    sqlite3* m_db = nullptr;
    QString m_path;
    friend class Query;
    friend class Statement;
    friend class Transaction;
    int m_transactionDepth = 0;
    // Set when a guard inside the open transaction failed: the outermost one then
    // refuses to commit, so no part of the transaction is ever stored alone.
    bool m_transactionFailed = false;
};

using ConnectionPtr = std::shared_ptr<Connection>;

// Whether another connection, of this process or another, holds the write lock of the
// database file (asked by taking the lock, after a short wait, and giving it back at
// once). False for a file that cannot be opened as a database.
bool writeLockHeld(const QString& path);

// A statement being stepped. Values are read from the current row.
class Query {
public:
    Query(Query&& other) noexcept;
    Query& operator=(Query&& other) noexcept;
    ~Query();

    bool next();  // moves to the next row; false at the end
    int columnCount() const;
    QString columnName(int i) const;
    int columnIndex(const QString& name) const;  // -1 when absent, case-insensitive
    ColumnKind columnKind(int i) const;          // from the declared type

    vb::Variant value(int i) const;
    vb::Variant value(const QString& name) const;
    bool isNull(int i) const;
    double getDouble(int i) const;  // Null reads as 0
    long long getInt(int i) const;  // Null reads as 0
    QString getText(int i) const;   // Null reads as ""
    vb::Date getDate(int i) const;  // Null reads as serial 0
    // Whether the value is stored as the text "yyyy-mm-dd" of a real day, nothing after
    // it: the form SQL compares rightly with a bound date.
    bool isStoredIsoDate(int i) const;
    // The day of a date column stored in that form, read once; nothing for any other value
    // (Null, a number, another text), which getDate and isStoredIsoDate then tell apart.
    // The readers of every movement take this way first: it costs a third of the two calls.
    std::optional<vb::Date> storedIsoDay(int i) const;
    // The same for a value of any column, declared a date or not: MIN or MAX over a date
    // column declares no type, and its day is that of the same stored text.
    std::optional<vb::Date> isoDayText(int i) const;
    // Whether the value is stored as a whole number: what SQL compares rightly with a
    // bound whole number (a fraction, a text or a blob equals none).
    bool isStoredInteger(int i) const;
    // getDouble and getInt in one look at the value, for the common case alone: a number in
    // a column declared Double, a whole number in a column declared neither a flag nor a
    // date. Nothing for anything else, which the full readers then take.
    std::optional<double> storedDouble(int i) const;
    // The bytes of a value stored as text, whatever the column's declared type (a date
    // column's text as written, not as read); nothing for any other storage.
    std::optional<std::string_view> storedTextBytes(int i) const;
    std::optional<long long> storedInteger(int i) const;
    // The bytes of a text stored in a text column, as getText reads them, valid until the
    // next row: for a reader that compares a short code without making a string. Nothing
    // for any other value.
    std::optional<std::string_view> storedText(int i) const;

private:
    friend class Connection;
    friend class TableStamp;
    Query(Connection* conn, sqlite3_stmt* stmt, QString sql);
    // Also that a row is current. Asked before every value read, so the test is inline.
    void checkColumn(int i) const {
        if (!m_hasRow || i < 0 || i >= static_cast<int>(m_kinds.size())) columnError(i);
    }
    [[noreturn]] void columnError(int i) const;
    Connection* m_conn = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    std::vector<ColumnKind> m_kinds;
    // The last day storedIsoDay read from each column: a read in date order meets each
    // day's text on many rows in turn, and takes it again without parsing it.
    struct LastDay {
        char text[10];
        vb::Date day;
        bool set = false;
    };
    mutable std::vector<LastDay> m_lastDays;
    bool m_hasRow = false;
    bool m_done = false;  // stepped to the end (or failed): never re-run by another next()
};

// A statement prepared once and run again with new values, for writers of many rows
// (a reload's thousands of rows parse their INSERT once). Failures as Connection::exec.
class Statement {
public:
    Statement(Connection& conn, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Runs it with these values to its end; returns the number of rows changed.
    int exec(const Params& params);

private:
    Connection& m_conn;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};

// Begins a transaction (BEGIN IMMEDIATE, so a writer waits at the start rather than
// failing half way); rolls it back in the destructor unless committed. Nested guards
// on one connection use savepoints: an inner guard left without commit undoes only
// its own writes. An inner guard that fails (left by an exception, even one its
// caller catches) or a transaction that SQLite rolled back on its own (an I/O error,
// a full disk) fails the whole transaction: no new guard opens, the outermost commit
// raises instead of storing what is left, and after SQLite's own rollback no statement
// runs at all until the outermost guard ends (it would be stored on its own).
class Transaction {
public:
    explicit Transaction(Connection& conn);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& m_conn;
    bool m_done = false;
    int m_level = 0;
    int m_exceptionsAtStart = 0;
};

// The fill of a table that only a printout reads: the rows it names (a whole table, or
// the rows a condition selects) are deleted and the new ones written in one transaction,
// so that the rows do not wait for the disk one by one. Whole or empty: a fill that ends
// without its commit (an exception, a failed commit) leaves those rows deleted, so that
// neither part of this statement nor the previous one prints as this one.
class PrintFill {
public:
    // `where` is the condition after WHERE, with its values; empty for the whole table.
    PrintFill(Connection& conn, const QString& table, const QString& where = {}, const Params& params = {});
    ~PrintFill();
    PrintFill(const PrintFill&) = delete;
    PrintFill& operator=(const PrintFill&) = delete;
    void commit();

private:
    void abandon();
    Connection& m_conn;
    QString m_delete;
    Params m_params;
    std::optional<Transaction> m_tx;
    bool m_committed = false;
};

// What a store read from a table, so that its save can tell whether another copy of
// the program changed the table since: the highest key and a fingerprint of every
// row's stored values. Take it before reading the rows (a change in between then
// counts as a change, never the other way round). A table without a key column of its
// own is keyed by "rowid".
class TableStamp {
public:
    static TableStamp take(Connection& conn, const QString& table, const QString& keyColumn);

    // A stamp of some rows of a large table that the caller reads anyway (a month of
    // movements, one rate table): each key with a fingerprint of the values it read. The
    // load hands over what it read; the save's check reads the rows again through `again`
    // and compares as above, a row added counting only among the rows read again.
    using Rows = std::vector<std::pair<long long, quint64>>;
    // FNV-1a over 64-bit words, for those fingerprints.
    struct Fingerprint {
        quint64 h = 14695981039346656037ULL;
        Fingerprint& operator<<(quint64 w) {
            h = (h ^ w) * 1099511628211ULL;
            return *this;
        }
        Fingerprint& operator<<(double v) {
            quint64 bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            return *this << bits;
        }
        Fingerprint& operator<<(const QString& t) {
            *this << static_cast<quint64>(t.size());
            for (const QChar c : t) *this << static_cast<quint64>(c.unicode());
            return *this;
        }
    };
    static TableStamp ofRead(Connection& conn, const QString& table, const QString& keyColumn, Rows read,
                             std::function<Rows(Connection&)> again);
    // The rows of the table a query selects (its first column the key, every other
    // column in the fingerprint), read now and again by the save's check: a stamp of
    // part of a table for a caller that reads those rows its own way.
    static TableStamp ofQuery(Connection& conn, const QString& table, const QString& keyColumn, const QString& sql,
                              const Params& params = {});
    // The same for a caller that reads its rows from that query: `each` sees every row
    // as the stamp takes it, so the table is read once.
    static TableStamp ofQuery(Connection& conn, const QString& table, const QString& keyColumn, const QString& sql,
                              const Params& params, const std::function<void(const Query&)>& each);

    // Inside the save's transaction, before it writes: raises
    // vb::Error(ErrorCode::DatabaseChanged) when a row the save updates or deletes
    // (keys) is gone (or no longer among the rows read again) or differs from when the
    // stamp was taken, or when a row was added since (a key above the highest one the
    // table held).
    void verify(Connection& conn, const std::vector<long long>& keys) const;
    // The same for a save that replaces every row the stamp covers.
    void verifyAll(Connection& conn) const;

private:
    QString m_table;
    QString m_key;
    std::function<Rows(Connection&)> m_again;
    long long m_highest = 0;
    std::vector<std::pair<long long, quint64>> m_rows;  // by key
};

ColumnKind kindFromDeclaredType(const QString& declared);

}  // namespace db
