#include "mortgage/window_keys_ui.h"

#include "shell/function_keys.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace mortgage {

void windowKeys(QWidget* window, std::function<void()> save) {
    new shell::FunctionKeys(window, [window, save = std::move(save)](int key) {
        if (key == Qt::Key_F10) {
            if (save) save();
            return;
        }
        // Closed once the key's own handling is over: the input that had it goes with it.
        QPointer<QWidget> w = window;
        QTimer::singleShot(0, window, [w] {
            if (w) w->close();
        });
    });
}

void windowTakesNoKeys(QWidget* window) { new shell::FunctionKeys(window, {}); }

}  // namespace mortgage
