#pragma once

// The reason-code editor: a working window of the bank side listing the active reason
// codes of the installation in one editable grid. Cells are edited in place, rows
// added with AddNew and marked deleted with a double click; Update writes the new,
// changed and deleted rows in one transaction and reads the table again. Delete
// removes the current reason code from the table at once, after a confirmation;
// Stampa prints the list through the report launcher ("VOR_CAUSALI").
//
// The last column shows each row's work-area status (0 new, 1 read, 2 changed, 3
// deleted) as a picture. A debit reason code ("D") never uses the value date: its
// "Data Valuta" box stays off.

#include "shell/working_form.h"

#include <array>
#include <memory>

class QFrame;

namespace grid {
class DataGrid;
}
namespace wa {
class WorkArea;
}

class frmVORCausali : public shell::WorkingForm {
    Q_OBJECT

public:
    explicit frmVORCausali(QWidget* parent = nullptr);
    ~frmVORCausali() override;

    // ---- verbs ----
    shell::Verbs offeredVerbs() const override;
    void Stampa() override;
    void Prossimo() override {}
    void Precedente() override {}
    void AddNew() override;
    void Edit() override;
    void Fine() override;
    void Delete() override;
    void Update() override;

    // Rebuilds the work area from the table and binds it; false when the rows could
    // not be read (the box has been shown).
    bool Causali_Carica();
    // Sorts by a column: the first click descending, then alternating.
    void Causali_Ordina(int column);

    grid::DataGrid* TDBGrid1() const { return m_grid; }
    const std::shared_ptr<wa::WorkArea>& WorkAreaCausali() const { return m_area; }
    bool addingMode() const { return m_adding; }
    bool editingMode() const { return m_editing; }

protected:
    bool firstActivation() override;
    void unloading() override;

private:
    void Form_Load();
    void connectGrid();
    bool checkCell(int col);  // the rules before a cell is written; false refuses it
    void selectWholeCell();
    void setValueDateOffForDebit();

    QFrame* m_frame = nullptr;
    grid::DataGrid* m_grid = nullptr;
    std::shared_ptr<wa::WorkArea> m_area;

    bool m_adding = false;
    bool m_editing = false;

    int m_sortColumn = 0;
    std::array<bool, 31> m_sortDescending{};
};
