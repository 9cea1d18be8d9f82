#include "recalculation/frmVORRicalcolo.h"

#include "recalculation/two_bars_ui.h"

#include "engine/date_limits.h"
#include "engine/error_boxes.h"
#include "engine/results.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "elaboration/riepilogo_tabella.h"
#include "recalculation/conditions.h"
#include "recalculation/detail_popups_ui.h"
#include "recalculation/details.h"
#include "recalculation/frmVORRicalcoloGrafico.h"
#include "recalculation/frmVORRicalcoloSet.h"
#include "recalculation/frmVORRicalcoloStampa.h"
#include "recalculation/frmVORRicalcoloTrimestre.h"
#include "recalculation/result_window_ui.h"
#include "recalculation/settings_store.h"
#include "shell/grid_format.h"
#include "shell/hourglass.h"
#include "shell/modVORComune.h"
#include "shell/progress_bar.h"
#include "shell/report_launch.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "shell/window_registry.h"
#include "shell/working_window_helpers.h"
#include "schema/keystore.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace Ric = recalc::Ric;

namespace {

// The boxes shown while a run holds the window come with the normal pointer; the
// hourglass comes back after each when the run goes on.
class ArrowAtEachBox : public prompt::Forwarding {
public:
    using Forwarding::Forwarding;
    prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                           int defaultButton = 0) override {
        const QCursor* shown = QApplication::overrideCursor();
        const bool busy = shown && shown->shape() == Qt::WaitCursor;
        if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
        const prompt::Answer a = Forwarding::message(icon, buttons, title, text, defaultButton);
        if (busy) QApplication::restoreOverrideCursor();
        return a;
    }
};

constexpr shell::WorkingForm::Design kDesign{
    shell::windowKey::MNU_RICALCOLO, "frmVORRicalcolo", "VOR_RICALCOLO",
    {.widthTwips = 13245 + 100, .heightTwips = 7485,  // the header's width and 100
     .place = shell::WindowFrame::Place::Maximised, .widthWithFrame = true}};

// The chart's button over the summaries' (the header has no other room for them); the
// messages at the pickers' height, their width as designed, ending at the count.
constexpr recalc::ResultHeaderDesign kTestata{
    .trimestre = "&Massimo\nScoperto per\nTrimestre",  // broken where the design's narrow button wraps it
    .trimestreShown = true,
    .grafico = QRect(1245, 120, 1215, 443),
    .riepilogo = QRect(1245, 563, 1215, 442),
    .impostazioniLeft = 3675,
    .periodo = QRect(4920, 120, 2625, 195),
    .pickersTop = 330,
    .messaggi = QRect(6990, 330, 5595, 315),
    .messaggiWrap = false,
    .messaggiKeepWidth = true,
    .check1 = "Visualizza solo le &Capitalizzazioni"};

using grid::Currency;
const recalc::ResultColumn kColonne[] = {
    {"C", Ric::XXX_Capitalizzazione, true, 450},
    {"Data Valuta", Ric::XXX_DataValuta, true, 1931},
    {"Movimenti del £", Ric::XXX_VLTotali, false, 2434},
    {"Movimenti del €", Ric::XXX_VETotali, false, 2434},
    {"Saldo Netto per Valuta ", Ric::XXX_VLSaldiNC, false, 2434},
    {"Saldo Netto per Valuta ", Ric::XXX_VESaldiNC, false, 2434},
    {"Interessi Capitalizzati ", Ric::XXX_VLInteressiCap, true, 2117},
    {"Interessi Capitalizzati ", Ric::XXX_VEInteressiCap, true, 2117},
    {"Saldo Netto + Interessi", Ric::XXX_VLSaldi, true, 2434, Currency::Lire},
    {"Saldo Netto + Interessi", Ric::XXX_VESaldi, true, 2434, Currency::Euro},
    {"Giorni Valuta", Ric::XXX_Giorni, true, 1217},
    {"Numeri Debitori ", Ric::XXX_VLNumeriD, true, 2619, Currency::Lire},
    {"Numeri Debitori ", Ric::XXX_VENumeriD, true, 2619, Currency::Euro},
    {"Numeri Creditori", Ric::XXX_VLNumeriC, true, 2619, Currency::Lire},
    {"Numeri Creditori", Ric::XXX_VENumeriC, true, 2619, Currency::Euro},
    {"Tassi Debitori", Ric::XXX_PInteresseD, true, 1561},
    {"Tassi Creditori", Ric::XXX_PInteresseC, true, 1561},
    {"Interessi a Debito £", Ric::XXX_VLInteresseD, true, 2117, Currency::Lire},
    {"Interessi a Debito €", Ric::XXX_VEInteresseD, true, 2117, Currency::Euro},
    {"Interessi a Credito £", Ric::XXX_VLInteresseC, true, 2117, Currency::Lire},
    {"Interessi a Credito €", Ric::XXX_VEInteresseC, true, 2117, Currency::Euro},
    {"Ritenuta Fiscale £", Ric::XXX_VLRitenuta, true, 2725},
    {"Ritenuta Fiscale €", Ric::XXX_VERitenuta, true, 2725},
    {"Saldo Numeri £", Ric::XXX_VLNumeriS, true, 2990, Currency::Lire},
    {"Saldo Numeri €", Ric::XXX_VENumeriS, true, 2990, Currency::Euro},
    {"Tabella Tassi Debito", Ric::TabellaTassiD, true, 3519},
    {"Tabella Tassi Credito", Ric::TabellaTassiC, true, 3519},
    {"Giorno Seriale", Ric::XXX_GiornoSeriale, false, 2725},
    {"TC", Ric::XXX_NCapitalizzazione, true, 529},
    {"Interessi Debito Progressivi £", Ric::XXX_VLInteresseDProg, true, 2725, Currency::Lire},
    {"Interessi Debito Progressivo €", Ric::XXX_VEInteresseDProg, true, 2725, Currency::Euro},
    {"Interessi Credito Progressivi £", Ric::XXX_VLInteresseCProg, true, 2725, Currency::Lire},
    {"Interessi Credito Progressivo €", Ric::XXX_VEInteresseCProg, true, 2725, Currency::Euro},
};
constexpr int kColPeriodicita = 28;  // the capitalisation period of the row
constexpr int kColDataValuta = recalc::kColData;
using recalc::kColCapE, recalc::kColCapL, recalc::kColRitE, recalc::kColRitL, recalc::kColTassoC, recalc::kColTassoD;

db::Connection& conto() {
    const db::ConnectionPtr c = support::Ambiente().ConnConto();
    if (!c) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
    return *c;
}

}  // namespace

frmVORRicalcolo::frmVORRicalcolo(QWidget* parent) : WorkingForm(kDesign, parent) {
    using modVORComune::toPixels;
    setWindowTitle(QStringLiteral("VOR - Ricalcolo Interessi"));
    setFocusPolicy(Qt::ClickFocus);  // the keys' receiver while no command takes the focus
    const std::vector<int> widths =
        recalc::buildResultWindow(this, *this, kTestata, kColonne, *recalc::RIC_CreaWorkArea(), kColPeriodicita);
    frmTestata->installEventFilter(this);
    lblCapitalizzazione = new QLabel(frmTestata);
    lblCapitalizzazione->setFrameShape(QFrame::Box);
    lblCapitalizzazione->setAlignment(Qt::AlignCenter);
    modVORComune::placeAt(lblCapitalizzazione, 4920, 690, 2625, 315);
    lblCapitalizzazione->stackUnder(ProgressBar2);  // the bars over it while a run goes on

    connect(grdDataGrid1, &grid::DataGrid::cellButtonClicked, this, [this](int row, int col) {
        if (col == kColDataValuta) dettaglioMovimenti(row);
        if (col == kColCapL || col == kColCapE) dettaglioCapitalizzazione(row);
        if (col == kColTassoD || col == kColTassoC) dettaglioInteressi(row);
    });
    // The rate cells offer their button where the row has a first tier; a new row closes the tiers.
    connect(grdDataGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
        const int row = current.row();
        if (!m_risultatoAperto || row < 0) return;
        const wa::RowRef r = m_risultati.rstRicalcolo->rowAt(row);
        // A row whose rate is missing keeps the button each column had, and its width; the
        // totals row's rates read 0, so it shows none.
        for (auto [col, credit] : {std::pair{kColTassoC, true}, std::pair{kColTassoD, false}}) {
            grid::Column c = grdDataGrid1->column(col);
            const int tasso = Ric::band(credit, 0, Ric::PInteresse);
            if (!r.isNull(tasso)) {
                c.button = r.getDouble(tasso) > 0;
                grdDataGrid1->setColumn(col, c);
            }
            grdDataGrid1->setColumnWidth(col, modVORComune::toPixels(c.button ? 1100 : 900));
        }
        if (TDBGrid3->isVisible() && row != previous.row()) TDBGrid3->hide();
    });

    apriImpostazioni = [this] {
        frmVORRicalcoloSet dlg(this);
        modVORMain::shared().objImpostazioni = &dlg;  // held while shown
        dlg.exec();
        modVORMain::shared().objImpostazioni = nullptr;
        return dlg.bOk;
    };
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdImpostazioni, &QPushButton::clicked, this, [this] { cmdImpostazioni_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(cmdGrafico, &QPushButton::clicked, this, [this] { cmdGrafico_Click(); });
    connect(cmdTrimestre, &QPushButton::clicked, this, [this] { cmdTrimestre_Click(); });
    connect(cmdRiepilogo, &QPushButton::clicked, this, [this] { cmdRiepilogo_Click(); });
    recalc::connectRowButtons(*this, [this] { return m_risultatoAperto ? m_risultati.rstRicalcolo->recordCount() : 0; });

    // The grids start in the program's currency, not in Euro: with the program in Lire the
    // grid and its panels would show Euro figures, the panels without a currency sign, that
    // the user takes for Lire, while the printouts are in Lire.
    bValutaRic = support::Ambiente().ValutaLire();
    try {
        GrigliaImposta(grdDataGrid1, widths);
        FormImposta();
    } catch (const vb::Error& e) {
        loadFailed(e);
    }
}

frmVORRicalcolo::~frmVORRicalcolo() = default;

shell::Verbs frmVORRicalcolo::offeredVerbs() const {
    return shell::Verb::Stampa | shell::Verb::Fine | shell::Verb::Valuta;
}

void frmVORRicalcolo::Fine() {
    if (!bInElaborazione) modVORMain::closeWorkingWindow(this);
}

void frmVORRicalcolo::Valuta() {
    bValutaRic = support::Ambiente().ValutaLire();
    try {
        RIC_FormatoGriglia();
    } catch (const vb::Error&) {
    }
}

void frmVORRicalcolo::closeEvent(QCloseEvent* event) {
    if (!frmTestata->isEnabled()) {
        event->ignore();  // a run is in progress
        return;
    }
    WorkingForm::closeEvent(event);
}

bool frmVORRicalcolo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frmTestata && event->type() == QEvent::Resize) layoutHeader();
    return WorkingForm::eventFilter(watched, event);
}

void frmVORRicalcolo::layoutHeader() {
    recalc::layoutResultHeader(*this, kTestata);
}

// Esc hides the tiers, then the movements, before it closes the window.
void frmVORRicalcolo::functionKey(int key) {
    if (key == Qt::Key_Escape && TDBGrid3->isVisible()) {
        TDBGrid3->hide();
        return;
    }
    if (key == Qt::Key_Escape && TDBGrid1->isVisible()) {
        TDBGrid1->hide();
        return;
    }
    WorkingForm::functionKey(key);
}

void frmVORRicalcolo::dettaglioMovimenti(int row) {
    if (TDBGrid1->isVisible()) {
        TDBGrid1->hide();
        return;
    }
    if (!m_risultatoAperto || row < 0) return;
    TDBGrid1->setWorkArea(nullptr);
    std::shared_ptr<wa::WorkArea> giorno;
    std::optional<shell::Hourglass> clessidra;  // not for the total row, which fills nothing
    if (m_risultati.rstRicalcolo->rowAt(row).getText(Ric::XXX_DataValuta).trimmed() != QLatin1String("TOTALI"))
        clessidra.emplace();
    try {
        giorno = recalc::RIC_DettaglioMovimenti(*m_risultati.rstRicalcolo, row, *m_risultati.rstMovimenti,
                                                m_tipiMovimento.get());
    } catch (const vb::Error& e) {
        clessidra.reset();
        engine::showStandardError(prompt::current(), e, QStringLiteral("Visualizzazione Dettaglio Movimenti "));
        return;
    }
    if (!giorno || giorno->recordCount() < 1) return;
    TDBGrid1->setWorkArea(giorno);
    TDBGrid1->setCaption(QStringLiteral("Dettaglio Movimenti del ") +
                         m_risultati.rstRicalcolo->rowAt(row).getText(Ric::XXX_DataValuta));
    clessidra.reset();
    shell::GrigliaFormatta(*TDBGrid1, bValutaRic);
    // Two row heights more than the rows it shows, 15 at most: beyond 17 the list scrolls.
    // Sized twice: a hidden grid lays out its caption and headings only once shown.
    const int righe = std::min(giorno->recordCount(), 15) + 2;
    TDBGrid1->resize(recalc::fitted(*TDBGrid1, righe));
    TDBGrid1->show();
    TDBGrid1->resize(recalc::fitted(*TDBGrid1, righe));
    place(TDBGrid1, row, TDBGrid1->height());
}

void frmVORRicalcolo::dettaglioInteressi(int row) {
    if (TDBGrid3->isVisible()) {
        TDBGrid3->hide();
        return;
    }
    if (!m_risultatoAperto || row < 0) return;
    TDBGrid3->unbind();
    const wa::RowRef giorno = m_risultati.rstRicalcolo->rowAt(row);
    std::shared_ptr<wa::WorkArea> tiers;
    try {
        tiers = recalc::RIC_DettaglioInteressi(giorno);
    } catch (const vb::Error& e) {
        engine::showRuntimeMessage(prompt::current(), e, QStringLiteral("frmVORRicalcolo.Interessi "));
        return;
    }
    if (!tiers) return;
    // Debit beside credit, each pane under the rate table of its side.
    TDBGrid3->mostra(tiers, bValutaRic, giorno.getText(Ric::TabellaTassiD), giorno.getText(Ric::TabellaTassiC), true,
                     true, 2);
    place(TDBGrid3, row, TDBGrid3->height());
}

void frmVORRicalcolo::dettaglioCapitalizzazione(int row) {
    if (Frame1->isVisible()) {
        Frame1->hide();
        return;
    }
    if (!m_risultatoAperto || row < 0) return;
    support::Ambiente env;
    recalc::Capitalizzazione k;
    try {
        k = recalc::RIC_DettaglioCapitalizzazione(*m_risultati.rstRicalcolo, row, bValutaRic, env.FormatoLire(),
                                                  env.FormatoEuro());
    } catch (const vb::Error& e) {
        engine::showStandardError(prompt::current(), e, QStringLiteral("Visualizzazione Dettaglio Capitalizzazione "));
        place(Frame1, row, Frame1->height());  // the panel as it was
        return;
    }
    recalc::DetailPopups p;
    p.lblInteressiD = lblInteressiD;
    p.lblInteressiC = lblInteressiC;
    p.lblRitenuta = lblRitenuta;
    p.lblPercRitenuta = lblPercRitenuta;
    p.lblInteressiCapitalizzati = lblInteressiCapitalizzati;
    p.Label5 = Label5;
    p.mostra(k);
    place(Frame1, row, Frame1->height());
}

void frmVORRicalcolo::place(QWidget* popup, int row, int height) {
    recalc::placePopup(*this, popup, row, height);
}

void frmVORRicalcolo::RIC_LeggiBaseDate() {
    const recalc::RecalcOptions o = recalc::Opzioni_Leggi(conto());
    nBaseDebito = o.nBaseDebito;
    nBaseCredito = o.nBaseCredito;
}

void frmVORRicalcolo::RIC_MostraImpostazioni() {
    const db::ConnectionPtr c = support::Ambiente().ConnConto();
    QString caption, colonna;
    vb::Date *primo = nullptr, *ultimo = nullptr;
    if (nBaseDebito == 1) {
        caption = nBaseCredito == 1
                      ? QStringLiteral("VOR - Ricalcolo Interessi per Data Valuta")
                      : QStringLiteral("VOR - Ricalcolo Interessi a Debito per Data Valuta, a Credito per Data Operazione");
        colonna = nBaseCredito == 1 ? QStringLiteral("Data Valuta") : QStringLiteral("Data Val./Oper.");
        primo = &dInizioValuta;
        ultimo = &dFineValuta;
        engine::DateLimite_Valuta(c.get(), prompt::current(), *primo, *ultimo, nMovimentiPeriodo);
    } else if (nBaseDebito == 2) {
        caption = nBaseCredito == 2
                      ? QStringLiteral("VOR - Ricalcolo Interessi per Data Contabile")
                      : QStringLiteral("VOR - Ricalcolo Interessi a Debito per Data Operazione, a Credito per Data Valuta");
        colonna = nBaseCredito == 2 ? QStringLiteral("Data Operazione") : QStringLiteral("Data Oper./Val.");
        primo = &dInizioContabile;
        ultimo = &dFineContabile;
        engine::DateLimite_Contabili(c.get(), prompt::current(), *primo, *ultimo, nMovimentiPeriodo);
    }
    if (primo) {
        setWindowTitle(caption);
        grid::Column col = grdDataGrid1->column(kColDataValuta);
        col.caption = colonna;
        grdDataGrid1->setColumn(kColDataValuta, col);
        if (nMovimentiPeriodo == 0) *primo = *ultimo = vb::Today();
        DTPicker1[0]->setValue(*primo);
        DTPicker1[1]->setValue(*ultimo);
    }
    const recalc::RecalcOptions o = recalc::Opzioni_Leggi(conto());
    nCapitalizzazione = o.nCapitalizzazione;
    lblCapitalizzazione->setText(recalc::testoCapitalizzazione(nCapitalizzazione));
    Check1->setVisible(true);
    nDivisoreRic = o.nDivisoreRic;
    nDisponibilita = o.nDisponibilita;
    nTuttiGiorni = o.nTuttiGiorni;
    nRitenuta = o.nRitenuta;
}

bool frmVORRicalcolo::leggiCondizioni() {
    prompt::Prompt& p = prompt::current();
    const db::ConnectionPtr interno = support::Ambiente().internalConnection();
    auto tipi = recalc::RIC_LeggiTipoMovimenti(*interno, p);
    if (tipi) m_tipiMovimento = std::make_shared<wa::WorkArea>(std::move(*tipi));
    const auto tassi = recalc::RIC_LeggiTassi(conto(), *interno, p);
    m_tabelleTassi = tassi.rows;
    const auto ritenute = recalc::RIC_LeggiRitenute(*interno, p);
    m_ritenute = ritenute.rows;
    return tipi.has_value() && tassi.ok && ritenute.ok;
}

void frmVORRicalcolo::showEvent(QShowEvent* event) {
    WorkingForm::showEvent(event);  // the kept or designed place and size
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!frame || m_aperta) return;
    m_aperta = true;
    // The window works maximised from its load on, the settings dialog of the first
    // activation included; restored, the geometry kit keeps it whole inside the area.
    if (!frame->isMaximized())
        frame->showMaximized();
}

void frmVORRicalcolo::activated() {
    WorkingForm::activated();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && !frame->isMaximized())
        frame->showMaximized();
}

bool frmVORRicalcolo::firstActivation() {
    try {
        RIC_LeggiBaseDate();
        RIC_MostraImpostazioni();
        leggiCondizioni();
        cmdImpostazioni_Click();
        // A period that ends before 2002 is shown in Lire, a later one in Euro.
        const vb::Date fine = nBaseDebito == 1 ? dFineValuta : nBaseDebito == 2 ? dFineContabile : vb::Date();
        const bool lire = support::Ambiente().ValutaLire();
        if ((nBaseDebito == 1 || nBaseDebito == 2) &&
            ((lire && fine.year() > 2001) || (!lire && fine.year() < 2002))) {
            modVORMain::toggleCurrency();
        }
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Attivazione Form frmVORRicalcolo"));
    }
    // Before a run no command of the window takes the focus: the window keeps it, so that
    // Esc and F10 reach it and not its frame.
    if (!isAncestorOf(QApplication::focusWidget())) setFocus(Qt::OtherFocusReason);
    return true;
}

void frmVORRicalcolo::cmdImpostazioni_Click() {
    try {
        grdDataGrid1->hide();
        TDBGrid1->hide();
        TDBGrid3->hide();
        const bool ok = apriImpostazioni();
        if (ok) {
            RIC_LeggiBaseDate();
            RIC_MostraImpostazioni();
            bLettureOk = leggiCondizioni();
        } else {
            RIC_FormatoGriglia();
        }
        cmdOK->setEnabled(grdDataGrid1->isVisible() || (ok && bLettureOk));
        if (m_risultatoAperto) Check1->setVisible(m_risultati.rstRicalcolo->recordCount() > 0);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Avvio Impostazioni"));
    }
}

void frmVORRicalcolo::Check1_Click() {
    if (!m_risultatoAperto) return;
    wa::WorkArea& t = *m_risultati.rstRicalcolo;
    if (Check1->isChecked())
        t.setFilter([](const wa::RowRef& r) { return r.getInt(Ric::XXX_Capitalizzazione) != 0; });
    else
        t.clearFilter();
    grdDataGrid1->syncReloaded();
}

void frmVORRicalcolo::cmdGrafico_Click() {
    if (!m_risultatoAperto) return;
    frmVORRicalcoloGrafico g(this);
    g.rstT = std::make_shared<wa::WorkArea>(m_risultati.rstRicalcolo->clone());
    g.bSoloCapitalizzati = Check1->isChecked();
    g.setWindowState(Qt::WindowMaximized);
    g.exec();
    Check1_Click();
}

void frmVORRicalcolo::cmdTrimestre_Click() {
    if (!m_risultatoAperto) return;
    frmVORRicalcoloTrimestre q(this);
    q.rstT = std::make_shared<wa::WorkArea>(m_risultati.rstRicalcolo->clone());
    q.exec();
}

void frmVORRicalcolo::cmdRiepilogo_Click() {
    TDBGrid1->hide();
    TDBGrid3->hide();
    if (!m_risultatoAperto || m_risultati.rstRicalcolo->recordCount() == 0) return;
    auto risultati = std::make_shared<engine::EngineResults>();
    risultati->rstWorkArea = m_risultati.rstRicalcolo;
    risultati->rstMovimenti = m_risultati.rstMovimenti;
    // No per-type totals: those the last elaboration's extraction left are of its own period
    // and types, and the summary would count this run's charged operations from them.
    risultati->status = engine::RunStatus::Completed;
    // A recalculation goes with the account's credit line: the summary's CMS is split
    // within and beyond it; it counts every year as 365 days.
    recalc::riepiloghi(this, risultati, m_risultati.options.nDivisoreRic, m_risultati.options.nBaseDebito, true,
                       false);
}

void frmVORRicalcolo::RIC_FormatoGriglia() {
    if (m_risultatoAperto) grdDataGrid1->setWorkArea(m_risultati.rstRicalcolo);
    shell::GrigliaFormatta(*grdDataGrid1, bValutaRic);
    // The capitalised-interest texts and the withholding follow the window's currency.
    grdDataGrid1->setColumnVisible(kColCapL, bValutaRic);
    grdDataGrid1->setColumnVisible(kColCapE, !bValutaRic);
    grdDataGrid1->setColumnVisible(kColRitL, nRitenuta > 0 && bValutaRic);
    grdDataGrid1->setColumnVisible(kColRitE, nRitenuta > 0 && !bValutaRic);
    applyKeptWidths();
    if (m_risultatoAperto) {
        grdDataGrid1->show();
        const bool rows = m_risultati.rstRicalcolo->recordCount() > 0;
        cmdFirst->setEnabled(rows);
        cmdLast->setEnabled(rows);
        if (rows) grdDataGrid1->placeCursor(0);
    }
}

void frmVORRicalcolo::cmdOK_Click() {
    recalc::RecalcInputs in;
    try {
        in.conto = &conto();
        in.interno = support::Ambiente().internalConnection().get();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Elaborazione Movimenti"));
        return;
    }
    in.dal = DTPicker1[0]->Value();
    in.al = DTPicker1[1]->Value();
    in.mask = modVORComune::Chiave_Leggi(*in.conto, QLatin1String(recalc::chiavi::Maschera), modVORComune::KeyText)
                  .toString();
    in.options = {nBaseDebito, nBaseCredito, nCapitalizzazione, nDivisoreRic, nDisponibilita, nTuttiGiorni, nRitenuta};
    in.tabelleTassi = m_tabelleTassi;
    in.ritenute = m_ritenute;
    in.formatoData = support::Ambiente().FormatoData();
    in.formatoEuro = support::Ambiente().FormatoEuro();
    in.formatoLire = support::Ambiente().FormatoLire();

    // Keep the user out while the run works.
    grdDataGrid1->setWorkArea(nullptr);
    grdDataGrid1->hide();
    TDBGrid1->hide();
    TDBGrid3->hide();
    // The panel goes too: kept on screen it would show the previous run's figures as this run's.
    Frame1->hide();
    bInElaborazione = true;
    lblMessaggi->setText(recalc::titoloElaborazione(in.dal, in.al));
    modVORMain::shared().sTitoloElaborazione = lblMessaggi->text();
    frmTestata->setEnabled(false);
    const QPointer<QWidget> main = modVORMain::shared().mainWindow;
    if (main) main->setEnabled(false);
    ProgressBar1->setValue(0);
    ProgressBar2->setValue(0);
    ProgressBar1->show();
    ProgressBar2->show();
    Check1->setChecked(false);
    Check1->hide();
    // Nothing to show or print until this run has a table of its own: the previous run's
    // rows, shown again by the settings' cancel or the currency, would pass for this run's.
    m_risultatoAperto = false;
    cmdGrafico->setEnabled(false);
    cmdTrimestre->setEnabled(false);
    // The window's own pointer for the whole run; the extraction puts the hourglass over
    // the whole screen while it reads.
    setCursor(Qt::WaitCursor);

    const auto takeInputAgain = [&] {
        unsetCursor();
        ProgressBar1->hide();
        ProgressBar2->hide();
        frmTestata->setEnabled(true);
        if (main) main->setEnabled(true);
        bInElaborazione = false;
    };
    // Without movements or rows the window is back to input, its grid shown empty, before
    // the box tells why; after an error of the run, its grid stays hidden and the overall
    // bar shows how far the run got.
    in.beforeExitBox = [&](const recalc::RecalcResults& r) {
        takeInputAgain();
        if (r.outcome == recalc::RecalcOutcome::Failed) {
            ProgressBar2->show();
            cmdRiepilogo->setEnabled(false);
            return;
        }
        grdDataGrid1->show();
        if (r.outcome == recalc::RecalcOutcome::NoDayRowLeft) lblMessaggi->clear();
    };
    in.registrazioni = [this](int n) { lblRegistrazioni->setText(QString::number(n)); };
    recalc::DueBarre barre(lblMessaggi, ProgressBar1, ProgressBar2);
    ArrowAtEachBox boxes(prompt::current());
    recalc::RecalcResults r = recalc::RIC_Elabora(in, barre, boxes);
    // From its numbers on, the run counts every year as 365 days and leaves the shared
    // year flag so.
    if (r.completed() || r.phase == QLatin1String("Calcolo dei Numeri e degli Interessi"))
        modVORMain::shared().bAnnoCivile = false;

    takeInputAgain();
    if (r.outcome == recalc::RecalcOutcome::Failed) {
        ProgressBar2->show();  // at the value the run reached
        cmdRiepilogo->setEnabled(false);
        return;
    }
    // A run that got as far as its day table leaves it open, empty when it did not
    // complete: the settings' cancel and the currency show it again. One that extracted
    // nothing has none. A run without movements or rows leaves "&Riepilogo e TEG" as it
    // was; with no rows of this run open it opens nothing (the previous run's day rows
    // would be summarised as this run's).
    const recalc::RecalcOutcome esito = r.outcome;
    if (r.completed() || esito == recalc::RecalcOutcome::NoMovementTakesPart ||
        esito == recalc::RecalcOutcome::NoDayRowLeft) {
        m_risultati = std::move(r);
        m_risultatoAperto = true;
        // The printouts describe this run, whatever the pickers or the settings say later:
        // read at the print, they would head this run's figures with another period or mask.
        m_esecuzione = {in.dal,        in.al, in.mask, nMovimentiPeriodo, in.options.nCapitalizzazione,
                        in.options.nBaseDebito, windowTitle()};
    }
    if (esito != recalc::RecalcOutcome::Completed) {
        grdDataGrid1->show();  // empty: nothing to show
        if (esito == recalc::RecalcOutcome::NoDayRowLeft) lblMessaggi->clear();
        return;
    }
    RIC_FormatoGriglia();
    cmdGrafico->setEnabled(true);
    cmdTrimestre->setEnabled(true);
    cmdRiepilogo->setEnabled(recalc::riepiloghi.provided());
    Check1->setVisible(in.options.nCapitalizzazione != 0);
    lblMessaggi->setText(m_risultati.testoCompletamento());
}

// ---- printing ------------------------------------------------------------------------------

void frmVORRicalcolo::Stampa() {
    if (!frmTestata->isEnabled() || !m_risultatoAperto || m_risultati.rstRicalcolo->recordCount() == 0) {
        prompt::current().message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                                  QStringLiteral("Attenzione: Eseguire il Ricalcolo prima di avviare la Stampa\r\n"
                                                 "Operazione: Avvio Stampa Elaborazione\r\n"));
        return;
    }
    frmVORRicalcoloStampa chooser(this);
    chooser.exec();
    if (!chooser.ok) return;
    const QString titolo = chooser.Titolo, allegato = chooser.Allegato, report = chooser.Report;
    if (report == QLatin1String(recalc::kRiepilogo)) {
        RIC_StampaRiepilogo(titolo, allegato);
    } else if (report == QLatin1String(recalc::kRiepilogoCapitalizzazione)) {
        // The run's capitalisation, not the settings applied since: a summary of a run that
        // capitalised nothing would head its empty list with a capitalisation, and a run that
        // did capitalise could not print its own.
        if (m_esecuzione.nCapitalizzazione == 0)
            prompt::current().message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                                      QStringLiteral("Attenzione !!\r\nQuesto Report è disponibile solo se si è "
                                                     "scelta una Capitalizzazione"));
        else
            RIC_StampaRiepilogoCapitalizzazione(titolo, allegato);
    } else if (report == QLatin1String(recalc::kRiepilogoCompleto)) {
        RIC_StampaRiepilogoCompleto(titolo, allegato);
    } else if (report == QLatin1String(recalc::kScalare)) {
        RIC_StampaScalare(titolo, allegato);
    }
}

bool frmVORRicalcolo::copia(const QString& operazione, int massimo,
                            const std::function<void(const recalc::Avanza&)>& scrivi,
                            const std::function<void(bool, int)>& poi) {
    shell::setBarMaximum(ProgressBar1, massimo);
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    Check1->hide();
    int prese = 0;
    try {
        scrivi([this, &prese](int righe) {
            prese = righe;
            ProgressBar1->setValue(righe);
        });
    } catch (const vb::Error& e) {
        ProgressBar1->hide();
        Check1->show();
        poi(false, prese);
        prompt::showError(e, operazione);
        return false;
    }
    ProgressBar1->hide();
    Check1->show();
    poi(true, prese);
    return true;
}

void frmVORRicalcolo::grigliaDopoCopia() {
    Check1_Click();
    RIC_FormatoGriglia();
}

bool frmVORRicalcolo::lancia(const QString& codice, const QString& Titolo, const QString& Allegato) {
    const recalc::EsecuzioneStampa& e = m_esecuzione;
    shell::DirectLaunch d;
    d.codiceReport = codice;
    d.codiceInizio = d.codiceFine = QStringLiteral(" ");
    d.dataInizio = e.dal;
    d.dataFine = e.al;
    if (!e.maschera.isEmpty()) d.values.a[0] = e.maschera;
    // The heading names the capitalisation and the debit basis from their numbers.
    for (auto& [nome, funzione] : recalc::funzioniRapporto()) d.functions.insert(nome, std::move(funzione));
    d.values.n = {double(e.giorni()), double(e.registrazioni), double(e.nCapitalizzazione), double(e.nBaseDebito), 0.0};
    d.values.x = {Titolo, Allegato, QString()};
    d.tableSource = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1};
    d.windowTitle = e.titoloFinestra;
    d.errorText = QString::fromUtf8(shell::kErroreLancioRicalcolo);
    bool intestazione = false;
    d.afterHeader = [&intestazione] {
        intestazione = true;
        return 0L;
    };
    shell::Rapporto_LancioDiretto(d);
    return intestazione;
}

void frmVORRicalcolo::RIC_StampaScalare(const QString& Titolo, const QString& Allegato) {
    if (!m_risultatoAperto) return;
    // The label reads its text again once the rows are written.
    lblMessaggi->setText(QStringLiteral("Preparazione Stampa Scalare"));
    const QString testo = lblMessaggi->text();
    lblMessaggi->clear();
    // Clicks and keys wait: a recalculation started from the header here that then failed
    // would leave nothing to print, and this print would go on with the earlier run's rows.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const bool lire = support::Ambiente().ValutaLire();
    const bool righe = m_risultati.rstRicalcolo->recordCount() > 0;
    // The grid shows the rows printed from the first; after a failure, the row it stopped on.
    const auto riga = [this](bool riuscita, int prese) {
        const int n = m_risultati.rstRicalcolo->recordCount();
        if (n > 0) grdDataGrid1->placeCursor(riuscita ? 0 : std::min(prese, n - 1));
    };
    if (!copia(QStringLiteral("Salvataggio Dati per Stampa Scalare"), m_risultati.rstRicalcolo->recordCount(),
               [&](const recalc::Avanza& a) { recalc::RIC_ScriviScalare(conto(), *m_risultati.rstRicalcolo, lire, a); },
               riga))
        return;
    if (righe) lblMessaggi->setText(testo);
    lancia(QLatin1String(recalc::kScalare), Titolo, Allegato);
}

void frmVORRicalcolo::RIC_StampaRiepilogo(const QString& Titolo, const QString& Allegato) {
    if (!m_risultatoAperto || m_risultati.rstRicalcolo->recordCount() == 0) return;
    lblMessaggi->setText(QStringLiteral("Preparazione Stampa Riepilogo Interessi"));
    const bool lire = support::Ambiente().ValutaLire();
    const wa::WorkArea tutte = m_risultati.rstRicalcolo->clone();
    if (!copia(QStringLiteral("Salvataggio Dati Rielaborazione per Stampa Riepilogo"), tutte.recordCount(),
               [&](const recalc::Avanza& a) {
                   // This summary lets the screen catch up after every row it takes; clicks
                   // and keys wait: the window closed meanwhile would be deleted at the next
                   // row, and a recalculation started from the header would head these rows
                   // with its own period (m_esecuzione) at the launch.
                   const recalc::Avanza riga = [&a](int n) {
                       a(n);
                       QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                   };
                   riepilogo::ScriviRiepilogo(
                       conto(), recalc::RIC_RigheRiepilogo(tutte, lire, m_esecuzione.dal, m_esecuzione.al, riga));
               },
               [this](bool, int) { grigliaDopoCopia(); }))
        return;
    lancia(QLatin1String(recalc::kRiepilogo), Titolo, Allegato);
}

void frmVORRicalcolo::RIC_StampaRiepilogoCapitalizzazione(const QString& Titolo, const QString& Allegato) {
    if (!m_risultatoAperto || m_risultati.rstRicalcolo->recordCount() == 0) return;
    lblMessaggi->setText(QStringLiteral("Preparazione Stampa Riepilogo Interessi"));
    const bool lire = support::Ambiente().ValutaLire();
    const wa::WorkArea tutte = m_risultati.rstRicalcolo->clone();
    int capitalizzazioni = 0;
    for (int i = 0; i < tutte.recordCount(); ++i)
        if (tutte.rowAt(i).getInt(recalc::Ric::XXX_Capitalizzazione) != 0) ++capitalizzazioni;
    if (!copia(QStringLiteral("Salvataggio Dati Rielaborazione per Stampa Riepilogo Capitalizzazione"),
               capitalizzazioni, [&](const recalc::Avanza& a) {
                   riepilogo::ScriviRiepilogo(conto(), recalc::RIC_RigheRiepilogoCapitalizzazione(
                                                           tutte, lire, m_esecuzione.nCapitalizzazione, a));
                   // One yield after the last row, the bar still full; none when no row was
                   // taken. Clicks and keys wait: a recalculation started from the header here
                   // would head the rows just written with its own period and capitalisation.
                   if (capitalizzazioni > 0) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
               },
               [this](bool, int) { grigliaDopoCopia(); }))
        return;
    lancia(QLatin1String(recalc::kRiepilogoCapitalizzazione), Titolo, Allegato);
}

void frmVORRicalcolo::RIC_StampaRiepilogoCompleto(const QString& Titolo, const QString& Allegato) {
    if (!m_risultatoAperto) return;
    const bool lire = support::Ambiente().ValutaLire();
    const int righe = m_risultati.rstRicalcolo->clone().recordCount();
    if (!copia(QStringLiteral("Salvataggio Dati Rielaborazione per Stampa Riepilogo Completo"), righe,
               [&](const recalc::Avanza& a) {
                   recalc::RIC_ScriviRiepilogoCompleto(conto(), *m_risultati.rstRicalcolo, lire, a);
               },
               [this](bool, int) { grigliaDopoCopia(); }))
        return;
    // The label is cleared once the report has run, failed or not; a header row that
    // could not be written ends the print before that.
    if (lancia(QLatin1String(recalc::kRiepilogoCompleto), Titolo, Allegato)) lblMessaggi->clear();
}
