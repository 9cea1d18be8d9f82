#include "schema/row_writer.h"

#include "platform/error.h"
#include "platform/vb.h"

#include <QStringList>

namespace schema {

RowWriter::RowWriter(db::Connection& conn, const Table& table, std::initializer_list<const char*> columns)
    : m_conn(conn) {
    QStringList names, marks;
    for (const char* name : columns) {
        const Column* c = table.find(name);
        if (!c)
            throw vb::Error(vb::ErrorCode::InvalidArgument,
                            QStringLiteral("La tabella %1 non ha la colonna %2")
                                .arg(QLatin1String(table.name), QLatin1String(name)));
        names << QLatin1String(c->name);
        marks << QStringLiteral("?");
        m_single.push_back(c->kind == Kind::Single);
    }
    m_insert = std::make_unique<db::Statement>(
        conn, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(QLatin1String(table.name), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
}

long long RowWriter::insert(const db::Params& values) {
    if (values.size() != m_single.size())
        throw vb::Error(vb::ErrorCode::InvalidArgument,
                        QStringLiteral("%1 valori per %2 colonne").arg(values.size()).arg(m_single.size()));
    db::Params bound = values;
    for (std::size_t i = 0; i < bound.size(); ++i)
        if (m_single[i] && !bound[i].isNull() && !bound[i].isEmpty())
            bound[i] = vb::Single(bound[i].toDouble());
    m_insert->exec(bound);
    return m_conn.lastInsertId();
}

}  // namespace schema
