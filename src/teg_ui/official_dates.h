#pragma once

// The dates the standard data file lists for the series of an official rate table, with
// or without a value, for the TEG runs' averages (the runs read no file themselves).
// Only the file the internal database's standard tables were loaded from counts, so
// the dates and the rates come from one load.

#include "platform/db.h"
#include "teg/official_average.h"

#include <optional>
#include <vector>

namespace tegui {

// None when the table is no standard series, or the file cannot be read or is not the one
// the tables were loaded from: the table's own rows decide then.
std::optional<std::vector<teg::DataElencata>> dateElencate(db::Connection& interno, long idTabella);

}  // namespace tegui
