// The chart of a recalculation with every day shown (the shared account of realistic
// size, the run of bench_recalc's every-day case): balance, capitalised, credit and
// debit interest of every day row, drawn by the chart renderer into an image, against
// the floor of drawing the same four polylines with plain QPainter::drawPolyline.

#include "bench_account.h"
#include "platform/chart.h"
#include "platform/chart_render.h"
#include "platform/prompt_double.h"
#include "platform/vb.h"
#include "recalculation/day_table.h"
#include "recalculation/run.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

namespace {

using namespace benchdata;
using Clock = std::chrono::steady_clock;

constexpr QSize kImage(1600, 900);
chart::Chart g_chart;
double g_chartSeconds = 0, g_plainSeconds = 0;

// The chart's table: one row per day row (the totals row left out), four curves.
void buildChart() {
    prompt::ScriptedPrompt prompt;
    const recalc::RecalcResults r = recalc::RIC_Elabora(recalcInputs(1), engine::noProgress(), prompt);
    const wa::WorkArea& rows = *r.rstRicalcolo;
    int n = rows.recordCount();
    if (n > 0 && rows.rowAt(n - 1).getText(recalc::Ric::XXX_DataValuta) == QLatin1String("TOTALI"))
        --n;
    chart::DataTable table(n, 4);
    for (int i = 0; i < n; ++i) {
        const wa::RowRef row = rows.rowAt(i);
        table.setLabel(i, row.getText(recalc::Ric::XXX_DataValuta));
        table.setValue(i, 0, row.getDouble(recalc::Ric::XXX_VESaldi));
        const QString cap = row.isNull(recalc::Ric::XXX_VEInteressiCap) ? QString() : row.getText(recalc::Ric::XXX_VEInteressiCap);
        table.setValue(i, 1, cap.trimmed().isEmpty() ? 0.0 : vb::ParseNumber(cap).value_or(0));
        table.setValue(i, 2, row.getDouble(recalc::Ric::XXX_VEInteresseC));
        table.setValue(i, 3, row.getDouble(recalc::Ric::XXX_VEInteresseD));
    }
    g_chart.title = QStringLiteral("ROSSI MARIO BANCA DI PROVA C/C 000123456");
    g_chart.setData(std::move(table));
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 255, 0)};
    const char* legends[] = {"SALDI", "INTERESSI CAPITALIZZATI", "INTERESSI CREDITO", "INTERESSI DEBITO"};
    for (int s = 0; s < 4; ++s) {
        g_chart.series(s).penColour = colours[s];
        g_chart.series(s).penWidth = chart::penWidthOfThickness(1);
        g_chart.series(s).legendText = QString::fromLatin1(legends[s]);
    }
}

void BM_ChartRender(benchmark::State& state) {
    QImage img(kImage, QImage::Format_RGB32);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        QPainter p(&img);
        chart::render(p, QRectF(img.rect()), g_chart);
        p.end();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    state.counters["rows"] = g_chart.data().rowCount();
    g_chartSeconds = total / double(state.iterations());
}

// The same points, scaled to the same image, four polylines with the same pens.
void BM_PlainPolylines(benchmark::State& state) {
    QImage img(kImage, QImage::Format_RGB32);
    const chart::ScaleLimits l = g_chart.limits();
    const chart::DataTable& d = g_chart.data();
    double total = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillRect(img.rect(), Qt::white);
        const double w = kImage.width(), h = kImage.height();
        for (int s = 0; s < d.seriesCount(); ++s) {
            QPolygonF line;
            line.reserve(d.rowCount());
            for (int i = 0; i < d.rowCount(); ++i)
                line << QPointF((i + 0.5) * w / d.rowCount(),
                                h - (d.value(i, s).value_or(0) - l.minimum) / (l.maximum - l.minimum) * h);
            p.setPen(QPen(g_chart.series(s).penColour, g_chart.series(s).penWidth));
            p.drawPolyline(line);
        }
        p.end();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    g_plainSeconds = total / double(state.iterations());
}

BENCHMARK(BM_ChartRender)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PlainPolylines)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);  // fonts
    if (runBenchmarks(argc, argv, [] { buildChart(); })) return 1;
    if (g_chartSeconds > 0 && g_plainSeconds > 0)
        std::printf("chart of %d day rows: renderer %.1f ms, plain polylines %.1f ms, ratio %.2f (bar 3)\n",
                    g_chart.data().rowCount(), g_chartSeconds * 1000, g_plainSeconds * 1000,
                    g_chartSeconds / g_plainSeconds);
    return 0;
}
