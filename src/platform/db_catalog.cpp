#include "platform/db_catalog.h"

#include "platform/error.h"

#include <QSet>

namespace db::catalog {

namespace {

// For comparison only: " clienti " and "CLIENTI" give the same key.
QString key(const QString& name) { return name.trimmed().toUpper(); }

// Turns an absent table into a DatabaseQuery error before any SQL is built on its name.
QString requireTable(Connection& conn, const QString& table) {
    const QString stored = storedTableName(conn, table);
    if (stored.isEmpty())
        throw vb::Error(vb::ErrorCode::DatabaseQuery, QStringLiteral("Tabella %1 non trovata").arg(table.trimmed()));
    return stored;
}

// The column name an entry of CREATE TABLE starts with.
QString definedName(const QString& definition) {
    // A quoted name may hold spaces: "Data fine" DATE yields Data fine, while Importo REAL stops
    // at the first space and yields Importo.
    const QString d = definition.trimmed();
    if (d.startsWith(u'"')) {
        const qsizetype end = d.indexOf(u'"', 1);
        return end > 0 ? d.mid(1, end - 1) : d.mid(1);
    }
    const qsizetype space = d.indexOf(u' ');
    return space < 0 ? d : d.left(space);
}

}  // namespace

// Doubles inner quotes so that a name cannot end its own quoting: a"b becomes "a""b".
QString quoted(const QString& name) {
    QString q = name;
    q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Returns the empty string when no table matches, which tableExists and requireTable test. Views
// are not found, since Connection::tables leaves them out.
QString storedTableName(Connection& conn, const QString& table) {
    const QString wanted = key(table);
    for (const QString& t : conn.tables())
        if (key(t) == wanted)
            return t;
    return {};
}

bool tableExists(Connection& conn, const QString& table) { return !storedTableName(conn, table).isEmpty(); }

std::vector<ColumnInfo> columns(Connection& conn, const QString& table) {
    const QString stored = requireTable(conn, table);
    std::vector<ColumnInfo> out;
    // In table_info, field 1 is the name, 2 the declared type and 5 the column's place in the
    // primary key, counted from 1, or 0 outside it.
    Query q = conn.query(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(stored)));
    while (q.next())
        out.push_back({q.getText(1), q.getText(2).toUpper(), q.getInt(5) > 0});
    return out;
}

// An absent table raises through columns() instead of giving false.
bool columnExists(Connection& conn, const QString& table, const QString& column) {
    const QString wanted = key(column);
    for (const ColumnInfo& c : columns(conn, table))
        if (key(c.name) == wanted)
            return true;
    return false;
}

std::vector<IndexInfo> indexes(Connection& conn, const QString& table) {
    const QString stored = requireTable(conn, table);
    std::vector<IndexInfo> out;
    {
        // Origin "c" marks indexes made by CREATE INDEX; those SQLite builds itself for PRIMARY
        // KEY and UNIQUE constraints are left out, as they cannot be created by name.
        Query q = conn.query(QStringLiteral("PRAGMA index_list(%1)").arg(quoted(stored)));
        while (q.next())
            if (q.getText(3) == QLatin1String("c"))
                out.push_back({q.getText(1), {}, q.getInt(2) != 0});
    }
    for (IndexInfo& ix : out) {
        Query q = conn.query(QStringLiteral("PRAGMA index_info(%1)").arg(quoted(ix.name)));
        while (q.next()) ix.columns << q.getText(2);
    }
    return out;
}

bool indexExists(Connection& conn, const QString& table, const QString& index) {
    const QString wanted = key(index);
    for (const IndexInfo& ix : indexes(conn, table))
        if (key(ix.name) == wanted)
            return true;
    return false;
}

// Empty both without a key and with a composite one, since a key of two columns leaves count at 2.
QString primaryKeyColumn(Connection& conn, const QString& table) {
    QString found;
    int count = 0;
    for (const ColumnInfo& c : columns(conn, table))
        if (c.primaryKey) {
            found = c.name;
            ++count;
        }
    return count == 1 ? found : QString();
}

// Definitions enter the SQL as written, so a column name that needs quotes must arrive already
// quoted.
void createTable(Connection& conn, const QString& table, const QStringList& definitions) {
    conn.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(table.trimmed()), definitions.join(QStringLiteral(", "))));
}

void dropTable(Connection& conn, const QString& table) {
    conn.exec(QStringLiteral("DROP TABLE %1").arg(quoted(requireTable(conn, table))));
}

void addColumn(Connection& conn, const QString& table, const QString& definition) {
    conn.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(requireTable(conn, table)), definition));
}

void dropColumn(Connection& conn, const QString& table, const QString& column) {
    const QString stored = requireTable(conn, table);
    QString storedColumn;
    for (const ColumnInfo& c : columns(conn, stored))
        if (key(c.name) == key(column))
            storedColumn = c.name;
    if (storedColumn.isEmpty())
        throw vb::Error(vb::ErrorCode::DatabaseQuery,
                        QStringLiteral("Colonna %1 non trovata nella tabella %2").arg(column.trimmed(), stored));
    // A refused drop changes nothing, so the rebuild starts from the same table.
    const bool indexed = [&] {
        for (const IndexInfo& ix : indexes(conn, stored))
            for (const QString& c : ix.columns)
                if (key(c) == key(storedColumn))
                    return true;
        return false;
    }();
    if (!indexed) {
        // A refusal here, such as for a primary key column, is swallowed and the rebuild below
        // takes over.
        try {
            conn.exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoted(stored), quoted(storedColumn)));
            return;
        } catch (const vb::Error&) {
        }
    }
    // The rebuild keeps each remaining column as declared.
    QStringList definitions;
    for (const ColumnInfo& c : columns(conn, stored)) {
        if (key(c.name) == key(storedColumn))
            continue;
        QString def = quoted(c.name);
        if (!c.declaredType.isEmpty())
            def += u' ' + c.declaredType;
        if (c.primaryKey)
            def += QStringLiteral(" PRIMARY KEY");
        definitions << def;
    }
    rebuildTable(conn, stored, definitions);
}

// The index takes the column's own name, so indexExists finds it under that name.
void createIndex(Connection& conn, const QString& table, const QString& column) {
    conn.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                  .arg(quoted(column.trimmed()), quoted(requireTable(conn, table)), quoted(column.trimmed())));
}

// Columns are carried over by name. With old columns A, B, C and definitions for A, C, D, the
// values of A and C are copied, B is lost and D starts at its default, or NULL.
void rebuildTable(Connection& conn, const QString& table, const QStringList& definitions) {
    const QString stored = requireTable(conn, table);
    QSet<QString> oldColumns;
    for (const ColumnInfo& c : columns(conn, stored)) oldColumns.insert(key(c.name));
    QStringList shared;
    QSet<QString> newColumns;
    for (const QString& def : definitions) {
        const QString name = definedName(def);
        newColumns.insert(key(name));
        if (oldColumns.contains(key(name)))
            shared << quoted(name);
    }
    // Read before the drop, which deletes the indexes with their table. Only non-unique indexes
    // whose columns all survive are kept: without B, one on (A, B) goes and one on (C) stays.
    std::vector<IndexInfo> keep;
    for (const IndexInfo& ix : indexes(conn, stored)) {
        bool remains = !ix.unique;
        for (const QString& c : ix.columns) remains = remains && newColumns.contains(key(c));
        if (remains)
            keep.push_back(ix);
    }
    // The rebuilt table takes the caller's spelling, which may differ in case from the stored one;
    // dropColumn passes the stored name and so preserves it.
    const QString name = table.trimmed();
    const QString temporary = name + QStringLiteral("_ricostruzione");
    createTable(conn, temporary, definitions);
    if (!shared.isEmpty()) {
        const QString list = shared.join(QStringLiteral(", "));
        conn.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(quoted(temporary), list, quoted(stored)));
    }
    // The old table goes only after the copy has succeeded, and must go before the rename, which
    // needs its name free.
    conn.exec(QStringLiteral("DROP TABLE %1").arg(quoted(stored)));
    conn.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(temporary), quoted(name)));
    // Created last because index names are unique in a database, and the old ones held theirs
    // until the drop.
    for (const IndexInfo& ix : keep) {
        QStringList cols;
        for (const QString& c : ix.columns) cols << quoted(c);
        conn.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(quoted(ix.name), quoted(name), cols.join(u',')));
    }
}

// Overwrites the column in every row and returns the number of rows changed; the value is bound,
// so a Null variant stores NULL.
int fillColumn(Connection& conn, const QString& table, const QString& column, const vb::Variant& value) {
    return conn.exec(
        QStringLiteral("UPDATE %1 SET %2 = ?").arg(quoted(requireTable(conn, table)), quoted(column.trimmed())),
        {value});
}

}  // namespace db::catalog
