#pragma once

// The services window. For now an empty window with its caption; the launcher stays
// loaded behind it, and closing it activates the launcher again.

#include <QWidget>

class frmVORServizi : public QWidget {
    Q_OBJECT

public:
    explicit frmVORServizi(QWidget* parent = nullptr);

    // Shows the single services window modeless and returns it.
    static QWidget* open();

protected:
    void closeEvent(QCloseEvent* event) override;
};
