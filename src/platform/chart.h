#pragma once

// The chart model: everything a chart window sets and reads back (type, data table,
// stacking, titles, legend, axis grids, value scale, series pens), with no widget.
// chart_render.h draws it into any paint device, so the window, the print preview,
// the printer, PDF files and test images share one drawing path.
//
// Codes are the ones the chart windows store: chart types 0-7 and 14, pen styles 0-5.
// Series are numbered from 0 here (the windows' series k + 1 is series(k)).

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace chart {

// The 3D codes are drawn as their 2D kind with a fixed oblique depth.
enum class Type : int { Bar3D = 0, Bar = 1, Line3D = 2, Line = 3, Area3D = 4, Area = 5, Step3D = 6, Step = 7, Pie = 14 };
// False for any code that is not a chart type.
bool isType(int code);
// Bar3D -> Bar and so on; 2D types and Pie unchanged.
Type flatType(Type type);
bool is3D(Type type);

// Null draws nothing (a grid pen hidden, a series without its line).
enum class PenStyle : int { Null = 0, Solid = 1, Dashed = 2, Dotted = 3, DashDot = 4, DashDotDot = 5 };

// One row per category: a label (the X axis) and one value per series; an empty
// value is a gap (not drawn, and 0 under the series stacked above it).
class DataTable {
public:
    DataTable() = default;
    DataTable(int rows, int seriesCount);

    int rowCount() const { return int(m_labels.size()); }
    int seriesCount() const { return m_series; }
    const QString& label(int row) const { return m_labels.at(row); }
    void setLabel(int row, const QString& text) { m_labels[checkedRow(row)] = text; }
    std::optional<double> value(int row, int series) const { return m_values[index(row, series)]; }
    // A value that is not a finite number is a gap.
    void setValue(int row, int series, std::optional<double> value);

private:
    int checkedRow(int row) const;
    std::size_t index(int row, int series) const;

    QStringList m_labels;
    int m_series = 0;
    std::vector<std::optional<double>> m_values;  // row by row
};

struct Series {
    QString legendText;  // "" leaves the legend entry blank
    PenStyle penStyle = PenStyle::Solid;
    double penWidth = 1;  // in pixels at 96 dpi; scaled on devices of other resolutions
    QColor penColour;
    std::optional<QColor> fillColour;  // bars, areas, steps, slices; unset: the pen colour
    bool showLine = true;  // off: lines show their points only, filled kinds no outline

    QColor fill() const { return fillColour.value_or(penColour); }
};

struct Axis {
    QString title;  // "" for none
    PenStyle majorGrid = PenStyle::Solid;
    PenStyle minorGrid = PenStyle::Null;
};

// The vertical axis' scale: automatic (limits computed from the data) or the fixed
// minimum and maximum.
struct ValueScale {
    bool automatic = true;
    double minimum = 0;
    double maximum = 0;
};

// The limits the vertical axis is drawn with, and its tick steps.
struct ScaleLimits {
    double minimum = 0;
    double maximum = 1;
    double majorStep = 0.2;
    double minorStep = 0.1;
};

// Automatic limits: from min(0, lowest) to max(0, highest), widened to whole major
// steps of 1, 2 or 5 times a power of ten (the smallest that cuts that range into at
// most ten; widening may add one); nothing to show (no values, or all zero) gives 0 to 1.
ScaleLimits automaticLimits(std::optional<double> lowest, std::optional<double> highest);
// Fixed limits as given, with steps for their range; a maximum not above the
// minimum cannot be drawn and gives the automatic limits instead.
ScaleLimits fixedLimits(double minimum, double maximum, const ScaleLimits& automatic);

class Chart {
public:
    Type type = Type::Line;
    bool stacking = false;
    QString title;     // "" for none
    QString footnote;  // "" for none
    bool showLegend = true;
    Axis axisX;
    Axis axisY;
    ValueScale valueScale;

    // Takes the table; the series keep their settings, new ones get a default pen
    // colour of their own, series beyond the table's count go.
    void setData(DataTable data);
    const DataTable& data() const { return m_data; }

    int seriesCount() const { return int(m_series.size()); }
    Series& series(int i) { return m_series.at(std::size_t(i)); }
    const Series& series(int i) const { return m_series.at(std::size_t(i)); }

    // Lowest and highest value drawn (stacked: the running sums); none when no value.
    std::optional<double> lowest() const;
    std::optional<double> highest() const;
    // The limits the vertical axis is drawn with; under the automatic scale, those
    // computed for the data last given (read back by the windows).
    ScaleLimits limits() const;

private:
    std::pair<std::optional<double>, std::optional<double>> range() const;

    DataTable m_data;
    std::vector<Series> m_series;
};

// ---- the chart settings options that every chart window and its settings dialog share ----

// Line style option 0-4 -> pen style drawn (0 dotted, 1 dashed, 2 dash-dot,
// 3 dash-dot-dot, 4 solid; any other option solid).
PenStyle penStyleOfOption(int option);
// A series' pen style -> option, when a window registers its curves (an unknown style: solid).
int optionOfPenStyle(int penStyle);
// Thickness option k -> pen width: k + 1 pixels at 96 dpi.
double penWidthOfThickness(int option);

// The 28 palette colours, button = 4 x column + row (4 rows, 7 columns).
constexpr int kPaletteSize = 28;
QColor paletteColour(int button);
// The first button of that colour; -1 when the colour is not in the palette.
int paletteButton(const QColor& colour);

// The colour a chart window gives its series at position 0-8 when it registers them:
// red, blue, green, yellow, cyan, magenta, yellow-green, violet, black.
QColor seriesColour(int position);

}  // namespace chart
