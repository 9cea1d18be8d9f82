/*
 * Turns a mortgage type into its series of reference rates, in three steps: type to series code,
 * code to table id, id to rate rows. Each step that finds nothing returns at once with its own
 * message in problem and no rows, so a caller can tell a usable series by an empty problem.
 */
#include "mortgage/plan_series.h"

#include "engine/rate_loading.h"
#include "engine/rate_lookup.h"
#include "platform/db.h"

namespace mortgage::plan {

QString seriesCode(int tabellaTassi) {
    switch (tabellaTassi) {
    case 1: return QStringLiteral("TASSO_12");
    case 2: return QStringLiteral("TASSO_14");
    case 3: return QStringLiteral("TASSO_15");
    default: return {};
    }
}

ReferenceSeries TassiRiferimento_Leggi(db::Connection& interno, int tabellaTassi) {
    ReferenceSeries series;
    const QString code = seriesCode(tabellaTassi);
    if (code.isEmpty()) {
        series.problem = QStringLiteral("Il Tipo di Tasso del Mutuo non ha una Tabella Tassi di riferimento");
        return series;
    }
    const int id = engine::TabellaTassi_ID(nullptr, interno, code).toInt();
    if (id <= 0) {
        series.problem = QStringLiteral("La Tabella Tassi Interessi selezionata è inesistente");
        return series;
    }
    engine::RateSources sources;
    sources.interno = &interno;
    const engine::RateTable table = engine::readRateTable(id, sources);
    if (table.empty()) {
        series.problem = QStringLiteral("La Tabella Tassi Interessi Vuota");
        return series;
    }
    series.rows.reserve(table.rows.size());
    // The rows keep the order in which the table gives them, with no sorting here; only the first
    // rate of each row is taken, narrowed to single precision.
    for (const engine::RateRow& row : table.rows)
        series.rows.push_back({row.from, static_cast<float>(row.terms.rate[0])});
    // Reached only with rows read, so elenco stays unset whenever problem is filled.
    series.elenco = engine::elencoDi(&interno, id);
    return series;
}

}  // namespace mortgage::plan
