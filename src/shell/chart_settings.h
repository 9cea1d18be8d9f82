#pragma once

// The chart settings table of the shared state (aNumeroCurve, aCurveNome, ...) as the
// chart windows use it: a window registers each of its curves when it loads and
// dresses its series from the table on every redraw; frmVORGraficiSet edits the table.
// Chart numbers run 0-6 and curve numbers 0-8; anything else raises std::out_of_range.

#include "platform/chart.h"

#include <QColor>
#include <QString>

namespace shell {

// Curve `curve` of chart `chartNo`: name and legend the given name, the line style
// option of the series' present pen style, thickness option 1, the colour.
void registerChartCurve(int chartNo, int curve, const QString& name, chart::PenStyle seriesStyle,
                        const QColor& colour);
// The legend, pen style, pen width and colour of the curve, set on a series.
void applyChartCurve(int chartNo, int curve, chart::Series& series);
// The curve's colour as the table holds it.
QColor chartCurveColour(int chartNo, int curve);

}  // namespace shell
