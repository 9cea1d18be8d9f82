/*
 * Computes two day-weighted means of dated rates, both by adding rate times days and dividing by
 * the days counted. The first walks the cursor of a work area, which it sorts itself, and turns
 * errors into a message and a 0. The second goes through the rows of a rate table, which must
 * already be in ascending date order, and tells "no rate" apart from a rate of 0.
 */
#include "engine/average_rate.h"

#include "engine/error_boxes.h"
#include "engine/rate_in_force.h"
#include "platform/error.h"

#include <algorithm>

namespace engine {

namespace {

// Raises on a missing date, because a row that cannot be placed in time would distort the weights.
// TassoMedio_Calcola catches the error and gives 0.
vb::Date dayOf(const wa::WorkArea& serie, int field) {
    const vb::Variant v = serie.value(field);
    if (v.isNull() || v.isEmpty())
        throw vb::Error(vb::ErrorCode::TypeMismatch,
                        QStringLiteral("Rate row without a date in field %1").arg(serie.fieldDef(field).name));
    return v.toDate();
}

}  // namespace

float TassoMedio_Calcola(wa::WorkArea& serie, const QString& campoData, const QString& campoTasso,
                         std::optional<vb::Date> dal, std::optional<vb::Date> al, prompt::Prompt& prompt) {
    try {
        if (serie.recordCount() == 0)
            return 0;
        const int fData = serie.field(campoData);
        const int fTasso = serie.field(campoTasso);
        serie.sort({{fData}});
        serie.moveFirst();

        if (dal) {
            while (!serie.eof() && dayOf(serie, fData) < *dal)
                serie.moveNext();
            if (serie.eof())
                return 0;
        }

        vb::Date prev = dayOf(serie, fData);
        float tasso = static_cast<float>(serie.getDouble(fTasso));
        // Before any step, "next" stands for the start of the period (day 0 without one).
        vb::Date next = dal ? *dal : vb::Date(0);
        double somma = 0;
        double giorni = 0;
        bool chiuso = false;
        serie.moveNext();
        while (!serie.eof() && !chiuso) {
            // Each step closes the stretch of the rate read before, then takes up the new one.
            // With a start on day 0, rates of 4 from day 0 and 6 from day 10, and an end on day
            // 30, the loop adds 4 x 10 and the tail 6 x 20: 160 / 30 = 5.33.
            next = dayOf(serie, fData);
            if (al && next > *al) {
                next = *al;
                // With `next` cut to the end date, the tail below adds nothing, so the rate read
                // after this step carries no weight.
                chiuso = true;
            }
            somma += static_cast<double>(tasso) * (next - prev);
            giorni += next - prev;
            prev = next;
            tasso = static_cast<float>(serie.getDouble(fTasso));
            serie.moveNext();
        }
        if (al && *al > next) {
            somma += static_cast<double>(tasso) * (*al - next);
            giorni += *al - next;
        }
        serie.moveFirst();
        return giorni != 0 ? static_cast<float>(somma / giorni) : 0.0f;
    } catch (const vb::Error& e) {
        showRuntimeMessage(prompt, e, QStringLiteral("Calcolo Tasso Medio x Valuta"));
        return 0;
    }
}

AverageInForce averageRateInForce(const RateTable& table, vb::Date dal, vb::Date al) {
    AverageInForce a;
    a.span = std::max(0, al - dal);
    // `days` stays 0 here even when a rate is found, so callers should test `rate` for its
    // presence.
    if (a.span == 0) {
        if (const RateRow* r = rateRowInForce(table, dal.serial()))
            a.rate = static_cast<float>(r->terms.rate[0]);
        return a;
    }
    // Each row weighs the days of the span from its date (or the span's start) up to the
    // next row's date (or the span's end); rows sharing a date leave the later one alone.
    const std::vector<RateRow>& rows = table.rows;
    double somma = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Clipping to the span also drops rows wholly outside it. Rates of 4 from day 0 and 6 from
        // day 10 over days 5 to 15 weigh 5 days each and give 5.
        const vb::Date from = std::max(rows[i].from, dal);
        const vb::Date to = i + 1 < rows.size() ? std::min(rows[i + 1].from, al) : al;
        if (to <= from) continue;
        somma += static_cast<double>(static_cast<float>(rows[i].terms.rate[0])) * (to - from);
        a.days += to - from;
    }
    if (a.days > 0) a.rate = static_cast<float>(somma / a.days);
    return a;
}

}  // namespace engine
