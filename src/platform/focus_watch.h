#pragma once

// The application's focus changes, handed out safely. Every handler in the program that
// follows the focus across windows takes it here rather than from QApplication's signal:
// a handler may close an editor, show a box or move the focus again, and the handlers
// after it would otherwise meet the widget it deleted (a grid's cell editor closed by a
// refused save) or a change already overtaken.
//  - what is deleted later (deleteLater) while the handlers run waits until they are all
//    over, though a handler's box runs an event loop meanwhile: Qt's own handlers of the
//    signal come after ours, and would meet it gone;
//  - a widget deleted at once by an earlier handler reaches the later ones as nullptr;
//  - a change overtaken by another one (a handler gave the focus elsewhere, and every
//    handler heard of that) reaches the handlers after it no more;
//  - a watch stops when it is destroyed: kept as a member of a window, it stops before
//    the window's widgets go, so no handler runs on a window that is going.
//
//   focuswatch::Watch m_focus{[this](QWidget* old, QWidget* now) { ... }};

#include <functional>

class QWidget;

namespace focuswatch {

using Handler = std::function<void(QWidget* old, QWidget* now)>;

class Watch {
public:
    Watch() = default;
    explicit Watch(Handler handler) { start(std::move(handler)); }
    ~Watch() { stop(); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // Replaces a handler already started.
    void start(Handler handler);
    void stop();
    bool watching() const { return m_id != 0; }

private:
    int m_id = 0;
};

}  // namespace focuswatch
