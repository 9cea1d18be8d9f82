#pragma once

// The conditions editor: the account's conditions by date (parametri_store). The four
// rates of a row are typed; the withholding rate and the charges are hidden and carried
// from row to row. Enter on the last rate ends the row and moves to the next one,
// appending the row of the following year after the last.

#include "reference/dated_editor.h"
#include "reference/parametri_store.h"

class frmVORParametri : public dated::DatedEditor {
    Q_OBJECT

public:
    explicit frmVORParametri(QWidget* parent = nullptr);

    shell::Verbs offeredVerbs() const override;
    void AddNew() override {}  // new rows come from the grid and its Enter key
    void Prossimo() override {}
    void Precedente() override {}

protected:
    std::shared_ptr<wa::WorkArea> loadArea(db::Connection& conto) override;
    void saveArea(db::Connection& conto, wa::WorkArea& area) override;
    void appendRow() override;
    void bound() override;

private:
    void enterPressed(int& key);

    parametri::Memoria m_memoria;
};
