#pragma once

// "VOR - Controllo Estratto Conto": the ledger's check of one quarter's interest. The
// heading chooses the quarter, the debit and credit rate tables, the divisor, the
// currency shown and whether every day is listed; "&Esegui Controllo" runs the check and
// the grid shows its staircase. The date button of a row lists its movements, the rate
// buttons its bands; "&Stampa" prints the synthetic or the analytic statement.

#include "platform/focus_watch.h"
#include "shell/band_panes.h"
#include "statementcheck/controllo.h"
#include "statementcheck/tabelle.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace grid {
class DataGrid;
}
namespace wa {
class WorkArea;
}

class frmVORMoviControlloEC : public QDialog {
    Q_OBJECT

public:
    explicit frmVORMoviControlloEC(QWidget* parent = nullptr);
    ~frmVORMoviControlloEC() override;

    QFrame* frmTestata = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdStampa = nullptr;
    std::array<QRadioButton*, 4> Option2{};  // divisor 1, 10, 100, 1000
    std::array<QRadioButton*, 2> Option1{};  // "Lira", "Euro"
    QCheckBox* Check1 = nullptr;
    QComboBox* cmbTrimestre = nullptr;
    QComboBox* cmbComboD = nullptr;
    QComboBox* cmbComboC = nullptr;
    QLabel* lblElaborati = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    grid::DataGrid* grdDataGrid1 = nullptr;
    grid::DataGrid* TDBGrid1 = nullptr;  // movements of a date
    shell::BandPanes* TDBGrid3 = nullptr;  // bands of a date: two panes over one work area
    grid::DataGrid* TDBGrid3D = nullptr; // "Interessi Debitore"
    grid::DataGrid* TDBGrid3C = nullptr; // "Interessi Creditore"

    bool lire() const { return bLire; }
    int divisore() const { return iDivisore; }
    const controlloec::Controllo& risultato() const { return m_controllo; }

    void cmdOK_Click();
    // The program's currency becomes the window's and the staircase is shown again in it;
    // the currency options stay as they are.
    void Valuta();
    void Fine() {}
    void Stampa();
    void StampaSintetica();
    void StampaAnalitica();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    // The quarters listed; -1 when a movement could not be read (its box shown).
    int Periodi_Carica();
    void TabelleTassi_Carica();
    void Scalare_Visualizza();
    void grdDataGrid1_ButtonClick(int col);
    bool chiave(int key);
    void focusCambiato(QWidget* now);
    void posiziona(QWidget* popup, int row, int left, int height, bool copreRiga);
    void lancia(const char* gruppo);

    bool bLire = false;  // kept from one showing to the next
    int iDivisore = 100;
    bool m_running = false;
    std::vector<controlloec::Tabella> m_tabelle;
    controlloec::Controllo m_controllo;
    std::shared_ptr<wa::WorkArea> m_scalare;
    focuswatch::Watch m_focusWatch;  // the highlight rule, stopped before the widgets go
};
