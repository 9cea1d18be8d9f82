#pragma once

// Draws a chart model into any paint device: a window, the print preview, a printer,
// a PDF file, a test image. Pen widths, gaps and marks are pixels at 96 dpi, scaled
// by the device's resolution; fonts are in points, so a printed chart looks like the
// window's.
//
// Bars stand side by side in their category (one bar width when stacked); lines,
// areas and steps break at a gap; a 3D type is its 2D kind with a fixed oblique
// depth; a pie has one slice per series, sized by the sum of the series' values
// (taken without sign) over all categories.

#include "platform/chart.h"

#include <QRectF>

#include <algorithm>

class QPainter;

namespace chart {

// Where the categories and values of a chart with axes fell (none for a pie).
struct PlotArea {
    QRectF area;  // the plot's front face
    ScaleLimits limits;
    int rows = 0;

    bool isNull() const { return area.isEmpty(); }
    double xOf(int row) const { return area.left() + (row + 0.5) * area.width() / std::max(1, rows); }
    double yOf(double value) const {
        return area.bottom() - (value - limits.minimum) / (limits.maximum - limits.minimum) * area.height();
    }
};

// Fills rect (the painter's coordinates) with the chart on a white background.
PlotArea render(QPainter& painter, const QRectF& rect, const Chart& chart);
// The same in a painter whose units are dotsPerInch to the inch, whatever its device
// and transform (a page of a report document, in hundredths of a millimetre).
PlotArea render(QPainter& painter, const QRectF& rect, const Chart& chart, double dotsPerInch);

}  // namespace chart
