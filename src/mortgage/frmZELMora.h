#pragma once

// "ZEL - Gestione Tabella Tassi di Mora": the mortgage's dated late-interest rates,
// typed from the keyboard (day, month, year, rate, amount; Enter on an amount confirms
// the row and proposes the next one a month later), deleted and restored by a double
// click, saved and printed. A top-level window of the mortgage side.

#include "mortgage/late_rates.h"
#include "shell/working_form.h"

#include <memory>

class QFrame;
class QToolButton;

namespace grid {
class DataGrid;
}
namespace dated {
class GridFrame;
}

class frmZELMora : public shell::WorkingForm {
    Q_OBJECT

public:
    enum Column { colData, colGiorno, colMese, colAnno, colPMora, colVEMora, colVLMora, colStato, ColumnCount };

    explicit frmZELMora(QWidget* parent = nullptr);
    ~frmZELMora() override;

    shell::Verbs offeredVerbs() const override;
    void activated() override;
    // Editing allowed and the focus in the grid.
    void Edit();
    void Update() override;
    void Stampa() override;

    grid::DataGrid* grid() const { return m_grid; }
    const std::shared_ptr<wa::WorkArea>& workArea() const { return m_area; }

protected:
    bool firstActivation() override;
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void buildGrid();
    void place();
    bool TestataMora_Carica();
    // Proposes the next rate, with nothing typed or pending (no rows yet, or past the
    // commit step).
    void TassoMora_Aggiungi();
    // The check of the cell being left; false when refused (the cell is back in editing).
    bool checkCell(int column);
    void enterPressed(int& key);

    QFrame* m_frame = nullptr;
    QToolButton* m_stampa = nullptr;
    QToolButton* m_salva = nullptr;
    grid::DataGrid* m_grid = nullptr;
    dated::GridFrame* m_gridFrame = nullptr;
    std::vector<int> m_widths;  // twips, as read at the load

    std::shared_ptr<wa::WorkArea> m_area;
    mortgage::late::RigaCopia m_copia;
    bool m_activated = false;
    bool m_activating = false;
};
