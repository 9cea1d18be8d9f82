#pragma once

// SQL text for the schema, built from the descriptors of columns.h.

#include "schema/columns.h"

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace schema {

// The declared type and constraints of a column: "TEXT(12) COLLATE NOCASE",
// "INTEGER PRIMARY KEY AUTOINCREMENT", "FLOAT"...
QString columnType(const Column& c);
// "\"Name\" " + columnType: one entry of CREATE TABLE, or of ALTER TABLE ... ADD COLUMN.
QString columnDefinition(const Column& c);
QString createTableSql(const Table& t);
// One CREATE INDEX per index of the table; each index bears its column's name.
QStringList createIndexSql(const Table& t);
// Creates the table and its indexes (the caller holds the transaction).
void createTable(db::Connection& conn, const Table& t);

}  // namespace schema
