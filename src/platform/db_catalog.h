#pragma once

// Structure of a database file, read and changed on the caller's connection and
// inside the caller's transaction: a structure upgrade is one transaction, so none of
// these commits or opens anything of its own. Names are compared upper-cased and
// trimmed, as the stored files were written by hand and by older versions.
// A column definition is the text of one CREATE TABLE entry: "\"Name\" TYPE ...".
// Failures raise vb::Error like every statement of the db layer.

#include "platform/db.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace db::catalog {

// One column as the file declares it.
struct ColumnInfo {
    QString name;
    QString declaredType;  // as written in CREATE TABLE, upper-cased
    bool primaryKey = false;
};

// One index as the file holds it (automatic ones of UNIQUE/PRIMARY KEY excluded).
struct IndexInfo {
    QString name;
    QStringList columns;
    bool unique = false;
};

// The stored name of a table, found upper-cased and trimmed; empty when none.
QString storedTableName(Connection& conn, const QString& table);
bool tableExists(Connection& conn, const QString& table);
// Raises vb::Error (DatabaseQuery) when the table is missing.
bool columnExists(Connection& conn, const QString& table, const QString& column);
// A named index of the table (PRAGMA index_list; SQLite's automatic ones are never
// named like a column). Raises when the table is missing.
bool indexExists(Connection& conn, const QString& table, const QString& index);
// The one column of the table's primary key; empty when it has none or several.
QString primaryKeyColumn(Connection& conn, const QString& table);

std::vector<ColumnInfo> columns(Connection& conn, const QString& table);
std::vector<IndexInfo> indexes(Connection& conn, const QString& table);

void createTable(Connection& conn, const QString& table, const QStringList& definitions);
void dropTable(Connection& conn, const QString& table);  // a missing table raises
void addColumn(Connection& conn, const QString& table, const QString& definition);
// ALTER TABLE ... DROP COLUMN, or a rebuild without it where SQLite refuses (an
// indexed or key column).
void dropColumn(Connection& conn, const QString& table, const QString& column);
// A plain index on one column, named after the column.
void createIndex(Connection& conn, const QString& table, const QString& column);
// Replaces the table by one with these definitions: the rows of every column both
// layouts share are carried with their values (ids included, so rows that point at
// them stay right); the other new columns start Null. Plain indexes whose columns
// remain are made again; unique indexes were keys and go with the old layout.
void rebuildTable(Connection& conn, const QString& table, const QStringList& definitions);
// Sets the column to the value in every row; returns the rows changed.
int fillColumn(Connection& conn, const QString& table, const QString& column, const vb::Variant& value);

// "Name" quoted for SQL.
QString quoted(const QString& name);

}  // namespace db::catalog
