#pragma once

// The editor of the variable capitalisation spans: a grid of end month, end year and
// periodicity, a proposal after each span confirmed with Enter on the state column,
// rows deleted by double click, the table rewritten when the window closes with
// changes and the user agrees. A save that fails keeps the window open with its edits.

#include "recalculation/capitalisation_store.h"

#include <QDialog>

namespace grid {
class DataGrid;
}
class QPlainTextEdit;

class frmVORRicalcoloPeriodiCap : public QDialog {
    Q_OBJECT

public:
    explicit frmVORRicalcoloPeriodiCap(QWidget* parent = nullptr);

    // Set by the opener before exec().
    int AnnoInizio = 0, AnnoFine = 0, meseInizio = 1, meseFine = 12;

    int exec() override;
    // Rewrites the table from the rows; false after the error box.
    bool Update();

    grid::DataGrid* TDBGrid1 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    const recalc::capitalizzazione::Editor& editor() const { return m_editor; }

    // Closing asks to save the changes; a save that fails keeps the window open.
    void reject() override;

private:
    void Cap_Apri();
    void verificaCella(bool& cancel);
    void invio(int& key);

    recalc::capitalizzazione::Editor m_editor;
    bool m_letturaFallita = false;  // the stored spans could not be read whole
};
