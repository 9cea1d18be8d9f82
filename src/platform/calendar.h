#pragma once

// Calendar rules of the interest computations, taking their options as arguments so
// that engines and windows share them.

#include <cstdint>

namespace calendar {

// 366 when the year is divisible by 4 and the civil year is in use, else 365. No
// century rule (1900 counts 366 days): the interest computations count years this way.
// The option comes from the caller's own settings, not from the shared flag, which holds
// the last settings dialog's or TEG run's choice: another account's or another window's
// year length would enter the interest.
constexpr std::int16_t Giorni_Anno(int anno, bool bAnnoCivile) {
    return (bAnnoCivile && anno % 4 == 0) ? 366 : 365;
}

}  // namespace calendar
