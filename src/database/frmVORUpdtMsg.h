#pragma once

// The window shown while a database file is upgraded: one line of text, centred on
// the screen, without a frame or a task-bar entry.

#include <QString>
#include <QWidget>

class QLabel;

class frmVORUpdtMsg : public QWidget {
    Q_OBJECT

public:
    explicit frmVORUpdtMsg(QWidget* parent = nullptr);

    QString Messaggio;  // set before show()

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* Label1;
};
