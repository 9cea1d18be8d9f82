#pragma once

// The CMS recalculation window: each quarter's maximum overdraft priced again by the
// account's CMS bands in force on the quarter's last day, beside the CMS the bank
// charged, with both totals. The user may correct a quarter's new CMS; "&Sostituisci
// CMS" then writes the new CMS into a copy of the account ("_RICMS"), which becomes the
// open account database. Update stores the quarters with the granted credit as read.
//
// The account keeps no CMS of its own: a new CMS reaches a database only through the
// copy. So the new CMS take typing only while the copy can be made (after a completed
// run, on an account that is not itself a copy), and closing with typed CMS not yet
// copied asks, its Yes making the copy.

#include "overdraft/cms_recalc.h"
#include "overdraft_ui/quarter_window.h"

class frmVORRicalcolaCMS : public overdraft::QuarterWindow {
    Q_OBJECT

public:
    explicit frmVORRicalcolaCMS(QWidget* parent = nullptr);

    // "&Calcola CMS": the quarters again and their new CMS.
    void CMS_Ricalcola();
    // "&Sostituisci CMS".
    void cmdSalva_Click();

    QToolButton* cmdSalva = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLineEdit* Text4 = nullptr;  // new CMS total
    QLineEdit* Text5 = nullptr;  // applied CMS total

    double dTotaleCMSRicalcolate() const { return m_ricalcolo.dTotaleCMSRicalcolate; }
    double dTotaleCMSApplicate() const { return m_ricalcolo.dTotaleCMSApplicate; }

protected:
    bool firstActivation() override;
    void mostraTotali() override;
    bool askToSave() override;

private:
    // Closes every other working window through its own question; false when one stays.
    bool chiudiAltreFinestre();
    // Whether the rows' new CMS can be written into a copy now.
    bool sostituibile() const;
    // The save question about CMS typed and not copied (its Yes copies); true to go on.
    bool askCopyTyped();
    // A run that failed leaves no completed run behind.
    void ricalcoloFallito();

    overdraft::Ricalcolo m_ricalcolo;
    bool m_ricalcolato = false;
    bool m_cmsDigitate = false;  // new CMS typed since the last run and not yet copied
};
