#pragma once

// The plan a mortgage is recalculated against, developed again from the mortgage's
// parameters at the rates of the reference table the user picks ("Tabella di
// Ricalcolo"), the instalments already paid in the stored recalculation plan marked;
// saved into ZEL_RateRic with the table's position in MUTUO12, and printed.
//
// Modal, a new instance at each opening. A missing or empty table develops nothing and
// the plan may not be saved. Closing with a plan not saved asks Yes, No or Cancel; a
// save declined or failed keeps the window open.

#include "platform/db.h"
#include "platform/workarea.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

namespace dated {
class GridFrame;
}
namespace grid {
class DataGrid;
}
namespace shell {
class FieldValidation;
}
namespace mortgage::plan {
class PlanStore;
}

class QComboBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;

class frmZELRicalcoloPiano : public QDialog {
    Q_OBJECT

public:
    explicit frmZELRicalcoloPiano(QWidget* parent = nullptr);
    ~frmZELRicalcoloPiano() override;

    std::int16_t Operazione = 1;
    double Capitale = 0;
    float InteresseApplicato = 0;
    float Interesse = 0;       // the recalculation rate of the plan shown
    std::int16_t Mesi = 0;
    bool bValuta = false;      // the mortgage in Lire
    int TabellaTassiRicalcolo = 0;

    bool modified() const { return m_bModifica; }
    // Whether a plan is shown (false after a missing or empty table).
    bool developed() const { return m_developed; }

    // Reads the parameters, counts the paid instalments and develops the plan over the
    // table chosen.
    void Piano_Visualizza();
    // Saves the plan shown; true when it was stored.
    bool cmdSalva_Click();
    // Prints the stored plan; a plan shown and not saved is to be saved first.
    void cmdStampa_Click();
    // Selects the table kept in MUTUO12 and develops the plan (the first activation does).
    void Form_Activate();

    QComboBox* cmbTasso() const { return m_cmbTasso; }
    QLineEdit* txtTassoLegale() const { return m_txtTassoLegale; }
    QLineEdit* txtTassoIniziale() const { return m_txtTassoIniziale; }
    QLineEdit* txtPagamenti() const { return m_txtPagamenti; }
    QLineEdit* txtFrequenza() const { return m_txtFrequenza; }
    QLineEdit* txtCapitale() const { return m_txtCapitale; }
    QPushButton* cmdSalva() const { return m_cmdSalva; }
    QPushButton* cmdStampa() const { return m_cmdStampa; }
    grid::DataGrid* TDBGrid2() const { return m_grid; }
    const std::shared_ptr<wa::WorkArea>& plan() const { return m_area; }

protected:
    bool event(QEvent* event) override;
    void done(int result) override;

private:
    void cmbTasso_Click();
    // The box of a missing or empty recalculation table.
    void seriesProblemBox(const QString& problem);

    QFrame* m_frame = nullptr;
    QLineEdit* m_txtCapitale = nullptr;
    QLineEdit* m_txtRate = nullptr;
    QLineEdit* m_txtTassoApplicato = nullptr;
    QComboBox* m_cmbTipoMutuo = nullptr;
    QComboBox* m_cmbRateIniziali = nullptr;
    QLineEdit* m_txtRateIniziali = nullptr;
    QLineEdit* m_txtTassoIniziale = nullptr;
    QComboBox* m_cmbTipoTassoIniziale = nullptr;
    QLineEdit* m_txtData = nullptr;
    QLineEdit* m_txtFrequenza = nullptr;
    QLineEdit* m_txtPagamenti = nullptr;
    QComboBox* m_cmbTasso = nullptr;
    QLineEdit* m_txtTassoLegale = nullptr;
    QPushButton* m_cmdSalva = nullptr;
    QPushButton* m_cmdStampa = nullptr;
    QProgressBar* m_progress = nullptr;
    grid::DataGrid* m_grid = nullptr;
    dated::GridFrame* m_gridFrame = nullptr;
    shell::FieldValidation* m_fields = nullptr;

    std::shared_ptr<wa::WorkArea> m_area;
    db::ConnectionPtr m_conn;  // the mortgage database the plan belongs to
    std::unique_ptr<mortgage::plan::PlanStore> m_store;
    QString m_refusal;         // why no plan is shown
    int m_loadHeight = 0;      // given back to the window at each showing of a plan
    bool m_bModifica = false;
    bool m_developed = false;
    bool m_activated = false;
};
