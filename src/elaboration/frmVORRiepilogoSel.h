#pragma once

// Which summary to open after an elaboration: the period totals or the statement
// summary. The dialog only records the choice; the caller opens the window.

#include <QDialog>

class QGroupBox;
class QKeyEvent;
class QPushButton;

class frmVORRiepilogoSel : public QDialog {
    Q_OBJECT

public:
    explicit frmVORRiepilogoSel(QWidget* parent = nullptr);

    bool ok = false;
    int iReport = 0;  // 0 the totals, 1 the statement summary

    void Option1_Click(int index);
    void cmdOK_Click();

    QGroupBox* Frame1 = nullptr;
    QPushButton* Option1[2] = {};
    QPushButton* cmdOK = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
