#pragma once

// Database files of older structure versions, for the upgrade tests and benchmark:
// a file of the kind made at the current structure, a few rows written in every
// table, then taken back to the older layout (tables and columns that the upgrade
// adds removed, older shapes put back). Snapshots and layouts compare the result.
//
//   fixture::makeOldDatabase(path, fixture::OldFile::Account10);
//   auto before = fixture::rows(conn, "VOR_Movimenti");

#include "platform/db.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace fixture {

enum class OldFile {
    Internal10,   // internal database at 1.0
    Account10,    // account database at 1.0
    Account11,    // account database at 1.1
    Account12,    // account database at the current 1.2, rows in every table
    AccountPartial,  // 1.1 holding part of each group of columns
    Mortgage10,   // mortgage database at 1.0
};

// Writes the file (it must not exist). Every table gets `rowsPerTable` rows.
void makeOldDatabase(const QString& path, OldFile which, int rowsPerTable = 2);
// Takes a file of the current structure, of the kind of `which`, back to that layout
// keeping its rows.
void reshape(db::Connection& conn, OldFile which);

// Rows of a table as text, one line a row, sorted; only the columns named (every
// column when none).
QStringList rows(db::Connection& conn, const QString& table, const QStringList& columns = {});
// Columns of a table, names only.
QStringList columnNames(db::Connection& conn, const QString& table);
// The structure of every table: "COLUMN TYPE [pk]" sorted, then "index NAME(COLUMNS)".
QMap<QString, QStringList> layout(db::Connection& conn);

}  // namespace fixture
