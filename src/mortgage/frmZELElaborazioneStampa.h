#pragma once

// "ZEL - Selezione del Tabulato ": which statement of the mortgage elaboration to
// print. `ok` is true only after "OK"; `iReport` is the option chosen: 0 the analytic
// statement, 1 the summary.

#include <QDialog>

class QPushButton;

namespace shell {
class OptionButtons;
}

class frmZELElaborazioneStampa : public QDialog {
    Q_OBJECT

public:
    // Centred on the window that prints.
    explicit frmZELElaborazioneStampa(QWidget* over = nullptr);

    bool ok = false;
    int iReport = 0;

    shell::OptionButtons* Option1() const { return m_options; }
    QPushButton* cmdOK() const { return m_cmdOK; }

private:
    shell::OptionButtons* m_options = nullptr;
    QPushButton* m_cmdOK = nullptr;
};
