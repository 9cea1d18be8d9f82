#include "mortgage/frmZELMora.h"

#include "mortgage/date_cells_ui.h"
#include "mortgage/frame_button_ui.h"
#include "platform/clock.h"
#include "platform/commit_step.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "reference/dated_grid_frame.h"
#include "schema/columns.h"
#include "shell/beep_prompt.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/mortgage_windows.h"
#include "shell/report_launch.h"
#include "shell/window_frame.h"
#include "shell/window_geometry.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

namespace L = mortgage::late;
using modVORComune::toPixels;

// Placed by itself: kept, else centred on the screen.
constexpr shell::WorkingForm::Design kDesign{shell::windowKey::ZEL_MORA, "frmZELMora", "ZEL_MORE",
                                             {.widthTwips = 5430,
                                              .heightTwips = 7230,
                                              .minimizeButton = false,
                                              .maximizeButton = false,
                                              .place = shell::WindowFrame::Place::AsOpened},
                                             "ZEL"};
const QString kTitle = QStringLiteral("ZEL");
constexpr int kFrameWidth = 5330, kFrameHeight = 1185;
constexpr int kDesignWidths[frmZELMora::ColumnCount] = {1826, 714, 714, 1402, 1244, 2170, 2170, 556};

void showBox(const QString& text) {
    prompt::current().message(prompt::Icon::Critical, prompt::Buttons::OK, kTitle, text);
}

}  // namespace

frmZELMora::frmZELMora(QWidget* parent) : WorkingForm(kDesign, parent) {
    setWindowTitle(QStringLiteral("ZEL - Gestione Tabella Tassi di Mora"));
    mortgage::setGreyFace(this);
    setFont(QFont(QStringLiteral("Tahoma")));

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->resize(toPixels(kFrameWidth), toPixels(kFrameHeight));
    m_stampa = mortgage::frameButton(m_frame, "cmdStampa", "&Stampa", QStyle::SP_FileDialogContentsView, 60);
    m_salva = mortgage::frameButton(m_frame, "cmdSalva", "&Salva", QStyle::SP_DialogSaveButton, 1395);
    connect(m_salva, &QToolButton::clicked, this, [this] { Update(); });
    connect(m_stampa, &QToolButton::clicked, this, [this] { Stampa(); });

    try {
        buildGrid();
        setTabOrder(m_grid, m_stampa);
        setTabOrder(m_stampa, m_salva);
        place();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmZELMora"), kTitle);
    }
}

frmZELMora::~frmZELMora() = default;

void frmZELMora::buildGrid() {
    // Column widths read from the window's sub-key, never written back.
    const WindowGeometry geometry(QStringLiteral("ZEL_MORE"));
    m_widths = geometry.columnWidths(std::vector<int>(std::begin(kDesignWidths), std::end(kDesignWidths)));

    const auto area = L::newArea();
    const char* captions[ColumnCount] = {"Data Variazione", "GG", "MM", "AA", "Mora %", "Mora €", "Mora £", "S"};
    const int fields[ColumnCount] = {L::XXX_DataRuriridomento, L::XXX_Giorno, L::XXX_Mese, L::XXX_Anno,
                                     L::XXX_PMora, L::XXX_VEMora, L::XXX_VLMora, -1};
    std::vector<grid::Column> cols(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c) {
        grid::Column& col = cols[std::size_t(c)];
        if (c == colStato) col = dated::stateColumn(QStringLiteral("S"));
        else col.field = area->fieldDef(fields[c]).name;
        col.caption = QString::fromUtf8(captions[c]);
        col.width = toPixels(m_widths[std::size_t(c)]);
    }
    cols[colData].visible = false;
    cols[colData].locked = true;
    cols[colData].mask = QStringLiteral("dd/mm/yyyy");
    for (int c : {colGiorno, colMese, colAnno}) cols[std::size_t(c)].align = Qt::AlignCenter;
    cols[colPMora].mask = QString();  // general number: the rate as typed
    cols[colVEMora].currency = grid::Currency::Euro;
    cols[colVEMora].mask = support::Ambiente().FormatoEuro();
    cols[colVLMora].currency = grid::Currency::Lire;
    cols[colVLMora].mask = support::Ambiente().FormatoLire();
    m_grid->setColumns(std::move(cols));
    m_grid->setAllowEdits(false);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    m_grid->horizontalHeader()->setMinimumHeight(2 * m_grid->horizontalHeader()->fontMetrics().height() + 6);  // headings of two lines
    // A width the user drags stays for the window's life: the next load lays it out again.
    connect(m_grid, &grid::DataGrid::columnWidthChanged, this, [this](int col, int width) {
        if (col >= 0 && col < ColumnCount) m_widths[std::size_t(col)] = modVORComune::toTwips(width);
    });

    dated::GridFrame::Settings settings;
    settings.stateColumn = colStato;
    // An edit changes a row's values, not its state: a read row stays read, a deleted one deleted.
    settings.keepStatusWhileEdited = true;
    settings.stateTips = {QStringLiteral("Nuovo tasso di Mora"), QStringLiteral("Tasso di Mora OK"),
                          QStringLiteral("Tasso di Mora Modificato"),
                          QStringLiteral("Tasso di Mora Eliminato (Doppio Click per Ripristinare)")};
    m_gridFrame = new dated::GridFrame(m_grid, settings);
    m_gridFrame->toggled = [this](int) { setModified(true); };
    m_gridFrame->committed = [this](int) {
        // A proposal the user typed into is confirmed by the edit: left proposed, the save
        // would drop the rate just typed without a word.
        if (m_area && !m_area->bof() && !m_area->eof() && m_area->status() == wa::StatusNew)
            m_area->setStatus(wa::StatusChanged);
        m_grid->viewport()->update();
        setModified(true);
    };
    mortgage::takeLeadingNumbers(m_grid, colGiorno);
    // A rate or amount that is no number stays in its cell without a box.
    connect(m_grid, &grid::DataGrid::dataError, this, [this](long number, const QString&, bool& show) {
        if (number == vb::ErrorCode::TypeMismatch && m_grid->currentColumn() >= colPMora) show = false;
    });
    connect(m_grid, &grid::DataGrid::beforeRowColChange, this, [this](bool& cancel) {
        if (!checkCell(m_grid->currentColumn())) cancel = true;
    });
    connect(m_grid, &grid::DataGrid::keyPress, this, [this](int& key, Qt::KeyboardModifiers) { enterPressed(key); });
    connect(m_grid, &grid::DataGrid::focusGained, this, [this] {
        try {
            support::Utilita().FocusRipristina(this);
            if (m_area && m_area->recordCount() == 0) TassoMora_Aggiungi();
            // Refused, the cell left keeps the keyboard, its text as the refusal left it.
            if (m_area && m_area->recordCount() > 0 && !m_grid->setCurrentColumn(colGiorno)) return;
            m_gridFrame->selectCellText();
        } catch (const vb::Error&) {
            // the grid works on as it is
        }
    });
    m_grid->setCellTipDelay(1000);  // the tip after the pointer rests a second
    connect(m_grid, &grid::DataGrid::cellTip, this, [](int, int col, QString& text) {
        static const char* tips[ColumnCount] = {nullptr,
                                                "Giorno Inizio Applicazione del Tasso",
                                                "Mese Inizio Applicazione del Tasso",
                                                "Anno Inizio Applicazione del Tasso",
                                                "Tasso di Mora percentuale applicato ",
                                                "Importo di Mora in Euro",
                                                "Importo di Mora in Lire",
                                                nullptr};
        if (col == colStato) return;  // the grid frame's
        text = col >= 0 && col < ColumnCount && tips[col] ? QString::fromUtf8(tips[col]) : QString();
    });
}

void frmZELMora::place() {
    // Its design width always; the kept height (whatever width is kept) and place, never
    // written back. Centred on the screen: the bank side's main window is not open on the
    // mortgage side.
    WindowGeometry(QStringLiteral("ZEL_MORE"))
        .restore(this, 0,
                 WindowGeometry::Taking{
                     .width = false, .nonzeroTest = true, .centreOnScreen = true, .bySidesTaken = true});
}

void frmZELMora::resizeEvent(QResizeEvent* e) {
    WorkingForm::resizeEvent(e);
    m_frame->setGeometry(
        shell::keptInside(this, QRect(0, 0, shell::insideUpTo(this, QSize(100, 0)).width(), m_frame->height())));
    const QSize gridTo = shell::insideUpTo(this, QSize(120, 580));
    m_grid->setGeometry(
        shell::keptInside(this, QRect(0, m_frame->height(), gridTo.width(), gridTo.height() - m_frame->height())));
}

bool frmZELMora::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, [this] { activated(); });
    return WorkingForm::event(e);
}

shell::Verbs frmZELMora::offeredVerbs() const { return shell::Verb::Update | shell::Verb::Stampa; }

void frmZELMora::activated() {
    // Read at the first activation only: rereading at every activation would throw away the
    // rows typed and not yet saved whenever the user looked at another window. Every later
    // one gives the grid back its editing and the focus.
    if (m_activating) return;
    if (m_activated) {
        Edit();
        return;
    }
    const QScopedValueRollback busy(m_activating, true);
    try {
        if (!firstActivation()) return;
        m_activated = true;
        watchGrids();  // Esc on a refused value would leave the change flag set
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Attivazione Form frmZELMora"), kTitle);
    }
}

bool frmZELMora::firstActivation() {
    const db::ConnectionPtr conn = support::Ambiente().ConnConto();
    if (!conn) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di mutuo aperto"));
    bindConnection(conn);
    if (!TestataMora_Carica()) return false;
    Edit();
    return true;
}

void frmZELMora::Edit() {
    m_grid->setAllowEdits(true);
    // The grid that holds the focus (its cell editor open on a value, say) keeps it as it is.
    QWidget* focus = focusWidget();
    if (focus != m_grid && !m_grid->isAncestorOf(focus)) m_grid->setFocus();
}

bool frmZELMora::TestataMora_Carica() {
    L::Header header;
    try {
        header = L::loadHeader(*boundConnection());
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Apertura Testata Tabella Tassi"), kTitle, prompt::EndsAt::Operation);
        return false;
    }
    std::shared_ptr<wa::WorkArea> area;
    try {
        area = L::loadRows(*boundConnection(), header.id);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Apertura Tabella Tassi di Mora"), kTitle, prompt::EndsAt::Operation);
        // The grid stays as it was, not editable at the first load: the rows read before the
        // error, saved, would replace every stored rate.
        return false;
    }
    try {
        m_area = area;
        m_grid->setWorkArea(m_area);
        // Only the amount of the currency in force is shown: the save keeps that one and
        // derives the other from it, so an amount typed into the other currency's column
        // would be replaced by the conversion without a word.
        shell::GrigliaFormatta(*m_grid, support::Ambiente().ValutaLire());
        if (m_area->recordCount() == 0) TassoMora_Aggiungi();
        m_grid->setColumnVisible(colStato, true);
        m_grid->setAllowEdits(true);
        for (int c = 0; c < ColumnCount; ++c)
            if (m_grid->column(c).visible && m_widths[std::size_t(c)] > 0)
                m_grid->setColumnWidth(c, toPixels(m_widths[std::size_t(c)]));
        // After each load the grid spans the panel less 30 twips; a resize lays it out by
        // the window's own rule.
        m_grid->setGeometry(shell::keptInside(
            this, QRect(m_grid->pos(), QSize(m_frame->width() - toPixels(30),
                                             shell::insideUpTo(this, QSize(0, 450)).height() - m_frame->height()))));
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Apertura Tabella Tassi di Mora"), kTitle, prompt::EndsAt::Operation);
    }
    return true;
}

void frmZELMora::TassoMora_Aggiungi() {
    if (!m_area) return;
    const int before = m_area->recordCount();
    try {
        L::propose(*m_area, m_copia,
                   bandrows::BandRowChecker::nextRowDate(m_area->recordCount() == 0, m_copia.data, vb::Today()));
        m_grid->syncReloaded();
        setModified(true);
    } catch (const vb::Error& e) {
        if (m_area->recordCount() > before) {
            m_area->moveLast();
            m_area->deleteRow();
            m_grid->syncReloaded();
        }
        prompt::showError(e, QStringLiteral("Aggiunta Riga Tassi"), kTitle, prompt::EndsAt::Operation);
    }
}

bool frmZELMora::checkCell(int col) {
    if (!m_area || m_area->bof() || m_area->eof()) return true;
    // Cells the checks rewrite leave the row's state and the changed flag as they were.
    const wa::RowStatus state = m_area->status();
    const bool wasModified = modified();
    bool refused = false;
    int goTo = -1;
    try {
        if (col == colGiorno || col == colMese || col == colAnno) {
            mortgage::GridDateCells cells(m_grid, colData);
            // Every refusal of the date beeps, then shows its box.
            shell::BeepBeforeBox beepFirst(prompt::current());
            const schema::Campo& campo =
                schema::tracciatoTassiMora().campo(schema::ZEL_InteressiR::TIR_DataRuriridomento);
            const bandrows::BandRowChecker checker(mortgage::dateCellsLayout(colData, colGiorno, campo), beepFirst,
                                                   [] {});
            const bandrows::CellCheck check = checker.leaveCell(col, cells, true);
            refused = check.verdict == bandrows::CellVerdict::Refuse;
            goTo = check.column;
        } else if (col == colPMora || col == colVEMora || col == colVLMora) {
            const auto value = vb::ParseNumber(m_grid->currentCellText().trimmed());
            if (!value) {
                refused = true;
            } else if (col == colPMora) {
                const double rate = vb::Single(*value);
                if (rate < 0 || rate > 100) {
                    refused = true;
                    showBox(QStringLiteral("Attenzione !!\r\nErrore nel Tasso Immesso\r\n(deve essere >=0 e <=100)"));
                }
            } else if (*value < 0) {
                refused = true;
                showBox(QStringLiteral(
                    "Attenzione !!\r\nErrore nel valore di Mora immesso\r\n(deve essere maggiore o uguale a 0)"));
            }
        }
    } catch (const vb::Error&) {
        // an unexpected failure ends the check; a refusal decided before it stands
    }
    m_area->setStatus(state);
    setModified(wasModified);
    if (refused) m_gridFrame->refuse(goTo, false);  // a date part beeps before its box
    else m_gridFrame->selectCellText();
    return !refused;
}

void frmZELMora::enterPressed(int& key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    const int col = m_grid->currentColumn();
    if (col != colVEMora && col != colVLMora) return;
    key = 0;
    try {
        if (!m_area || m_area->bof() || m_area->eof()) return;
        // A row copied is a verb: whatever is typed or pending in the window passes first.
        // The amount is checked as it stands even when not typed.
        if (!commitstep::commitTyped(this) || !checkCell(col)) return;
        if (m_area->status() == wa::StatusNew) {
            m_area->setStatus(wa::StatusChanged);
            setModified(true);
        }
        m_copia = L::copyOf(*m_area);
        m_area->moveNext();
        if (m_area->eof()) TassoMora_Aggiungi();
        m_grid->syncReloaded();
        m_grid->offerCell(colGiorno);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Copia Riga Tassi"), kTitle, prompt::EndsAt::Operation);
    }
}

void frmZELMora::Update() {
    if (!m_area || !m_grid->finishEdit()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        L::save(*boundConnection(), *m_area, support::Ambiente().ValutaLire(), vb::Today());
        QApplication::restoreOverrideCursor();
    } catch (const vb::Error& e) {
        QApplication::restoreOverrideCursor();
        m_grid->syncReloaded();  // the rows stand sorted by date
        prompt::showError(e, QStringLiteral("Scrittura Tabella Tassi di Mora "), kTitle, prompt::EndsAt::Operation);
        return;
    }
    setModified(false);
    TestataMora_Carica();
    m_grid->setFocus();
}

void frmZELMora::Stampa() {
    const QString code = QStringLiteral("ZEL_TASSIMORA_01");
    try {
        const db::ConnectionPtr conn = boundConnection();
        const bool lire = support::Ambiente().ValutaLire();
        shell::DirectLaunch d;
        d.codiceReport = code;
        d.codiceInizio = d.codiceFine = QStringLiteral(" ");
        d.dataInizio = d.dataFine = vb::Today();
        d.values.n[2] = lire;
        d.values.valutaLire = lire;
        d.values.x = {QStringLiteral("Tabella Tassi di Mora"), QStringLiteral("0"), QString()};
        d.tableSource = {0, 1, 1, -1, -1, -1, -1, -1, -1, -1};
        d.other = conn;
        d.windowTitle = windowTitle();
        d.errorTitle = QStringLiteral("VOR Analisi Trimestrale");
        d.nomeArchivio = QFileInfo(conn->path()).completeBaseName();
        d.parent = this;
        shell::Rapporto_LancioDiretto(d);
    } catch (const vb::Error& e) {
        prompt::current().message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Analisi Trimestrale"),
                                  QStringLiteral("Attenzione !!\r\nErrore %1 %2\r\nLancio Rapporto %3")
                                      .arg(e.number())
                                      .arg(e.description(), code));
    }
}
