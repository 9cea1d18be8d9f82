#pragma once

// The banded-interest rule shared by every interest engine: a balance is spread over
// up to four bands of one side, each with its own rate and upper limit, and each band
// gets numbers and interest for the days the balance stands.
//
// Convention and traps:
// - Limits are counted from 0 for the whole amount: band k holds the part above the
//   limit of band k-1 up to its own limit. A limit of 0 opens the band upwards: it takes
//   the rest and the walk stops there (its limit field is then rewritten with that part).
// - The walk stops at the first band whose part is not above 0, so a limit lower than
//   the previous one, or a balance ending exactly on a limit, leaves later bands empty;
//   with four positive limits the part above the fourth gets nothing.
// - numbers = days x part / divisor; interest = numbers x rate x divisor / 100 / year,
//   evaluated left to right: the divisor scales the numbers and cancels out of the
//   interest. Rates are percent a year. Nothing is rounded.

#include "engine/dayrows.h"
#include "platform/workarea.h"

#include <QChar>

#include <array>

namespace engine {

struct BandTerms {
    std::array<double, 4> rate{};   // percent a year
    std::array<double, 4> limit{};  // upper limit in Euro; 0 = open upwards
};

struct BandSplit {
    int reached = 0;  // bands 0 .. reached-1 got a part and are to be written
    std::array<double, 4> part{};
    std::array<double, 4> numbers{};
    std::array<double, 4> interest{};
    int openBand = -1;  // the band open upwards that took the rest (its limit becomes its part)
};

// Spreads |balance| over the bands. A zero divisor gives no numbers and a zero year
// length no interest, rather than a division fault.
BandSplit splitIntoBands(double balance, long long days, double divisor, int yearLength,
                         const BandTerms& terms);

// The same rule on the current row of any work area that carries the day-row band
// fields (XXX_VESaldi, XXX_Giorni, XXX_PInteresse/XXX_VELimite + side + k and the
// numbers, interest and limit fields with their Lire twins). Side 'C' or 'D'. Band
// fields are overwritten; the side totals XXX_VENumeri s and XXX_VEInteresse s are
// added to, band by band, and their Lire twins rewritten as the conversion of the new
// totals. A field the work area lacks is skipped. The row is neither moved nor saved.
void Fasce_Calcola(wa::WorkArea& area, QChar side, int yearLength, double divisor);
// The same on a typed day row of the interest elaboration.
void Fasce_Calcola(DayRow& row, QChar side, int yearLength, double divisor);

}  // namespace engine
