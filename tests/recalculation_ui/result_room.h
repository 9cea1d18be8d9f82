#pragma once

// The two recalculation windows' header and day grid against the room their design leaves
// before the window's outer edges (100 twips right, 400 at the foot), in their MDI frame,
// restored and maximised.

#include "recalculation/result_window_ui.h"
#include "platform/grid.h"
#include "shell/modVORComune.h"

#include <QApplication>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProxyStyle>

#include <gtest/gtest.h>

#include <algorithm>

namespace fixture {

// An MDI frame thinner than the design's room: a border of 1 pixel, a title bar of 16, so
// that part of the room lies inside it.
class ThinMdiFrame : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_MdiSubWindowFrameWidth) return 1;
        if (metric == PM_TitleBarHeight) return 16;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Restored and maximised alike the header ends and the grid ends where the room before the
// outer edges begins, the frame's border and title bar counted as they are restored (a
// maximised frame's lie past the area's edges): no strip left empty, nothing cut off the
// area. The grid must be shown (after a run).
inline void expectResultRoomRestoredAndMaximised(QWidget* w, recalc::ResultControls& c) {
    using modVORComune::toPixels;
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(sub);
    ASSERT_TRUE(c.grdDataGrid1->isVisible());
    ThinMdiFrame thin;
    struct Unstyle {
        QMdiSubWindow* sub;
        ~Unstyle() { sub->setStyle(nullptr); }
    } unstyle{sub};
    sub->setStyle(&thin);
    sub->showNormal();
    QApplication::processEvents();
    const QMargins restored = sub->contentsMargins();
    ASSERT_EQ(restored, QMargins(1, 16, 1, 1));
    const QSize room(std::max(0, toPixels(100) - restored.left() - restored.right()),
                     std::max(0, toPixels(400) - restored.top() - restored.bottom()));
    for (const bool maximised : {true, false}) {
        SCOPED_TRACE(maximised ? "maximised" : "restored");
        if (maximised)
            sub->showMaximized();
        else
            sub->showNormal();
        QApplication::processEvents();
        ASSERT_EQ(sub->isMaximized(), maximised);
        const QSize upTo = w->size() - room;
        const int top = toPixels(1065) + toPixels(30);
        EXPECT_EQ(c.frmTestata->geometry(), QRect(0, 0, upTo.width(), toPixels(1065)));
        EXPECT_EQ(c.grdDataGrid1->geometry(), QRect(0, top, upTo.width(), upTo.height() - top));
        // seen whole in the area
        const QRect seen = sub->mdiArea()->viewport()->rect();
        const QRect grid(c.grdDataGrid1->mapTo(sub->mdiArea()->viewport(), QPoint(0, 0)), c.grdDataGrid1->size());
        EXPECT_TRUE(seen.contains(grid)) << grid.right() << "," << grid.bottom() << " in " << seen.right() << ","
                                         << seen.bottom();
    }
}

}  // namespace fixture
