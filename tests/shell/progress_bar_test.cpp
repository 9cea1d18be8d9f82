#include "shell/progress_bar.h"

#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

// A count of 0 or less leaves the bar still and empty at 0..1 (never Qt's busy 0..0),
// also when it follows a run that had rows; a real count is the bar's maximum as it is.
TEST(SetBarMaximum, NoCountStandsStillAndEmptyARealCountIsTheMaximum) {
    const struct {
        int max, shownMax;
    } cases[] = {{0, 1}, {-1, 1}, {-5000, 1}, {1, 1}, {2, 2}, {365, 365}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        QProgressBar bar;
        bar.setRange(0, 10);
        bar.setValue(7);
        shell::setBarMaximum(&bar, c.max);
        EXPECT_EQ(bar.minimum(), 0);
        EXPECT_EQ(bar.maximum(), c.shownMax);
        if (c.max <= 0) {
            bar.setValue(0);
            EXPECT_EQ(bar.value(), 0);
        } else {
            bar.setValue(c.max);
            EXPECT_EQ(bar.value(), c.max);  // the bar still reaches its count
        }
    }
}

}  // namespace
