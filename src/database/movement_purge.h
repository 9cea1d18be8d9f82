#pragma once

// The deletion of an account's movements by a range of days, of their booking or of
// their value date, without the window: what the deletion window shows and runs.

#include "platform/vb.h"

#include <QString>

#include <optional>

namespace db {
class Connection;
}
namespace engine {
struct ProgressSink;
}

namespace database {

enum class DateKind { Booking, Value };

// The movements by one kind of date: how many, the first and the last day (none
// without movements). A first or last date that cannot be read (missing, no date, a
// number, out of the accepted range) raises vb::Error naming its movement.
struct DateSpan {
    long long count = 0;
    std::optional<vb::Date> first, last;
};
DateSpan movementDates(db::Connection& conto, DateKind kind);

// The movements whose date of that kind lies from `from` to `to`, both included.
long long countMovements(db::Connection& conto, DateKind kind, vb::Date from, vb::Date to);

// Deletes those movements (their breakdown rows stay) and rebuilds the monthly rows of
// every month that lost one, in one transaction; returns the movements deleted. Raises
// vb::Error, the database then as it was. Before anything is deleted every value the
// run reads is read through the one reader (schema/record_fields.h), which names the
// first movement it cannot read: the booking dates and those of the kind throughout the
// account, those of the movements deleted, and the movements their months keep.
long long deleteMovements(db::Connection& conto, DateKind kind, vb::Date from, vb::Date to,
                          engine::ProgressSink& progress);

// The whole deletion on a file: refused (nothing written) when the file may not be
// changed; else the movements deleted in place, in the one transaction of
// deleteMovements, which leaves the file as it was when any step fails.
struct PurgeResult {
    bool done = false;
    long long deleted = 0;
    QString refusal;  // why the file was not opened for the change (message 1009)
};
// Raises vb::Error when a value cannot be read or the deletion fails;
// nothing is deleted then.
PurgeResult purgeFile(const QString& path, DateKind kind, vb::Date from, vb::Date to,
                      engine::ProgressSink& progress);

}  // namespace database
