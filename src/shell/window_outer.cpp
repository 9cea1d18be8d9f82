/*
 * Measures the frame around a window and converts between outer and inside sizes. Both conversions
 * and the design margins rest on frameMarginsOf, which tries the MDI frame, the window's own
 * frame, another framed window's and last the assumed one, stopping at the first that applies.
 * That last value is the only state held here, so a result may change once a window has been
 * framed.
 */
#include "shell/window_outer.h"

#include "shell/shared_state.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace shell {

namespace {

QMargins s_assumedFrame;

QMargins ownFrame(const QWidget* window) {
    // Known once the window manager framed it: none before.
    const QWindow* handle = window->windowHandle();
    // The handle is null until the widget has a native window.
    return handle ? handle->frameMargins() : QMargins();
}

}  // namespace

QMargins frameMarginsOf(const QWidget* window) {
    if (!window)
        return {};
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub->contentsMargins();
    if (!framedByWindowManager(window))
        return {};
    if (const QMargins own = ownFrame(window); !own.isNull())
        return own;
    // Not framed yet: the frame of a window already framed, the main window's first.
    QWidgetList framed = QApplication::topLevelWidgets();
    // The main window may now be listed twice, which only repeats a test.
    if (QWidget* main = modVORMain::shared().mainWindow.data())
        framed.prepend(main);
    for (const QWidget* other : std::as_const(framed))
        if (other != window && framedByWindowManager(other))
            if (const QMargins its = ownFrame(other); !its.isNull())
                return its;
    return s_assumedFrame;
}

QMargins designFrameMarginsOf(const QWidget* window) {
    auto* sub = window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    // A restored frame, or a window outside an MDI area, can be measured as it stands.
    if (!sub || !(sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        return frameMarginsOf(window);
    if (sub->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    // As the frame sizes itself restored: the style's border on three sides, its title
    // bar's height and a border under it on top.
    const QStyle* style = sub->style();
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.titleBarFlags = sub->windowFlags();
    // With the maximised and minimised bits cleared, the style measures a normal title bar.
    bar.titleBarState = sub->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    int title = style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub);
    // With a border of 4 and a title bar of 20, the top margin becomes 24 and the others stay 4.
    if (!style->styleHint(QStyle::SH_TitleBar_NoBorder, &bar, sub))
        title += 4;
    return QMargins(border, title, border, border);
}

// The caller can pass the returned margins back later to undo the change.
QMargins assumeFrameMargins(QMargins margins) {
    return std::exchange(s_assumedFrame, margins);
}

QSize outerSize(const QWidget* window) {
    if (!window)
        return {};
    // The MDI frame's size already counts its margins, so none are added.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub->size();
    return window->size().grownBy(frameMarginsOf(window));
}

QSize insideSize(const QWidget* window, QSize outer) {
    // A frame larger than the outer size would give a negative side; it becomes 0 instead.
    return outer.shrunkBy(frameMarginsOf(window)).expandedTo(QSize(0, 0));
}

QRect keptInside(const QWidget* window, QRect place) {
    if (!window)
        return place;
    // In a window 300 wide, a place at x 250 and 100 wide is cut to 50; at x 320 the inner max
    // gives 0, which keeps clamp's upper bound from falling below its lower one. The top left
    // corner never moves.
    const int width = std::clamp(place.width(), 0, std::max(0, window->width() - place.x()));
    const int height = std::clamp(place.height(), 0, std::max(0, window->height() - place.y()));
    return QRect(place.topLeft(), QSize(width, height));
}

bool framedByWindowManager(const QWidget* window) {
    if (!window || !window->isWindow() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return false;
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

QMargins ownFrameMargins(const QWidget* window) {
    return window ? ownFrame(window) : QMargins();
}

bool framedNow(const QWidget* window) {
    // Margins of zero on all sides count as not framed yet.
    return window && !ownFrame(window).isNull();
}

}  // namespace shell
