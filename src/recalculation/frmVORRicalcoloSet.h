#pragma once

// The recalculation settings: date basis per side, capitalisation, the movement types
// included, withholding, all days shown, and the schedule of rate tables by period in
// a grid. "&Applica" stores the options and the changed schedule together, or nothing:
// a failed save keeps the dialog open with its edits.

#include "recalculation/schedule_store.h"
#include "recalculation/settings_store.h"

#include <QDialog>

#include <array>
#include <functional>
#include <vector>

namespace grid {
class DataGrid;
}
namespace recalc {
class PeriodGrid;
}
namespace datepicker {
class DTPicker;
}
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmVORRicalcoloSet : public QDialog {
    Q_OBJECT

public:
    explicit frmVORRicalcoloSet(QWidget* parent = nullptr);

    bool bOk = false;  // read by the opener: the settings were applied

    void done(int result) override;  // refreshes the main window's toolbar

    // State shown (the window's names).
    int nBaseDebito = 1, nBaseCredito = 1, nCapitalizzazione = 0, nDivisoreRic = 1, nDisponibilita = 0,
        nTuttiGiorni = 0, nRitenuta = 0;
    vb::Date dInizioContabile, dFineContabile, dInizioValuta, dFineValuta;
    long nMovimentiPeriodo = 0;

    std::array<QRadioButton*, 2> Option1{}, Option2{};
    std::array<QRadioButton*, 5> Option3{};
    std::array<QCheckBox*, 4> Check1{};
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check3 = nullptr;
    QCheckBox* Check4 = nullptr;
    std::array<datepicker::DTPicker*, 2> DTPicker1{};
    QLineEdit* txtDurata = nullptr;
    QLineEdit* txtRecords = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdEsci = nullptr;
    QPushButton* cmdPeriodicita = nullptr;
    grid::DataGrid* grdDataGrid1 = nullptr;

    const recalc::periodi::Schedule& schedule() const;

    // Public verbs of the period grid.
    void AddNew();
    void Edit();

    // Opens the periodicity editor for the pickers' months (a hook lets tests stand in).
    std::function<void(int annoInizio, int meseInizio, int annoFine, int meseFine)> apriPeriodicita;

private:
    void Form_Load();
    void Form_Activate();
    void limiti(bool debito, int indice);
    void capitalizzazione(int indice);
    void cmdOK_Click();
    void Periodi_Leggi();

    bool m_attivato = false;
    std::vector<QWidget*> m_riga;  // the top row's frames, left to right
    recalc::PeriodGrid* m_periodi = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
