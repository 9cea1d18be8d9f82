#pragma once

// The extraction's statement when no movement type is kept, and the database engine's own
// words refusing a statement: what a run's refusal box quotes.

#include "platform/db.h"
#include "platform/error.h"

#include <QString>

namespace test {

// The statement the extraction sends when no type is kept: its condition is empty.
inline const QString kEmptyCondition =
    QStringLiteral("SELECT * FROM VOR_Movimenti WHERE () ORDER BY DataRuriridomento,MvB_ID ASC");

// The database engine's own words refusing `sql` on `conto`: the first line of the
// description, before the statement the program adds.
inline QString engineWords(db::Connection& conto, const QString& sql) {
    try {
        conto.query(sql).next();
    } catch (const vb::Error& e) {
        return e.description().section(QLatin1Char('\n'), 0, 0);
    }
    return QStringLiteral("(the statement was not refused)");
}

}  // namespace test
