#pragma once

// "VOR - Selezione del Tabulato ": the four staircase printouts, each caption followed
// by the date basis last chosen in the elaboration settings. `ok` is true only after "OK"; `iReport` is the option chosen (0 to 3).

#include <QDialog>

#include <array>

class QGroupBox;
class QKeyEvent;
class QPushButton;

class frmVORElaborazioneStampa : public QDialog {
    Q_OBJECT

public:
    explicit frmVORElaborazioneStampa(QWidget* parent = nullptr);

    bool ok = false;
    int iReport = 0;

    std::array<QPushButton*, 4> Option1{};
    QPushButton* cmdOK = nullptr;
    QGroupBox* Frame1 = nullptr;

    void Option1_Click(int index);
    void cmdOK_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
