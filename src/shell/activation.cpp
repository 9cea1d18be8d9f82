#include "shell/activation.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace shell {

bool leftForAnotherWindow(const QWidget* window) {
    const QWidget* self = window->window();
    const QWidget* now = QApplication::activeWindow();
    if (!now || now == self || now->isModal()) return false;
    // A modal window over this one is a box or a dialog it opened; this one modal itself
    // leaves only its own modeless windows (a preview) reachable.
    const QWidget* modal = QApplication::activeModalWidget();
    return !modal || modal == self;
}

bool leftForABox(const QWidget* window) {
    const QWidget* self = window->window();
    const auto box = [self](const QWidget* w) { return w && w != self && qobject_cast<const QMessageBox*>(w); };
    // A modal box is on the modal stack before the activation reaches it.
    return box(QApplication::activeWindow()) || box(QApplication::activeModalWidget());
}

}  // namespace shell
