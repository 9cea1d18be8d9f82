#pragma once

// "VOR - Determinazione TEG": the settings of a TEG analysis (periods, rate tables, credit
// line, currency), the run through the headless driver with its log, bars and cancel,
// and the figures of the last run in read-only boxes. The window keeps its own results
// object; nothing of the run is shared with other windows but through the side-window
// services.

#include "shell/working_form.h"
#include "teg/run.h"

#include <QElapsedTimer>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace datepicker {
class DTPicker;
}

class frmVORAnalisiTEG : public shell::WorkingForm {
    Q_OBJECT

public:
    explicit frmVORAnalisiTEG(QWidget* parent = nullptr);
    ~frmVORAnalisiTEG() override;

    shell::Verbs offeredVerbs() const override;
    void Fine() override;
    void Valuta() override {}  // the window keeps its own currency option
    void Stampa() override {}  // it prints through "Stampa Allegati"

    // ---- the last run ----
    const teg::AnalysisResults& results() const { return m_results; }
    bool bElaborato() const { return m_results.bElaborato; }
    bool bElaborazioneInCorso() const { return m_running; }
    bool bAnnulla() const { return m_annulla; }
    QString TABFormat = QStringLiteral("##0.000");
    int TABRound = 7;
    QString VALFormat;
    double AccordatoMedioL = 0, AccordatoMedioE = 0;
    long IDInteressiGU = 0, IDInteressiEC = 0;

    // The settings as the driver takes them.
    teg::RunSettings settings() const;
    // "&Elabora": saves the settings, resets and runs; true when the run completed.
    bool cmdOK_Click();
    void cmdAnnulla_Click();

    // ---- controls (names as the users' documentation gives them) ----
    QFrame* Frame1;
    std::array<QComboBox*, 3> Combo1;
    QComboBox* CmbPrecisione;
    QLineEdit* txtAccordato;
    QToolButton* cmdHelpAccordato;
    QCheckBox *chkAccordato, *chkRitenuta, *chkAccCMS, *chkAccSPT, *chkAccSPV, *Check1;
    std::array<QRadioButton*, 2> Option1;
    QPushButton *cmdOK, *cmdAnnulla, *cmdTEGTrimestrale, *cmdStampa, *cmdGrafici, *cmdDettaglio;
    QToolButton *cmdHelp, *cmdTEB;
    QProgressBar *ProgressBar1, *ProgressBar2;
    QLabel *lblElaborazione, *lblTempo;
    std::array<datepicker::DTPicker*, 2> DTPicker1, DTPicker2;
    std::array<QLineEdit*, 2> txtDurata, txtRecords, txtVersamenti, txtPrelevamenti, txtSaldo, txtScoperto,
        txtTassoBanca, txtCMS, txtSpeseTrimestrali, txtSpeseVarie;
    std::array<QLabel*, 2> Label14;
    std::array<QFrame*, 2> Shape1;
    QLineEdit *txtInteressiDebito, *txtCompetenze, *txtCompetenzeAddebitate, *txtCompetenzeAltriRapporti,
        *txtTotaleAddebito, *txtInteressiCredito, *txtTEGTotale, *txtTEGNettoCMS;
    QLineEdit *txtTassoMedioGU, *txtTassoMedioEC, *txtTassoMedioSU;
    QLabel *lblTassoMedioGU, *lblTassoMedioSU;
    QGroupBox* Frame2;
    QLineEdit *txtInteressiRicalcolati, *txtTABRicalcolato;
    std::array<QLineEdit*, 7> txtInteressi, txtTAB;
    std::array<QToolButton*, 7> cmdGriglia;
    QPlainTextEdit *txtLog, *txtAccordatoHelp;
    QGroupBox* Frame6;
    QLineEdit *txtInteressiD, *txtNumeriDV;

    // The credit-line help, line by line.
    static QString accordatoHelpText();

protected:
    bool firstActivation() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Sink;

    void buildUi();
    void Form_Load();
    void TEG_CaricaTabelleTassi();
    void TEG_AccordatoDaTabella();
    void TEG_LeggiRitenute();
    // The stored list position; the first entry when none is stored or it lies beyond the list.
    void selectStored(QComboBox* list, const QString& value);
    void CmbPrecisione_Click();
    void Option1_Click();
    void DateLimite();
    void pairChanged(int pair);
    void refreshRunButton();
    void officialBoxes();
    bool txtAccordato_Validate();
    void txtAccordato_DblClick();
    void showAccordatoChecks();
    void Log_Scrivi(const QString& line);
    void TEG_AzzeraValori();
    void showResults();
    void showTotals(const teg::AnalysisResults& r);
    // The bank's charges and credit interest read from the per-type totals.
    void showCharges(const teg::AnalysisResults& r);
    // The bank's recalculation of the debit interest and its difference from the booked one.
    void showBankRecalculation();
    void showRates(const teg::AnalysisResults& r, int passo) const;
    // The components A-F, their TEG shares and the decomposition flag.
    void showDecomposition(const teg::AnalysisResults& r) const;
    void showSideButtons(bool runOk);
    void TEG_MostraDettagli();
    void cmdGriglia_Click(int index);
    void cmdTEGTrimestrale_Click();
    void openSide(int which);
    void toggle(QWidget* overlay);
    void placeOverlays();
    QString regKey() const;
    bool lire() const;

    teg::AnalysisResults m_results;
    std::vector<teg::Ritenuta> m_ritenute;
    std::vector<QString> m_categoryCodes;  // codes of Combo1(0)'s entries
    bool m_running = false;
    bool m_annulla = false;
    bool m_validating = false;
    QString m_accordatoPreso = QStringLiteral("0");  // the credit line's text as last taken or shown
    bool m_built = false;  // every control exists
    bool m_sized = false;  // its first showing has sized and placed it
};
