#pragma once

// The mortgage side's main window. For now an empty window with its caption: closing
// it returns to the launcher, which is loaded anew and runs its start-up checks.

#include "shell/side_window.h"

#include <QMainWindow>

class frmZELMain : public shell::SideWindow<QMainWindow> {
    Q_OBJECT

public:
    explicit frmZELMain(QWidget* parent = nullptr);

    // Shows the mortgage side modeless (one window at a time) and returns it.
    static QWidget* open() { return showOne<frmZELMain>(); }

    // Refreshes the buttons of the loaded window; nothing while none is loaded.
    static void refreshLoaded();
};
