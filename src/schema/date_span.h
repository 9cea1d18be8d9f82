#pragma once

// How many rows a table holds and the first and last of one of its date columns: the
// status bar's summary of an account's movements or a mortgage's plan.

#include "platform/db.h"
#include "platform/vb.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace schema {

struct Tracciato;
struct Percorso;
enum class Limiti : std::uint8_t;

struct DateSpan {
    long count = 0;
    vb::Date first, last;
};

// The first and last stored day of a declared date field (through a path, as the path
// reads it: where it requires the field a Null is refused too, else rows without one are
// passed over), each end read through the declaration and its row named by key: Null
// sorts first, a number before every day, a text or blob after them, so a value the field
// refuses is named wherever it would end the span, never shown nor taken as an end. A
// value between two days leaves the ends as they are: a run over them checks every
// stored value itself. Nothing without a day.
// With Limiti::Qualsiasi, the ends as stored whatever their range (Tracciato_ControllaColonna).
std::optional<std::pair<vb::Date, vb::Date>> dateEnds(db::Connection& conn, const Tracciato& t,
                                                      std::string_view colonna);
std::optional<std::pair<vb::Date, vb::Date>> dateEnds(db::Connection& conn, const Percorso& p,
                                                      std::string_view colonna);

// The row count and those ends; rows but no day raise vb::RuntimeError(InvalidUseOfNull).
DateSpan dateSpan(db::Connection& conn, const Tracciato& t, std::string_view colonna);
DateSpan dateSpan(db::Connection& conn, const Tracciato& t, std::string_view colonna, Limiti limiti);

}  // namespace schema
