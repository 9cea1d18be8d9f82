#pragma once

// The account databases of a folder, read one at a time on a read-only connection of
// their own: the heading keys, the number of movements, their first and last booking
// and value dates, the file size. The tools that survey a folder (the search, the merge, the archive)
// build their lists from it; each decides what a file that cannot be used does.

#include "platform/db.h"
#include "platform/vb.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace database {

// The heading keys of an account database (BADSI01 holder, BADSI02 address, BADSI03
// town, BADSI11 bank, BADSI12 account number, BADSI15 branch), as stored; a missing
// key reads empty. Raises vb::Error when the file has no key store (not one of ours).
struct HeadingKeys {
    QString descrizione, indirizzo, localita, banca, contoCorrente, agenzia;
    bool holderFound = false;  // the key store has a BADSI01 row
    bool keysEmpty = false;    // the key store has no row at all
};
HeadingKeys readHeadingKeys(db::Connection& conn);
// The same read for the chooser's preview: a key store that cannot be read shows the
// key store's read box once for each key the preview shows, which then read empty.
HeadingKeys previewHeadingKeys(db::Connection& conn);

// The failure of a file that opens but holds no key store.
struct NoKeyStore : vb::Error {
    using vb::Error::Error;
};

struct ScannedDatabase {
    QString fileName;  // as on disk
    QString codice;    // trimmed, upper case, with its extension
    HeadingKeys heading;
    long long movimenti = 0;
    // First and last booking and value dates; none without movements (the value dates
    // also none when the file has no such column).
    std::optional<vb::Date> primoMovimento, ultimoMovimento;
    std::optional<vb::Date> primaValuta, ultimaValuta;
    qint64 size = 0;
    bool movementsTable = true;  // false: the file has no movements table
    // Set when the movements table exists but cannot be read, or a first or last date
    // cannot (the reader's refusal, naming the movement); the figures stay empty.
    std::optional<vb::Error> movementsError;
};

// The account database files of a folder, in the listing's order: VOR_*.MDB in any
// case, without the internal database and the template.
QStringList accountFiles(const QString& folder);

// After a scan that stopped: every account file of the folder, those read (by code) as
// they were read, the others with their name, code and size only (no movements).
std::vector<ScannedDatabase> unfilteredList(const QString& folder, const std::map<QString, ScannedDatabase>& read);

// Reads one file. Raises vb::Error (with the cause in its description) when it cannot
// be opened or is not an account database (NoKeyStore, unless headingKeys is false: the
// heading is then not read and a file without key store is read all the same); a file
// without movements table keeps 0.
ScannedDatabase scanDatabase(const QString& folder, const QString& fileName, bool headingKeys = true);

// The question after a database whose movements cannot be read ("Proseguire nella
// Ricerca ?", Yes/No): true to go on with the scan.
bool askToGoOnAfterUnreadable(const ScannedDatabase& r);

struct ScanCallbacks {
    // False: the heading keys are not read (scanDatabase), so a file without key store is
    // listed by its movements like any other.
    bool headingKeys = true;
    // A file read; its row for the caller's list.
    std::function<void(const ScannedDatabase&)> listed{};
    // A file that cannot be used; the caller says why (or not).
    std::function<void(const QString& codice, const vb::Error& why)> unusable{};
    // A file that opened but holds no key store (not an account database); false stops
    // the scan. Without it such a file goes to `unusable`.
    std::function<bool(const QString& codice, const vb::Error& why)> noKeyStore{};
    // A file that opened but whose movements cannot be read; false stops the scan.
    // Without it such a file is listed with no movements.
    std::function<bool(const ScannedDatabase&)> failed{};
    // After each file, done of total: the caller moves its bar and lets events run.
    std::function<void(int done, int total)> progress{};
    // The internal database or the template, met in the listing and not read (nor
    // counted in the progress above).
    std::function<void(const QString& fileName)> passedOver{};
};

// Scans every account file of the folder, one by one, after removing the copies that
// killed account creations and archives left there (shell::removeStaleCreations,
// removeStaleArchives). Returns the
// number of files met, whether or not the scan was stopped.
int scanFolder(const QString& folder, const ScanCallbacks& callbacks);

}  // namespace database
