#include "database/movement_purge.h"

#include "database/db_backup.h"
#include "engine/progress.h"
#include "platform/db.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/movement_record.h"
#include "shell/account_database.h"

#include <utility>
#include <vector>

namespace database {

namespace {

namespace M = schema::VOR_Movimenti;

QString field(DateKind kind) {
    return QString::fromLatin1(kind == DateKind::Booking ? M::DataRuriridomento : M::MvB_DataValuta);
}

// The range as a WHERE clause and its bound values: a stored time of day on the last
// day still counts.
QString inRange(DateKind kind) { return QStringLiteral(" WHERE %1 >= ? AND %1 < ?").arg(field(kind)); }
db::Params rangeParams(vb::Date from, vb::Date to) { return {from, to + 1}; }

}  // namespace

DateSpan movementDates(db::Connection& conto, DateKind kind) {
    db::Query q = conto.query(QStringLiteral("SELECT COUNT(*), MIN(%1), MAX(%1) FROM %2").arg(field(kind), M::name));
    DateSpan span;
    if (!q.next())
        return span;
    span.count = q.getInt(0);
    if (!q.isNull(1))
        span.first = q.value(1).toDate();
    if (!q.isNull(2))
        span.last = q.value(2).toDate();
    return span;
}

long long countMovements(db::Connection& conto, DateKind kind, vb::Date from, vb::Date to) {
    return conto.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(M::name) + inRange(kind), rangeParams(from, to))
        .toLongLong();
}

long long deleteMovements(db::Connection& conto, DateKind kind, vb::Date from, vb::Date to,
                          engine::ProgressSink& progress) {
    namespace C = schema::VOR_CBX;
    const db::Params params = rangeParams(from, to);
    db::Transaction transaction(conto);
    // Each month rebuilt reads its movements by date, as every opened account does.
    schema::Movimenti_IndiceData(conto);
    // The months that lose movements, by their booking date, whichever date chose them.
    std::vector<std::pair<int, int>> months;
    {
        db::Query q = conto.query(
            QStringLiteral("SELECT DISTINCT substr(%1, 1, 7) FROM %2").arg(M::DataRuriridomento, M::name) +
                inRange(kind),
            params);
        while (q.next()) {
            const QString ym = q.getText(0);
            const int anno = ym.left(4).toInt(), mese = ym.mid(5, 2).toInt();
            if (anno > 0 && mese >= 1 && mese <= 12)
                months.emplace_back(anno, mese);
        }
    }
    // Breakdowns first: they are found through their movement's id.
    conto.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %3 FROM %4").arg(C::name, C::CBX_IDRiga, M::MvB_ID, M::name) +
                   inRange(kind) + QLatin1Char(')'),
               params);
    const long long deleted = conto.exec(QStringLiteral("DELETE FROM %1").arg(M::name) + inRange(kind), params);
    const int total = static_cast<int>(months.size());
    for (int i = 0; i < total; ++i) {
        schema::Movimenti_RuriridoSaldi(conto, months[i].first, months[i].second);
        progress.progress(i + 1, total, {});
    }
    transaction.commit();
    return deleted;
}

PurgeResult purgeFile(const QString& path, DateKind kind, vb::Date from, vb::Date to,
                      engine::ProgressSink& progress) {
    PurgeResult result;
    const db::ConnectionPtr conto = shell::openForChange(path, shell::kAccountKind, result.refusal);
    if (!conto)
        return result;
    backupDatabase(*conto, path + QStringLiteral(".BAK"), EarlierCopy::Replace);
    result.deleted = deleteMovements(*conto, kind, from, to, progress);
    result.done = true;
    return result;
}

}  // namespace database
