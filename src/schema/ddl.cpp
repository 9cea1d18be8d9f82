/*
 * Turns the table, column and index descriptors into SQLite statements and runs them. Each
 * column's type text goes into its definition, the definitions are joined into one CREATE TABLE,
 * and createTable executes that before the CREATE INDEX statements, which need the table to exist.
 */
#include "schema/ddl.h"

#include "platform/db.h"

namespace schema {

namespace {
// Wraps the name without escaping it, so a descriptor name must not contain a double quote.
QString quoted(const char* name) { return QLatin1Char('"') + QLatin1String(name) + QLatin1Char('"'); }
}  // namespace

QString columnType(const Column& c) {
    switch (c.kind) {
    case Kind::Text:
        return QStringLiteral("TEXT(%1) COLLATE NOCASE").arg(c.size);
    case Kind::Short:
    case Kind::Long:
        // With exactly this type text SQLite makes the column an alias of the rowid, so no
        // separate key index is built.
        return c.primaryKey ? QStringLiteral("INTEGER PRIMARY KEY") : QStringLiteral("INTEGER");
    case Kind::Counter:
        // AUTOINCREMENT: an id once given is never given again, even after its row
        // (the highest) was deleted; movements and details refer to these ids.
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case Kind::Single:
        return QStringLiteral("FLOAT");
    case Kind::Double:
        return QStringLiteral("DOUBLE");
    case Kind::Date:
        return QStringLiteral("DATE");
    case Kind::Boolean:
        return QStringLiteral("BOOLEAN");
    case Kind::Variant:
        // The empty text makes columnDefinition emit the bare name; SQLite then keeps each value
        // in the type it was bound with.
        return QString();
    }
    return QString();
}

QString columnDefinition(const Column& c) {
    const QString type = columnType(c);
    return type.isEmpty() ? quoted(c.name) : quoted(c.name) + QLatin1Char(' ') + type;
}

QString createTableSql(const Table& t) {
    QStringList defs;
    defs.reserve(static_cast<int>(t.columns.size()));
    for (const Column& c : t.columns) defs << columnDefinition(c);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(t.name), defs.join(QStringLiteral(", ")));
}

QStringList createIndexSql(const Table& t) {
    QStringList out;
    for (const Index& ix : t.indexes)
        out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(quoted(ix.name), quoted(t.name), quoted(ix.column));
    return out;
}

void createTable(db::Connection& conn, const Table& t) {
    conn.exec(createTableSql(t));
    for (const QString& sql : createIndexSql(t)) conn.exec(sql);
}

}  // namespace schema
