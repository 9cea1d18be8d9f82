#pragma once

// "Calcolo Interessi": the interest elaboration of the open account over a period. The
// settings dialog extracts the period's movements into the window's own results; the
// run adds the opening balance, computes the day rows with the chosen rate tables and
// shows them. A date's button opens its movements (and, on the opening balance, the
// movements taken out of it); a rate's button opens the row's bands. Stampa prints the
// window's own last run in one of four staircase printouts.
//
// The window keeps the results and the options of its own extraction and run, so that
// another computation refilling the shared results changes nothing here; after a run it
// publishes them to the shared state for the readers that come after.

#include "shell/band_panes.h"
#include "elaboration/saldo_iniziale.h"
#include "elaboration/scalare.h"
#include "engine/options.h"
#include "engine/results.h"
#include "shell/service.h"
#include "shell/working_form.h"

#include <QElapsedTimer>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace datepicker {
class DTPicker;
}
namespace grid {
class DataGrid;
}

namespace elaborazione {
// The statement summaries behind "&Riepiloghi": the day rows of the run, its divisor, its
// date basis and its year length. Until a subsystem provides it the button stays disabled.
inline shell::Service<void(QWidget* parent, std::shared_ptr<const engine::EngineResults> results, int divisore,
                           int tipoElaborazione, bool annoCivile)>
    riepiloghi;
}  // namespace elaborazione

class frmVORElaborazione : public shell::WorkingForm {
    Q_OBJECT

public:
    explicit frmVORElaborazione(QWidget* parent = nullptr);
    ~frmVORElaborazione() override;

    shell::Verbs offeredVerbs() const override;
    void Stampa() override;
    void Fine() override;
    void Valuta() override;
    void activated() override;

    void StampaSintetica() { stampa(elaborazione::Scalare::Sintetico); }
    void StampaAnalitica() { stampa(elaborazione::Scalare::Analitico); }
    void StampaScalare() { stampa(elaborazione::Scalare::Riassunto); }
    void StampaScalareProgressivi() { stampa(elaborazione::Scalare::Progressivi); }

    void cmdImpostazioni_Click();
    void cmdOK_Click();
    void Option1_Click(int index);
    // The result grid's cell button (column 0: the date's movements; 10, 11: the bands).
    void grdDataGrid1_ButtonClick(int col);
    // The movements grid's button on the opening-balance row.
    void TDBGrid1_ButtonClick();

    bool inElaborazione() const { return m_running; }
    const std::shared_ptr<engine::EngineResults>& risultati() const { return m_results; }
    const engine::ElaborationOptions& opzioni() const { return m_options; }

    // ---- controls ----
    QWidget* frmTestata = nullptr;
    QPushButton *cmdOK = nullptr, *cmdRiepilogo = nullptr, *cmdImpostazioni = nullptr, *cmdFirst = nullptr,
                *cmdLast = nullptr;
    std::array<QRadioButton*, 3> Option1{};
    std::array<datepicker::DTPicker*, 2> DTPicker1{};
    std::array<QComboBox*, 2> Combo1{};  // credit, debit rate tables
    QProgressBar *ProgressBar1 = nullptr, *ProgressBar2 = nullptr;
    QLabel *lblMoltiplicatore = nullptr, *Label2 = nullptr, *lblRegistrazioni = nullptr, *lblMessaggi = nullptr;
    grid::DataGrid* grdDataGrid1 = nullptr;
    grid::DataGrid* TDBGrid1 = nullptr;  // movements of one date
    grid::DataGrid* TDBGrid2 = nullptr;  // movements behind the opening balance
    shell::BandPanes* TDBGrid3 = nullptr;  // bands of one row: two panes over one work area
    grid::DataGrid* TDBGrid3D = nullptr;
    grid::DataGrid* TDBGrid3C = nullptr;

protected:
    bool firstActivation() override;
    void closeEvent(QCloseEvent* event) override;
    void functionKey(int key) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void Impostazioni_Leggi();
    void Tabelle_Imposta();
    bool Elaborazione_Avvia();
    void applyColumns();
    void showRateColumns();
    void showInterestColumns();
    void applyChoice();
    void rebindShownRun();
    void rowChanged();
    void placePopup(QWidget* popup, grid::DataGrid* anchor, int leadingColumns, int skip, int rows);
    void bindResults();
    void stampa(elaborazione::Scalare kind);
    void setRunning(bool running);

    std::shared_ptr<engine::EngineResults> m_results;
    engine::ElaborationOptions m_options;  // of the last "Applica"
    bool m_applied = false;
    bool m_printable = false;  // a run of this window has completed
    bool m_running = false;
    bool m_soloNumeri = false;  // the display's copy (EL_ESCLUDIINTERESSI)
    int m_tipoElaborazione = 0;
    int m_divisore = 0;
    elaborazione::SaldoIniziale m_saldoIniziale;
    std::shared_ptr<wa::WorkArea> m_giorno;     // movements of the date shown
    std::shared_ptr<wa::WorkArea> m_scaglioni;  // bands of the row shown
    int m_bandRow = -1;
    int m_movementsRow = -1;
};
