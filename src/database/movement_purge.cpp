#include "database/movement_purge.h"

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/error.h"
#include "schema/columns.h"
#include "schema/date_bounds.h"
#include "schema/date_span.h"
#include "schema/movement_record.h"
#include "schema/record_fields.h"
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

// The movement's field of that date, as a selection by it reads it: it has no place for a
// Null either.
schema::Campo campoData(DateKind kind) {
    return schema::percorsoMovimentiValuta().campo(kind == DateKind::Booking ? M::DataRuriridomento : M::MvB_DataValuta);
}

// The months whose monthly rows the deletion rebuilds, after every value the run reads is
// read through the reader (vb::Error naming the movement otherwise): the booking dates
// and those of the kind throughout the account, the dates of the movements deleted, and
// every movement the rebuild of those months reads. An unreadable value was kept,
// deleted or summed as 0 or infinity without a word. Found through the booking-date
// index, which the deletion makes first.
std::vector<std::pair<int, int>> controllaLetture(db::Connection& conto, DateKind kind, vb::Date from, vb::Date to) {
    // The months are rebuilt by booking date, whichever date chose the movements.
    // Every stored value of each selecting date, wherever it sorts ("05/03/2005" sorts
    // among the days of 2005 and would be kept), before anything is selected.
    const schema::Tracciato& t = schema::tracciatoMovimenti();
    schema::Tracciato_ControllaColonna(conto, t, M::DataRuriridomento);
    if (kind == DateKind::Value)
        schema::Tracciato_ControllaColonna(conto, schema::percorsoMovimentiValuta(), M::MvB_DataValuta);
    const schema::Campo contabile = campoData(DateKind::Booking), valuta = campoData(DateKind::Value);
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
            const vb::Date booked = schema::Campo_Leggi(q, 1, contabile, riga).toDate();
            if (kind == DateKind::Value)
                schema::Campo_Leggi(q, 2, valuta, riga);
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
    // 30/12/1899, or a first day after the last. Each end is read through the reader,
    // which refuses them by name. A table without the column fails here, as MIN did.
    const auto ends = schema::dateEnds(conto, schema::percorsoMovimentiValuta(),
                                       kind == DateKind::Booking ? M::DataRuriridomento : M::MvB_DataValuta);
    if (!ends) return span;
    span.first = ends->first;
    span.last = ends->second;
    span.count = conto.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(M::name)).toLongLong();
    return span;
}

long long countMovements(db::Connection& conto, DateKind kind, vb::Date from, vb::Date to) {
    return conto.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(M::name) + inRange(kind), rangeParams(from, to))
        .toLongLong();
}

long long deleteMovements(db::Connection& conto, DateKind kind, vb::Date from, vb::Date to,
                          engine::ProgressSink& progress) {
    const db::Params params = rangeParams(from, to);
    db::Transaction transaction(conto);
    // Each month rebuilt reads its movements by date, as every opened account does.
    schema::Movimenti_IndiceData(conto);
    // The months that lose movements, by their booking date, whichever date chose them.
    const std::vector<std::pair<int, int>> months = controllaLetture(conto, kind, from, to);
    // The movements only: their breakdown rows stay in VOR_CBX. A movement's id is never
    // given again, and every reader reaches a breakdown through its movement, so those
    // rows are read by no one.
    const long long deleted = conto.exec(QStringLiteral("DELETE FROM %1").arg(M::name) + inRange(kind), params);
    // Left as they were, the months' totals would still count the movements deleted (the
    // ledger's opening balance of every later month).
    const int total = static_cast<int>(months.size());
    schema::Movimenti_RuriridoSaldi(conto, months, [&](int i) { progress.progress(i, total, {}); });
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
