#pragma once

// The official average of a category over a span, one rule for the yearly and the
// quarterly TEG: each day takes the rate of the latest row dated on or before it, but a
// date the standard data file lists without a value ends the row before it, so the
// days from that date to the next row have no rate and are left out of the average.

#include "engine/average_rate.h"
#include "engine/rate_loading.h"
#include "engine/unvalued_dates.h"
#include "platform/vb.h"

#include <optional>
#include <vector>

namespace teg {

// A date the data file lists for a series, with or without its value.
using DataElencata = engine::DataElencata;

// The category's dated rates and, when the data file holds the series, the dates it
// lists (none: the series is not in the file, the table's own rows decide).
struct MediaUfficiale {
    engine::RateTable tabella;
    std::optional<std::vector<DataElencata>> elenco;
};

// The average over the days of [dal, al) that have a rate, and how many they are; a
// span of no days takes the rate in force on `dal`, if any.
engine::AverageInForce mediaInVigore(const MediaUfficiale& media, vb::Date dal, vb::Date al);

}  // namespace teg
