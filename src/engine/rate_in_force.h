#pragma once

// Which row of a dated list is in force on a day. Each row applies from its own serial
// day up to the next row's, the last one without end; a day before the first row has
// none (unlike RateTable::inForce, which falls back to the table's last row). Of rows
// sharing a start day, the later in the list applies. Lists are in ascending order of
// start day, as their readers give them.

#include "engine/rate_loading.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

namespace engine {

// Index into `list` of the row in force on `day`, or none; startOf(row) gives a row's
// serial start day.
template <class Row, class StartOf>
std::optional<std::size_t> indexInForce(const std::vector<Row>& list, long long day, StartOf startOf) {
    auto after = std::upper_bound(list.begin(), list.end(), day,
                                  [&](long long d, const Row& row) { return d < static_cast<long long>(startOf(row)); });
    if (after == list.begin()) return std::nullopt;
    return static_cast<std::size_t>(after - list.begin() - 1);
}

// The rate row of a table in force on a serial day; nullptr before its first row or
// for an empty table.
const RateRow* rateRowInForce(const RateTable& table, long long serialDay);

// What makes two days' band conditions differ: each band's rate to the thousandth of a
// point and its Lire limit to the unit, halves away from zero. No row gives all zeros.
using RateKey = std::array<long long, 8>;
RateKey rateKey(const RateRow* row);

}  // namespace engine
