#pragma once

// Appends or rewrites rows of one table through a fixed list of its columns, with the
// insert prepared when the writer is made. A value bound to a
// SINGLE column is stored as (double)(float)v, so the stored number is the one a
// single-precision field holds and reads back unchanged; every other value is bound
// as it comes. Names are checked against the table's descriptor once, when the writer
// is made, so a misspelt column fails before any row is written.
//
//   schema::RowWriter rates(conn, schema::VOR_InteressiR::tableInternal,
//                           {R::TIR_IDTestata, R::TIR_DataRuriridomento, R::TIR_PInteresse});
//   rates.insert({id, day, 13.19});

#include "platform/db.h"
#include "schema/columns.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

namespace schema {

class RowWriter {
public:
    // Raises vb::Error(InvalidArgument) naming a column the table does not have.
    RowWriter(db::Connection& conn, const Table& table, std::initializer_list<const char*> columns);
    // The same over a list built at run time (a table's whole column list).
    RowWriter(db::Connection& conn, const Table& table, const std::vector<const char*>& columns);

    // One value per column, in the writer's order; returns the new row's id.
    long long insert(const db::Params& values);

    // Sets the writer's columns of the rows whose key column equals key; returns how many
    // rows changed. The key column is checked as the others are.
    int update(const db::Params& values, const char* keyColumn, const vb::Variant& key);

private:
    db::Params bound(const db::Params& values) const;

    db::Connection& m_conn;
    const Table& m_table;
    QStringList m_names;
    std::vector<bool> m_single;
    std::unique_ptr<db::Statement> m_insert;
    QString m_updateKey;
    std::unique_ptr<db::Statement> m_update;
};

}  // namespace schema
