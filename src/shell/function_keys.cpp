#include "shell/function_keys.h"

#include "platform/grid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace shell {

namespace {
const char kOwner[] = "vorFunctionKeys";
}

FunctionKeys::FunctionKeys(QWidget* window, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler)) {
    window->setProperty(kOwner, true);
    // Before the focused control and its own filters, whatever control it is.
    qApp->installEventFilter(this);
}

bool FunctionKeys::takes(QObject* receiver, int key) const {
    if (key != Qt::Key_Escape && key != Qt::Key_F10)
        return false;
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w)
        return false;
    // The nearest window with keys of its own, within one top-level window.
    const QWidget* receiverWidget = w;
    for (const QWidget* child = nullptr; w; child = w, w = w->parentWidget()) {
        if (key == Qt::Key_Escape) {
            // A cell editor sits on the view's viewport: its Esc leaves the cell.
            auto* view = qobject_cast<QAbstractItemView*>(w);
            if (view && child == view->viewport() && receiverWidget != child)
                return false;
            // A grid with a written cell not yet passed puts it back first.
            if (auto* g = qobject_cast<grid::DataGrid*>(w); g && g->currentCellPending())
                return false;
        }
        if (w->property(kOwner).toBool())
            return w == m_window;
        if (w->isWindow())
            return false;
    }
    return false;
}

bool FunctionKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(event);
    if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !takes(watched, k->key()))
        return false;
    if (!k->isAutoRepeat() && m_handler)
        m_handler(k->key());
    return true;
}

}  // namespace shell
