#pragma once

// The commission on the maximum overdraft by four marginal brackets. Bracket k charges
// its rate on the part of the overdraft between the limit of bracket k-1 (0 for the
// first) and its own limit; a limit of 0 leaves the bracket open upwards and ends the
// walk. A fourth bracket with a limit charges its whole width when the overdraft passes
// it and nothing above it: charging nothing for it there would give a deeper overdraft a
// smaller CMS than a shallower one (300 for 50,000 against 350 for 35,000 at 1 % a band).
//
// Trap: rates are single-precision percentages widened to double (0.1 takes part as
// 0.100000001490116...); limits are Euro and compared exactly (an overdraft equal to a
// limit stays in that bracket). Nothing is rounded.

#include <array>

namespace refdate {

struct CmsBrackets {
    std::array<float, 4> rate{};     // percent
    std::array<double, 4> limit{};   // Euro, cumulative; 0 open
};

// The CMS of a balance: 0 for a balance of 0 or above, otherwise that of its magnitude.
double cmsOfOverdraft(double balance, const CmsBrackets& brackets);

}  // namespace refdate
