#include "common/loop_runs.h"
#include "recalculation/two_bars_ui.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A phase with nothing to count (an empty list) shows a still, empty bar, never the
// moving busy bar of a 0..0 range; the next phase counts on the same bar as usual.
TEST(DueBarre, AnEmptyPhaseStandsStillAndEmpty) {
    QLabel messaggi;
    QProgressBar fase, totale;
    recalc::DueBarre bars(&messaggi, &fase, &totale);
    const struct {
        int value, max;
        int shownMax, shownValue;
    } cases[] = {{0, 0, 1, 0}, {3, 0, 1, 0}, {4, 10, 10, 4}, {12, 10, 10, 10}, {0, -1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " of " << c.max);
        bars.progress(c.value, c.max, QStringLiteral("Assegnazione Valori CMS"));
        bars.overall(c.value, c.max);
        for (const QProgressBar* bar : {&fase, &totale}) {
            EXPECT_EQ(bar->minimum(), 0);
            EXPECT_EQ(bar->maximum(), c.shownMax);
            EXPECT_EQ(bar->value(), c.shownValue);
        }
    }
    EXPECT_EQ(messaggi.text(), QStringLiteral("Assegnazione Valori CMS"));
}

// Each move of a bar and each caption lets the window serve its events, except while a
// step moves its bars without a yield (nested steps too).
TEST(DueBarre, YieldsAtEachMoveUnlessAStepMovesWithoutYield) {
    QLabel messaggi;
    QProgressBar fase, totale;
    recalc::DueBarre bars(&messaggi, &fase, &totale);
    fixture::LoopRuns loop;
    const auto moves = [&] {
        const int before = loop.runs();
        bars.progress(1, 4, QStringLiteral("Fase"));
        bars.overall(1, 4);
        bars.label(QStringLiteral("Testo"));
        return loop.runs() - before;
    };
    EXPECT_EQ(moves(), 3);
    {
        const engine::NoYield quiet(bars);
        EXPECT_EQ(moves(), 0);
        {
            const engine::NoYield inner(bars);
            EXPECT_EQ(moves(), 0);
        }
        EXPECT_EQ(moves(), 0);
        bars.progress(3, 4, QString());
        EXPECT_EQ(fase.value(), 3) << "the bar still moves";
    }
    EXPECT_EQ(moves(), 3);
}

// A phase's row moves (no caption) let the window's events in, and reach the bar, at most
// every ~50 ms: a run of thousands of rows pays for a pass of the event loop only when a
// user could see it, and a long one is still served.
TEST(DueBarre, RowMovesAreServedAboutEveryFiftyMilliseconds) {
    QLabel messaggi;
    QProgressBar fase, totale;
    recalc::DueBarre bars(&messaggi, &fase, &totale);
    fixture::LoopRuns loop;
    bars.progress(0, 1000000, QStringLiteral("Calcolo Giorni Valuta"));
    const int before = loop.runs();
    QElapsedTimer clock;
    clock.start();
    int moves = 0;
    while (clock.elapsed() < 180) {
        bars.progress(++moves, 1000000, QString());
        QThread::usleep(100);
    }
    const int served = loop.runs() - before;
    EXPECT_GE(served, 1);
    EXPECT_LE(served, 4);
    EXPECT_GT(moves, 100);
    EXPECT_GT(fase.value(), 0) << "the bar shows the row reached at each turn";
    EXPECT_LE(fase.value(), moves);
    bars.overall(1, 10);
    EXPECT_EQ(fase.value(), moves) << "the last row reached shows before the next step";
    bars.progress(0, 5, QStringLiteral("Calcolo dei Numeri e degli Interessi"));
    bars.progress(5, 5, QString());
    EXPECT_EQ(fase.value(), 5) << "the phase's count shows at once";
}

}  // namespace
