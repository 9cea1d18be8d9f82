#include "mortgage/frmZELPianoAmmManuale.h"

#include "mortgage/frame_button_ui.h"
#include "mortgage/locked_fields_ui.h"
#include "mortgage/parameters.h"
#include "mortgage/plan_builder.h"
#include "mortgage/plan_editor.h"
#include "mortgage/plan_height_ui.h"
#include "mortgage/plan_print_ui.h"
#include "mortgage/plan_store.h"
#include "mortgage/recalc_plan.h"
#include "mortgage/window_keys_ui.h"

#include "platform/currency.h"
#include "movements/bar_progress.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "reference/dated_grid_frame.h"
#include "schema/keystore.h"
#include "shell/field_validation.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "shell/window_geometry.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStyle>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

namespace F = mortgage::plan::field;
const QString Zel = QStringLiteral("ZEL");
const QString kRateMask = QStringLiteral("#0.000");
constexpr int kStatusColumn = 12;

const QStringList& kTipiMutuo = mortgage::rateTypes();
const QString kTipoTip = QStringLiteral("Selezionare la Tipologia di Mutuo (Tasso Fisso/Tasso Variabile)");
using mortgage::lockedField;
using mortgage::lockedList;

int listIndex(int value, int count) { return value >= 0 && value < count ? value : -1; }

}  // namespace

frmZELPianoAmmManuale::frmZELPianoAmmManuale(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmZELPianoAmmManuale"));
    setWindowTitle(QStringLiteral("Modifica Piano di Ammortamento"));
    setWindowFlags(Qt::Window);
    // The load centres it; each display widens it to the plan's columns.
    shell::applyFrame(this, {.widthTwips = 12150,
                             .heightTwips = 6330,
                             .minimizeButton = false,
                             .place = shell::WindowFrame::Place::AsOpened});

    // Grey face, fields, lists and labels in blue; the fields and lists in Tahoma 9.75.
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    mortgage::setGreyFace(this);
    using modVORComune::placeAt;
    using modVORComune::toPixels;
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFixedHeight(toPixels(1695));
    frame->setMinimumWidth(toPixels(12165));
    m_heading = frame;
    const QPalette blue = mortgage::headingFieldPalette(frame);
    const QFont fieldFont = mortgage::headingFieldFont();
    const auto field = [&](QWidget* w, int left, int top, int width) {
        w->setPalette(blue);
        w->setFont(fieldFont);
        placeAt(w, left, top, width, 360);
    };
    const auto label = [&](const QString& text, QWidget* buddy, int left, int top, int width, int height = 240) {
        auto* l = new QLabel(text, frame);
        l->setBuddy(buddy);
        l->setPalette(blue);
        placeAt(l, left, top, width, height);
        return l;
    };
    m_txtCapitale = lockedField(frame, QStringLiteral("txtCapitale"), QStringLiteral("0.00"),
                                QStringLiteral("Importo del Mutuo"), 14);
    m_txtRate = lockedField(frame, QStringLiteral("txtRate"), QStringLiteral("0"), QStringLiteral("Numero Rate"), 3);
    m_txtRecords = lockedField(frame, QStringLiteral("txtRecords"), QStringLiteral("0"), QStringLiteral("Numero Rate"), 3);
    m_txtRecords->setFocusPolicy(Qt::ClickFocus);
    m_txtTasso = lockedField(frame, QStringLiteral("txtTasso"), QStringLiteral("0.000"), QStringLiteral("Tasso % "), 6);
    m_cmbTipoMutuo = lockedList(frame, QStringLiteral("cmbTipoMutuo"), kTipiMutuo, kTipoTip);
    m_cmbRateIniziali = lockedList(frame, QStringLiteral("cmbRateIniziali"),
                                   {QStringLiteral("Ordinarie"), QStringLiteral("PreAmmortamento")}, kTipoTip);
    m_txtRateIniziali = lockedField(frame, QStringLiteral("txtRateIniziali"), QStringLiteral("0"),
                                    QStringLiteral("Numero Rate"), 3);
    m_txtTassoIniziale = lockedField(frame, QStringLiteral("txtTassoIniziale"), QStringLiteral("0.000"),
                                     QStringLiteral("Tasso % "), 6);
    m_cmbTipoTassoIniziale = lockedList(frame, QStringLiteral("cmbTipoTassoIniziale"), kTipiMutuo, kTipoTip);
    m_txtData = lockedField(frame, QStringLiteral("txtData"), QString(), QStringLiteral("Data di Accensione del Mutuo"), 14);
    m_txtFrequenza = lockedField(frame, QStringLiteral("txtFrequenza"), QStringLiteral("0"),
                                 QStringLiteral("Numero Rate"), 3);
    for (QLineEdit* e : {m_txtCapitale, m_txtRate, m_txtRecords, m_txtTasso, m_txtRateIniziali, m_txtTassoIniziale,
                         m_txtData, m_txtFrequenza})
        e->setMinimumWidth(0);  // at the design's width, not the digits'
    field(m_txtCapitale, 1290, 165, 1365);
    field(m_txtRate, 4020, 165, 405);
    field(m_txtRecords, 4440, 165, 405);
    field(m_txtTasso, 6120, 165, 705);
    field(m_cmbTipoMutuo, 7350, 165, 2055);
    field(m_cmbRateIniziali, 1290, 590, 1725);
    field(m_txtRateIniziali, 4020, 590, 405);
    field(m_txtTassoIniziale, 6120, 590, 705);
    field(m_cmbTipoTassoIniziale, 7350, 590, 2055);
    field(m_txtData, 1290, 1015, 1275);
    field(m_txtFrequenza, 4020, 1015, 405);
    label(QStringLiteral("Capitale Finan."), m_txtCapitale, 60, 225, 1185);
    // The design's 945 twips run 45 under the field beside: these two end at their field.
    label(QStringLiteral("Num. Rate"), m_txtRate, 3120, 225, 900);
    label(QStringLiteral("Tasso Applicato"), m_txtTasso, 4950, 225, 1185);
    label(QStringLiteral("Tipo"), m_cmbTipoMutuo, 6990, 225, 375);
    label(QStringLiteral("Tipo Rate Iniziali"), m_cmbRateIniziali, 60, 650, 1245);
    label(QStringLiteral("Rate Iniziali"), m_txtRateIniziali, 3120, 645, 900);
    label(QStringLiteral("Tasso Iniziale"), m_txtTassoIniziale, 4950, 645, 1185);
    label(QStringLiteral("Tipo"), m_cmbTipoTassoIniziale, 6990, 645, 375);
    label(QStringLiteral("Data Accensione"), m_txtData, 60, 1075, 1245);
    QLabel* frequenza = label(QStringLiteral("Frequenza Rimborsi  (Mesi)"), m_txtFrequenza, 2760, 1000, 1245, 390);
    frequenza->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    frequenza->setWordWrap(true);

    // The design's "Small Fonts" is a bitmap face the system does not offer: Tahoma at its size.
    QFont buttonFont(QStringLiteral("Tahoma"));
    buttonFont.setPointSizeF(6.75);
    const auto button = [&](const char* name, const QString& caption, int left, int top) {
        auto* b = new QPushButton(caption, frame);
        b->setObjectName(QLatin1String(name));
        b->setAccessibleName(QString(caption).remove(QLatin1Char('&')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::ClickFocus);
        b->setFont(buttonFont);
        b->setPalette(blue);
        placeAt(b, left, top, 1335, 765);
        return b;
    };
    m_cmdSalva = button("cmdSalva", QStringLiteral("&Salva"), 9450, 120);
    m_cmdSalva->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_cmdStampa = button("cmdStampa", QStringLiteral("S&tampa"), 9450, 900);
    m_cmdStampa->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_cmdCapitaleCostante = button("cmdCapitaleCostante", QStringLiteral("Quota Capitale\nCostante"), 10785, 120);
    m_cmdInteresseCostante = button("cmdInteresseCostante", QStringLiteral("Quota Interessi\nCostante"), 10785, 900);
    m_progress = new QProgressBar(frame);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setTextVisible(false);
    m_progress->setVisible(false);
    placeAt(m_progress, 60, 1500, 9345, 150);
    setTabOrder(m_txtCapitale, m_txtRate);
    setTabOrder(m_txtRate, m_txtTasso);
    setTabOrder(m_txtTasso, m_cmbTipoMutuo);
    setTabOrder(m_cmbTipoMutuo, m_cmbRateIniziali);
    setTabOrder(m_cmbRateIniziali, m_txtRateIniziali);
    setTabOrder(m_txtRateIniziali, m_txtTassoIniziale);
    setTabOrder(m_txtTassoIniziale, m_cmbTipoTassoIniziale);
    setTabOrder(m_cmbTipoTassoIniziale, m_txtData);
    setTabOrder(m_txtData, m_txtFrequenza);

    // The header's fields are locked: they take the highlight, Enter moves on, and three
    // of them keep the focus while they hold 0 or less, with no message.
    m_fields = new shell::FieldValidation(this, mortgage::headingFiguresCheck(m_txtCapitale, m_txtRate, m_txtTasso));
    m_fields->addInputs({m_txtCapitale, m_txtRate, m_txtTasso, m_txtRateIniziali, m_txtTassoIniziale, m_txtData,
                         m_txtFrequenza, m_cmbTipoMutuo, m_cmbRateIniziali, m_cmbTipoTassoIniziale});
    for (QWidget* b : {m_cmdSalva, m_cmdStampa, m_cmdCapitaleCostante, m_cmdInteresseCostante})
        m_fields->addButton(b);

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("TDBGrid2"));
    using grid::Currency;
    const QString lire = support::Ambiente().FormatoLire(), euro = support::Ambiente().FormatoEuro();
    const auto px = [](int twips) { return modVORComune::toPixels(twips); };
    auto amount = [&](const char* field, const char* caption, Currency c, bool typed) {
        grid::Column col{QLatin1String(field), QString::fromUtf8(caption), c == Currency::Lire ? lire : euro, px(2487)};
        col.currency = c;
        col.locked = !typed;
        return col;
    };
    std::vector<grid::Column> columns{
        {QStringLiteral("Rata"), QStringLiteral("Rata"), QString(), px(1032)},
        {QStringLiteral("XXX_DataScadenza"), QStringLiteral("Data Scadenza"), QStringLiteral("dd/mm/yyyy"), px(2143)},
        {QStringLiteral("XXX_PInteresse"), QStringLiteral("Tasso %"), kRateMask, px(1429)},
    };
    mortgage::appendPlanAmounts(columns, amount);
    columns.push_back({QStringLiteral("XXX_Stato"), QStringLiteral("P"), QString(), px(714)});
    columns.push_back(dated::stateColumn(QStringLiteral("S")));
    columns[0].locked = true;
    columns[11].checkBox = true;
    columns[kStatusColumn].width = px(714);
    for (grid::Column& col : columns) col.resizable = false;  // no width is the user's
    m_grid->setColumns(std::move(columns));
    m_area = std::make_shared<wa::WorkArea>(mortgage::plan::editorWorkArea());
    m_grid->setWorkArea(m_area);
    m_grid->setAllowEdits(true);

    dated::GridFrame::Settings settings;
    settings.stateColumn = kStatusColumn;
    settings.stateTips = {QString(), QStringLiteral("Rata come memorizzata"), QStringLiteral("Rata modificata"),
                          QStringLiteral("Rata da eliminare (Doppio Click per Ripristinare)")};
    mortgage::windowTakesNoKeys(this);  // only Salva saves, only the close box closes
    m_frame = new dated::GridFrame(m_grid, settings);
    m_frame->toggled = [this](int) {
        // A row marked deleted leaves the sums at once: counted, the save's capital check
        // would pass a plan that is stored short of the capital financed.
        m_capitaleRimborsato = mortgage::plan::Piano_Ricalcola(*m_area, Capitale, bValuta);
        changed();
        // Refused, the cell left keeps the keyboard; the rows show their new state all the same.
        (void)m_grid->syncFromWorkArea();
    };
    m_frame->committed = [this](int col) { cellCommitted(col); };
    // Typing into an instalment marked deleted brings it back changed, so what is typed is
    // stored with it; back in the plan, it counts again in the sums at once.
    connect(m_grid, &grid::DataGrid::deletedRowEdit, this, [this](int row, bool& restore) {
        if (!m_area || row < 0 || row >= m_area->recordCount() || m_area->rowAt(row).getInt(F::Rata) <= 0) return;
        m_area->setStatusAt(row, wa::StatusChanged);
        m_capitaleRimborsato = mortgage::plan::Piano_Ricalcola(*m_area, Capitale, bValuta);
        changed();
        m_grid->viewport()->update();
        restore = true;
    });
    // Esc on a written quota puts its row back: the sums and the buttons follow.
    connect(m_grid, &grid::DataGrid::cellPending, this, [this](int) {
        if (m_grid->pendingCellCount() == 1)
            m_beforePending = {m_bModifica, m_cmdSalva->isEnabled()};
    });
    connect(m_grid, &grid::DataGrid::cellRestored, this, [this](int) {
        if (!m_area) return;
        m_capitaleRimborsato = mortgage::plan::Piano_Ricalcola(*m_area, Capitale, bValuta);
        // Refused, the cell left is still pending: the flags stand.
        if (!m_grid->syncFromWorkArea() || m_grid->pendingCellCount() > 0) return;
        m_bModifica = m_beforePending.modified;
        m_cmdSalva->setEnabled(m_beforePending.save);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);  // the grid right under the heading
    layout->addWidget(frame);
    layout->addWidget(m_grid, 1);
    setTabOrder(m_grid, m_txtCapitale);
    m_grid->setFocus();  // the grid leads the order and takes the focus at opening

    connect(m_cmdSalva, &QPushButton::clicked, this, [this] { cmdSalva_Click(); });
    connect(m_cmdStampa, &QPushButton::clicked, this, [this] { cmdStampa_Click(); });
    connect(m_cmdCapitaleCostante, &QPushButton::clicked, this, [this] { QuotaCapitale_Imposta(); });
    connect(m_cmdInteresseCostante, &QPushButton::clicked, this, [this] { QuotaInteressi_Imposta(); });
    connect(m_grid, &grid::DataGrid::beforeColEdit, this, [this](int, bool& cancel) {
        if (m_area && !m_area->bof() && !m_area->eof() && m_area->getInt(F::Rata) == 0) cancel = true;
    });
    connect(m_grid, &grid::DataGrid::beforeRowColChange, this, [this](bool& cancel) {
        if (!leaveCell()) cancel = true;
    });
    // Coming into the grid starts from the first instalment's rate.
    m_grid->viewport()->installEventFilter(this);  // a click on a cell that takes no focus
    connect(m_grid, &grid::DataGrid::focusGained, this, [this] { gridFocusIn(); });
    connect(m_grid, &grid::DataGrid::keyPress, this, [this](int& key, Qt::KeyboardModifiers) {
        const int col = m_grid->currentColumn();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        if (col == 11 || col == kStatusColumn) {
            leaveCell();
            key = 0;
            return;
        }
        // Enter moves on to the next column that takes the focus: the instalment and the
        // residual capital are computed, never entered.
        int next = col + 1;
        while (next < m_grid->columnCount() && m_grid->isColumnHidden(next)) ++next;
        if (next >= m_grid->columnCount() || takesFocus(next)) return;  // the grid's own move
        key = 0;
        if (m_grid->isEditing() && !m_grid->commitEdit()) return;
        while (next < m_grid->columnCount() && (m_grid->isColumnHidden(next) || !takesFocus(next))) ++next;
        // Refused, the cell stays in edit with its box: nothing follows.
        if (next < m_grid->columnCount()) (void)m_grid->setCurrentColumn(next);
    });

    m_cmdSalva->setEnabled(false);
    modVORComune::Form_Centra(this, false);
    WindowGeometry::keepInside(this);
    holdWidth();
    m_loadHeight = height();
}

frmZELPianoAmmManuale::~frmZELPianoAmmManuale() = default;

void frmZELPianoAmmManuale::showEvent(QShowEvent* event) {
    // The caption by mode before the window first shows, not at its activation after.
    if (!m_bAttivato)
        setWindowTitle(Operazione == 0 ? QStringLiteral("ZEL - Modifica Manuale Piano di Ammortamento")
                                       : QStringLiteral("ZEL - Modifica Manuale Piano di Ammortamento per Ricalcolo"));
    QWidget::showEvent(event);
    if (!m_bAttivato) QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

bool frmZELPianoAmmManuale::event(QEvent* e) { return QWidget::event(e); }

bool frmZELPianoAmmManuale::eventFilter(QObject* watched, QEvent* e) {
    const bool press = e->type() == QEvent::MouseButtonPress, twice = e->type() == QEvent::MouseButtonDblClick;
    if (watched == m_grid->viewport() && (press || twice)) {
        const QModelIndex at = m_grid->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        if (at.isValid() && !takesFocus(at.column())) {
            // The cursor stays where it was; a double click on its row still marks the row.
            if (twice && at.row() == m_grid->currentRow()) emit m_grid->rowDoubleClicked(at.row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// The width follows the header alone: the user can change only the height, and the grid
// fills it under the header.
void frmZELPianoAmmManuale::holdWidth() {
    setMinimumWidth(width());
    setMaximumWidth(width());
}

void frmZELPianoAmmManuale::Form_Activate() {
    if (m_bAttivato) return;
    m_bAttivato = true;
    m_grid->setColumnVisible(11, Operazione == 0);
    if (!Piano_Visualizza()) {
        close();
        return;
    }
    // The grid took the focus at opening, before it had a plan to start in.
    if (focusWidget() == m_grid) gridFocusIn();
}

bool frmZELPianoAmmManuale::takesFocus(int col) const {
    switch (col) {
    case 1: case 2: case 5: case 6: case 7: case 8: return true;
    case 11: return Operazione == 0;
    case kStatusColumn: return Operazione > 0;
    default: return false;
    }
}

void frmZELPianoAmmManuale::gridFocusIn() {
    try {
        support::Utilita().FocusRipristina(this);
    } catch (const vb::Error&) {
        // the highlight stays; the grid works on
    }
    if (!m_area || m_area->recordCount() == 0) return;
    // A cell left refused keeps the keyboard, where it is.
    if (m_grid->setCurrentRow(0)) (void)m_grid->setCurrentColumn(2);
}

bool frmZELPianoAmmManuale::Piano_Visualizza() {
    using namespace mortgage::plan;
    try {
        if (!m_conn) m_conn = support::Ambiente().ConnConto();
        if (!m_conn) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("DataBase del Mutuo non aperto"));
        const mortgage::Parameters p = mortgage::planParameters(*m_conn);
        Capitale = p.importoValue();
        bValuta = p.lire;
        const int durata = p.durata.trimmed().isEmpty() ? 0 : p.durataValue();
        Mesi = instalmentCount(durata, p.frequenza);
        support::Ambiente env;
        m_txtCapitale->setText(vb::Format(Capitale, bValuta ? env.FormatoLire() : env.FormatoEuro()));
        m_txtRate->setText(QString::number(Mesi));
        // A rate never stored shows as nothing, a stored 0 as 0,000.
        m_txtTasso->setText(p.tasso.trimmed().isEmpty() ? QString() : vb::Format(p.tassoValue(), kRateMask));
        m_cmbTipoMutuo->setCurrentIndex(listIndex(p.tipoMutuo, int(kTipiMutuo.size())));
        m_cmbRateIniziali->setCurrentIndex(listIndex(p.tipoRateIniziali, 2));
        m_txtRateIniziali->setText(p.rateIniziali.trimmed().isEmpty() ? QStringLiteral("0")
                                                                       : QString::number(p.rateInizialiValue()));
        m_txtTassoIniziale->setText(p.tassoIniziale.trimmed().isEmpty() ? QString()
                                                                         : vb::Format(p.tassoInizialeValue(), kRateMask));
        m_cmbTipoTassoIniziale->setCurrentIndex(listIndex(p.tipoTassoIniziale, int(kTipiMutuo.size())));
        m_txtData->setText(vb::Format(p.dataAccensione, env.FormatoData()));
        m_txtFrequenza->setText(QString::number(monthsBetween(p.frequenza)));
        m_txtRecords->clear();

        std::unique_ptr<PlanStore> store;
        auto area = std::make_shared<wa::WorkArea>(editorWorkArea());
        double repaid = 0;
        bool read = false;
        try {
            // The store's stamps are taken with the read: a plan saved meanwhile elsewhere
            // is not overwritten.
            store = std::make_unique<PlanStore>(m_conn, editedTable(Operazione));
            read = Piano_Leggi(*m_conn, editedTable(Operazione), *area, Capitale, bValuta, &repaid);
            if (!read) prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, Zel, kEmptyPlanMessage);
        } catch (const vb::Error& e) {
            prompt::showError(e, QStringLiteral("Lettura Piano di Ammortamento"), Zel);
        }
        if (!read) {
            m_cmdSalva->setEnabled(false);
            return false;
        }
        m_store = std::move(store);
        m_area = area;
        m_capitaleRimborsato = repaid;
        // One yield before the layout; clicks and keys wait for the plan to be laid out.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_grid->setWorkArea(m_area);
        shell::GrigliaFormatta(*m_grid, bValuta);
        m_grid->setColumnVisible(11, Operazione == 0);
        m_frame->fitCaptions();
        // Widened to the grid at its first showing only: widened again after a save, it ran
        // past the screen's edge.
        if (!m_placed) {
            m_placed = true;
            setMinimumWidth(0);
            setMaximumWidth(QWIDGETSIZE_MAX);
            // The shown columns, the row selectors and 200 twips, room for the rows' scroll bar.
            resize(std::max(width(), m_frame->neededWidth() + modVORComune::toPixels(200)), height());
            WindowGeometry::keepInside(this);  // on a narrow screen the grid scrolls sideways
            holdWidth();
        }
        mortgage::fitPlanHeight(this, m_heading, m_grid, m_area->recordCount(), m_loadHeight);
        // The stored plan's count beside the parameters', when the two differ; edits
        // leave it alone until the plan is read again.
        m_txtRecords->setText(QString::number(m_area->recordCount() - 1));
        m_txtRecords->setVisible(vb::Val(m_txtRate->text()) != vb::Val(m_txtRecords->text()));
        m_area->moveFirst();
        m_grid->syncReloaded();
        m_bModifica = false;
        m_cmdSalva->setEnabled(false);
        return true;
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Visualizzazione Piano di Ammortamento"), Zel);
        return false;
    }
}

void frmZELPianoAmmManuale::changed() {
    m_bModifica = true;
    m_cmdSalva->setEnabled(true);
}

bool frmZELPianoAmmManuale::leaveCell() {
    using namespace mortgage::plan;
    if (!m_area || m_area->bof() || m_area->eof()) return true;
    const int row = m_grid->currentRow();
    const int col = m_grid->currentColumn();
    if (m_area->getInt(F::Rata) == 0) {
        afterLeaving(0, 2);
        return false;
    }
    const CellCheck check =
        checkLeavingCell(col, m_grid->currentCellText(), [this](int c) { return m_grid->text(c); });
    if (!check.accepted) {
        if (!check.message.isEmpty())
            prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, Zel, check.message);
        m_frame->refuse(col, false);
        return false;
    }
    for (const auto& [c, text] : check.rewrites) {
        if (auto v = vb::ParseNumber(text)) m_grid->setValue(c, *v);
    }
    if (check.recompute) {
        if (!m_grid->commitEdit()) return false;  // the refused text stays in edit
        m_capitaleRimborsato = Piano_Ricalcola(*m_area, Capitale, bValuta);
        // Checked for a save: the plan is recomputed and the cell stays where it is.
        if (m_grid->finishingEdit()) {
            m_grid->syncReloaded();  // the check's own move
            return true;
        }
        // Never onto the totals row: after the last instalment comes the first.
        const int next = row + 1 < m_area->recordCount() - 1 ? row + 1 : 0;
        afterLeaving(next, 2);
        return false;
    }
    m_frame->selectCellText();
    return true;
}

void frmZELPianoAmmManuale::afterLeaving(int row, int column) {
    QTimer::singleShot(0, this, [this, row, column] {
        if (!m_area || row >= m_area->recordCount()) return;
        const QSignalBlocker block(m_grid);
        if (m_grid->setCurrentRow(row)) (void)m_grid->setCurrentColumn(column);
    });
}

void frmZELPianoAmmManuale::cellCommitted(int col) {
    using namespace mortgage::plan;
    if (!m_area || m_area->bof() || m_area->eof()) return;
    // The twin of a quota typed in one currency is its conversion.
    const bool lireTyped = col == 5 || col == 7;
    if (col >= 5 && col <= 8) {
        const double value = m_area->getDouble(col);
        const int twin = lireTyped ? col + 1 : col - 1;
        m_area->setDouble(twin, lireTyped ? currency::LireInEuro(value) : currency::EuroInLire(value));
    }
    // The row is marked changed before the sums: a row still marked deleted would be left
    // out of them although it is now stored.
    markEdited(*m_area);
    m_capitaleRimborsato = Piano_Ricalcola(*m_area, Capitale, bValuta);
    changed();
    // A check box toggled is written outside an edit: this move may meet its check. Refused,
    // the cell keeps the keyboard; the rows show the new sums all the same.
    (void)m_grid->syncFromWorkArea();
}

void frmZELPianoAmmManuale::quotaCostante(bool capitale) {
    using namespace mortgage::plan;
    if (!m_area || m_area->bof() || m_area->eof()) return;
    const int f = capitale ? (bValuta ? F::XXX_VLRataC : F::XXX_VERataC) : (bValuta ? F::XXX_VLRataI : F::XXX_VERataI);
    const double value = m_area->getDouble(f);
    if (prompt::message(prompt::Icon::Exclamation, prompt::Buttons::YesNo, Zel,
                        constantQuotaQuestion(capitale, value, bValuta)) != prompt::Yes)
        return;
    try {
        setConstantQuota(*m_area, capitale, value, bValuta);
        m_capitaleRimborsato = Piano_Ricalcola(*m_area, Capitale, bValuta);
        m_grid->syncReloaded();  // a button's verb: what was typed passed before it
        // The plan changed: closing asks about it. Left unmarked, a close would throw the
        // quotas just set on every instalment away without a word.
        changed();
        m_cmdStampa->setEnabled(false);
    } catch (const vb::Error& e) {
        prompt::showError(e,
                          capitale ? QStringLiteral("Impostazione Quota Capitale")
                                   : QStringLiteral("Impostazione Quota Interessi"),
                          Zel);
    }
}

bool frmZELPianoAmmManuale::cmdSalva_Click() {
    using namespace mortgage::plan;
    if (!m_store || !m_area) return false;
    if (!m_grid->finishEdit()) return false;  // the refused cell stays in edit
    double financed = 0;
    try {
        financed = support::Utilita().TestoInDouble(m_txtCapitale->text());
    } catch (const vb::Error&) {
        financed = Capitale;
    }
    if (const auto question = capitalCheckQuestion(financed, m_capitaleRimborsato, bValuta)) {
        if (prompt::message(prompt::Icon::Exclamation, prompt::Buttons::YesNo, Zel, *question) != prompt::Yes)
            return false;
    }
    try {
        // The bar shows once the overwrite is confirmed and moves by stored row.
        movimenti::BarProgress bar(m_progress, false);
        const PlanStore::Result r =
            m_store->Piano_Scrivi(editedInstalments(*m_area), prompt::current(), {}, bar, m_area->recordCount());
        m_progress->setVisible(false);
        // A declined or failed store keeps the edits on screen, still to be saved: read back
        // from the table, they would be thrown away. The print stays as it was: it prints
        // the stored plan, not these edits.
        if (r != PlanStore::Result::Saved) return false;
    } catch (const vb::Error& e) {
        m_progress->setVisible(false);
        prompt::showError(e, QStringLiteral("Scrittura Piano Ammortamento"), Zel);
        return false;
    }
    m_bModifica = false;
    Piano_Visualizza();
    m_cmdStampa->setEnabled(true);
    return true;
}

void frmZELPianoAmmManuale::cmdStampa_Click() {
    mortgage::PlanPrint p;
    p.codiceReport = QStringLiteral("ZEL_PIANOAMMORTAMENTO_01");
    // The recalculation plan prints through its own template, under the same code: the plan
    // template reads the stored plan, which would print as the recalculation plan edited here.
    if (Operazione != 0) p.templateCode = QStringLiteral("ZEL_PIANOAMMORTAMENTORIC_01");
    p.titolo = QStringLiteral("Piano di Ammortamento");
    try {
        p.capitale = support::Utilita().TestoInDouble(m_txtCapitale->text());
    } catch (const vb::Error&) {
        // the window writes the capital itself
    }
    // The contract rate, whichever plan is edited.
    p.tassoChiave = QStringLiteral("MUTUO03");
    p.lire = bValuta;
    mortgage::Piano_Stampa(this, p);
}

void frmZELPianoAmmManuale::closeEvent(QCloseEvent* event) {
    const auto ask = [this](bool typed) {
        // A value still being typed (or written and refused) is a change the question is about.
        if ((!m_bModifica && !typed) || m_closing) return true;
        const int answer = prompt::message(prompt::Icon::Question, prompt::Buttons::YesNoCancel, Zel,
                                           QStringLiteral("Attenzione !!\r\nSalvare le Modifiche prima di proseguire ?"));
        // Cancel, or a save declined or failed, keeps the window open: closing then would
        // throw the edited plan away.
        if (answer == prompt::Cancel) return false;
        return answer != prompt::Yes || cmdSalva_Click();
    };
    if (!modVORMain::gridsReadyToClose(this, ask, [this] { return !m_bModifica || cmdSalva_Click(); })) {
        event->ignore();
        return;
    }
    m_closing = true;
    QWidget::closeEvent(event);
}
