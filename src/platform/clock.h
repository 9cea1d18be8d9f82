#pragma once

// Today and now, as the program sees them; tests fix them.

#include "platform/vb.h"

#include <optional>

namespace vb {

Date Today();
DateTime Now();
// Fixes today (and now, at noon) until reset with std::nullopt.
void setFixedToday(std::optional<Date> d);
// Fixes now (and today, at its date, unless fixed above) until reset with std::nullopt.
void setFixedNow(std::optional<DateTime> t);

}  // namespace vb
