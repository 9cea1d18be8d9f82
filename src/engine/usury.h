#pragma once

// Usury threshold from an average official rate (both in percent). Before 01/07/2011
// the threshold is the rate plus half; from that day on the rate plus a quarter plus
// 4 points, the margin capped at 8 points. Rounded to 3 decimals, halves to even.

#include "platform/vb.h"

namespace engine {

double SogliaUsura_Calcola(double tasso, vb::Date data);

}  // namespace engine
