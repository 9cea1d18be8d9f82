#include "refdate/day_table.h"

#include "engine/rate_in_force.h"

#include <algorithm>

namespace refdate {

std::shared_ptr<wa::WorkArea> RICD_CreaWorkArea() {
    using wa::FieldType;
    auto t = recalc::RIC_CreaWorkArea();
    const auto D = FieldType::Double;
    t->appendField(QStringLiteral("XXX_Trimestre"), FieldType::Int32);
    for (const char* stem : {"Fido", "Interesse", "InteresseExtra", "Spese", "CMS", "Dare", "Avere", "Pagamenti"}) {
        t->appendField(QStringLiteral("XXX_VL") + QLatin1String(stem), D);
        t->appendField(QStringLiteral("XXX_VE") + QLatin1String(stem), D);
    }
    t->appendField(QStringLiteral("XXX_DataRiferimento"), FieldType::Text, 10);
    for (const char* suffix : {"P", "Pag", "Res"})
        for (const char* stem : {"InteresseExtra", "Spese", "CMS"}) {
            t->appendField(QStringLiteral("XXX_VL") + QLatin1String(stem) + QLatin1String(suffix), D);
            t->appendField(QStringLiteral("XXX_VE") + QLatin1String(stem) + QLatin1String(suffix), D);
        }
    for (int k = 1; k <= 4; ++k) {
        t->appendField(QStringLiteral("XXX_PCMS%1").arg(k), FieldType::Float);
        t->appendField(QStringLiteral("XXX_VLLimiteCMS%1").arg(k), D);
        t->appendField(QStringLiteral("XXX_VELimiteCMS%1").arg(k), D);
    }
    return t;
}

int trimestre(vb::Date day) { return (day.year() - 1) * 4 + (day.month() - 1) / 3; }

std::optional<std::pair<vb::Date, vb::Date>> activeRange(const std::vector<MovimentoRD>& movements) {
    std::optional<std::pair<vb::Date, vb::Date>> range;
    for (const MovimentoRD& m : movements) {
        if (!m.status) continue;
        if (!range) range.emplace(m.riferimento, m.riferimento);
        range->first = std::min(range->first, m.riferimento);
        range->second = std::max(range->second, m.riferimento);
    }
    return range;
}

std::vector<GiornoRD> calendario(vb::Date first, vb::Date last) {
    std::vector<GiornoRD> days;
    if (last < first) return days;
    days.resize(static_cast<std::size_t>(last - first + 1));
    for (std::size_t i = 0; i < days.size(); ++i) days[i].data = first + static_cast<int>(i);
    return days;
}

void RICD_CapitalizzazioneFissa(std::vector<GiornoRD>& days, int nDisponibilitaCapitale) {
    for (GiornoRD& g : days) {
        const int m = g.data.month();
        if (nDisponibilitaCapitale == 0 && m % 3 == 1 && g.data.day() == 1) g.capitalizzazione = 1;
        if (nDisponibilitaCapitale == 1 && m % 3 == 0 && g.data.day() == vb::DaysInMonth(g.data.year(), m))
            g.capitalizzazione = 1;
    }
    if (!days.empty()) days.back().capitalizzazione = 1;
}

void assegnaCondizioni(std::vector<GiornoRD>& days, const std::vector<recalc::TabellaTassiPeriodo>& schedule,
                       const recalc::TabelleTassiLette& lette, const std::vector<recalc::FidoData>& fidi,
                       const std::vector<CmsData>& cms) {
    for (GiornoRD& g : days) {
        const long long serial = g.data.serial();
        g.periodo = recalc::periodInForce(schedule, serial);
        if (g.periodo) {
            const long long refs[2] = {g.periodo->idC, g.periodo->idD};
            for (int side = 0; side < 2; ++side)
                if (const engine::RateTable* t = lette.find(refs[side])) g.rate[side] = engine::rateRowInForce(*t, serial);
        }
        g.fido = recalc::fidoInForce(fidi, serial);
        g.cms = cmsInForce(cms, serial);
    }
}

}  // namespace refdate
