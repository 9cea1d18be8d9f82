#pragma once

// The pre-analysis window: a bank statement's interest scale typed into two grids, the
// numbers of each value date on the left and the interest, CMS and charges of each
// closing on the right. "&Elabora" derives days, balances and movements with the
// divisor chosen; the save (F10) needs an elaboration since the last cell typed and
// rewrites the stored rows in one transaction; "&Crea Movimenti" needs no unsaved change
// and replaces the account's movements with the generated ones. A date comes typed or
// from the date panel (the date cell's button, or F4 in it); F6 goes from one grid
// to the other. Closing with unsaved changes asks first; a save refused or failed
// keeps the window and its rows.

#include "movements/preanalysis.h"
#include "platform/db.h"
#include "shell/working_form.h"

#include <array>
#include <memory>

class QGroupBox;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace grid {
class DataGrid;
}
namespace dated {
class GridFrame;
}
namespace movimenti {
class PannelloCambiaData;
}

class frmVORPreanalisi : public shell::WorkingForm {
    Q_OBJECT

public:
    explicit frmVORPreanalisi(QWidget* parent = nullptr);
    ~frmVORPreanalisi() override;

    // ---- verbs ----
    shell::Verbs offeredVerbs() const override;
    void Valuta() override;
    void Prossimo() override {}
    void Precedente() override {}
    void Stampa() override;
    void Delete() override;
    void Edit() override;
    void AddNew() override;
    void Update() override;
    void Fine() override;
    void activated() override;

    // The current row's other currency from the one typed (Enter on the row's last cell).
    void Rurirido();
    void RuriridoCBX();
    void CBXDelete();
    void Ripristina();
    void CBXRipristina();
    void EditCBX();
    void AddNewCBX();

    // ---- commands ----
    void cmdElabora_Click();
    void cmdCrea_Click();
    // The date panel's "&Registra" (also a double click or Enter on a day) and "&Annulla".
    void cmdDataContabileOK_Click();
    void cmdDataContabileAnnulla_Click();

    // ---- what tests read ----
    grid::DataGrid* grdDataGrid1() const { return m_grid; }
    grid::DataGrid* grdDataGridCBX() const { return m_gridCBX; }
    QPushButton* cmdElabora() const { return m_cmdElabora; }
    QPushButton* cmdCrea() const { return m_cmdCrea; }
    QRadioButton* Option2(int index) const { return m_option2[std::size_t(index)]; }
    movimenti::PannelloCambiaData* MVDataDoc() const { return m_panel; }
    QProgressBar* ProgressBar1() const { return m_progress; }
    const std::shared_ptr<wa::WorkArea>& numeri() const { return m_numeri; }
    const std::shared_ptr<wa::WorkArea>& cbx() const { return m_cbx; }
    bool bLire() const { return m_bLire; }
    bool bElaborato() const { return m_bElaborato; }
    bool bDaSalvare() const { return modified(); }
    bool bAddNew() const { return m_bAddNew; }
    bool bEdit() const { return m_bEdit; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool firstActivation() override;
    void unloading() override;
    bool askToSave() override;

private:
    void Form_Load();
    // Header, then the two grids side by side under it, from the window's outer size.
    void Form_Resize();
    void buildHeader(QWidget* header);
    void connectGrid(grid::DataGrid* g, bool charges);
    bool Movimenti_Leggi();
    void bind(std::shared_ptr<preanalisi::Aree> aree);
    void Periodo_Display();
    // Both grids' open cells written; false when one was refused.
    bool commitEdits();
    void markRow(wa::WorkArea& area, wa::RowStatus status, const char* verb);
    void beforeUpdate(grid::DataGrid* g, bool charges, int col, bool& cancel);
    void afterUpdate(grid::DataGrid* g, bool charges, int col);
    void onKey(grid::DataGrid* g, bool charges, int& key);
    void dateButton(bool charges);
    // The date chosen in the panel into the date cell of the grid it was opened from.
    void registraData(vb::Date data);
    // The account the rows came from, still open; raises vb::Error otherwise.
    db::Connection& conto() const;

    // header
    QWidget* m_header = nullptr;  // frmTestata
    QPushButton* m_cmdElabora = nullptr;
    QPushButton* m_cmdCrea = nullptr;
    QGroupBox* m_frame2 = nullptr;
    std::array<QRadioButton*, 4> m_option2{};
    QProgressBar* m_progress = nullptr;
    grid::DataGrid* m_grid = nullptr;     // numbers rows
    grid::DataGrid* m_gridCBX = nullptr;  // closings
    dated::GridFrame* m_frame = nullptr;
    dated::GridFrame* m_frameCBX = nullptr;
    movimenti::PannelloCambiaData* m_panel = nullptr;

    std::shared_ptr<preanalisi::Aree> m_aree;
    std::shared_ptr<wa::WorkArea> m_numeri;  // &m_aree->numeri, bound to m_grid
    std::shared_ptr<wa::WorkArea> m_cbx;     // &m_aree->cbx, bound to m_gridCBX
    db::ConnectionPtr m_conto;               // the account the rows were read from

    bool m_bLire = false;
    bool m_bSalva = false;
    bool m_bAddNew = false;
    bool m_bEdit = false;
    bool m_bElaborato = false;
    bool m_bOccupato = false;
    bool m_bDataCBX = false;
    bool m_bMantieniRigaCBX = false;
    // The status summary as last written.
    long m_nRighe = 0;
    QString m_primaData, m_ultimaData;
};
