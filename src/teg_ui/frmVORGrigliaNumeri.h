#pragma once

// "VOR - Dettaglio Calcolo dei Numeri": the day rows of a computation (date, balances,
// days, debit and credit numbers and their running balance, Lire and Euro side by side)
// and, from the date cell's button, the movements of that day between the balance of
// the day row before and the balance they lead to. TEGT_CalcolaPeriodoVis builds the
// quarterly TEG's day table from the movements given into a work area of its own; the
// window's grids go on showing what they showed.

#include "platform/vb.h"
#include "platform/workarea.h"

#include <QWidget>

#include <memory>

namespace grid {
class DataGrid;
}

class frmVORGrigliaNumeri : public QWidget {
    Q_OBJECT

public:
    // rstWorkArea: the day rows (a date text per row, "TOTALE" on the total row);
    // rstMovimenti: the movements of the same period (the extraction's layout), as the
    // extraction left them: the day table reads them through its filter and leaves them
    // sorted by booking date and MvB_ID;
    // nTipoElaborazione 1: the day rows are by value date, else by booking date.
    frmVORGrigliaNumeri(std::shared_ptr<wa::WorkArea> rstWorkArea, std::shared_ptr<wa::WorkArea> rstMovimenti,
                        int nTipoElaborazione, QWidget* parent = nullptr);
    ~frmVORGrigliaNumeri() override;

    // ---- the quarterly TEG's day table ----
    vb::Date dPrimoMovimento, dUltimoMovimento;
    // The totals of the last table built, kept here: written into the shared totals of the
    // numbers, they would stand as the last elaboration's figures.
    double tVLNumeriD = 0, tVENumeriD = 0, tVLNumeriC = 0, tVENumeriC = 0;
    // From the movements the extraction's filter shows, by booking date, the day rows
    // from dPrimoMovimento to the end of the quarter holding dUltimoMovimento: the first
    // day, each day with movements and every quarter's first and last day, a boundary
    // carrying the balance in force. Each run fills a new work area (dayRows); no grid
    // is bound. False, after its box, when there is nothing to build.
    bool TEGT_CalcolaPeriodoVis();

    void grdDataGrid1_ButtonClick(int col);
    // The detail of the current day row; its row count, 0 when none was built.
    int Dettagli();

    // The day table of the last TEGT_CalcolaPeriodoVis (nullptr before the first).
    const std::shared_ptr<wa::WorkArea>& dayRows() const { return m_tabella; }
    const std::shared_ptr<wa::WorkArea>& detailRows() const { return m_dettaglio; }

    grid::DataGrid* grdDataGrid1;
    grid::DataGrid* TDBGrid1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void bindDays();

    std::shared_ptr<wa::WorkArea> m_giorni;
    std::shared_ptr<wa::WorkArea> m_movimenti;
    std::shared_ptr<wa::WorkArea> m_tabella;
    std::shared_ptr<wa::WorkArea> m_dettaglio;
    int m_tipo = 2;
};
