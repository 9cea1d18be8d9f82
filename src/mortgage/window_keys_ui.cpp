#include "mortgage/window_keys_ui.h"

#include "platform/grid.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace mortgage {

WindowKeys::WindowKeys(QWidget* window, std::function<void()> save)
    : QObject(window), m_window(window), m_save(std::move(save)) {
    window->installEventFilter(this);
}

void WindowKeys::gridKey(grid::DataGrid* grid, int& key) {
    if (key != Qt::Key_Escape && key != Qt::Key_F10) return;
    if (key == Qt::Key_Escape && grid->isEditing()) return;  // the cell's own undo
    const int pressed = key;
    key = 0;
    act(pressed);
}

void WindowKeys::attach(grid::DataGrid* grid) {
    connect(grid, &grid::DataGrid::keyPress, this,
            [this, grid](int& key, Qt::KeyboardModifiers) { gridKey(grid, key); });
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event) {
    // A key that reaches the window itself was left unused by the input that had it.
    if (watched == m_window && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Escape || k->key() == Qt::Key_F10) && k->modifiers() == Qt::NoModifier) {
            act(k->key());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowKeys::act(int key) {
    if (key == Qt::Key_F10) {
        if (m_save) m_save();
        return;
    }
    // Closed once the key's own handling is over: the input that had it goes with it.
    QPointer<QWidget> window = m_window;
    QTimer::singleShot(0, m_window, [window] {
        if (window) window->close();
    });
}

}  // namespace mortgage
