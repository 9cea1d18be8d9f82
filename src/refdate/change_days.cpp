#include "refdate/change_days.h"

#include "engine/rate_in_force.h"

#include <cmath>

namespace refdate {

ChiaveCondizioni chiaveCondizioni(const GiornoRD& g) {
    ChiaveCondizioni k;
    k.credit = engine::rateKey(g.rate[0]);
    k.debit = engine::rateKey(g.rate[1]);
    k.bande = g.periodo || g.rate[0] || g.rate[1];
    // Intervals are valued at the terms of the row that opens them: a change of the Euro
    // limits or the Euro credit line alone must end one too, or its days would take the
    // old bands or the old split at the line.
    for (int side = 0; side < 2; ++side)
        if (g.rate[side])
            for (int b = 0; b < 4; ++b) k.euroLimits[4 * side + b] = std::llround(g.rate[side]->terms.limit[b] * 100);
    k.vlFido = std::llround(g.vlFido());
    k.veFidoCents = std::llround(g.veFido() * 100);
    return k;
}

std::vector<int> movimentiPerGiorno(const std::vector<GiornoRD>& days, const std::vector<MovimentoRD>& movements) {
    std::vector<int> count(days.size(), 0);
    if (days.empty()) return count;
    const vb::Date first = days.front().data;
    for (const MovimentoRD& m : movements) {
        if (!m.status) continue;
        const int i = m.riferimento - first;
        if (i >= 0 && i < static_cast<int>(days.size())) ++count[static_cast<std::size_t>(i)];
    }
    return count;
}

std::vector<bool> RICD_GiorniVariazione(std::vector<GiornoRD>& days, const std::vector<int>& movimenti,
                                        engine::ProgressSink& progress, bool* perVariazione) {
    if (perVariazione) *perVariazione = false;
    const int total = static_cast<int>(days.size());
    progress.progress(0, total, QStringLiteral("Controllo Giorni Var.Tassi/Fido"));
    std::vector<bool> marcatore(days.size(), false);
    if (days.empty()) return marcatore;
    ChiaveCondizioni previous = chiaveCondizioni(days.front());
    for (std::size_t i = 0; i < days.size(); ++i) {
        GiornoRD& g = days[i];
        bool change = false;
        if (i > 0) {
            const ChiaveCondizioni k = chiaveCondizioni(g);
            change = k != previous;
            previous = k;
        }
        if (change && g.capitalizzazione == 0) g.capitalizzazione = 2;
        // A quarter closing without movements gets a marker too: without it two quarters
        // would merge into one period with one CMS on the deeper overdraft.
        if ((change || g.capitalizzazione == 1) && movimenti[i] == 0) marcatore[i] = true;
        if (change && movimenti[i] == 0 && perVariazione) *perVariazione = true;
        if (i > 0) progress.progress(static_cast<int>(i), total, QString());
    }
    return marcatore;
}

}  // namespace refdate
