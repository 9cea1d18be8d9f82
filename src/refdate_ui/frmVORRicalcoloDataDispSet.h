#pragma once

// The settings of the reference-date recalculation: the schedule of rate tables by
// period, in the grid the recalculation's settings use. "&Applica" saves a changed
// schedule in one transaction; a failed save keeps the dialog open with its edits.

#include "recalculation/schedule_store.h"

#include <QDialog>

namespace grid {
class DataGrid;
}
namespace recalc {
class PeriodGrid;
}
class QProgressBar;
class QPushButton;

class frmVORRicalcoloDataDispSet : public QDialog {
    Q_OBJECT

public:
    explicit frmVORRicalcoloDataDispSet(QWidget* parent = nullptr);

    bool bOk = false;  // read by the window: the settings were applied

    int exec() override;
    // Closing, by either button or the title bar, refreshes the main window's toolbar.
    void done(int result) override;

    // Read at load and kept as they are: nothing else uses them.
    int nTuttiGiorni = 0, nRitenuta = 0;

    QPushButton* cmdOK = nullptr;
    QPushButton* cmdEsci = nullptr;
    grid::DataGrid* grdDataGrid1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    const recalc::periodi::Schedule& schedule() const;
    void AddNew();
    void Edit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void cmdOK_Click();

    bool m_attivato = false;
    vb::Date m_inizio, m_fine;  // booking-date limits of the years typed
    recalc::PeriodGrid* m_periodi = nullptr;
};
