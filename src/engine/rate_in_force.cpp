#include "engine/rate_in_force.h"

namespace engine {

const RateRow* rateRowInForce(const RateTable& table, long long serialDay) {
    const auto i = indexInForce(table.rows, serialDay, [](const RateRow& r) { return r.from.serial(); });
    return i ? &table.rows[*i] : nullptr;
}

}  // namespace engine
