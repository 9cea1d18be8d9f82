#pragma once

// "VOR - Selezione del Tabulato ": the four staircase printouts, each caption followed
// by the date basis of the elaboration the caller prints (its own, not the settings
// last seen). `ok` is true only after "OK"; `iReport` is the option chosen (0 to 3).

#include <QDialog>

#include <array>

class QKeyEvent;
class QPushButton;

class frmVORElaborazioneStampa : public QDialog {
    Q_OBJECT

public:
    explicit frmVORElaborazioneStampa(int tipoElaborazione, QWidget* parent = nullptr);

    bool ok = false;
    int iReport = 0;

    std::array<QPushButton*, 4> Option1{};
    QPushButton* cmdOK = nullptr;

    void Option1_Click(int index);
    void cmdOK_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
