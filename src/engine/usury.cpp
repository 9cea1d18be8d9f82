/*
 * Picks one of two formulas by date; in the later one the cap takes over from a 16 percent rate.
 */
#include "engine/usury.h"

#include <algorithm>

namespace engine {

double SogliaUsura_Calcola(double tasso, vb::Date data) {
    static const vb::Date nuovaRegola = vb::Date::fromYmd(2011, 7, 1);
    double soglia;
    if (data < nuovaRegola)
        soglia = tasso * 1.5;
    else
        soglia = tasso + std::min(tasso * 0.25 + 4, 8.0);
    return vb::Round(soglia, 3);
}

}  // namespace engine
