#pragma once

// Numbers and interest of one interval of a reference-date run, valued at one balance
// under one side's bands. A debit beyond a credit line above 0 is split: the interest
// within the line is that of the line's amount under the same bands, the rest is
// interest beyond the line.
//
// Shown per band: the line's figures when split (0 in the bands the line does not
// reach), else the balance's; the open band reached keeps as its limit the balance's
// slice. The side's numbers are always the whole balance's. Nothing is rounded; the
// divisor scales the numbers and cancels out of the interest.

#include "engine/bands.h"
#include "platform/vb.h"

namespace refdate {

struct NumeriIntervallo {
    int side = -1;            // 0 credit, 1 debit; -1 a balance of 0 (nothing computed)
    engine::BandSplit bande;  // the figures shown per band
    std::array<double, 4> limite{};  // Euro limits shown
    double numeri = 0;         // the whole balance's numbers
    double interesse = 0;      // interest within the line (the whole when not split)
    double interesseExtra = 0; // interest beyond the line
};

// balance: the balance that values the interval; terms: the side's bands in force over
// it (credit terms for a balance above 0, debit terms below); fido: the credit line.
NumeriIntervallo RICD_ElaboraNumeri(double balance, long long days, const engine::BandTerms& terms, double fido,
                                    int divisor, int yearLength);

}  // namespace refdate
