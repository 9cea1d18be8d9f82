#pragma once

// "ZEL - Gestione Pagamenti": the payments made against the mortgage's plan, typed from
// the keyboard (day, month, year, amount, note; Enter in the note proposes the next
// instalment's payment), marked deleted and restored by a double click, saved and
// printed. A top-level window of the mortgage side, opened by its main window.

#include "platform/focus_watch.h"
#include "mortgage/payments.h"
#include "shell/working_form.h"

#include <array>
#include <memory>
#include <vector>

class QLineEdit;
class QLabel;
class QToolButton;
class QFrame;

namespace grid {
class DataGrid;
}
namespace dated {
class GridFrame;
}

class frmZELPagamenti : public shell::WorkingForm {
    Q_OBJECT

public:
    // Grid columns.
    enum Column {
        colGiorno, colMese, colAnno, colVEImporto, colVLImporto, colPMora, colVESpese, colVLSpese,
        colDescrizione, colRata, colStato, colDataPagamento, colTipo, ColumnCount
    };

    explicit frmZELPagamenti(QWidget* parent = nullptr);
    ~frmZELPagamenti() override;

    shell::Verbs offeredVerbs() const override;
    void activated() override;
    // The save button: saves and, when it went, reads the table again.
    void Update() override;
    void Stampa() override;

    bool Pagamenti_Salva();

    grid::DataGrid* grid() const { return m_grid; }
    QLineEdit* summaryField(int index) const;
    const std::shared_ptr<wa::WorkArea>& workArea() const { return m_area; }
    bool lire() const { return m_lire; }

protected:
    bool firstActivation() override;
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildGrid();
    void place();
    bool Pagamenti_Carica();
    // Proposes the next payment, with nothing typed or pending (no rows yet, or past the
    // commit step).
    void Pagamento_Aggiungi();
    void leavingCell(bool& cancel);
    void gridKey(int& key);
    void gridFocused();

    QFrame* m_frame = nullptr;
    QToolButton* m_salva = nullptr;
    QToolButton* m_stampa = nullptr;
    std::array<QLineEdit*, 6> m_fields{};
    QLineEdit* m_mora = nullptr;   // the rate proposed for new payments (hidden)
    QLineEdit* m_spese = nullptr;  // the charge proposed for new payments (hidden)
    grid::DataGrid* m_grid = nullptr;
    dated::GridFrame* m_gridFrame = nullptr;

    std::shared_ptr<wa::WorkArea> m_area;
    std::vector<mortgage::payments::Instalment> m_plan;
    bool m_lire = false;
    bool m_activated = false;
    bool m_activating = false;
    focuswatch::Watch m_focusWatch;  // the highlight rule, stopped before the widgets go
};
