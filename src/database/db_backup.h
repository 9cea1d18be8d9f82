#pragma once

// The copy of a database made before it is changed, written through SQLite's backup
// (never by copying the file, which may be half written) into a private file of the
// same folder and renamed last, so a copy under the final name is always whole.

#include <QString>

namespace db {
class Connection;
}

namespace database {

// What happens to a whole copy already under the target's name: the upgrade keeps the
// first copy of a version, the tools keep the latest state before their change.
enum class EarlierCopy { Keep, Replace };

// Raises vb::Error when the copy cannot be written; the target is then as it was.
void backupDatabase(db::Connection& conn, const QString& target, EarlierCopy earlier);

}  // namespace database
