/*
 * Writes a work area of dated rows back to its table by id. The load puts the stamp from loadStamp
 * into the area; saveById opens a transaction, has the stamp verify the table, then goes through
 * the rows in position order and deletes, inserts, updates or leaves each one. The caller supplies
 * the column values and may name rows to skip.
 */
#include "reference/dated_store.h"

#include "platform/error.h"
#include "schema/sql.h"

namespace dated {

void saveById(db::Connection& conn, const wa::WorkArea& area, const ByIdTable& t, schema::RowWriter& writer,
              const std::function<db::Params(const wa::RowRef&)>& values,
              const std::function<bool(const wa::RowRef&)>& dropped) {
    const QString table = schema::sql::name(t.table.name);
    const QString key = schema::sql::name(t.key);
    const QString erase = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key);
    const QString find = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, key);

    // All or nothing: a failing row rolls the whole save back, where going on with the
    // next row would leave the user's table half written under a failure box.
    db::Transaction tx(conn);
    // The ids passed on include those of rows marked deleted; id 0, a row not stored yet, is left
    // out.
    if (const db::TableStamp* stamp = area.loadStamp()) {
        std::vector<long long> stored;
        for (int pos = 0; pos < area.recordCount(); ++pos)
            if (const long long id = area.rowAt(pos).getInt(t.idField); id != 0) stored.push_back(id);
        stamp->verify(conn, stored);
    }
    for (int pos = 0; pos < area.recordCount(); ++pos) {
        const wa::RowRef row = area.rowAt(pos);
        if (dropped && dropped(row)) continue;
        const long long id = row.getInt(t.idField);
        const wa::RowStatus state = row.status();
        if (state == wa::StatusDeleted) {
            if (id != 0) conn.exec(erase, {id});
            continue;
        }
        // The table decides, not the status: a restored new row has id 0 and status Changed, and
        // is inserted. A row with id 42 found in the table is updated only when Changed.
        const bool found = id != 0 && !conn.scalar(find, {id}).isEmpty();
        if (!found) writer.insert(values(row));
        else if (state == wa::StatusChanged) writer.update(values(row), t.key, id);
    }
    tx.commit();
}

std::shared_ptr<const db::TableStamp> loadStamp(db::Connection& conn, const schema::Table& table, const char* key) {
    return std::make_shared<const db::TableStamp>(
        db::TableStamp::take(conn, schema::sql::name(table.name), schema::sql::name(key)));
}

vb::Date yearAfter(vb::Date from) { return vb::DateAddMonths(from, 12); }

}  // namespace dated
