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
#include "shell/activation.h"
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
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>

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

// The five columns across the design's grid width, whatever the font: each as wide as its
// heading (the first on two lines) and its widest value, the rate taking what is left, room
// kept for the scroll bar of a long series. Where the font needs more than that width the
// grid is as wide as its columns need, and the window with it: a rate cut at the edge would
// read as another.
void frmZELInteressi::fitColumns() {
    const QHeaderView* headings = m_grid->horizontalHeader();
    const QFontMetrics cells(m_grid->font()), heads(headings->font());
    const int margin = 2 * (m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1) + 1;
    const auto heading = [&](int c, const QString& widest) {
        const int whole = heads.horizontalAdvance(m_grid->column(c).caption);
        return headings->sectionSizeHint(c) - whole + heads.boundingRect(widest).width() + 1;
    };
    const int widths[4] = {
        std::max(heading(0, QStringLiteral("Variazione")), cells.horizontalAdvance(QStringLiteral("00/00/0000")) + margin),
        std::max(heading(1, QStringLiteral("GG")), cells.horizontalAdvance(QStringLiteral("00")) + margin),
        std::max(heading(2, QStringLiteral("MM")), cells.horizontalAdvance(QStringLiteral("00")) + margin),
        std::max(heading(3, QStringLiteral("AA")), cells.horizontalAdvance(QStringLiteral("0000")) + margin)};
    const int rate = std::max(heading(4, QStringLiteral("Tasso")), cells.horizontalAdvance(QStringLiteral("00,0000")) + margin);
    int columns = rate;
    for (int c = 0; c < 4; ++c) {
        m_grid->setColumnWidth(c, widths[c]);
        columns += widths[c];
    }
    const int needed = m_grid->widthHolding(columns, true);
    m_gridWidth = std::max(modVORComune::toPixels(3585), needed);
    m_grid->setColumnWidth(4, rate + m_gridWidth - needed);
}

frmZELInteressi::frmZELInteressi(QWidget* parent) : QDialog(parent) {
    // The load sizes and places it (its design size, kept geometry or centred).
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
    m_grid->setColumns({{QStringLiteral("Data"), QStringLiteral("Data Variazione"), QStringLiteral("dd/mm/yyyy")},
                        {QStringLiteral("Giorno"), QStringLiteral("GG")},
                        {QStringLiteral("Mese"), QStringLiteral("MM")},
                        {QStringLiteral("Anno"), QStringLiteral("AA")},
                        {QStringLiteral("Tasso"), QStringLiteral("Tasso")}});  // the plain number
    QHeaderView* headings = m_grid->horizontalHeader();
    headings->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    headings->setMinimumHeight(2 * headings->fontMetrics().lineSpacing() + 6);
    fitColumns();
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnLocked(c, true);
    m_serie = emptySerie();
    m_grid->setWorkArea(m_serie);

    connect(m_cmbTipoMutuo, &QComboBox::activated, this, [this] { cmbTipoMutuo_Click(); });
    connect(m_cmdStampa, &QPushButton::clicked, this, [this] { Stampa(); });

    // Load
    try {
        m_cmdStampa->setEnabled(false);
        m_frame->setFixedSize(m_gridWidth, std::max(modVORComune::toPixels(855), m_frame->sizeHint().height()));
        // The window 30 twips wider than its frame, as designed.
        if (const int inside = m_gridWidth + modVORComune::toPixels(3615 - 3585); inside > width())
            shell::resizeWindow(this, inside, height());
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
    // A message box is no window of the program: the window coming back from a box is
    // no activation. Taken for one, the activation's read and its box would come back at
    // every close, and the window could never be left; after a print's box the series
    // chosen would give way to the opener's. A read marks its own boxes before showing
    // them; any other is seen as the window is left for it.
    if (e->type() == QEvent::WindowDeactivate) {
        if (shell::leftForABox(this))
            m_backFromBox = true;
    } else if (e->type() == QEvent::WindowActivate) {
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
