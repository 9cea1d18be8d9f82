#pragma once

// Esc and F10 on a mortgage window that is no working window of the kit (a dialog),
// which the bank side's main window knows nothing of: Esc closes the window (its closing
// question first), F10 saves where the window saves. Taken once for the whole window
// wherever the focus is (shell::FunctionKeys): Esc in a grid cell being edited only
// leaves the cell.

#include <functional>

class QWidget;

namespace mortgage {

// Hooks the keys on the window, which owns them. save: what F10 does; empty for a window
// that saves nothing.
void windowKeys(QWidget* window, std::function<void()> save);

// A window on which neither key acts: they are taken all the same, so that no control of
// it (a dialog's own Esc) closes it. Esc in a grid cell being edited still leaves the cell.
void windowTakesNoKeys(QWidget* window);

}  // namespace mortgage
