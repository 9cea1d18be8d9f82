#pragma once

// The save shared by the editors of dated tables whose rows are written back by id
// (credit lines, conditions): in one transaction a row marked deleted is deleted by its
// id, a row the table lacks is inserted (a new one, or a new one deleted and restored),
// a stored row changed is rewritten, a stored row as read is left alone. Before writing,
// the table is checked against the stamp taken at the load: a stored row the area holds
// that another copy of the program changed or removed, or a row it added, refuses the
// save (ErrorCode::DatabaseChanged). On any failure the transaction is rolled back and
// vb::Error raised; the work area is not touched, so the save can be retried.

#include "platform/db.h"
#include "platform/workarea.h"
#include "schema/row_writer.h"

#include <functional>
#include <memory>

namespace dated {

struct ByIdTable {
    const schema::Table& table;
    const char* key;  // the id column
    int idField;      // the work-area field holding it (0 or Null: never stored)
};

void saveById(db::Connection& conn, const wa::WorkArea& area, const ByIdTable& t, schema::RowWriter& writer,
              const std::function<db::Params(const wa::RowRef&)>& values,
              const std::function<bool(const wa::RowRef&)>& dropped = {});

// The stamp a load takes of the table (keyed by its id column), for saveById to check.
std::shared_ptr<const db::TableStamp> loadStamp(db::Connection& conn, const schema::Table& table, const char* key);

// One calendar year after `from`, the day clipped to the month's length (29/02 -> 28/02).
vb::Date yearAfter(vb::Date from);

}  // namespace dated
