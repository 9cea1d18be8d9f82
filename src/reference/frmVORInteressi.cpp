#include "reference/frmVORInteressi.h"

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/workarea.h"
#include "reference/dated_grid_frame.h"
#include "reference/interessi_store.h"
#include "shell/frmVORPrint.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "shell/window_geometry.h"
#include "shell/window_registry.h"
#include "shell/working_window_helpers.h"
#include "schema/columns.h"
#include "support/ambiente.h"
#include "support/messaggi.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using namespace interessi;


// Rows grid: the date, its three parts, four bands of rate, CMS, Euro and Lire limit, state.
constexpr int kRowColumns = 21;
constexpr int kStateColumn = 20;
constexpr int kRowWidths[kRowColumns] = {1400, 400, 400, 600, 1000, 900, 1500, 1500, 1000, 900, 1500,
                                         1500, 1000, 900, 1500, 1500, 1000, 900, 1500, 1500, 600};
// Design widths of the header panel and of the kind panel (with its new-table command).
constexpr int kHeaderPanelTwips = 6705;
constexpr int kKindPanelTwips = 4425;
constexpr int kHeaderGridTwips = 1530;
// With nothing kept it opens as wide as its two panels and 100 twips, or as its controls need
// in the font in use (about 14300 twips).
constexpr shell::WorkingForm::Design kDesign{shell::windowKey::INTERESSI, "frmVORInteressi", "VOR_INTERESSI",
                                             {.widthTwips = kHeaderPanelTwips + kKindPanelTwips + 100,
                                              .heightTwips = 7230,
                                              .minimizeButton = false,
                                              .place = shell::WindowFrame::Place::Kept, .widthWithFrame = true}};

enum HeaderCol { HCodice, HDescrizione, HStato, HTipo, HUpdate, HeaderColumns };

// The work-area field of a rows-grid column.
int rowFieldOf(int col) {
    if (col < 4) return col;
    if (col == kStateColumn) return wa::StatusKey;
    const int band = (col - 4) / 4;
    switch ((col - 4) % 4) {
    case 0: return bandField(band, Rate);
    case 1: return bandField(band, Cms);
    case 2: return bandField(band, EuroLimit);
    default: return bandField(band, LireLimit);
    }
}

std::vector<grid::Column> rowColumns() {
    const auto area = newRows();
    std::vector<grid::Column> cols(kRowColumns);
    const char* captions[4] = {"Data Variazione", "GG", "MM", "AA"};
    for (int c = 0; c < kRowColumns; ++c) {
        grid::Column& col = cols[std::size_t(c)];
        col.width = modVORComune::toPixels(kRowWidths[c]);
        if (c == kStateColumn) {
            col = dated::stateColumn(QStringLiteral("S"));
            col.width = modVORComune::toPixels(kRowWidths[c]);
            continue;
        }
        col.field = area->fieldDef(rowFieldOf(c)).name;
        if (c < 4) {
            col.caption = QString::fromLatin1(captions[c]);
            col.align = Qt::AlignCenter;
            continue;
        }
        const int band = (c - 4) / 4;
        switch ((c - 4) % 4) {
        case 0:
            // The second band's caption carries a blank of its own.
            col.caption = QStringLiteral("Tasso %1").arg(band + 1) + (band == 1 ? QStringLiteral(" ") : QString());
            col.mask = support::Ambiente().FormatoTassi();
            break;
        case 1:
            col.caption = QStringLiteral("CMS %1").arg(band + 1);
            col.mask = support::Ambiente().FormatoTassi();
            break;
        case 2:
            col.caption = QStringLiteral("Fino a");
            col.currency = grid::Currency::Euro;
            col.mask = support::Ambiente().FormatoEuro();
            break;
        default:
            col.caption = QStringLiteral("Fino a");
            col.currency = grid::Currency::Lire;
            col.mask = support::Ambiente().FormatoLire();
            break;
        }
    }
    cols[0].mask = QStringLiteral("dd/mm/yyyy");
    cols[0].locked = true;  // composed from its three parts
    return cols;
}

QIcon dot(Qt::GlobalColor colour) {
    QPixmap p(10, 10);
    p.fill(colour);
    return QIcon(p);
}

std::vector<grid::Column> headerColumns() {
    const auto area = newHeaders();
    std::vector<grid::Column> cols(HeaderColumns);
    cols[HCodice] = {area->fieldDef(Codice).name, QStringLiteral("Codice Tabella")};
    cols[HCodice].locked = true;  // a stored code is never rewritten
    cols[HCodice].width = modVORComune::toPixels(1400);
    cols[HDescrizione] = {area->fieldDef(Descrizione).name, QStringLiteral("Descrizione")};
    cols[HDescrizione].width = modVORComune::toPixels(2600);  // the header panel shows every column
    cols[HDescrizione].maxLength = 64;
    cols[HStato] = dated::stateColumn(QStringLiteral("S"));
    cols[HTipo] = {area->fieldDef(Tipo).name, QStringLiteral("T")};
    cols[HTipo].pictures = {{vb::Variant(0), dot(Qt::darkGreen)}, {vb::Variant(1), dot(Qt::darkBlue)},
                            {vb::Variant(2), dot(Qt::darkCyan)}};
    cols[HTipo].align = Qt::AlignCenter;
    cols[HUpdate] = {area->fieldDef(interessi::Update).name, QStringLiteral("A")};
    cols[HUpdate].pictures = {{vb::Variant(0), dot(Qt::green)}, {vb::Variant(1), dot(Qt::red)}};
    cols[HUpdate].align = Qt::AlignCenter;
    for (int c = HStato; c < HeaderColumns; ++c) cols[std::size_t(c)].width = modVORComune::toPixels(600);
    return cols;
}

}  // namespace

frmVORInteressi::frmVORInteressi(QWidget* parent) : WorkingForm(kDesign, parent) {
    setWindowTitle(QStringLiteral("VOR - Gestione Tabelle Tassi di Interesse"));

    m_frame3 = new QGroupBox(this);
    // The options in a column, the new-table command and the average beside them: without
    // the command the panel is narrower by its width.
    auto* kindPanel = new QVBoxLayout(m_frame3);
    kindPanel->setContentsMargins(4, 4, 4, 4);
    kindPanel->setSpacing(4);
    auto* top = new QHBoxLayout;
    auto* options = new QVBoxLayout;
    auto* commands = new QVBoxLayout;
    top->addLayout(options);
    top->addLayout(commands);
    kindPanel->addLayout(top);
    const char* captions[3] = {"&Tassi per Tipologia", "Tassi per &Categoria L.108/96", "Ta&ssi C/C"};
    const char* tips[3] = {"Apre l'elenco delle Tabelle dei Tassi Ufficiali",
                           "Apre l'elenco delle Tabelle dei Tassi per Tipologia di Conto",
                           "Apre l'elenco delle Tabelle dei Tassi dello specifico Conto"};
    // Option buttons drawn as buttons, in bold blue: the chosen kind stays pressed.
    auto* kinds = new QButtonGroup(this);
    QPalette blue = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        blue.setColor(group, QPalette::ButtonText, Qt::blue);  // a disabled one stays grey
        blue.setColor(group, QPalette::Text, Qt::blue);
    }
    QFont bold = font();
    bold.setBold(true);
    for (int i = 0; i < 3; ++i) {
        auto* option = new QPushButton(QString::fromUtf8(captions[i]), m_frame3);
        option->setCheckable(true);
        option->setPalette(blue);
        option->setFont(bold);
        kinds->addButton(option, i);
        m_option[std::size_t(i)] = option;
        m_option[std::size_t(i)]->setToolTip(QString::fromUtf8(tips[i]));
        options->addWidget(m_option[std::size_t(i)]);
        connect(m_option[std::size_t(i)], &QAbstractButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    // A picture with its caption under it, on two lines: beside the options within the
    // panel's width.
    m_command1 = new QToolButton(m_frame3);
    m_command1->setText(QStringLiteral("Crea &Nuova\nTabella Tassi"));
    m_command1->setAccessibleName(QStringLiteral("Crea Nuova Tabella Tassi"));
    m_command1->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    m_command1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_command1->setToolTip(QStringLiteral("Consente di Inserire una nuova tabella Tassi (solo per lo specifico Conto)"));
    commands->addWidget(m_command1);
    connect(m_command1, &QToolButton::clicked, this, [this] { AddNew(); });

    m_txtCodice = new QLineEdit(this);
    m_txtCodice->setReadOnly(true);
    m_txtCodice->installEventFilter(this);
    m_txtDescrizione = new QLineEdit(this);
    m_txtDescrizione->setReadOnly(true);
    m_headerGrid = new grid::DataGrid(this);
    m_headerGrid->setColumns(headerColumns());
    m_headerGrid->setAllowEdits(false);
    m_frame3->setFixedWidth(modVORComune::toPixels(kKindPanelTwips));
    m_rowsGrid = new grid::DataGrid(this);
    m_rowsGrid->setColumns(rowColumns());
    m_rowsGrid->setAllowEdits(false);
    m_label1 = new QLabel(QStringLiteral("Tasso Medio "), this);
    m_txtTassoMedio = new QLineEdit(this);
    m_txtTassoMedio->setReadOnly(true);
    m_txtTassoMedio->setAlignment(Qt::AlignRight);
    m_txtTassoMedio->setPalette(blue);
    m_txtTassoMedio->setFont(bold);
    m_txtTassoMedio->setToolTip(QStringLiteral("Tasso Medio Ponderato per Giorni di validità del Tasso"));
    m_txtTassoMedio->setMaximumWidth(modVORComune::toPixels(1200));

    // The header panel at the top left, the kind panel beside it, the rows below.
    m_frame2 = new QWidget(this);
    auto* header = new QHBoxLayout;
    header->addWidget(m_txtCodice, 1);
    header->addWidget(m_txtDescrizione, 4);
    auto* headerPanel = new QVBoxLayout(m_frame2);
    headerPanel->setContentsMargins(0, 0, 0, 0);
    headerPanel->addLayout(header);
    headerPanel->addWidget(m_headerGrid);
    m_frame2->setFixedWidth(modVORComune::toPixels(kHeaderPanelTwips));
    auto* average = new QHBoxLayout;
    average->addStretch();
    average->addWidget(m_label1);
    average->addWidget(m_txtTassoMedio);
    commands->addStretch();
    kindPanel->addLayout(average);
    kindPanel->addStretch();
    // A resize moves only the rows grid: the header grid keeps its height.
    m_headerGrid->setFixedHeight(modVORComune::toPixels(kHeaderGridTwips));

    connectHeaderGrid();
    connectRowsGrid();
    Form_Load();
}

frmVORInteressi::~frmVORInteressi() = default;

QAbstractButton* frmVORInteressi::Command1() const { return m_command1; }

void frmVORInteressi::resizeEvent(QResizeEvent* event) {
    WorkingForm::resizeEvent(event);
    using modVORComune::toPixels;
    // The header panel at the top left, the kind panel beside it, as high; the rows grid
    // 30 twips under the header grid, the window's width less 130 twips, its height less
    // the header grid's and 630 twips.
    m_frame2->setGeometry(0, 0, m_frame2->width(), m_frame2->sizeHint().height());
    if (QLayout* l = m_frame2->layout()) l->activate();
    m_frame3->setGeometry(m_frame2->width(), 0, m_frame3->width(),
                          std::max(m_frame2->height(), m_frame3->sizeHint().height()));
    const int headerBottom = m_frame2->y() + m_headerGrid->geometry().bottom() + 1;
    // 130 and 630 twips short of the window's outer edges (its MDI frame's)
    const QSize upTo = shell::insideUpTo(this, QSize(130, 630));
    m_rowsGrid->setGeometry(shell::keptInside(
        this, QRect(0, headerBottom + toPixels(30), upTo.width(), upTo.height() - m_headerGrid->height())));
}

bool frmVORInteressi::eventFilter(QObject* watched, QEvent* event) {
    // A code changed in the box is checked when the box is left; a refused one keeps
    // the focus there.
    if (watched == m_txtCodice && event->type() == QEvent::FocusOut && m_txtCodice->isModified() &&
        !txtCodice_Validate()) {
        QTimer::singleShot(0, m_txtCodice, [box = m_txtCodice] { box->setFocus(); });
        return false;
    }
    return WorkingForm::eventFilter(watched, event);
}

shell::Verbs frmVORInteressi::offeredVerbs() const {
    using shell::Verb;
    return Verb::Valuta | Verb::Stampa | Verb::Prossimo | Verb::Precedente | Verb::AddNew | Verb::Edit |
           Verb::Delete | Verb::Fine | Verb::Update;
}

void frmVORInteressi::Form_Load() {
    try {
        GrigliaImposta(m_rowsGrid, std::vector<int>(std::begin(kRowWidths), std::end(kRowWidths)));
        FormImposta();
    } catch (const vb::Error& e) {
        loadFailed(e);
    }
}

bool frmVORInteressi::firstActivation() { return true; }

void frmVORInteressi::activated() {
    WorkingForm::activated();
    try {
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        m_option[2]->setEnabled(conto && conto->isOpen());
        setSaveState(m_headersLoaded);
        // With tables typed and not saved the list stays: listed again, they would be lost.
        if (m_headers && (modified() || m_bTassiModificati || m_headerGrid->hasTypedValue() ||
                          m_rowsGrid->hasTypedValue()))
            return;
        // Back to the reference-rate tables; the kind already chosen is not listed again.
        if (m_headers && m_nTipoElenco == 0) return;
        m_option[0]->setChecked(true);
        Option1_Click(0);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Attivazione Form ") + formName());
    }
}

bandrows::BandRowChecker frmVORInteressi::checker() const {
    return bandrows::BandRowChecker(bandrows::rateRowsLayout(), prompt::current());
}

bool frmVORInteressi::lire() const { return support::Ambiente().ValutaLire(); }

// ---- lists -------------------------------------------------------------------------------

void frmVORInteressi::Option1_Click(int index) {
    // Listing another kind would drop the tables typed and not saved, and leave the
    // window's changed flag on for changes that are gone: the window's saving question
    // first; Cancel (or a refused value, or a failed save) keeps the list and its option.
    if (m_headers && m_nTipoElenco >= 0) {
        const bool kept = m_headerGrid->finishEdit() && m_rowsGrid->finishEdit() && askToSave();
        if (!kept) {
            m_option[std::size_t(m_nTipoElenco)]->setChecked(true);
            return;
        }
    }
    m_nTipoElenco = index;
    m_option[std::size_t(index)]->setChecked(true);
    const bool account = index == 2;
    m_command1->setVisible(account);
    m_label1->setVisible(account);
    m_txtTassoMedio->setVisible(account);
    m_txtTassoMedio->clear();
    const int design = modVORComune::toPixels(kKindPanelTwips);
    // Narrower without the new-table command, never narrower than its options.
    m_frame3->setMinimumWidth(0);
    m_frame3->setMaximumWidth(QWIDGETSIZE_MAX);
    const int wanted = account ? design : design - m_command1->sizeHint().width();
    // Measured without the command just hidden (or with the one just shown).
    for (QLayout* l : m_frame3->findChildren<QLayout*>()) l->invalidate();
    m_frame3->layout()->invalidate();
    m_frame3->setFixedWidth(std::max(wanted, m_frame3->sizeHint().width()));
    QResizeEvent again(size(), size());
    resizeEvent(&again);
    if (TestateTassi_Carica(QString())) Edit();
    m_txtCodice->setEnabled(true);
    m_txtDescrizione->setEnabled(true);
}

bool frmVORInteressi::TestateTassi_Carica(const QString& codice) {
    if (m_nTipoElenco < 0) return false;
    const QScopedValueRollback<bool> loading(m_loadingList, true);
    try {
        m_headerGrid->setWorkArea(nullptr);
        const int tipo = tipoOfMode(m_nTipoElenco);
        const db::ConnectionPtr conn =
            tipo == 0 ? support::Ambiente().ConnConto() : support::Ambiente().internalConnection();
        if (!conn) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
        // The list is replaced before it is read: after a failure it holds only the headers
        // read, and the tables of the list before (dropped at the question) are not saved.
        m_headers = newHeaders();
        m_rowsOwner = -1;
        loadHeadersInto(*m_headers, *conn, tipo, vb::Today());
        placeOn(*m_headers, codice);
        m_headerGrid->setColumnVisible(HUpdate, tipo != 0);
        m_headerGrid->setWorkArea(m_headers);
        m_headerFrame->fitCaptions();
        fitHeaderPanel();
        m_headersLoaded = true;
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Apertura Testata Tabella Tassi"));
        return false;
    }
    headerRowChanged();
    return true;
}

void frmVORInteressi::fitHeaderPanel() {
    // Every description listed is shown whole ("Tasso Ufficiale di Sconto TUS/TUR" outgrows
    // the design width): its column widens to it, and the header panel to the columns.
    grid::DataGrid* g = m_headerGrid;
    g->setColumnWidth(HDescrizione, std::max(modVORComune::toPixels(2600), g->widthShowing(HDescrizione)));
    int columns = 0;
    for (int c = 0; c < HeaderColumns; ++c)
        if (g->column(c).visible) columns += g->columnWidth(c);
    const int panel = std::max(modVORComune::toPixels(kHeaderPanelTwips), g->widthHolding(columns, true));
    if (panel == m_frame2->width()) return;
    m_frame2->setFixedWidth(panel);
    QResizeEvent again(size(), size());
    resizeEvent(&again);
}

void frmVORInteressi::headerRowChanged() {
    if (!m_headers || m_headers->bof() || m_headers->eof()) {
        m_rowsGrid->setWorkArea(nullptr);
        m_rows.reset();
        m_rowsOwner = -1;
        return;
    }
    m_txtCodice->setText(m_headers->getText(Codice));
    m_txtDescrizione->setText(m_headers->getText(Descrizione));
    m_rowsOwner = m_headers->absolutePosition();
    RigheTassi_Carica(m_headers->getInt(ID), static_cast<int>(m_headers->getInt(Tipo)));
}

int frmVORInteressi::currentHeaderTipo() const {
    if (!m_headers || m_headers->bof() || m_headers->eof()) return -1;
    return static_cast<int>(m_headers->getInt(Tipo));
}

bool frmVORInteressi::rowsEditable() const { return m_nTipoElenco == 2 && m_rowsTipo == 0; }

bool frmVORInteressi::RigheTassi_Carica(long long tableId, int tipo) {
    try {
        const support::Ambiente env;
        const db::ConnectionPtr conto = env.ConnConto();
        const db::ConnectionPtr interno = env.ConnInterno();
        auto rows = loadRows(engine::RateSources{interno.get(), conto.get(), {}}, tableId, tipo);
        // A table not stored yet has no average: the box never keeps another table's.
        if (tableId != 0) m_txtTassoMedio->setText(tassoMedio(*rows, prompt::current()));
        else m_txtTassoMedio->clear();
        m_rows = rows;
        m_rowsTipo = tipo;
        m_rowsGrid->setWorkArea(m_rows);
        shell::GrigliaFormatta(*m_rowsGrid);
        const bool general = tipo == 1 || tipo == 2;
        for (int c = 5; c < kStateColumn; ++c) {
            if (general) m_rowsGrid->setColumnVisible(c, false);
            else if ((c - 4) % 4 == 0) m_rowsGrid->setColumnVisible(c, true);
            else if ((c - 4) % 4 == 1) m_rowsGrid->setColumnVisible(c, false);
        }
        m_rowsGrid->setColumnVisible(kStateColumn, true);
        if (!general && m_rows->recordCount() == 0) RigaTassi_Aggiungi();
        // General tables are only listed: their rows are read only, since the save never
        // writes them and rates typed there would be lost.
        m_rowsGrid->setAllowEdits(rowsEditable());
        if (m_nTipoElenco == 2) setSaveState(m_headersLoaded);
        else resetSaveState();
        Colonne_Dimensiona();
        return true;
    } catch (const vb::Error& e) {
        // The grid keeps the rows it showed, which belong to no header now: a save of the
        // header whose rows failed would store another table's rows, or the part read, in
        // place of its own.
        m_rowsOwner = -1;
        prompt::showError(e, QStringLiteral("Apertura Tabella Tassi"));
        return false;
    }
}

void frmVORInteressi::Colonne_Dimensiona() {
    applyKeptWidths();
    m_rowsFrame->fitCaptions();
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    if (frame->isMaximized()) return;
    // Both panels and 100 twips (its outer width) when they are wider than the columns
    // need, else the columns' width when the window is narrower; a window wider than both
    // keeps its width. The columns need the rows grid's whole width and the 130 twips the
    // grid leaves on its right: the design's two record selectors' room, which this grid's
    // row header does not take.
    using modVORComune::toTwips;
    const QSize panels(toTwips(m_frame2->width() + m_frame3->width()) + 100, 0);
    const int needed = m_rowsFrame->neededWidth() + modVORComune::toPixels(130);
    if (shell::insideAsDesigned(this, panels).width() > needed)
        shell::resizeAsDesigned(this, panels, true, false);
    else if (needed > width())
        shell::resizeAsDesigned(this, QSize(toTwips(needed), 0), false, false);
    // Every row load puts it back at its kept place, else centres it in the main window;
    // always within the area: the grid scrolls beyond it.
    WindowGeometry(QString::fromLatin1(kDesign.settingsKey)).restorePlace(this);
}

void frmVORInteressi::markHeaderChanged(bool rowsTyped) {
    if (rowsTyped) m_txtTassoMedio->clear();  // the rows changed: the average shown no longer holds
    if (!m_headers || m_rowsOwner < 0) return;
    if (m_headers->rowAt(m_rowsOwner).status() == wa::StatusRead) m_headers->setStatusAt(m_rowsOwner, wa::StatusChanged);
    m_headerGrid->viewport()->update();
}

void frmVORInteressi::RigaTassi_Aggiungi() {
    if (!m_rows) return;
    try {
        const vb::Date from =
            bandrows::BandRowChecker::nextRowDate(m_rows->recordCount() == 0, m_dUltimaVariazione, vb::Today());
        appendRow(*m_rows, from, m_RigaCopiata);
        // Added to rows just read, on the focus coming into no rows, or by Enter once its
        // cell passed the check: nothing is pending.
        m_rowsGrid->syncReloaded();
        // The row offered for typing changes nothing the user typed: the flags follow what
        // is typed (a cell, a mark, a row completed), so a new table or an empty one asks
        // to be saved only once something was typed into it. The average box stays.
        markHeaderChanged(false);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Aggiunta Riga Tassi"));
    }
}

// ---- verbs -------------------------------------------------------------------------------

void frmVORInteressi::Valuta() { shell::GrigliaFormatta(*m_rowsGrid); }


bool frmVORInteressi::askToSave() {
    if (!modified() && !m_bTassiModificati) return true;
    switch (support::Messaggi().Messaggio(QStringLiteral("MG"), 2100)) {
    // Cancel and a failed save keep the window: closed anyway, the rates typed would be lost.
    case prompt::Yes:
        Update();
        return !modified() && !m_bTassiModificati;
    case prompt::No:
        // The changes go with the window.
        m_bTassiModificati = false;
        setModified(false);
        return true;
    default: return false;
    }
}

void frmVORInteressi::Stampa() {
    if (currentHeaderTipo() < 0) throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("Nessuna tabella"));
    auto* print = new frmVORPrint(modVORMain::shared().mainWindow.data());
    print->dataS = vb::Today();
    print->Codice = currentHeaderTipo() != 0 ? QStringLiteral("VOR_INTERESSI01") : QStringLiteral("VOR_INTERESSI02");
    // A table never saved prints nothing (an empty range would mean every table).
    const QString id = QString::number(m_headers->getInt(ID));
    print->CodiceI = id;
    print->CodiceF = id;
    print->show();
}

bool frmVORInteressi::txtCodice_Validate() {
    return modVORMain::Codice_Verifica(m_txtCodice->text(), QString::fromLatin1(schema::VOR_InteressiT::table.name),
                                       m_bAddNew, m_bEdit);
}

void frmVORInteressi::AddNew() {
    if (!m_headerGrid->finishEdit() || !m_rowsGrid->finishEdit()) return;
    m_bAddNew = true;
    m_bEdit = false;
    // The save button goes on first, also when the numbering then fails without an account.
    setSaveState(m_headersLoaded);
    const db::ConnectionPtr conto = support::Ambiente().ConnConto();
    if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
    if (!m_headers) m_headers = newHeaders();
    const QString code = nextCode(*conto, *m_headers);
    {
        const QScopedValueRollback<bool> loading(m_loadingList, true);
        addHeader(*m_headers, code);
        m_headerGrid->setWorkArea(m_headers);
        m_headerGrid->syncReloaded();  // a verb: past the commit step
    }
    m_txtCodice->setText(code);
    m_txtDescrizione->clear();
    m_rowsOwner = m_headers->absolutePosition();
    RigheTassi_Carica(0, 0);
    m_command1->setEnabled(false);
    const QScopedValueRollback<bool> loading(m_loadingList, true);  // its rows are there already
    m_headerGrid->offerCell(HDescrizione);
}

void frmVORInteressi::Edit() {
    m_bEdit = true;
    m_bAddNew = false;
    m_headerGrid->setAllowEdits(true);
    // The rates of a general table stay as the row load left them, read only: typed, they
    // would never be saved.
    m_rowsGrid->setAllowEdits(rowsEditable());
    setSaveState(m_headersLoaded);
    if (m_headers && m_headers->recordCount() == 0) {
        // Without an account the numbering of a new table cannot be read: the error
        // would escape the option's click and end the program.
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (conto && conto->isOpen()) AddNew();
    } else {
        m_rowsGrid->setFocus();
    }
}

void frmVORInteressi::Update() {
    if (!m_headers) return;
    // What is typed passes the checks of leaving its cell, the twin limits included.
    if (!m_headerGrid->finishEdit() || !m_rowsGrid->finishEdit()) return;
    if (!descrizioniPresenti()) return;
    const db::ConnectionPtr conto = support::Ambiente().ConnConto();
    QString writing;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        const QString remembered = currentHeaderTipo() >= 0 ? m_headers->getText(Codice) : QString();
        bool accountTables = m_nTipoElenco == 2;
        if (m_nTipoElenco != 2) {
            // Of a general list only what can be typed is written: an official table's
            // description, which would otherwise be dropped after a "save". It goes first:
            // written again on a retry, it changes nothing.
            const db::ConnectionPtr interno = support::Ambiente().internalConnection();
            if (!interno) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Database interno non aperto"));
            saveDescriptions(*interno, *m_headers, writing);
            // A new table of the account added to a general list is the account's all the same.
            for (int pos = 0; pos < m_headers->recordCount() && !accountTables; ++pos)
                accountTables = m_headers->rowAt(pos).getInt(Tipo) == 0;
        }
        if (accountTables) {
            if (!conto)
                throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di conto aperto"));
            save(*conto, *m_headers, m_rowsTipo == 0 ? m_rowsOwner : -1, m_rows.get(), vb::Today(), writing);
        }
        m_bTassiModificati = false;
        m_bAddNew = false;
        setModified(false);
        QApplication::restoreOverrideCursor();
        TestateTassi_Carica(remembered);
        m_headerGrid->setFocus();
        m_command1->setEnabled(true);
    } catch (const vb::Error& e) {
        QApplication::restoreOverrideCursor();
        prompt::showError(e, QStringLiteral("Scrittura Tabella Interessi ") + writing);
    }
}

// ---- header grid -------------------------------------------------------------------------

void frmVORInteressi::descrizioneVuota() {
    prompt::current().message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                              QStringLiteral("Attenzione !!\r\nIl campo 'Descrizione' non può essere vuoto"));
}

bool frmVORInteressi::descrizioneVerifica() {
    if (!m_headers || m_headers->bof() || m_headers->eof()) return true;
    if (!m_headerGrid->text(HDescrizione).trimmed().isEmpty()) return true;
    descrizioneVuota();
    {
        // Back to the description of the same header: its rows stay as typed.
        const QScopedValueRollback<bool> staying(m_loadingList, true);
        if (!m_headerGrid->setCurrentColumn(HDescrizione)) return false;  // the cell left keeps the keyboard
    }
    {
        // Sent to the header for its description: the rates are no more left than saved.
        const QScopedValueRollback<bool> toHeader(m_toHeader, true);
        m_headerGrid->setFocus();
    }
    m_headerGrid->editCurrentCell();
    m_descrizioneOfferta = m_headerGrid->isEditing();
    return false;
}

bool frmVORInteressi::descrizioniPresenti() {
    for (int pos = 0; pos < m_headers->recordCount(); ++pos) {
        const wa::RowRef h = m_headers->rowAt(pos);
        if (h.getInt(Tipo) == 1 || h.status() == wa::StatusDeleted || h.status() == wa::StatusRead) continue;
        if (!h.getText(Descrizione).trimmed().isEmpty()) continue;
        // Moving to another header reads its rows: the rates typed here are not dropped for it.
        if (pos == m_rowsOwner || !m_bTassiModificati) {
            if (pos != m_headers->absolutePosition()) {
                m_headers->setAbsolutePosition(pos);
                if (!m_headerGrid->syncFromWorkArea()) return false;  // the cell left keeps the keyboard
            }
            descrizioneVerifica();
        } else {
            descrizioneVuota();
        }
        return false;
    }
    return true;
}

void frmVORInteressi::connectHeaderGrid() {
    grid::DataGrid* g = m_headerGrid;
    m_headerFrame = new dated::GridFrame(g, {});
    // Every move, also to another cell of the same header, reads its rows again.
    connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                if (m_loadingList || now == before || !now.isValid()) return;
                // Rates typed and not saved (the user sent to their table's description)
                // stay: read again from the file, they would be gone unsaved.
                if (m_bTassiModificati && now.row() == m_rowsOwner) return;
                headerRowChanged();
            });
    connect(g, &grid::DataGrid::beforeRowColChange, this, [this, g](bool& cancel) {
        if (!cancel && !descrizioneVerifica()) cancel = true;
        if (cancel) return;
        // Rates still typed for their table (the user sent to its description) are asked
        // about before another table's rows replace them, as on leaving the rows.
        const int to = g->moveTargetRow();
        if (!m_bTassiModificati || to < 0 || to == m_rowsOwner || !m_headers || to >= m_headers->recordCount()) return;
        switch (support::Messaggi().Messaggio(QStringLiteral("MG"), 2100)) {
        case prompt::Yes: {
            // Saved after the move in hand is over (the save reads the list again), then
            // the table clicked is shown.
            cancel = true;
            g->holdMoveKeepingCell();  // held for the answer: the cell left passed its check
            const QString clicked = m_headers->rowAt(to).getText(Codice);
            QTimer::singleShot(0, this, [this, clicked] {
                Update();
                if (m_bTassiModificati || modified() || !m_headers) return;
                for (int pos = 0; pos < m_headers->recordCount(); ++pos) {
                    if (m_headers->rowAt(pos).getText(Codice) != clicked) continue;
                    m_headers->setAbsolutePosition(pos);
                    (void)m_headerGrid->syncFromWorkArea();
                    break;
                }
            });
            break;
        }
        case prompt::No: m_bTassiModificati = false; break;  // the typed rates go with the table left
        default:
            // Kept for the answer, not refused: the description typed stays when Esc follows.
            cancel = true;
            g->holdMoveKeepingCell();
            break;
        }
    });
    connect(g, &grid::DataGrid::beforeColEdit, this, [this](int, bool& cancel) {
        // The category tables are listed for reference only.
        if (currentHeaderTipo() == 1) cancel = true;
        if (cancel || currentHeaderTipo() < 0) return;
        // Starting to edit a header counts as changing it.
        setModified(true);
        if (m_headers->status() == wa::StatusRead) {
            m_headers->setStatusAt(m_headers->absolutePosition(), wa::StatusChanged);
            m_headerGrid->viewport()->update();
        }
    });
    connect(g, &grid::DataGrid::afterColUpdate, this, [this](int) {
        setModified(true);
        m_txtDescrizione->setText(m_headers->getText(Descrizione));
    });
    // A blank description is taken into the header: leaving its cell refuses it, once.
    connect(g, &grid::DataGrid::keyPress, this, [this, g](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F6) {
            key = 0;
            m_rowsGrid->setFocus();
            return;
        }
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || g->currentColumn() != HDescrizione) return;
        key = 0;
        if (!g->commitEdit() || !descrizioneVerifica()) return;
        if (!m_headers || m_headers->bof() || m_headers->eof()) return;
        const wa::RowStatus state = m_headers->status();
        if (state == wa::StatusNew || state == wa::StatusChanged) {
            // A table being written goes on to its rates, where they stand.
            m_rowsGrid->setFocus();
            return;
        }
        // Any other goes on to the next table, after the last to the first, and its rates.
        m_headers->setAbsolutePosition((m_headers->absolutePosition() + 1) % m_headers->recordCount());
        (void)g->syncFromWorkArea();  // refused, the header left keeps the keyboard
    });
    m_headerFrame->mayToggle = [this](int row) { return m_headers->rowAt(row).getInt(Tipo) == 0; };
    m_headerFrame->toggled = [this](int) { setModified(true); };
    // The tips tell of the current header, whatever row the pointer is on.
    connect(g, &grid::DataGrid::cellTip, this, [this](int, int col, QString& text) {
        text.clear();
        if (!m_headers || m_headers->bof() || m_headers->eof()) return;
        switch (col) {
        case HDescrizione: text = QStringLiteral("Descrizione della Tabella Tassi"); break;
        case HStato: {
            static const char* states[4] = {"Nuova Tabella Tassi", "Tabella Tassi OK", "Tabella Tassi Modificata",
                                            "Tabella Tassi Eliminata (Doppio Click per Ripristinare)"};
            const int state = int(m_headers->status());
            if (state >= 0 && state < 4) text = QString::fromUtf8(states[state]);
            break;
        }
        case HTipo:
            text = m_headers->getInt(Tipo) == 0 ? QStringLiteral("Tabella Tassi specifica del Conto")
                                                : QStringLiteral("Tabella Tassi generale dell'Appicazione");
            break;
        case HUpdate:
            text = m_headers->getInt(interessi::Update) == 0 ? QStringLiteral("Tabella Tassi Ruriridota")
                                                             : QStringLiteral("Tabella Tassi NON Ruriridota");
            break;
        default: break;
        }
    });
}

// ---- rows grid ---------------------------------------------------------------------------

void frmVORInteressi::connectRowsGrid() {
    grid::DataGrid* g = m_rowsGrid;
    // Editing a row leaves its own state: the change marks its table, and 2 on a row means
    // restored after a deletion mark.
    m_rowsFrame = new dated::GridFrame(g, {kStateColumn, dated::rateStateTips(), /*keepStatusWhileEdited=*/true});
    m_rowsFrame->mayToggle = [this](int) { return m_rows && rowsEditable(); };
    m_rowsFrame->toggled = [this](int) {
        m_bTassiModificati = true;
        setModified(true);
        markHeaderChanged();
    };
    // Esc on a written cell puts its row back: the flags and the header's state follow.
    connect(g, &grid::DataGrid::cellPending, this, [this, g](int) {
        if (g->pendingCellCount() > 1) return;
        m_beforePending.tassiModificati = m_bTassiModificati;
        m_beforePending.editedColumn = m_editedColumn;
        m_beforePending.owner = m_rowsOwner;
        m_beforePending.headerStatus =
            m_headers && m_rowsOwner >= 0 && m_rowsOwner < m_headers->recordCount()
                ? int(m_headers->rowAt(m_rowsOwner).status()) : -1;
        m_beforePending.average = m_txtTassoMedio->text();
    });
    connect(g, &grid::DataGrid::cellRestored, this, [this, g](int) {
        if (g->pendingCellCount() > 0) return;
        m_bTassiModificati = m_beforePending.tassiModificati;
        m_editedColumn = m_beforePending.editedColumn;
        if (m_headers && m_beforePending.headerStatus >= 0 && m_beforePending.owner == m_rowsOwner &&
            m_rowsOwner < m_headers->recordCount())
            m_headers->setStatusAt(m_rowsOwner, static_cast<wa::RowStatus>(m_beforePending.headerStatus));
        m_txtTassoMedio->setText(m_beforePending.average);
        m_headerGrid->viewport()->update();
    });
    m_rowsFrame->committed = [this](int col) {
        m_editedColumn = col;
        m_bTassiModificati = true;
        setModified(true);
        const wa::RowStatus state = m_rows->status();
        m_rows->setBool(Digitata, true);
        m_rows->setStatus(state);
        markHeaderChanged();
    };
    connect(g, &grid::DataGrid::beforeColEdit, this, [this](int, bool& cancel) {
        // Every general table, not only the category ones: rates typed there would be lost.
        cancel = currentHeaderTipo() != 0 || !rowsEditable();
    });
    connect(g, &grid::DataGrid::beforeRowColChange, this, [this, g](bool& cancel) {
        if (!m_rows || !rowsEditable()) return;
        const int col = g->currentColumn();
        dated::GridBandCells cells(m_rowsGrid, *m_rows, Digitata, LatoDigitato);
        const wa::RowStatus state = m_rows->status();
        const bandrows::CellCheck check = checker().leaveCell(col, cells, m_editedColumn == col);
        m_rows->setStatus(state);  // cells written by the check leave the state as it was
        if (check.verdict == bandrows::CellVerdict::Refuse) {
            // Still the typed value: once it passes, its twin limit follows it.
            cancel = true;
            m_rowsFrame->refuse(check.column, false);  // a date part beeps before its box
        } else {
            m_editedColumn = -1;
            m_rowsFrame->selectCellText();
        }
    });
    connect(g, &grid::DataGrid::keyPress, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) enterPressed(key);
    });
    connect(g, &grid::DataGrid::focusGained, this, [this] {
        // Not in a general table's rows: the save never writes them, so a row added there
        // would be asked for saving and then silently not stored.
        if (m_rows && m_rows->recordCount() == 0 && rowsEditable()) RigaTassi_Aggiungi();
    });
    connect(g, &grid::DataGrid::beforeFocusLeave, this, [this, g](bool& cancel) {
        if (!m_bTassiModificati || m_toHeader) return;
        switch (support::Messaggi().Messaggio(QStringLiteral("MG"), 2100)) {
        case prompt::Yes:
            m_descrizioneOfferta = false;
            Update();
            // Saved, the click goes on to what it was for (another table is shown); a save
            // that failed or was refused keeps the rows and the focus in them.
            cancel = m_bTassiModificati;
            if (cancel && m_descrizioneOfferta) {
                // Stopped for the table's missing description, now offered in edit: the
                // focus stays there with the rates kept typed. Taken back to the rows, the
                // only control that reaches the description would ask again, and only
                // No, dropping the rates, would let the user go on.
                cancel = false;
                g->swallowClickInHand();
            }
            break;
        case prompt::No:
            m_bTassiModificati = false;  // the typed rates go with the table left
            break;
        default:
            // Cancel keeps the table, its typed rates and the focus: with the flag cleared
            // the click would go on and load the table clicked over the rates, unsaved.
            cancel = true;
            break;
        }
    });
    connect(g, &grid::DataGrid::cellTip, this, [this, g](int, int col, QString& text) {
        static const char* dates[4] = {"Data", "Giorno", "Mese", "Anno"};
        if (col < 4) {
            text = QString::fromLatin1(dates[col]) + QStringLiteral(" Inizio Applicazione del Tasso");
        } else if (col == kStateColumn) {
            return;  // the frame's
        } else {
            const int offset = (col - 4) % 4;
            const bool limited = vb::ParseNumber(g->text(col + 1)).value_or(0) != 0;
            if (offset == 0)
                text = limited ? QStringLiteral("Tasso percentuale applicato fino all'importo limite ")
                               : QStringLiteral("Tasso percentuale applicato ");
            else if (offset == 1)
                text = limited ? QStringLiteral("Percentuale di CMS applicata fino all'importo limite ")
                               : QStringLiteral("Percentuale di CMS applicata ");
            else
                text = offset == 2 ? QStringLiteral("Importo Limite in Euro") : QStringLiteral("Importo Limite in Lire");
        }
    });
}

void frmVORInteressi::enterPressed(int& key) {
    grid::DataGrid* g = m_rowsGrid;
    if (!m_rows || m_rows->eof() || m_rows->bof()) return;
    const int col = g->currentColumn();
    dated::GridBandCells cells(m_rowsGrid, *m_rows, Digitata, LatoDigitato);
    // A typed limit is checked (and its twin written) before the row is judged.
    const bool edited = g->isEditing() && g->currentCellText() != g->text(col);
    if (!g->commitEdit()) {
        key = 0;
        return;
    }
    const wa::RowStatus state = m_rows->status();
    const auto done = checker().complete(col, cells, lire());
    if (!done.handled) {
        m_rows->setStatus(state);
        return;  // the grid moves on; the cell check follows
    }
    key = 0;
    if (edited) {
        const auto [band, offset] = checker().layout().cellOf(col);
        if (band >= 0 && offset >= 2) cells.limitTyped(band, offset == 2 ? bandrows::Side::Euro : bandrows::Side::Lire);
    }
    m_rows->setStatus(state);  // what the completion wrote leaves the row's state
    if (done.date) m_dUltimaVariazione = done.date;
    if (!done.accepted) {
        g->editCurrentCell();
        return;
    }
    // The cell left meets its check before the next row is stood on, or added.
    if (!g->finishEdit()) return;
    // A new row completed is typed, one confirmed without rates too; a row read and left
    // as it was changes nothing.
    if (rowsEditable() && m_rows->status() == wa::StatusNew) {
        m_bTassiModificati = true;
        setModified(true);
        markHeaderChanged();
    }
    m_RigaCopiata = bandsOf(*m_rows);
    m_rows->moveNext();
    if (m_rows->eof()) {
        if (m_nTipoElenco == 2) {
            RigaTassi_Aggiungi();
        } else {
            m_rows->moveFirst();
        }
    }
    m_editedColumn = -1;
    g->syncReloaded();
    g->offerCell(1);
}
