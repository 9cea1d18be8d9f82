/*
 * Surveys the account databases of a folder and gives each one's figures to the caller. scanFolder
 * clears old leftovers, lists the files and passes each name to scanDatabase, whose row or
 * exception it turns into one of the caller's callbacks. A failure in the heading keys leaves
 * scanDatabase as NoKeyStore, while one in the movements travels inside the row as movementsError,
 * so that heading and size survive it. Nothing is kept between calls: a caller that stops a scan
 * gathers its own rows and can hand them to unfilteredList.
 */
#include "database/database_scan.h"
#include "database/database_archive.h"
#include "database/movement_purge.h"

#include "platform/error.h"
#include "platform/prompt.h"
#include "schema/columns.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "shell/account_database.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace database {

namespace key = schema::key;

HeadingKeys readHeadingKeys(db::Connection& conn) {
    if (!conn.tableExists(QStringLiteral("VOR_TabKeys")))
        throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("non è un DataBase di VOR"));
    HeadingKeys h;
    // The inner LIMIT 1 makes the count 0 or 1, so the test for an empty table need not walk every
    // row.
    h.keysEmpty = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM VOR_TabKeys LIMIT 1)")).toLongLong() == 0;
    // The first row of a code, as the key store reads it.
    db::Query q = conn.query(QStringLiteral("SELECT Codice, BAS_Testo FROM VOR_TabKeys "
                                            "WHERE Codice IN ('BADSI01','BADSI02','BADSI03','BADSI11','BADSI12','BADSI15') "
                                            "ORDER BY rowid DESC"));
    // Rows arrive from the highest rowid down and each overwrites the one before, so the lowest
    // rowid wins: with BADSI01 in rows 4 and 9, the text of 9 is stored first and then replaced by
    // that of 4.
    while (q.next()) {
        const QString code = q.getText(0).trimmed().toUpper();
        const QString text = q.isNull(1) ? QStringLiteral(" ") : q.getText(1);  // as the key store reads it
        if (code == QLatin1String(key::BADSI01)) {
            h.descrizione = text;
            // Tells a missing holder row from one whose text is null, which reads as a single
            // blank.
            h.holderFound = true;
        }
        else if (code == QLatin1String(key::BADSI02)) h.indirizzo = text;
        else if (code == QLatin1String(key::BADSI03)) h.localita = text;
        else if (code == QLatin1String(key::BADSI11)) h.banca = text;
        else if (code == QLatin1String(key::BADSI12)) h.contoCorrente = text;
        else if (code == QLatin1String(key::BADSI15)) h.agenzia = text;
    }
    return h;
}

HeadingKeys previewHeadingKeys(db::Connection& conn) {
    try {
        return readHeadingKeys(conn);
    } catch (const vb::Error& e) {
        for (const char* code : {key::BADSI01, key::BADSI02, key::BADSI03, key::BADSI11, key::BADSI12})
            modVORComune::reportKeyReadFailure(e, QLatin1String(code));
        // keysEmpty is false here too, so a failed read does not pass for an empty key store.
        return {};
    }
}

std::vector<ScannedDatabase> unfilteredList(const QString& folder, const std::map<QString, ScannedDatabase>& read) {
    std::vector<ScannedDatabase> rows;
    for (const QString& name : accountFiles(folder)) {
        // The map must be keyed as scanDatabase builds codice, trimmed and upper case with the
        // extension: "vor_rossi.mdb" is found only under "VOR_ROSSI.MDB". Under another form the
        // figures already read would be dropped.
        const QString codice = name.trimmed().toUpper();
        if (const auto it = read.find(codice); it != read.end()) {
            rows.push_back(it->second);
            continue;
        }
        // The file is not opened here, so movementsTable keeps its default of true and says
        // nothing about the file.
        ScannedDatabase r;
        r.fileName = name;
        r.codice = codice;
        r.size = QFileInfo(QDir(folder).filePath(name)).size();
        rows.push_back(r);
    }
    return rows;
}

namespace {

// Every VOR_*.MDB of the folder, the internal database and the template included.
QStringList listedFiles(const QString& folder) {
    QStringList names;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo& info : entries) {
        const QString upper = info.fileName().trimmed().toUpper();
        // Only the comparison uses the trimmed upper-case form; the name is returned as it is on
        // disk, because the path is built from it and a file system may tell cases apart.
        if (upper.startsWith(QLatin1String("VOR_")) && upper.endsWith(QLatin1String(".MDB")))
            names << info.fileName();
    }
    return names;
}

bool passedOver(const QString& name) { return shell::isReservedDatabase(name.trimmed()); }

}  // namespace

QStringList accountFiles(const QString& folder) {
    QStringList names = listedFiles(folder);
    names.removeIf(passedOver);
    return names;
}

ScannedDatabase scanDatabase(const QString& folder, const QString& fileName, bool headingKeys) {
    ScannedDatabase row;
    row.fileName = fileName;
    row.codice = fileName.trimmed().toUpper();
    const QString path = QDir(folder).filePath(fileName);
    row.size = QFileInfo(path).size();
    // SQLite takes a zero-byte file for a valid empty database, so this is tested before opening.
    // QFileInfo also gives size 0 for a file that no longer exists, which therefore ends here too.
    if (row.size == 0)
        throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("file vuoto"));
    auto conn = db::Connection::open(path, db::Connection::Mode::ReadOnly);
    if (headingKeys) {
        try {
            row.heading = readHeadingKeys(*conn);
        } catch (const vb::Error& e) {
            // Any error in reading the keys, not just a missing table, changes type here with its
            // number and text kept, so that scanFolder can tell it from a failed open.
            throw NoKeyStore(e.number(), e.description());
        }
    }
    row.movementsTable = conn->tableExists(QStringLiteral("VOR_Movimenti"));
    if (row.movementsTable) {
        try {
            // Each end read through the one reader: MIN and MAX showed a date that cannot be
            // read as 30/12/1899, or a first date after the last.
            const DateSpan booked = movementDates(*conn, DateKind::Booking);
            row.movimenti = booked.count;
            row.primoMovimento = booked.first;
            row.ultimoMovimento = booked.last;
            // an old file without value dates keeps its other figures
            if (row.movimenti > 0 && conn->columnExists(QStringLiteral("VOR_Movimenti"), QStringLiteral("MvB_DataValuta"))) {
                const DateSpan valued = movementDates(*conn, DateKind::Value);
                row.primaValuta = valued.first;
                row.ultimaValuta = valued.last;
            }
        } catch (const vb::Error& e) {
            // movements that cannot be read: the caller decides
            row.movementsError = e;
            // The figures are cleared together because the value dates are read last: with 120
            // movements already counted, an unreadable value date still brings the row back to 0
            // and no dates.
            row.movimenti = 0;
            row.primoMovimento.reset();
            row.ultimoMovimento.reset();
            row.primaValuta.reset();
            row.ultimaValuta.reset();
        }
    }
    return row;
}

int scanFolder(const QString& folder, const ScanCallbacks& callbacks) {
    // What killed account creations and archives left behind goes before the folder is surveyed.
    shell::removeStaleCreations(folder);
    removeStaleArchives(folder);
    const QStringList files = listedFiles(folder);
    // Reserved files are left out of the total, as they are of done: 12 files with 2 reserved give
    // 10, and the last progress call reads 10 of 10.
    const int total = static_cast<int>(files.size() - std::count_if(files.begin(), files.end(), passedOver));
    int done = 0;
    for (const QString& name : files) {
        if (passedOver(name)) {
            if (callbacks.passedOver)
                callbacks.passedOver(name);
            continue;
        }
        try {
            const ScannedDatabase row = scanDatabase(folder, name, callbacks.headingKeys);
            // A row with a movements error goes to failed alone, even when the answer is to go on;
            // it reaches listed only when no failed callback is set.
            if (row.movementsError && callbacks.failed) {
                if (!callbacks.failed(row))
                    return total;
            } else if (callbacks.listed) {
                callbacks.listed(row);
            }
        } catch (const NoKeyStore& e) {
            // NoKeyStore derives from vb::Error, so its handler has to stand before the general
            // one or it would never be reached.
            if (callbacks.noKeyStore) {
                if (!callbacks.noKeyStore(name.trimmed().toUpper(), e))
                    return total;
            } else if (callbacks.unusable) {
                callbacks.unusable(name.trimmed().toUpper(), e);
            }
        } catch (const vb::Error& e) {
            if (callbacks.unusable)
                callbacks.unusable(name.trimmed().toUpper(), e);
        }
        // Unusable files count as done too; a scan stopped by a callback returns before this,
        // without a progress call for that file.
        ++done;
        if (callbacks.progress)
            callbacks.progress(done, total);
    }
    return total;
}

bool askToGoOnAfterUnreadable(const ScannedDatabase& r) {
    // The row must carry movementsError, which is dereferenced untested; scanFolder calls failed
    // only with such rows.
    const vb::Error& e = *r.movementsError;
    const QString text =
        prompt::standardErrorText(e.number(), e.description(), QStringLiteral("Ricerca DataBase DataBase ") + r.codice) +
        QStringLiteral("Proseguire nella Ricerca ?");
    return prompt::message(prompt::Icon::Critical, prompt::Buttons::YesNo, QStringLiteral("VOR"), text) == prompt::Yes;
}

}  // namespace database
