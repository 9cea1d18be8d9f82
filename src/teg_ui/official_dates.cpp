/*
 * Hands over only the dates of a table's series list; no list gives nullopt, which differs from an
 * empty vector.
 */
#include "teg_ui/official_dates.h"

#include "reference/standard_data.h"

namespace tegui {

std::optional<std::vector<teg::DataElencata>> dateElencate(db::Connection& interno, long idTabella) {
    std::optional<engine::ElencoSerie> elenco = modVORTabelle::elencoSerie(interno, idTabella);
    if (!elenco) return std::nullopt;
    return std::move(elenco->date);
}

}  // namespace tegui
