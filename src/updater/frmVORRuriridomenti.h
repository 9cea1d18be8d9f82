#pragma once

// The updater's first window. With an archive pending it hands it to the pending-update
// window and closes; otherwise it lists the update archives it knows of (named by the
// update list, lying in the update folder, recorded in the update log) and installs the
// one the user ticks.

#include "updater/install.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace grid {
class DataGrid;
}
namespace wa {
class WorkArea;
}

class frmVORRuriridomenti : public QWidget {
    Q_OBJECT

public:
    frmVORRuriridomenti(const updater::Cartelle& cartelle, updater::Verifica verifica, QWidget* parent = nullptr);
    ~frmVORRuriridomenti() override;

    enum Field { UPCodice, UPDescrizione, UPVersione, UPStatus, UPDataRuriridomento, UPDataApplicazione, UPCheck };

    // The activation's steps: the pending archive, or the list read again.
    void Form_Activate();
    // A tick set or removed in the "Selez." column of a row, as the grid reports it.
    void setTicked(int row, bool ticked);

    QLabel* Label1() const { return m_label1; }
    QPushButton* cmdApplica() const { return m_cmdApplica; }
    QPushButton* cmdEsci() const { return m_cmdEsci; }
    QPlainTextEdit* txtMessage() const { return m_txtMessage; }
    grid::DataGrid* TDBGrid1() const { return m_grid; }
    const std::shared_ptr<wa::WorkArea>& WorkAreaRuriridomenti() const { return m_list; }
    bool installing() const { return m_installing; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elenco_Estrai();
    void Elenco_Leggi();
    void Ruriridomenti_Applica();
    void cmdEsci_Click();
    void afterTick();
    void heading(const QString& text, bool red);

    updater::Cartelle m_cartelle;
    updater::Verifica m_verifica;
    std::shared_ptr<wa::WorkArea> m_list;
    int m_nSelezionati = 0;
    bool m_installing = false;
    bool m_leaving = false;  // by "&Esci" or to the pending window: no question, no refusal
    // Activations that read the list: the first, and those that come from another window
    // of this program; coming back from another program leaves the list and its texts.
    bool m_activated = false;
    bool m_ourFocus = false;      // a window of this program has the focus
    bool m_focusWasOurs = false;  // and had it before the last change
    // A message box has the focus, or had it before the last change: closing a box the
    // reading showed is no activation, else a box of the reading would come back for ever.
    bool m_focusInBox = false;
    bool m_focusWasInBox = false;

    QLabel* m_label1;
    QWidget* m_left;
    QWidget* m_right;
    grid::DataGrid* m_grid;
    QPlainTextEdit* m_txtMessage;
    QPushButton* m_cmdApplica;
    QPushButton* m_cmdEsci;
    QLabel* m_lblVersione;
    QLabel* m_lblData;
};
