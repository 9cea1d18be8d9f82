#pragma once

// The reference-date recalculation window: the schedule of rate tables set in its
// dialog, the analysis period and the payment rule in its header, "&Elabora" running
// the recalculation with both bars moving, and the day rows in its grid, optionally
// only the quarter and change days. While a run works the header and the main window
// take no input and the window refuses to close. The run's results stay in the window.

#include "recalculation/conditions.h"
#include "recalculation/result_window_ui.h"
#include "refdate/options.h"
#include "refdate/run.h"
#include "refdate_ui/stampe.h"
#include "shell/working_form.h"

#include <QLabel>

#include <array>
#include <functional>
#include <memory>

namespace grid {
class DataGrid;
}
namespace datepicker {
class DTPicker;
}
class QAction;
namespace recalc {
class TierPopup;
}
class QCheckBox;
class QMenu;
class QFrame;
class QProgressBar;
class QPushButton;

class frmVORRicalcoloDataDisp : public shell::WorkingForm, public recalc::ResultControls {
    Q_OBJECT

public:
    explicit frmVORRicalcoloDataDisp(QWidget* parent = nullptr);
    ~frmVORRicalcoloDataDisp() override;

    shell::Verbs offeredVerbs() const override;
    // Every activation maximises the window: its grid has many columns.
    void activated() override;
    void Stampa() override;
    void Fine() override;
    void Valuta() override;

    refdate::OpzioniRD opzioni;    // the options and the proposed period, as last read
    bool bValutaLire = false;      // grids in Lire
    bool bInElaborazione = false;  // a run is in progress
    bool bLettureOk = false;       // the five tables were read with rows after the last applied settings
    bool bNessunaVuota = false;    // none of them was found empty

    // The latest run's results; empty before the first.
    const refdate::RisultatoRD& risultati() const { return m_risultati; }

    QCheckBox* Check2 = nullptr;  // "Pagamento per Saldo Attivo"
    QMenu* mnuGriglia = nullptr;  // the day grid's context menu, its entries on after a completed run
    QAction* mnuScalare = nullptr;
    QAction* mnuMovimenti = nullptr;

    // The settings dialog; a hook lets tests stand in (returns bOk).
    std::function<bool()> apriImpostazioni;
    // The recalculation "&Elabora" runs; tests stand in for it.
    std::function<refdate::RisultatoRD(const refdate::InputRD&, engine::ProgressSink&, prompt::Prompt&)> elabora =
        refdate::RICD_Elabora;

    void cmdOK_Click();
    void cmdImpostazioni_Click();
    void Check1_Click();
    // The viewer of the latest run's movements, modal, on a copy of them.
    void mnuMovimenti_Click();
    // The summaries over the latest run's rows.
    void cmdRiepilogo_Click();
    // The complete list of every day row of the latest run, to the preview.
    void RICD_StampaCompleta(const QString& Titolo, const QString& Titolo2);
    // The interest statement of the rows the grid shows, to the preview.
    void RIC_StampaScalare(const QString& Titolo, const QString& Allegato);

protected:
    bool firstActivation() override;
    void closeEvent(QCloseEvent* event) override;
    void functionKey(int key) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The header's resize: the controls on its right follow its right edge.
    void layoutHeader();
    void leggiOpzioni();
    bool leggiTabelle();
    void RICD_FormatoGriglia();
    bool risultatoAperto() const { return m_risultatoAperto && m_risultati.rstGiorni; }
    void nascondiPopup();
    // Opens (or closes) the movements of the day row, the capitalisation panel, the bands of one side.
    void dettaglioMovimenti(int row);
    void dettaglioCapitalizzazione(int row);
    void dettaglioScaglioni(int row, bool debito);
    // Places a popup under the row (above it when it would not fit), lined up with the date column.
    void place(QWidget* popup, int row, int height);
    // Writes a printout's `righe` rows with ProgressBar1 following them; the bar is hidden
    // after, also when the write fails. No events run meanwhile: the bar repaints itself.
    void scriviConBarra(int righe, const std::function<void(const std::function<void(int)>&)>& scrivi);

    // The run's movements stay here, not in the shared set of the last elaboration: put
    // there, that elaboration's days would be read beside another run's movements.
    refdate::RisultatoRD m_risultati;
    bool m_risultatoAperto = false;  // a completed run's day table is in the window
    // A failed run that got as far as its day table: the grid stands empty in its place.
    bool m_grigliaVuota = false;
    std::vector<recalc::TabellaTassiPeriodo> m_tabelleTassi;
    std::vector<engine::WithholdingRate> m_ritenute;
    std::vector<recalc::FidoData> m_fidi;
    std::vector<refdate::CmsData> m_cms;
    std::shared_ptr<wa::WorkArea> m_tipiMovimento;
    refdate::EsecuzioneStampa m_esecuzione;  // the run the results come from, as printed
};
