/*
 * Turns a chart model into painter calls, working from the outside of a rectangle inwards. The
 * constructor fixes the pixel scale and fonts and works out a span per row and series; draw() then
 * cuts strips for title, footnote and legend off the rectangle and gives the rest to the pie or to
 * the axes chart. The axes chart sets the limits, plot rectangle and frame first, since the grid,
 * series and label code map rows and values through them. That frame goes back to the caller, so
 * that positions can be found again later.
 */
#include "platform/chart_render.h"

#include "platform/vb.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace chart {
namespace {

constexpr double kTitlePoints = 12;
constexpr double kTextPoints = 9;
constexpr double kMargin = 8;       // around the chart, pixels at 96 dpi
constexpr double kDepth = 10;       // the oblique depth of 3D types
constexpr double kMarkerSize = 5;   // a point of a series whose line is off
constexpr double kBarGroup = 0.8;   // share of a category that its bars fill

Qt::PenStyle qtStyle(PenStyle style) {
    switch (style) {
    case PenStyle::Null: return Qt::NoPen;
    case PenStyle::Dashed: return Qt::DashLine;
    case PenStyle::Dotted: return Qt::DotLine;
    case PenStyle::DashDot: return Qt::DashDotLine;
    case PenStyle::DashDotDot: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// Asked before a pen is built, because qtStyle() turns an unlisted value into a solid line; a
// style outside 1 to 5 means no line at all.
bool isStyle(PenStyle s) { return int(s) >= 1 && int(s) <= 5; }

// The decimals that the labels of a scale step need.
QString valueLabel(double v, double step) {
    // The step must be positive. A step of 0.05 has the logarithm -1.3, floored to -2, so two
    // decimals; 20 gives -1 and is raised to none. The 1e-9 keeps a power of ten whose logarithm
    // falls a hair short from gaining a decimal.
    const int decimals = std::max(0, int(-std::floor(std::log10(step) + 1e-9)));
    QString mask = QStringLiteral("#,##0");
    if (decimals > 0)
        mask += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
    // A tick computed as minimum + i * step may miss zero by a rounding remainder; anything below
    // a billionth of the step is shown as plain zero.
    return vb::Format(std::abs(v) < step * 1e-9 ? 0.0 : v, mask);
}

// Where a series' value stands: from its base (0, or the sum below it when stacked)
// to its top; none for a gap.
struct Span {
    double from = 0, to = 0;
    bool present = false;
};

class Renderer {
public:
    // dotsPerInch 0: the device's own; otherwise the painter's units per inch, fonts
    // then sized in those units, so that a scaled painter scales the text with the rest.
    Renderer(QPainter& p, const Chart& c, double dotsPerInch) : m_p(p), m_c(c), m_type(flatType(c.type)) {
        const QPaintDevice* device = p.device();
        // Units of the painter per 96 dpi pixel: a 600 dpi printer gives 6.25, so the margin of 8
        // becomes 50; without a device the factor is 1.
        m_px = dotsPerInch > 0 ? dotsPerInch / 96.0 : device ? device->logicalDpiX() / 96.0 : 1.0;
        m_text = QFont(QStringLiteral("DejaVu Sans"));
        m_title = m_text;
        m_title.setBold(true);
        if (dotsPerInch > 0) {
            // Pixel sizes are whole numbers above zero, hence the rounding and the floor of 1. At
            // 2540 units to the inch, 9 points come to 317.5 and are set as 318.
            m_text.setPixelSize(std::max(1, int(std::lround(kTextPoints * dotsPerInch / 72))));
            m_title.setPixelSize(std::max(1, int(std::lround(kTitlePoints * dotsPerInch / 72))));
        } else {
            m_text.setPointSizeF(kTextPoints);
            m_title.setPointSizeF(kTitlePoints);
        }
        buildSpans();
    }

    PlotArea draw(const QRectF& rect) {
        m_p.fillRect(rect, Qt::white);
        QRectF r = rect.adjusted(px(kMargin), px(kMargin), -px(kMargin), -px(kMargin));
        if (!m_c.title.isEmpty())
            r.setTop(r.top() + drawCentredText(m_c.title, m_title, r, Qt::AlignTop) + px(6));
        if (!m_c.footnote.isEmpty())
            r.setBottom(r.bottom() - drawCentredText(m_c.footnote, m_text, r, Qt::AlignBottom) - px(6));
        if (m_c.showLegend && m_c.seriesCount() > 0)
            r.setRight(drawLegend(r) - px(10));
        if (r.width() < px(20) || r.height() < px(20))
            return {};
        if (m_type == Type::Pie)
            drawPie(r);
        else
            drawAxesChart(r);
        // Still null after a pie, or when drawAxesChart() found too little room, as only that
        // method fills it.
        return m_frame;
    }

private:
    double px(double v) const { return v * m_px; }
    QFontMetricsF metrics(const QFont& f) const { return QFontMetricsF(f, m_p.device()); }

    QPen seriesPen(const Series& s) const {
        // A negative width is raised to 0, which Qt draws as a one-pixel line at any scale. Flat
        // caps keep dashes at their own length; square ones would eat into the gaps.
        QPen pen(s.penColour, px(std::max(0.0, s.penWidth)), qtStyle(s.penStyle), Qt::FlatCap, Qt::MiterJoin);
        return pen;
    }
    bool lineShown(const Series& s) const { return s.showLine && isStyle(s.penStyle); }

    double drawCentredText(const QString& text, const QFont& font, const QRectF& r, Qt::Alignment v) {
        m_p.setFont(font);
        m_p.setPen(Qt::black);
        const double h = metrics(font).height();
        m_p.drawText(r, Qt::AlignHCenter | v | Qt::TextSingleLine, text);
        return h;
    }

    // Stacks positive and negative values apart, so that each side grows away from zero: 3, -2 and
    // 4 in one row become 0 to 3, 0 to -2 and 3 to 7. A gap stays absent and moves neither sum.
    void buildSpans() {
        const DataTable& d = m_c.data();
        m_spans.assign(std::size_t(d.rowCount()) * std::size_t(d.seriesCount()), {});
        for (int r = 0; r < d.rowCount(); ++r) {
            double up = 0, down = 0;
            for (int s = 0; s < d.seriesCount(); ++s) {
                const auto v = d.value(r, s);
                if (!v)
                    continue;
                Span& sp = span(r, s);
                sp.present = true;
                if (m_c.stacking) {
                    double& base = *v >= 0 ? up : down;
                    sp.from = base;
                    base += *v;
                    sp.to = base;
                } else {
                    sp.to = *v;
                }
            }
        }
    }
    // Row by row: with 3 series, row 2 and series 1 sit at 2 * 3 + 1 = 7. Indices are not checked,
    // and callers loop to the chart's series count, so it must match the table's.
    Span& span(int r, int s) { return m_spans[std::size_t(r) * std::size_t(m_c.data().seriesCount()) + std::size_t(s)]; }

    // ---- legend ----

    double drawLegend(const QRectF& r) {
        const QFontMetricsF fm = metrics(m_text);
        const double sample = px(24), gap = px(6), line = fm.height() + px(4);
        double textW = 0;
        for (int s = 0; s < m_c.seriesCount(); ++s)
            textW = std::max(textW, fm.horizontalAdvance(m_c.series(s).legendText));
        const double w = std::min(sample + gap + textW + px(8), r.width() / 3);
        const double h = line * m_c.seriesCount() + px(4);
        const QRectF box(r.right() - w, r.center().y() - h / 2, w, h);
        m_p.setPen(QPen(Qt::gray, px(1)));
        m_p.setBrush(Qt::NoBrush);
        m_p.drawRect(box);
        m_p.setFont(m_text);
        for (int s = 0; s < m_c.seriesCount(); ++s) {
            const Series& ser = m_c.series(s);
            const double y = box.top() + px(2) + line * s + line / 2;
            const double x = box.left() + px(4);
            if (m_type == Type::Line) {
                if (lineShown(ser)) {
                    m_p.setPen(seriesPen(ser));
                    m_p.drawLine(QPointF(x, y), QPointF(x + sample, y));
                } else {
                    drawMarker(QPointF(x + sample / 2, y), ser.penColour);
                }
            } else {
                const double b = px(10);
                m_p.setPen(lineShown(ser) ? seriesPen(ser) : QPen(Qt::NoPen));
                m_p.setBrush(ser.fill());
                m_p.drawRect(QRectF(x + (sample - b) / 2, y - b / 2, b, b));
                m_p.setBrush(Qt::NoBrush);
            }
            m_p.setPen(Qt::black);
            m_p.drawText(QRectF(x + sample + gap, y - line / 2, box.right() - x - sample - gap, line),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ser.legendText);
        }
        return box.left();
    }

    void drawMarker(QPointF at, const QColor& colour) {
        const double m = px(kMarkerSize);
        m_p.fillRect(QRectF(at.x() - m / 2, at.y() - m / 2, m, m), colour);
    }

    // ---- pie ----

    void drawPie(const QRectF& r) {
        std::vector<double> totals(std::size_t(m_c.seriesCount()), 0.0);
        const DataTable& d = m_c.data();
        for (int row = 0; row < d.rowCount(); ++row)
            for (int s = 0; s < d.seriesCount(); ++s)
                totals[std::size_t(s)] += std::abs(d.value(row, s).value_or(0));
        double sum = 0;
        for (double t : totals)
            sum += t;
        const double side = std::min(r.width(), r.height()) * 0.9;
        const QRectF pie(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
        // No data, or only zeros, would divide by zero below; an empty ring is drawn instead.
        // Written as a negation, the test also catches a sum that is not a number.
        if (!(sum > 0)) {
            m_p.setPen(QPen(Qt::gray, px(1)));
            m_p.setBrush(Qt::NoBrush);
            m_p.drawEllipse(pie);
            return;
        }
        // Qt angles: sixteenths of a degree, counter-clockwise from three o'clock.
        double start = 90.0 * 16;
        for (int s = 0; s < m_c.seriesCount(); ++s) {
            // Negative, so that slices run clockwise from twelve o'clock: totals of 1 and 3 give
            // -1440 (90 degrees) and -4320 (270 degrees).
            const double span = -totals[std::size_t(s)] / sum * 360.0 * 16;
            if (span == 0)
                continue;
            const Series& ser = m_c.series(s);
            m_p.setPen(lineShown(ser) ? seriesPen(ser) : QPen(Qt::NoPen));
            m_p.setBrush(ser.fill());
            m_p.drawPie(pie, int(std::lround(start)), int(std::lround(span)));
            // Advances by the unrounded angle, so that the rounding of single slices does not add
            // up to a gap at the end.
            start += span;
        }
        m_p.setBrush(Qt::NoBrush);
    }

    // ---- charts with axes ----

    double yOf(double v) const { return m_frame.yOf(v); }
    double categoryWidth() const { return m_plot.width() / std::max(1, m_c.data().rowCount()); }
    double centreOf(int row) const { return m_frame.xOf(row); }

    // The scale's values every step from its minimum; none when the step cannot cut
    // the range into a drawable number of lines.
    std::vector<double> ticks(double step) const {
        std::vector<double> out;
        // The 1e-6 saves the last line from rounding: 0.3 / 0.1 comes out just under 3 and would
        // be floored to 2, losing the tick at the maximum.
        const double count = std::floor((m_limits.maximum - m_limits.minimum) / step + 1e-6);
        // Refuses the infinity or NaN of a zero step as well, before the cast to int, where they
        // have no defined result.
        if (!(count >= 0 && count <= 1000))
            return out;
        for (int i = 0; i <= int(count); ++i)
            out.push_back(m_limits.minimum + i * step);
        return out;
    }

    // Measures the labels, places the plot, then paints from back to front: grid and rear wall,
    // series, and last the axes and labels, which fills would otherwise cover. The order of the
    // assignments matters: ticks() reads m_limits, and categoryWidth(), centreOf() and yOf() need
    // m_plot and m_frame.
    void drawAxesChart(const QRectF& r) {
        m_limits = m_c.limits();
        const bool deep = is3D(m_c.type);
        const double depth = deep ? px(kDepth) : 0;
        const QFontMetricsF fm = metrics(m_text);

        const std::vector<double> majors = ticks(m_limits.majorStep);
        double labelW = 0;
        for (double v : majors)
            labelW = std::max(labelW, fm.horizontalAdvance(valueLabel(v, m_limits.majorStep)));

        double left = r.left() + labelW + px(6);
        if (!m_c.axisY.title.isEmpty())
            left += fm.height() + px(4);
        double bottom = r.bottom() - fm.height() - px(4);
        if (!m_c.axisX.title.isEmpty())
            bottom -= fm.height() + px(4);
        // Half a text line of headroom, since a label at the top is centred on its tick, plus the
        // depth by which the rear wall is shifted up.
        const double top = r.top() + fm.height() / 2 + depth;
        const double right = r.right() - depth - px(4);
        if (right - left < px(10) || bottom - top < px(10))
            return;
        m_plot = QRectF(QPointF(left, top), QPointF(right, bottom));
        m_frame = {m_plot, m_limits, m_c.data().rowCount()};
        // Up and to the right, as y grows downwards; null for flat types, which makes drawDepth()
        // do nothing.
        const QPointF back(depth, -depth);

        // Category labels, thinned so that they do not overlap.
        const DataTable& d = m_c.data();
        const double cw = categoryWidth();
        double catW = 0;
        for (int row = 0; row < d.rowCount(); ++row)
            catW = std::max(catW, fm.horizontalAdvance(d.label(row)));
        // Labels 52 px wide plus 8 px of air on categories of 25 px give 60 / 25 = 2.4, so every
        // third row is labelled. The grid takes the same stride, so that its major lines go with
        // the labelled rows.
        const int stride = std::max(1, int(std::ceil((catW + px(8)) / std::max(cw, 1e-9))));

        drawGrids(majors, stride, back);
        if (deep) {
            m_p.setPen(QPen(Qt::darkGray, px(1)));
            m_p.drawRect(m_plot.translated(back));
            for (QPointF corner : {m_plot.topLeft(), m_plot.bottomLeft(), m_plot.bottomRight()})
                m_p.drawLine(corner, corner + back);
        }

        m_p.save();
        // Values beyond the scale's limits are cut off here. The clip reaches up and right by the
        // depth, or the receding faces would go too; the restore after the loop lets the labels
        // outside the plot be drawn.
        m_p.setClipRect(m_plot.adjusted(0, -depth, depth, 0));
        for (int s = 0; s < m_c.seriesCount(); ++s) {
            switch (m_type) {
            case Type::Bar: drawBars(s, back); break;
            case Type::Area: drawAreas(s, back); break;
            case Type::Step: drawSteps(s, back); break;
            default: drawLines(s, back); break;
            }
        }
        m_p.restore();

        // Axes, the zero line and the labels.
        m_p.setPen(QPen(Qt::black, px(1)));
        m_p.drawLine(m_plot.topLeft(), m_plot.bottomLeft());
        m_p.drawLine(m_plot.bottomLeft(), m_plot.bottomRight());
        if (m_limits.minimum < 0 && m_limits.maximum > 0)
            m_p.drawLine(QPointF(m_plot.left(), yOf(0)), QPointF(m_plot.right(), yOf(0)));
        m_p.setFont(m_text);
        for (double v : majors) {
            const double y = yOf(v);
            m_p.drawLine(QPointF(m_plot.left() - px(3), y), QPointF(m_plot.left(), y));
            m_p.drawText(QRectF(m_plot.left() - px(6) - labelW, y - fm.height() / 2, labelW, fm.height()),
                         Qt::AlignRight | Qt::AlignVCenter, valueLabel(v, m_limits.majorStep));
        }
        for (int row = 0; row < d.rowCount(); row += stride) {
            const double x = centreOf(row);
            m_p.drawLine(QPointF(x, m_plot.bottom()), QPointF(x, m_plot.bottom() + px(3)));
            m_p.drawText(QRectF(x - catW / 2 - px(4), m_plot.bottom() + px(4), catW + px(8), fm.height()),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, d.label(row));
        }
        if (!m_c.axisX.title.isEmpty())
            m_p.drawText(QRectF(m_plot.left(), r.bottom() - fm.height(), m_plot.width(), fm.height()),
                         Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, m_c.axisX.title);
        if (!m_c.axisY.title.isEmpty()) {
            m_p.save();
            // After the turn, x runs up the page and y to the right, so the text lies in the strip
            // that was kept free at the left edge.
            m_p.translate(r.left(), m_plot.center().y());
            m_p.rotate(-90);
            m_p.drawText(QRectF(-m_plot.height() / 2, 0, m_plot.height(), fm.height()),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, m_c.axisY.title);
            m_p.restore();
        }
    }

    void drawGrids(const std::vector<double>& majors, int stride, QPointF back) {
        const QRectF wall = m_plot.translated(back);
        auto pen = [this](PenStyle s, bool major) {
            return QPen(major ? QColor(160, 160, 160) : QColor(215, 215, 215), px(1), qtStyle(s));
        };
        if (isStyle(m_c.axisY.minorGrid)) {
            m_p.setPen(pen(m_c.axisY.minorGrid, false));
            for (double v : ticks(m_limits.minorStep)) {
                const double steps = (v - m_limits.minimum) / m_limits.majorStep;
                // Leaves out minor lines that fall on a major step, even when the major grid is
                // off. With steps of 5 and 20 from 0, 15 gives 0.75 and is drawn, 40 gives 2 and
                // is not.
                if (std::abs(steps - std::round(steps)) > 1e-6)
                    m_p.drawLine(QPointF(wall.left(), yOf(v) + back.y()), QPointF(wall.right(), yOf(v) + back.y()));
            }
        }
        if (isStyle(m_c.axisY.majorGrid)) {
            m_p.setPen(pen(m_c.axisY.majorGrid, true));
            for (double v : majors)
                m_p.drawLine(QPointF(wall.left(), yOf(v) + back.y()), QPointF(wall.right(), yOf(v) + back.y()));
        }
        const int rows = m_c.data().rowCount();
        // Minor lines on every category only where they stay apart.
        if (isStyle(m_c.axisX.minorGrid) && categoryWidth() >= px(4)) {
            m_p.setPen(pen(m_c.axisX.minorGrid, false));
            for (int row = 0; row < rows; ++row)
                if (row % stride != 0)
                    m_p.drawLine(QPointF(gridX(row) + back.x(), wall.top()), QPointF(gridX(row) + back.x(), wall.bottom()));
        }
        if (isStyle(m_c.axisX.majorGrid)) {
            m_p.setPen(pen(m_c.axisX.majorGrid, true));
            for (int row = 0; row < rows; row += stride)
                m_p.drawLine(QPointF(gridX(row) + back.x(), wall.top()), QPointF(gridX(row) + back.x(), wall.bottom()));
        }
    }

    // Bars and steps fill their category: the grid runs between categories.
    double gridX(int row) const {
        // With four categories on 200 px, row 1 has its line at 50 for bars, the left edge of the
        // category, but at 75 for lines and areas.
        return m_type == Type::Bar || m_type == Type::Step ? m_plot.left() + row * categoryWidth() : centreOf(row);
    }

    // The faces between a shape's front edge and the same edge moved back.
    void drawDepth(const QPolygonF& edge, QPointF back, const QColor& colour) {
        // An edge of n points makes n - 1 faces. Callers paint the front after this, since the
        // faces may reach behind it.
        if (back.isNull() || edge.size() < 2)
            return;
        m_p.setPen(QPen(colour.darker(140), px(1)));
        m_p.setBrush(colour.darker(120));
        for (qsizetype i = 0; i + 1 < edge.size(); ++i) {
            const QPointF a = edge[i], b = edge[i + 1];
            m_p.drawPolygon(QPolygonF({a, b, b + back, a + back}));
        }
        m_p.setBrush(Qt::NoBrush);
    }

    // Consecutive rows with a value, as [first, last] pairs.
    std::vector<std::pair<int, int>> runs(int s) {
        // Values in rows 0, 1 and 3 of five give [0, 1] and [3, 3]; a series of gaps alone gives
        // an empty list, and nothing is drawn.
        std::vector<std::pair<int, int>> out;
        const int rows = m_c.data().rowCount();
        for (int row = 0; row < rows;) {
            if (!span(row, s).present) {
                ++row;
                continue;
            }
            int last = row;
            while (last + 1 < rows && span(last + 1, s).present)
                ++last;
            out.emplace_back(row, last);
            row = last + 1;
        }
        return out;
    }

    // An unstacked bar on a scale from 50 to 100 stands on 50; on one from -20 to -5 it hangs from
    // -5. Needs minimum <= maximum, as std::clamp does.
    double baseOf(const Span& sp) const {
        // Unstacked kinds stand on zero, or on the scale's end nearest to it.
        return m_c.stacking ? sp.from : std::clamp(0.0, m_limits.minimum, m_limits.maximum);
    }

    void drawBars(int s, QPointF back) {
        const Series& ser = m_c.series(s);
        const double group = categoryWidth() * kBarGroup;
        // In a category of 100 px the group takes 80; four unstacked series get 20 each, starting
        // 40 left of the centre, while stacked bars share the full 80.
        const double width = m_c.stacking ? group : group / m_c.seriesCount();
        const QPen outline = lineShown(ser) ? seriesPen(ser) : QPen(Qt::NoPen);
        for (int row = 0; row < m_c.data().rowCount(); ++row) {
            const Span& sp = span(row, s);
            if (!sp.present)
                continue;
            const double x = centreOf(row) - group / 2 + (m_c.stacking ? 0 : s * width);
            // A negative value puts the top corner below the base; normalized() swaps them, since
            // the depth edges rely on the real top and right.
            const QRectF bar = QRectF(QPointF(x, yOf(sp.to)), QPointF(x + width, yOf(baseOf(sp)))).normalized();
            drawDepth(QPolygonF({bar.topLeft(), bar.topRight(), bar.bottomRight()}), back, ser.fill());
            m_p.fillRect(bar, ser.fill());
            if (outline.style() != Qt::NoPen) {
                // Kept within the bar: a thick dashed pen centred on the edge would fray it.
                m_p.save();
                // Intersecting keeps the plot's clip in force; replacing it would let bars beyond
                // the scale's limits draw their outlines over the labels.
                m_p.setClipRect(bar, Qt::IntersectClip);
                m_p.setPen(outline);
                m_p.drawRect(bar);
                m_p.restore();
            }
        }
    }

    void drawLines(int s, QPointF back) {
        const Series& ser = m_c.series(s);
        for (const auto& [first, last] : runs(s)) {
            QPolygonF line;
            line.reserve(last - first + 1);
            for (int row = first; row <= last; ++row)
                line << QPointF(centreOf(row), yOf(span(row, s).to));
            drawDepth(line, back, ser.penColour);
            // A value between two gaps makes a line of one point, which would not show; it gets a
            // marker like a series whose line is off.
            if (lineShown(ser) && line.size() > 1) {
                m_p.setPen(seriesPen(ser));
                m_p.drawPolyline(line);
            } else {
                for (const QPointF& p : line)
                    drawMarker(p, ser.penColour);
            }
        }
    }

    void drawFilled(const Series& ser, const QPolygonF& top, const QPolygonF& base, QPointF back) {
        if (top.size() == 1) {  // a value between two gaps: a thin bar, so that it shows
            const double m = px(kMarkerSize);
            m_p.fillRect(QRectF(QPointF(top[0].x() - m / 2, top[0].y()), QPointF(top[0].x() + m / 2, base[0].y())).normalized(),
                         ser.fill());
            return;
        }
        // Along the top from left to right and back along the base, so that the ends join at the
        // sides instead of running diagonally across the shape.
        QPolygonF shape = top;
        for (auto it = base.crbegin(); it != base.crend(); ++it)
            shape << *it;
        drawDepth(top, back, ser.fill());
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(ser.fill());
        m_p.drawPolygon(shape);
        m_p.setBrush(Qt::NoBrush);
        if (lineShown(ser)) {
            m_p.setPen(seriesPen(ser));
            m_p.drawPolyline(top);
        }
    }

    void drawAreas(int s, QPointF back) {
        const Series& ser = m_c.series(s);
        for (const auto& [first, last] : runs(s)) {
            QPolygonF top, base;
            for (int row = first; row <= last; ++row) {
                const Span& sp = span(row, s);
                top << QPointF(centreOf(row), yOf(sp.to));
                base << QPointF(centreOf(row), yOf(baseOf(sp)));
            }
            drawFilled(ser, top, base, back);
        }
    }

    void drawSteps(int s, QPointF back) {
        const Series& ser = m_c.series(s);
        const double cw = categoryWidth();
        for (const auto& [first, last] : runs(s)) {
            QPolygonF top, base;
            for (int row = first; row <= last; ++row) {
                const Span& sp = span(row, s);
                const double x0 = m_plot.left() + row * cw;
                // Two points per row give a flat tread; joining it to the next row's first point,
                // at the same x, draws the riser.
                top << QPointF(x0, yOf(sp.to)) << QPointF(x0 + cw, yOf(sp.to));
                base << QPointF(x0, yOf(baseOf(sp))) << QPointF(x0 + cw, yOf(baseOf(sp)));
            }
            drawFilled(ser, top, base, back);
        }
    }

    QPainter& m_p;
    const Chart& m_c;
    const Type m_type;
    double m_px = 1;
    QFont m_text, m_title;
    std::vector<Span> m_spans;
    ScaleLimits m_limits;
    QRectF m_plot;
    PlotArea m_frame;
};

}  // namespace

PlotArea render(QPainter& painter, const QRectF& rect, const Chart& chart) { return render(painter, rect, chart, 0); }

PlotArea render(QPainter& painter, const QRectF& rect, const Chart& chart, double dotsPerInch) {
    // The painter goes back with its caller's pen, font, brush, hints and clip, which the renderer
    // changes freely.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const PlotArea plot = Renderer(painter, chart, dotsPerInch).draw(rect);
    painter.restore();
    return plot;
}

}  // namespace chart
