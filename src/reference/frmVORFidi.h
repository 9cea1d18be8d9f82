#pragma once

// The credit-line editor: the account's credit lines by date, each an amount in Lire
// and in Euro (fidi_store). Enter on an amount ends the row and moves to the next one,
// appending the row of the following year after the last.

#include "reference/dated_editor.h"

class frmVORFidi : public dated::DatedEditor {
    Q_OBJECT

public:
    explicit frmVORFidi(QWidget* parent = nullptr);

protected:
    std::shared_ptr<wa::WorkArea> loadArea(db::Connection& conto) override;
    void saveArea(db::Connection& conto, wa::WorkArea& area) override;
    void appendRow() override;

private:
    void enterPressed(int& key);

    vb::Date m_lastConfirmed;
};
