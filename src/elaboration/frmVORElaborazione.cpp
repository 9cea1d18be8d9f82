#include "elaboration/frmVORElaborazione.h"

#include "elaboration/frmVORElaborazioneStampa.h"
#include "elaboration/frmVORElaborazioniSet.h"
#include "elaboration/impostazioni.h"
#include "elaboration/progress_bars.h"
#include "elaboration/tabelle.h"
#include "elaboration/viste.h"
#include "engine/elaboration.h"
#include "engine/movements.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "shell/frmVORPrint.h"
#include "shell/band_panes.h"
#include "shell/grid_format.h"
#include "shell/hourglass.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "shell/progress_bar.h"
#include "shell/window_registry.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"
#include "support/messaggi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QScreen>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

using namespace elaborazione;
namespace Day = engine::Day;
namespace Mov = engine::Mov;

namespace {

constexpr shell::WorkingForm::Design kDesign{
    shell::windowKey::COMPUTE, "frmVORElaborazione", "VOR_ELABORAZIONE",
    {.widthTwips = 12000, .heightTwips = 8000, .place = shell::WindowFrame::Place::Maximised}};
constexpr const char* kRateMask = "##,###,##0.0000";
const QString kTitle = QStringLiteral("VOR");

grid::Column col(const char* field, const char* caption, int twips, grid::Currency currency = grid::Currency::None) {
    grid::Column c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.width = modVORComune::toPixels(twips);
    c.locked = true;
    c.currency = currency;
    return c;
}

constexpr auto L = grid::Currency::Lire;
constexpr auto E = grid::Currency::Euro;

// The result grid: index, caption, field as the window's columns are known.
std::vector<grid::Column> resultColumns() {
    std::vector<grid::Column> c = {
        col("XXX_DataValuta", "Data Valuta", 1500),
        col("XXX_VLTotali", "Movimenti del £", 1800, L),
        col("XXX_VETotali", "Movimenti del €", 1800, E),
        col("XXX_VLSaldi", "Saldi per Valuta £", 1800, L),
        col("XXX_VESaldi", "Saldi per Valuta €", 1800, E),
        col("XXX_Giorni", "Giorni Valuta", 1100),
        col("XXX_VLNumeriD", "Numeri Debitori ", 1800, L),
        col("XXX_VENumeriD", "Numeri Debitori ", 1800, E),
        col("XXX_VLNumeriC", "Numeri Creditori", 1800, L),
        col("XXX_VENumeriC", "Numeri Creditori", 1800, E),
        col("XXX_PInteresseD", "Tassi Debitori", 1300),
        col("XXX_PInteresseC", "Tassi Creditori", 1300),
        col("XXX_VLFido", "Limite Fido £", 1800, L),
        col("XXX_VEFido", "Limite Fido €", 1800, E),
        col("XXX_VLNumeriDFF", "Numeri Debitori fuori Fido", 1800, L),
        col("XXX_VENumeriDFF", "Numeri Debitori fuori Fido", 1800, E),
        col("XXX_PInteresseDFF", "Tassi Debitori FF", 1300),
        col("XXX_VLInteresseD", "Interessi a Debito £", 1800, L),
        col("XXX_VEInteresseD", "Interessi a Debito €", 1800, E),
        col("XXX_VLInteresseC", "Interessi a Credito £", 1800, L),
        col("XXX_VEInteresseC", "Interessi a Credito €", 1800, E),
        col("XXX_VLNumeriS", "Saldo Numeri £", 1800, L),
        col("XXX_VENumeriS", "Saldo Numeri €", 1800, E),
    };
    c[0].button = true;
    c[10].button = c[11].button = true;
    c[10].mask = c[11].mask = c[16].mask = QString::fromLatin1(kRateMask);
    c[5].mask = QStringLiteral("#,##0");
    return c;
}

std::vector<grid::Column> movementColumns() {
    std::vector<grid::Column> c = {
        col("XXX_DataOperazione", "Data Operazione", 1500), col("XXX_TipoM", "Tipo Mov.", 1200),
        col("XXX_VLTotaleD", "Importo Dare  £", 1700, L),  col("XXX_VLTotaleA", "Importo Avere £", 1700, L),
        col("XXX_VETotaleD", "Importo Dare €", 1700, E),   col("XXX_VETotaleA", "Importo Avere €", 1700, E),
        col("Descrizione", "Note", 3200),                  col("XXX_Status", "", 300),
    };
    c[0].mask = QStringLiteral("dd/mm/yyyy");
    c[1].button = true;
    const QStyle* style = QApplication::style();
    c[7].pictures = {{vb::Variant(Giorno::kInElaborazione), style->standardIcon(QStyle::SP_DialogApplyButton)},
                     {vb::Variant(Giorno::kEscluso), style->standardIcon(QStyle::SP_DialogCancelButton)},
                     {vb::Variant(Giorno::kSaldo), style->standardIcon(QStyle::SP_ArrowRight)}};
    return c;
}

std::vector<grid::Column> precedentiColumns() {
    std::vector<grid::Column> c = {
        col("DataRuriridomento", "Data Contabile", 1500), col("MvB_DataValuta", "Data Valuta", 1500),
        col("MvB_VLImporto", "Importo £", 1700, L),       col("MvB_VEImporto", "Importo €", 1700, E),
        col("MvB_Segno", "", 300),                        col("Descrizione", "Note", 3200),
    };
    c[0].mask = c[1].mask = QStringLiteral("dd/mm/yyyy");
    return c;
}

// One pane of the band detail: "NR", then the side's limit, rate, interest and numbers.
std::vector<grid::Column> bandColumns(char side) {
    auto f = [side](const char* stem) { return QByteArray(stem) + side; };
    const QByteArray vel = f("XXX_VELimite"), vll = f("XXX_VLLimite"), p = f("XXX_PInteresse"),
                     vli = f("XXX_VLInteresse"), vei = f("XXX_VEInteresse"), ven = f("XXX_VENumeri"),
                     vln = f("XXX_VLNumeri");
    std::vector<grid::Column> c = {
        col("XXX_Numero", "NR", 400),      col(vel.constData(), "Fino a", 1300, E),
        col(vll.constData(), "Fino a", 1300, L), col(p.constData(), "Tasso", 900),
        col(vli.constData(), "Interessi", 1200, L), col(vei.constData(), "Interessi", 1200, E),
        col(ven.constData(), "Numeri", 1500, E),   col(vln.constData(), "Numeri", 1500, L),
    };
    c[3].mask = QString::fromLatin1(kRateMask);
    return c;
}

QString dayText(vb::Date d) { return vb::Format(d, u"dd/mm/yyyy"); }

}  // namespace

frmVORElaborazione::frmVORElaborazione(QWidget* parent)
    : WorkingForm(kDesign, parent), m_results(std::make_shared<engine::EngineResults>()) {
    setWindowTitle(QStringLiteral("VOR - Calcolo Interessi per Data Valuta"));
    build();  // every control exists before anything that can fail
    try {
        std::vector<int> widths;
        for (int c = 0; c < grdDataGrid1->columnCount(); ++c) widths.push_back(modVORComune::toTwips(grdDataGrid1->column(c).width));
        GrigliaImposta(grdDataGrid1, widths);
        FormImposta();
        applyColumns();
    } catch (const vb::Error& e) {
        // The window stays open and usable with whatever set-up was done.
        prompt::showError(e, QStringLiteral("Caricamento Form frmVORElaborazione"));
    }
}

frmVORElaborazione::~frmVORElaborazione() = default;

shell::Verbs frmVORElaborazione::offeredVerbs() const {
    return shell::Verb::Stampa | shell::Verb::Fine | shell::Verb::Valuta;
}

void frmVORElaborazione::build() {
    frmTestata = new QWidget(this);
    auto* head = new QGridLayout(frmTestata);
    head->setContentsMargins(4, 4, 4, 4);
    cmdOK = new QPushButton(QStringLiteral("&Elabora"), frmTestata);
    cmdOK->setEnabled(false);
    cmdRiepilogo = new QPushButton(QStringLiteral("&Riepiloghi"), frmTestata);
    cmdRiepilogo->setEnabled(false);
    cmdImpostazioni = new QPushButton(QStringLiteral("&Impostazioni"), frmTestata);
    // The column choice in its own frame, captioned.
    auto* frame1 = new QGroupBox(QStringLiteral(" Visualizza  "), frmTestata);
    auto* f1 = new QHBoxLayout(frame1);
    f1->setContentsMargins(4, 0, 4, 0);
    const char* choices[] = {"Debitori", "Creditori", "Tutto"};
    for (int i = 0; i < 3; ++i) {
        Option1[size_t(i)] = new QRadioButton(QString::fromLatin1(choices[i]), frame1);
        f1->addWidget(Option1[size_t(i)]);
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    Option1[2]->setChecked(true);
    auto* period = new QVBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Periodo Contabile Selezionato"), frmTestata));
    auto* pickers = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        DTPicker1[size_t(i)] = new datepicker::DTPicker(frmTestata);
        pickers->addWidget(DTPicker1[size_t(i)]);
    }
    period->addLayout(pickers);
    cmdFirst = new QPushButton(QStringLiteral("|<"), frmTestata);
    cmdFirst->setToolTip(QStringLiteral("Posizionamento sulla prima riga della Griglia"));
    cmdLast = new QPushButton(QStringLiteral(">|"), frmTestata);
    cmdLast->setToolTip(QStringLiteral("Posizionamento sull'ultima riga della Griglia"));
    // As narrow as their arrows: the heading fits a 1024-pixel screen.
    for (QPushButton* b : {cmdFirst, cmdLast})
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral(">|")) + 20);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Tabella Tassi Debitori"), frmTestata), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Tabella Tassi Creditori"), frmTestata), 0, 1);
    for (int i = 0; i < 2; ++i) {
        Combo1[size_t(i)] = new QComboBox(frmTestata);
        Combo1[size_t(i)]->setMinimumWidth(180);
    }
    lists->addWidget(Combo1[1], 1, 0);
    lists->addWidget(Combo1[0], 1, 1);
    Label2 = new QLabel(QStringLiteral("N.R."), frmTestata);
    lblRegistrazioni = new QLabel(QStringLiteral("0"), frmTestata);
    lblMoltiplicatore = new QLabel(frmTestata);
    lblMoltiplicatore->setStyleSheet(QStringLiteral("color: blue"));
    lblMessaggi = new QLabel(frmTestata);
    lblMessaggi->setStyleSheet(QStringLiteral("color: red"));
    ProgressBar1 = new QProgressBar(frmTestata);
    ProgressBar2 = new QProgressBar(frmTestata);
    ProgressBar1->hide();
    ProgressBar2->hide();
    auto* counts = new QVBoxLayout;
    counts->addWidget(Label2);
    counts->addWidget(lblRegistrazioni);

    head->addWidget(cmdOK, 0, 0);
    head->addWidget(cmdImpostazioni, 0, 1);
    head->addWidget(cmdRiepilogo, 0, 2);
    head->addWidget(cmdFirst, 0, 3);
    head->addWidget(cmdLast, 0, 4);
    head->addLayout(period, 0, 5, 2, 1);
    head->addLayout(lists, 0, 6, 2, 1);
    head->addLayout(counts, 0, 7, 2, 1);
    head->addWidget(frame1, 1, 0, 1, 5);
    head->addWidget(lblMoltiplicatore, 2, 0, 1, 5);
    // The run's title and the two bars share one place under the rate lists: the bars
    // over the title while they show, the title alone once they hide.
    head->addWidget(lblMessaggi, 2, 6, 1, 2);
    auto* bars = new QHBoxLayout;
    bars->setSpacing(0);
    bars->addWidget(ProgressBar2, 1);
    bars->addWidget(ProgressBar1, 3);
    head->addLayout(bars, 2, 6, 1, 2);
    head->setColumnStretch(5, 1);

    grdDataGrid1 = new grid::DataGrid(this);
    grdDataGrid1->setColumns(resultColumns());
    grdDataGrid1->setAllowEdits(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frmTestata);
    layout->addWidget(grdDataGrid1, 1);

    TDBGrid1 = new grid::DataGrid(this);
    TDBGrid1->setColumns(movementColumns());
    TDBGrid1->setAllowEdits(false);
    TDBGrid1->hide();
    TDBGrid2 = new grid::DataGrid(this);
    TDBGrid2->setColumns(precedentiColumns());
    TDBGrid2->setAllowEdits(false);
    // Its design size, kept at every opening; a longer list scrolls.
    TDBGrid2->resize(modVORComune::toPixels(8700), modVORComune::toPixels(2100));
    TDBGrid2->hide();
    TDBGrid3 = new shell::BandPanes(this, bandColumns('D'), bandColumns('C'), 2);
    TDBGrid3D = TDBGrid3->debit;
    TDBGrid3C = TDBGrid3->credit;
    TDBGrid3->hide();

    connect(cmdOK, &QPushButton::clicked, this, &frmVORElaborazione::cmdOK_Click);
    connect(cmdImpostazioni, &QPushButton::clicked, this, &frmVORElaborazione::cmdImpostazioni_Click);
    connect(cmdRiepilogo, &QPushButton::clicked, this, [this] {
        TDBGrid1->hide();
        if (m_printable && m_results->rstWorkArea->recordCount() > 0)
            // What the run computed with, whatever the stored settings read now.
            riepiloghi(this, m_results, m_options.nDivisore, m_options.nTipoElaborazione, m_options.bAnnoCivile);
    });
    connect(cmdFirst, &QPushButton::clicked, this, [this] {
        if (grdDataGrid1->workArea() && grdDataGrid1->workArea()->recordCount() > 0) grdDataGrid1->placeCursor(0);
    });
    connect(cmdLast, &QPushButton::clicked, this, [this] {
        if (const auto& area = grdDataGrid1->workArea(); area && area->recordCount() > 0)
            grdDataGrid1->placeCursor(area->recordCount() - 1);
    });
    connect(grdDataGrid1, &grid::DataGrid::cellButtonClicked, this,
            [this](int, int c) { grdDataGrid1_ButtonClick(c); });
    connect(grdDataGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &frmVORElaborazione::rowChanged);
    connect(TDBGrid1, &grid::DataGrid::cellButtonClicked, this, [this](int, int) { TDBGrid1_ButtonClick(); });
    connect(TDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                if (TDBGrid2->isVisible() && now.row() != before.row()) TDBGrid2->hide();
                // The button of the list behind the opening balance, on its row only.
                bool sai = false;
                if (m_giorno && now.isValid() && now.row() < m_giorno->recordCount())
                    sai = m_giorno->rowAt(now.row()).getText(Giorno::XXX_TipoM).trimmed() == u"SAI";
                TDBGrid1->setCellButtonOn(1, sai && m_saldoIniziale.precedenti &&
                                                 m_saldoIniziale.precedenti->recordCount() > 0);
            });
}

// ---- settings ------------------------------------------------------------------------------

void frmVORElaborazione::Impostazioni_Leggi() {
    const ImpostazioniFinestra w = leggiImpostazioni(modVORMain::shared().sNomeDB);
    m_tipoElaborazione = w.tipoElaborazione;
    m_divisore = w.divisore;
    m_soloNumeri = w.soloNumeri;
    DTPicker1[0]->setValue(w.dataInizio);
    DTPicker1[1]->setValue(w.dataFine);
    lblMoltiplicatore->setText(QStringLiteral("Divisore Numeri ") + QString::number(m_divisore));
    lblRegistrazioni->setText(QStringLiteral("0"));
    const bool byValue = m_tipoElaborazione == 1;
    setWindowTitle(byValue ? QStringLiteral("Calcolo Interessi per Data Valuta")
                           : QStringLiteral("Calcolo Interessi per Data Contabile"));
    grid::Column first = grdDataGrid1->column(0);
    first.caption = byValue ? QStringLiteral("Data Valuta") : QStringLiteral("Data Contabile");
    grdDataGrid1->setColumn(0, first);
}

void frmVORElaborazione::Tabelle_Imposta() {
    for (QComboBox* c : Combo1) {
        c->clear();
        c->setEnabled(!m_soloNumeri);
    }
    showRateColumns();
    applyKeptWidths();
    cmdOK->setEnabled(m_soloNumeri);
    if (m_soloNumeri) return;
    const support::Ambiente env;
    const db::ConnectionPtr conto = env.ConnConto();
    const db::ConnectionPtr interno = env.internalConnection();
    if (!conto) return;
    std::vector<VoceTabella> voci;
    bool lette = true;
    try {
        caricaTabelle(*interno, *conto, voci);
    } catch (const vb::Error&) {
        lette = false;
    }
    for (QComboBox* c : Combo1)
        for (const VoceTabella& v : voci) c->addItem(v.descrizione, v.riferimento);
    if (lette) {
        try {
            Combo1[0]->setCurrentIndex(sceltaMemorizzata(voci, *interno, *conto, QStringLiteral("BAPAC12")));
            Combo1[1]->setCurrentIndex(sceltaMemorizzata(voci, *interno, *conto, QStringLiteral("BAPAC13")));
        } catch (const vb::Error&) {
            lette = false;
        }
    }
    if (!lette) {
        // No box: the lists stay as far as the read came, with no table chosen.
        for (QComboBox* c : Combo1) c->setCurrentIndex(-1);
    }
    cmdOK->setEnabled(lette && !voci.empty());
}

void frmVORElaborazione::activated() {
    WorkingForm::activated();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && !frame->isMaximized())
        frame->showMaximized();
}

bool frmVORElaborazione::firstActivation() {
    Impostazioni_Leggi();
    Tabelle_Imposta();
    setSaveState(false);
    // The settings dialog opens once the activation is over.
    QTimer::singleShot(0, this, &frmVORElaborazione::cmdImpostazioni_Click);
    return true;
}

void frmVORElaborazione::cmdImpostazioni_Click() {
    if (m_running) return;
    const bool pronto = cmdOK->isEnabled() && m_applied;
    grdDataGrid1->setWorkArea(nullptr);
    TDBGrid1->hide();
    TDBGrid2->hide();
    frmVORElaborazioniSet dlg(*m_results, this);
    modVORMain::shared().objImpostazioni = &dlg;
    dlg.nComputeMode = 1;
    dlg.exec();
    if (dlg.bOk) {
        m_options = dlg.options();
        m_applied = true;
        // The extraction replaced the movements the last run used: its rows would be summed
        // and printed under settings they were not computed with.
        m_printable = false;
        cmdRiepilogo->setEnabled(false);
        Impostazioni_Leggi();
        Tabelle_Imposta();
    } else {
        rebindShownRun();  // the last run, while it is still the result of the settings shown
    }
    // Applied settings are ready to run even with an empty rate list (the run says so).
    // A dialog closed without "Applica" changed nothing: the period shown, extracted by
    // the last "Applica", can still be run (off, it could be run only by applying the same
    // settings again). A failed "Applica" stored settings it did not extract: off.
    cmdOK->setEnabled(dlg.bOk || (pronto && !dlg.applicato()));
}

// ---- the run -------------------------------------------------------------------------------

void frmVORElaborazione::cmdOK_Click() {
    if (m_running || !m_applied) return;
    // The amounts of a period are in the currency of its last year.
    const int year = m_options.sPeriodoAl.year();
    const bool lire = support::Ambiente().ValutaLire();
    if ((lire && year > 2001) || (!lire && year < 2002)) {
        if (!modVORMain::toggleCurrency())
            support::Ambiente().setValutaLire(!lire);
        Valuta();
    }
    Elaborazione_Avvia();
}

void frmVORElaborazione::setRunning(bool running) {
    m_running = running;
    frmTestata->setEnabled(!running);
}

bool frmVORElaborazione::Elaborazione_Avvia() {
    const support::Ambiente env;
    const db::ConnectionPtr conto = env.ConnConto();
    const db::ConnectionPtr interno = env.ConnInterno();
    int t0 = 0;  // the time of day the run starts, whole seconds
    const QString title = QStringLiteral("Elaborazione Periodo ") + dayText(m_options.sPeriodoDal) +
                          QLatin1Char('-') + dayText(m_options.sPeriodoAl);
    try {
        if (!conto || !interno)
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
        wa::WorkArea& movimenti = *m_results->rstMovimenti;
        // A list without a selection stores nothing.
        const auto chosen = [](QComboBox* c) { return c->currentIndex() >= 0 ? c->currentData().toInt() : 0; };
        salvaScelte(*interno, *conto, chosen(Combo1[0]), chosen(Combo1[1]), prompt::current());
        t0 = vb::Now().seconds;
        grdDataGrid1->setWorkArea(nullptr);
        // The pop-ups hold the last run's movements and bands: left open over the new
        // rows they would pass for this run's.
        TDBGrid1->hide();
        TDBGrid2->hide();
        TDBGrid3->hide();
        DTPicker1[0]->setValue(m_options.sPeriodoDal);
        DTPicker1[1]->setValue(m_options.sPeriodoAl);
        m_printable = false;
        // The header goes off before the first yield, not after it: "&Elabora" clicked
        // there would start a second run inside this one, over the same rows.
        setRunning(true);
        lblMessaggi->setText(title);
        m_options.sTitoloElaborazione = title;
        modVORMain::shared().sTitoloElaborazione = title;
        // The window serves its events, clicks and keys too, on the disabled header.
        QCoreApplication::processEvents();
        // The earlier run's list goes first: kept past a failure below, the balance's
        // button would list another run's movements as this one's.
        m_saldoIniziale = {};
        try {
            m_saldoIniziale = scriviSaldoIniziale(*conto, movimenti, m_options.sPeriodoDal,
                                                  m_options.nTipoElaborazione, env.ValutaLire());
        } catch (const vb::Error& e) {
            // A movement it cannot read stops the run with its name: without it every
            // balance of the period would be wrong.
            if (e.number() == vb::ErrorCode::InvalidArgument) throw;
            // The run goes on without the opening balance.
            support::Messaggi().Messaggio(QStringLiteral("MG"), 2025,
                                          formName() + QStringLiteral(".Saldo Iniziale \r\n"),
                                          QStringLiteral("%1\r\n%2").arg(vb::Hex(e.number()),
                                                                         e.description()));
        }

        movimenti.setFilter([](const wa::RowRef& r) { return r.getBool(Mov::MvB_Status); });
        lblRegistrazioni->setText(QString::number(movimenti.recordCount()));
        if (!m_options.bSoloNumeri) {
            for (QComboBox* c : Combo1)
                if (c->currentIndex() < 0)
                    throw vb::Error(381, QStringLiteral("Indice della matrice di proprietà non valido"));
            m_options.nTabellaAvere = Combo1[0]->currentData().toInt();
            m_options.nTabellaDare = Combo1[1]->currentData().toInt();
            modVORMain::shared().nTabellaAvere = m_options.nTabellaAvere;
            modVORMain::shared().nTabellaDare = m_options.nTabellaDare;
        }

        engine::RateSources rates{interno.get(), conto.get(), {}};
        ProgressBars bars(ProgressBar1, ProgressBar2, lblMoltiplicatore, ProgressBars::Input::Served);
        engine::RunSettings settings;  // the trace "DEBUG" goes to the current folder
        const engine::RunStatus status =
            engine::Elaborazione_Movimenti(*m_results, m_options, rates, bars, prompt::current(), settings);
        lblMoltiplicatore->setText(QStringLiteral("Divisore Numeri ") + QString::number(m_divisore));
        ProgressBar1->hide();
        ProgressBar2->hide();
        bindResults();
        applyChoice();
        setRunning(false);
        const bool done = status == engine::RunStatus::Completed;
        m_printable = done;
        // Off after an engine that failed, though the grid shows what it wrote: the
        // summaries would total a run that did not finish as if it were whole. A run that
        // found nothing to compute ended well: offered, on no rows it opens nothing.
        const bool ended = done || status == engine::RunStatus::NoMovements || status == engine::RunStatus::NoRows;
        cmdRiepilogo->setEnabled(ended && riepiloghi.provided());
        // The readers that come after (reports, summaries) find this run, once it is
        // whole: a failed run's rows would be taken for a result.
        if (done) modVORMain::shared().lastResults = m_results;
        int seconds = vb::Now().seconds - t0;
        // Past midnight the time of day starts again: the duration would read negative.
        if (seconds < 0) seconds += 24 * 3600;
        lblMessaggi->setText(title + QStringLiteral(" Eseguita in ") + QString::number(seconds) +
                             QStringLiteral(" Secondi"));
        return done;
    } catch (const vb::Error& e) {
        setRunning(false);
        m_printable = false;  // an earlier run's rows would print as this failed one's
        cmdRiepilogo->setEnabled(false);
        ProgressBar1->hide();
        prompt::showError(e, QStringLiteral("Elaborazione Movimenti"));
        return false;
    }
}

void frmVORElaborazione::bindResults() {
    if (!m_results->rstWorkArea) return;
    m_results->rstWorkArea->moveFirst();
    grdDataGrid1->setWorkArea(m_results->rstWorkArea);
}

// ---- columns and currency -------------------------------------------------------------------

void frmVORElaborazione::applyColumns() {
    shell::GrigliaFormatta(*grdDataGrid1);
    for (int c : {1, 2, 12, 13, 14, 15, 16}) grdDataGrid1->setColumnVisible(c, false);
    applyKeptWidths();
}

void frmVORElaborazione::showRateColumns() {
    showInterestColumns();
    grdDataGrid1->setColumnVisible(10, !m_soloNumeri);
    grdDataGrid1->setColumnVisible(11, !m_soloNumeri);
}

// The currency is read afresh rather than from a copy that starts in Euro: a grid of Lire
// balances would carry the interest in Euro beside them.
void frmVORElaborazione::showInterestColumns() {
    const bool lire = support::Ambiente().ValutaLire();
    const bool interest = !m_soloNumeri;
    grdDataGrid1->setColumnVisible(17, interest && lire);
    grdDataGrid1->setColumnVisible(19, interest && lire);
    grdDataGrid1->setColumnVisible(18, interest && !lire);
    grdDataGrid1->setColumnVisible(20, interest && !lire);
}

void frmVORElaborazione::Option1_Click(int index) {
    Option1[size_t(index)]->setChecked(true);
    rebindShownRun();
    shell::GrigliaFormatta(*grdDataGrid1);
    // The grid formatting also sets the interest columns by currency: they stay as the
    // settings and the currency switch left them.
    showInterestColumns();
    if (index == 0) {
        for (int c : {8, 9, 11}) grdDataGrid1->setColumnVisible(c, false);
        grdDataGrid1->setColumnVisible(10, true);
    } else if (index == 1) {
        for (int c : {6, 7, 10}) grdDataGrid1->setColumnVisible(c, false);
        grdDataGrid1->setColumnVisible(11, true);
    } else {
        grdDataGrid1->setColumnVisible(10, true);
        grdDataGrid1->setColumnVisible(11, true);
    }
    for (int c : {1, 2, 12, 13, 14, 15, 16}) grdDataGrid1->setColumnVisible(c, false);
    applyKeptWidths();
}

// Leaves the column choice alone: the rate columns follow the settings only.
void frmVORElaborazione::Valuta() {
    rebindShownRun();
    shell::GrigliaFormatta(*grdDataGrid1);
    for (int c : {1, 2, 12, 13, 14, 15, 16}) grdDataGrid1->setColumnVisible(c, false);
    showRateColumns();
    applyKeptWidths();
}

// The grid formatting and a cancelled settings dialog bind the day rows again where a
// printout or the dialog left the grid detached. Not under a run, not after a failed run
// and not after new settings: the grid would show rows that are no result of the period
// shown above them.
void frmVORElaborazione::rebindShownRun() {
    if (!m_running && m_printable && !grdDataGrid1->workArea()) bindResults();
}

void frmVORElaborazione::applyChoice() {
    Option1_Click(Option1[0]->isChecked() ? 0 : Option1[1]->isChecked() ? 1 : 2);
}

// ---- pop-ups -------------------------------------------------------------------------------

void frmVORElaborazione::rowChanged() {
    const int row = grdDataGrid1->currentRow();
    const auto& area = grdDataGrid1->workArea();
    if (!area || row < 0 || row >= area->recordCount()) return;
    const bool credit = area->doubleAt(row, Day::band(Day::Stem::PInteresse, u'C', 1)) > 0;
    const bool debit = area->doubleAt(row, Day::band(Day::Stem::PInteresse, u'D', 1)) > 0;
    grdDataGrid1->setCellButtonOn(11, credit);
    grdDataGrid1->setCellButtonOn(10, debit);
    // A rate column widens on rows that carry its button, to leave the rate room beside it.
    grdDataGrid1->setColumnWidth(11, modVORComune::toPixels(credit ? 1100 : 900));
    grdDataGrid1->setColumnWidth(10, modVORComune::toPixels(debit ? 1100 : 900));
    if (TDBGrid3->isVisible() && row != m_bandRow) TDBGrid3->hide();
}

// Under (or, without room, above) the anchor's current row, right of its leading columns.
void frmVORElaborazione::placePopup(QWidget* popup, grid::DataGrid* anchor, int leadingColumns, int skip, int rows) {
    const int row = anchor->currentRow();
    QRect first = anchor->rowRect(row);
    const int rowHeight = first.isEmpty() ? anchor->verticalHeader()->defaultSectionSize() : first.height();
    int left = anchor->frameWidth();
    for (int c = 0; c < leadingColumns; ++c)
        if (!anchor->isColumnHidden(c)) left += anchor->columnWidth(c);
    QSize size = popup->size();
    if (rows > 0) {
        auto* g = qobject_cast<grid::DataGrid*>(popup);
        const int header = g ? g->horizontalHeader()->height() : rowHeight;
        size.setHeight(header + rowHeight * (std::min(rows, 15) + 2));
    }
    const QPoint anchorInWindow = anchor->mapTo(this, QPoint(0, 0));
    const QRect bottomLimit = grdDataGrid1->geometry();
    QRect place = anchor->popupRect(row, left, size, skip, bottomLimit.bottom() - anchorInWindow.y() + anchor->y());
    if (place.isEmpty()) place = QRect(QPoint(anchor->x() + left, anchor->y()), size);
    place.translate(anchorInWindow - anchor->pos());
    popup->setGeometry(place);
    popup->show();
    popup->raise();
}

static int visibleWidth(grid::DataGrid* g) {
    int w = 2 * g->frameWidth() + 4;
    for (int c = 0; c < g->columnCount(); ++c)
        if (!g->isColumnHidden(c)) w += g->columnWidth(c);
    return w;
}

void frmVORElaborazione::grdDataGrid1_ButtonClick(int col) {
    const auto& area = grdDataGrid1->workArea();
    const int row = grdDataGrid1->currentRow();
    if (!area || row < 0) return;
    if (col == 0) {
        TDBGrid2->hide();
        if (TDBGrid1->isVisible()) {
            TDBGrid1->hide();
            return;
        }
        std::optional<vb::Error> failure;
        {
            const shell::Hourglass busy;  // while the date's movements are gathered; back before any box
            try {
                m_giorno = movimentiDelGiorno(*area, row, *m_results->rstMovimenti, m_tipoElaborazione);
            } catch (const vb::Error& e) {
                failure = e;
            }
        }
        if (failure) {
            const vb::Error& e = *failure;
            support::Messaggi().Messaggio(QStringLiteral("MG"), 2025,
                                          QStringLiteral("frmVORElaborazione.Dettagli \r\n"),
                                          QStringLiteral("%1\r\n%2").arg(vb::Hex(e.number()),
                                                                         e.description()));
            m_giorno.reset();
        }
        if (!m_giorno) return;
        grid::Column first = TDBGrid1->column(0);
        first.caption = m_tipoElaborazione == 1 ? QStringLiteral("Data Contabile") : QStringLiteral("Data Valuta");
        TDBGrid1->setColumn(0, first);
        TDBGrid1->setWorkArea(m_giorno);
        TDBGrid1->setCaption(QStringLiteral("Dettaglio Movimenti del ") + area->rowAt(row).getText(Day::XXX_DataValuta));
        shell::GrigliaFormatta(*TDBGrid1);
        TDBGrid1->resize(visibleWidth(TDBGrid1), TDBGrid1->height());
        m_movementsRow = row;
        placePopup(TDBGrid1, grdDataGrid1, 1, 0, m_giorno->recordCount());
    } else if (col == 10 || col == 11) {
        if (TDBGrid3->isVisible()) {
            TDBGrid3->hide();
            return;
        }
        try {
            m_scaglioni = fasceDelGiorno(*area, row);
        } catch (const vb::Error& e) {
            support::Messaggi().Messaggio(QStringLiteral("MG"), 2025,
                                          QStringLiteral("frmVORElaborazione.Interessi \r\n"),
                                          QStringLiteral("%1\r\n%2").arg(vb::Hex(e.number()),
                                                                         e.description()));
            return;
        }
        const int n = m_scaglioni->recordCount();
        if (n == 0) return;
        TDBGrid3->setWorkArea(m_scaglioni);
        for (grid::DataGrid* g : {TDBGrid3D, TDBGrid3C}) shell::GrigliaFormatta(*g);
        m_bandRow = row;
        const int rowHeight = std::max(grdDataGrid1->rowRect(row).height(), 18);
        const int header = TDBGrid3D->horizontalHeader()->height();
        const int captionLine = TDBGrid3D->rowRect(0).top() - header - TDBGrid3D->frameWidth();
        TDBGrid3->resize(visibleWidth(TDBGrid3D) + visibleWidth(TDBGrid3C) + 2,
                         captionLine + header + rowHeight * (std::min(n, 15) + 2));
        placePopup(TDBGrid3, grdDataGrid1, 1, 0, 0);
    }
}

void frmVORElaborazione::TDBGrid1_ButtonClick() {
    const auto& list = m_saldoIniziale.precedenti;
    if (!list || list->recordCount() == 0 || !m_giorno) return;
    const int row = TDBGrid1->currentRow();
    if (row < 0 || m_giorno->rowAt(row).getText(Giorno::XXX_TipoM).trimmed() != u"SAI") return;
    if (TDBGrid2->isVisible()) {
        TDBGrid2->hide();
        return;
    }
    TDBGrid2->setWorkArea(list);
    shell::GrigliaFormatta(*TDBGrid2);
    placePopup(TDBGrid2, TDBGrid1, 2, 1, 0);
}

// ---- keys, closing, layout -------------------------------------------------------------------

// Esc hides the list, then the movements, before it closes the window.
void frmVORElaborazione::functionKey(int key) {
    if (key == Qt::Key_Escape && TDBGrid2->isVisible()) {
        TDBGrid2->hide();
        return;
    }
    if (key == Qt::Key_Escape && TDBGrid1->isVisible()) {
        TDBGrid1->hide();
        return;
    }
    WorkingForm::functionKey(key);
}

void frmVORElaborazione::resizeEvent(QResizeEvent* event) {
    WorkingForm::resizeEvent(event);
    // A small screen has no room for the first-row and last-row buttons.
    const QSize screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->size() : QSize();
    const bool small = screen == QSize(800, 600);
    cmdFirst->setVisible(!small);
    cmdLast->setVisible(!small);
}

void frmVORElaborazione::closeEvent(QCloseEvent* event) {
    if (m_running) {
        event->ignore();  // not under a run
        return;
    }
    WorkingForm::closeEvent(event);
}

void frmVORElaborazione::Fine() {
    if (m_running) return;
    modVORMain::closeWorkingWindow(this);  // its frame too, or an empty one stays in the area
}

// ---- printing ------------------------------------------------------------------------------

void frmVORElaborazione::Stampa() {
    if (m_running) return;  // the engine is writing the rows: a printout of half a run
    // The rows of a failed run, or of one under settings applied since, would print as a
    // result; so would another window's rows in a window that has not run yet, under its
    // own period.
    if (!m_printable || m_results->rstWorkArea->recordCount() == 0) {
        prompt::current().message(prompt::Icon::Exclamation, prompt::Buttons::OK, kTitle,
                                  QStringLiteral("Attenzione: Eseguire l'Elaborazione prima di avviare la Stampa\r\n"
                                                 "Operazione: Avvio Stampa Elaborazione\r\n"));
        return;
    }
    frmVORElaborazioneStampa chooser(this);
    chooser.exec();
    if (!chooser.ok) return;
    const Scalare kinds[] = {Scalare::Sintetico, Scalare::Analitico, Scalare::Riassunto, Scalare::Progressivi};
    if (chooser.iReport >= 0 && chooser.iReport < 4) stampa(kinds[chooser.iReport]);
}

void frmVORElaborazione::stampa(Scalare kind) {
    if (m_running || !m_printable) return;
    const QString saved = lblMessaggi->text();
    lblMessaggi->clear();
    // Clicks and keys wait: a run started from the header here would rewrite in place
    // the results printed next, and a failed one would leave half of them to print.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const support::Ambiente env;
    const bool lire = env.ValutaLire();
    const QString operation = kind == Scalare::Analitico   ? QStringLiteral("Salvataggio Dati per Stampa Analitica")
                              : kind == Scalare::Sintetico ? QStringLiteral("Salvataggio Dati per Stampa Sintetica")
                                                           : QStringLiteral("Salvataggio Dati per Stampa Scalare");
    grdDataGrid1->setWorkArea(nullptr);
    const engine::EngineResults& r = *m_results;
    shell::setBarMaximum(ProgressBar1, r.rstWorkArea->recordCount());
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    // The bar moves by day row, without a yield: the window takes no input meanwhile.
    int written = 0;  // day rows done: a failure stops on the next one
    const auto dayDone = [this, &written] {
        ++written;
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        ProgressBar1->repaint();
    };
    try {
        const db::ConnectionPtr conto = env.ConnConto();
        if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
        if (kind == Scalare::Analitico)
            writeAnalytic(*conto, *r.rstWorkArea, *r.rstMovimenti, m_options.nTipoElaborazione, lire, dayDone);
        else
            writeStaircase(*conto, *r.rstWorkArea, lire, dayDone);
    } catch (const vb::Error& e) {
        lblMessaggi->setText(saved);
        ProgressBar1->hide();
        // The two summaries leave the grid detached, as their fill left it (a column choice
        // or the currency verb binds it again); the statements stand it on the day row
        // where the write stopped.
        if (kind != Scalare::Riassunto && kind != Scalare::Progressivi) {
            bindResults();
            if (written < r.rstWorkArea->recordCount()) grdDataGrid1->placeCursor(written);
        }
        prompt::showError(e, operation);
        return;
    }
    lblMessaggi->setText(saved);
    ProgressBar1->hide();
    bindResults();

    // The run's own year length, not the shared flag: another run (TEG, recalculation)
    // may have set that since, and the header would name a year the figures were not
    // computed with. Its period too, not the pickers': a date typed there since the run
    // would head rows computed over another period.
    const LaunchValues v = launchValues(kind, m_options.nTipoElaborazione, m_options.sPeriodoDal,
                                        m_options.sPeriodoAl, m_options.nDivisore, m_options.bAnnoCivile);
    auto* print = new frmVORPrint(modVORMain::shared().mainWindow.data());
    print->Rapporto = v.rapporto;
    print->dataS = vb::Today();
    print->dataI = v.dataI;
    print->dataF = v.dataF;
    print->optP1 = v.optP1;
    print->optN1 = v.optN1;
    print->show();
}
