/*
 * Reads and writes the curve entries of the shared chart tables, parallel arrays indexed by chart
 * and then by curve. Registering a curve fills its slot in each of them; applying it copies the
 * slot onto a series, turning the stored options back into a pen style and width. Both numbers are
 * checked before any element is touched, so a bad one throws and leaves the tables as they were.
 */
#include "shell/chart_settings.h"

#include "shell/shared_state.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace shell {
namespace {

// The test runs on the signed number, because the conversion would turn -1 into a huge index. 0
// and 6 pass, 7 throws.
std::size_t chartIndex(int chartNo) {
    if (chartNo < 0 || chartNo > 6)
        throw std::out_of_range("chart number " + std::to_string(chartNo) + " is outside 0-6");
    return std::size_t(chartNo);
}

std::size_t curveIndex(int curve) {
    if (curve < 0 || curve > 8)
        throw std::out_of_range("curve number " + std::to_string(curve) + " is outside 0-8");
    return std::size_t(curve);
}

}  // namespace

void registerChartCurve(int chartNo, int curve, const QString& name, chart::PenStyle seriesStyle,
                        const QColor& colour) {
    auto& s = modVORMain::shared();
    const std::size_t g = chartIndex(chartNo), c = curveIndex(curve);
    s.aCurveNome[g][c] = name;
    s.aCurveLegenda[g][c] = name;
    s.aCurveStile[g][c] = std::int16_t(chart::optionOfPenStyle(int(seriesStyle)));
    s.aCurveSpessore[g][c] = 1;
    s.aCurveRosso[g][c] = colour.red();
    s.aCurveVerde[g][c] = colour.green();
    s.aCurveBlu[g][c] = colour.blue();
}

QColor chartCurveColour(int chartNo, int curve) {
    const auto& s = modVORMain::shared();
    const std::size_t g = chartIndex(chartNo), c = curveIndex(curve);
    // Components beyond a byte cannot come from the dialog; keep them drawable.
    auto byte = [](std::int32_t v) { return std::clamp(int(v), 0, 255); };
    // Stored components 300, -5 and 40 give the colour 255, 0, 40.
    return QColor(byte(s.aCurveRosso[g][c]), byte(s.aCurveVerde[g][c]), byte(s.aCurveBlu[g][c]));
}

void applyChartCurve(int chartNo, int curve, chart::Series& series) {
    const auto& s = modVORMain::shared();
    const std::size_t g = chartIndex(chartNo), c = curveIndex(curve);
    series.legendText = s.aCurveLegenda[g][c];
    series.penStyle = chart::penStyleOfOption(s.aCurveStile[g][c]);
    series.penWidth = chart::penWidthOfThickness(s.aCurveSpessore[g][c]);
    series.penColour = chartCurveColour(chartNo, curve);
}

}  // namespace shell
