/*
 * Keeps a chart's table in step with its series settings and works out the scale its values need.
 * `setData` stores the table and resizes the series to match; `limits` then scans the values
 * through `range`, rounds the result in `automaticLimits` and lets `fixedLimits` replace it when
 * the scale is not automatic. Nothing computed is cached, so a change of data, stacking or scale
 * shows at the next call. The remaining functions are stateless lookups that turn option numbers
 * and palette positions into pens and colours, and some of them back.
 */
#include "platform/chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace chart {

// Codes 8 to 13 fall in a gap of the enumeration, so a plain upper bound would let them through.
bool isType(int code) { return (code >= 0 && code <= 7) || code == 14; }

Type flatType(Type type) {
    switch (type) {
    case Type::Bar3D: return Type::Bar;
    case Type::Line3D: return Type::Line;
    case Type::Area3D: return Type::Area;
    case Type::Step3D: return Type::Step;
    default: return type;
    }
}

bool is3D(Type type) { return flatType(type) != type; }

DataTable::DataTable(int rows, int seriesCount) : m_series(std::max(0, seriesCount)) {
    rows = std::max(0, rows);
    m_labels.resize(rows);
    // Every cell starts as an empty optional, so a row that is never filled draws as gaps, not
    // zeros.
    m_values.resize(std::size_t(rows) * std::size_t(m_series));
}

int DataTable::checkedRow(int row) const {
    if (row < 0 || row >= rowCount())
        throw std::out_of_range("chart data: row " + std::to_string(row) + " of " + std::to_string(rowCount()));
    return row;
}

std::size_t DataTable::index(int row, int series) const {
    // The row is checked before the conversion to `std::size_t`, where a negative one would wrap
    // to a huge offset.
    checkedRow(row);
    if (series < 0 || series >= m_series)
        throw std::out_of_range("chart data: series " + std::to_string(series) + " of " + std::to_string(m_series));
    return std::size_t(row) * std::size_t(m_series) + std::size_t(series);
}

void DataTable::setValue(int row, int series, std::optional<double> value) {
    // NaN and infinities stop here because `range` compares and sums the stored values, and one of
    // them would spoil the whole scale.
    if (value && !std::isfinite(*value))
        value.reset();
    m_values[index(row, series)] = value;
}

namespace {

// Major step for a range: 1, 2 or 5 times a power of ten, the smallest that splits
// the range into at most ten steps.
double majorStepFor(double range) {
    // Written as a negation so that NaN, which fails every comparison, also takes this exit before
    // the logarithm.
    if (!(range > 0) || !std::isfinite(range))
        return 1;
    // Starts at or just below a tenth of the range, so the first fit is the smallest. Range 37
    // gives power 1: 37 and 18.5 steps are too many, 7.4 fits, step 5. Range 73 fails even at 5
    // (14.6) and the next power gives step 10.
    double power = std::pow(10.0, std::floor(std::log10(range / 10)));
    for (;;) {
        for (double m : {1.0, 2.0, 5.0}) {
            if (range / (m * power) <= 10 + 1e-9)
                return m * power;
        }
        power *= 10;
    }
}

// Floor and ceiling to a step that forgive the last bits of a division.
double floorTo(double v, double step) { return std::floor(v / step + 1e-9) * step; }
double ceilTo(double v, double step) { return std::ceil(v / step - 1e-9) * step; }

}  // namespace

ScaleLimits automaticLimits(std::optional<double> lowest, std::optional<double> highest) {
    const double lo = std::min(0.0, lowest.value_or(0));
    const double hi = std::max(0.0, highest.value_or(0));
    if (!(hi > lo))
        return {};
    // With values from -12 to 37 the range 49 gives step 5, and the limits widen to -15 and 40,
    // eleven steps in all.
    const double step = majorStepFor(hi - lo);
    ScaleLimits l;
    l.minimum = floorTo(lo, step);
    l.maximum = ceilTo(hi, step);
    if (l.minimum == 0)
        l.minimum = 0;  // no "-0" in the labels
    l.majorStep = step;
    l.minorStep = step / 2;
    return l;
}

ScaleLimits fixedLimits(double minimum, double maximum, const ScaleLimits& automatic) {
    // The finite test also rejects bounds whose difference overflows.
    if (!(maximum > minimum) || !std::isfinite(maximum - minimum))
        return automatic;
    ScaleLimits l;
    l.minimum = minimum;
    l.maximum = maximum;
    // The bounds are not rounded to this step: 3 to 50 keeps both ends with a step of 5.
    l.majorStep = majorStepFor(maximum - minimum);
    l.minorStep = l.majorStep / 2;
    return l;
}

namespace {

// New series take the strong colours of the palette in turn.
QColor defaultColour(int series) {
    static constexpr std::array<int, 7> buttons{2, 18, 10, 6, 22, 14, 26};
    // The eighth series starts the seven colours again.
    return paletteColour(buttons[std::size_t(series) % buttons.size()]);
}

}  // namespace

void Chart::setData(DataTable data) {
    m_data = std::move(data);
    // Taken before the resize, so only the added series get a default colour and those kept are
    // not recoloured.
    const int before = seriesCount();
    m_series.resize(std::size_t(m_data.seriesCount()));
    for (int s = before; s < seriesCount(); ++s)
        m_series[std::size_t(s)].penColour = defaultColour(s);
}

std::pair<std::optional<double>, std::optional<double>> Chart::range() const {
    std::optional<double> lo, hi;
    auto take = [&](double v) {
        lo = lo ? std::min(*lo, v) : v;
        hi = hi ? std::max(*hi, v) : v;
    };
    // Stacked series add up: positives on positives, negatives on negatives.
    for (int r = 0; r < m_data.rowCount(); ++r) {
        double up = 0, down = 0;
        for (int s = 0; s < m_data.seriesCount(); ++s) {
            const auto v = m_data.value(r, s);
            if (!v)
                continue;
            if (stacking) {
                // Each sign has its own running sum, restarted at every row. Values 5, -3 and 4
                // record 5, -3 and 9, so the range is -3 to 9.
                double& base = *v >= 0 ? up : down;
                base += *v;
                take(base);
            } else {
                take(*v);
            }
        }
    }
    return {lo, hi};
}

std::optional<double> Chart::lowest() const { return range().first; }
std::optional<double> Chart::highest() const { return range().second; }

ScaleLimits Chart::limits() const {
    const auto [lo, hi] = range();
    // Computed even under a fixed scale, which falls back on it when its bounds cannot be drawn.
    const ScaleLimits automatic = automaticLimits(lo, hi);
    return valueScale.automatic ? automatic : fixedLimits(valueScale.minimum, valueScale.maximum, automatic);
}

PenStyle penStyleOfOption(int option) {
    switch (option) {
    case 0: return PenStyle::Dotted;
    case 1: return PenStyle::Dashed;
    case 2: return PenStyle::DashDot;
    case 3: return PenStyle::DashDotDot;
    default: return PenStyle::Solid;
    }
}

// Undoes `penStyleOfOption` for the five drawn styles; `Null` also gives 4, so it comes back as
// solid.
int optionOfPenStyle(int penStyle) {
    switch (PenStyle(penStyle)) {
    case PenStyle::Dotted: return 0;
    case PenStyle::Dashed: return 1;
    case PenStyle::DashDot: return 2;
    case PenStyle::DashDotDot: return 3;
    default: return 4;
    }
}

// Options outside 0 to 4 take the nearest end: -1 gives width 1, 9 gives width 5.
double penWidthOfThickness(int option) { return double(std::clamp(option, 0, 4) + 1); }

namespace {

// Column by column, rows 0 to 3, as 0xRRGGBB.
constexpr std::array<unsigned, kPaletteSize> kPalette{
    0xFFC0C0, 0xFF8080, 0xFF0000, 0xC00000,  //
    0xFFFFC0, 0xFFFF80, 0xFFFF00, 0xC0C000,  //
    0xC0FFC0, 0x80FF80, 0x00FF00, 0x00C000,  //
    0xC0FFFF, 0x80FFFF, 0x00FFFF, 0x00C0C0,  //
    0xC0C0FF, 0x8080FF, 0x0000FF, 0x0000C0,  //
    0xFFC0FF, 0xFF80FF, 0xFF00FF, 0xC000C0,  //
    0xFFE0C0, 0xFFC080, 0xFF8000, 0xC04000,
};

}  // namespace

QColor paletteColour(int button) {
    if (button < 0 || button >= kPaletteSize)
        throw std::out_of_range("chart palette: button " + std::to_string(button));
    return QColor::fromRgb(kPalette[std::size_t(button)]);
}

int paletteButton(const QColor& colour) {
    // `rgb()` sets the alpha byte to opaque, while the table holds none; without the mask no
    // colour would match.
    const unsigned rgb = colour.rgb() & 0xFFFFFFu;
    const auto it = std::find(kPalette.begin(), kPalette.end(), rgb);
    return it == kPalette.end() ? -1 : int(it - kPalette.begin());
}

QColor seriesColour(int position) {
    static constexpr std::array<unsigned, 9> kColours = {0xFF0000u, 0x0000FFu, 0x00FF00u, 0xFFFF00u, 0x00FFFFu,
                                                         0xFF00FFu, 0x80FF00u, 0x8000FFu, 0x000000u};
    // Unlike the default colours, positions past the last one throw instead of wrapping round.
    if (position < 0 || position >= int(kColours.size()))
        throw std::out_of_range("chart series colour: position " + std::to_string(position));
    return QColor::fromRgb(kColours[std::size_t(position)]);
}

}  // namespace chart
