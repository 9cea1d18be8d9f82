#pragma once

// How many rows a table holds and the first and last of one of its date columns: the
// status bar's summary of an account's movements or a mortgage's plan.

#include "platform/db.h"
#include "platform/vb.h"

#include <QString>

namespace schema {

struct DateSpan {
    long count = 0;
    vb::Date first, last;
};

// Rows without a date leave MIN and MAX to the others; rows but no date at all raise
// vb::RuntimeError(InvalidUseOfNull), as reading the Null would.
DateSpan dateSpan(db::Connection& conn, const QString& table, const QString& column);

}  // namespace schema
