#pragma once

// The balance check dialog of the ledger: a period's movements totalled by sign, by type
// and month (the monthly balances rebuilt), the movements whose Lire and Euro disagree
// listed with a light, and the marked ones corrected.

#include "movements/balance_check.h"

#include <QDialog>

#include <array>
#include <memory>

class QGroupBox;
class QLabel;
class QProgressBar;
class QToolButton;

namespace datepicker {
class DTPicker;
}
namespace grid {
class DataGrid;
}

class frmVORMoviSaldi : public QDialog {
    Q_OBJECT

public:
    explicit frmVORMoviSaldi(QWidget* parent = nullptr);
    ~frmVORMoviSaldi() override;

    void Form_Load();
    void cmdOK_Click();
    void cmdErrori_Click();
    void cmdFiltro_Click();

    datepicker::DTPicker* picker(int k) const { return DTPicker1[k]; }
    QToolButton* okButton() const { return cmdOK; }
    QToolButton* correctButton() const { return cmdErrori; }
    QToolButton* filterButton() const { return cmdFiltro; }
    QLabel* debitCaption() const { return lblDareC; }
    QLabel* creditCaption() const { return lblAvereC; }
    QLabel* debitLabel() const { return lblDare; }
    QLabel* creditLabel() const { return lblAvere; }
    QLabel* balanceLabel() const { return lblSaldo; }
    QLabel* signLabel() const { return lblSegno; }
    QLabel* errorsLabel() const { return lblErrori; }
    QGroupBox* typeFrame() const { return Frame4; }
    QLabel* typeCaption() const { return lblFrame4; }
    QGroupBox* resultFrame() const { return Frame3; }
    grid::DataGrid* typeGrid() const { return TDBGrid1; }
    grid::DataGrid* resultGrid() const { return grdDataGrid1; }
    int selezionati() const { return nSelezionati; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool Estrazione_Date();
    void Elaborazione_Saldo();
    void Display_Valori();
    void dateCambiate();
    void segnoCambiato(int col);
    // The frames follow the window's size; the controls inside them stand at their twips.
    void Form_Resize();

    std::array<datepicker::DTPicker*, 2> DTPicker1{};
    QToolButton* cmdOK;
    QToolButton* cmdErrori;
    QToolButton* cmdFiltro;
    QToolButton* cmdEsci;
    QLabel* lblDareC;
    QLabel* lblAvereC;
    QLabel* lblSaldoC;
    QLabel* lblDare;
    QLabel* lblAvere;
    QLabel* lblSaldo;
    QLabel* lblSegno;
    QLabel* lblErrori;
    QProgressBar* ProgressBar1;
    QGroupBox* Frame1;
    QGroupBox* Frame2;
    QGroupBox* Frame4;
    QLabel* lblFrame4;  // Frame4's caption, above the frame's top edge
    QGroupBox* Frame3;
    grid::DataGrid* TDBGrid1;
    grid::DataGrid* grdDataGrid1;

    bool m_loaded = false;
    vb::Date dPrimaData, dUltimaData;
    saldi::Saldo m_saldo;
    int nSelezionati = 0;
    std::shared_ptr<wa::WorkArea> rstTipi;
    std::shared_ptr<wa::WorkArea> rstControllo;
};
