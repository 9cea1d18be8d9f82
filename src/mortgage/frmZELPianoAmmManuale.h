#pragma once

// The manual plan editor: the stored plan of the mortgage (Operazione 0, ZEL_Rate) or
// its recalculation plan (Operazione 1, ZEL_RateRic) in a grid, rates and quotas changed
// row by row, one capital or interest quota set on every instalment, rows marked for
// deletion; instalments, capital still owed and totals follow every change. The save
// checks the capital repaid against the capital financed and is refused when another
// window or copy saved the plan meanwhile; the edits then stay.
//
// Modeless, one at a time: the main window's openers bring the open one forward in its
// own mode. Closing with changes not saved asks Yes, No or Cancel.

#include "platform/db.h"
#include "platform/workarea.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace dated {
class GridFrame;
}
namespace grid {
class DataGrid;
}
namespace mortgage::plan {
class PlanStore;
}

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace shell {
class FieldValidation;
}

class frmZELPianoAmmManuale : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Operazione MEMBER Operazione)

public:
    explicit frmZELPianoAmmManuale(QWidget* parent = nullptr);
    ~frmZELPianoAmmManuale() override;

    int Operazione = 0;
    double Capitale = 0;
    int Mesi = 0;
    bool bValuta = false;

    bool modified() const { return m_bModifica; }
    double capitaleRimborsato() const { return m_capitaleRimborsato; }

    // The first activation reads the plan; an empty or unreadable plan closes the window.
    void Form_Activate();
    // Header from the parameters, the stored plan read and bound; false when none is shown.
    bool Piano_Visualizza();
    // The capital check, then the store; true when the plan was stored.
    bool cmdSalva_Click();
    void cmdStampa_Click();
    void QuotaCapitale_Imposta() { quotaCostante(true); }
    void QuotaInteressi_Imposta() { quotaCostante(false); }
    // The checks on leaving the current cell; false when the cell keeps the cursor.
    bool leaveCell();

    grid::DataGrid* TDBGrid2() const { return m_grid; }
    const std::shared_ptr<wa::WorkArea>& plan() const { return m_area; }
    QLineEdit* txtCapitale() const { return m_txtCapitale; }
    QLineEdit* txtRate() const { return m_txtRate; }
    QLineEdit* txtRecords() const { return m_txtRecords; }
    QPushButton* cmdSalva() const { return m_cmdSalva; }
    QPushButton* cmdStampa() const { return m_cmdStampa; }
    QPushButton* cmdCapitaleCostante() const { return m_cmdCapitaleCostante; }
    QPushButton* cmdInteresseCostante() const { return m_cmdInteresseCostante; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void holdWidth();
    shell::FieldValidation* m_fields = nullptr;
    void quotaCostante(bool capitale);
    void cellCommitted(int column);
    void afterLeaving(int row, int column);
    void changed();
    // Coming into the grid: no heading box highlighted, the first instalment's rate current.
    void gridFocusIn();
    // Whether the user may stand on the column (the computed amounts, the instalment number
    // and, by mode, the paid flag or the row state take no focus), by Enter or by a click.
    bool takesFocus(int col) const;

    QLineEdit* m_txtCapitale = nullptr;
    QLineEdit* m_txtRate = nullptr;
    QLineEdit* m_txtRecords = nullptr;
    QLineEdit* m_txtTasso = nullptr;
    QComboBox* m_cmbTipoMutuo = nullptr;
    QComboBox* m_cmbRateIniziali = nullptr;
    QLineEdit* m_txtRateIniziali = nullptr;
    QLineEdit* m_txtTassoIniziale = nullptr;
    QComboBox* m_cmbTipoTassoIniziale = nullptr;
    QLineEdit* m_txtData = nullptr;
    QLineEdit* m_txtFrequenza = nullptr;
    QPushButton* m_cmdSalva = nullptr;
    QPushButton* m_cmdStampa = nullptr;
    QPushButton* m_cmdCapitaleCostante = nullptr;
    QPushButton* m_cmdInteresseCostante = nullptr;
    QProgressBar* m_progress = nullptr;
    grid::DataGrid* m_grid = nullptr;
    dated::GridFrame* m_frame = nullptr;

    std::shared_ptr<wa::WorkArea> m_area;
    db::ConnectionPtr m_conn;  // the mortgage database the plan was read from
    std::unique_ptr<mortgage::plan::PlanStore> m_store;
    double m_capitaleRimborsato = 0;
    bool m_bModifica = false;
    bool m_bAttivato = false;
    bool m_placed = false;  // widened to the grid at its first display only
    QWidget* m_heading = nullptr;
    int m_loadHeight = 0;   // given back to the window at each reading of the plan
    bool m_closing = false;
    struct BeforePending {
        bool modified = false, save = false;
    } m_beforePending;  // what Esc on a written cell puts back
};
