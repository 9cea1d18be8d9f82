#pragma once

// The ledger: the account's movements, one calendar month at a time, typed into one
// editable grid with the keyboard alone. Each cell is checked as it is left; Enter on
// the note confirms the row (the other currency derived, "Fine Mese" following it, the
// breakdown dialog for a complex closing movement) and moves to the next row, adding
// one after the last. Update (F10) checks every changed row's cells again, whichever
// were left, writes the month in one transaction and reads it again; a refused cell or
// a save that fails keeps every row on screen, and then neither another month nor the
// closing goes on.
//
// The month is chosen in the month picker (F2), with the steppers under it, PgUp and
// PgDn in the grid, or Prossimo/Precedente; months up to 2001 are shown in Lire and
// later ones in Euro, through the main window's currency toggle.
//
// A right click over the editable grid shows the pop-up menu for the row clicked:
// delete or restore it, move it to another booking date (the date panel), or find a
// movement by its registration number (the search panel). Stampa prints the listings.

#include "platform/focus_watch.h"
#include "movements/ledger_store.h"
#include "shell/working_form.h"

#include <QPointer>

#include <array>
#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace datepicker {
class DTPicker;
}
namespace grid {
class DataGrid;
}
namespace wa {
class WorkArea;
}
namespace movimenti {
class PannelloCambiaData;
class PannelloRicerca;
struct CellaContesto;
}

class frmVORMovi : public shell::WorkingForm {
    Q_OBJECT

public:
    explicit frmVORMovi(QWidget* parent = nullptr);
    ~frmVORMovi() override;

    // ---- verbs ----
    shell::Verbs offeredVerbs() const override;
    void AddNew() override;
    void Edit() override;
    void Update() override;
    void Delete() override;
    void Prossimo() override;
    void Precedente() override;
    void Fine() override;
    void Valuta() override;
    void Ordina() {}
    void Stampa() override;
    void activated() override;

    // Confirms the current row (Enter on its note).
    void Rurirido();
    // Marks the current row deleted after its question, or restores a deleted one.
    void deletionToggle();

    // ---- header commands ----
    void cmdLeggi_Click();
    void UpDown1_UpClick(int index);    // 1: a month forward; 0: a year
    void UpDown1_DownClick(int index);
    void cmdSaldo_Click();
    void cmdControlloInput_Click();
    void cmdCodH_Click(int index);
    void cmdDataContabile_Click();

    // ---- pop-up menu and its panels ----
    // The menu for the current row at that place of the screen (the date panel, when
    // open, is closed instead).
    void PopUp(QPoint globalPos);
    // Moves the current row's movement to booking date `data` (the date panel's
    // "&Registra"): pending changes are saved first and nothing moves when that fails.
    void cambiaData(vb::Date data);
    // Shows the movement `numero` of booking date `data` (the search panel's find); the
    // month shown stays when it could not be left.
    void vaiA(long long numero, vb::Date data);

    // ---- what tests and the pop-up menu read ----
    grid::DataGrid* grdDataGrid1() const { return m_grid; }
    datepicker::DTPicker* DTPicker1() const { return m_picker; }
    QLabel* lblSaldo(int index) const { return m_lblSaldo[std::size_t(index)]; }
    QProgressBar* ProgressBar1() const { return m_progress; }
    QCheckBox* Check1() const { return m_check1; }
    QCheckBox* Check2() const { return m_check2; }
    QCheckBox* Check3() const { return m_check3; }
    QLineEdit* txtMaxGiorni() const { return m_txtMaxGiorni; }
    QPushButton* cmdSaldo() const { return m_cmdSaldo; }
    QPushButton* cmdControlloInput() const { return m_cmdControlloInput; }
    QPushButton* cmdDataContabile() const { return m_cmdDataContabile; }
    movimenti::PannelloCambiaData* Frame1() const { return m_frame1; }
    movimenti::PannelloRicerca* Frame2() const { return m_frame2; }
    QMenu* popUpMenu() const;  // the menu shown, while it is open
    QToolButton* UpDown1(int index, bool up) const;
    const std::shared_ptr<wa::WorkArea>& rstMovi() const { return m_rows; }
    const movimenti::Mese* mese() const { return m_mese.get(); }
    int nMese() const { return m_nMese; }
    int nAnno() const { return m_nAnno; }
    bool bLire() const { return m_bLire; }
    bool bDaSalvare() const { return modified(); }
    bool bAddNewFlag() const { return m_bAddNewFlag; }
    bool bEditFlag() const { return m_bEditFlag; }
    // The registration number to stand on after the next read (the search sets it).
    void setLblID(long long id) { m_lblID = id; }

signals:
    // A right click over the editable grid, at that place of the screen.
    void popUpRequested(QPoint globalPos);

protected:
    bool firstActivation() override;
    void unloading() override;
    bool askToSave() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void functionKey(int key) override;

private:
    enum class Esito { Salvato, NonSalvato, Fallito };

    void Form_Load();
    void buildHeader(QFrame* header);
    void connectGrid();
    void setOption(QCheckBox* box, const char* value);

    bool Causali_Apri();
    bool TipoMovimenti_Apri();
    void Movimenti_Periodo();
    bool Movimenti_Leggi();
    void mostraMese(std::shared_ptr<movimenti::Mese> letto);
    movimenti::SaveOptions opzioniSalvataggio() const;
    void Movimenti_Dettaglio();
    bool salva();                 // the save; false after its box
    Esito domandaSalvataggio();   // the save question
    void mostraInizioMese();
    void mostraInizioMese(const schema::SaldoMese& p);
    void mostraFineMese();
    void step(int index, int direction);
    movimenti::CellaContesto contesto() const;  // the window's part of a cell check
    bool righeValide();           // the changed rows' checks before a save; false after a refusal's box
    void onBeforeRowColChange(bool& cancel);
    void onAfterColUpdate(int col);
    void onKey(int& key);
    void onKeyColumn(int& key);
    bool maxGiorniValido();
    void selectWholeCell();

    // header
    QFrame* m_header = nullptr;
    datepicker::DTPicker* m_picker = nullptr;
    std::array<std::array<QToolButton*, 2>, 2> m_updown{};  // [index][0 down, 1 up]
    QPushButton* m_cmdSaldo = nullptr;
    QPushButton* m_cmdControlloInput = nullptr;
    QPushButton* m_cmdDataContabile = nullptr;
    std::array<QLabel*, 8> m_lblSaldo{};
    QProgressBar* m_progress = nullptr;
    QCheckBox* m_check1 = nullptr;
    QCheckBox* m_check2 = nullptr;
    QCheckBox* m_check3 = nullptr;
    QLineEdit* m_txtMaxGiorni = nullptr;
    grid::DataGrid* m_grid = nullptr;
    movimenti::PannelloCambiaData* m_frame1 = nullptr;
    movimenti::PannelloRicerca* m_frame2 = nullptr;
    QPointer<QMenu> m_popUp;

    // the month
    std::shared_ptr<movimenti::Mese> m_mese;
    std::shared_ptr<wa::WorkArea> m_rows;  // m_mese->rstMovi, bound to the grid
    std::shared_ptr<wa::WorkArea> m_causali;
    std::shared_ptr<wa::WorkArea> m_tipiLista;
    movimenti::Tipi m_tipi;
    movimenti::Modello m_modello;
    QPointer<QWidget> m_controlloEC;

    int m_nMese = 0;
    int m_nAnno = 0;
    bool m_bLire = false;
    bool m_bDataCambiata = false;
    bool m_bSalva = false;
    bool m_bInSalvataggio = false;
    bool m_bAddNewFlag = false;
    bool m_bEditFlag = false;
    bool m_bCausaliAperte = false;
    bool m_bLeggendo = false;
    int m_nGiornoValutaNuovo = 0;
    long long m_lblID = 0;
    // Period of the status bar as last found.
    long m_nMovimentiConto = 0;
    QString m_dPrimaData, m_dUltimaData;
    focuswatch::Watch m_focusWatch;  // the highlight rule, stopped before the widgets go
};
