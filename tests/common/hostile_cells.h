#pragma once

// One hostile value at a time in one cell of a sound file: written into the last row of
// its table, every path that reads it run on it, the sound value put back. The file must
// be byte for byte as it was: a path that refuses writes nothing.

#include "common/file_checksum.h"
#include "common/hostile_conditions.h"
#include "platform/db.h"

#include <gtest/gtest.h>

#include <string>

namespace test {

// A path's outcome on a hostile cell: nothing handed out (-1 rows), and the refusal named
// in what it raised or showed.
inline void expectRefused(int rows, const QString& shown, const QString& refusal) {
    EXPECT_EQ(rows, -1) << "taken";
    EXPECT_TRUE(shown.contains(refusal)) << shown.left(300).toStdString() << "\nexpected " << refusal.toStdString();
}

// Each hostile value of `table` (hostileConditionCases) stored in turn in `conn`, the file at
// `path`, and run by each of `paths` that `reads(path, case)` says reads its cell:
// `run(path)` gives what it handed out (`righe`, -1 when refused) and what it raised or
// showed (`errore`), which must be the case's refusal. Returns how many paths ran.
template <class Paths, class Reads, class Run>
int eachHostileCell(db::Connection& conn, const QString& path, const std::string& table, const Paths& paths,
                    Reads&& reads, Run&& run) {
    int runs = 0;
    for (const ConditionCase& c : hostileConditionCases(table)) {
        // The last row written, so that every row before it reads.
        const long long id =
            conn.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(c.key), QLatin1String(c.table)))
                .toLongLong();
        conn.exec(QStringLiteral("CREATE TEMP TABLE sano AS SELECT %1 FROM %2 WHERE %3 = %4")
                      .arg(QLatin1String(c.column), QLatin1String(c.table), QLatin1String(c.key))
                      .arg(id));
        storeRaw(conn, c.table, c.column, c.key, id, c.stored.c_str());
        const QByteArray before = fixture::checksum(path);
        const QString refusal = conditionRefusal(c, id);
        for (const auto& p : paths) {
            if (!reads(p, c)) continue;
            SCOPED_TRACE(std::string(p.nome) + ": " + c.column + " = " + c.stored.substr(0, 40));
            const auto e = run(p);
            expectRefused(e.righe, e.errore, refusal);
            ++runs;
        }
        EXPECT_EQ(fixture::checksum(path), before) << c.column << " = " << c.stored.substr(0, 40);
        restoreRaw(conn, c.table, c.column, c.key, id, "temp.sano");
        conn.exec(QStringLiteral("DROP TABLE temp.sano"));
    }
    return runs;
}

}  // namespace test
