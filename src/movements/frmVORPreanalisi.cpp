#include "movements/frmVORPreanalisi.h"

#include "engine/error_boxes.h"
#include "movements/bar_progress.h"
#include "movements/ledger_popup.h"
#include "platform/error.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/grid_model.h"
#include "platform/prompt.h"
#include "reference/dated_grid_frame.h"
#include "schema/record_fields.h"
#include "schema/columns.h"
#include "schema/date_span.h"
#include "schema/sql.h"
#include "shell/account_database.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/report_launch.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "shell/window_registry.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"
#include "support/messaggi.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <optional>

namespace Num = preanalisi::Num;
namespace Cbx = preanalisi::Cbx;

namespace {

constexpr shell::WorkingForm::Design kDesign{
    shell::windowKey::MOVI_PREAN, "frmVORPreanalisi", "VOR_PREANALISI",
    {.widthTwips = 15000, .heightTwips = 9000, .place = shell::WindowFrame::Place::Maximised}};

const QString kAttenzione = QStringLiteral("Attenzione !!\r\n");
const QString kTitolo = QStringLiteral("Stampa Movimenti di Preanalisi");

// Columns of the numbers grid; 6 to 8 name nothing of the rows and stay hidden.
enum ColN { NData, NVLNumeri, NVENumeri, NGiorni, NVLSaldo, NVESaldo, NCausale, NCausaleID, NOperazione,
            NVLImporto, NVEImporto, NStato, NNote, NID, NColonne };
// Columns of the charge grid.
enum ColC { CData, CVLCredito, CVECredito, CVLDebito, CVEDebito, CVLCms, CVECms, CVLSpese, CVESpese, CStato,
            CColonne };

constexpr int kWidthsN[NColonne] = {1800, 1700, 1700, 600, 1700, 1700, 3000, 0, 0, 1700, 1700, 300, 3000, 0};
constexpr int kWidthsC[CColonne] = {1800, 1300, 1300, 1300, 1300, 1300, 1300, 1300, 1300, 300};

grid::Column amount(const char* field, const char* caption, grid::Currency currency) {
    grid::Column c{QString::fromLatin1(field), QString::fromUtf8(caption)};
    c.currency = currency;
    return c;
}

grid::Column dateColumn(const char* caption) {
    grid::Column c{QStringLiteral("XXX_DataRuriridomento"), QString::fromUtf8(caption)};
    c.mask = QStringLiteral("dd/mm/yyyy");
    c.button = true;
    c.align = Qt::AlignCenter;
    return c;
}

std::vector<grid::Column> numbersColumns() {
    using grid::Currency;
    std::vector<grid::Column> cols(NColonne);
    cols[NData] = dateColumn("Data Decorrenza");
    cols[NVLNumeri] = amount("XXX_VLNumeri", "Numeri £ (+/-)", Currency::Lire);
    cols[NVENumeri] = amount("XXX_VENumeri", "Numeri € (+/-)", Currency::Euro);
    cols[NGiorni] = {QStringLiteral("XXX_Giorni"), QStringLiteral("Giorni")};
    cols[NVLSaldo] = amount("XXX_VLSaldo", "Saldo £", Currency::Lire);
    cols[NVESaldo] = amount("XXX_VESaldo", "Saldo €", Currency::Euro);
    cols[NCausale] = {QString(), QStringLiteral("Causale")};
    cols[NCausaleID] = {QString(), QStringLiteral("Causale")};
    cols[NOperazione] = {QString(), QStringLiteral("O")};
    cols[NVLImporto] = amount("XXX_VLImporto", "Imp. Mov. £", Currency::Lire);
    cols[NVEImporto] = amount("XXX_VEImporto", "Imp. Mov. €", Currency::Euro);
    cols[NStato] = dated::stateColumn(QStringLiteral("S"));
    cols[NNote] = {QStringLiteral("Descrizione"), QStringLiteral("Note")};
    cols[NNote].maxLength = 32;
    cols[NID] = {QStringLiteral("XXX_ID"), QStringLiteral("N.O.")};
    for (int c : {NCausale, NCausaleID, NOperazione, NID}) {
        cols[std::size_t(c)].visible = false;
        cols[std::size_t(c)].locked = true;
    }
    for (int c = 0; c < NColonne; ++c) cols[std::size_t(c)].width = modVORComune::toPixels(kWidthsN[c]);
    return cols;
}

std::vector<grid::Column> chargeColumns() {
    using grid::Currency;
    std::vector<grid::Column> cols(CColonne);
    cols[CData] = dateColumn("Data Operazione");
    cols[CVLCredito] = amount("XXX_VLInteressiA", "Int. Credito £", Currency::Lire);
    cols[CVECredito] = amount("XXX_VEInteressiA", "Int. Credito €", Currency::Euro);
    cols[CVLDebito] = amount("XXX_VLInteressiD", "Int. Debito £", Currency::Lire);
    cols[CVEDebito] = amount("XXX_VEInteressiD", "Int. Debito €", Currency::Euro);
    cols[CVLCms] = amount("XXX_VLCms", "CMS £", Currency::Lire);
    cols[CVECms] = amount("XXX_VECms", "CMS €", Currency::Euro);
    cols[CVLSpese] = amount("XXX_VLSpese", "Spese £", Currency::Lire);
    cols[CVESpese] = amount("XXX_VESpese", "Spese €", Currency::Euro);
    cols[CStato] = dated::stateColumn(QStringLiteral("S"));
    for (int c = 0; c < CColonne; ++c) cols[std::size_t(c)].width = modVORComune::toPixels(kWidthsC[c]);
    return cols;
}

std::array<QString, 4> stateTips() {
    std::array<QString, 4> tips;
    for (int s = 0; s < 4; ++s) tips[std::size_t(s)] = modVORMain::Stato_Descrizione(s);
    return tips;
}

struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

void critical(const QString& text) {
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"), text);
}

// The standard error box of the elaboration, the save and the generation: their text
// ends at the operation, with no line break after it.
void errorBox(const vb::Error& e, const QString& operation) {
    critical(prompt::standardErrorText(e.number(), e.description(), operation, prompt::EndsAt::Operation));
}

// Another row of the area dated `data`, the current one left out: the grid checks a
// typed date before it stores it.
bool altraRigaConData(const wa::WorkArea& area, vb::Date data) {
    const int current = area.bof() || area.eof() ? -1 : area.absolutePosition();
    for (int i = 0; i < area.recordCount(); ++i) {
        if (i == current) continue;
        const wa::RowRef r = area.rowAt(i);
        if (!r.isNull(0) && r.getDate(0) == data) return true;
    }
    return false;
}

}  // namespace

frmVORPreanalisi::frmVORPreanalisi(QWidget* parent) : WorkingForm(kDesign, parent) {
    setWindowTitle(QStringLiteral("Registrazione Movimenti di Preanalisi"));
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(grey);

    auto* header = new QGroupBox(this);  // frmTestata: a frame without caption
    header->setObjectName(QStringLiteral("frmTestata"));
    buildHeader(header);

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grdDataGrid1"));
    m_grid->setAccessibleName(QStringLiteral("Numeri"));
    m_grid->setColumns(numbersColumns());
    m_gridCBX = new grid::DataGrid(this);
    m_gridCBX->setObjectName(QStringLiteral("grdDataGridCBX"));
    m_gridCBX->setAccessibleName(QStringLiteral("Interessi, Cms e Spese"));
    m_gridCBX->setColumns(chargeColumns());
    for (grid::DataGrid* g : {m_grid, m_gridCBX}) {
        g->setAllowEdits(false);
        g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    }

    // Header and grids are placed at every resize (Form_Resize), not by a layout.
    m_header = header;
    setTabOrder(m_grid, m_gridCBX);

    m_frame = new dated::GridFrame(m_grid, {NStato, stateTips()});
    // The charges supply no tips of their own: each cell shows the grid's.
    m_frameCBX = new dated::GridFrame(m_gridCBX, {CStato, {}, false, false});
    connectGrid(m_grid, false);
    connectGrid(m_gridCBX, true);

    // The date panel floats over the grids, outside the layout.
    m_panel = new movimenti::PannelloCambiaData(this);
    m_panel->setObjectName(QStringLiteral("MVDataDoc"));
    m_panel->registra = [this](vb::Date data) { registraData(data); };
    connect(m_panel->calendario(), &QCalendarWidget::activated, this, &frmVORPreanalisi::cmdDataContabileOK_Click);
    connect(m_panel->annullaButton(), &QPushButton::clicked, this, &frmVORPreanalisi::cmdDataContabileAnnulla_Click);

    // The amounts start in the program's currency: the grids show it, and with the
    // program in Lire the Lire typed would be overwritten by the conversion of no Euro.
    m_bLire = support::Ambiente().ValutaLire();
    Form_Load();
}

frmVORPreanalisi::~frmVORPreanalisi() = default;

void frmVORPreanalisi::buildHeader(QWidget* header) {
    QFont small = font();
    small.setPointSizeF(6.75);
    m_cmdElabora = new QPushButton(QStringLiteral("&Elabora"), header);
    m_cmdElabora->setObjectName(QStringLiteral("cmdElabora"));
    m_cmdCrea = new QPushButton(QStringLiteral("&Crea Movimenti"), header);
    m_cmdCrea->setObjectName(QStringLiteral("cmdCrea"));
    using modVORComune::toPixels;
    // At their design places, in twips.
    const auto place = [](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
    };
    for (QPushButton* b : {m_cmdElabora, m_cmdCrea}) b->setFont(small);
    place(m_cmdElabora, 30, 120, 1215, 795);
    place(m_cmdCrea, 1260, 120, 1215, 795);
    m_frame2 = new QGroupBox(QStringLiteral(" Divisore "), header);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    QFont smallFonts(QStringLiteral("Small Fonts"));
    smallFonts.setPointSizeF(6.75);
    m_frame2->setFont(smallFonts);
    place(m_frame2, 2490, 120, 1365, 795);
    QFont options = smallFonts;  // the two captions of a line fit the frame's width
    options.setPointSizeF(6);
    const char* captions[] = {"1", "10", "100", "1000"};
    for (int i = 0; i < 4; ++i) {
        auto* o = new QRadioButton(QString::fromLatin1(captions[i]), m_frame2);
        o->setObjectName(QStringLiteral("Option2_%1").arg(i));
        QPalette blue = o->palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        o->setPalette(blue);
        // "1" and "10" above, "100" and "1000" below, each as wide as its text ("1000"
        // moved left when the font would take it past the frame's edge).
        o->setFont(options);
        const int w = o->sizeHint().width();
        const int x = i % 2 ? std::min(toPixels(660), toPixels(1365) - 1 - w) : toPixels(30);
        o->setGeometry(x, toPixels(i / 2 ? 480 : 180), w, toPixels(240));
        m_option2[std::size_t(i)] = o;
    }
    m_option2[3]->setChecked(true);
    m_progress = new QProgressBar(header);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setTextVisible(false);
    place(m_progress, 3870, 690, 9045, 225);
    m_progress->hide();
    connect(m_cmdElabora, &QPushButton::clicked, this, &frmVORPreanalisi::cmdElabora_Click);
    connect(m_cmdCrea, &QPushButton::clicked, this, &frmVORPreanalisi::cmdCrea_Click);
}

void frmVORPreanalisi::Form_Load() {
    try {
        // The small screen takes smaller fonts, widths and rows.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const bool small = screen && screen->size() == QSize(800, 600);
        std::vector<int> widths(std::begin(kWidthsN), std::end(kWidthsN));
        widths[NCausale] = widths[NNote] = small ? 2500 : 3000;
        QFont f = m_grid->font();
        f.setPointSize(small ? 8 : 10);
        for (grid::DataGrid* g : {m_grid, m_gridCBX}) {
            g->setFont(f);
            g->horizontalHeader()->setFont(f);
            g->verticalHeader()->setDefaultSectionSize(modVORComune::toPixels(small ? 240 : 280));
        }
        for (int c = 0; c < NColonne; ++c) {
            grid::Column col = m_grid->column(c);
            col.width = modVORComune::toPixels(widths[std::size_t(c)]);
            m_grid->setColumn(c, col);
        }
        grid::Column cms = m_gridCBX->column(CVECms);
        cms.width = modVORComune::toPixels(widths[NCausale]);
        m_gridCBX->setColumn(CVECms, cms);
        GrigliaImposta(m_grid, widths);
        shell::GrigliaFormatta(*m_grid, m_bLire);
        FormImposta();
        shell::GrigliaFormatta(*m_gridCBX, m_bLire);
    } catch (const vb::Error& e) {
        loadFailed(e);
    }
}

void frmVORPreanalisi::resizeEvent(QResizeEvent* event) {
    WorkingForm::resizeEvent(event);
    Form_Resize();
}

void frmVORPreanalisi::Form_Resize() {
    using modVORComune::toPixels;
    using modVORComune::toTwips;
    constexpr int kTestata = 945;
    // The heading up to 100 twips short of the window's outer right edge, the grids 400
    // twips short of its foot.
    m_header->setGeometry(0, 0, shell::insideUpTo(this, QSize(100, 0)).width(), toPixels(kTestata));
    const int larghezza = toTwips(width()) / 2 + 300;
    const int altezza = toTwips(shell::insideUpTo(this, QSize(0, 400)).height()) - kTestata;
    // A window too low for the grids keeps their heights.
    const int h = altezza > 0 ? toPixels(altezza) : m_grid->height();
    m_grid->setGeometry(0, toPixels(kTestata), toPixels(larghezza), h);
    // The two widths add up to 200 twips more than the window's inside: the charges' grid
    // stops at the window's edge, else its last column and its scroll bar were out of sight.
    const int left = m_grid->x() + m_grid->width();
    m_gridCBX->setGeometry(left, toPixels(kTestata), std::min(toPixels(larghezza - 400), width() - left),
                           altezza > 0 ? h : m_gridCBX->height());
}

void frmVORPreanalisi::connectGrid(grid::DataGrid* g, bool charges) {
    dated::GridFrame* frame = charges ? m_frameCBX : m_frame;
    connect(g, &grid::DataGrid::beforeColUpdate, this,
            [this, g, charges](int col, bool& cancel) { beforeUpdate(g, charges, col, cancel); });
    frame->committed = [this, g, charges](int col) { afterUpdate(g, charges, col); };
    connect(g, &grid::DataGrid::keyPress, this,
            [this, g, charges](int& key, Qt::KeyboardModifiers mods) {
                if (key == Qt::Key_Down && !(mods & Qt::AltModifier)) return;
                if (key == Qt::Key_F6) {
                    // F6 goes to the other grid: Tab only moves inside one.
                    key = 0;
                    if (g->commitEdit()) (charges ? m_grid : m_gridCBX)->setFocus(Qt::TabFocusReason);
                    return;
                }
                onKey(g, charges, key);
            });
    connect(g, &grid::DataGrid::cellButtonClicked, this, [this, charges](int, int col) {
        if (col == 0) dateButton(charges);
    });
    // Double click: the question first, whatever the answer the window counts as changed.
    frame->mayToggle = [this, g, charges](int row) {
        const wa::WorkArea& area = *g->workArea();
        QApplication::beep();
        const bool deleted = area.rowAt(row).status() == wa::StatusDeleted;
        const QString date = g->tableModel()->text(row, 0);
        const QString text =
            kAttenzione +
            (deleted ? QStringLiteral("Questa Operazione Ripristina la Registrazione del ") + date +
                           QStringLiteral("\r\nConferma Ripristino ?")
                     : QStringLiteral("Questa Operazione Elimina la Registrazione del ") + date +
                           QStringLiteral("\r\nConferma Eliminazione ?"));
        setModified(true);
        if (prompt::message(prompt::Icon::Exclamation, prompt::Buttons::YesNo, QStringLiteral("VOR"), text, 1) !=
            prompt::Yes)
            return false;
        // Yes runs the row's verb, which marks it and moves on to the next row.
        if (!g->setCurrentRow(row)) return false;  // the cell left keeps the keyboard
        if (charges)
            deleted ? CBXRipristina() : CBXDelete();
        else
            deleted ? Ripristina() : Delete();
        return false;
    };
    // Typing into a deleted row brings it back changed, so what is typed is stored with it.
    connect(g, &grid::DataGrid::deletedRowEdit, this, [this, g](int row, bool& restore) {
        g->workArea()->setStatusAt(row, wa::StatusChanged);
        setModified(true);
        g->viewport()->update();
        restore = true;
    });
    g->setCellTipDelay(1000);  // both grids: the tip after the pointer rests a second
    if (!charges) {
        connect(g, &grid::DataGrid::cellTip, this, [](int, int col, QString& text) {
            switch (col) {
            case NData: text = QStringLiteral("Data dell'Operazione"); break;
            case NVLNumeri:
            case NVENumeri: text = QStringLiteral("Numeri Totali come da Estratto Conto"); break;
            case NGiorni:
                text = QStringLiteral("Giorni di Valuta come differenza tra Data dell'Operazione - Data "
                                      "dell'Operazione precedente");
                break;
            case NVLSaldo:
            case NVESaldo: text = QStringLiteral("Saldo in Valuta (Numeri/Giorni)"); break;
            case NVLImporto:
            case NVEImporto: text = QStringLiteral("Saldo Progressivo in Valuta (Numeri/Giorni)"); break;
            case NNote: text = QStringLiteral("Note Aggiuntive all'Operazione"); break;
            default: break;
            }
        });
    } else {
        // Each time it takes the focus it stands on its first row, except right after a
        // date from its panel.
        connect(g, &grid::DataGrid::focusGained, this, [this] { EditCBX(); });
    }
}

// ---- activation and closing -------------------------------------------------------------------

void frmVORPreanalisi::activated() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMaximized())
        QTimer::singleShot(0, sub, [sub] { sub->showMaximized(); });
    m_bSalva = true;
    setSaveState(m_bSalva);
    WorkingForm::activated();
}

bool frmVORPreanalisi::firstActivation() {
    Periodo_Display();
    return Movimenti_Leggi();
}

void frmVORPreanalisi::unloading() {
    m_bAddNew = m_bEdit = m_bSalva = false;
    setModified(false);
    m_panel->chiudi();
    // The main window's own summary of the account's movements takes the panel back.
    modVORMain::refreshAccountDisplay();
}

bool frmVORPreanalisi::askToSave() {
    if (!modified() || !modVORMain::Modifiche_DaSalvare()) return true;
    Update();
    // A save refused or failed keeps the window: closing anyway lost every row typed,
    // after the user asked to keep them. The box has said why.
    return !modified();
}

void frmVORPreanalisi::Fine() { modVORMain::closeWorkingWindow(this); }


// ---- reading ----------------------------------------------------------------------------------

db::Connection& frmVORPreanalisi::conto() const {
    const db::ConnectionPtr open = support::Ambiente().ConnConto();
    // Rows are written back only where they were read.
    if (!open || !m_conto || open != m_conto)
        throw vb::Error(vb::ErrorCode::DatabaseOpen,
                        QStringLiteral("Il database di conto da cui sono state lette le righe non è più aperto"));
    return *open;
}

bool frmVORPreanalisi::Movimenti_Leggi() {
    // One yield before the rows are read; the bar then moves without one.
    movimenti::BarProgress bar(m_progress, /*yield=*/false);
    std::shared_ptr<preanalisi::Aree> lette;
    db::ConnectionPtr da;
    try {
        const BusyCursor busy;
        QCoreApplication::processEvents();
        da = support::Ambiente().ConnConto();
        if (!da) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase aperto"));
        lette = std::make_shared<preanalisi::Aree>(preanalisi::Movimenti_Leggi(*da, bar));
    } catch (const vb::Error& e) {
        m_progress->hide();
        engine::showRuntimeMessage(prompt::current(), e, formName() + QStringLiteral(".Movimenti_Leggi "));
        return false;
    }
    m_conto = da;
    bind(std::move(lette));
    Edit();
    m_grid->setFocus();
    return true;
}

void frmVORPreanalisi::bind(std::shared_ptr<preanalisi::Aree> aree) {
    m_panel->chiudi();
    m_grid->setWorkArea(nullptr);
    m_gridCBX->setWorkArea(nullptr);
    m_aree = std::move(aree);
    m_numeri = std::shared_ptr<wa::WorkArea>(m_aree, &m_aree->numeri);
    m_cbx = std::shared_ptr<wa::WorkArea>(m_aree, &m_aree->cbx);
    m_grid->setWorkArea(m_numeri);
    m_gridCBX->setWorkArea(m_cbx);
    shell::GrigliaFormatta(*m_grid, m_bLire);
    shell::GrigliaFormatta(*m_gridCBX, m_bLire);
    applyKeptWidths();
    // Captions shown whole.
    m_frame->fitCaptions();
    m_frameCBX->fitCaptions();
}

void frmVORPreanalisi::Periodo_Display() {
    namespace P = schema::VOR_Preanalisi;
    modVORMain::setStatusPanel(4, QString());
    try {
        const db::ConnectionPtr c = support::Ambiente().ConnConto();
        if (c) {
            // Both kinds of row keep their day in that column, declared alike: every stored
            // one is checked before the period is taken from them.
            const schema::DateSpan span = schema::dateSpan(*c, schema::tracciatoPreanalisiNumeri(), P::DataRuriridomento);
            if (span.count > 0) {
                m_nRighe = span.count;
                m_primaData = vb::Format(span.first, QStringLiteral("dd/mm/yyyy"));
                m_ultimaData = vb::Format(span.last, QStringLiteral("dd/mm/yyyy"));
            }
        }
    } catch (const vb::Error& e) {
        // A day the rows' reader refuses is named where the period shows, never shown as
        // stored; any other failure keeps the summary found before.
        if (e.number() == vb::ErrorCode::InvalidArgument) {
            modVORMain::setStatusPanel(4, e.description());
            return;
        }
    }
    modVORMain::setStatusPanel(4, shell::movementsText(m_nRighe, m_primaData, m_ultimaData));
}

// ---- currency and print -----------------------------------------------------------------------

shell::Verbs frmVORPreanalisi::offeredVerbs() const {
    using shell::Verb;
    // No Fine (nor Cerca): the window is closed with its close box; the toolbar's close
    // and Esc end in the main window's report of a verb the window lacks.
    return Verb::Stampa | Verb::AddNew | Verb::Edit | Verb::Delete | Verb::Update | Verb::Prossimo |
           Verb::Precedente | Verb::Valuta;
}

void frmVORPreanalisi::Valuta() {
    m_bLire = support::Ambiente().ValutaLire();
    shell::GrigliaFormatta(*m_grid, m_bLire);
    shell::GrigliaFormatta(*m_gridCBX, m_bLire);
    applyKeptWidths();
}

void frmVORPreanalisi::Stampa() {
    try {
        shell::DirectLaunch d;
        d.codiceReport = QStringLiteral("VOR_PREANALISI01");
        d.codiceInizio = d.codiceFine = QStringLiteral(" ");
        d.values.a[0] = kTitolo;
        d.values.x = {kTitolo, QString(), QString()};
        d.tableSource = {0, 0, 1, -1, -1, -1, -1, -1, -1, -1};
        d.other = support::Ambiente().ConnConto();
        d.windowTitle = windowTitle();
        d.errorText = QStringLiteral("Attenzione !!\r\nErrore %1 in lancio Rapporto %2");
        shell::Rapporto_LancioDiretto(d);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Avvio Stampa Movimenti Preanalisi"));
    }
}

// ---- row verbs --------------------------------------------------------------------------------

bool frmVORPreanalisi::commitEdits() {
    for (grid::DataGrid* g : {m_grid, m_gridCBX})
        if (!g->finishEdit()) return false;
    return true;
}

void frmVORPreanalisi::markRow(wa::WorkArea& area, wa::RowStatus status, const char* verb) {
    grid::DataGrid* g = &area == m_numeri.get() ? m_grid : m_gridCBX;
    if (area.bof() || area.eof()) return;
    try {
        if (status == wa::StatusDeleted) {
            // What is typed or pending in the row goes with it: committed, a refused value
            // held up the move off the row and Esc brought the row back.
            g->dropRowCells(area.absolutePosition());
        } else if (!g->commitEdit()) {
            return;  // the refused cell stays in edit
        }
        setModified(true);
        area.setStatus(status);
        area.moveNext();
        if (area.eof()) area.moveFirst();
        g->syncReloaded();
        g->viewport()->update();
    } catch (const vb::Error& e) {
        support::Messaggi().Messaggio(QStringLiteral("MG"), 2025, formName() + QLatin1String(verb),
                                      vb::Str(double(e.number())) + QLatin1Char(' ') + e.description(), QString());
    }
}

void frmVORPreanalisi::Delete() {
    if (m_numeri) markRow(*m_numeri, wa::StatusDeleted, ".Delete");
}
void frmVORPreanalisi::CBXDelete() {
    if (m_cbx) markRow(*m_cbx, wa::StatusDeleted, ".CBXDelete");
}
void frmVORPreanalisi::Ripristina() {
    if (m_numeri) markRow(*m_numeri, wa::StatusChanged, ".Ripristina");
}
void frmVORPreanalisi::CBXRipristina() {
    if (m_cbx) markRow(*m_cbx, wa::StatusChanged, ".CBXRipristina");
}

void frmVORPreanalisi::Edit() {
    if (!m_numeri) return;
    m_bEdit = true;
    m_bAddNew = false;
    m_grid->setAllowEdits(true);
    if (m_numeri->recordCount() == 0) {
        AddNew();
    } else {
        m_numeri->moveFirst();
        m_grid->syncReloaded();
    }
    setSaveState(m_bSalva);
}

void frmVORPreanalisi::EditCBX() {
    if (!m_cbx) return;
    m_bEdit = true;
    m_bAddNew = false;
    m_gridCBX->setAllowEdits(true);
    if (m_cbx->recordCount() == 0) {
        AddNewCBX();
    } else if (m_bMantieniRigaCBX) {
        m_bMantieniRigaCBX = false;
    } else {
        m_cbx->moveFirst();
        m_gridCBX->syncReloaded();
    }
    setSaveState(m_bSalva);
}

void frmVORPreanalisi::AddNew() {
    if (!m_numeri) return;
    if (!m_grid->commitEdit()) return;  // the refused cell stays in edit, with no row added
    m_bAddNew = true;
    m_bEdit = false;
    wa::WorkArea& w = *m_numeri;
    w.addNew();
    for (int f : {Num::XXX_Giorni, Num::XXX_VLNumeri, Num::XXX_VENumeri, Num::XXX_VLSaldo, Num::XXX_VESaldo,
                  Num::XXX_VLImporto, Num::XXX_VEImporto})
        w.setValueAt(w.absolutePosition(), f, vb::Variant(0.0));
    w.setText(Num::Descrizione, QString());
    w.setStatus(wa::StatusNew);
    m_grid->syncReloaded();
    m_grid->placeCursor(m_grid->currentRow(), NData);  // a new row starts on its date
    setSaveState(m_bSalva);
    m_grid->setAllowEdits(true);
}

void frmVORPreanalisi::AddNewCBX() {
    if (!m_cbx) return;
    if (!m_gridCBX->commitEdit()) return;  // the refused cell stays in edit, with no row added
    m_bAddNew = true;
    m_bEdit = false;
    wa::WorkArea& w = *m_cbx;
    w.addNew();
    for (int f : {Cbx::XXX_VEInteressiA, Cbx::XXX_VLInteressiA, Cbx::XXX_VEInteressiD, Cbx::XXX_VLInteressiD,
                  Cbx::XXX_VESpese, Cbx::XXX_VLSpese, Cbx::XXX_VECms, Cbx::XXX_VLCms})
        w.setValueAt(w.absolutePosition(), f, vb::Variant(0.0));
    w.setText(Cbx::Descrizione, QString());
    w.setStatus(wa::StatusNew);
    m_gridCBX->syncReloaded();
    m_gridCBX->placeCursor(m_gridCBX->currentRow(), CData);
    setSaveState(m_bSalva);
    m_gridCBX->setAllowEdits(true);
}

void frmVORPreanalisi::Rurirido() {
    if (!m_numeri || m_numeri->bof() || m_numeri->eof()) return;
    setModified(true);
    m_bSalva = true;
    try {
        preanalisi::Rurirido(*m_numeri, m_bLire);
        m_grid->viewport()->update();
    } catch (const vb::Error& e) {
        engine::showRuntimeMessage(prompt::current(), e, formName() + QStringLiteral(".Rurirido "));
    }
}

void frmVORPreanalisi::RuriridoCBX() {
    if (!m_cbx || m_cbx->bof() || m_cbx->eof()) return;
    setModified(true);
    m_bSalva = true;
    try {
        preanalisi::RuriridoCBX(*m_cbx, m_bLire);
        m_gridCBX->viewport()->update();
    } catch (const vb::Error& e) {
        engine::showRuntimeMessage(prompt::current(), e, formName() + QStringLiteral(".RuriridoCBX "));
    }
}

// ---- grid events ------------------------------------------------------------------------------

void frmVORPreanalisi::beforeUpdate(grid::DataGrid* g, bool charges, int col, bool& cancel) {
    const QString text = g->currentCellText().trimmed();
    dated::GridFrame* frame = charges ? m_frameCBX : m_frame;
    if (col == 0) {
        const std::optional<vb::Date> data = text.isEmpty() ? std::nullopt : vb::ParseDate(text);
        cancel = !data;
        // The stored field's own rule: a date the reading refuses could never be opened again.
        const schema::Tracciato& t = charges ? schema::tracciatoPreanalisiSpese() : schema::tracciatoPreanalisiNumeri();
        if (const QString rifiuto = data ? schema::Campo_Rifiuto(t.campo(schema::VOR_Preanalisi::DataRuriridomento), *data)
                                         : QString();
            !rifiuto.isEmpty()) {
            critical(kAttenzione + rifiuto);
            cancel = true;
        } else if (data && altraRigaConData(*g->workArea(), *data)) {
            critical(kAttenzione + QStringLiteral("Data ") + text + QStringLiteral(" già presente "));
            cancel = true;
        }
        if (cancel) frame->refuse(-1, false);
        QCoreApplication::processEvents();  // every date check ends with a yield, refused or not
        return;
    }
    if (charges ? col == CStato : (col != NVLNumeri && col != NVENumeri)) return;
    // The stored field's own rule: a text that is no number (a run of digits no double
    // holds too) is refused as the reading would refuse it, not thrown out of the grid.
    namespace P = schema::VOR_Preanalisi;
    const char* colonna = nullptr;
    if (!charges) {
        colonna = col == NVLNumeri ? P::MvA_VLNumeri : P::MvA_VENumeri;
    } else {
        const std::pair<int, const char*> campi[] = {
            {CVLCredito, P::MvA_VLNumeri}, {CVECredito, P::MvA_VENumeri}, {CVLDebito, P::MvA_VLImporto},
            {CVEDebito, P::MvA_VEImporto}, {CVLCms, P::MvA_VLSaldo},      {CVECms, P::MvA_VESaldo},
            {CVLSpese, P::MvA_VLSpese},    {CVESpese, P::MvA_VESpese}};
        for (const auto& [c, nome] : campi)
            if (c == col) colonna = nome;
    }
    if (!colonna) return;
    const std::optional<double> numero = vb::ParseNumber(text);
    const schema::Tracciato& t = charges ? schema::tracciatoPreanalisiSpese() : schema::tracciatoPreanalisiNumeri();
    if (const QString rifiuto = schema::Campo_Rifiuto(t.campo(colonna), numero ? vb::Variant(*numero) : vb::Variant(text));
        !rifiuto.isEmpty()) {
        QApplication::beep();
        critical(kAttenzione + rifiuto);
        cancel = true;
        frame->refuse(-1, false);
        return;
    }
    const double value = *numero;
    cancel = charges ? value < 0 : value == 0;
    if (!cancel) return;
    const support::Ambiente env;
    QApplication::beep();
    const QString importo = vb::Format(value, m_bLire ? env.FormatoLire() : env.FormatoEuro());
    const QString fine = charges ? (m_bLire ? QStringLiteral(" £ NON Valido") : QStringLiteral(" € NON Valido"))
                                 : (m_bLire ? QStringLiteral(" £ NON Validi") : QStringLiteral(" € NON Validi"));
    critical(kAttenzione + (charges ? QStringLiteral("Importo ") : QStringLiteral("Numeri ")) + importo + fine);
    frame->refuse(-1, false);
}

void frmVORPreanalisi::afterUpdate(grid::DataGrid* g, bool charges, int col) {
    const std::shared_ptr<wa::WorkArea>& area = g->workArea();
    if (area && !area->bof() && !area->eof()) {
        // The other currency follows the amount at once, however the cell was left: made
        // only by Enter on the row's last cell, a row left by Tab was stored with 0 in it.
        const int campo = area->fieldIndex(g->column(col).field);
        if (campo >= 0) (charges ? preanalisi::GemelloCBX : preanalisi::Gemello)(*area, campo);
        if (area->status() == wa::StatusRead || area->status() == wa::StatusDeleted)
            area->setStatus(wa::StatusChanged);
    }
    setModified(true);
    m_bElaborato = false;
    g->viewport()->update();
}

void frmVORPreanalisi::onKey(grid::DataGrid* g, bool charges, int& key) {
    const int col = g->currentColumn();
    if (col == 0 && (key == Qt::Key_F4 || key == Qt::Key_Down)) {
        // The date cell's button from the keyboard.
        key = 0;
        dateButton(charges);
        return;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    const bool ultima = charges ? (col == CVLSpese || col == CVESpese) : col == NNote;
    if (!ultima || !(m_bAddNew || m_bEdit)) return;
    key = 0;
    try {
        if (!g->commitEdit()) return;
        wa::WorkArea& area = *g->workArea();
        if (charges)
            RuriridoCBX();
        else
            Rurirido();
        area.moveNext();
        if (area.eof()) {
            if (charges)
                AddNewCBX();
            else
                AddNew();
        } else {
            g->syncReloaded();
        }
        if (!g->setCurrentColumn(0)) return;
        g->editCurrentCell();
        (charges ? m_frameCBX : m_frame)->selectCellText();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Pressione Tasto Colonna ") + QString::number(col));
    }
}

// ---- date panel -------------------------------------------------------------------------------

void frmVORPreanalisi::dateButton(bool charges) {
    m_bDataCBX = charges;
    if (charges) m_bMantieniRigaCBX = true;
    if (m_panel->isVisible()) {
        m_panel->chiudi();
        return;
    }
    grid::DataGrid* g = charges ? m_gridCBX : m_grid;
    const std::shared_ptr<wa::WorkArea>& area = g->workArea();
    if (!area || g->currentRow() < 0) return;
    // The row's date; for a row without one the row's before, as a statement goes on by date.
    std::optional<vb::Date> data;
    for (int r = g->currentRow(); r >= 0 && r >= g->currentRow() - 1 && !data; --r) {
        const wa::RowRef row = area->rowAt(r);
        if (!row.isNull(0) && row.getDate(0).serial() != 0) data = row.getDate(0);
    }
    m_panel->adjustSize();
    const int left = g->viewport()->mapTo(g, QPoint(g->columnViewportPosition(0), 0)).x();
    QRect at = g->popupRect(g->currentRow(), left, m_panel->size(), 0, g->geometry().bottom());
    if (at.isEmpty()) at = QRect(g->geometry().topLeft(), m_panel->size());
    m_panel->apri(at.topLeft(), data);
    m_panel->calendario()->setFocus();
}

void frmVORPreanalisi::cmdDataContabileOK_Click() { m_panel->registraButton()->click(); }

void frmVORPreanalisi::registraData(vb::Date data) {
    grid::DataGrid* g = m_bDataCBX ? m_gridCBX : m_grid;
    const std::shared_ptr<wa::WorkArea>& area = g->workArea();
    if (!area || area->recordCount() == 0 || g->currentRow() < 0) return;
    // Written as if typed: the date's checks, the row's state and the flags follow.
    const QString text = vb::Format(data, QStringLiteral("dd/mm/yyyy"));
    g->setFocus();  // the charge grid keeps its row: the date button asked so
    g->setAllowEdits(true);
    // Not into a cell whose refused value keeps the keyboard.
    if (!g->setCurrentColumn(0)) return;
    g->editCurrentCell();
    if (!g->isEditing()) return;
    g->setCurrentCellText(text);
    if (g->commitEdit()) (m_bDataCBX ? m_frameCBX : m_frame)->selectCellText();
    QCoreApplication::processEvents();
}

void frmVORPreanalisi::cmdDataContabileAnnulla_Click() {
    m_bMantieniRigaCBX = false;
    m_panel->chiudi();
}

// ---- elaboration, save, generation ------------------------------------------------------------

void frmVORPreanalisi::cmdElabora_Click() {
    if (!m_aree || m_bOccupato || !commitEdits()) return;
    int divisore = 1000;
    const int divisori[] = {1, 10, 100};
    for (int i = 0; i < 3; ++i)
        if (m_option2[std::size_t(i)]->isChecked()) {
            divisore = divisori[i];
            break;
        }
    movimenti::BarProgress bar(m_progress, /*yield=*/false);  // nothing else runs meanwhile
    preanalisi::Esito esito;
    std::optional<BusyCursor> busy;
    try {
        busy.emplace();
        esito = preanalisi::Elabora(*m_aree, divisore, bar);
    } catch (const vb::Error& e) {
        busy.reset();
        m_progress->hide();
        m_grid->syncReloaded();
        m_gridCBX->syncReloaded();
        errorBox(e, QStringLiteral("Elaborazione Movimenti"));
        return;
    }
    m_grid->syncReloaded();
    m_gridCBX->syncReloaded();
    if (esito == preanalisi::Esito::NessunMovimento) {
        critical(QStringLiteral("Nessun Movimento Disponibile - Impossibile Proseguire"));  // still the hourglass
        busy.reset();
        Fine();
        return;
    }
    m_bElaborato = true;
}

void frmVORPreanalisi::Update() {
    if (m_bOccupato || !m_aree || !commitEdits()) return;
    if (!m_bElaborato) {
        critical(QStringLiteral("Attenzione \r\n Prima di Salvare eseguire Elaborazione \r\nOperazione: Salvataggio "
                                "Movimenti"));
        return;
    }
    modVORMain::setSalva_Button(false);
    QCoreApplication::processEvents();
    m_bOccupato = true;
    const bool addNew = m_bAddNew, edit = m_bEdit;
    // The rows are written without a yield.
    movimenti::BarProgress bar(m_progress, /*yield=*/false);
    try {
        const BusyCursor busy;
        preanalisi::Salva(conto(), *m_aree, bar);
    } catch (const vb::Error& e) {
        m_progress->hide();
        // Nothing was stored: the rows stay as typed, in date order, with their states.
        m_grid->syncReloaded();
        m_gridCBX->syncReloaded();
        modVORMain::setSalva_Button(m_bSalva);
        m_bOccupato = false;
        errorBox(e, QStringLiteral("Salvataggio Movimenti"));
        return;
    }
    setModified(false);
    Movimenti_Leggi();
    m_bSalva = m_numeri->recordCount() + m_cbx->recordCount() > 0;
    m_bAddNew = addNew;
    m_bEdit = edit;
    Periodo_Display();
    setSaveState(m_bSalva);
    m_bOccupato = false;
}

void frmVORPreanalisi::cmdCrea_Click() {
    if (m_bOccupato || !m_aree || !commitEdits()) return;
    const QString operazione = QStringLiteral("\r\nOperazione: Creazione Movimenti");
    if (modified()) {
        prompt::message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Attenzione \r\nPrima di creare i movimenti eseguire elaborazione e salvare") +
                            operazione);
        return;
    }
    if (prompt::message(prompt::Icon::Exclamation, prompt::Buttons::YesNo, QStringLiteral("VOR"),
                        QStringLiteral("Attenzione \r\nLa creazione dei movimenti comporta la cancellazione di tutti i "
                                       "movimenti presenti in database\r\nSi vuol proseguire ?") +
                            operazione) != prompt::Yes)
        return;
    modVORMain::setSalva_Button(false);
    QCoreApplication::processEvents();
    m_bOccupato = true;
    long long n = 0;
    movimenti::BarProgress bar(m_progress, /*yield=*/false);  // the movements are written without a yield
    std::optional<BusyCursor> busy;
    try {
        busy.emplace();
        n = preanalisi::CreaMovimenti(conto(), *m_aree, bar);
    } catch (const vb::Error& e) {
        busy.reset();
        m_progress->hide();
        m_bOccupato = false;
        m_grid->syncReloaded();
        m_gridCBX->syncReloaded();
        errorBox(e, QStringLiteral("Creazione Movimenti"));
        setSaveState(m_bSalva);
        return;
    }
    m_grid->syncReloaded();
    m_gridCBX->syncReloaded();
    prompt::message(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                    QStringLiteral("Creazione Movimenti Completata, %1 Movimenti Creati\r\n").arg(n));
    setSaveState(m_bSalva);
    m_bOccupato = false;
    m_progress->hide();
    busy.reset();  // the hourglass lasts until the box is answered
}
