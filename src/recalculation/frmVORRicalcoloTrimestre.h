#pragma once

// The deepest overdraft of every quarter of a recalculation, in a read-only grid: the
// balance in the currency shown, the date it began, the days it held and the date
// they ended, a lamp for the deepest quarter of each year (yellow) and of the whole
// period (red); a filter on the quarters overdrawn for a day or more; "&Stampa" prints
// them as VOR_MASSIMOSCOPERTO. The quarters are built again, unfiltered, at every
// activation of the window. The geometry kept under VOR_RICALCOLO_TRIMESTRE is
// read, never written.
//
//   frmVORRicalcoloTrimestre q(this);
//   q.rstT = std::make_shared<wa::WorkArea>(results.clone());
//   q.exec();

#include "platform/workarea.h"

#include <QDialog>

#include <memory>

namespace grid {
class DataGrid;
}
class QCheckBox;
class QFrame;
class QProgressBar;
class QPushButton;

class frmVORRicalcoloTrimestre : public QDialog {
    Q_OBJECT

public:
    explicit frmVORRicalcoloTrimestre(QWidget* parent = nullptr);
    ~frmVORRicalcoloTrimestre() override;

    // Writes the printout's rows and launches the report.
    void RICT_Stampa();

    std::shared_ptr<wa::WorkArea> rstT;     // set by the opener: the day rows, "TOTALI" last
    std::shared_ptr<wa::WorkArea> rstTemp;  // the quarters, bound to the grid

    QFrame* frmTestata = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* cmdPrint = nullptr;
    QProgressBar* ProgressBar = nullptr;
    grid::DataGrid* grdDataGrid1 = nullptr;

    void Check1_Click();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void RICT_CalcolaSaldoMassimo();

    bool m_loaded = false;
    bool m_lasciata = false;    // left for another window since the last activation
    bool m_costruendo = false;  // the quarters are being built
    std::vector<int> m_larghezze;  // twips
};
