/*
 * Checks charts from the numbers up: axis limits first, then the data table and series settings,
 * the option codes, and finally the drawn result. The rendering tests paint a chart into an image
 * in memory and get back its plot area, which turns rows and values into pixel positions, so
 * colours are sampled by data coordinates and not by fixed pixels. Small helpers build the tables
 * and a common two-series chart with one gap. The last test renders to a PDF and searches its
 * text.
 */
#include "common/pdf_text.h"
#include "platform/chart.h"
#include "platform/chart_render.h"
#include "platform/chart_view.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using chart::Chart;
using chart::DataTable;
using chart::PenStyle;
using chart::Type;
using std::nullopt;
using std::optional;

// Declared ahead because a model test further up already draws. The default arguments belong here
// only; repeating them at the definition does not compile.
QImage draw(const Chart& ch, chart::PlotArea* plot = nullptr, int dpi = 96, QSize size = {640, 400});

// ---- model and scale ----

TEST(ChartScale, AutomaticLimitsCoverZeroAndTheDataInWholeSteps) {
    // A nullopt limit means there is no value at all, which gives the same 0 to 1 axis as data
    // that is all zero.
    struct Case {
        const char* what;
        optional<double> lowest, highest;
        double min, max, step;
    } cases[] = {
        {"no values", nullopt, nullopt, 0, 1, 0.2},
        {"all zero", 0.0, 0.0, 0, 1, 0.2},
        {"one value", 7.0, 7.0, 0, 7, 1},
        {"negatives and positives", -3.0, 5.0, -3, 5, 1},
        {"only negatives end at zero", -250.0, -40.0, -250, 0, 50},
        {"balances of an account", -1234.5, 98765.0, -10000, 100000, 10000},
        {"small interest", 0.013, 0.047, 0, 0.05, 0.005},
        {"far from zero", 1000.0, 1003.0, 0, 1200, 200},
    };
    for (const Case& c : cases) {
        const chart::ScaleLimits l = chart::automaticLimits(c.lowest, c.highest);
        EXPECT_NEAR(l.minimum, c.min, 1e-9) << c.what;
        EXPECT_NEAR(l.maximum, c.max, 1e-9) << c.what;
        EXPECT_NEAR(l.majorStep, c.step, 1e-12) << c.what;
        // The account balances reach this bound exactly: from -10000 to 100000 in steps of 10000
        // is 11 steps. The small margin absorbs rounding in the division.
        EXPECT_LE((l.maximum - l.minimum) / l.majorStep, 11 + 1e-9) << c.what;
        // Negative zero compares equal to 0, so only the sign bit tells them apart.
        if (l.minimum == 0) {
            EXPECT_FALSE(std::signbit(l.minimum)) << c.what << ": no -0 in the labels";
        }
    }
}

// A table of rows of values, gaps as nullopt; labels "r0", "r1"...
DataTable table(std::initializer_list<std::initializer_list<optional<double>>> rows) {
    // The first row sets the number of series. A longer row after it makes setValue throw, and an
    // empty list is never dereferenced.
    const int series = rows.size() ? int(rows.begin()->size()) : 0;
    DataTable t(int(rows.size()), series);
    int r = 0;
    for (const auto& row : rows) {
        t.setLabel(r, QStringLiteral("r%1").arg(r));
        int s = 0;
        // A gap advances the series index like a value does, so what follows it stays in its own
        // column.
        for (const auto& v : row)
            t.setValue(r, s++, v);
        ++r;
    }
    return t;
}

TEST(ChartScale, TheChartReadsBackTheLimitsOfItsDataOrItsFixedBounds) {
    struct Case {
        const char* what;
        bool stacking;
        bool automatic;
        double fixedMin, fixedMax;
        double min, max;
    } cases[] = {
        {"side by side: the largest single values", false, true, 0, 0, -5, 4},
        {"stacked: the running sums (7 and -7, in steps of 2)", true, true, 0, 0, -8, 8},
        {"fixed bounds as given", false, false, 20, 100, 20, 100},
        {"a fixed end below its start is not drawn: automatic", false, false, 20, 10, -5, 4},
    };
    for (const Case& c : cases) {
        Chart ch;
        ch.stacking = c.stacking;
        ch.valueScale = {c.automatic, c.fixedMin, c.fixedMax};
        // Stacked, row 0 sums to 3 + 4 = 7 and row 2 to -2 - 5 = -7, which steps of 2 round out to
        // 8 and -8. Side by side, only the single extremes 4 and -5 count.
        ch.setData(table({{3.0, 4.0}, {nullopt, 1.0}, {-2.0, -5.0}}));
        const chart::ScaleLimits l = ch.limits();
        EXPECT_DOUBLE_EQ(l.minimum, c.min) << c.what;
        EXPECT_DOUBLE_EQ(l.maximum, c.max) << c.what;
    }
    Chart fixed;
    // Fixed bounds still get a computed step, even without data: the range of 80 is divided into 8
    // steps of 10.
    fixed.valueScale = {false, 20, 100};
    EXPECT_DOUBLE_EQ(fixed.limits().majorStep, 10);
}

TEST(ChartModel, SeriesFollowTheDataAndKeepTheirSettings) {
    Chart ch;
    ch.setData(table({{1.0, 2.0, 3.0}}));
    ASSERT_EQ(ch.seriesCount(), 3);
    EXPECT_NE(ch.series(0).penColour, ch.series(1).penColour);
    ch.series(1).legendText = QStringLiteral("INTERESSI CREDITO");
    ch.series(1).penStyle = PenStyle::Dotted;
    // New data with fewer series drops the third one, while the second keeps the legend and pen
    // set before.
    ch.setData(table({{1.0, 2.0}, {3.0, nullopt}}));
    ASSERT_EQ(ch.seriesCount(), 2);
    EXPECT_EQ(ch.series(1).legendText, QStringLiteral("INTERESSI CREDITO"));
    EXPECT_EQ(ch.series(1).penStyle, PenStyle::Dotted);
    EXPECT_FALSE(ch.data().value(1, 1).has_value());
    // Index 2 was valid until the second setData, so this also shows that the dropped series is
    // really gone.
    EXPECT_THROW(ch.series(2), std::out_of_range);
    EXPECT_THROW(ch.data().value(2, 0), std::out_of_range);
    EXPECT_THROW(DataTable(1, 1).setValue(0, 1, 1.0), std::out_of_range);
}

TEST(ChartModel, ValuesThatAreNoNumbersAreGapsAndHugeRangesStillDraw) {
    DataTable t(2, 1);
    // NaN and infinity are turned into gaps when stored, so they cannot reach the scale
    // computation.
    t.setValue(0, 0, std::nan(""));
    t.setValue(1, 0, HUGE_VAL);
    EXPECT_FALSE(t.value(0, 0).has_value());
    EXPECT_FALSE(t.value(1, 0).has_value());

    Chart ch;
    // Each value fits a double, but their difference of 2e308 overflows to infinity, so a step
    // derived naively from the range would be useless.
    ch.setData(table({{-1e308}, {1e308}}));
    draw(ch);  // returns: no endless run of grid lines
    // These fixed bounds are finite and in order, yet their range overflows as well. The limits
    // then come from the data, as with a reversed pair.
    ch.valueScale = {false, -1.7e308, 1.7e308};
    EXPECT_DOUBLE_EQ(ch.limits().minimum, chart::automaticLimits(-1e308, 1e308).minimum);
}

TEST(ChartOptions, StylesWidthsAndPaletteBothWays) {
    // The option numbers are a separate numbering from the PenStyle values, so each pair is
    // checked in both directions.
    struct StyleCase {
        int option;
        PenStyle drawn;
    } styles[] = {{0, PenStyle::Dotted}, {1, PenStyle::Dashed}, {2, PenStyle::DashDot}, {3, PenStyle::DashDotDot},
                  {4, PenStyle::Solid}};
    for (const StyleCase& c : styles) {
        EXPECT_EQ(chart::penStyleOfOption(c.option), c.drawn) << c.option;
        EXPECT_EQ(chart::optionOfPenStyle(int(c.drawn)), c.option) << c.option;
    }
    EXPECT_EQ(chart::penStyleOfOption(5), PenStyle::Solid);
    EXPECT_EQ(chart::penStyleOfOption(-1), PenStyle::Solid);
    // Codes outside the five styles all become option 4, so converting such a code there and back
    // does not restore it.
    for (int unknown : {0, 6, 7, -1})
        EXPECT_EQ(chart::optionOfPenStyle(unknown), 4) << "pen style " << unknown << " registers as solid";

    for (int k = 0; k <= 4; ++k)
        EXPECT_DOUBLE_EQ(chart::penWidthOfThickness(k), k + 1);

    EXPECT_EQ(chart::paletteColour(18), QColor(0, 0, 255));
    EXPECT_EQ(chart::paletteButton(QColor(0, 0, 255)), 18);
    EXPECT_EQ(chart::paletteColour(0), QColor(0xFF, 0xC0, 0xC0));
    EXPECT_EQ(chart::paletteColour(27), QColor(0xC0, 0x40, 0x00));
    EXPECT_EQ(chart::paletteColour(6), QColor(255, 255, 0));
    // If two buttons shared a colour, the lookup could return only one number for both and the
    // round trip would fail for the other.
    for (int b = 0; b < chart::kPaletteSize; ++b)
        EXPECT_EQ(chart::paletteButton(chart::paletteColour(b)), b) << "palette colours are distinct";
    // A colour outside the palette is an ordinary answer, -1, whereas a button number past the
    // last one, 27, throws.
    EXPECT_EQ(chart::paletteButton(QColor(1, 2, 3)), -1);
    EXPECT_THROW(chart::paletteColour(28), std::out_of_range);
}

TEST(ChartModel, TypeCodes) {
    // The valid codes have a hole: 0 to 7 and 14 are types, 8 to 13 are not, so a plain range
    // check would accept too much.
    for (int code = -1; code <= 15; ++code)
        EXPECT_EQ(chart::isType(code), (code >= 0 && code <= 7) || code == 14) << code;
    EXPECT_EQ(chart::flatType(Type::Step3D), Type::Step);
    EXPECT_EQ(chart::flatType(Type::Bar3D), Type::Bar);
    EXPECT_EQ(chart::flatType(Type::Pie), Type::Pie);
    EXPECT_TRUE(chart::is3D(Type::Area3D));
    EXPECT_FALSE(chart::is3D(Type::Line));
}

// ---- rendering ----

QImage draw(const Chart& ch, chart::PlotArea* plot, int dpi, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    // An inch is 0.0254 m, so 96 dpi becomes 3780 dots per metre after rounding.
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // Black makes any spot that render leaves unpainted stand out against the white background the
    // tests expect.
    img.fill(Qt::black);
    QPainter p(&img);
    const chart::PlotArea a = chart::render(p, QRectF(QPointF(0, 0), QSizeF(size)), ch);
    if (plot)
        *plot = a;
    return img;
}

// True when a pixel within two of the point has about that colour (edges are smoothed).
bool colourNear(const QImage& img, QPointF at, const QColor& colour) {
    // Searches a 5 by 5 square, skipping positions off the image, and one matching pixel is
    // enough. A check for white therefore means that some background shows there, not that the
    // whole square is white.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p(int(at.x()) + dx, int(at.y()) + dy);
            if (!img.rect().contains(p))
                continue;
            const QColor c = img.pixelColor(p);
            if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40
                && std::abs(c.blue() - colour.blue()) < 40)
                return true;
        }
    return false;
}

Chart twoSeries(Type type) {
    Chart ch;
    ch.type = type;
    ch.title = QStringLiteral("Saldi");
    // The data must come first, because it creates the series configured below. Series 1 has a gap
    // in row 1, which the white samples rely on.
    ch.setData(table({{10.0, 5.0}, {20.0, nullopt}, {30.0, 15.0}}));
    ch.series(0).penColour = Qt::red;
    ch.series(1).penColour = Qt::blue;
    for (int s = 0; s < 2; ++s)
        ch.series(s).penWidth = chart::penWidthOfThickness(4);
    ch.series(0).legendText = QStringLiteral("SALDI");
    ch.series(1).legendText = QStringLiteral("INTERESSI");
    return ch;
}

TEST(ChartRender, SeriesColoursFallWhereTheirValuesAre) {
    const QColor red(Qt::red), blue(Qt::blue), white(Qt::white);
    // White samples prove absence. In the bar types, row 1 at 0.2 is where the missing blue bar
    // would stand. In the line chart, row 1 at value 10 is where a blue line from 5 to 15 would
    // pass if it bridged the gap. The blue samples at rows 0 and 2 show that points cut off by the
    // gap are still drawn.
    struct Case {
        Type type;
        // sample points: row, offset across the category (share of its width), value, colour
        struct Sample {
            int row;
            double across;
            double value;
            QColor colour;
        };
        std::vector<Sample> samples;
    } cases[] = {
        {Type::Bar, {{1, -0.2, 10, red}, {2, -0.2, 25, red}, {2, 0.2, 7, blue}, {1, 0.2, 2, white}, {0, -0.2, 12, white}}},
        {Type::Bar3D, {{1, -0.2, 10, red}, {2, 0.2, 7, blue}, {1, 0.2, 2, white}}},
        {Type::Line, {{0, 0, 10, red}, {1, 0, 20, red}, {0, 0, 5, blue}, {2, 0, 15, blue}, {1, 0, 10, white}}},
        {Type::Line3D, {{1, 0, 20, red}, {2, 0, 15, blue}}},
        {Type::Area, {{1, 0, 10, red}, {2, 0, 10, blue}, {1, 0, 25, white}}},
        {Type::Step, {{1, 0.3, 19, red}, {0, 0.3, 3, blue}, {1, 0.3, 22, white}}},
    };
    for (const Case& c : cases) {
        chart::PlotArea plot;
        const QImage img = draw(twoSeries(c.type), &plot);
        ASSERT_FALSE(plot.isNull()) << int(c.type);
        // Width of one category in pixels. A sample at -0.2 lies a fifth of it left of the row's
        // centre, in the first series' bar, and 0.2 lies in the second's.
        const double cw = plot.area.width() / plot.rows;
        for (const auto& s : c.samples) {
            const QPointF at(plot.xOf(s.row) + s.across * cw, plot.yOf(s.value));
            EXPECT_TRUE(colourNear(img, at, s.colour))
                << "type " << int(c.type) << " row " << s.row << " value " << s.value << " wants "
                << s.colour.name().toStdString() << " has " << img.pixelColor(at.toPoint()).name().toStdString();
        }
    }
}

// A thick dashed outline stays within its bar: nothing of it past the bar's side.
TEST(ChartRender, ABarsThickOutlineStaysWithinTheBar) {
    Chart ch;
    ch.type = Type::Bar;
    ch.showLegend = false;
    // With the scale fixed and both grids off, the bar is the only thing inside the plot that is
    // not white, which the edge search below depends on.
    ch.valueScale = {false, 0, 100};
    ch.axisX.majorGrid = PenStyle::Null;
    ch.axisY.majorGrid = PenStyle::Null;
    ch.setData(table({{50.0}}));
    ch.series(0).fillColour = QColor(Qt::yellow);
    ch.series(0).penColour = Qt::blue;
    ch.series(0).penStyle = PenStyle::Dashed;
    ch.series(0).penWidth = chart::penWidthOfThickness(4);
    chart::PlotArea plot;
    const QImage img = draw(ch, &plot);
    // The bar's left side, row by row from its centre: a frayed outline moves it with the dashes.
    int fewest = img.width(), most = 0;
    bool blue = false;
    // Pixel rows grow downwards, so value 45 comes before value 5. Stopping short of 50 and 0
    // leaves out the bar's top and base.
    for (int y = int(plot.yOf(45)); y < int(plot.yOf(5)); ++y) {
        int x = int(plot.xOf(0));
        while (x > 0 && img.pixel(x - 1, y) != qRgb(255, 255, 255)) --x;
        fewest = std::min(fewest, x);
        most = std::max(most, x);
        blue |= colourNear(img, QPointF(x + 1, y), Qt::blue);
    }
    // One pixel of movement is allowed; an outline centred on the edge would shift it by about
    // half its 5 pixel width between dash and gap.
    EXPECT_LE(most - fewest, 1);
    EXPECT_TRUE(blue);  // the outline is drawn, inside
}

TEST(ChartRender, APieHasASliceOfEachSeriesAndAnEmptyChartStillDraws) {
    Chart pie = twoSeries(Type::Pie);
    const QImage img = draw(pie);
    bool red = false, blue = false;
    // Every third pixel is enough to hit a slice. The exact comparison ignores smoothed edges, so
    // each colour must fill some area.
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3) {
            const QRgb p = img.pixel(x, y);
            red |= p == qRgb(255, 0, 0);
            blue |= p == qRgb(0, 0, 255);
        }
    EXPECT_TRUE(red && blue);

    for (Type t : {Type::Line, Type::Bar3D, Type::Pie}) {
        Chart empty = twoSeries(t);
        // No rows, but still two series, so the legend and colours set before remain in use.
        empty.setData(DataTable(0, 2));
        chart::PlotArea plot;
        const QImage blank = draw(empty, &plot);
        // Of these three types only the pie returns no plot area; the other two return one even
        // without rows.
        EXPECT_EQ(plot.isNull(), t == Type::Pie);
        EXPECT_EQ(blank.pixel(5, 5), qRgb(255, 255, 255)) << "the whole rectangle is painted";
    }
}

// The expected width is (thickness + 1) * dpi / 96, so thickness 4 at 300 dpi gives 5 * 3.125 =
// 15.625 pixels.
TEST(ChartRender, PenWidthsArePixelsAt96DpiScaledOnDenserDevices) {
    // A flat line: count the rows of its colour across it.
    struct Case {
        int dpi;
        int thickness;
        double pixels;
    } cases[] = {{96, 0, 1}, {96, 2, 3}, {192, 2, 6}, {300, 4, 15.625}};
    for (const Case& c : cases) {
        Chart ch;
        ch.setData(table({{50.0}, {50.0}, {50.0}}));
        ch.showLegend = false;
        ch.valueScale = {false, 0, 100};
        ch.axisY.majorGrid = PenStyle::Null;
        ch.axisX.majorGrid = PenStyle::Null;
        ch.series(0).penColour = Qt::red;
        ch.series(0).penWidth = chart::penWidthOfThickness(c.thickness);
        chart::PlotArea plot;
        // The image grows with the resolution, 2000 by 1250 at 300 dpi, so the chart keeps its
        // physical size and only the density changes.
        const QSize size(640 * c.dpi / 96, 400 * c.dpi / 96);
        const QImage img = draw(ch, &plot, c.dpi, size);
        const int x = int(plot.xOf(1));
        double ink = 0;  // partly covered rows count by their share
        for (int y = 0; y < img.height(); ++y) {
            const QColor p = img.pixelColor(x, y);
            // Red stays high from pure red through pink to white, while green falls as coverage
            // rises: green 0 counts as a full row, 128 as about half and 255 as nothing. Dark text
            // and axis lines are left out.
            if (p.red() > 200)
                ink += (255 - p.green()) / 255.0;
        }
        EXPECT_NEAR(ink, c.pixels, 0.6) << c.dpi << " dpi, thickness " << c.thickness;
    }
}

TEST(ChartRender, TheWidgetShowsItsModelAsAnImageDoes) {
    chart::ChartView view;
    // This must match draw's default size, since the images are compared whole.
    view.resize(640, 400);
    view.chart() = twoSeries(Type::Bar);
    // QImage equality also compares the format, hence the conversion to the one draw uses.
    EXPECT_EQ(view.grab().toImage().convertToFormat(QImage::Format_RGB32), draw(view.chart()));
}

TEST(ChartRender, TitleFootnoteLegendAndAxisTitlesReachAPdf) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    Chart ch = twoSeries(Type::Bar);
    ch.title = QStringLiteral("ROSSI MARIO BANCA C/C 12345");
    ch.footnote = QStringLiteral("Valori in Euro");
    ch.axisX.title = QStringLiteral("Data valuta");
    ch.axisY.title = QStringLiteral("Importo");
    ch.series(1).legendText = QStringLiteral("INTERESSI CAPITALIZZATI");
    {
        // The inner block ends the painter and then the writer, which completes the file before
        // its text is read.
        QPdfWriter writer(pdf);
        writer.setResolution(1200);
        // The page is set up before the painter starts, and the writer's width and height are read
        // afterwards, so the rectangle covers the landscape page at 1200 dpi.
        writer.setPageOrientation(QPageLayout::Landscape);
        QPainter p(&writer);
        chart::render(p, QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height())), ch);
    }
    const QString out = fixture::pdfText(pdf);
    ASSERT_FALSE(out.isEmpty());
    // Besides the titles and legends, the list holds row labels and the value 30, so text drawn
    // along both axes is covered too.
    for (const char* want : {"ROSSI MARIO BANCA C/C 12345", "Valori in Euro", "Data valuta", "SALDI",
                             "INTERESSI CAPITALIZZATI", "r0", "r2", "30"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(want))) << want << " not in:\n" << out.toStdString();
}

}  // namespace
