#include "mortgage/frmZELInteressi.h"

#include "mortgage/frmZELMain.h"

#include "engine/rate_loading.h"
#include "engine/rate_lookup.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/workarea.h"
#include "schema/columns.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/report_launch.h"
#include "shell/window_frame.h"
#include "shell/window_geometry.h"
#include "support/ambiente.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Zel = QStringLiteral("ZEL");
const QString kReport = QStringLiteral("VOR_INTERESSI01");

// The series of the list's entries; "IRS +" has none.
const char* const kSerie[] = {"TASSO_12", "TASSO_14", "TASSO_15"};

std::shared_ptr<wa::WorkArea> emptySerie() {
    return std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{{QStringLiteral("Tasso"), wa::FieldType::Float},
                                                                   {QStringLiteral("Data"), wa::FieldType::Date},
                                                                   {QStringLiteral("Giorno"), wa::FieldType::Int32},
                                                                   {QStringLiteral("Mese"), wa::FieldType::Int32},
                                                                   {QStringLiteral("Anno"), wa::FieldType::Int32}});
}

void tableBox(const QString& text) {
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, Zel,
                    QStringLiteral("Attenzione !! ") + CrLf + text + CrLf);
}

}  // namespace

frmZELInteressi::frmZELInteressi(QWidget* parent) : QDialog(parent) {
    // The load sizes and places it (widened to its columns, kept geometry or centred).
    shell::applyFrame(this, {.widthTwips = 3615,
                             .heightTwips = 7275,
                             .minimizeButton = false,
                             .maximizeButton = false,
                             .place = shell::WindowFrame::Place::AsOpened});
    setObjectName(QStringLiteral("frmZELInteressi"));
    setWindowTitle(QStringLiteral("ZEL - Tabelle Tassi Interesse"));
    setModal(true);

    m_frame = new QFrame(this);
    m_frame->setFrameShape(QFrame::StyledPanel);
    m_frame->move(0, 0);
    auto* layout = new QGridLayout(m_frame);
    layout->setContentsMargins(4, 4, 4, 4);
    m_cmbTipoMutuo = new QComboBox(m_frame);
    m_cmbTipoMutuo->addItems({QStringLiteral("Euribor 1 Mese +"), QStringLiteral("Euribor 3 Mesi +"),
                              QStringLiteral("Euribor 6 Mesi +"), QStringLiteral("IRS +")});
    m_cmbTipoMutuo->setToolTip(QStringLiteral("Selezionare la Tipologia di Mutuo (Tasso Fisso/Tasso Variabile)"));
    m_label1 = new QLabel(m_frame);
    m_label1->setWordWrap(true);
    m_label1->setMinimumHeight(m_label1->fontMetrics().lineSpacing() * 2);  // a description on two lines
    m_cmdStampa = new QPushButton(QStringLiteral("&Stampa"), m_frame);
    m_cmdStampa->setAutoDefault(false);
    layout->addWidget(m_cmbTipoMutuo, 0, 0);
    layout->addWidget(m_label1, 1, 0);
    layout->addWidget(m_cmdStampa, 0, 1, 2, 1);

    m_grid = new grid::DataGrid(this);
    // Widths from the font in use, so that the five columns fit the window's width.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    m_grid->setColumns({{QStringLiteral("Data"), QStringLiteral("Data Variazione"), QStringLiteral("dd/mm/yyyy"), digit * 14},
                        {QStringLiteral("Giorno"), QStringLiteral("GG"), QString(), digit * 4},
                        {QStringLiteral("Mese"), QStringLiteral("MM"), QString(), digit * 4},
                        {QStringLiteral("Anno"), QStringLiteral("AA"), QString(), digit * 6},
                        {QStringLiteral("Tasso"), QStringLiteral("Tasso"), QString(), digit * 8}});  // the plain number
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnLocked(c, true);
    m_serie = emptySerie();
    m_grid->setWorkArea(m_serie);

    connect(m_cmbTipoMutuo, &QComboBox::activated, this, [this] { cmbTipoMutuo_Click(); });
    connect(m_cmdStampa, &QPushButton::clicked, this, [this] { Stampa(); });

    // Load
    try {
        m_cmdStampa->setEnabled(false);
        // The design size, widened to the columns and the heading the font needs: at the
        // design's 3615 twips this platform's title bar cuts the caption and the grid its
        // first column's heading.
        const int columns = digit * 36 + m_grid->verticalScrollBar()->sizeHint().width() + 24;
        m_frame->setFixedSize(std::max(modVORComune::toPixels(3585), columns),
                              std::max(modVORComune::toPixels(855), m_frame->sizeHint().height()));
        resize(m_frame->width() + 2, modVORComune::toPixels(7275));
        // The kept geometry is only read: nothing writes it.
        WindowGeometry(QStringLiteral("ZEL_INTERESSI"))
            .restore(this, 0, WindowGeometry::Taking{.nonzeroTest = true, .centreOnScreen = true});
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmZELInteressi"), Zel);
    }
}

frmZELInteressi::~frmZELInteressi() = default;

bool frmZELInteressi::event(QEvent* e) {
    const bool handled = QDialog::event(e);
    // A message box is no window of the program: the window coming back from a read's
    // box is no activation. Taken for one, the activation's read and its box would come
    // back at every close, and the window could never be left.
    if (e->type() == QEvent::WindowActivate) {
        if (m_backFromBox)
            m_backFromBox = false;
        else if (!m_activationQueued) {  // after the activation, so that a box of its read opens outside it
            m_activationQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_activationQueued = false;
                Form_Activate();
            });
        }
    }
    return handled;
}

void frmZELInteressi::Form_Activate() {
    try {
        m_cmbTipoMutuo->setCurrentIndex(Elaborazione >= 0 && Elaborazione < m_cmbTipoMutuo->count() ? Elaborazione
                                                                                                    : -1);
        cmbTipoMutuo_Click();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Attivazione Form frmZELInteressi"), Zel);
    }
}

void frmZELInteressi::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    m_frame->move(0, 0);
    // 450 twips short of the whole window's foot, its caption and border included.
    m_grid->setGeometry(shell::keptInside(this, QRect(0, m_frame->height(), m_frame->width(),
                                                      shell::insideUpTo(this, QSize(0, 450)).height() -
                                                          m_frame->height())));
}

void frmZELInteressi::done(int result) {
    if (!m_unloaded) {
        m_unloaded = true;
        frmZELMain::refreshLoaded();
    }
    QDialog::done(result);
}

void frmZELInteressi::cmbTipoMutuo_Click() {
    const int index = m_cmbTipoMutuo->currentIndex();
    if (index < 0 || index > 3)
        return;
    if (index < 3)
        m_codice = QString::fromLatin1(kSerie[index]);
    SerieTassi_Leggi();
}

bool frmZELInteressi::SerieTassi_Leggi() {
    try {
        auto serie = emptySerie();
        if (m_codice.isEmpty())
            return false;
        const db::ConnectionPtr interno = support::Ambiente().ConnInterno();
        if (!interno)
            throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("DataBase interno non aperto"));
        const long id = engine::TabellaTassi_ID(nullptr, *interno, m_codice).toLong();
        if (id == 0) {
            m_backFromBox = true;
            tableBox(QStringLiteral("La Tabella Tassi Interessi selezionata è inesistente"));
            return false;
        }
        m_headerId = id;
        namespace t = schema::VOR_InteressiT;
        m_label1->setText(interno
                              ->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(t::Descrizione, t::name, t::TIN_ID),
                                       {static_cast<long long>(id)})
                              .toString());
        engine::RateSources sources;
        sources.interno = interno.get();
        const engine::RateTable table = engine::readRateTable(static_cast<int>(id), sources);
        if (table.empty()) {
            m_backFromBox = true;
            tableBox(QStringLiteral("La Tabella Tassi Interessi Vuota"));
            return false;
        }
        for (const engine::RateRow& row : table.rows) {
            serie->addNew();
            serie->setValue(QStringLiteral("Tasso"), row.terms.rate[0]);
            serie->setValue(QStringLiteral("Data"), row.from);
            serie->setValue(QStringLiteral("Giorno"), row.from.day());
            serie->setValue(QStringLiteral("Mese"), row.from.month());
            serie->setValue(QStringLiteral("Anno"), row.from.year());
        }
        m_cmdStampa->setEnabled(true);
        m_serie = serie;
        m_grid->setWorkArea(m_serie);
        shell::GrigliaFormatta(*m_grid);
        m_serie->moveFirst();
        m_grid->syncReloaded();  // every column locked: nothing is ever typed here
        return true;
    } catch (const vb::Error& e) {
        m_backFromBox = true;
        prompt::showError(e, QStringLiteral("Lettura Tabella Interessi "), Zel);
        return false;
    }
}

bool frmZELInteressi::Stampa() {
    try {
        shell::DirectLaunch d;
        d.codiceReport = kReport;
        d.codiceInizio = d.codiceFine = QString::number(m_headerId);
        d.dataInizio = d.dataFine = vb::Today();
        d.values.a = {" ", " ", " ", " ", " "};
        d.values.n = {0.0, 0.0, vb::Variant(), 0.0, 0.0};
        d.values.x = {" ", "0", ""};
        d.tableSource = {0, 0, 0, -1, -1, -1, -1, -1, -1, -1};
        d.windowTitle = windowTitle();
        d.maximised = true;
        d.errorTitle = QStringLiteral("VOR Analisi Trimestrale");
        d.parent = this;
        shell::Rapporto_LancioDiretto(d);
    } catch (const vb::Error& e) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Analisi Trimestrale"),
                        QStringLiteral("Attenzione !!") + CrLf + QStringLiteral("Errore ") +
                            QString::number(e.number()) + QLatin1Char(' ') + e.description() + CrLf +
                            QStringLiteral("Lancio Rapporto ") + kReport);
    }
    return false;
}
