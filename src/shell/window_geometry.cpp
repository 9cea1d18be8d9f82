#include "shell/window_geometry.h"

#include "platform/error.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "shell/window_outer.h"
#include "shell/modVORRegistry.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace {

// An MDI child's geometry is its sub-window's.
QWidget* frameOf(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    return window;
}

const QWidget* frameOf(const QWidget* window) {
    return frameOf(const_cast<QWidget*>(window));
}

// Moves the window inside the area it is seen in (an MDI child: its MDI area; a top-level
// window: the available area of its screen), shrinking it only where it does not fit. A
// place saved under another resolution or scale may lie outside it, and a window out of
// reach can be neither used nor closed by the user.
void keepVisible(QWidget* frame) {
    QRect area;
    QSize decoration(0, 0);
    if (!frame->isWindow()) {
        if (const QWidget* parent = frame->parentWidget())
            area = parent->rect();
    } else {
        const QScreen* screen = QGuiApplication::screenAt(frame->geometry().center());
        if (!screen)
            screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
        if (screen)
            area = screen->availableGeometry();
        const QMargins margins = shell::frameMarginsOf(frame);
        decoration = QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
        // With no window framed yet the frame is not known: room for a title bar and
        // borders is kept all the same.
        if (margins.isNull())
            decoration = QSize(8, 32);
    }
    if (area.isEmpty())
        return;
    const QSize fits = frame->size().boundedTo(area.size() - decoration);
    if (fits != frame->size())
        frame->resize(fits);
    const QSize outer = fits + decoration;
    const QPoint at(qBound(area.left(), frame->x(), area.left() + area.width() - outer.width()),
                    qBound(area.top(), frame->y(), area.top() + area.height() - outer.height()));
    if (at != frame->pos())
        frame->move(at);
}

// Whether an outer size covers the whole available area of the window's screen: a maximised
// window's.
bool fillsItsScreen(const QWidget* window, QSize outer) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QSize area = screen->availableGeometry().size();
    return outer.width() >= area.width() && outer.height() >= area.height();
}

// The least size a window's controls can be shown at, when its layout tells.
QSize leastSize(const QWidget* window) {
    return window->minimumSizeHint().expandedTo(window->minimumSize());
}

// Whether a window's inside holds what its controls need.
bool usable(const QWidget* window, QSize inside) {
    const QSize least = leastSize(window);
    return inside.width() >= least.width() && inside.height() >= least.height();
}

// A window restored from maximised takes back the normal geometry it had before, which was
// set before its controls were laid out or grew, or on another screen: never below what its
// controls need, inside the area it is seen in. Every window and MDI frame, however it was
// maximised.
constexpr Qt::WindowStates kFilled = Qt::WindowMaximized | Qt::WindowFullScreen;

void fitRestored(QWidget* frame) {
    if (frame->windowState() & (kFilled | Qt::WindowMinimized))
        return;
    shell::sizeAsDesignedWhenRestored(frame);
    if (const QSize least = frame->size().expandedTo(leastSize(frame)); least != frame->size())
        frame->resize(least);
    keepVisible(frame);
}

class RestoredFit : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::WindowStateChange && type != QEvent::Resize) || !watched->isWidgetType())
            return false;
        auto* frame = static_cast<QWidget*>(watched);
        if (type == QEvent::Resize) {
            // A window of its own takes its normal geometry from the platform a moment later.
            if (m_restoring.removeAll(frame) > 0)
                QTimer::singleShot(0, frame, [frame] { fitRestored(frame); });
            return false;
        }
        if (!frame->isWindow() && !qobject_cast<QMdiSubWindow*>(frame))
            return false;
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        if (!(before & kFilled) || (frame->windowState() & (kFilled | Qt::WindowMinimized)))
            return false;
        m_restoring.removeAll(nullptr);
        if (!m_restoring.contains(frame))
            m_restoring.append(frame);
        QTimer::singleShot(0, frame, [frame] { fitRestored(frame); });
        return false;
    }

private:
    QList<QPointer<QWidget>> m_restoring;
};

void watchRestores() {
    static QPointer<RestoredFit> s_fit;
    if (!s_fit && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        s_fit = new RestoredFit(qApp);
        qApp->installEventFilter(s_fit);
    }
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(watchRestores)

void WindowGeometry::keepInside(QWidget* window) {
    if (window)
        keepVisible(frameOf(window));
}

using namespace modVORRegistry;
using modVORComune::toPixels;
using modVORComune::toTwips;

WindowGeometry::WindowGeometry(const QString& windowKey)
    : m_windowKey(windowKey), m_keyPath(modVORMain::shared().sRegKey + u'\\' + windowKey) {
    Reg_CreaChiave(m_keyPath, HKEY_CURRENT_USER);
}

QString WindowGeometry::columnValueName(int column) const {
    return m_windowKey + QStringLiteral("%1_WIDTH").arg(column, 2, 10, QLatin1Char('0'));
}

int WindowGeometry::readDword(const QString& name) const {
    const vb::Variant v = Reg_Leggi(m_keyPath, name, HKEY_CURRENT_USER);
    try {
        return static_cast<int>(v.toLongLong());
    } catch (const vb::Error&) {
        return 0;
    }
}

void WindowGeometry::writeDword(const QString& name, int value) const {
    Reg_Scrivi(m_keyPath, name, value, REG_DWORD, HKEY_CURRENT_USER);
}

std::vector<int> WindowGeometry::columnWidths(const std::vector<int>& designWidths) const {
    std::vector<int> widths(designWidths.size());
    for (size_t i = 0; i < designWidths.size(); ++i) {
        const int stored = readDword(columnValueName(static_cast<int>(i)));
        widths[i] = stored != 0 ? stored : designWidths[i];
    }
    return widths;
}

void WindowGeometry::saveColumnWidths(const std::vector<int>& keptWidths) const {
    for (size_t i = 0; i < keptWidths.size(); ++i)
        if (keptWidths[i] > 0)
            writeDword(columnValueName(static_cast<int>(i)), keptWidths[i]);
}

std::vector<int> WindowGeometry::countedColumnWidths(const std::vector<int>& designWidths) const {
    if (readDword(m_windowKey + QStringLiteral("_NCOL")) != static_cast<int>(designWidths.size()))
        return designWidths;
    return columnWidths(designWidths);
}

void WindowGeometry::saveCountedColumnWidths(const std::vector<int>& keptWidths) const {
    writeDword(m_windowKey + QStringLiteral("_NCOL"), static_cast<int>(keptWidths.size()));
    saveColumnWidths(keptWidths);
}

WindowGeometry::Stored WindowGeometry::stored() const {
    return Stored{readDword(QStringLiteral("TOP")), readDword(QStringLiteral("LEFT")),
                  readDword(QStringLiteral("HEIGHT")), readDword(QStringLiteral("WIDTH"))};
}

// The kept geometry is the outer frame's, in twips: an MDI child's sub-window, a window of
// its own with its title bar and borders. Only these two read and write it.
void WindowGeometry::restore(QWidget* window, int defaultWidthTwips, bool nonzeroTest) const {
    restore(window, defaultWidthTwips, Taking{.nonzeroTest = nonzeroTest});
}

void WindowGeometry::restore(QWidget* window, int defaultWidthTwips, const Taking& taking) const {
    if (!window)
        return;
    QWidget* frame = frameOf(window);
    const Stored s = stored();
    const auto given = [&](int side) { return taking.nonzeroTest ? side != 0 : side > 0; };
    const bool sized = taking.bySidesTaken ? (!taking.height || given(s.height)) && (!taking.width || given(s.width))
                                           : given(s.height) && given(s.width);
    // The sides not taken as the window's outer frame has them now.
    const QSize now = frame != window ? frame->size() : shell::outerSize(window);
    const QSize kept(taking.width ? toPixels(s.width) : now.width(), taking.height ? toPixels(s.height) : now.height());
    // A size its controls cannot be shown at (kept by an earlier version) is not taken, nor
    // the whole screen a window of its own kept when it was closed maximised: restored from
    // maximised it would fill the screen again, its frame past the screen's right and bottom
    // edges, and its restore button would seem to do nothing.
    if (sized && usable(window, shell::insideSize(window, kept)) && !(frame == window && fillsItsScreen(window, kept))) {
        if (frame != window)
            frame->resize(kept);
        else
            shell::resizeAsDesigned(window, QSize(taking.width ? s.width : 0, taking.height ? s.height : 0));
    } else if (frame != window) {
        frame->resize(toPixels(defaultWidthTwips), frame->height());
    } else {
        shell::resizeAsDesigned(window, QSize(defaultWidthTwips, 0));
    }
    restorePlace(window, taking.centreOnScreen);
}

void WindowGeometry::restorePlace(QWidget* window, bool centreOnScreen) const {
    if (!window)
        return;
    QWidget* frame = frameOf(window);
    const Stored s = stored();
    if (keptPlace()) {
        // The kept place is the outer frame's, as centring puts it.
        shell::moveFrameTo(frame, QPoint(toPixels(s.left), toPixels(s.top)));
        if (frame == window)
            shell::keepPlaceWhenFramed(window);
    } else {
        modVORComune::Form_Centra(window, !centreOnScreen);
    }
    keepVisible(frame);
}

bool WindowGeometry::keptPlace() const {
    const Stored s = stored();
    return m_placeAboveZero ? s.top > 0 && s.left > 0 : s.top != 0 && s.left != 0;
}

void WindowGeometry::save(const QWidget* window) const {
    if (!window)
        return;
    // The geometry the window has now, in whatever state: closed maximised, that is the
    // maximised frame's place and size.
    const QWidget* frame = frameOf(window);
    const QPoint at = frame->pos();
    const QSize outer = shell::outerSize(window);
    writeDword(QStringLiteral("TOP"), toTwips(at.y()));
    writeDword(QStringLiteral("LEFT"), toTwips(at.x()));
    // A size no window can be used at (a minimised frame's) is never kept.
    if (!usable(window, shell::insideSize(window, outer)))
        return;
    writeDword(QStringLiteral("HEIGHT"), toTwips(outer.height()));
    writeDword(QStringLiteral("WIDTH"), toTwips(outer.width()));
}
