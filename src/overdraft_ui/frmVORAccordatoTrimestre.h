#pragma once

// The granted-credit window: the maximum overdraft of every quarter of the open account
// with its day and length, the debit and credit totals and the movements counted, and
// the granted credit the user types per quarter in the currency shown. A double click on
// a quarter without granted credit copies the previous quarter's. Update stores the
// quarters (which the quarterly TEG reads) and the type mask; Stampa prints them.

#include "overdraft_ui/quarter_window.h"

class frmVORAccordatoTrimestre : public overdraft::QuarterWindow {
    Q_OBJECT

public:
    explicit frmVORAccordatoTrimestre(QWidget* parent = nullptr);

    // Opens a new window in the currency given (Lire when true) beside any open one,
    // for a window outside the main window's menus; the main window keeps no reference.
    static QWidget* apriInValuta(bool lire);

    // "&Calcola Scoperto": the quarters again, what was typed kept; the grid shown again
    // when the run completed (false after its error box).
    bool Scoperto_Calcola();

    // Every return to the window computes the quarters again from the movements as they
    // stand (a movement booked in the ledger meanwhile counts): a save then stores the
    // maximum overdraft the quarterly TEG reads. Granted credits typed and not saved stay
    // (one still in edit when its check passes; one refused is dropped); without them the
    // stored quarters are read again first.
    void activated() override;

protected:
    bool firstActivation() override;

private:
    // The computation of an activation, then the grid in any case.
    void apriCalcola();
    void copiaPrecedente(int row);
};
