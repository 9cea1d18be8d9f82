/*
 * Finds the withholding rate for a date and deducts it from an amount.
 */
#include "engine/withholding.h"

#include "engine/rate_in_force.h"

namespace engine {

double withholdingRateAt(const std::vector<WithholdingRate>& rates, vb::Date date) {
    // 20 March is looked up as 1 March, so a rate starting 15 March first counts in April.
    const long long key = vb::DateSerial(date.year(), date.month(), 1).serial();
    const auto i = indexInForce(rates, key, [](const WithholdingRate& r) { return r.dataSeriale; });
    return i ? rates[*i].percentuale : 0.0;
}

double netOfWithholding(double amount, vb::Date date, const std::vector<WithholdingRate>& rates) {
    const double rate = withholdingRateAt(rates, date);
    if (rate > 0) return amount - (rate * amount / 100);
    return amount;
}

}  // namespace engine
