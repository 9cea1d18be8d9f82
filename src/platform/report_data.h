#pragma once

// What a report prints, read from the databases: the header row and the rows of each
// report table, formatted once as they are read. Table and field names come from the
// template and are checked against the database's catalogue before any statement is
// built; every value from the header row is bound.

#include "platform/report_template.h"
#include "platform/vb.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <vector>

namespace db {
class Connection;
}

namespace report {

// A value the launch computes for a column ("compute: Name Field ..."): given the
// column's value, then the row's values of the further fields named.
using ColumnFunction = std::function<vb::Variant(const std::vector<vb::Variant>&)>;

// The report code of a header row's CodiceReport, which the catalogue's launcher stores
// as the template's file name: without its ".RPT".
QString reportCode(const QString& codiceReport);

// Where the report tables live: table k of the template reads from the internal
// database when tableSource[k] is 0, from the open account database when it is
// above 0, and has no data file when it is below 0 (the catalogue's Rpt_F0T..Rpt_F9T).
// The header row is always read from the internal database, from the table the caller
// names.
struct Sources {
    db::Connection* internal = nullptr;
    db::Connection* account = nullptr;
    std::array<int, 10> tableSource{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    QString headerTable;
    // The functions of the computed columns, by name; the launch that runs the report gives
    // them. "CodiceRapporto" (reportCode of the value) is always given.
    QHash<QString, ColumnFunction> functions = {};
};

// The header row, by column name (without regard to case).
class HeaderRow {
public:
    // The first row of `table`. Raises vb::Error(ErrData) when the table is missing or
    // has no row.
    static HeaderRow read(db::Connection& internal, const QString& table);

    // The table it was read from, for the messages.
    const QString& table() const { return m_table; }

    bool has(const QString& column) const { return m_values.contains(column.toLower()); }
    vb::Variant value(const QString& column) const { return m_values.value(column.toLower()); }
    // The value as printed: trimmed text, dates "dd/mm/yyyy" unless a mask is given,
    // a zero date as blank.
    QString text(const QString& column, const QString& mask = {}) const;
    void set(const QString& column, const vb::Variant& v) { m_values.insert(column.toLower(), v); }

private:
    QString m_table;
    QHash<QString, vb::Variant> m_values;
};

// A value as a report prints it: masks through vb::Format; a yes/no value takes the
// first or second section of a mask "Sì;No" ("Sì"/"No" without a mask); dates
// default to "dd/mm/yyyy"; Null and the zero date print blank.
QString formatValue(const vb::Variant& v, const QString& mask);

// Whether the condition holds on a value, as a filter would judge it in the table
// (texts without regard to case; Null never holds).
bool holds(const Filter& f, const vb::Variant& v);

// Reads the header-row values of the filters and conditions of the template's tables.
// Raises vb::Error(ErrData) for a column the header row does not have.
void readHeaderValues(Template& tpl, const HeaderRow& header);

// Replaces each {Name} / {Name:mask} of text with what resolve gives for it.
QString expand(const QString& text, const std::function<QString(const Placeholder&)>& resolve);

// The rows of one report table, row-major: cells[row * columns + c].
struct TableData {
    int rows = 0;
    int columns = 0;
    int groups = 0;
    std::vector<QString> cells;        // formatted with the column's mask
    std::vector<double> numbers;       // value of each summed column (0 elsewhere)
    std::vector<QString> groupValues;  // rows x groups, formatted without a mask
    std::vector<QString> sumMasks;     // mask of each column, for its totals
    std::vector<QString> closing;      // the closing line's cells; empty: none
    // Sub-lines (Table::subField): those of row r are subStart[r] to subStart[r + 1] - 1,
    // each `columns` cells of subCells. Empty when the table has none.
    std::vector<int> subStart;
    std::vector<QString> subCells;
};

// Reads table `index` of the template: checks that the table and every field it names
// exist, builds the statement from the catalogue's names, binds the filter values and
// the header-row selection, and resolves its lookups and matches on the other tables
// of the template. Raises vb::Error(ErrData) naming what is missing.
TableData readTable(const Template& tpl, int index, const Sources& sources, const HeaderRow& header);

// The connection a template table reads from; raises vb::Error(ErrData) when the
// catalogue gives the table no data file or its database is not open.
db::Connection& connectionFor(const Sources& sources, int index, const QString& table);

}  // namespace report
