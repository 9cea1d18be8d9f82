#include "database/movement_purge.h"

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/movement_record.h"
#include "shell/account_database.h"

#include <algorithm>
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

QString campoData(DateKind kind) {
    return kind == DateKind::Booking ? QStringLiteral("Data Contabile") : QStringLiteral("Data Valuta");
}

// Refuses, by name, the first movement (by id) whose value date no selection by date in
// SQL places: Null, a number, a blob, a text not beginning with a year. Such a movement
// would be neither deleted nor kept knowingly.
void controllaDateValuta(db::Connection& conto) {
    db::Query q = conto.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NULL OR %2 < '0000-' OR %2 >= ':' "
                                             "ORDER BY %1 LIMIT 1")
                                  .arg(M::MvB_ID, M::MvB_DataValuta, M::name));
    if (!q.next())
        return;
    const long long id = q.getInt(0);
    schema::DataSelezioneLetta(q, 1, schema::RigaLetta::movimento(id), campoData(DateKind::Value));
    // No value of those kinds passes the reader; the refusal stands all the same.
    throw vb::Error(vb::ErrorCode::InvalidArgument, schema::movimentoN(id) + QStringLiteral(": Data Valuta non valida"));
}

// The months whose monthly rows the deletion rebuilds, after every value the run reads is
// read through the reader (vb::Error naming the movement otherwise): the booking dates
// and those of the kind throughout the account, the dates of the movements deleted, and
// every movement the rebuild of those months reads. An unreadable value was kept,
// deleted or summed as 0 or infinity without a word. Found through the booking-date
// index, which the deletion makes first.
std::vector<std::pair<int, int>> controllaLetture(db::Connection& conto, DateKind kind, vb::Date from, vb::Date to) {
    // The months are rebuilt by booking date, whichever date chose the movements.
    schema::Movimenti_ControllaDateContabili(conto);
    if (kind == DateKind::Value)
        controllaDateValuta(conto);
    const db::Params params = rangeParams(from, to);
    std::vector<std::pair<int, int>> months;
    {
        // By booking date each day of the range once, its first movement named, from the
        // index alone; by value date every movement of the range, read from the table.
        const QString sql = kind == DateKind::Booking
                                ? QStringLiteral("SELECT MIN(%1), %2 FROM %3").arg(M::MvB_ID, M::DataRuriridomento, M::name) +
                                      inRange(kind) + QStringLiteral(" GROUP BY %1").arg(M::DataRuriridomento)
                                : QStringLiteral("SELECT %1, %2, %3 FROM %4").arg(M::MvB_ID, M::DataRuriridomento,
                                                                                 M::MvB_DataValuta, M::name) +
                                      inRange(kind);
        db::Query q = conto.query(sql, params);
        while (q.next()) {
            const schema::RigaLetta riga = schema::RigaLetta::movimento(q.getInt(0));
            const vb::Date booked = schema::DataSelezioneLetta(q, 1, riga, campoData(DateKind::Booking));
            if (kind == DateKind::Value)
                schema::DataSelezioneLetta(q, 2, riga, campoData(DateKind::Value));
            if (months.empty() || months.back() != std::pair{booked.year(), booked.month()})
                months.emplace_back(booked.year(), booked.month());
        }
    }
    std::sort(months.begin(), months.end());
    months.erase(std::unique(months.begin(), months.end()), months.end());
    // What stays in those months: the rebuild sums it. A month is taken by its text, so
    // a day such as "2024-02-30" is met and refused. By booking date a month inside the
    // range keeps nothing: only the range's first and last months are read.
    const QString kept = QStringLiteral("SELECT %1 FROM %2 WHERE %3 >= ? AND %3 < ? AND NOT (%4 >= ? AND %4 < ?)")
                             .arg(schema::movimentoColumns(), M::name, M::DataRuriridomento, field(kind));
    for (const auto& [anno, mese] : months) {
        const vb::Date primo = vb::DateSerial(anno, mese, 1), dopo = vb::DateSerial(anno, mese + 1, 1);
        if (kind == DateKind::Booking && primo >= from && dopo <= to + 1)
            continue;
        db::Query q = conto.query(kept, {primo, dopo, params[0], params[1]});
        while (q.next())
            schema::Movimento_Controlla(q, 0, true);
    }
    return months;
}

}  // namespace

DateSpan movementDates(db::Connection& conto, DateKind kind) {
    DateSpan span;
    // MIN and MAX took a number for a day and a text that is no date for the last one:
    // 30/12/1899, or a first day after the last. Null sorts first, a text or blob last,
    // a number before every day: each end is read through the reader, which refuses
    // them by name. A table without the column fails here, as MIN did.
    const QString sql = QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1 %4, %2 LIMIT 1");
    const QString campo = campoData(kind);
    for (const bool primo : {true, false}) {
        db::Query q = conto.query(
            sql.arg(field(kind), M::MvB_ID, M::name, primo ? QStringLiteral("ASC") : QStringLiteral("DESC")));
        if (!q.next())
            return span;
        const vb::Date d = schema::DataSelezioneLetta(q, 0, schema::RigaLetta::movimento(q.getInt(1)), campo);
        (primo ? span.first : span.last) = d;
    }
    span.count = conto.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(M::name)).toLongLong();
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
    const std::vector<std::pair<int, int>> months = controllaLetture(conto, kind, from, to);
    // Breakdowns first, found through their movement's id: left behind, they would be
    // orphan details of movements no longer there.
    conto.exec(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %3 FROM %4").arg(C::name, C::CBX_IDRiga, M::MvB_ID, M::name) +
                   inRange(kind) + QLatin1Char(')'),
               params);
    const long long deleted = conto.exec(QStringLiteral("DELETE FROM %1").arg(M::name) + inRange(kind), params);
    // Left as they were, the months' totals would still count the movements deleted (the
    // ledger's opening balance of every later month).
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
    result.deleted = deleteMovements(*conto, kind, from, to, progress);
    result.done = true;
    return result;
}

}  // namespace database
