/*
 * Turns the tables of a template into the formatted cells, sums and group values that get laid
 * out. HeaderRow::read takes the single header row and readHeaderValues copies its values into the
 * filters that need them; only then can the filters become SQL in readTable or be tested in memory
 * by holds. readTable collects the fields it needs, builds one statement with positional
 * parameters and walks its rows once, with looked-up values fetched beforehand into hashes. Table
 * and field names are matched against the database's catalogue, and a name it lacks raises
 * vb::Error.
 */
#include "platform/report_data.h"

#include "platform/db.h"
#include "platform/error.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace report {

namespace {

// What every template may compute without its launch: the report code of the header row
// (the launcher stores the template's file name there, the heading shows the code).
const QHash<QString, ColumnFunction>& builtInFunctions() {
    static const QHash<QString, ColumnFunction> f{
        {QStringLiteral("CodiceRapporto"), [](const std::vector<vb::Variant>& v) {
             // No argument or a Null gives an empty code; "VOR_CAUSALI.RPT" gives "VOR_CAUSALI".
             return vb::Variant(v.empty() || v[0].isNull() ? QString() : reportCode(v[0].toString()));
         }}};
    return f;
}

}  // namespace

namespace {

QString quoted(const QString& identifier) {
    // Names reach here only after matching the catalogue and the identifier syntax.
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

QString databaseName(const db::Connection& conn) {
    return QFileInfo(conn.path()).fileName();
}

// A date the header row really holds: the zero date is what an unset date field carries.
std::optional<vb::Date> headerDate(const HeaderRow& header, const QString& column) {
    const vb::Variant v = header.value(column);
    std::optional<vb::Date> d;
    // A text is tried as an ISO date first and then with the looser parser. A value of another
    // type gives no date, which leaves the range open on that side.
    if (v.type() == vb::Variant::Type::Date) d = v.toDate();
    else if (v.type() == vb::Variant::Type::String) {
        const QString s = v.toString().trimmed();
        d = vb::Date::fromIso(s);
        if (!d) d = vb::ParseDate(s);
    }
    if (d && d->serial() == 0) d.reset();
    return d;
}

}  // namespace

QString formatValue(const vb::Variant& v, const QString& mask) {
    switch (v.type()) {
    case vb::Variant::Type::Empty:
    case vb::Variant::Type::Null:
        return {};
    case vb::Variant::Type::Bool: {
        const bool yes = v.toBool();
        if (mask.isEmpty()) return yes ? QStringLiteral("Sì") : QStringLiteral("No");
        // The mask holds the texts for yes and no: "X;-" prints "X" or "-", while "X" alone prints
        // "X" for yes and nothing for no.
        const int semi = mask.indexOf(QLatin1Char(';'));
        if (semi < 0) return yes ? mask : QString();
        return yes ? mask.left(semi) : mask.mid(semi + 1);
    }
    case vb::Variant::Type::Int:
        // Without a mask the integer is printed directly, so a large one loses no digits by
        // passing through a double.
        if (mask.isEmpty()) return QString::number(v.toLongLong());
        return vb::Format(v.toDouble(), mask);
    case vb::Variant::Type::Double:
        return vb::Format(v.toDouble(), mask.isEmpty() ? QStringLiteral("0.##########") : mask);
    case vb::Variant::Type::Date: {
        const vb::Date d = v.toDate();
        if (d.serial() == 0) return {};
        return vb::Format(d, mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : mask);
    }
    case vb::Variant::Type::DateTime:
    case vb::Variant::Type::String:
        break;
    }
    // The mask has no effect on texts. Only trailing spaces go, so a text indented with leading
    // spaces keeps its indent.
    QString s = v.toString();
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

QString expand(const QString& text, const std::function<QString(const Placeholder&)>& resolve) {
    if (!text.contains(QLatin1Char('{'))) return text;
    QString out;
    int from = 0;
    while (true) {
        const int open = text.indexOf(QLatin1Char('{'), from);
        const int close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0) {
            out += text.mid(from);
            return out;
        }
        out += text.mid(from, open - from);
        // The first colon divides name from mask, so "{Ora:hh:mm}" asks for Ora with the mask
        // "hh:mm". The name is trimmed, the mask is not. What resolve returns is not searched
        // again: a brace in a value prints as it is.
        const QString inner = text.mid(open + 1, close - open - 1);
        const int colon = inner.indexOf(QLatin1Char(':'));
        out += resolve(colon < 0 ? Placeholder{inner.trimmed(), {}}
                                 : Placeholder{inner.left(colon).trimmed(), inner.mid(colon + 1)});
        from = close + 1;
    }
}

HeaderRow HeaderRow::read(db::Connection& internal, const QString& table) {
    // A missing table is reported by name here, before the name goes into the SQL text. A table
    // with no row raises too, so a HeaderRow that is returned has its values.
    if (!internal.tableExists(table))
        throw vb::Error(ErrData, QStringLiteral("La tabella %1 non è presente nel DataBase %2")
                                     .arg(table, databaseName(internal)));
    db::Query q = internal.query(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(table));
    if (!q.next())
        throw vb::Error(ErrData, QStringLiteral("La tabella %1 non contiene la riga di intestazione").arg(table));
    HeaderRow h;
    h.m_table = table;
    for (int i = 0; i < q.columnCount(); ++i) h.set(q.columnName(i), q.value(i));
    return h;
}

QString HeaderRow::text(const QString& column, const QString& mask) const {
    // Trims both ends, where formatValue alone keeps leading spaces.
    return formatValue(value(column), mask).trimmed();
}

QString reportCode(const QString& codiceReport) {
    // Trimmed first, so that a suffix followed by spaces is still found at the end.
    QString codice = codiceReport.trimmed();
    if (codice.endsWith(QLatin1String(".RPT"), Qt::CaseInsensitive)) codice.chop(4);
    return codice;
}

db::Connection& connectionFor(const Sources& sources, int index, const QString& table) {
    // A number outside the array and a Null source both come out as -1 and raise. With sources 1,
    // 0, -1 table 0 is read from the account database, table 1 from the internal one, and table 2
    // raises. Tables with the same source get the very same connection object, which the check on
    // matches in readTable relies on.
    const int source = index >= 0 && index < int(sources.tableSource.size()) ? sources.tableSource[index] : -1;
    if (source < 0)
        throw vb::Error(ErrData, QStringLiteral("La tabella %1 (n. %2 del modello) non ha un DataBase nel catalogo dei rapporti")
                                     .arg(table).arg(index));
    db::Connection* conn = source == 0 ? sources.internal : sources.account;
    if (!conn || !conn->isOpen())
        throw vb::Error(ErrData, source == 0 ? QStringLiteral("DataBase interno non aperto (tabella %1)").arg(table)
                                             : QStringLiteral("Nessun DataBase di conto aperto (tabella %1)").arg(table));
    return *conn;
}

namespace {

// Checks a table and its fields against one database's catalogue.
class Catalogue {
public:
    Catalogue(db::Connection& conn, const QString& table) : m_conn(conn), m_table(table) {
        if (!conn.tableExists(table))
            throw vb::Error(ErrData, QStringLiteral("La tabella %1 non è presente nel DataBase %2")
                                         .arg(table, databaseName(conn)));
        m_columns = conn.columns(table);
    }
    // The field as the catalogue spells it; raises when the table has no such field.
    QString field(const QString& name) const {
        for (const QString& c : m_columns)
            if (c.compare(name, Qt::CaseInsensitive) == 0) return c;
        throw vb::Error(ErrData, QStringLiteral("Il campo %1 non è presente nella tabella %2 del DataBase %3")
                                     .arg(name, m_table, databaseName(m_conn)));
    }
    // alias."Field"
    QString qualified(const QString& alias, const QString& name) const { return alias + QLatin1Char('.') + quoted(field(name)); }

private:
    db::Connection& m_conn;
    QString m_table;
    QStringList m_columns;
};

// Indexed by int(Filter::Op), so the order here must follow that enumeration; an operator added to
// one needs the same place in the other.
const char* const kOps[] = {" = ", " <> ", " < ", " <= ", " > ", " >= ", " LIKE ", " NOT LIKE "};

bool isLike(const Filter& f) { return f.op == Filter::Op::Like || f.op == Filter::Op::NotLike; }

// A pattern's "*" and "?" as SQL's "%" and "_", the SQL wildcards taken literally.
QString sqlPattern(const QString& pattern) {
    // The pattern "10%*" becomes "10\%%", which finds the texts beginning with "10%". The
    // backslash works only because addFilter writes the matching ESCAPE clause.
    QString out;
    for (QChar c : pattern) {
        if (c == QLatin1Char('*')) out += QLatin1Char('%');
        else if (c == QLatin1Char('?')) out += QLatin1Char('_');
        else {
            if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
            out += c;
        }
    }
    return out;
}

// Does in memory what LIKE does in the query. The pattern must cover the whole text: "AB*" fits
// "abc" but not "xabc". Other characters are escaped, so a dot or a bracket in the pattern stands
// for itself.
bool matchesPattern(const QString& text, const QString& pattern) {
    QString re;
    for (QChar c : pattern) {
        if (c == QLatin1Char('*')) re += QStringLiteral(".*");
        else if (c == QLatin1Char('?')) re += QLatin1Char('.');
        else re += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(re),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption)
        .match(text)
        .hasMatch();
}

void addFilter(const Filter& f, const QString& name, QStringList& where, db::Params& params) {
    // Flag and operator together say which half is wanted: true with Eq and false with Ne both ask
    // for yes. No parameter is added, as the test is written out whole.
    if (f.kind == Filter::Kind::Bool) {
        // A yes/no column holds 0 or any non-zero (-1 included) for yes.
        const bool wantYes = f.flag == (f.op == Filter::Op::Eq);
        where << name + (wantYes ? QStringLiteral(" <> 0") : QStringLiteral(" = 0"));
        return;
    }
    if (isLike(f)) {
        where << name + QLatin1String(kOps[int(f.op)]) + QStringLiteral("? ESCAPE '\\'");
        params.push_back(vb::Variant(sqlPattern(f.text)));
        return;
    }
    where << name + QLatin1String(kOps[int(f.op)]) + QLatin1Char('?');
    // The one value pushed here belongs to the "?" just written. A header filter uses the value
    // stored by readHeaderValues; if it is Null, the SQL comparison is true for no row, and holds
    // agrees by returning false.
    params.push_back(f.kind == Filter::Kind::Header ? f.value
                     : f.kind == Filter::Kind::Text ? vb::Variant(f.text)
                                                    : vb::Variant(f.number));
}

}  // namespace

bool holds(const Filter& f, const vb::Variant& v) {
    // A Null counts as no. For a field holding -1 and a filter "not yes", yes equals the flag but
    // the operator is not Eq, so the result is false.
    if (f.kind == Filter::Kind::Bool) {
        const bool yes = !v.isNull() && v.toBool();
        return (yes == f.flag) == (f.op == Filter::Op::Eq);
    }
    // A Null fails the remaining tests, Ne and NotLike included, as it does in SQL.
    if (v.isNull()) return false;
    if (isLike(f)) return matchesPattern(v.toString(), f.text) == (f.op == Filter::Op::Like);
    int cmp = 0;
    auto compareNumbers = [&cmp](double x, double y) { cmp = x < y ? -1 : x > y ? 1 : 0; };
    if (f.kind == Filter::Kind::Header) {
        const vb::Variant& w = f.value;
        if (w.isNull() || w.isEmpty()) return false;
        // A numeric or yes/no header value compares only with another such value; against a text
        // or a date the filter fails whatever its operator. Two dates compare by serial, and other
        // pairs as trimmed text.
        if (w.isNumber() || w.type() == vb::Variant::Type::Bool) {
            if (!v.isNumber() && v.type() != vb::Variant::Type::Bool) return false;
            compareNumbers(v.toDouble(), w.toDouble());
        } else if (w.type() == vb::Variant::Type::Date && v.type() == vb::Variant::Type::Date) {
            compareNumbers(v.toDate().serial(), w.toDate().serial());
        } else {
            cmp = v.toString().trimmed().compare(w.toString().trimmed(), Qt::CaseInsensitive);
        }
    } else if (f.kind == Filter::Kind::Text) {
        cmp = v.toString().compare(f.text, Qt::CaseInsensitive);
    } else {
        if (!v.isNumber()) return false;
        compareNumbers(v.toDouble(), f.number);
    }
    switch (f.op) {
    case Filter::Op::Eq: return cmp == 0;
    case Filter::Op::Ne: return cmp != 0;
    case Filter::Op::Lt: return cmp < 0;
    case Filter::Op::Le: return cmp <= 0;
    case Filter::Op::Gt: return cmp > 0;
    case Filter::Op::Ge: return cmp >= 0;
    case Filter::Op::Like:
    case Filter::Op::NotLike: break;
    }
    return false;
}

void readHeaderValues(Template& tpl, const HeaderRow& header) {
    // Both addFilter and holds take f.value as it stands, so this must run before either of them
    // sees the template. It also finds a header column that does not exist before any table is
    // read. Blocks are covered as well as tables, because their filters and columns are later read
    // as tables of their own.
    auto read = [&header](Filter& f) {
        if (f.kind != Filter::Kind::Header) return;
        if (!header.has(f.headerColumn))
            throw vb::Error(ErrData, QStringLiteral("Il campo %1 non è presente nella tabella %2")
                                         .arg(f.headerColumn, header.table()));
        f.value = header.value(f.headerColumn);
    };
    auto readColumns = [&read](std::vector<Column>& columns) {
        for (Column& c : columns) {
            if (c.when) read(*c.when);
            if (c.negative) read(*c.negative);
        }
    };
    for (Table& t : tpl.tables) {
        for (Filter& f : t.filters) read(f);
        readColumns(t.columns);
        for (Block& b : t.blocks) {
            for (Filter& f : b.filters) read(f);
            if (b.when) read(*b.when);
            readColumns(b.columns);
        }
    }
}

namespace {

// The key a lookup compares: numbers by value, texts trimmed and without regard to case.
QString keyOf(const vb::Variant& v) {
    // Null, empty and blank text share the empty key.
    if (v.isNull() || v.isEmpty()) return {};
    if (v.isNumber()) {
        const double d = v.toDouble();
        // A whole number is written without decimals, so an integer 12, a double 12.0 and the text
        // "12" meet in the same key. Other numbers take 17 digits, enough to keep two different
        // doubles apart.
        return d == std::floor(d) ? QString::number(static_cast<long long>(d)) : QString::number(d, 'g', 17);
    }
    if (v.type() == vb::Variant::Type::Date) return QString::number(v.toDate().serial());
    return v.toString().trimmed().toLower();
}

// Key -> value of the field, from the first row of each key in the table's order.
QHash<QString, vb::Variant> readLookup(const Template& tpl, const Lookup& l, const QString& field,
                                       const Sources& sources) {
    const Table& other = tpl.tables[std::size_t(l.slot)];
    db::Connection& conn = connectionFor(sources, l.slot, other.name);
    const Catalogue cat(conn, other.name);
    QStringList where;
    db::Params params;
    // The filters of the other table apply here too, so a row they leave out is not found by the
    // lookup.
    for (const Filter& f : other.filters) addFilter(f, cat.qualified(QStringLiteral("l"), f.field), where, params);
    QStringList order;
    for (const Order& o : other.order) order << cat.qualified(QStringLiteral("l"), o.field) + (o.descending ? QStringLiteral(" DESC") : QString());
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3 AS l").arg(cat.qualified(QStringLiteral("l"), l.key),
                                                                 cat.qualified(QStringLiteral("l"), field), quoted(other.name));
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    QHash<QString, vb::Variant> out;
    db::Query q = conn.query(sql, params);
    while (q.next()) {
        const QString k = keyOf(q.value(0));
        // Inserting again would replace the value, so the check is what makes the first row win.
        // With the table ordered by date descending, each key gets its latest row.
        if (!out.contains(k)) out.insert(k, q.value(1));
    }
    return out;
}

}  // namespace

TableData readTable(const Template& tpl, int index, const Sources& sources, const HeaderRow& header) {
    const Table& t = tpl.tables[std::size_t(index)];
    db::Connection& conn = connectionFor(sources, index, t.name);
    const Catalogue cat(conn, t.name);
    const QString self = QStringLiteral("t");
    auto headerColumn = [&](const QString& name) {
        if (!header.has(name))
            throw vb::Error(ErrData, QStringLiteral("Il campo %1 non è presente nella tabella %2")
                                             .arg(name, header.table()));
    };

    QStringList select;
    // Gives the position of a field in the result, adding it when new. Asking for "Importo" and
    // then "importo" gives the same position, since qualified returns the catalogue's spelling.
    // Positions are kept in the sources below, so the list may only grow at its end.
    auto selectIndex = [&](const QString& name) {
        const QString actual = cat.qualified(self, name);
        for (int i = 0; i < select.size(); ++i)
            if (select[i] == actual) return i;
        select << actual;
        return int(select.size()) - 1;
    };
    // Each column and group reads either a field of the row or a looked-up value.
    struct Source {
        int at = -1;                                 // select index of the field or the lookup key
        std::optional<QHash<QString, vb::Variant>> map;  // set for a lookup
        int whenAt = -1;
        int negativeAt = -1;
        const ColumnFunction* compute = nullptr;  // applied to the value read
        std::vector<int> computeAt;                // its further arguments
    };
    // A field of the row, or the key of a looked-up one and its values.
    auto sourceOf = [&](const QString& field, const Lookup& lookup) {
        Source s;
        // For a lookup the row supplies only the linking field; the field asked for belongs to the
        // other table, whose values are read whole at this point, once for each column or group
        // that looks one up.
        s.at = selectIndex(lookup.slot >= 0 ? lookup.by : field);
        if (lookup.slot >= 0) s.map = readLookup(tpl, lookup, field, sources);
        return s;
    };
    std::vector<Source> columnSrc, groupSrc;
    for (const Column& c : t.columns) {
        Source s = sourceOf(c.field, c.lookup);
        if (c.when) s.whenAt = selectIndex(c.when->field);
        if (c.negative) s.negativeAt = selectIndex(c.negative->field);
        if (!c.compute.isEmpty()) {
            // The functions of the launch are searched first, so one of them can replace a
            // built-in of the same name. An entry that holds no function is refused like a missing
            // one. The pointer goes into the hash itself, which must not change until the rows are
            // read.
            const ColumnFunction* fn = nullptr;
            if (auto given = sources.functions.constFind(c.compute); given != sources.functions.constEnd())
                fn = &*given;
            else if (auto own = builtInFunctions().constFind(c.compute); own != builtInFunctions().constEnd())
                fn = &*own;
            if (!fn || !*fn)
                throw vb::Error(ErrData, QStringLiteral("La funzione %1 della colonna %2 non è data dal lancio del rapporto")
                                             .arg(c.compute, c.field));
            s.compute = fn;
            for (const QString& f : c.computeFields) s.computeAt.push_back(selectIndex(f));
        }
        columnSrc.push_back(std::move(s));
    }
    for (const Group& g : t.groups) groupSrc.push_back(sourceOf(g.field, g.lookup));
    const int closingAt = t.closingField.isEmpty() ? -1 : selectIndex(t.closingField);
    // Sub-lines: the field telling whether number n has one, and each column's field for n.
    auto numbered = [](const QString& field, int n) { return QString(field).replace(u'#', QString::number(n)); };
    std::vector<int> subPresentAt;
    std::vector<std::vector<int>> subColumnAt;  // [n - subFirst][column], -1 blank
    if (!t.subField.isEmpty()) {
        // Entry k of both lists stands for number subFirst + k, so with 1 to 3 the entries 0, 1
        // and 2 are filled together.
        for (int n = t.subFirst; n <= t.subLast; ++n) {
            subPresentAt.push_back(selectIndex(numbered(t.subField, n)));
            std::vector<int> at;
            for (const Column& c : t.columns) at.push_back(c.subField.isEmpty() ? -1 : selectIndex(numbered(c.subField, n)));
            subColumnAt.push_back(std::move(at));
        }
    }

    QStringList where;
    // Parameters are bound by position: each condition must push its values in the order in which
    // its question marks stand in the final text.
    db::Params params;
    for (const Filter& f : t.filters) addFilter(f, cat.qualified(self, f.field), where, params);
    if (!t.codesField.isEmpty()) {
        const QString name = cat.qualified(self, t.codesField);
        headerColumn(QStringLiteral("CodiceInizio"));
        headerColumn(QStringLiteral("CodiceFine"));
        // A blank end sets no limit on its side, but both columns must exist in the header row.
        // Codes equal to either end are included.
        const QString first = header.value(QStringLiteral("CodiceInizio")).toString().trimmed();
        const QString last = header.value(QStringLiteral("CodiceFine")).toString().trimmed();
        if (!first.isEmpty()) { where << name + QStringLiteral(" >= ?"); params.push_back(first); }
        if (!last.isEmpty()) { where << name + QStringLiteral(" <= ?"); params.push_back(last); }
    }
    if (!t.datesField.isEmpty()) {
        const QString name = cat.qualified(self, t.datesField);
        headerColumn(QStringLiteral("DataInizio"));
        headerColumn(QStringLiteral("DataFine"));
        // Both days are included, and a missing or zero date adds no condition.
        if (auto d = headerDate(header, QStringLiteral("DataInizio"))) { where << name + QStringLiteral(" >= ?"); params.push_back(*d); }
        if (auto d = headerDate(header, QStringLiteral("DataFine"))) { where << name + QStringLiteral(" <= ?"); params.push_back(*d); }
    }
    if (!t.sinceField.isEmpty()) {
        const QString name = cat.qualified(self, t.sinceField);
        headerColumn(QStringLiteral("DataInizio"));
        headerColumn(QStringLiteral("DataFine"));
        // For rows dated 1 January, 1 March and 1 June and a first day of 15 April, the latest
        // date not after it is 1 March, so the rows of March and June are kept. If no row is that
        // old, coalesce falls back on the first day itself.
        if (auto first = headerDate(header, QStringLiteral("DataInizio"))) {
            // The date of the row in force on the first day, among the rows the filters keep.
            QStringList inForce;
            db::Params inForceParams;
            for (const Filter& f : t.filters) addFilter(f, cat.qualified(QStringLiteral("s"), f.field), inForce, inForceParams);
            inForce << cat.qualified(QStringLiteral("s"), t.sinceField) + QStringLiteral(" <= ?");
            inForceParams.push_back(*first);
            where << QStringLiteral("%1 >= coalesce((SELECT max(%2) FROM %3 AS s WHERE %4), ?)")
                         .arg(name, cat.qualified(QStringLiteral("s"), t.sinceField), quoted(t.name),
                              inForce.join(QStringLiteral(" AND ")));
            // The subquery's values come first, ending with its own date, and then the fallback of
            // coalesce: the first day is therefore bound twice.
            params.insert(params.end(), inForceParams.begin(), inForceParams.end());
            params.push_back(*first);
        }
        if (auto last = headerDate(header, QStringLiteral("DataFine"))) { where << name + QStringLiteral(" <= ?"); params.push_back(*last); }
    }
    if (!t.selectionField.isEmpty()) {
        // The header column holds one character per position, counted from 1, and a row prints
        // when the character at its position is "0". With "0100" the rows numbered 1, 3 and 4
        // print and row 2 does not. A Null position or one below 1 reads the first character; one
        // past the end reads nothing, and the row is left out.
        headerColumn(t.selectionColumn);
        where << QStringLiteral("substr(?, max(coalesce(%1, 0), 1), 1) = '0'").arg(cat.qualified(self, t.selectionField));
        params.push_back(header.value(t.selectionColumn).toString());
    }
    QString join;
    QStringList matchOrder;
    if (t.match.slot >= 0) {
        const Table& other = tpl.tables[std::size_t(t.match.slot)];
        // Both tables stand in one statement, which runs on a single connection.
        if (&connectionFor(sources, t.match.slot, other.name) != &conn)
            throw vb::Error(ErrData, QStringLiteral("La tabella %1 deve stare nel DataBase della tabella %2")
                                         .arg(other.name, t.name));
        const Catalogue theirs(conn, other.name);
        const QString m = QStringLiteral("m");
        // IS, unlike "=", also pairs a Null with a Null.
        QStringList on{theirs.qualified(m, t.match.key) + QStringLiteral(" IS ") + cat.qualified(self, t.match.by)};
        db::Params onParams;
        for (const Filter& f : other.filters) addFilter(f, theirs.qualified(m, f.field), on, onParams);
        for (const Order& o : t.matchOrder) matchOrder << theirs.qualified(m, o.field) + (o.descending ? QStringLiteral(" DESC") : QString());
        // Without an order to take from the other table, EXISTS is enough, and it keeps a row once
        // however many partners it has.
        if (t.matchOrder.empty()) {
            where << QStringLiteral("EXISTS (SELECT 1 FROM %1 AS m WHERE %2)").arg(quoted(other.name), on.join(QStringLiteral(" AND ")));
            for (const vb::Variant& v : onParams) params.push_back(v);
        } else {
            // The matched rows give the order: one row each (a key the other table repeats
            // would repeat the row).
            join = QStringLiteral(" JOIN %1 AS m ON %2").arg(quoted(other.name), on.join(QStringLiteral(" AND ")));
            // The JOIN stands before WHERE in the text, so its values must lead: A for the join
            // and B, C for the conditions are bound as A, B, C.
            onParams.insert(onParams.end(), params.begin(), params.end());
            params = std::move(onParams);
        }
    }
    // Rows come grouped: the group fields (a looked-up group by its key) lead the order.
    QStringList order;
    // The orders added after the group fields only sort the rows inside a group.
    for (std::size_t g = 0; g < t.groups.size(); ++g) order << select[groupSrc[g].at];
    order << matchOrder;
    for (const Order& o : t.order) order << cat.qualified(self, o.field) + (o.descending ? QStringLiteral(" DESC") : QString());

    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + quoted(t.name) +
                  QStringLiteral(" AS t") + join;
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    db::Query q = conn.query(sql, params);
    TableData data;
    data.columns = int(t.columns.size());
    data.groups = int(t.groups.size());
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
        // Pushed for each column, before the test that may skip the rest, so that masks stay
        // aligned with columns. A looked-up or computed column is not checked, since the type of
        // the field read says nothing of its result; a value that is not a number adds 0 to the
        // sum.
        data.sumMasks.push_back(t.columns[c].mask);
        if (!t.columns[c].sum || columnSrc[c].map || columnSrc[c].compute) continue;
        const db::ColumnKind kind = q.columnKind(columnSrc[c].at);
        if (kind == db::ColumnKind::Text || kind == db::ColumnKind::Date || kind == db::ColumnKind::DateTime ||
            kind == db::ColumnKind::Bool)
            throw vb::Error(ErrData, QStringLiteral("Il campo %1 della tabella %2 non è numerico e non si può totalizzare")
                                         .arg(t.columns[c].field, t.name));
    }
    auto valueOf = [&q](const Source& s) {
        vb::Variant v = q.value(s.at);
        // A key that is not found gives Null, which can then print the column's nullText. A
        // computing function receives the value after the lookup, followed by its further fields
        // as the row holds them.
        if (s.map) v = s.map->value(keyOf(v), vb::Variant::null());
        if (!s.compute) return v;
        std::vector<vb::Variant> args{v};
        for (int at : s.computeAt) args.push_back(q.value(at));
        return (*s.compute)(args);
    };
    const int nc = data.columns;
    // Totals are dated 31/12/9999 or, in some printouts, 01/01/9999.
    const vb::Date closingDates[] = {vb::Date::fromYmd(9999, 12, 31), vb::Date::fromYmd(9999, 1, 1)};
    auto isClosingDate = [&](const vb::Variant& v) {
        if (v.isNull() || v.isEmpty() || v.type() != vb::Variant::Type::Date) return false;
        const vb::Date d = v.toDate();
        return d == closingDates[0] || d == closingDates[1];
    };
    // Kept for the whole table: a change of group does not reset them.
    std::vector<long double> running(std::size_t(nc), 0.0L);
    while (q.next()) {
        // Recognised by its date, this row enters neither the cells nor the sums, running totals
        // or row count. If there are several, the last one is kept.
        if (closingAt >= 0 && isClosingDate(q.value(closingAt))) {
            // The closing line: its own values, its dates blank, "Totale" in front.
            data.closing.clear();
            for (int c = 0; c < nc; ++c) {
                const Column& col = t.columns[std::size_t(c)];
                const vb::Variant v = valueOf(columnSrc[std::size_t(c)]);
                const bool blank = isClosingDate(v) || (col.blank && v.isNumber() && v.toDouble() == *col.blank);
                data.closing.push_back(blank ? QString() : formatValue(v, col.mask));
            }
            if (nc > 0 && data.closing.front().isEmpty()) data.closing.front() = QStringLiteral("Totale");
            continue;
        }
        for (int c = 0; c < nc; ++c) {
            const Column& col = t.columns[std::size_t(c)];
            const Source& src = columnSrc[std::size_t(c)];
            vb::Variant v = valueOf(src);
            // A value the table lacks, not one the column's condition leaves out.
            const bool missing = (v.isNull() || v.isEmpty()) && !(col.when && !holds(*col.when, q.value(src.whenAt)));
            if (col.when && !holds(*col.when, q.value(src.whenAt))) v = vb::Variant::null();
            // The sign is turned before the value is used, so 120 counts as -120 in the cell, the
            // running total and the sum alike.
            if (col.negative && v.isNumber() && holds(*col.negative, q.value(src.negativeAt))) v = vb::Variant(-v.toDouble());
            const QString* listed = nullptr;
            if (v.isNumber())
                for (const auto& [value, text] : col.valueTexts)
                    if (v.toDouble() == value) listed = &text;
            // The first case that fits decides the cell. A value shown by a listed text or by
            // nullText therefore does not reach the running total, though a number still enters
            // the sum below. Values 100, Null and -30 in a running column without nullText print
            // 100, 100 and 70.
            if (!col.detail) {
                data.cells.push_back(QString());
            } else if (listed) {
                data.cells.push_back(*listed);
            } else if (missing && !col.nullText.isEmpty()) {
                data.cells.push_back(col.nullText);
            } else if (col.running) {
                running[std::size_t(c)] += v.isNumber() ? v.toDouble() : 0.0;
                data.cells.push_back(formatValue(vb::Variant(double(running[std::size_t(c)])), col.mask));
            } else if (col.blank && v.isNumber() && v.toDouble() == *col.blank) {
                data.cells.push_back(QString());
            } else {
                data.cells.push_back(formatValue(v, col.mask));
            }
            // One entry per cell, 0 where there is nothing to add, so that column c of row r is at
            // r * columns + c here as in cells.
            data.numbers.push_back(col.sum && v.isNumber() ? v.toDouble() : 0.0);
        }
        for (int g = 0; g < data.groups; ++g) data.groupValues.push_back(formatValue(valueOf(groupSrc[std::size_t(g)]), {}));
        if (!t.subField.isEmpty()) {
            // Holds where each row's sub-lines begin, with one closing entry more than there are
            // rows: rows with 2, 0 and 1 lines give 0, 2, 2, 3. A table without rows leaves it
            // empty.
            if (data.subStart.empty()) data.subStart.push_back(0);
            int lines = 0;
            for (std::size_t k = 0; k < subPresentAt.size(); ++k) {
                const vb::Variant present = q.value(subPresentAt[k]);
                // A Null, empty or zero field means that this number has no sub-line; the ones
                // after it are still looked at.
                if (present.isNull() || present.isEmpty() || (present.isNumber() && present.toDouble() == 0)) continue;
                for (int c = 0; c < nc; ++c) {
                    const Column& col = t.columns[std::size_t(c)];
                    const int at = subColumnAt[k][std::size_t(c)];
                    data.subCells.push_back(at < 0 ? QString() : formatValue(q.value(at), col.subMask.isEmpty() ? col.mask : col.subMask));
                }
                ++lines;
            }
            data.subStart.push_back(data.subStart.back() + lines);
        }
        ++data.rows;
    }
    return data;
}

}  // namespace report
