#pragma once

// The recalculation window: the settings in force in its header, the analysis period,
// "&Elabora" running the recalculation with both bars moving, and the day rows in its
// grid, optionally only the capitalisation rows. While a run works the header and the
// main window take no input and the window refuses to close.

#include "recalculation/result_window_ui.h"
#include "recalculation/run.h"
#include "recalculation/stampe.h"
#include "shell/service.h"
#include "shell/working_form.h"

#include <QLabel>

#include <array>
#include <functional>
#include <memory>

namespace engine {
struct EngineResults;
}
namespace grid {
class DataGrid;
}
namespace datepicker {
class DTPicker;
}
class QCheckBox;
class QFrame;
class QProgressBar;
class QPushButton;

namespace recalc {
class TierPopup;
// The summaries behind "&Riepilogo e TEG": the run's day rows and movements, its divisor,
// its date basis, whether the rows carry the credit line and the run's year length
// (annoCivile: 366 days in a year divisible by 4). Until a subsystem provides it the
// button stays disabled.
inline shell::Service<void(QWidget* parent, std::shared_ptr<const engine::EngineResults> results, int divisore,
                           int tipoElaborazione, bool bFido, bool annoCivile)>
    riepiloghi;
}  // namespace recalc

class frmVORRicalcolo : public shell::WorkingForm, public recalc::ResultControls {
    Q_OBJECT

public:
    explicit frmVORRicalcolo(QWidget* parent = nullptr);
    ~frmVORRicalcolo() override;

    shell::Verbs offeredVerbs() const override;
    void Stampa() override;
    void Fine() override;
    void Valuta() override;

    // The interest statement of the rows the grid shows, to the preview.
    void RIC_StampaScalare(const QString& Titolo, const QString& Allegato);

    // Window state under its given names.
    int nBaseDebito = 1, nBaseCredito = 1, nCapitalizzazione = 0, nDivisoreRic = 1, nDisponibilita = 0,
        nTuttiGiorni = 0, nRitenuta = 0;
    long nMovimentiPeriodo = 0;
    vb::Date dInizioValuta, dFineValuta, dInizioContabile, dFineContabile;
    bool bValutaRic = false;       // grids in Lire
    bool bInElaborazione = false;  // a run is in progress
    bool bLettureOk = false;       // the three readers succeeded after the last applied settings

    // The latest run's results (day table, movements, totals); empty before the first.
    const recalc::RecalcResults& risultati() const { return m_risultati; }

    QLabel* lblCapitalizzazione = nullptr;

    // The settings dialog; a hook lets tests stand in (returns bOk).
    std::function<bool()> apriImpostazioni;

    // Maximised again at every activation, after the user restored it too.
    void activated() override;

    void cmdOK_Click();
    void cmdImpostazioni_Click();
    void Check1_Click();
    // The chart and the quarters' deepest overdraft of the latest run, modal, on a clone of its rows.
    void cmdGrafico_Click();
    void cmdTrimestre_Click();
    // The summaries over the latest run's rows.
    void cmdRiepilogo_Click();

protected:
    bool firstActivation() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void functionKey(int key) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls on the right follow the header's width.
    void layoutHeader();
    void RIC_LeggiBaseDate();
    void RIC_MostraImpostazioni();
    bool leggiCondizioni();
    void RIC_FormatoGriglia();
    // Opens (or closes) the movements of the day row under the result grid's row.
    void dettaglioMovimenti(int row);
    // Opens (or closes) the rate tiers of the row, both sides.
    void dettaglioInteressi(int row);
    // Opens (or closes) the capitalisation panel of the row.
    void dettaglioCapitalizzazione(int row);
    // Places a popup under the row (above it when it would not fit), lined up with the date column.
    void place(QWidget* popup, int row, int height);

    void RIC_StampaRiepilogo(const QString& Titolo, const QString& Allegato);
    void RIC_StampaRiepilogoCapitalizzazione(const QString& Titolo, const QString& Allegato);
    void RIC_StampaRiepilogoCompleto(const QString& Titolo, const QString& Allegato);
    // Fills a report table through scrivi with the bar shown from 0 to massimo, advanced
    // as scrivi tells, and Check1 hidden. Then, done or failed, the bar hidden and Check1
    // shown, poi runs with the rows taken (the grid's place after the copy); a failure
    // then shows the box of operazione and returns false.
    bool copia(const QString& operazione, int massimo, const std::function<void(const recalc::Avanza&)>& scrivi,
               const std::function<void(bool riuscita, int prese)>& poi);
    // The grid after a summary's copy: the view Check1 asks for, from its first row.
    void grigliaDopoCopia();
    // Writes the header row for the run printed and shows the report; false when the
    // header row could not be written (its box was shown and nothing ran).
    bool lancia(const QString& codice, const QString& Titolo, const QString& Allegato);

    recalc::RecalcResults m_risultati;
    std::vector<recalc::TabellaTassiPeriodo> m_tabelleTassi;
    std::vector<engine::WithholdingRate> m_ritenute;
    std::shared_ptr<wa::WorkArea> m_tipiMovimento;
    bool m_risultatoAperto = false;
    bool m_aperta = false;  // placed and maximised at its first showing
    recalc::EsecuzioneStampa m_esecuzione;  // the run the results come from, as printed
};
