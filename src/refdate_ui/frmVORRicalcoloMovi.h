#pragma once

// The movements of a reference-date run: their count and the totals of debits and
// credits in the currency shown when it opens, and a box that lists only those that
// enter the calculation. It works on the set it is given (a copy, for the window).

#include "platform/workarea.h"

#include <QDialog>

#include <memory>

namespace grid {
class DataGrid;
}
class QCheckBox;
class QFrame;
class QLabel;

class frmVORRicalcoloMovi : public QDialog {
    Q_OBJECT

public:
    frmVORRicalcoloMovi(std::shared_ptr<wa::WorkArea> rstMovi, QWidget* parent = nullptr);

    std::shared_ptr<wa::WorkArea> rstMovi;
    double totaleDareL = 0, totaleAvereL = 0, totaleDareE = 0, totaleAvereE = 0;

    QLabel* lblMovimenti = nullptr;
    QLabel* lblTDare = nullptr;
    QLabel* lblTAvere = nullptr;
    QCheckBox* Check1 = nullptr;  // only the movements that enter the calculation
    QFrame* frmTestata = nullptr;  // the count, the totals and the box
    grid::DataGrid* TDBGrid5 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void RICM_CalcolaTotali();
    void Check1_Click();
};
