#pragma once

// The withholding tax on credit interest: a rate in force by date, read from the
// first day of the date's month, so a rate starting after the 1st applies from the
// next month. Nothing is rounded.

#include "platform/vb.h"

#include <vector>

namespace engine {

struct WithholdingRate {
    long long dataSeriale = 0;  // first day the rate applies (serial day)
    double percentuale = 0;     // percent
};

// The rate in force for `date`: the last row, in list order (ascending start), dated on
// or before the first of the date's month; 0 when none is.
double withholdingRateAt(const std::vector<WithholdingRate>& rates, vb::Date date);

// amount - rate x amount / 100 at the rate in force; a rate of 0 or below leaves the
// amount as it is.
double netOfWithholding(double amount, vb::Date date, const std::vector<WithholdingRate>& rates);

}  // namespace engine
