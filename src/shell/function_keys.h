#pragma once

// Esc and F10 for a whole window, taken once before any of its controls sees them,
// wherever the focus is inside it: no control acts on them and none passes them on. A
// grid cell being edited keeps its Esc, which leaves the cell. A window nested in another
// one that has keys of its own (a working window in the main window's area) takes its
// keys first; a dialog or a pop-up is a window apart. A key held down acts once.
//
//   new shell::FunctionKeys(this, [this](int key) { ... });   // Qt::Key_Escape, Qt::Key_F10

#include <QObject>

#include <functional>

class QWidget;

namespace shell {

class FunctionKeys : public QObject {
public:
    using Handler = std::function<void(int key)>;

    // Owned by the window.
    FunctionKeys(QWidget* window, Handler handler);

    // Whether the key event sent to `receiver` is one of this window's (tests too).
    bool takes(QObject* receiver, int key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    Handler m_handler;
};

}  // namespace shell
