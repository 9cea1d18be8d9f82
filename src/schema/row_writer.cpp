/*
 * Turns one column list into an INSERT prepared at once and an UPDATE prepared at its first use.
 * The constructor fills the names, the placeholders and the SINGLE flags in the same order, and
 * both writes pass their values through bound, which matches them to those flags by position
 * alone.
 */
#include "schema/row_writer.h"

#include "platform/error.h"
#include "platform/vb.h"

#include <QStringList>

namespace schema {

RowWriter::RowWriter(db::Connection& conn, const Table& table, std::initializer_list<const char*> columns)
    : RowWriter(conn, table, std::vector<const char*>(columns)) {}

RowWriter::RowWriter(db::Connection& conn, const Table& table, const std::vector<const char*>& columns)
    : m_conn(conn), m_table(table) {
    QStringList marks;
    for (const char* name : columns) {
        const Column* c = table.find(name);
        if (!c)
            throw vb::Error(vb::ErrorCode::InvalidArgument,
                            QStringLiteral("La tabella %1 non ha la colonna %2")
                                .arg(QLatin1String(table.name), QLatin1String(name)));
        m_names << QLatin1String(c->name);
        marks << QStringLiteral("?");
        m_single.push_back(c->kind == Kind::Single);
    }
    m_insert = std::make_unique<db::Statement>(
        conn, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(QLatin1String(table.name), m_names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
}

db::Params RowWriter::bound(const db::Params& values) const {
    // The loop below indexes m_single by the value's position, so the counts must agree first.
    if (values.size() != m_single.size())
        throw vb::Error(vb::ErrorCode::InvalidArgument,
                        QStringLiteral("%1 valori per %2 colonne").arg(values.size()).arg(m_single.size()));
    db::Params out = values;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (m_single[i] && !out[i].isNull() && !out[i].isEmpty()) out[i] = vb::Single(out[i].toDouble());
    return out;
}

long long RowWriter::insert(const db::Params& values) {
    m_insert->exec(bound(values));
    // The id belongs to the connection, so it is read straight after the insert.
    return m_conn.lastInsertId();
}

int RowWriter::update(const db::Params& values, const char* keyColumn, const vb::Variant& key) {
    db::Params params = bound(values);
    const Column* k = m_table.find(keyColumn);
    if (!k)
        throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("La tabella %1 non ha la colonna %2")
                                                            .arg(QLatin1String(m_table.name), QLatin1String(keyColumn)));
    // Updates by the same key column reuse the statement; another key column replaces it.
    if (!m_update || m_updateKey != QLatin1String(k->name)) {
        m_updateKey = QLatin1String(k->name);
        // For columns a and b the join gives "a = ?, b", and the template adds the last "= ?".
        m_update = std::make_unique<db::Statement>(
            m_conn, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                        .arg(QLatin1String(m_table.name), m_names.join(QStringLiteral(" = ?, ")), m_updateKey));
    }
    // The key fills the WHERE placeholder, the last one, and is bound without rounding.
    params.push_back(key);
    return m_update->exec(params);
}

}  // namespace schema
