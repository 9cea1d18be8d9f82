#pragma once

// The rate-table window: an option frame chooses the list (official reference rates,
// category average rates, the open account's tables), the header grid lists that kind's
// tables with their out-of-date marks, and the rows grid shows the dated band rows of
// the current table with the day-weighted average of the first rate. Only the account's
// tables are edited: rows are typed from the keyboard through the band-row checker and
// Update writes them in one transaction (interessi_store). Stampa prints the current
// table ("VOR_INTERESSI01" general, "VOR_INTERESSI02" the account's).

#include "reference/band_rows.h"
#include "shell/working_form.h"

#include <array>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QAbstractButton;
class QGroupBox;

namespace grid {
class DataGrid;
}
namespace wa {
class WorkArea;
}
namespace dated {
class GridFrame;
}

class frmVORInteressi : public shell::WorkingForm {
    Q_OBJECT

public:
    explicit frmVORInteressi(QWidget* parent = nullptr);
    ~frmVORInteressi() override;

    // ---- verbs ----
    shell::Verbs offeredVerbs() const override;
    void Valuta() override;
    void Stampa() override;
    void Prossimo() override {}
    void Precedente() override {}
    void AddNew() override;
    void Edit() override;
    // Closed only by its close box or by the main window.
    void Delete() override {}
    void Fine() override {}
    void Update() override;

    void activated() override;

    // The list of the kind the selected option shows, placed on `codice`; false when no
    // option is selected or the list could not be read (the box has been shown).
    bool TestateTassi_Carica(const QString& codice);
    // The rows of a table (tableId 0: not stored yet); false on failure (box shown).
    bool RigheTassi_Carica(long long tableId, int tipo);

    // The code box left: Codice_Verifica on the general tables' codes, with the new-table
    // and the editing mode as the new-code and existing-code flags.
    bool txtCodice_Validate();
    QLineEdit* txtCodice() const { return m_txtCodice; }

    // The option buttons: 0 reference rates, 1 category rates, 2 the account's tables.
    void Option1_Click(int index);

    int nTipoElenco() const { return m_nTipoElenco; }
    bool bTestateModificate() const { return modified(); }
    bool bTassiModificati() const { return m_bTassiModificati; }
    grid::DataGrid* TDBGrid1() const { return m_rowsGrid; }
    grid::DataGrid* TDBGrid2() const { return m_headerGrid; }
    QAbstractButton* Option1(int i) const { return m_option[std::size_t(i)]; }
    QAbstractButton* Command1() const;
    QLineEdit* txtTassoMedio() const { return m_txtTassoMedio; }
    QLineEdit* txtDescrizione() const { return m_txtDescrizione; }
    const std::shared_ptr<wa::WorkArea>& WorkAreaTestateTassi() const { return m_headers; }
    const std::shared_ptr<wa::WorkArea>& WorkAreaTassi() const { return m_rows; }

protected:
    bool firstActivation() override;
    // One question for the header and the rates; No drops both.
    bool askToSave() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Form_Load();
    void connectHeaderGrid();
    void connectRowsGrid();
    void headerRowChanged();
    // The header panel as wide as the tables list's columns need to show their texts whole.
    void fitHeaderPanel();
    // Kept column widths, and a window wide enough for the columns shown.
    void Colonne_Dimensiona();
    void markHeaderChanged(bool rowsTyped = true);  // a read header of the account becomes changed
    int currentHeaderTipo() const;
    bool rowsEditable() const;
    void RigaTassi_Aggiungi();
    void enterPressed(int& key);
    // A header's description is never blank: the box, and the cell back in edit.
    void descrizioneVuota();
    bool descrizioneVerifica();
    // Every new or changed header of the account has its description; else the box. The
    // save does not drop such a header: the rates typed for it would go with no word.
    bool descrizioniPresenti();
    bool lire() const;
    bandrows::BandRowChecker checker() const;

    std::array<QAbstractButton*, 3> m_option{};
    QWidget* m_frame2 = nullptr;
    QGroupBox* m_frame3 = nullptr;
    QToolButton* m_command1 = nullptr;
    QLineEdit* m_txtCodice = nullptr;
    QLineEdit* m_txtDescrizione = nullptr;
    QLabel* m_label1 = nullptr;
    QLineEdit* m_txtTassoMedio = nullptr;
    grid::DataGrid* m_headerGrid = nullptr;
    grid::DataGrid* m_rowsGrid = nullptr;
    dated::GridFrame* m_headerFrame = nullptr;
    dated::GridFrame* m_rowsFrame = nullptr;

    std::shared_ptr<wa::WorkArea> m_headers;
    std::shared_ptr<wa::WorkArea> m_rows;
    int m_rowsOwner = -1;  // list position of the header the rows belong to
    int m_rowsTipo = 0;

    int m_nTipoElenco = -1;
    bool m_bTassiModificati = false;
    bool m_bAddNew = false;  // a new table is being added
    bool m_bEdit = false;    // the list is being edited
    bool m_headersLoaded = false;
    bool m_loadingList = false;
    std::optional<vb::Date> m_dUltimaVariazione;
    bandrows::BandValues m_RigaCopiata;
    int m_editedColumn = -1;  // the rows grid's cell written since it became current
    struct BeforePending {
        bool tassiModificati = false;
        int editedColumn = -1, owner = -1, headerStatus = -1;
        QString average;
    } m_beforePending;  // what Esc on a written rows cell puts back
    bool m_toHeader = false;  // the focus sent to a header lacking its description
    bool m_descrizioneOfferta = false;  // a check put the user in a header's blank description
};
