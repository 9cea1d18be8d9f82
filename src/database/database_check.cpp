#include "database/database_check.h"

#include "database/db_upgrade.h"
#include "platform/db.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/keys.h"
#include "shell/account_database.h"
#include "shell/startup_checks.h"

#include <QDir>
#include <QFileInfo>

namespace database {

namespace {

namespace K = schema::VOR_TabKeys;
namespace M = schema::VOR_Movimenti;

constexpr int kFewestKeys = 20;
constexpr long InvalidUseOfNull = 94;

// The version row of an open file; none without one. Raises vb::Error when the key table
// cannot be read, and for a row without text when nullText is set.
std::optional<RecordedVersion> readVersion(db::Connection& conn, bool nullText) {
    db::Query q = conn.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY rowid LIMIT 1")
                                 .arg(K::BAS_Testo, K::DataRuriridomento, K::name, K::Codice),
                             {QString::fromLatin1(schema::key::BADSI08)});
    if (!q.next())
        return std::nullopt;
    if (nullText && q.isNull(0))
        throw vb::Error(InvalidUseOfNull, QStringLiteral("Uso non valido di Null"));
    RecordedVersion v;
    v.text = q.getText(0).trimmed();
    if (!q.isNull(1))
        v.date = q.getDate(1);
    return v;
}

// A file refused as no account database: when its key table cannot be read at all, the
// error met in reading it, as for a file the check opened.
void keyTableFault(const QString& path, CheckFault& fault) {
    try {
        const db::ConnectionPtr conn = db::Connection::open(path, db::Connection::Mode::ReadOnly);
        conn->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(K::name));
    } catch (const db::OpenError&) {
        // a file that does not open has no table to name
    } catch (const vb::Error& e) {
        fault = {e.description(), QStringLiteral("Tabella Chiavi")};
    }
}

}  // namespace

std::optional<RecordedVersion> recordedVersion(const QString& path) {
    try {
        const db::ConnectionPtr conn = db::Connection::open(path, db::Connection::Mode::ReadOnly);
        return readVersion(*conn, false);
    } catch (const vb::Error&) {
        return std::nullopt;
    }
}

bool olderThanCurrent(const RecordedVersion& version) {
    QString major, minor;
    modVORVersione::Versione_Estrai(version.text, major, minor);
    const double ma = vb::Val(major), mi = vb::Val(minor);
    const vb::Date date = version.date.value_or(vb::Date::fromYmd(2005, 1, 1));
    return ma < 1 || (ma == 1 && mi < 2) || (ma == 1 && mi == 2 && date < vb::Date::fromYmd(2012, 6, 1));
}

std::optional<int> alignDatabase(const QString& folder, const QString& fileName) {
    std::optional<RecordedVersion> version;
    QString refusal;
    {
        db::ConnectionPtr conn;
        try {
            conn = db::Connection::open(QDir(folder).filePath(fileName), db::Connection::Mode::ReadOnly);
        } catch (const db::OpenError&) {
            return std::nullopt;  // not opened: the row stays as it was
        }
        version = readVersion(*conn, true);
        refusal = shell::foreignObjectsRefusal(*conn);
    }
    if (!version)
        return std::nullopt;
    if (!olderThanCurrent(*version))
        return 2;
    // The upgrade writes: a trigger the file brought would run with it.
    if (!refusal.isEmpty()) {
        shell::refusalBox(QFileInfo(fileName).completeBaseName(), refusal);
        return 0;
    }
    QString major, minor;
    modVORVersione::Versione_Estrai(version->text, major, minor);
    const vb::Date date = version->date.value_or(vb::Date::fromYmd(2005, 1, 1));
    const long result = modVORDBUpdate::DB_Ruriridomento(folder, fileName, major, minor, date.toString(),
                                                         QStringLiteral("1"), QStringLiteral("2"),
                                                         QStringLiteral("01/06/2012"), false);
    // Only a stamped file is aligned; any other outcome was shown by the upgrade.
    return result == 0 ? 1 : 0;
}

int checkDatabase(const QString& path, QString& refusal, CheckFault* fault) {
    // A file whose key table is empty is no account database by the shared open check
    // and is refused before the repair writes into it: taken as checked (the lamp of an
    // empty key table), a foreign file would be written to and passed as sound.
    const db::ConnectionPtr conn = shell::openForChange(path, shell::kAccountKind, refusal);
    if (!conn) {
        if (fault && refusal == shell::kAccountKind.notOurs)
            keyTableFault(path, *fault);
        return 1;
    }
    long long keys = 0;
    try {
        keys = conn->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(K::name)).toLongLong();
    } catch (const vb::Error& e) {
        if (fault)
            *fault = {e.description(), QStringLiteral("Tabella Chiavi")};
        return 1;
    }
    try {
        // Each blank is stored as it is written: a failure keeps those already stored.
        conn->exec(QStringLiteral("UPDATE %1 SET %2 = ' ' WHERE %2 IS NULL").arg(M::name, M::Descrizione));
        conn->exec(QStringLiteral("UPDATE %1 SET %2 = ' ' WHERE %2 IS NULL").arg(M::name, M::MvB_Causale));
    } catch (const vb::Error& e) {
        if (fault)
            *fault = {e.description(), QStringLiteral("Tabella Movimenti")};
        return 1;
    }
    return keys < kFewestKeys ? 1 : 2;
}

}  // namespace database
