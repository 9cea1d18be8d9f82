#pragma once

// The height of a plan window, set again at each showing of a plan: back to the height
// the window had at its load, then fitted to the plan's rows.

#include "platform/grid.h"
#include "shell/window_frame.h"
#include "shell/window_geometry.h"

#include <QHeaderView>
#include <QWidget>

namespace mortgage {

// A band laid out by its own layout tells its height by its hint; one whose controls
// stand at their twips, by its fixed height.
inline int headingHeight(const QWidget* heading) {
    const QSize hint = heading->sizeHint();
    return hint.isValid() ? hint.height() : heading->minimumHeight();
}

// The grid wants its two heading lines, its rows and two more. When that fits in the
// load's height the window takes the grid's height, the heading band's and 450 twips,
// shrinking or growing; otherwise it keeps the load's height and the grid scrolls.
inline void fitPlanHeight(QWidget* window, const QWidget* heading, const grid::DataGrid* grid, int rows,
                          int loadHeight) {
    window->resize(window->width(), loadHeight);
    const int gridHeight = grid->verticalHeader()->defaultSectionSize() * (2 + rows + 2);
    if (gridHeight <= loadHeight)
        // the 450 twips counting its title bar and borders
        window->resize(window->width(),
                       shell::insideHolding(window, QSize(0, gridHeight + headingHeight(heading)), QSize(0, 450)).height());
    // Grown that way a window placed low would run under the screen's edge and hide the
    // plan's last rows and its totals.
    WindowGeometry::keepInside(window);
}

}  // namespace mortgage
