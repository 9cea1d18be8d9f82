#include "shell/window_frame.h"

#include "shell/modVORComune.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>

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
            window->resize(modVORComune::toPixels(m_design.widthTwips), window->height());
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

}  // namespace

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

void applyFrame(QWidget* window, const WindowFrame& design) {
    if (!window)
        return;
    setFrameButtons(window, design);
    if (design.widthTwips > 0 && design.heightTwips > 0)
        window->resize(modVORComune::toPixels(design.widthTwips), modVORComune::toPixels(design.heightTwips));
    window->installEventFilter(new FirstShow(window, design));
}

}  // namespace shell
