#pragma once

// The services window. For now an empty window with its caption; the launcher stays
// loaded behind it, and closing it activates the launcher again.

#include "shell/side_window.h"

#include <QWidget>

class frmVORServizi : public shell::SideWindow<QWidget> {
    Q_OBJECT

public:
    explicit frmVORServizi(QWidget* parent = nullptr);

    // Shows the single services window modeless and returns it.
    static QWidget* open() { return showOne<frmVORServizi>(); }
};
