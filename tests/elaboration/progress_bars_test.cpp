#include "elaboration/progress_bars.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTimer>

using namespace elaborazione;

namespace {

// A step that moves the bars without yielding lets no event in; around it every move
// serves the window's events again.
TEST(ProgressBars, AStepWithoutYieldsMovesTheBarsAndServesNoEvent) {
    QProgressBar phase;
    QLabel status;
    ProgressBars bars(&phase, nullptr, &status, ProgressBars::Input::Served);
    int served = 0;
    QTimer::singleShot(0, [&served] { ++served; });
    {
        const engine::NoYield quiet(bars);
        bars.progress(0, 5, QStringLiteral("Elaborazione Interessi"));
        bars.progress(3, 5, QStringLiteral("Elaborazione Interessi"));
        bars.label(QStringLiteral("Elaborazione Interessi"));
        EXPECT_EQ(served, 0);
        EXPECT_EQ(phase.value(), 3);
        EXPECT_EQ(phase.maximum(), 5);
        EXPECT_EQ(status.text(), QStringLiteral("Elaborazione Interessi"));
    }
    bars.progress(4, 5, QString());
    EXPECT_EQ(served, 1);
}

}  // namespace
