#include "teg/official_average.h"

#include "engine/rate_in_force.h"

#include <algorithm>

namespace teg {

engine::AverageInForce mediaInVigore(const MediaUfficiale& media, vb::Date dal, vb::Date al) {
    if (!media.elenco) return engine::averageRateInForce(media.tabella, dal, al);
    std::vector<vb::Date> senzaValore;
    for (const DataElencata& e : *media.elenco)
        if (!e.valore) senzaValore.push_back(e.data);
    std::sort(senzaValore.begin(), senzaValore.end());
    // The first date without a value after a row's own date ends that row.
    const auto fine = [&senzaValore](vb::Date from, vb::Date to) {
        const auto it = std::upper_bound(senzaValore.begin(), senzaValore.end(), from);
        return it != senzaValore.end() && *it < to ? *it : to;
    };
    const std::vector<engine::RateRow>& rows = media.tabella.rows;
    engine::AverageInForce a;
    a.span = std::max(0, al - dal);
    if (a.span == 0) {
        const engine::RateRow* r = engine::rateRowInForce(media.tabella, dal.serial());
        if (r && fine(r->from, dal + 1) > dal) a.rate = static_cast<float>(r->terms.rate[0]);
        return a;
    }
    double somma = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const vb::Date next = i + 1 < rows.size() ? rows[i + 1].from : al;
        const vb::Date from = std::max(rows[i].from, dal);
        const vb::Date to = std::min(fine(rows[i].from, next), al);
        if (to <= from) continue;
        somma += static_cast<double>(static_cast<float>(rows[i].terms.rate[0])) * (to - from);
        a.days += to - from;
    }
    if (a.days > 0) a.rate = static_cast<float>(somma / a.days);
    return a;
}

}  // namespace teg
