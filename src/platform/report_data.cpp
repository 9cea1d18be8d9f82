#include "platform/report_data.h"

#include "platform/db.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/sql.h"

#include <QFileInfo>

namespace report {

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
        const int semi = mask.indexOf(QLatin1Char(';'));
        if (semi < 0) return yes ? mask : QString();
        return yes ? mask.left(semi) : mask.mid(semi + 1);
    }
    case vb::Variant::Type::Int:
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
        const QString inner = text.mid(open + 1, close - open - 1);
        const int colon = inner.indexOf(QLatin1Char(':'));
        out += resolve(colon < 0 ? Placeholder{inner.trimmed(), {}}
                                 : Placeholder{inner.left(colon).trimmed(), inner.mid(colon + 1)});
        from = close + 1;
    }
}

HeaderRow HeaderRow::read(db::Connection& internal) {
    const QString table = schema::sql::name(schema::VOR_HReports::name);
    if (!internal.tableExists(table))
        throw vb::Error(ErrData, QStringLiteral("La tabella %1 non è presente nel DataBase %2")
                                     .arg(table, databaseName(internal)));
    db::Query q = internal.query(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(table));
    if (!q.next())
        throw vb::Error(ErrData, QStringLiteral("La tabella %1 non contiene la riga di intestazione").arg(table));
    HeaderRow h;
    for (int i = 0; i < q.columnCount(); ++i) h.set(q.columnName(i), q.value(i));
    return h;
}

QString HeaderRow::text(const QString& column, const QString& mask) const {
    return formatValue(value(column), mask).trimmed();
}

db::Connection& connectionFor(const Sources& sources, int index, const QString& table) {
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

TableData readTable(const Table& t, int index, db::Connection& conn, const HeaderRow& header) {
    if (!conn.tableExists(t.name))
        throw vb::Error(ErrData, QStringLiteral("La tabella %1 non è presente nel DataBase %2")
                                     .arg(t.name, databaseName(conn)));
    const QStringList catalogue = conn.columns(t.name);
    auto field = [&](const QString& name) -> QString {
        for (const QString& c : catalogue)
            if (c.compare(name, Qt::CaseInsensitive) == 0) return c;
        throw vb::Error(ErrData, QStringLiteral("Il campo %1 non è presente nella tabella %2 del DataBase %3")
                                     .arg(name, t.name, databaseName(conn)));
    };
    auto headerColumn = [&](const QString& name) {
        if (!header.has(name))
            throw vb::Error(ErrData, QStringLiteral("Il campo %1 non è presente nella tabella %2")
                                             .arg(name, schema::sql::name(schema::VOR_HReports::name)));
    };

    QStringList select;
    auto selectIndex = [&](const QString& name) {
        const QString actual = field(name);
        for (int i = 0; i < select.size(); ++i)
            if (select[i] == actual) return i;
        select << actual;
        return int(select.size()) - 1;
    };
    std::vector<int> columnAt, groupAt;
    for (const Column& c : t.columns) columnAt.push_back(selectIndex(c.field));
    for (const Group& g : t.groups) groupAt.push_back(selectIndex(g.field));
    const int closingAt = t.closingField.isEmpty() ? -1 : selectIndex(t.closingField);

    QStringList where;
    db::Params params;
    static const char* const ops[] = {" = ", " <> ", " < ", " <= ", " > ", " >= "};
    for (const Filter& f : t.filters) {
        const QString name = quoted(field(f.field));
        if (f.kind == Filter::Kind::Bool) {
            // A yes/no column holds 0 or any non-zero (-1 included) for yes.
            const bool wantYes = f.flag == (f.op == Filter::Op::Eq);
            where << name + (wantYes ? QStringLiteral(" <> 0") : QStringLiteral(" = 0"));
            continue;
        }
        where << name + QLatin1String(ops[int(f.op)]) + QLatin1Char('?');
        params.push_back(f.kind == Filter::Kind::Text ? vb::Variant(f.text) : vb::Variant(f.number));
    }
    if (!t.codesField.isEmpty()) {
        const QString name = quoted(field(t.codesField));
        namespace H = schema::VOR_HReports;
        headerColumn(schema::sql::name(H::CodiceInizio));
        headerColumn(schema::sql::name(H::CodiceFine));
        const QString first = header.value(schema::sql::name(H::CodiceInizio)).toString().trimmed();
        const QString last = header.value(schema::sql::name(H::CodiceFine)).toString().trimmed();
        if (!first.isEmpty()) { where << name + QStringLiteral(" >= ?"); params.push_back(first); }
        if (!last.isEmpty()) { where << name + QStringLiteral(" <= ?"); params.push_back(last); }
    }
    if (!t.datesField.isEmpty()) {
        const QString name = quoted(field(t.datesField));
        headerColumn(QStringLiteral("DataInizio"));
        headerColumn(QStringLiteral("DataFine"));
        if (auto d = headerDate(header, QStringLiteral("DataInizio"))) { where << name + QStringLiteral(" >= ?"); params.push_back(*d); }
        if (auto d = headerDate(header, QStringLiteral("DataFine"))) { where << name + QStringLiteral(" <= ?"); params.push_back(*d); }
    }
    // Rows come grouped: the group fields lead the order.
    QStringList order;
    for (const Group& g : t.groups) order << quoted(field(g.field));
    for (const Order& o : t.order) order << quoted(field(o.field)) + (o.descending ? QStringLiteral(" DESC") : QString());

    QStringList selectQuoted;
    for (const QString& s : select) selectQuoted << quoted(s);
    QString sql = QStringLiteral("SELECT ") + selectQuoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + quoted(t.name);
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));

    db::Query q = conn.query(sql, params);
    TableData data;
    data.columns = int(t.columns.size());
    data.groups = int(t.groups.size());
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
        data.sumMasks.push_back(t.columns[c].mask);
        if (!t.columns[c].sum) continue;
        const db::ColumnKind kind = q.columnKind(columnAt[c]);
        if (kind == db::ColumnKind::Text || kind == db::ColumnKind::Date || kind == db::ColumnKind::DateTime ||
            kind == db::ColumnKind::Bool)
            throw vb::Error(ErrData, QStringLiteral("Il campo %1 della tabella %2 non è numerico e non si può totalizzare")
                                         .arg(t.columns[c].field, t.name));
    }
    const int nc = data.columns;
    const vb::Date closingDate = vb::Date::fromYmd(9999, 12, 31);
    auto isClosingDate = [&](const vb::Variant& v) {
        return !v.isNull() && !v.isEmpty() && v.type() == vb::Variant::Type::Date && v.toDate() == closingDate;
    };
    std::vector<long double> running(std::size_t(nc), 0.0L);
    while (q.next()) {
        if (closingAt >= 0 && isClosingDate(q.value(closingAt))) {
            // The closing line: its own values, its dates blank, "Totale" in front.
            data.closing.clear();
            for (int c = 0; c < nc; ++c) {
                const Column& col = t.columns[std::size_t(c)];
                const vb::Variant v = q.value(columnAt[std::size_t(c)]);
                const bool blank = isClosingDate(v) || (col.blank && v.isNumber() && v.toDouble() == *col.blank);
                data.closing.push_back(blank ? QString() : formatValue(v, col.mask));
            }
            if (nc > 0 && data.closing.front().isEmpty()) data.closing.front() = QStringLiteral("Totale");
            continue;
        }
        for (int c = 0; c < nc; ++c) {
            const Column& col = t.columns[std::size_t(c)];
            const vb::Variant v = q.value(columnAt[std::size_t(c)]);
            if (col.running) {
                running[std::size_t(c)] += v.isNumber() ? v.toDouble() : 0.0;
                data.cells.push_back(formatValue(vb::Variant(double(running[std::size_t(c)])), col.mask));
            } else if (col.blank && v.isNumber() && v.toDouble() == *col.blank) {
                data.cells.push_back(QString());
            } else {
                data.cells.push_back(formatValue(v, col.mask));
            }
            data.numbers.push_back(col.sum && v.isNumber() ? v.toDouble() : 0.0);
        }
        for (int g = 0; g < data.groups; ++g) data.groupValues.push_back(formatValue(q.value(groupAt[std::size_t(g)]), {}));
        ++data.rows;
    }
    return data;
}

}  // namespace report
