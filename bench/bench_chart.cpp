// The chart of a recalculation with every day shown (the shared account of realistic
// size, the run of bench_recalc's every-day case), built on the chart window's own
// path: balance, capitalised, credit and debit interest of every day row, drawn by the
// chart renderer into an image, against the floor of drawing the same four polylines
// with plain QPainter::drawPolyline, the two timed in turn (bench_timing.h).

#include "bench_account.h"
#include "platform/chart.h"
#include "platform/chart_render.h"
#include "platform/prompt_double.h"
#include "platform/vb.h"
#include "recalculation/day_table.h"
#include "recalculation/frmVORRicalcoloGrafico.h"
#include "recalculation/run.h"
#include "shell/chart_settings.h"
#include "shell/shared_state.h"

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
double g_tableSeconds = 0;

// The chart's table as the recalculation's chart window builds it: every day row
// (the totals row left out), four curves, the curves dressed from the settings table.
void buildChart() {
    prompt::ScriptedPrompt prompt;
    const recalc::RecalcResults r = recalc::RIC_Elabora(recalcInputs(1), engine::noProgress(), prompt);
    wa::WorkArea rows = r.rstRicalcolo->clone();
    const int n = rows.recordCount();
    const vb::Date first(static_cast<std::int32_t>(rows.rowAt(0).getInt(recalc::Ric::XXX_GiornoSeriale)));
    const vb::Date last(static_cast<std::int32_t>(rows.rowAt(n - 2).getInt(recalc::Ric::XXX_GiornoSeriale)));
    const auto t0 = Clock::now();
    chart::DataTable table = recalc::datiGrafico(rows, first, last, false, {true, true, true, true});
    g_tableSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    g_chart.title = QStringLiteral("ROSSI MARIO BANCA DI PROVA C/C 000123456");
    g_chart.setData(std::move(table));
    const QColor colours[] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 255, 0)};
    const char* legends[] = {"SALDI", "INTERESSI CAPITALIZZATI", "INTERESSI CREDITO", "INTERESSI DEBITO"};
    modVORMain::shared().aNumeroCurve[1] = 4;
    for (int s = 0; s < 4; ++s) {
        shell::registerChartCurve(1, s, QString::fromLatin1(legends[s]), chart::PenStyle::Solid, colours[s]);
        shell::applyChartCurve(1, s, g_chart.series(s));
    }
}

void chartRender(QImage& img) {
    QPainter p(&img);
    chart::render(p, QRectF(img.rect()), g_chart);
    p.end();
}

// The same points, scaled to the same image, four polylines with the same pens.
void plainPolylines(QImage& img) {
    const chart::ScaleLimits l = g_chart.limits();
    const chart::DataTable& d = g_chart.data();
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
}

void BM_ChartRender(benchmark::State& state) {
    QImage img(kImage, QImage::Format_RGB32);
    for (auto _ : state) chartRender(img);
    state.counters["rows"] = g_chart.data().rowCount();
}

void BM_PlainPolylines(benchmark::State& state) {
    QImage img(kImage, QImage::Format_RGB32);
    for (auto _ : state) plainPolylines(img);
}

BENCHMARK(BM_ChartRender)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PlainPolylines)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    benchdata::offscreenUnlessNamed();
    QApplication app(argc, argv);  // fonts
    if (runBenchmarks(argc, argv, [] { buildChart(); })) return 1;
    QImage img(kImage, QImage::Format_RGB32);
    std::printf("chart of %d day rows\n", g_chart.data().rowCount());
    compare("renderer", [&] { chartRender(img); }, "plain polylines", [&] { plainPolylines(img); }, 3, 11);
    std::printf("chart table of the day rows: %.1f ms\n", g_tableSeconds * 1000);
    return 0;
}
