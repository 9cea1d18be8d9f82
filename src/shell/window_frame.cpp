#include "shell/window_frame.h"

#include "shell/modVORComune.h"

#include "platform/report_preview.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QPointer>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>


namespace shell {

namespace {

constexpr Qt::WindowFlags kTitleHints = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                        Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint |
                                        Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint;

// What the window manager's bar needs to show a window's whole title: the title in a bold
// face beside the window's icon and up to three buttons, with room at either end: five
// times the bar's height (a line of that face and its padding, where the frame is not
// known yet).
int titleBarWidth(const QWidget* window) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int bar = std::max(frameMarginsOf(window).top(), fm.height() + 6);
    return fm.horizontalAdvance(window->windowTitle()) + 5 * bar;
}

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
            resizeAsDesigned(window, QSize(m_design.widthTwips, 0), m_design.widthWithFrame, false);
        // A window the user cannot widen is never narrower than the window manager's bar
        // needs for its whole title (its inside alone as wide: the borders leave the bar a
        // little more); one the user can resize keeps its design width.
        if (m_design.fixed() && m_design.border != WindowFrame::Border::None && window->width() < titleBarWidth(window))
            resizeWindow(window, titleBarWidth(window), window->height());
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
        case WindowFrame::Place::CentredThenMaximised:
            modVORComune::Form_Centra(window, false);
            window->setWindowState(window->windowState() | Qt::WindowMaximized);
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

// The frame record of a window: the design's size it was last given, the inside size that
// gave, and whether the platform's own frame has been seen. A window of its own is framed
// by the window manager a moment after it is shown: at its first exposure the size is
// worked out once more with that frame, unless the user or its code changed it since.
class FrameRecord : public QObject {
public:
    static FrameRecord* find(const QWidget* window) {
        for (QObject* child : window->children())
            if (auto* record = dynamic_cast<FrameRecord*>(child))
                return record;
        return nullptr;
    }

    static FrameRecord* of(QWidget* window) {
        FrameRecord* record = find(window);
        return record ? record : new FrameRecord(window);
    }

    void size(QSize twips, bool widthWithFrame, bool heightWithFrame) {
        m_twips = twips;
        m_widthWithFrame = widthWithFrame;
        m_heightWithFrame = heightWithFrame;
        const QSize inside = insideNow();
        resizeWindow(m_window, inside.width(), inside.height());
        m_given = m_window->size();
        if (!m_final && framedByWindowManager(m_window) && !framedNow(m_window))
            watch();
    }

    void keepCentre(bool keep) {
        m_keepCentre = keep;
        if (!keep)
            m_centreOnMain.reset();
    }

    void centre(bool onMain) {
        if (m_final || !framedByWindowManager(m_window) || framedNow(m_window))
            return;
        m_centreOnMain = onMain;
        m_centredAt = m_window->geometry().topLeft();
        watch();
    }

    // Restored from maximised at the size given before its frame was known: the size with it.
    void restored() {
        if (!m_whenRestored || m_window->size() != m_given)
            return;
        m_whenRestored = false;
        resizeAgain();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            watchHandle();
        } else if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
            m_handle->removeEventFilter(this);
            m_handle = nullptr;
            exposed();
        }
        return false;
    }

private:
    explicit FrameRecord(QWidget* window) : QObject(window), m_window(window) {}

    QSize insideNow() const { return insideAsDesigned(m_window, m_twips, m_widthWithFrame, m_heightWithFrame); }

    void watch() {
        if (m_watching)
            return;
        m_watching = true;
        if (m_window->isVisible())
            watchHandle();
        else
            m_window->installEventFilter(this);
    }

    void watchHandle() {
        m_handle = m_window->windowHandle();
        if (!m_handle)
            return;
        if (m_handle->isExposed()) {
            m_handle = nullptr;
            exposed();
        } else {
            m_handle->installEventFilter(this);
        }
    }

    // The platform's frame is known now: the size once more with it, where it stood.
    void exposed() {
        m_final = true;
        m_watching = false;
        if (m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
            // Its normal size stands until it is restored.
            m_whenRestored = true;
            return;
        }
        if ((m_window->windowState() & ~Qt::WindowActive) != Qt::WindowNoState)
            return;
        // Where the window was centred its inside stands still, unless it was moved since.
        const bool centreAgain = m_centreOnMain && m_window->geometry().topLeft() == m_centredAt;
        if (m_given.isValid() && m_window->size() == m_given)
            resizeAgain();
        if (centreAgain)
            modVORComune::Form_Centra(m_window, *m_centreOnMain);
    }

    void resizeAgain() {
        const QSize inside = insideNow();
        if (inside == m_given)
            return;
        const QPoint centre = m_window->frameGeometry().center();
        resizeWindow(m_window, inside.width(), inside.height());
        m_given = m_window->size();
        if (m_keepCentre)
            m_window->move(m_window->pos() + centre - m_window->frameGeometry().center());
    }

    QWidget* m_window;
    QPointer<QWindow> m_handle;
    QSize m_twips;
    QSize m_given;
    bool m_widthWithFrame = false, m_heightWithFrame = false;
    bool m_keepCentre = true;
    std::optional<bool> m_centreOnMain;  // centred before it was framed: on the main window or not
    QPoint m_centredAt;
    bool m_watching = false;
    bool m_final = false;
    bool m_whenRestored = false;
};

}  // namespace

void resizeAsDesigned(QWidget* window, QSize twips, bool widthWithFrame, bool heightWithFrame) {
    if (!window)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        const WindowFrame design{.widthTwips = twips.width(), .heightTwips = twips.height(),
                                 .widthWithFrame = widthWithFrame, .heightWithFrame = heightWithFrame};
        sub->resize(designedOuter(window, design));
        return;
    }
    FrameRecord::of(window)->size(twips, widthWithFrame, heightWithFrame);
}

QSize insideAsDesigned(const QWidget* window, QSize twips, bool widthWithFrame, bool heightWithFrame) {
    if (!window)
        return {};
    const QSize declared(modVORComune::toPixels(twips.width()), modVORComune::toPixels(twips.height()));
    const QSize less = insideSize(window, declared);
    return QSize(twips.width() <= 0 ? window->width() : widthWithFrame ? less.width() : declared.width(),
                 twips.height() <= 0 ? window->height() : heightWithFrame ? less.height() : declared.height());
}

void sizeAsDesignedWhenRestored(QWidget* window) {
    if (FrameRecord* record = window ? FrameRecord::find(window) : nullptr)
        record->restored();
}

void centreWhenFramed(QWidget* window, bool onMain) {
    if (window)
        FrameRecord::of(window)->centre(onMain);
}

void moveFrameTo(QWidget* window, QPoint at) {
    if (!window)
        return;
    if (!framedByWindowManager(window)) {
        window->move(at);
        return;
    }
    const QMargins frame = frameMarginsOf(window);
    // With no frame known yet a window not made yet takes the place as its frame's when it
    // is shown, the platform placing the frame.
    if (frame.isNull() && !window->testAttribute(Qt::WA_WState_Created)) {
        window->move(at);
        return;
    }
    // Placed, not sized: a window not shown yet still takes its layout's size at its showing.
    const bool sized = window->testAttribute(Qt::WA_Resized);
    window->setGeometry(QRect(at + QPoint(frame.left(), frame.top()), window->size()));
    window->setAttribute(Qt::WA_Resized, sized);
}

namespace {

// The report preview, a window of the platform's, is framed and placed by the same rule.
[[maybe_unused]] const bool kPreviewFramed = (report::ReportPreview::setFrameRule(
                                 {.margins = &frameMarginsOf, .moveFrameTo = &moveFrameTo}),
                             true);

}  // namespace

void keepPlaceWhenFramed(QWidget* window) {
    if (window)
        FrameRecord::of(window)->keepCentre(false);
}

QSize designedOuter(const QWidget* window, const WindowFrame& design) {
    const QMargins frame = frameMarginsOf(window);
    const auto side = [](int twips, bool withFrame, int part, int now) {
        if (twips <= 0)
            return now + part;
        const int pixels = modVORComune::toPixels(twips);
        return withFrame ? pixels : pixels + part;
    };
    return QSize(side(design.widthTwips, design.widthWithFrame, frame.left() + frame.right(), window->width()),
                 side(design.heightTwips, design.heightWithFrame, frame.top() + frame.bottom(), window->height()));
}

namespace {

// The part of a design's room before the outer right and bottom edges that lies inside the
// frame: the room less the frame's part, never below nothing. A maximised MDI frame's
// border and title bar count as restored: it would otherwise leave the whole room empty.
QSize roomInside(const QWidget* window, QSize roomTwips) {
    const QMargins frame = designFrameMarginsOf(window);
    return QSize(std::max(0, modVORComune::toPixels(roomTwips.width()) - frame.left() - frame.right()),
                 std::max(0, modVORComune::toPixels(roomTwips.height()) - frame.top() - frame.bottom()));
}

}  // namespace

QSize insideUpTo(const QWidget* window, QSize roomTwips) {
    return (window->size() - roomInside(window, roomTwips)).expandedTo(QSize(0, 0));
}

namespace {

// Keeps a layout's right and bottom margins at the room's part inside the window's frame.
class Room : public QObject {
public:
    Room(QWidget* window, QLayout* layout, QSize roomTwips) : QObject(window), m_window(window), m_layout(layout), m_room(roomTwips) {
        window->installEventFilter(this);
        watchFrame();
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (watched == m_window && t == QEvent::ParentChange)
            watchFrame();
        // An MDI frame's margins change with its state, its flags and its style.
        if (t == QEvent::Resize || t == QEvent::Show || t == QEvent::ParentChange || t == QEvent::WindowStateChange ||
            t == QEvent::ContentsRectChange)
            apply();
        return false;
    }

private:
    void watchFrame() {
        auto* sub = qobject_cast<QMdiSubWindow*>(m_window->parentWidget());
        if (sub == m_frame)
            return;
        if (m_frame)
            m_frame->removeEventFilter(this);
        m_frame = sub;
        if (sub)
            sub->installEventFilter(this);
    }

    void apply() {
        if (!m_layout)
            return;
        const QSize inside = roomInside(m_window, m_room);
        QMargins m = m_layout->contentsMargins();
        if (m.right() == inside.width() && m.bottom() == inside.height())
            return;
        m.setRight(inside.width());
        m.setBottom(inside.height());
        m_layout->setContentsMargins(m);
    }

    QWidget* m_window;
    QPointer<QMdiSubWindow> m_frame;
    QPointer<QLayout> m_layout;
    QSize m_room;
};

}  // namespace

void leaveRoom(QWidget* window, QLayout* layout, QSize roomTwips) {
    if (window && layout)
        new Room(window, layout, roomTwips);
}

QSize insideHolding(const QWidget* window, QSize controls, QSize roomTwips) {
    return controls + roomInside(window, roomTwips);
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

void applyFrame(QWidget* window, const WindowFrame& design) {
    if (!window)
        return;
    setFrameButtons(window, design);
    if (design.widthTwips > 0 && design.heightTwips > 0)
        FrameRecord::of(window)->size(QSize(design.widthTwips, design.heightTwips), design.widthWithFrame, design.heightWithFrame);
    window->installEventFilter(new FirstShow(window, design));
}

}  // namespace shell
