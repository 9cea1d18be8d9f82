#pragma once

// The day rows behind one recalculation of a TEG analysis, read only, on a copy of the
// rows: the capitalisation mark, balances, value days, numbers, rates, interest and
// withholding of each day in the chosen currency, the "TOTALI" row last.

#include "platform/workarea.h"

#include <QDialog>

#include <memory>

namespace grid {
class DataGrid;
}

class frmVORAnalisiTEGDebug : public QDialog {
    Q_OBJECT

public:
    explicit frmVORAnalisiTEGDebug(QWidget* parent = nullptr);

    QString Titolo;
    bool bValuta = false;  // the Lire columns (the analysis' currency)
    // Binds the rows, sets the caption and the columns, and stands on the last row.
    void setRows(wa::WorkArea rows);

    grid::DataGrid* TDBGrid1;

private:
    void formatGrid(bool capitalised);

    std::shared_ptr<wa::WorkArea> m_rows;
};
