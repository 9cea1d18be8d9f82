#pragma once

// The amortisation plan of a mortgage as the parameters window hands it over: the
// parameters in a read-only heading and the plan developed from them (fixed rate or on
// the reference series), in the mortgage's currency.
//
// Operazione 1 (the parameters of the open mortgage database): the plan store of that
// database is opened at load; the heading shows how many stored instalments are paid
// ("Ultimo Pagamento Normale", focused), the grid its "P" column, and the plan can be
// saved into that database and printed. Operazione 0 (a database being created): no
// store, nothing saved or printed, whatever the what-if mode shows.
//
// A double click on the capital unlocks the capital, the number of instalments and the
// rate for a what-if plan; the recalculation develops it and leaves the window in mode 0
// (saving still goes to the database of the load). Closing asks nothing: the plan is a
// view developed anew at every opening.

#include "mortgage/frmZELCreaDB.h"
#include "mortgage/plan_builder.h"
#include "platform/db.h"

#include <QDialog>

#include <memory>

namespace grid {
class DataGrid;
}
namespace mortgage::plan {
class PlanStore;
}
namespace shell {
class FieldValidation;
}
namespace wa {
class WorkArea;
}

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace mortgage::plan {
// The development's input from what the parameters window hands over, with the
// instalments paid normally counted from the first.
PlanInput planInputOf(const frmZELCreaDB::PlanInputs& in, int pagate);
}  // namespace mortgage::plan

class frmZELPianoAmmortamento : public QDialog {
    Q_OBJECT

public:
    frmZELPianoAmmortamento(const frmZELCreaDB::PlanInputs& in, QWidget* parent = nullptr);
    ~frmZELPianoAmmortamento() override;

    // Shows the window modal over parent (the parameters window's plan service).
    static void open(QWidget* parent, const frmZELCreaDB::PlanInputs& in);

    // ---- the public variables, as the opener gave them and the what-if changed them ----
    const frmZELCreaDB::PlanInputs& variables() const { return m_in; }

    // ---- the controls, for the tests ----
    QLineEdit* txtCapitale() const { return m_txtCapitale; }
    QLineEdit* txtRate() const { return m_txtRate; }
    QLineEdit* txtTasso() const { return m_txtTasso; }
    QLineEdit* txtFrequenza() const { return m_txtFrequenza; }
    QLineEdit* txtPagamenti() const { return m_txtPagamenti; }
    QLabel* Label1() const { return m_label1; }
    QPushButton* cmdSalva() const { return m_cmdSalva; }
    QPushButton* cmdRicalcola() const { return m_cmdRicalcola; }
    QPushButton* cmdStampa() const { return m_cmdStampa; }
    QProgressBar* ProgressBar1() const { return m_progress; }
    grid::DataGrid* TDBGrid2() const { return m_grid; }
    const std::shared_ptr<wa::WorkArea>& rows() const { return m_rows; }
    const mortgage::plan::Plan& plan() const { return m_plan; }

    // The check a field runs when the focus leaves it (tests call it as the focus
    // would); false keeps the focus there.
    bool validateControl(QWidget* control);

    void txtCapitale_DblClick();
    void cmdRicalcola_Click();
    void cmdSalva_Click();
    void cmdStampa_Click();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    class Progress;

    void buildControls();
    void Form_Load();
    void Piano_Visualizza();
    void develop();
    void fitToPlan();
    bool txtPagamenti_Validate();
    void setWhatIf(bool unlocked);
    // The one box for a plan developed with nothing, or one that may not be saved.
    void showRefusal(const QString& why);

    frmZELCreaDB::PlanInputs m_in;
    db::ConnectionPtr m_conn;  // the mortgage opened on, in modify mode: saves and prints go there
    std::unique_ptr<mortgage::plan::PlanStore> m_store;
    mortgage::plan::Plan m_plan;
    std::shared_ptr<wa::WorkArea> m_rows;

    QFrame* m_frame1 = nullptr;
    QLineEdit* m_txtCapitale = nullptr;
    QLineEdit* m_txtRate = nullptr;
    QLineEdit* m_txtTasso = nullptr;
    QLineEdit* m_txtTipo = nullptr;
    QLineEdit* m_txtTipoRateIniziali = nullptr;
    QLineEdit* m_txtRateIniziali = nullptr;
    QLineEdit* m_txtTassoIniziale = nullptr;
    QLineEdit* m_txtTipoIniziale = nullptr;
    QLineEdit* m_txtData = nullptr;
    QLineEdit* m_txtFrequenza = nullptr;
    QLineEdit* m_txtPagamenti = nullptr;
    QLabel* m_label1 = nullptr;
    QPushButton* m_cmdSalva = nullptr;
    QPushButton* m_cmdRicalcola = nullptr;
    QPushButton* m_cmdStampa = nullptr;
    QProgressBar* m_progress = nullptr;
    grid::DataGrid* m_grid = nullptr;
    shell::FieldValidation* m_fields = nullptr;

    int m_loadHeight = 0;
    bool m_loaded = false;
    bool m_developing = false;
    bool m_closeAsked = false;  // closing while the development runs ends it first
    bool m_left = false;        // left for another window of the program (the print preview)
};
