#include "refdate_ui/frmVORRicalcoloDataDisp.h"

#include "recalculation/two_bars_ui.h"

#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "elaboration/impostazioni.h"
#include "elaboration/scalare.h"
#include "engine/error_boxes.h"
#include "engine/results.h"
#include "recalculation/detail_popups_ui.h"
#include "recalculation/frmVORRicalcolo.h"
#include "recalculation/details.h"
#include "recalculation/result_window_ui.h"
#include "recalculation/run.h"
#include "refdate/day_table.h"
#include "refdate_ui/frmVORRicalcoloDataDispSet.h"
#include "refdate_ui/frmVORRicalcoloMovi.h"
#include "shell/grid_format.h"
#include "schema/keystore.h"
#include "shell/hourglass.h"
#include "shell/modVORComune.h"
#include "shell/progress_bar.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "shell/window_registry.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace R = refdate::Rdd;

namespace {

constexpr shell::WorkingForm::Design kDesign{
    shell::windowKey::MNU_RICALCOLODATA, "frmVORRicalcoloDataDisp", "VOR_RICALCOLODD",
    {.widthTwips = 13245 + 100, .heightTwips = 7485,  // the header's width and 100
     .place = shell::WindowFrame::Place::Maximised, .widthWithFrame = true}};

// This window must offer the summaries, "&Riepilogo e TEG": they take the place of
// "&Massimo Scoperto per Trimestre", a button with no action here, which is not shown,
// since the header has no other room for them. The messages keep their left and stretch
// to the count, over the period's title, which ends at them (the design's 2625 twips
// would run under them).
constexpr recalc::ResultHeaderDesign kTestata{
    .trimestre = "&Massimo Scoperto per Trimestre",
    .trimestreShown = false,
    .grafico = QRect(1245, 120, 1215, 885),
    .riepilogo = QRect(2460, 120, 1215, 885),
    .impostazioniLeft = 3690,
    .periodo = QRect(4920, 450, 7020 - 4920, 195),
    .pickersTop = 660,
    .messaggi = QRect(7020, 330, 5595, 255),
    .messaggiWrap = true,
    .messaggiKeepWidth = false,
    .check1 = "Visualizza solo i trimestri "};

using grid::Currency;
constexpr Currency L = Currency::Lire, E = Currency::Euro;
const recalc::ResultColumn kColonne[] = {
    {"C", R::XXX_Capitalizzazione, true, 450},
    {"Data Disponibilità", R::XXX_DataRiferimento, true, 1600},
    {"Movimenti del £", R::XXX_VLTotali, false, 2000},  // hidden in both currencies
    {"Movimenti del €", R::XXX_VETotali, false, 2000},
    {"Saldo Netto £", R::XXX_VLSaldiNC, true, 2000, L},
    {"Saldo Netto €", R::XXX_VESaldiNC, true, 2000, E},
    {"Interessi Periodo £", R::XXX_VLInteressiCap, true, 1800},
    {"Interessi Periodo €", R::XXX_VEInteressiCap, true, 1800},
    {"Saldo Netto + Interessi", R::XXX_VLSaldi, false, 2000, L},
    {"Saldo Netto + Interessi", R::XXX_VESaldi, false, 2000, E},
    {"Giorni ", R::XXX_Giorni, true, 700},
    {"Numeri Debitori ", R::XXX_VLNumeriD, true, 2200, L},
    {"Numeri Debitori ", R::XXX_VENumeriD, true, 2200, E},
    {"Numeri Creditori", R::XXX_VLNumeriC, true, 2200, L},
    {"Numeri Creditori", R::XXX_VENumeriC, true, 2200, E},
    {"Tassi Debitori", R::XXX_PInteresseD, true, 900},
    {"Tassi Creditori", R::XXX_PInteresseC, true, 900},
    {"Interessi a Debito £", R::XXX_VLInteresseD, true, 1800, L},
    {"Interessi a Debito €", R::XXX_VEInteresseD, true, 1800, E},
    {"Interessi a Credito £", R::XXX_VLInteresseC, true, 1800, L},
    {"Interessi a Credito €", R::XXX_VEInteresseC, true, 1800, E},
    {"Ritenuta Fiscale £", R::XXX_VLRitenuta, true, 1800},
    {"Ritenuta Fiscale €", R::XXX_VERitenuta, true, 1800},
    {"Saldo Numeri £", R::XXX_VLNumeriS, false, 2200, L},
    {"Saldo Numeri €", R::XXX_VENumeriS, false, 2200, E},
    {"Giorno Seriale", R::XXX_GiornoSeriale, true, 1200},
    {"TC", R::XXX_NCapitalizzazione, false, 450},
    {"Interessi Debito Progressivi £", R::XXX_VLInteresseDProg, true, 2200, L},
    {"Interessi Debito Progressivo €", R::XXX_VEInteresseDProg, true, 2200, E},
    {"Interessi Credito Progressivi £", R::XXX_VLInteresseCProg, true, 2200, L},
    {"Interessi Credito Progressivo €", R::XXX_VEInteresseCProg, true, 2200, E},
    {"Fido £", R::XXX_VLFido, true, 1800, L},
    {"Fido €", R::XXX_VEFido, true, 1800, E},
    {"Dare £", R::XXX_VLDare, true, 1800, L},
    {"Dare €", R::XXX_VEDare, true, 1800, E},
    {"Avere £", R::XXX_VLAvere, true, 1800, L},
    {"Avere €", R::XXX_VEAvere, true, 1800, E},
    {"Interessi Extra £", R::XXX_VLInteresseExtra, true, 1800, L},
    {"Interessi Extra €", R::XXX_VEInteresseExtra, true, 1800, E},
    {"Spese £", R::XXX_VLSpese, true, 1500, L},
    {"Spese €", R::XXX_VESpese, true, 1500, E},
    {"CMS £", R::XXX_VLCMS, true, 1500, L},
    {"CMS €", R::XXX_VECMS, true, 1500, E},
    {"Pagamenti £", R::XXX_VLPagamenti, true, 1800, L},
    {"Pagamenti €", R::XXX_VEPagamenti, true, 1800, E},
    {"Interessi Extra Prog. £", R::XXX_VLInteresseExtraP, true, 1800, L},
    {"Interessi Extra Prog. €", R::XXX_VEInteresseExtraP, true, 1800, E},
    {"Spese Progr. £", R::XXX_VLSpeseP, true, 1500, L},
    {"Spese Progr. €", R::XXX_VESpeseP, true, 1500, E},
    {"CMS Progr. £", R::XXX_VLCMSP, true, 1500, L},
    {"CMS Progr. €", R::XXX_VECMSP, true, 1500, E},
    {"Interessi Extra Residui £", R::XXX_VLInteresseExtraRes, false, 1800, L},
    {"Interessi Extra Residui €", R::XXX_VEInteresseExtraRes, false, 1800, E},
    {"Spese Residue £", R::XXX_VLSpeseRes, false, 1500, L},
    {"Spese Residue €", R::XXX_VESpeseRes, false, 1500, E},
    {"CMS Residuo £", R::XXX_VLCMSRes, false, 1500, L},
    {"CMS Residuo €", R::XXX_VECMSRes, false, 1500, E},
    {"Tabella Tassi Debitori", R::TabellaTassiD, true, 3000},
    {"TabellaTassi Creditori", R::TabellaTassiC, true, 3000},
    {"% CMS 1", R::cms(0, R::PCMS), true, 900},
    {"% CMS 2", R::cms(1, R::PCMS), true, 900},
    {"% CMS 3", R::cms(2, R::PCMS), true, 900},
    {"% CMS 4", R::cms(3, R::PCMS), true, 900},
};
static_assert(std::size(kColonne) == 63);
constexpr int kColPeriodicita = 26;  // the capitalisation period of the row
using recalc::kColCapE, recalc::kColCapL, recalc::kColData, recalc::kColRitE, recalc::kColRitL, recalc::kColTassoC,
    recalc::kColTassoD;

db::Connection& conto() {
    const db::ConnectionPtr c = support::Ambiente().ConnConto();
    if (!c) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
    return *c;
}

}  // namespace

frmVORRicalcoloDataDisp::frmVORRicalcoloDataDisp(QWidget* parent) : WorkingForm(kDesign, parent) {
    using modVORComune::toPixels;
    setWindowTitle(QStringLiteral("VOR - Ricalcolo Interessi Ricalcalo Interessi per Data di Disponibilità"));
    // The form's drawn places (header 30 twips lower, grid 30 twips to the right) are never
    // seen: the resize puts them at 0,0 and under the header at every showing, the window
    // being maximised.
    const std::vector<int> widths =
        recalc::buildResultWindow(this, *this, kTestata, kColonne, *refdate::RICD_CreaWorkArea(), kColPeriodicita);
    frmTestata->installEventFilter(this);
    Check2 = new QCheckBox(QStringLiteral("Pagamento per Saldo Attivo"), frmTestata);
    Check2->setChecked(true);
    modVORComune::placeAt(Check2, 4950, 150, 2715, 195);
    Check2->stackUnder(lblMessaggi);
    // The tab key walks the buttons left to right, the summaries' in the quarter view's
    // place, then the payment option before the period.
    QWidget::setTabOrder(cmdGrafico, cmdRiepilogo);
    QWidget::setTabOrder(cmdRiepilogo, cmdImpostazioni);
    QWidget::setTabOrder(cmdImpostazioni, Check2);
    // Headings wrap onto two lines: the design widths are narrower than most captions.
    grdDataGrid1->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    grdDataGrid1->horizontalHeader()->setMinimumHeight(2 * grdDataGrid1->fontMetrics().height() + 8);

    connect(grdDataGrid1, &grid::DataGrid::cellButtonClicked, this, [this](int row, int col) {
        if (col == kColData) dettaglioMovimenti(row);
        if (col == kColCapL || col == kColCapE) dettaglioCapitalizzazione(row);
        if (col == kColTassoD || col == kColTassoC) dettaglioScaglioni(row, col == kColTassoD);
    });
    // The rate cells offer their button where the row has a first band; a new cell closes the bands.
    connect(grdDataGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
        const int row = current.row();
        if (!risultatoAperto() || row < 0 || row >= m_risultati.rstGiorni->recordCount()) return;
        const wa::RowRef r = m_risultati.rstGiorni->rowAt(row);
        for (auto [col, credit] : {std::pair{kColTassoC, true}, std::pair{kColTassoD, false}}) {
            grid::Column c = grdDataGrid1->column(col);
            c.button = r.getDouble(R::band(credit, 0, R::PInteresse)) > 0;
            grdDataGrid1->setColumn(col, c);
            grdDataGrid1->setColumnWidth(col, modVORComune::toPixels(c.button ? 1100 : 900));
        }
        if (TDBGrid3->isVisible()) TDBGrid3->hide();
    });

    mnuGriglia = new QMenu(this);
    mnuScalare = mnuGriglia->addAction(QStringLiteral("Riassunto Scalare con Dettaglio Interessi"));
    mnuMovimenti = mnuGriglia->addAction(QStringLiteral("Visualizzazione Movimenti del Ricalcolo"));
    mnuScalare->setEnabled(false);
    mnuMovimenti->setEnabled(false);
    connect(mnuScalare, &QAction::triggered, this,
            [this] { RIC_StampaScalare(QStringLiteral("Riassunto Scalare con Dettaglio Interessi"), QString()); });
    connect(mnuMovimenti, &QAction::triggered, this, [this] { mnuMovimenti_Click(); });
    grdDataGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdDataGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { mnuGriglia->popup(grdDataGrid1->viewport()->mapToGlobal(at)); });

    apriImpostazioni = [this] {
        frmVORRicalcoloDataDispSet dlg(this);
        modVORMain::SharedState& s = modVORMain::shared();
        s.objImpostazioni = &dlg;  // held while shown
        s.bImpostazioni = true;
        dlg.exec();
        s.objImpostazioni = nullptr;
        return dlg.bOk;
    };
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdImpostazioni, &QPushButton::clicked, this, [this] { cmdImpostazioni_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(cmdRiepilogo, &QPushButton::clicked, this, [this] { cmdRiepilogo_Click(); });
    recalc::connectRowButtons(*this, [this] { return risultatoAperto() ? m_risultati.rstGiorni->recordCount() : 0; });

    // The grids start in the program's currency, not in Euro: with the program in Lire and a
    // period that needs no switch, the grid would show Euro figures the user takes for Lire,
    // while the printouts are in Lire.
    bValutaLire = support::Ambiente().ValutaLire();
    try {
        GrigliaImposta(grdDataGrid1, widths);
        FormImposta();
    } catch (const vb::Error& e) {
        loadFailed(e);
    }
}

frmVORRicalcoloDataDisp::~frmVORRicalcoloDataDisp() = default;

bool frmVORRicalcoloDataDisp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == frmTestata && event->type() == QEvent::Resize) layoutHeader();
    return WorkingForm::eventFilter(watched, event);
}

void frmVORRicalcoloDataDisp::layoutHeader() {
    recalc::layoutResultHeader(*this, kTestata);
}

shell::Verbs frmVORRicalcoloDataDisp::offeredVerbs() const {
    return shell::Verb::Stampa | shell::Verb::Fine | shell::Verb::Valuta;
}

void frmVORRicalcoloDataDisp::Fine() {
    if (!bInElaborazione) modVORMain::closeWorkingWindow(this);
}

void frmVORRicalcoloDataDisp::Valuta() {
    bValutaLire = support::Ambiente().ValutaLire();
    try {
        RICD_FormatoGriglia();
    } catch (const vb::Error&) {
    }
}

void frmVORRicalcoloDataDisp::Stampa() {
    // While a run works, or after one that failed, there is nothing to print: a failed
    // run's table holds the figures of part of the run only, which would be printed as the
    // account's. Before the first run the print itself finds no day table and says so in
    // its own box.
    if (!frmTestata->isEnabled() || (m_risultati.rstGiorni && !risultatoAperto())) {
        prompt::current().message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                                  QStringLiteral("Attenzione: Eseguire il Ricalcolo prima di avviare la Stampa\r\n"
                                                 "Operazione: Avvio Stampa Elaborazione\r\n"));
        return;
    }
    RICD_StampaCompleta(QStringLiteral("Lista Completa Saldi, Interessi e Pagamenti"), QString());
}

void frmVORRicalcoloDataDisp::RICD_StampaCompleta(const QString& Titolo, const QString& Titolo2) {
    const bool lire = support::Ambiente().ValutaLire();
    QString tuttiGiorni = QStringLiteral(" ");
    // While the rows are copied the grid shows nothing and the quarter view cannot be
    // switched; afterwards the view is offered, on the error path too.
    const auto ripristina = [this] {
        Check1->show();
        if (Check1->isChecked()) Check1_Click();
    };
    try {
        db::Connection& c = conto();
        // Before the first run the day table is not built: the print stops at its box, the
        // report table emptied.
        if (!risultatoAperto()) {
            elaborazione::writeLines(c, 0, [](int, elaborazione::Riga&) {});
            throw vb::Error(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
        }
        const wa::WorkArea tutte = m_risultati.rstGiorni->clone();  // every row, whatever the view shows
        if (tutte.recordCount() > 0) {
            grdDataGrid1->setWorkArea(nullptr);
            Check1->hide();
        }
        scriviConBarra(tutte.recordCount(), [&](const std::function<void(int)>& scritta) {
            refdate::RICD_ScriviStampa(c, tutte, lire, nullptr, scritta);
        });
        ripristina();
        RICD_FormatoGriglia();
        const vb::Variant v = modVORComune::Chiave_Leggi(c, QStringLiteral("BARICELA06"), modVORComune::KeyNumber);
        if (!v.isEmpty() && !(v.type() == vb::Variant::Type::String && v.toString().isEmpty()))
            tuttiGiorni = QString::number(vb::CInt(v.toDouble()));
    } catch (const vb::Error& e) {
        ripristina();
        prompt::showError(e, QStringLiteral("Salvataggio Dati Rielaborazione per Stampa Riepilogo Completo"));
        RICD_FormatoGriglia();
        return;
    }
    shell::DirectLaunch d = refdate::RICD_Lancio(m_esecuzione, Titolo, Titolo2, tuttiGiorni);
    d.windowTitle = windowTitle();
    // A header that could not be written ends the print with its own box, the label as it was.
    bool intestazione = false;
    d.afterHeader = [&intestazione] {
        intestazione = true;
        return 0L;
    };
    shell::Rapporto_LancioDiretto(d);
    if (intestazione) lblMessaggi->clear();
}

void frmVORRicalcoloDataDisp::closeEvent(QCloseEvent* event) {
    if (!frmTestata->isEnabled()) {
        event->ignore();  // a run is in progress
        return;
    }
    WorkingForm::closeEvent(event);
}

// Esc hides the tiers, then the movements, before it closes the window.
void frmVORRicalcoloDataDisp::functionKey(int key) {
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

void frmVORRicalcoloDataDisp::nascondiPopup() {
    TDBGrid1->hide();
    TDBGrid3->hide();
    // The capitalisation panel too: left open, it would show the figures of a day of the
    // table being replaced over the new one.
    Frame1->hide();
}

namespace {

// The day table's own fields, and the capitalisation walk stopped by quarter closings only.
recalc::CampiDettaglio campi(const wa::WorkArea& movimenti) {
    return {R::XXX_DataRiferimento, R::XXX_VLSaldiNC, R::XXX_VESaldiNC,
            movimenti.fieldIndex(QStringLiteral("DataRiferimento")), true, QStringLiteral("Nessuna Capitalizzazione")};
}

}  // namespace

void frmVORRicalcoloDataDisp::dettaglioMovimenti(int row) {
    if (TDBGrid1->isVisible()) {
        TDBGrid1->hide();
        return;
    }
    if (!risultatoAperto() || row < 0) return;
    TDBGrid1->setWorkArea(nullptr);
    if (m_risultati.rstGiorni->rowAt(row).getText(R::XXX_DataRiferimento).trimmed() == QLatin1String("TOTALI")) return;
    std::shared_ptr<wa::WorkArea> giorno;
    try {
        const shell::Hourglass clessidra;  // back to the arrow before the box
        const wa::WorkArea& movimenti = *m_risultati.rstMovimenti;
        giorno = recalc::RIC_DettaglioMovimenti(*m_risultati.rstGiorni, row, movimenti, m_tipiMovimento.get(),
                                                campi(movimenti));
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Visualizzazione Dettaglio Movimenti "));
        return;
    }
    if (!giorno || giorno->recordCount() < 1) return;
    TDBGrid1->setWorkArea(giorno);
    TDBGrid1->setCaption(QStringLiteral("Dettaglio Movimenti del ") +
                         m_risultati.rstGiorni->rowAt(row).getText(R::XXX_DataRiferimento));
    shell::GrigliaFormatta(*TDBGrid1, bValutaLire);
    // Two row heights more than the rows it shows, 17 at most: beyond them the list scrolls.
    const int rows = std::min(giorno->recordCount() + 2, 17);
    // Sized twice: a hidden grid lays out its caption and headings only once shown.
    TDBGrid1->resize(recalc::fitted(*TDBGrid1, rows));
    TDBGrid1->show();
    TDBGrid1->resize(recalc::fitted(*TDBGrid1, rows));
    place(TDBGrid1, row, TDBGrid1->height());
}

void frmVORRicalcoloDataDisp::dettaglioScaglioni(int row, bool debito) {
    if (TDBGrid3->isVisible()) {
        TDBGrid3->hide();
        return;
    }
    if (!risultatoAperto() || row < 0) return;
    TDBGrid3->unbind();
    const wa::RowRef giorno = m_risultati.rstGiorni->rowAt(row);
    auto bande = recalc::RIC_DettaglioInteressi(giorno, debito, !debito);
    if (!bande) return;
    // Only the pane of the side asked for, under its caption.
    TDBGrid3->mostra(bande, bValutaLire, QStringLiteral("Interessi Debitore"), QStringLiteral("Interessi Creditore"),
                     debito, !debito, 2);
    place(TDBGrid3, row, TDBGrid3->height());
}

void frmVORRicalcoloDataDisp::dettaglioCapitalizzazione(int row) {
    if (Frame1->isVisible()) {
        Frame1->hide();
        return;
    }
    if (!risultatoAperto() || row < 0) return;
    support::Ambiente env;
    recalc::DetailPopups p;
    p.lblInteressiD = lblInteressiD;
    p.lblInteressiC = lblInteressiC;
    p.lblRitenuta = lblRitenuta;
    p.lblPercRitenuta = lblPercRitenuta;
    p.lblInteressiCapitalizzati = lblInteressiCapitalizzati;
    p.Label5 = Label5;
    recalc::Capitalizzazione k;
    try {
        k = recalc::RIC_DettaglioCapitalizzazione(*m_risultati.rstGiorni, row, bValutaLire, env.FormatoLire(),
                                                  env.FormatoEuro(), campi(*m_risultati.rstMovimenti));
    } catch (const vb::Error& e) {
        engine::showStandardError(prompt::current(), e, QStringLiteral("Visualizzazione Dettaglio Capitalizzazione "));
        place(Frame1, row, Frame1->height());  // the panel as it was
        return;
    }
    p.mostra(k);
    place(Frame1, row, Frame1->height());
}

void frmVORRicalcoloDataDisp::place(QWidget* popup, int row, int height) {
    recalc::placePopup(*this, popup, row, height);
}

void frmVORRicalcoloDataDisp::leggiOpzioni() {
    db::Connection& c = conto();
    refdate::RICD_LeggiTipoData(c, opzioni);
    refdate::RICD_LeggiImpostazioni(c, vb::Today(), prompt::current(), opzioni);
    DTPicker1[0]->setValue(opzioni.dtInizioPeriodo);
    DTPicker1[1]->setValue(opzioni.dtFinePeriodo);
    Check1->hide();
}

bool frmVORRicalcoloDataDisp::leggiTabelle() {
    prompt::Prompt& p = prompt::current();
    const db::ConnectionPtr interno = support::Ambiente().internalConnection();
    auto tipi = recalc::RIC_LeggiTipoMovimenti(*interno, p);
    if (tipi) m_tipiMovimento = std::make_shared<wa::WorkArea>(std::move(*tipi));
    const auto tassi = recalc::RIC_LeggiTassi(conto(), *interno, p);
    m_tabelleTassi = tassi.rows;
    const auto ritenute = recalc::RIC_LeggiRitenute(*interno, p);
    m_ritenute = ritenute.rows;
    const auto fidi = recalc::RIC_LeggiFidi(conto(), p, QStringLiteral("Lettura Tabella Fidi"));
    m_fidi = fidi.rows;
    const auto cms = refdate::RICD_LeggiCMS(conto(), p);
    m_cms = cms.rows;
    // "&Elabora" waits for a table found empty; after a read error it stays on and the
    // run reads the tables again.
    bNessunaVuota = tipi.has_value() && !tassi.vuota && !ritenute.vuota && !fidi.vuota && !cms.vuota;
    // An empty CMS table was read: a run goes without brackets, its assignment's box says so.
    return tipi.has_value() && tassi.ok && ritenute.ok && fidi.ok && (cms.ok || cms.vuota);
}

void frmVORRicalcoloDataDisp::activated() {
    if (QWidget* frame = parentWidget()) frame->setWindowState(frame->windowState() | Qt::WindowMaximized);
    WorkingForm::activated();
}

bool frmVORRicalcoloDataDisp::firstActivation() {
    try {
        leggiOpzioni();
        // Read here for their notices only; the settings read them again when applied.
        prompt::Prompt& p = prompt::current();
        const db::ConnectionPtr interno = support::Ambiente().internalConnection();
        recalc::RIC_LeggiTipoMovimenti(*interno, p);
        recalc::RIC_LeggiTassi(conto(), *interno, p);
        recalc::RIC_LeggiRitenute(*interno, p);
        cmdImpostazioni_Click();
        // A period that ends before 2002 is shown in Lire, a later one in Euro.
        const bool lire = support::Ambiente().ValutaLire();
        const int anno = opzioni.dtFinePeriodo.year();
        if ((lire && anno > 2001) || (!lire && anno < 2002)) modVORMain::toggleCurrency();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Attivazione Form frmVORRicalcoloDataDisp"));
    }
    return true;
}

void frmVORRicalcoloDataDisp::cmdImpostazioni_Click() {
    try {
        grdDataGrid1->setWorkArea(nullptr);
        grdDataGrid1->hide();
        nascondiPopup();
        const bool ok = apriImpostazioni();
        if (ok) {
            leggiOpzioni();
            bLettureOk = leggiTabelle();
        } else {
            RICD_FormatoGriglia();
        }
        cmdOK->setEnabled(grdDataGrid1->isVisible() || (ok && bNessunaVuota));
        if (risultatoAperto()) Check1->setVisible(m_risultati.rstGiorni->recordCount() > 0);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Avvio Impostazioni"));
    }
}

void frmVORRicalcoloDataDisp::Check1_Click() {
    if (!risultatoAperto()) return;
    wa::WorkArea& t = *m_risultati.rstGiorni;
    if (Check1->isChecked())
        t.setFilter([](const wa::RowRef& r) { return r.getInt(R::XXX_Capitalizzazione) != 0; });
    else
        t.clearFilter();
    grdDataGrid1->syncReloaded();
}

void frmVORRicalcoloDataDisp::scriviConBarra(int righe,
                                             const std::function<void(const std::function<void(int)>&)>& scrivi) {
    shell::setBarMaximum(ProgressBar1, righe);
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(righe > 0);
    struct Nascondi {
        QProgressBar* bar;
        ~Nascondi() { bar->hide(); }
    } nascondi{ProgressBar1};
    scrivi([this](int n) { ProgressBar1->setValue(n); });
}

void frmVORRicalcoloDataDisp::RIC_StampaScalare(const QString& Titolo, const QString& Allegato) {
    // The label is blank while the rows are written, and stays blank for an empty table.
    lblMessaggi->clear();
    // Every event is served: the results are read after it, so a run started meanwhile
    // prints its own, and the fill itself does not yield.
    QCoreApplication::processEvents();
    const bool lire = support::Ambiente().ValutaLire();
    QString maschera;
    try {
        db::Connection& c = conto();
        if (!risultatoAperto()) {  // before the first run: the report table emptied, the box
            elaborazione::writeLines(c, 0, [](int, elaborazione::Riga&) {});
            throw vb::Error(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"));
        }
        // The grid follows the rows written; the quarter view cannot be switched meanwhile,
        // and is offered afterwards, on the error path too. An empty table leaves it alone.
        const bool righe = m_risultati.rstGiorni->recordCount() > 0;
        if (righe) Check1->hide();
        scriviConBarra(m_risultati.rstGiorni->recordCount(), [&](const std::function<void(int)>& scritta) {
            refdate::RICD_ScriviScalare(c, *m_risultati.rstGiorni, lire, m_risultati.saldoIntervallo, scritta);
        });
        if (righe) {
            // The rows were walked from the first: the grid stands on it again.
            grdDataGrid1->placeCursor(0);
            lblMessaggi->setText(QStringLiteral("Preparazione Stampa Scalare"));
            Check1->show();
        }
        maschera = modVORComune::Chiave_Leggi(c, QStringLiteral("BARICELA04"), modVORComune::KeyText).toString();
    } catch (const vb::Error& e) {
        Check1->show();
        prompt::showError(e, QStringLiteral("Salvataggio Dati per Stampa Scalare"));
        return;
    }
    shell::DirectLaunch d = refdate::RICD_Lancio(m_esecuzione, Titolo, Allegato, maschera);
    d.windowTitle = windowTitle();
    shell::Rapporto_LancioDiretto(d);
}

void frmVORRicalcoloDataDisp::mnuMovimenti_Click() {
    if (!risultatoAperto()) return;
    frmVORRicalcoloMovi viewer(std::make_shared<wa::WorkArea>(m_risultati.rstMovimenti->clone()), this);
    viewer.exec();
}

void frmVORRicalcoloDataDisp::cmdRiepilogo_Click() {
    if (!risultatoAperto()) return;
    nascondiPopup();
    // Clones: the summaries keep their rows whatever the window does with its own.
    auto risultati = std::make_shared<engine::EngineResults>();
    risultati->rstWorkArea = std::make_shared<wa::WorkArea>(m_risultati.rstGiorni->clone());
    risultati->rstMovimenti = std::make_shared<wa::WorkArea>(m_risultati.rstMovimenti->clone());
    // No per-type totals: those the last elaboration's extraction left are of its own period
    // and types, and the summary would count this run's charged operations from them.
    risultati->status = engine::RunStatus::Completed;
    // The rows carry the account's credit line.
    recalc::riepiloghi(this, risultati, m_risultati.opzioni.nDivisoreNumeri,
                       m_risultati.opzioni.date.nTipoDataDebito, true, m_risultati.annoCivile);
}

void frmVORRicalcoloDataDisp::RICD_FormatoGriglia() {
    if (!risultatoAperto()) {
        // Before a run the grid stays hidden; after a failed one it is shown again without
        // rows, as the run left it, and "&Elabora" stays on when the settings are cancelled.
        if (m_grigliaVuota) {
            grdDataGrid1->setWorkArea(nullptr);
            grdDataGrid1->show();
            cmdFirst->setEnabled(false);
            cmdLast->setEnabled(false);
        }
        return;
    }
    grdDataGrid1->setWorkArea(m_risultati.rstGiorni);
    shell::GrigliaFormatta(*grdDataGrid1, bValutaLire);
    // The period's interest texts and the withholding follow the window's currency.
    grdDataGrid1->setColumnVisible(kColCapL, bValutaLire);
    grdDataGrid1->setColumnVisible(kColCapE, !bValutaLire);
    grdDataGrid1->setColumnVisible(kColRitL, opzioni.nRitenutaFiscale >= 1 && bValutaLire);
    grdDataGrid1->setColumnVisible(kColRitE, opzioni.nRitenutaFiscale >= 1 && !bValutaLire);
    for (int c : {8, 9, 23, 24, 26, 51, 52, 53, 54, 55, 56}) grdDataGrid1->setColumnVisible(c, false);
    applyKeptWidths();
    grdDataGrid1->show();
    const bool rows = m_risultati.rstGiorni->recordCount() > 0;
    cmdFirst->setEnabled(rows);
    cmdLast->setEnabled(rows);
    if (rows) grdDataGrid1->placeCursor(0);
}

void frmVORRicalcoloDataDisp::cmdOK_Click() {
    refdate::InputRD in;
    try {
        in.conto = &conto();
        in.interno = support::Ambiente().internalConnection().get();
        // A table that could not be read is read again: the run is refused while it still
        // cannot be, since its figures would be wrong.
        if (!bLettureOk && !(bLettureOk = leggiTabelle())) return;
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Elaborazione Movimenti"));
        return;
    }
    in.opzioni = opzioni;
    in.dal = DTPicker1[0]->Value();
    in.al = DTPicker1[1]->Value();
    // Read once for the run: read at each day, a tick changed while the run yields would
    // settle its days under two rules.
    in.pagamentoPerSaldoAttivo = Check2->isChecked();
    // The account's own year option: the shared flag holds that of whichever account's
    // settings were opened last, and would count this account's interest on another's year.
    in.annoCivile = elaborazione::leggiImpostazioni(modVORMain::shared().sNomeDB).annoCivile;
    in.tabelleTassi = m_tabelleTassi;
    in.ritenute = m_ritenute;
    in.fidi = m_fidi;
    in.cms = m_cms;
    in.formatoData = support::Ambiente().FormatoData();
    in.formatoEuro = support::Ambiente().FormatoEuro();
    in.formatoLire = support::Ambiente().FormatoLire();

    // Keep the user out while the run works.
    setWindowTitle(QStringLiteral("VOR - Ricalcolo Interessi per Data di Riferimento"));
    grdDataGrid1->setWorkArea(nullptr);
    grdDataGrid1->hide();
    nascondiPopup();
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
    // The run's steps switch the same hourglass: the extraction puts the normal pointer
    // back once it has read the movements, and before each of its boxes.
    recalc::DueBarre barre(lblMessaggi, ProgressBar1, ProgressBar2);
    barre.hourglass(true);

    bool ripristinata = false;
    const auto ripristina = [&] {
        if (ripristinata) return;
        ripristinata = true;
        barre.hourglass(false);
        frmTestata->setEnabled(true);
        if (main) main->setEnabled(true);
        bInElaborazione = false;
        ProgressBar1->hide();
    };
    in.registrazioni = [this](int n) { lblRegistrazioni->setText(QString::number(n)); };
    // A failed run gives the window back before its box.
    in.primaDelBoxErrore = [&] {
        ripristina();
        cmdRiepilogo->setEnabled(false);
    };
    refdate::RisultatoRD r = elabora(in, barre, prompt::current());

    ripristina();
    switch (r.outcome) {
    case refdate::EsitoRD::Completed: {
        ProgressBar2->hide();
        // The totals row shows the final balance in the balance column: left at 0 there,
        // it would read as a final balance of 0.
        wa::WorkArea& t = *r.rstGiorni;
        if (t.recordCount() > 0) {
            const int last = t.recordCount() - 1;
            t.setValueAt(last, R::XXX_VESaldiNC, t.rowAt(last).value(R::XXX_VESaldi));
            t.setValueAt(last, R::XXX_VLSaldiNC, t.rowAt(last).value(R::XXX_VLSaldi));
        }
        m_risultati = std::move(r);
        m_risultatoAperto = true;
        // The printouts describe this run, whatever the pickers or the settings say later:
        // read at the print, the header would name a period and options the rows were not
        // computed for.
        m_esecuzione = {in.dal, in.al, opzioni.nNumeroMovimenti, opzioni.nPeriodicitaCap,
                        opzioni.date.nTipoDataDebito};
        RICD_FormatoGriglia();
        cmdRiepilogo->setEnabled(recalc::riepiloghi.provided());
        mnuScalare->setEnabled(true);
        mnuMovimenti->setEnabled(true);
        Check1->setVisible(opzioni.nPeriodicitaCap != 0);
        lblMessaggi->setText(m_risultati.testoCompletamento());
        break;
    }
    case refdate::EsitoRD::NoMovementExtracted:
    case refdate::EsitoRD::ExtractionFailed:
        // The previous run's table stays in the window, unbound.
        ProgressBar2->hide();
        grdDataGrid1->show();
        break;
    case refdate::EsitoRD::NoMovementTakesPart:
    case refdate::EsitoRD::NoDayRowLeft:
        // The run's new table, without rows, takes the previous one's place, unbound: the
        // summaries and the print see no day.
        ProgressBar2->hide();
        m_risultati = std::move(r);
        m_risultatoAperto = true;
        m_esecuzione = {in.dal, in.al, opzioni.nNumeroMovimenti, opzioni.nPeriodicitaCap,
                        opzioni.date.nTipoDataDebito};
        mnuScalare->setEnabled(false);
        mnuMovimenti->setEnabled(false);
        grdDataGrid1->show();
        if (m_risultati.outcome == refdate::EsitoRD::NoDayRowLeft) lblMessaggi->clear();
        break;
    case refdate::EsitoRD::NotRun:
        ProgressBar2->hide();
        m_risultatoAperto = false;
        mnuScalare->setEnabled(false);
        mnuMovimenti->setEnabled(false);
        grdDataGrid1->show();
        break;
    case refdate::EsitoRD::Failed:
        // The grid stays hidden and the overall bar where the run stopped, until the next
        // run. The part of the run's table built before the failure is not the account's
        // figures: wherever the grid is shown again it stands without rows, and nothing of
        // it is offered to the summaries and the printouts.
        m_grigliaVuota = m_grigliaVuota || m_risultatoAperto || r.rstMovimenti != nullptr;
        m_risultatoAperto = false;
        mnuScalare->setEnabled(false);
        mnuMovimenti->setEnabled(false);
        cmdRiepilogo->setEnabled(false);
        break;
    }
}
