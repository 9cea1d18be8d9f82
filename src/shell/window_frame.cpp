#include "shell/window_frame.h"

#include "shell/modVORComune.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QResizeEvent>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <utility>

namespace shell {

namespace {

constexpr Qt::WindowFlags kTitleHints = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                        Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                                        Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint;

// Size and place once the window is first shown, before its own show handling (which may
// still fit it to its contents).
class FirstShow : public QObject {
public:
    FirstShow(QWidget* window, const WindowFrame& design) : QObject(window), m_design(design) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || watched != parent())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        window->removeEventFilter(this);
        // A width without a height: the height its layout gives it.
        if (m_design.widthTwips > 0 && m_design.heightTwips <= 0)
            window->resize(declaredInside(window, m_design).width(), window->height());
        if (m_design.fixed()) {
            // Once its own show handling has fitted it to its contents.
            QTimer::singleShot(0, window, [window, design = m_design] { fixFrameSize(window, design); });
        }
        switch (m_design.place) {
        case WindowFrame::Place::CentredOnScreen:
            modVORComune::Form_Centra(window, false);
            break;
        case WindowFrame::Place::CentredOnMain:
            modVORComune::Form_Centra(window, true);
            break;
        case WindowFrame::Place::Maximised:
            window->setWindowState(window->windowState() | Qt::WindowMaximized);
            break;
        case WindowFrame::Place::Kept:
        case WindowFrame::Place::AsOpened:
            break;
        }
        deleteLater();
        return false;
    }

private:
    WindowFrame m_design;
};

// The window manager's frame is known only once it has framed the window, after its first
// showing; until then the frame is borrowed from a window already framed, and the main
// window's, maximised, has no borders. At the first painting, framed by then, a size that
// counts the frame and the layouts that follow the outer size are worked out again with
// its own frame when that is not the one borrowed.
class OwnFrameCheck : public QObject {
public:
    OwnFrameCheck(QWidget* window, const WindowFrame& design) : QObject(window), m_design(design) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && !m_shown) {
            m_shown = true;
            m_borrowed = frameMarginsOf(window);
            return false;
        }
        if (event->type() != QEvent::Paint || !m_shown)
            return false;
        window->removeEventFilter(this);
        deleteLater();
        const QMargins own = ownFrameMargins(window);
        if (own.isNull() || own == m_borrowed)
            return false;
        QTimer::singleShot(0, window, [window, design = m_design] { refit(window, design); });
        return false;
    }

private:
    static void refit(QWidget* window, const WindowFrame& design) {
        if (design.widthTwips > 0 && (design.widthWithFrame || design.heightWithFrame)) {
            const QSize inside = declaredInside(window, design);
            resizeWindow(window, inside.width(), design.heightTwips > 0 ? inside.height() : window->height());
        }
        // The same size, yet the outer one has changed: the resize handlers place again.
        QResizeEvent again(window->size(), window->size());
        QCoreApplication::sendEvent(window, &again);
    }

    WindowFrame m_design;
    QMargins m_borrowed;
    bool m_shown = false;
};

}  // namespace

QSize declaredInside(const QWidget* window, const WindowFrame& design) {
    const QSize declared(modVORComune::toPixels(design.widthTwips), modVORComune::toPixels(design.heightTwips));
    const QSize less = insideSize(window, declared);
    return QSize(design.widthWithFrame && declared.width() > 0 ? less.width() : declared.width(),
                 design.heightWithFrame && declared.height() > 0 ? less.height() : declared.height());
}


namespace {

class OuterMargins : public QObject {
public:
    OuterMargins(QWidget* window, QLayout* layout, QMargins design)
        : QObject(window), m_window(window), m_layout(layout), m_design(design) {
        window->installEventFilter(this);
        follow();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            follow();
        return false;
    }

private:
    void follow() {
        if (!m_layout)
            return;
        const QSize frame = outerSize(m_window) - m_window->size();
        const QMargins margins(m_design.left(), m_design.top(), std::max(0, m_design.right() - frame.width()),
                               std::max(0, m_design.bottom() - frame.height()));
        if (margins != m_layout->contentsMargins())
            m_layout->setContentsMargins(margins);
    }

    QWidget* m_window;
    QPointer<QLayout> m_layout;
    QMargins m_design;
};

}  // namespace

void keepOuterMargins(QWidget* window, QLayout* layout, QMargins design) {
    if (window && layout)
        new OuterMargins(window, layout, design);
}

void setFrameButtons(QWidget* frame, const WindowFrame& design) {
    if (!frame)
        return;
    Qt::WindowFlags flags = frame->windowFlags();
    flags &= ~kTitleHints;
    if (qobject_cast<QMdiSubWindow*>(frame)) {
        // The MDI frame draws its own buttons from these hints; without the customize
        // hint it would put back every button.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        flags.setFlag(Qt::WindowMinimizeButtonHint, design.minimizeButton);
        flags.setFlag(Qt::WindowMaximizeButtonHint, design.maximizeButton);
        if (flags != frame->windowFlags()) {
            const bool shown = frame->isVisible();
            frame->setWindowFlags(flags);
            if (shown && !frame->isVisible())
                frame->show();
        }
        return;
    }
    if (design.border == WindowFrame::Border::None) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (design.minimizeButton)
            flags |= Qt::WindowMinimizeButtonHint;
        if (design.maximizeButton)
            flags |= Qt::WindowMaximizeButtonHint;
        if (design.fixed())
            flags |= Qt::MSWindowsFixedSizeDialogHint;
    }
    if (flags != frame->windowFlags()) {
        const bool shown = frame->isVisible();
        frame->setWindowFlags(flags);
        if (shown && !frame->isVisible())
            frame->show();
    }
}

void fixFrameSize(QWidget* frame, const WindowFrame& design) {
    if (!frame || !design.fixed())
        return;
    QSize size = frame->size();
    // A window laid out on its own keeps at least what its layout needs.
    if (!qobject_cast<QMdiSubWindow*>(frame))
        size = size.expandedTo(frame->minimumSizeHint());
    frame->setFixedSize(size);
}

void resizeWindow(QWidget* window, int width, int height) {
    if (!window)
        return;
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(width, height);
    else
        window->resize(width, height);
}

namespace {

// Sizes a window again once the window manager has framed it, while the size first set
// stands (the user or its code may have changed it since).
class OnceFramed : public QObject {
public:
    OnceFramed(QWidget* window, std::function<QSize()> inside)
        : QObject(window), m_window(window), m_inside(std::move(inside)), m_set(window->size()) {
        m_timer.setInterval(25);
        connect(&m_timer, &QTimer::timeout, this, &OnceFramed::check);
        if (window->isVisible())
            m_timer.start();
        else
            window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            m_timer.start();
        }
        return false;
    }

private:
    void check() {
        // The window manager frames it a moment after it is shown.
        if (m_window->isVisible() && !framedNow(m_window) && ++m_tries < 80)
            return;
        m_timer.stop();
        if (m_window->isVisible() && m_window->size() == m_set && !m_window->isMaximized()) {
            const QSize inside = m_inside();
            const QPoint centre = m_window->frameGeometry().center();
            resizeWindow(m_window, inside.width(), inside.height());
            // Where it was centred, it stays so.
            m_window->move(m_window->pos() + centre - m_window->frameGeometry().center());
        }
        deleteLater();
    }

    QWidget* m_window;
    std::function<QSize()> m_inside;
    QSize m_set;
    QTimer m_timer;
    int m_tries = 0;
};

}  // namespace

void resizeOuter(QWidget* window, QSize outer) {
    if (!window)
        return;
    const QSize inside = insideSize(window, outer);
    resizeWindow(window, inside.width(), inside.height());
    // Not framed yet, with no window framed to tell its frame: sized again once framed.
    if (framedByWindowManager(window) && frameMarginsOf(window).isNull() &&
        QGuiApplication::platformName() != QLatin1String("offscreen"))
        new OnceFramed(window, [window, outer] { return insideSize(window, outer); });
}

void applyFrame(QWidget* window, const WindowFrame& design) {
    if (!window)
        return;
    setFrameButtons(window, design);
    // A size counting the frame: the main window, framed by now, tells how much of it the
    // window manager's frame takes; the window's own frame, once known, corrects it.
    if (design.widthTwips > 0 && design.heightTwips > 0)
        window->resize(declaredInside(window, design));
    window->installEventFilter(new FirstShow(window, design));
    if (framedByWindowManager(window))
        window->installEventFilter(new OwnFrameCheck(window, design));
}

}  // namespace shell
