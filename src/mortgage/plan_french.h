#pragma once

// The French plan: a constant instalment at the end of each period, interest on the
// capital still owed, the capital quota the rest. Every plan of the mortgage side rests
// on this one computation.
//
// Conventions and traps:
// - The yearly rate is percent and single precision; the rate per period is
//   rate / 100 / (12 / months), a real division (12 / 5 = 2.4).
// - Amounts exist in Lire and Euro. The main currency (lire true: Lire) is computed and
//   rounded to `places` (Lire) or `places` + 2 (Euro) decimals, halves to even; the
//   other currency's instalment and interest are converted from the UNROUNDED working
//   values, its capital quota from the rounded main-currency one, so in the other
//   currency the capital quota need not equal instalment minus interest.
// - Two carries pass from row to row (instalment and interest), so the running sums of
//   the rounded values stay within half a unit of the exact ones.

#include "platform/prompt.h"

#include <limits>
#include <optional>
#include <vector>

namespace mortgage::plan {

// One row of a computed plan, the instalment's amounts in both currencies.
struct FrenchRow {
    int rata = 0;  // 1 to n
    double vlRata = 0, veRata = 0;    // instalment
    double vlRataI = 0, veRataI = 0;  // interest quota
    double vlRataC = 0, veRataC = 0;  // capital quota
    double vlDebitoR = 0, veDebitoR = 0;  // left at 0: the plans write the capital still owed
};

struct FrenchTerms {
    double capital = 0;  // in the main currency
    float rate = 0;      // yearly, percent
    int instalments = 0;
    int months = 1;      // between instalments
    int places = 0;      // decimals of Lire amounts; Euro get two more
    bool lire = false;   // main currency
};

// Rate per period of a yearly percent rate.
double periodRate(float yearlyRate, int months);

// The constant payment of `capital` over n periods at rate r per period (r may be 0).
double frenchPayment(double capital, double r, int n);

// The rows 1 to n of the plan; none when n < 1. With upTo, only the first upTo rows (they
// do not depend on the later ones). Months of 0 between instalments (a damaged frequency)
// divide by zero: the computation stops in its box ("Calcolo Piano di Ammortamento") and
// gives the rows done so far, none. Raises vb::Error(InvalidArgument) for months below 0.
std::vector<FrenchRow> Piano_Calcola(const FrenchTerms& terms, int upTo = std::numeric_limits<int>::max(),
                                     prompt::Prompt& prompt = prompt::current());

// The first row of the same plan alone, in constant time (no carry reaches it): what a
// plan recomputed at every instalment keeps of each computation; none after the box of
// months of 0. n must be >= 1.
std::optional<FrenchRow> firstFrenchRow(const FrenchTerms& terms, prompt::Prompt& prompt = prompt::current());

}  // namespace mortgage::plan
