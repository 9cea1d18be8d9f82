#include "platform/db.h"

#include "platform/error.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>

namespace db {

namespace {

constexpr int BusyTimeoutMs = 5000;
constexpr qsizetype MaxStatementInMessage = 400;

QString statementForMessage(const QString& sql) {
    const QString s = sql.trimmed();
    return s.size() > MaxStatementInMessage ? s.left(MaxStatementInMessage) + QStringLiteral("...") : s;
}

const QString kInUse = QStringLiteral("il file è in uso da un altro programma");
const QString kDamaged = QStringLiteral("il file è danneggiato");
const QString kReadOnly = QStringLiteral("il file è di sola lettura");
const QString kUnprotected = QStringLiteral("protezione del database non attivabile");

// SQLite's common failures in the user's words; empty for any other. They come from the
// file, the disk or another program, not from the statement, whatever the statement.
QString commonCause(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CANTOPEN: return QStringLiteral("impossibile aprire il file del database o il suo giornale");
    case SQLITE_FULL: return QStringLiteral("disco pieno");
    case SQLITE_READONLY: return kReadOnly;
    case SQLITE_IOERR: return QStringLiteral("errore di lettura o scrittura sul disco");
    // Busy is another connection's lock; locked (a table held by the same connection's
    // pending statement) is the program's own fault, told with its statement.
    case SQLITE_BUSY: return kInUse;
    case SQLITE_CORRUPT: return kDamaged;
    case SQLITE_NOTADB: return QStringLiteral("il file non è un database");
    case SQLITE_PERM: return QStringLiteral("accesso al file negato");
    default: return {};
    }
}

// The text of a failed statement, for every caller: a common failure in Italian with
// SQLite's code beside it (the statement says nothing of a full disk); any other in
// SQLite's own words with the statement, which is what a fault of the program shows.
QString failureText(sqlite3* h, int rc, const char* message, const QString& sql) {
    if (const QString cause = commonCause(rc); !cause.isEmpty())
        return QStringLiteral("%1 (codice SQLite %2)").arg(cause).arg(rc);
    const QString text = QString::fromUtf8(message ? message : h ? sqlite3_errmsg(h) : sqlite3_errstr(rc));
    return QStringLiteral("%1\nIstruzione: %2").arg(text, statementForMessage(sql));
}

[[noreturn]] void throwStatementError(sqlite3* h, int rc, const QString& sql, const char* message = nullptr) {
    const long number = (rc & 0xff) == SQLITE_CONSTRAINT ? vb::ErrorCode::DatabaseConstraint
                                                         : vb::ErrorCode::DatabaseQuery;
    throw vb::Error(number, failureText(h, rc, message, sql));
}

vb::Error transactionError(const QString& path, const QString& why) {
    return vb::Error(vb::ErrorCode::DatabaseQuery,
                     QStringLiteral("Transazione su \"%1\" annullata: %2; nessuna modifica è stata salvata")
                         .arg(QDir::toNativeSeparators(path), why));
}

const QString kRolledBackBySqlite = QStringLiteral("il database l'ha già annullata per un errore");

OpenError openError(const QString& path, const QString& why) { return OpenError(path, why); }

// A file held by another process fails fast at open: a user waits for no box.
constexpr int OpenBusyTimeoutMs = 1000;

// Databases are handed from user to user: a file's schema is not trusted to call
// functions with side effects, nor the SQL run on it to corrupt it by design. Set on
// every connection, before the schema is first read.
bool protect(sqlite3* h) {
    int defensive = 0, trusted = 1;
    return sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, &defensive) == SQLITE_OK && defensive == 1 &&
           sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &trusted) == SQLITE_OK && trusted == 0;
}

// The cause of a failed open or check in the user's words (the open boxes name the file
// themselves); SQLite's text with its code for a failure no user meets.
QString openCause(sqlite3* h, int rc) {
    if ((rc & 0xff) == SQLITE_LOCKED) return kInUse;
    if (const QString cause = commonCause(rc); !cause.isEmpty()) return cause;
    return QStringLiteral("%1 (codice SQLite %2)").arg(QString::fromUtf8(h ? sqlite3_errmsg(h) : sqlite3_errstr(rc))).arg(rc);
}

// Writable for the process and not marked read-only by its owner (root ignores the
// mark, the user who set it means it).
bool writable(const QFileInfo& info) { return info.isWritable() && info.permissions().testFlag(QFile::WriteOwner); }

QString columnText(sqlite3_stmt* st, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return QString::fromUtf8(p, sqlite3_column_bytes(st, i));
}

bool isNumeric(int storage) { return storage == SQLITE_INTEGER || storage == SQLITE_FLOAT; }

// The day of a number stored in a date column: its whole part. A number beyond the day
// range (or not a number) reads as the farthest day on its side, which every check of
// a date read from a file refuses; casting it as it is would be undefined.
vb::Date dayOfNumber(double x) {
    constexpr auto lowest = std::numeric_limits<std::int32_t>::min();
    constexpr auto highest = std::numeric_limits<std::int32_t>::max();
    if (!(x >= lowest)) return vb::Date(lowest);
    if (x >= highest + 1.0) return vb::Date(highest);
    return vb::Date(static_cast<std::int32_t>(std::floor(x)));
}

// A date text of exactly ten ASCII characters, read as dateFromText reads it; nothing
// for any other text, which takes the general way.
std::optional<vb::Date> asciiIsoDate(const unsigned char* p, int bytes) {
    if (!p || bytes != 10) return std::nullopt;
    char16_t text[10];
    for (int k = 0; k < 10; ++k) {
        if (p[k] >= 0x80) return std::nullopt;
        text[k] = p[k];
    }
    return vb::Date::fromIso(QStringView(text, 10));
}

std::optional<vb::Date> asciiIsoDate(sqlite3_stmt* st, int i) {
    const auto* p = sqlite3_column_text(st, i);
    return asciiIsoDate(p, sqlite3_column_bytes(st, i));
}

// The current row's value in column i, for the readers every row of a large read goes
// through: its type, number or bytes taken from it in one lookup of the column instead of
// one each. Its use stays on the connection's one thread, as every statement's does.
sqlite3_value* cellOf(sqlite3_stmt* st, int i) { return sqlite3_column_value(st, i); }

// Runs a statement that needs no parameters and returns the first column of its first
// row; SQLite's result code goes to rc (checked by the caller, which names the file).
QString runPragma(sqlite3* h, const char* sql, int& rc) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    QString first;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) first = columnText(st, 0);
        while (rc == SQLITE_ROW) rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return first;
}

vb::Date dateFromText(const QString& text, bool& ok) {
    // A date column may hold a stamp with its time; the date part is what counts.
    auto d = vb::Date::fromIso(text.size() > 10 ? QStringView(text).left(10) : QStringView(text));
    ok = d.has_value();
    return d.value_or(vb::Date());
}

}  // namespace

ColumnKind kindFromDeclaredType(const QString& declared) {
    QString t = declared.trimmed().toUpper();
    const qsizetype paren = t.indexOf(QLatin1Char('('));
    if (paren >= 0) t = t.left(paren).trimmed();
    if (t.isEmpty()) return ColumnKind::Unknown;
    if (t == u"DATE") return ColumnKind::Date;
    if (t == u"DATETIME" || t == u"TIMESTAMP") return ColumnKind::DateTime;
    if (t == u"BOOLEAN" || t == u"BOOL" || t == u"BIT" || t == u"YESNO") return ColumnKind::Bool;
    if (t == u"FLOAT" || t == u"SINGLE") return ColumnKind::Single;
    if (t == u"INTEGER" || t == u"INT" || t == u"LONG" || t == u"SHORT" || t == u"COUNTER" || t == u"BIGINT" ||
        t == u"SMALLINT" || t == u"TINYINT" || t == u"BYTE" || t == u"AUTOINCREMENT")
        return ColumnKind::Integer;
    if (t == u"REAL" || t == u"DOUBLE" || t == u"DOUBLE PRECISION" || t == u"NUMERIC" || t == u"DECIMAL" ||
        t == u"CURRENCY")
        return ColumnKind::Double;
    if (t == u"TEXT" || t == u"VARCHAR" || t == u"CHAR" || t == u"NVARCHAR" || t == u"NCHAR" || t == u"MEMO" ||
        t == u"CLOB" || t == u"CHARACTER" || t == u"VARYING CHARACTER")
        return ColumnKind::Text;
    return ColumnKind::Unknown;
}

OpenError::OpenError(const QString& path, const QString& cause)
    : vb::Error(vb::ErrorCode::DatabaseOpen,
                QStringLiteral("Impossibile aprire il database \"%1\": %2").arg(QDir::toNativeSeparators(path), cause)),
      m_cause(cause) {}

// ---- Connection ------------------------------------------------------------------------

std::shared_ptr<Connection> Connection::open(const QString& path, Mode mode) {
    if (path.isEmpty()) throw openError(path, QStringLiteral("nome del file mancante"));
    const QFileInfo info(path);
    if (info.exists() && info.isDir()) throw openError(path, QStringLiteral("è una cartella"));
    if (mode != Mode::Create && !info.exists()) throw openError(path, QStringLiteral("file inesistente"));

    int flags = SQLITE_OPEN_READWRITE;
    if (mode == Mode::ReadOnly) flags = SQLITE_OPEN_READONLY;
    if (mode == Mode::Create) flags |= SQLITE_OPEN_CREATE;
    // A connection serves one thread at a time: without its own mutex no value read
    // takes a lock (every reader reads each row's fields one call at a time).
    flags |= SQLITE_OPEN_NOMUTEX;

    std::shared_ptr<Connection> conn(new Connection);
    conn->m_path = path;
    sqlite3* h = nullptr;
    // No SQLITE_OPEN_URI: a path is only ever a file name.
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &h, flags, nullptr);
    conn->m_db = h;  // closed by the destructor on every path below
    if (rc != SQLITE_OK) throw openError(path, openCause(h, rc));
    sqlite3_extended_result_codes(h, 1);
    sqlite3_busy_timeout(h, OpenBusyTimeoutMs);

    if (!protect(h)) throw openError(path, kUnprotected);

    // SQLite reads a file only when it first needs it: reading the header and the whole
    // schema here is what refuses a file that is not a database, or a damaged one.
    runPragma(h, "PRAGMA schema_version", rc);
    if (rc == SQLITE_OK) runPragma(h, "SELECT type, name, tbl_name, sql FROM sqlite_master", rc);
    if (rc != SQLITE_OK) throw openError(path, openCause(h, rc));

    // A closed database must stay one file that users copy: rollback journal, never WAL.
    if (mode != Mode::ReadOnly) {
        const QString journal = runPragma(h, "PRAGMA journal_mode=DELETE", rc);
        if (rc != SQLITE_OK || journal.compare(u"delete", Qt::CaseInsensitive) != 0)
            throw openError(path, rc != SQLITE_OK ? openCause(h, rc)
                                                  : QStringLiteral("journal mode %1").arg(journal));
    }
    runPragma(h, "PRAGMA synchronous=FULL", rc);
    if (rc == SQLITE_OK) runPragma(h, "PRAGMA foreign_keys=OFF", rc);
    if (rc != SQLITE_OK) throw openError(path, openCause(h, rc));
    sqlite3_busy_timeout(h, BusyTimeoutMs);
    return conn;
}

void Connection::checkWritable() {
    if (!m_db) prepare(QStringLiteral("-- check"), {});  // raises the closed-database error
    const QFileInfo file(m_path);
    if (sqlite3_db_readonly(m_db, "main") != 0 || !writable(file)) throw openError(m_path, kReadOnly);
    // The journal is made beside the file: without it no change can be stored safely.
    if (!writable(QFileInfo(file.absolutePath())))
        throw openError(m_path, QStringLiteral("la cartella del file è di sola lettura"));

    // The write lock taken and given back at once: another writer refuses it. Checking
    // under it also keeps a writer from changing the file while it is checked.
    sqlite3_busy_timeout(m_db, OpenBusyTimeoutMs);
    int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    QString verdict;
    if (rc == SQLITE_OK) {
        verdict = runPragma(m_db, "PRAGMA quick_check", rc);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    if (rc != SQLITE_OK) throw openError(m_path, openCause(m_db, rc));
    if (verdict != u"ok") throw openError(m_path, kDamaged);
}

bool writeLockHeld(const QString& path) {
    if (!QFileInfo(path).isFile()) return false;
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    // Unprotected, the file is not touched: taken as held, so nothing writes over it.
    if (rc == SQLITE_OK && !protect(h)) rc = SQLITE_BUSY;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(h, OpenBusyTimeoutMs);
        rc = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(h);
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

Connection::~Connection() { close(); }

void Connection::close() {
    if (!m_db) return;
    // close_v2 waits for statements still held by live Query objects.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_transactionDepth = 0;
    m_transactionFailed = false;
}

sqlite3_stmt* Connection::prepare(const QString& sql, const Params& params) {
    sqlite3_stmt* st = compile(sql);
    try {
        bind(st, params, sql);
    } catch (...) {
        sqlite3_finalize(st);
        throw;
    }
    return st;
}

sqlite3_stmt* Connection::compile(const QString& sql) {
    if (!m_db)
        throw vb::Error(vb::ErrorCode::DatabaseQuery,
                        QStringLiteral("Database \"%1\" chiuso\nIstruzione: %2")
                            .arg(QDir::toNativeSeparators(m_path), statementForMessage(sql)));
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(m_db, text.constData(), static_cast<int>(text.size()), &st, &tail);
    if (rc != SQLITE_OK) throwStatementError(m_db, rc, sql);
    // Inside a guard that SQLite has rolled back, a statement would run and be stored on
    // its own: the rest of a half-done save must not reach the file.
    if (m_transactionDepth > 0 && sqlite3_get_autocommit(m_db)) {
        sqlite3_finalize(st);
        throw transactionError(m_path, kRolledBackBySqlite);
    }
    auto refuse = [&](const QString& why) {
        sqlite3_finalize(st);
        throw vb::Error(vb::ErrorCode::DatabaseQuery, QStringLiteral("%1\nIstruzione: %2").arg(why, statementForMessage(sql)));
    };
    if (!st) refuse(QStringLiteral("Istruzione vuota"));
    if (tail && !QByteArray(tail).trimmed().isEmpty()) refuse(QStringLiteral("Una sola istruzione alla volta"));
    return st;
}

// Binds every value; a failure raises (the caller keeps or finalizes the statement).
void Connection::bind(sqlite3_stmt* st, const Params& params, const QString& sql) {
    int rc = SQLITE_OK;
    const int expected = sqlite3_bind_parameter_count(st);
    if (expected != static_cast<int>(params.size())) {
        throw vb::Error(vb::ErrorCode::DatabaseQuery,
                        QStringLiteral("%1\nIstruzione: %2")
                            .arg(QStringLiteral("Parametri attesi %1, forniti %2").arg(expected).arg(params.size()),
                                 statementForMessage(sql)));
    }

    for (int i = 0; i < expected; ++i) {
        const vb::Variant& v = params[static_cast<std::size_t>(i)];
        const int idx = i + 1;
        auto bindText = [&](const QString& s) {
            const QByteArray utf8 = s.toUtf8();
            return sqlite3_bind_text(st, idx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        };
        switch (v.type()) {
        case vb::Variant::Type::Empty:
        case vb::Variant::Type::Null:
            rc = sqlite3_bind_null(st, idx);
            break;
        case vb::Variant::Type::Bool:
            rc = sqlite3_bind_int(st, idx, v.toBool() ? 1 : 0);
            break;
        case vb::Variant::Type::Int:
            rc = sqlite3_bind_int64(st, idx, v.toLongLong());
            break;
        case vb::Variant::Type::Double:
            rc = sqlite3_bind_double(st, idx, v.toDouble());
            break;
        case vb::Variant::Type::Date: {
            // Years 0 to 9999, as toIso writes them, bound from the stack.
            const vb::Date d = v.toDate();
            const int y = d.year();
            if (y < 0 || y > 9999) {
                rc = bindText(d.toIso());
                break;
            }
            const int m = d.month(), day = d.day();
            const char iso[10] = {char('0' + y / 1000),     char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                                  char('0' + y % 10),       '-',
                                  char('0' + m / 10 % 10),  char('0' + m % 10),       '-',
                                  char('0' + day / 10 % 10), char('0' + day % 10)};
            rc = sqlite3_bind_text(st, idx, iso, 10, SQLITE_TRANSIENT);
            break;
        }
        case vb::Variant::Type::DateTime:
            rc = bindText(v.toDateTime().toIso());
            break;
        case vb::Variant::Type::String:
            rc = bindText(v.toString());
            break;
        }
        if (rc != SQLITE_OK) throwStatementError(m_db, rc, sql);
    }
}

int Connection::exec(const QString& sql, const Params& params) {
    Query q(this, prepare(sql, params), sql);
    while (q.next()) {
    }
    return sqlite3_changes(m_db);
}

void Connection::execScript(const QString& sql) {
    if (!m_db) prepare(sql, {});  // raises the closed-database error
    if (m_transactionDepth > 0 && sqlite3_get_autocommit(m_db)) throw transactionError(m_path, kRolledBackBySqlite);
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        const QByteArray text = message ? QByteArray(message) : QByteArray(sqlite3_errstr(rc));
        sqlite3_free(message);
        throwStatementError(m_db, rc, sql, text.constData());
    }
}

Query Connection::query(const QString& sql, const Params& params) { return Query(this, prepare(sql, params), sql); }

vb::Variant Connection::scalar(const QString& sql, const Params& params) {
    Query q = query(sql, params);
    if (!q.next() || q.columnCount() == 0) return {};
    return q.value(0);
}

long long Connection::lastInsertId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }

bool Connection::tableExists(const QString& table) {
    // Temporary tables of this connection count too (report tables prepared for one run).
    return scalar(QStringLiteral("SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE) + "
                                 "(SELECT count(*) FROM sqlite_temp_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE)"),
                  {table})
               .toLongLong() > 0;
}

bool Connection::columnExists(const QString& table, const QString& column) {
    return columns(table).contains(column, Qt::CaseInsensitive);
}

QStringList Connection::tables() {
    QStringList names;
    Query q = query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                                   "ESCAPE '\\' ORDER BY name COLLATE NOCASE"));
    while (q.next()) names << q.getText(0);
    return names;
}

QStringList Connection::columns(const QString& table) {
    QStringList names;
    Query q = query(QStringLiteral("SELECT name FROM pragma_table_info(?1) ORDER BY cid"), {table});
    while (q.next()) names << q.getText(0);
    return names;
}

void Connection::backupTo(const QString& path) {
    if (!m_db) prepare(QStringLiteral("-- backup"), {});  // raises the closed-database error
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc != SQLITE_OK) {
        const QString why = openCause(dest, rc);
        sqlite3_close_v2(dest);
        throw openError(path, why);
    }
    if (!protect(dest)) {
        sqlite3_close_v2(dest);
        throw openError(path, kUnprotected);
    }
    sqlite3_busy_timeout(dest, BusyTimeoutMs);
    QString why;
    if (sqlite3_backup* b = sqlite3_backup_init(dest, "main", m_db, "main")) {
        // Another connection may hold the source for a moment: wait for it as the busy timeout would.
        for (int waited = 0;;) {
            rc = sqlite3_backup_step(b, -1);
            if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && waited < BusyTimeoutMs) {
                sqlite3_sleep(50);
                waited += 50;
                continue;
            }
            break;
        }
        const int finish = sqlite3_backup_finish(b);
        if (rc == SQLITE_DONE && finish != SQLITE_OK) rc = finish;
        if (rc != SQLITE_DONE) why = openCause(nullptr, rc);
    } else {
        rc = sqlite3_errcode(dest);
        why = openCause(dest, rc);
        if (rc == SQLITE_OK || rc == SQLITE_DONE) rc = SQLITE_ERROR;
    }
    sqlite3_close_v2(dest);
    if (rc != SQLITE_DONE)
        throw vb::Error(vb::ErrorCode::DatabaseQuery, QStringLiteral("Copia del database \"%1\" in \"%2\" non riuscita: %3")
                                                          .arg(QDir::toNativeSeparators(m_path),
                                                               QDir::toNativeSeparators(path), why));
}

// ---- Query -----------------------------------------------------------------------------

Query::Query(Connection* conn, sqlite3_stmt* stmt, QString sql) : m_conn(conn), m_stmt(stmt), m_sql(std::move(sql)) {
    const int n = sqlite3_column_count(m_stmt);
    m_kinds.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const char* declared = sqlite3_column_decltype(m_stmt, i);
        m_kinds.push_back(declared ? kindFromDeclaredType(QString::fromUtf8(declared)) : ColumnKind::Unknown);
    }
}

Query::Query(Query&& other) noexcept
    : m_conn(other.m_conn), m_stmt(other.m_stmt), m_sql(std::move(other.m_sql)), m_kinds(std::move(other.m_kinds)),
      m_lastDays(std::move(other.m_lastDays)), m_hasRow(other.m_hasRow), m_done(other.m_done) {
    other.m_stmt = nullptr;
    other.m_hasRow = false;
    other.m_done = true;
}

Query& Query::operator=(Query&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_conn = other.m_conn;
        m_stmt = other.m_stmt;
        m_sql = std::move(other.m_sql);
        m_kinds = std::move(other.m_kinds);
        m_lastDays = std::move(other.m_lastDays);
        m_hasRow = other.m_hasRow;
        m_done = other.m_done;
        other.m_stmt = nullptr;
        other.m_hasRow = false;
        other.m_done = true;
    }
    return *this;
}

Query::~Query() { sqlite3_finalize(m_stmt); }

bool Query::next() {
    if (!m_stmt || m_done) return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        m_hasRow = true;
        return true;
    }
    m_hasRow = false;
    m_done = true;
    if (rc == SQLITE_DONE) return false;
    throwStatementError(sqlite3_db_handle(m_stmt), rc, m_sql);
}

int Query::columnCount() const { return static_cast<int>(m_kinds.size()); }

QString Query::columnName(int i) const {
    if (i < 0 || i >= columnCount()) return {};
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

int Query::columnIndex(const QString& name) const {
    for (int i = 0; i < columnCount(); ++i)
        if (QString::fromUtf8(sqlite3_column_name(m_stmt, i)).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

ColumnKind Query::columnKind(int i) const {
    return (i >= 0 && i < columnCount()) ? m_kinds[static_cast<std::size_t>(i)] : ColumnKind::Unknown;
}

void Query::columnError(int i) const {
    if (!m_hasRow)
        throw vb::Error(vb::ErrorCode::DatabaseNoRow,
                        QStringLiteral("Nessun record corrente\nIstruzione: %1").arg(statementForMessage(m_sql)));
    throw vb::Error(vb::ErrorCode::InvalidArgument,
                    QStringLiteral("Colonna %1 inesistente\nIstruzione: %2").arg(i).arg(statementForMessage(m_sql)));
}

vb::Variant Query::value(int i) const {
    checkColumn(i);
    const int storage = sqlite3_column_type(m_stmt, i);
    if (storage == SQLITE_NULL) return vb::Variant::null();
    switch (m_kinds[static_cast<std::size_t>(i)]) {
    case ColumnKind::Integer:
        if (storage == SQLITE_INTEGER) return vb::Variant(static_cast<long long>(sqlite3_column_int64(m_stmt, i)));
        // A fraction in a whole-number column reads rounded, as the column type would have stored it.
        if (storage == SQLITE_FLOAT) return vb::Variant(static_cast<long long>(vb::Round(sqlite3_column_double(m_stmt, i))));
        break;
    case ColumnKind::Double:
        if (isNumeric(storage)) return vb::Variant(sqlite3_column_double(m_stmt, i));
        break;
    case ColumnKind::Single:
        if (isNumeric(storage)) return vb::Variant(vb::Single(sqlite3_column_double(m_stmt, i)));
        break;
    case ColumnKind::Bool:
        if (isNumeric(storage)) return vb::Variant(sqlite3_column_double(m_stmt, i) != 0.0);
        break;
    case ColumnKind::Date:
        if (isNumeric(storage)) return vb::Variant(dayOfNumber(sqlite3_column_double(m_stmt, i)));
        if (storage == SQLITE_TEXT) {
            // Most dates are stored as "yyyy-mm-dd": read from the bytes, no string made.
            if (const auto d = asciiIsoDate(m_stmt, i)) return vb::Variant(*d);
            bool ok = false;
            const QString text = columnText(m_stmt, i);
            const vb::Date d = dateFromText(text, ok);
            return ok ? vb::Variant(d) : vb::Variant(text);
        }
        break;
    case ColumnKind::DateTime:
        if (storage == SQLITE_TEXT) {
            const QString text = columnText(m_stmt, i);
            if (auto dt = vb::DateTime::fromIso(text)) return vb::Variant(*dt);
            bool ok = false;
            const vb::Date d = dateFromText(text, ok);
            return ok ? vb::Variant(vb::DateTime{d, 0}) : vb::Variant(text);
        }
        break;
    case ColumnKind::Text:
        return vb::Variant(columnText(m_stmt, i));
    case ColumnKind::Unknown:
        break;
    }
    // No declared type, or a value the declared type does not describe: its own storage class.
    switch (storage) {
    case SQLITE_INTEGER:
        return vb::Variant(static_cast<long long>(sqlite3_column_int64(m_stmt, i)));
    case SQLITE_FLOAT:
        return vb::Variant(sqlite3_column_double(m_stmt, i));
    default:
        return vb::Variant(columnText(m_stmt, i));
    }
}

vb::Variant Query::value(const QString& name) const {
    const int i = columnIndex(name);
    if (i < 0)
        throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("Colonna \"%1\" inesistente\nIstruzione: %2")
                                                            .arg(name, statementForMessage(m_sql)));
    return value(i);
}

bool Query::isStoredIsoDate(int i) const {
    checkColumn(i);
    // Exactly the ten characters the program writes: with anything after them (a time, or
    // megabytes of text) the value sorts after its day, and a period ending that day
    // leaves it out.
    return sqlite3_column_type(m_stmt, i) == SQLITE_TEXT && asciiIsoDate(m_stmt, i).has_value();
}

std::optional<vb::Date> Query::storedIsoDay(int i) const {
    checkColumn(i);
    // As value() reads such a text in a date column: the same day, from the same bytes.
    if (m_kinds[static_cast<std::size_t>(i)] != ColumnKind::Date) return std::nullopt;
    sqlite3_value* v = cellOf(m_stmt, i);
    if (sqlite3_value_type(v) != SQLITE_TEXT) return std::nullopt;
    const unsigned char* p = sqlite3_value_text(v);
    if (!p || sqlite3_value_bytes(v) != 10) return std::nullopt;
    if (m_lastDays.empty()) m_lastDays.resize(m_kinds.size());
    LastDay& last = m_lastDays[static_cast<std::size_t>(i)];
    if (last.set && std::memcmp(last.text, p, 10) == 0) return last.day;
    const std::optional<vb::Date> d = asciiIsoDate(p, 10);
    if (d) {
        std::memcpy(last.text, p, 10);
        last.day = *d;
        last.set = true;
    }
    return d;
}

std::optional<vb::Date> Query::isoDayText(int i) const {
    checkColumn(i);
    if (sqlite3_column_type(m_stmt, i) != SQLITE_TEXT) return std::nullopt;
    return asciiIsoDate(m_stmt, i);
}

std::optional<double> Query::storedDouble(int i) const {
    checkColumn(i);
    if (m_kinds[static_cast<std::size_t>(i)] != ColumnKind::Double) return std::nullopt;
    sqlite3_value* v = cellOf(m_stmt, i);
    if (!isNumeric(sqlite3_value_type(v))) return std::nullopt;
    return sqlite3_value_double(v);
}

std::optional<long long> Query::storedInteger(int i) const {
    checkColumn(i);
    const ColumnKind kind = m_kinds[static_cast<std::size_t>(i)];
    if (kind == ColumnKind::Bool || kind == ColumnKind::Date) return std::nullopt;
    sqlite3_value* v = cellOf(m_stmt, i);
    if (sqlite3_value_type(v) != SQLITE_INTEGER) return std::nullopt;
    return sqlite3_value_int64(v);
}

bool Query::isStoredInteger(int i) const {
    checkColumn(i);
    return sqlite3_column_type(m_stmt, i) == SQLITE_INTEGER;
}

std::optional<std::string_view> Query::storedText(int i) const {
    checkColumn(i);
    const ColumnKind kind = m_kinds[static_cast<std::size_t>(i)];
    if (kind != ColumnKind::Text && kind != ColumnKind::Unknown) return std::nullopt;
    sqlite3_value* v = cellOf(m_stmt, i);
    if (sqlite3_value_type(v) != SQLITE_TEXT) return std::nullopt;
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
}

std::optional<std::string_view> Query::storedTextBytes(int i) const {
    checkColumn(i);
    if (sqlite3_column_type(m_stmt, i) != SQLITE_TEXT) return std::nullopt;
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, i)));
}

bool Query::isNull(int i) const {
    checkColumn(i);
    return sqlite3_column_type(m_stmt, i) == SQLITE_NULL;
}

double Query::getDouble(int i) const {
    checkColumn(i);
    const int storage = sqlite3_column_type(m_stmt, i);
    if (storage == SQLITE_NULL) return 0.0;
    const ColumnKind kind = m_kinds[static_cast<std::size_t>(i)];
    if (isNumeric(storage)) {
        const double d = sqlite3_column_double(m_stmt, i);
        if (kind == ColumnKind::Bool) return d != 0.0 ? -1.0 : 0.0;
        if (kind == ColumnKind::Single) return vb::Single(d);
        if (kind == ColumnKind::Integer) return value(i).toDouble();
        return d;
    }
    return value(i).toDouble();
}

long long Query::getInt(int i) const {
    checkColumn(i);
    sqlite3_value* v = cellOf(m_stmt, i);
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL) return 0;
    const ColumnKind kind = m_kinds[static_cast<std::size_t>(i)];
    if (kind == ColumnKind::Bool && isNumeric(storage)) return sqlite3_value_double(v) != 0.0 ? -1 : 0;
    if (storage == SQLITE_INTEGER && kind != ColumnKind::Date) return sqlite3_value_int64(v);
    return value(i).toLongLong();
}

QString Query::getText(int i) const {
    checkColumn(i);
    const int storage = sqlite3_column_type(m_stmt, i);
    if (storage == SQLITE_NULL) return {};
    const ColumnKind kind = m_kinds[static_cast<std::size_t>(i)];
    if (storage == SQLITE_TEXT && (kind == ColumnKind::Text || kind == ColumnKind::Unknown)) return columnText(m_stmt, i);
    return value(i).toString();
}

vb::Date Query::getDate(int i) const {
    checkColumn(i);
    if (sqlite3_column_type(m_stmt, i) == SQLITE_NULL) return vb::Date(0);
    return value(i).toDate();
}

// ---- Statement -------------------------------------------------------------------------

Statement::Statement(Connection& conn, const QString& sql) : m_conn(conn), m_sql(sql) {
    m_stmt = conn.compile(sql);
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

int Statement::exec(const Params& params) {
    if (!m_conn.isOpen()) m_conn.compile(m_sql);  // raises the closed-database error
    sqlite3_reset(m_stmt);
    // No clearing first: bind() sets every parameter, or refuses the call.
    m_conn.bind(m_stmt, params, m_sql);
    int rc = sqlite3_step(m_stmt);
    while (rc == SQLITE_ROW) rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_DONE) {
        sqlite3_reset(m_stmt);
        throwStatementError(m_conn.handle(), rc, m_sql);
    }
    sqlite3_reset(m_stmt);
    return sqlite3_changes(m_conn.handle());
}

// ---- Transaction -----------------------------------------------------------------------

namespace {

// Runs a transaction-control statement, whose failure the caller judges.
bool control(sqlite3* h, const QString& sql) { return sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK; }

QString savepoint(int level) { return QStringLiteral("vor_level%1").arg(level - 1); }

}  // namespace

Transaction::Transaction(Connection& conn) : m_conn(conn), m_exceptionsAtStart(std::uncaught_exceptions()) {
    const int depth = conn.m_transactionDepth;
    if (depth > 0 && conn.isOpen()) {
        // A fresh savepoint after SQLite's own rollback would open a new transaction,
        // and its release would store the rest of the save alone.
        if (sqlite3_get_autocommit(conn.m_db)) throw transactionError(conn.m_path, kRolledBackBySqlite);
        if (conn.m_transactionFailed)
            throw transactionError(conn.m_path, QStringLiteral("un passo precedente non è riuscito"));
    }
    conn.exec(depth == 0 ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT ") + savepoint(depth + 1));
    if (depth == 0) conn.m_transactionFailed = false;
    m_level = depth + 1;
    conn.m_transactionDepth = m_level;
}

Transaction::~Transaction() {
    if (m_done) return;
    if (!m_conn.isOpen()) return;
    sqlite3* h = m_conn.m_db;
    // Nothing is left to undo when SQLite has rolled back already.
    const bool active = !sqlite3_get_autocommit(h);
    if (m_level == 1) {
        if (active) control(h, QStringLiteral("ROLLBACK"));
        m_conn.m_transactionFailed = false;
    } else {
        bool undone = false;
        if (active)
            undone = control(h, QStringLiteral("ROLLBACK TO ") + savepoint(m_level)) &&
                     control(h, QStringLiteral("RELEASE ") + savepoint(m_level));
        // Left by an exception, the step failed: the transaction around it must not
        // store the other steps as if it had succeeded.
        if (!undone || std::uncaught_exceptions() > m_exceptionsAtStart) m_conn.m_transactionFailed = true;
    }
    m_conn.m_transactionDepth = m_level - 1;
}

void Transaction::commit() {
    if (m_done) return;
    if (m_conn.m_transactionDepth != m_level)
        throw vb::Error(vb::ErrorCode::DatabaseQuery,
                        QStringLiteral("Transazione interna ancora aperta su \"%1\"").arg(QDir::toNativeSeparators(m_conn.path())));
    if (m_conn.isOpen()) {
        if (sqlite3_get_autocommit(m_conn.m_db)) throw transactionError(m_conn.m_path, kRolledBackBySqlite);
        if (m_conn.m_transactionFailed)
            throw transactionError(m_conn.m_path, QStringLiteral("un passo non è riuscito"));
    }
    m_conn.exec(m_level == 1 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint(m_level));
    m_done = true;
    m_conn.m_transactionDepth = m_level - 1;
}

PrintFill::PrintFill(Connection& conn, const QString& table, const QString& where, const Params& params)
    : m_conn(conn),
      m_delete(QStringLiteral("DELETE FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where)),
      m_params(params) {
    m_tx.emplace(conn);
    try {
        m_conn.exec(m_delete, m_params);
    } catch (...) {
        abandon();
        throw;
    }
}

void PrintFill::commit() {
    m_tx->commit();
    m_committed = true;
}

PrintFill::~PrintFill() {
    if (!m_committed) abandon();
}

void PrintFill::abandon() {
    m_tx.reset();  // nothing of the fill is kept
    // The rows deleted again on their own: the previous printout would print as this one.
    try {
        Transaction tx(m_conn);
        m_conn.exec(m_delete, m_params);
        tx.commit();
    } catch (...) {
        // the file refuses even the deletion: the caller's own error says why
    }
}

// ---- TableStamp ------------------------------------------------------------------------

namespace {

QString quoted(const QString& name) { return QLatin1Char('"') + QString(name).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"'); }

// FNV-1a over the storage class and value of every column after the first (the key),
// a 64-bit word at a time.
quint64 rowFingerprint(sqlite3_stmt* st) {
    quint64 h = 14695981039346656037ULL;
    auto word = [&h](quint64 w) { h = (h ^ w) * 1099511628211ULL; };
    for (int i = 1, n = sqlite3_column_count(st); i < n; ++i) {
        const int type = sqlite3_column_type(st, i);
        word(static_cast<quint64>(type));
        switch (type) {
        case SQLITE_INTEGER:
            word(static_cast<quint64>(sqlite3_column_int64(st, i)));
            break;
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(st, i);
            quint64 bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            word(bits);
            break;
        }
        case SQLITE_NULL: break;
        default: {
            const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(st, i));
            const int size = sqlite3_column_bytes(st, i);
            word(static_cast<quint64>(size));
            for (int k = 0; p && k < size; k += 8) {
                quint64 w = 0;
                std::memcpy(&w, p + k, static_cast<std::size_t>(std::min(8, size - k)));
                word(w);
            }
        }
        }
    }
    return h;
}

vb::Error changedError(const QString& table) {
    return vb::Error(vb::ErrorCode::DatabaseChanged,
                     QStringLiteral("La tabella %1 è stata modificata da un'altra copia del programma dopo la lettura: "
                                    "nessuna modifica è stata salvata; ricaricare i dati per continuare")
                         .arg(table));
}

}  // namespace

TableStamp TableStamp::take(Connection& conn, const QString& table, const QString& keyColumn) {
    TableStamp stamp;
    stamp.m_table = table;
    stamp.m_key = keyColumn;
    Query q = conn.query(QStringLiteral("SELECT %1, * FROM %2 ORDER BY %1").arg(quoted(keyColumn), quoted(table)));
    while (q.next()) {
        const long long key = sqlite3_column_int64(q.m_stmt, 0);
        stamp.m_rows.emplace_back(key, rowFingerprint(q.m_stmt));
        stamp.m_highest = std::max(stamp.m_highest, key);
    }
    return stamp;
}

TableStamp TableStamp::ofRead(Connection& conn, const QString& table, const QString& keyColumn, Rows read,
                              std::function<Rows(Connection&)> again) {
    TableStamp stamp;
    stamp.m_table = table;
    stamp.m_key = keyColumn;
    stamp.m_again = std::move(again);
    stamp.m_rows = std::move(read);
    std::sort(stamp.m_rows.begin(), stamp.m_rows.end());
    if (!stamp.m_rows.empty()) stamp.m_highest = stamp.m_rows.back().first;
    const vb::Variant highest = conn.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(quoted(keyColumn), quoted(table)));
    if (!highest.isNull()) stamp.m_highest = std::max(stamp.m_highest, highest.toLongLong());
    return stamp;
}

TableStamp TableStamp::ofQuery(Connection& conn, const QString& table, const QString& keyColumn, const QString& sql,
                               const Params& params) {
    return ofQuery(conn, table, keyColumn, sql, params, [](const Query&) {});
}

TableStamp TableStamp::ofQuery(Connection& conn, const QString& table, const QString& keyColumn, const QString& sql,
                               const Params& params, const std::function<void(const Query&)>& each) {
    auto again = [sql, params](Connection& c) {
        Rows rows;
        Query q = c.query(sql, params);
        while (q.next()) rows.emplace_back(sqlite3_column_int64(q.m_stmt, 0), rowFingerprint(q.m_stmt));
        return rows;
    };
    Rows now;
    {
        Query q = conn.query(sql, params);
        while (q.next()) {
            now.emplace_back(sqlite3_column_int64(q.m_stmt, 0), rowFingerprint(q.m_stmt));
            each(q);
        }
    }
    return ofRead(conn, table, keyColumn, std::move(now), again);
}

void TableStamp::verify(Connection& conn, const std::vector<long long>& keys) const {
    auto taken = [this](long long key) {
        const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), std::make_pair(key, quint64(0)));
        return it != m_rows.end() && it->first == key ? &it->second : nullptr;
    };
    if (m_again) {
        Rows now = m_again(conn);
        for (const auto& row : now)
            if (row.first > m_highest) throw changedError(m_table);
        std::sort(now.begin(), now.end());
        for (const long long key : keys) {
            const auto it = std::lower_bound(now.begin(), now.end(), std::make_pair(key, quint64(0)));
            const quint64* before = taken(key);
            if (!before || it == now.end() || it->first != key || it->second != *before) throw changedError(m_table);
        }
        return;
    }
    if (conn.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 > ?").arg(quoted(m_table), quoted(m_key)),
                    {m_highest})
            .toLongLong() > 0)
        throw changedError(m_table);
    const QString sql = QStringLiteral("SELECT %1, * FROM %2 WHERE %1 = ?").arg(quoted(m_key), quoted(m_table));
    for (const long long key : keys) {
        const quint64* before = taken(key);
        Query q = conn.query(sql, {key});
        if (!before || !q.next() || rowFingerprint(q.m_stmt) != *before) throw changedError(m_table);
    }
}

void TableStamp::verifyAll(Connection& conn) const {
    std::vector<long long> keys;
    keys.reserve(m_rows.size());
    for (const auto& row : m_rows) keys.push_back(row.first);
    verify(conn, keys);
}

}  // namespace db
