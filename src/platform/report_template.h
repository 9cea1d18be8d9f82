#pragma once

// A report template: the declarative description of one printout, read from
// reports/<CODE>.RPT (format in reports/FORMAT.txt). Parsing checks the syntax
// only; table, field and header-column names are checked against the databases
// when the report is rendered, since they depend on the files the report runs on.

#include "platform/vb.h"

#include <QString>
#include <QStringList>

#include <optional>

#include <vector>

namespace report {

// Result numbers of a report run (0: done). The launcher shows "Errore " + number.
inline constexpr long ErrTemplateMissing = 20507;  // no template file
inline constexpr long ErrTemplateInvalid = 20525;  // the template has a bad line
inline constexpr long ErrNoPrinter = 20526;        // no printer installed
inline constexpr long ErrData = 20532;             // table, field or data file missing
inline constexpr long ErrOutput = 20535;           // the file or printer refused the output
inline constexpr long ErrCancelled = 20545;        // the user cancelled

enum class Align { Left, Center, Right };
enum class Orientation { Portrait, Landscape };

// A value read from another template table by key: the row of table `slot` whose
// field `key` equals this row's field `by` (the first such row in that table's order).
// The two tables may live in different databases.
struct Lookup {
    int slot = -1;  // -1: none
    QString key;    // field of the other table
    QString by;     // field of this table
    int line = 0;
};

// A condition on a field of the table: field op value, value bound.
struct Filter {
    // Like/NotLike: a text pattern, "*" any run of characters, "?" any one.
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Like, NotLike };
    // Header: the value is the header row's column headerColumn, read when the report runs.
    enum class Kind { Number, Text, Bool, Header };
    QString field;
    Op op = Op::Eq;
    Kind kind = Kind::Number;
    double number = 0;
    QString text;
    bool flag = false;
    QString headerColumn;
    vb::Variant value;  // Header: the column's value once read
    int line = 0;
};

struct Width {
    enum class Unit { Mm, Chars, Rest };  // Rest: shares the width the other columns leave
    Unit unit = Unit::Rest;
    double value = 0;
};

struct Column {
    QString field;
    QString caption;
    Width width;
    Align align = Align::Left;
    QString mask;       // vb::Format mask; for a yes/no field "text if yes;text if no"
    bool sum = false;   // summed in group footers and report totals
    // An amount of one currency: printed only when the header row's Divisa is that
    // currency (true Lire, false Euro); None: always.
    enum class Currency { None, Lire, Euro } currency = Currency::None;
    QString maskLire;   // the mask when the header row's Divisa is Lire; empty: mask
    bool running = false;         // prints the sum of the field down to its row
    std::optional<double> blank;  // a value equal to it prints blank
    QString nullText;             // printed for a Null value (not for one "when" leaves out)
    std::vector<std::pair<double, QString>> valueTexts;  // a value equal to the number prints the text
    // field names a field of the lookup's table instead of this one.
    Lookup lookup;
    // Shown (and summed) only on rows where the condition holds: blank and 0 elsewhere.
    std::optional<Filter> when;
    // Taken with the opposite sign on rows where the condition holds (a signed amount
    // whose sums are a balance).
    std::optional<Filter> negative;
    bool detail = true;  // false: printed only in the sums lines
    // The cell is what the launch's function of this name makes of the field's value and
    // of the values of the further fields of the row (computeFields).
    QString compute;
    QStringList computeFields;
    // On the sub-lines of a row (Table::subField): the field with the sub-line's number in
    // place of "#", printed with subMask (mask when empty). Empty: blank on sub-lines.
    QString subField;
    QString subMask;
    int line = 0;       // line of its section, for messages
};

// A break on a field: a header line before the first row of each value and a
// footer line (with the sums of the summed columns) after its last row.
struct Group {
    QString field;
    QString header;  // {value}
    QString footer;  // {value}, {count}
    // field names a field of the lookup's table: the rows come in the order of the
    // key field of this table (lookup.by) and break where the looked-up value changes.
    Lookup lookup;
    int line = 0;
};

struct Order {
    QString field;
    bool descending = false;
};

// A block of a table: the table's rows that also pass the block's own filters, printed
// under a heading line with the block's own columns, groups and totals (the table's
// when the block declares none). One table read as several lists, e.g. the sections of
// a summary told apart by a flag field.
struct Block {
    QString heading;  // {Column} of the header row
    std::vector<Filter> filters;
    // Printed only while this condition on a column of the header row holds.
    std::optional<Filter> when;
    std::vector<Column> columns;
    std::vector<Group> groups;
    bool totals = false;
    QString totalsCaption;
    int line = 0;
};

// One report table: its rows, in order, printed as a block of detail lines.
struct Table {
    QString name;
    std::vector<Order> order;
    std::vector<Filter> filters;
    QString codesField;  // between CodiceInizio and CodiceFine of the header row
    QString datesField;  // between DataInizio and DataFine of the header row
    // From the row in force on DataInizio (the latest dated on or before it, among the
    // rows the filters keep) through DataFine.
    QString sinceField;
    // A row whose date field holds 31/12/9999 or 01/01/9999 is the table's closing line:
    // printed last, in bold under a rule, as a total and not a date.
    QString closingField;
    // Keeps a row when the character of the header column at the position given by the
    // field's value is "0" (a value of 0 or less reads position 1; past the end: left out).
    QString selectionField, selectionColumn;
    // Keeps a row only when table `slot` (with its own filters, in the same database)
    // has a row whose field `key` equals this row's field `by`; matchOrder then orders
    // the rows by fields of that row (after the groups, before `order`).
    Lookup match;
    std::vector<Order> matchOrder;
    // A row's numbered column groups as sub-lines under it: one for each number n from
    // subFirst to subLast whose subField (n in place of "#") is neither Null nor 0.
    QString subField;
    int subFirst = 0, subLast = -1;
    // A table read only by the lookups and matches of others, never printed.
    bool print = true;
    std::vector<Column> columns;
    std::vector<Group> groups;  // outermost first
    bool totals = false;
    QString totalsCaption;  // {count}
    // Printed as one list per block, in their order; empty: one list of all the rows.
    std::vector<Block> blocks;
    // The bold line above the column headings (a block's heading once expanded).
    QString heading;
    int line = 0;
};

// The lists a table prints: itself when it has no blocks, else one table per block,
// with the block's filters added to its own and the block's heading, columns, groups
// and totals.
std::vector<Table> blocksOf(const Table& table);

struct Template {
    QString name;  // the file's base name, e.g. VOR_CAUSALI
    QString title;
    Orientation orientation = Orientation::Portrait;
    double marginLeft = 15, marginTop = 12, marginRight = 15, marginBottom = 12;  // mm
    double fontSize = 8.5;  // points, detail lines
    bool letterhead = true;
    bool period = false;
    bool holder = false;
    QStringList lines;  // further heading lines; {Column} of the header row
    QString footerLeft = QStringLiteral("Stampato il {DataStampa}");
    QString footerCenter;
    QString footerRight = QStringLiteral("Pagina {page} di {pages}");
    std::vector<Table> tables;  // table k of the catalogue row is tables[k]

    // Raise vb::Error: report::ErrTemplateMissing when the file cannot be read,
    // report::ErrTemplateInvalid with "<name>, riga <n>: <what>" for a bad line.
    static Template parse(const QString& text, const QString& name);
    static Template load(const QString& path);
};

// The {Name} or {Name:mask} placeholders of a text, in order.
struct Placeholder {
    QString name;
    QString mask;
};
std::vector<Placeholder> placeholders(const QString& text);

// The template file of a report name read from a catalogue row: reportsFolder + name +
// ".RPT", found as load finds it. The name must be a plain file name (no folder
// separator, "..", drive or control character): otherwise vb::Error ErrTemplateMissing,
// and nothing outside the folder is reached.
QString templateFile(const QString& reportsFolder, const QString& name);

// Finds a file whose name matches without regard to case (callers build ".rpt"
// names, the files are ".RPT"); the path unchanged when nothing matches.
QString resolvePath(const QString& path);

}  // namespace report
