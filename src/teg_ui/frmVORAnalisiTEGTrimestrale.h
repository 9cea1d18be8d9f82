#pragma once

// "VOR - Analisi TEG Trimestrale": the quarterly TEG of the open account over the TEG
// analysis's booking period. The window takes its currency, law 108/96 and credit
// options, runs the headless quarterly computation with its bar and a confirmed cancel,
// shows one grid row per quarter with the verdict's lamp, and saves the rows for the
// annexes of the quarterly and progressive figures. A top-level window of its own: the
// main window's currency does not reach it.

#include "platform/prompt.h"
#include "platform/vb.h"
#include "platform/workarea.h"
#include "teg/quarterly.h"
#include "teg_ui/side_windows.h"

#include <QWidget>

#include <array>
#include <memory>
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
namespace grid {
class DataGrid;
}

class frmVORAnalisiTEGTrimestrale : public QWidget {
    Q_OBJECT

public:
    explicit frmVORAnalisiTEGTrimestrale(const tegui::TegSideRequest& request, QWidget* parent = nullptr);
    ~frmVORAnalisiTEGTrimestrale() override;

    // The service of the TEG window's "&TEG Trimestrale": a new window, shown modeless.
    static void open(QWidget* parent, const tegui::TegSideRequest& request);

    // ---- inputs, from the TEG analysis window ----
    QString dPrimoMovimento, dUltimoMovimento;  // booking period; the start is the last run's
    long tDurataC = 0, tRegistrazioniC = 0;
    bool bValuta = false;  // the analysis window's currency: Lire
    std::optional<long> ID_InteressiGU, ID_InteressiEC;
    QString TABFormat = QStringLiteral("##0.000");
    bool chkAccordatoOrg = false, chkAccordatoCMSOrg = false, chkAccordatoSPTOrg = false, chkAccordatoSPVOrg = false;

    // ---- the last run ----
    const teg::RisultatoTEGT& risultato() const { return m_risultato; }
    // The quarter table the grid shows; null before the first run.
    const std::shared_ptr<wa::WorkArea>& quarters() const { return m_trimestri; }
    bool running() const { return m_running; }
    bool bAnnulla = false;

    void cmdTEGTCalcola_Click();
    void cmdTEGTAnnulla_Click();
    // True when the run is to stop: asked once a cancel has been requested.
    bool TEGT_ConfermaAnnullamento();
    void cmdTEGTStampa_Click();
    void cmdTEGTGrafici_Click();
    void cmdAccordato_Click();
    // The grid's columns for the currency chosen.
    void TEGT_FormatoGriglia();

    // ---- controls ----
    QFrame* Frame1;
    QPushButton *cmdTEGTCalcola, *cmdTEGTAnnulla, *cmdTEGTStampa, *cmdTEGTGrafici;
    std::array<datepicker::DTPicker*, 2> DTPicker2;
    QLineEdit* txtDurata;
    std::array<QLineEdit*, 3> txtRecords;
    QProgressBar* ProgressBar1;
    QLabel* lblTempo;
    std::array<QRadioButton*, 2> Option1;
    QCheckBox* Check1;
    QToolButton *cmdTEB, *cmdAccordato, *cmdHelpAcc;
    QCheckBox *chkAccordatoCheck, *chkAccCMSCheck, *chkAccSPTCheck, *chkAccSPVCheck;
    QComboBox* Combo1;
    QGroupBox *frmAccordatoHelp, *frmHelp;
    QPlainTextEdit *txtAccordatoHelp, *txt108_96;
    grid::DataGrid* grdDataGrid1;

    static QString accordatoHelpText();
    static QString legge108HelpText();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Sink;

    void buildUi();
    void buildGrid();
    void Form_Load();
    void toggle(QWidget* frame);
    void layoutBand();
    bool lire() const;
    std::optional<teg::MediaUfficiale> mediaUfficiale() const;
    void stampa(const QString& code);

    teg::RisultatoTEGT m_risultato;
    std::shared_ptr<wa::WorkArea> m_trimestri;
    std::vector<int> m_larghezze;  // twips, one per column
    bool m_attivato = false;
    bool m_running = false;
    bool m_confermato = false;  // the cancel has been confirmed in this run
};
