/*
 * Finds a table's row for a serial day and condenses its rates and Lire limits into a key
 * comparable by value.
 */
#include "engine/rate_in_force.h"

#include <cmath>

namespace engine {

const RateRow* rateRowInForce(const RateTable& table, long long serialDay) {
    const auto i = indexInForce(table.rows, serialDay, [](const RateRow& r) { return r.from.serial(); });
    return i ? &table.rows[*i] : nullptr;
}

RateKey rateKey(const RateRow* r) {
    RateKey k{};
    if (!r) return k;
    for (int b = 0; b < 4; ++b) {
        // Single-precision 4.35 still gives 4350 here.
        k[2 * b] = std::llround(r->terms.rate[b] * 1000.0);
        k[2 * b + 1] = std::llround(r->lireLimit[b]);
    }
    return k;
}

}  // namespace engine
