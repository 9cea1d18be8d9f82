#pragma once

// How many rows a table holds and the first and last of one of its date columns: the
// status bar's summary of an account's movements or a mortgage's plan.

#include "platform/db.h"
#include "platform/vb.h"

#include <QString>

#include <string_view>

namespace schema {

struct Tracciato;

struct DateSpan {
    long count = 0;
    vb::Date first, last;
};

// Rows without a date leave MIN and MAX to the others; rows but no date at all raise
// vb::RuntimeError(InvalidUseOfNull), as reading the Null would. The dates as stored:
// for the opening of an account, which offers to delete those out of range.
DateSpan dateSpan(db::Connection& conn, const QString& table, const QString& column);

// The same for a declared date field, every stored value of it checked first
// (Tracciato_ControllaColonna; with `richiesto` a Null is refused too): a value the field
// refuses is named, never shown nor taken as an end.
DateSpan dateSpan(db::Connection& conn, const Tracciato& t, std::string_view colonna, bool richiesto = false);

}  // namespace schema
