#include "mortgage/frmZELPianoAmmortamento.h"

#include "mortgage/locked_fields_ui.h"
#include "mortgage/parameters.h"
#include "mortgage/plan_header.h"
#include "mortgage/plan_print_ui.h"
#include "mortgage/plan_series.h"
#include "mortgage/plan_store.h"
#include "mortgage/window_keys_ui.h"

#include "schema/keys.h"
#include "schema/record_fields.h"
#include "platform/commit_step.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "platform/workarea.h"
#include "shell/activation.h"
#include "shell/field_validation.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/progress_bar.h"
#include "shell/report_launch.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "shell/window_geometry.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Zel = QStringLiteral("ZEL");
const QString kReport = QStringLiteral("ZEL_PIANOAMMORTAMENTO_01");
// The masks of the amounts at the rounding the window works with (whole Lire, Euro cents).
const QString kFormatLire = QStringLiteral("###,###,##0");
const QString kFormatEuro = QStringLiteral("###,###,##0.00");
const QString kFormatTasso = QStringLiteral("#0.000");

// A number typed into a what-if field, read as every field of the program is read.
std::optional<double> typed(const QString& text) { return vb::ParseNumber(text.trimmed()); }

// A count typed, rounded to a whole number (halves to the even one); nothing when the
// text is no number or the count is beyond a 16-bit one.
std::optional<int> typedCount(const QString& text) {
    const auto v = typed(text);
    if (!v || !(std::fabs(vb::Round(*v, 0)) <= 32767)) return std::nullopt;
    return vb::CInt(*v);
}

}  // namespace

namespace mortgage::plan {

PlanInput planInputOf(const frmZELCreaDB::PlanInputs& in, int pagate) {
    PlanInput p;
    p.capitale = in.Capitale;
    p.interesse = static_cast<float>(in.Interesse);
    p.mesi = in.Mesi;
    // The list position of the frequency: monthly, quarterly, half-yearly; another
    // position has no months between instalments and is refused by the development.
    static constexpr int kMonths[] = {1, 3, 6};
    p.frequenza = in.Frequenza >= 0 && in.Frequenza < 3 ? kMonths[in.Frequenza] : 0;
    p.primaScadenza = in.DataIScadenza;
    p.pagate = pagate;
    p.rateIniziali = in.RateIniziali;
    p.tipoRateIniziali = in.TipoRateIniziali;
    p.interesseIniziale = static_cast<float>(in.InteresseIniziale);
    p.tabellaTassi = in.TabellaTassi;
    p.lire = in.bValuta;
    p.arrotondamento = 0;
    return p;
}

}  // namespace mortgage::plan

namespace {

// Centred by its load; each display fits it to the plan.
constexpr shell::WindowFrame kFrame{.widthTwips = 10890,
                                    .heightTwips = 6330,
                                    .minimizeButton = false,
                                    .place = shell::WindowFrame::Place::AsOpened};

}  // namespace

// The variable development's bar: it moves, the window repaints, and a close asked
// meanwhile stops the development.
class frmZELPianoAmmortamento::Progress : public engine::ProgressSink {
public:
    explicit Progress(frmZELPianoAmmortamento& w) : m_w(w) {}
    void progress(int value, int max, const QString&) override {
        shell::setBarMaximum(m_w.m_progress, max);
        m_w.m_progress->setValue(value);
        m_w.m_progress->setVisible(true);
        QApplication::processEvents();
    }
    void finished() override { m_w.m_progress->setVisible(false); }
    bool cancelled() override { return m_w.m_closeAsked; }

private:
    frmZELPianoAmmortamento& m_w;
};

frmZELPianoAmmortamento::frmZELPianoAmmortamento(const frmZELCreaDB::PlanInputs& in, QWidget* parent)
    : QDialog(parent), m_in(in) {
    shell::applyFrame(this, kFrame);
    setObjectName(QStringLiteral("frmZELPianoAmmortamento"));
    setWindowTitle(QStringLiteral("Visualizzazione Piano di Ammortamento"));
    setModal(true);
    buildControls();
    m_fields = new shell::FieldValidation(this, [this](QWidget* control) { return validateControl(control); });
    m_fields->addInputs({m_txtCapitale, m_txtRate, m_txtTasso, m_txtPagamenti});
    for (QWidget* b : {static_cast<QWidget*>(m_cmdSalva), static_cast<QWidget*>(m_cmdRicalcola),
                       static_cast<QWidget*>(m_cmdStampa)})
        m_fields->addButton(b);
}

frmZELPianoAmmortamento::~frmZELPianoAmmortamento() {
    m_fields->forget();
    support::Utilita().FocusRipristina(this);
}

void frmZELPianoAmmortamento::open(QWidget* parent, const frmZELCreaDB::PlanInputs& in) {
    frmZELPianoAmmortamento w(in, parent);
    w.exec();
}

// ---- construction ----

void frmZELPianoAmmortamento::buildControls() {
    using modVORComune::toPixels;
    m_frame1 = new QFrame(this);
    m_frame1->setFrameShape(QFrame::StyledPanel);
    // The header at its design's 10485 x 1695 twips, in Tahoma 8.25 as the grid: the
    // widths its controls were drawn for.
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    m_frame1->setFont(tahoma);
    m_frame1->setFixedHeight(toPixels(1695));
    const int digit = QFontMetrics(tahoma).horizontalAdvance(QLatin1Char('0'));
    auto* header = new QHBoxLayout(m_frame1);
    header->setContentsMargins(4, 4, 4, 4);
    header->setSpacing(6);
    auto* layout = new QGridLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(3);
    layout->setVerticalSpacing(4);
    header->addLayout(layout, 1);
    QPalette grey = palette();
    grey.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
    grey.setColor(QPalette::Text, QColor(0, 0, 0xC0));
    auto box = [&](int chars, bool right, int maxLength = 0) {
        auto* e = new QLineEdit(m_frame1);
        e->setReadOnly(true);
        e->setPalette(grey);
        e->setFixedWidth(digit * chars + 14);
        if (right) e->setAlignment(Qt::AlignRight);
        if (maxLength > 0) e->setMaxLength(maxLength);
        return e;
    };
    auto label = [&](const QString& text, QLineEdit* buddy) {
        auto* l = new QLabel(text, m_frame1);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(buddy);
        return l;
    };
    m_txtCapitale = box(12, true, 14);
    m_txtCapitale->setToolTip(QStringLiteral("Doppio clic: altro Capitale, Numero Rate o Tasso"));
    m_txtRate = box(5, true, 3);
    m_txtTasso = box(8, true, 6);
    m_txtTipo = box(13, false);
    m_txtTipoRateIniziali = box(13, false);
    m_txtRateIniziali = box(5, true);
    m_txtTassoIniziale = box(8, true);
    m_txtTipoIniziale = box(13, false);
    m_txtData = box(11, true);
    m_txtFrequenza = box(3, true);
    m_txtFrequenza->setText(QStringLiteral("0"));
    m_txtPagamenti = box(5, true, 3);
    m_txtPagamenti->setReadOnly(false);
    m_txtPagamenti->setPalette(palette());
    m_txtPagamenti->setText(QStringLiteral("0"));
    m_label1 = label(QStringLiteral("Ultimo Pagamento Normale"), m_txtPagamenti);
    // On two lines, as the frequency's caption beside it: on one the header shown with
    // the paid count ran past a 1024-pixel screen.
    m_label1->setWordWrap(true);
    m_label1->setMaximumWidth(toPixels(1000));

    layout->addWidget(label(QStringLiteral("Capitale Finan."), m_txtCapitale), 0, 0);
    layout->addWidget(m_txtCapitale, 0, 1);
    layout->addWidget(label(QStringLiteral("Num. Rate"), m_txtRate), 0, 2);
    layout->addWidget(m_txtRate, 0, 3);
    layout->addWidget(label(QStringLiteral("Tasso %"), m_txtTasso), 0, 4);
    layout->addWidget(m_txtTasso, 0, 5);
    layout->addWidget(label(QStringLiteral("Tipo"), m_txtTipo), 0, 6);
    layout->addWidget(m_txtTipo, 0, 7);
    layout->addWidget(label(QStringLiteral("Tipo Rate Iniziali"), m_txtTipoRateIniziali), 1, 0);
    layout->addWidget(m_txtTipoRateIniziali, 1, 1);
    layout->addWidget(label(QStringLiteral("Rate Iniziali"), m_txtRateIniziali), 1, 2);
    layout->addWidget(m_txtRateIniziali, 1, 3);
    layout->addWidget(label(QStringLiteral("Tasso Iniziale"), m_txtTassoIniziale), 1, 4);
    layout->addWidget(m_txtTassoIniziale, 1, 5);
    layout->addWidget(label(QStringLiteral("Tipo"), m_txtTipoIniziale), 1, 6);
    layout->addWidget(m_txtTipoIniziale, 1, 7);
    layout->addWidget(label(QStringLiteral("Data Accensione"), m_txtData), 2, 0);
    layout->addWidget(m_txtData, 2, 1);
    layout->addWidget(label(QStringLiteral("Frequenza Rimborsi  (Mesi)"), m_txtFrequenza), 2, 2, 1, 3);
    layout->addWidget(m_txtFrequenza, 2, 5);
    layout->addWidget(m_label1, 2, 6);
    layout->addWidget(m_txtPagamenti, 2, 7);

    m_cmdSalva = new QPushButton(QStringLiteral("&Salva"), m_frame1);
    m_cmdRicalcola = new QPushButton(m_frame1);
    m_cmdRicalcola->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    m_cmdRicalcola->setIconSize(QSize(24, 24));
    m_cmdRicalcola->setAccessibleName(QStringLiteral("Ricalcola"));
    m_cmdRicalcola->setToolTip(QStringLiteral("Ricalcola il Piano di Ammortamento"));
    m_cmdRicalcola->setVisible(false);
    m_cmdStampa = new QPushButton(QStringLiteral("S&tampa"), m_frame1);
    // 1335 x 765 twips each: "&Salva" and the recalculation in one place (one of them
    // shown at a time), "S&tampa" under them.
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    for (QPushButton* b : {m_cmdSalva, m_cmdRicalcola, m_cmdStampa}) {
        b->setAutoDefault(false);
        b->setFixedSize(toPixels(1335), toPixels(765));
        buttons->addWidget(b);
    }
    buttons->addStretch();
    header->addLayout(buttons);
    m_progress = new QProgressBar(m_frame1);
    m_progress->setTextVisible(false);
    m_progress->setVisible(false);
    layout->addWidget(m_progress, 3, 0, 1, 8);

    m_grid = new grid::DataGrid(this);
    m_grid->setAllowEdits(false);  // nothing is typed here: no move of the grid's is ever refused
    // Plans run to hundreds of rows: one text line each.
    m_grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    using grid::Currency;
    // Tahoma, its headings on two lines: the amounts stand at their design's 1400 twips and
    // the paid mark at 400, every heading and figure whole.
    m_grid->setFont(tahoma);
    m_grid->horizontalHeader()->setFont(tahoma);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    m_grid->horizontalHeader()->setMinimumHeight(2 * QFontMetrics(tahoma).height() + 6);
    const auto amount = [&](const char* field, const char* caption, Currency c, bool) {
        grid::Column col{QString::fromLatin1(field), QString::fromUtf8(caption), QString(),
                         modVORComune::toPixels(1400)};
        col.currency = c;
        col.locked = true;
        return col;
    };
    std::vector<grid::Column> columns{
        {QStringLiteral("Rata"), QStringLiteral("Rata"), QStringLiteral("#,##0"), digit * 6},
        {QStringLiteral("XXX_DataScadenza"), QStringLiteral("Data Scadenza"), QStringLiteral("dd/mm/yyyy"), digit * 12},
        {QStringLiteral("XXX_PInteresse"), QStringLiteral("Tasso %"), kFormatTasso, digit * 8},
    };
    mortgage::appendPlanAmounts(columns, amount);
    columns.push_back({QStringLiteral("XXX_Stato"), QStringLiteral("P"), QString(), modVORComune::toPixels(400)});
    columns.back().checkBox = true;
    for (grid::Column& c : columns) c.locked = true;
    m_grid->setColumns(std::move(columns));
    // The three designed columns' captions readable whole.
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnWidth(c, std::max(m_grid->columnWidth(c), m_grid->horizontalHeader()->sectionSizeHint(c)));
    m_rows = std::make_shared<wa::WorkArea>(mortgage::plan::planWorkArea({}));
    m_grid->setWorkArea(m_rows);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_frame1, 0, Qt::AlignLeft);
    outer->addWidget(m_grid, 1, Qt::AlignLeft);

    // Tab from the paid count goes to the plan, whose marks its check sets at once
    // (the focus moving to a button checks only when the button is clicked).
    setTabOrder(m_txtPagamenti, m_grid);
    m_txtCapitale->installEventFilter(this);
    connect(m_cmdSalva, &QPushButton::clicked, this, [this] {
        if (commitstep::commitTyped(this)) cmdSalva_Click();
    });
    // F10 is "&Salva" wherever the window offers it.
    mortgage::windowKeys(this, [this] {
        if (m_cmdSalva->isVisibleTo(this) && m_cmdSalva->isEnabled()) m_cmdSalva->click();
    });
    connect(m_cmdRicalcola, &QPushButton::clicked, this, [this] {
        if (commitstep::commitTyped(this)) cmdRicalcola_Click();
    });
    connect(m_cmdStampa, &QPushButton::clicked, this, [this] {
        if (commitstep::commitTyped(this)) cmdStampa_Click();
    });
}

// ---- load ----

void frmZELPianoAmmortamento::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_loaded) return;
    m_loaded = true;
    Form_Load();
    if (m_txtPagamenti->isVisible())
        m_fields->start(m_txtPagamenti);
}

bool frmZELPianoAmmortamento::event(QEvent* event) {
    // Activated again from another window of the program (the preview of a print), the
    // paid count takes the focus, as at the showing; back from a box the focus stays
    // where it was. Moving there checks the field left, as any move of the focus does.
    if (event->type() == QEvent::WindowDeactivate) {
        m_left = shell::leftForAnotherWindow(this);
    } else if (event->type() == QEvent::WindowActivate && m_left) {
        m_left = false;
        // After the window system has given the focus back to the control that had it.
        QTimer::singleShot(0, this, [this] {
            if (!m_developing && isActiveWindow() && m_txtPagamenti->isVisible())
                m_txtPagamenti->setFocus(Qt::ActiveWindowFocusReason);
        });
    }
    return QDialog::event(event);
}

void frmZELPianoAmmortamento::Form_Load() {
    try {
        // Its design height, inside the screen's area.
        shell::resizeAsDesigned(this, QSize(0, kFrame.heightTwips), false, false);
        WindowGeometry::keepInside(this);
        m_loadHeight = height();
        modVORComune::Form_Centra(this, false);
        if (m_in.Operazione != 0) {
            const db::ConnectionPtr conn = support::Ambiente().ConnConto();
            if (!conn)
                throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("DataBase del Mutuo non aperto"));
            m_store = std::make_unique<mortgage::plan::PlanStore>(conn);
            m_conn = conn;
        }
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmZELPianoAmmortamento"), Zel);
        m_in.Operazione = 0;
    }
    // Without the mortgage's store the window neither saves nor prints.
    m_cmdSalva->setVisible(m_store != nullptr);
    m_cmdStampa->setVisible(m_store != nullptr);
    Piano_Visualizza();
}

// ---- the display ----

void frmZELPianoAmmortamento::Piano_Visualizza() {
    try {
        support::Ambiente env;
        m_txtCapitale->setText(vb::Format(m_in.Capitale, m_in.bValuta ? kFormatLire : kFormatEuro));
        m_txtRate->setText(QString::number(m_in.Mesi));
        m_txtTasso->setText(vb::Format(vb::Single(m_in.Interesse), kFormatTasso));
        m_txtTipo->setText(m_in.sTipoTasso);
        m_txtData->setText(vb::Format(m_in.DataAccensione, env.FormatoData()));
        m_txtRateIniziali->setText(QString::number(m_in.RateIniziali));
        m_txtTassoIniziale->setText(vb::Format(vb::Single(m_in.InteresseIniziale), kFormatTasso));
        m_txtTipoIniziale->setText(m_in.sTipoTassoIniziale);
        m_txtTipoRateIniziali->setText(m_in.sTipoRateIniziali);
        static const char* const kMonths[] = {"1", "3", "6"};
        if (m_in.Frequenza >= 0 && m_in.Frequenza < 3)
            m_txtFrequenza->setText(QString::fromLatin1(kMonths[m_in.Frequenza]));

        const bool modify = m_in.Operazione > 0;
        m_label1->setVisible(modify);
        m_txtPagamenti->setVisible(modify);
        if (modify && m_store)
            m_txtPagamenti->setText(QString::number(m_store->paidCount()));
        QApplication::processEvents();

        develop();

        m_grid->setColumnVisible(m_grid->columnCount() - 1, modify);
        fitToPlan();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Visualizzazione Piano di Ammortamento"), Zel);
    }
}

void frmZELPianoAmmortamento::develop() {
    // The paid count of the heading, hidden or not, marks the instalments developed.
    const int pagate = typedCount(m_txtPagamenti->text()).value_or(0);
    const mortgage::plan::PlanInput input = mortgage::plan::planInputOf(m_in, pagate);
    mortgage::plan::ReferenceSeries series;
    bool readFailed = false;
    if (input.tabellaTassi != 0) {
        try {
            series = mortgage::plan::TassiRiferimento_Leggi(*support::Ambiente().internalConnection(),
                                                            input.tabellaTassi);
        } catch (const vb::Error& e) {
            // The series' own box; the development then has no rate to start from. Nothing
            // of a series read halfway is used: its plan would lack the older rates.
            prompt::showError(e, QStringLiteral("Lettura Tabella Interessi "), Zel);
            series = {};
            series.problem = e.description();
            readFailed = true;
        }
    }

    const QString operation = input.tabellaTassi == 0
                                  ? QStringLiteral("Sviluppo Piano Ammortamento a Tasso Fisso")
                                  : QStringLiteral("Sviluppo Piano Ammortamento a Tasso Variabile");
    // A development that fails leaves the blank instalments shown, with no total row.
    auto failed = [&](const vb::Error& e, const QString& why) {
        m_progress->setVisible(false);
        prompt::showError(e, operation, Zel);
        mortgage::plan::Plan blank;
        for (int i = 1; i <= input.mesi; ++i) {
            mortgage::plan::PlanRow row;
            row.rata = i;
            row.scadenza = vb::Date();
            row.interesse = 0.0f;
            row.vlDebitoR = row.veDebitoR = 0.0;
            blank.rows.push_back(row);
        }
        // Kept from being saved: a plan of zeros would replace the mortgage's stored plan.
        blank.refusal = why;
        return blank;
    };

    Progress progress(*this);
    m_developing = true;
    m_frame1->setEnabled(false);
    m_grid->setEnabled(false);
    mortgage::plan::Plan plan;
    bool failure = false;
    if (input.tabellaTassi != 0 && series.rows.empty()) {
        // A type with a series names what is wrong with it; then the development has no
        // rate to start from.
        if (!readFailed && !mortgage::plan::seriesCode(input.tabellaTassi).isEmpty())
            prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, Zel,
                            QStringLiteral("Attenzione !! ") + CrLf + series.problem + CrLf);
        plan = failed(vb::Error(vb::ErrorCode::DatabaseNoRow,
                                QStringLiteral("Nessuna riga nella Tabella Tassi di riferimento")),
                      series.problem);
        failure = true;
    } else {
        try {
            plan = mortgage::plan::Piano_Sviluppa(input, series, progress);
        } catch (const vb::Error& e) {
            plan = failed(e, e.description());
            failure = true;
        } catch (...) {
            m_developing = false;
            m_frame1->setEnabled(true);
            m_grid->setEnabled(true);
            m_progress->setVisible(false);
            throw;
        }
    }
    m_developing = false;
    m_frame1->setEnabled(true);
    m_grid->setEnabled(true);
    m_progress->setVisible(false);

    m_plan = std::move(plan);
    m_rows = std::make_shared<wa::WorkArea>(mortgage::plan::planWorkArea(m_plan.rows));
    m_grid->setWorkArea(m_rows);
    shell::GrigliaFormatta(*m_grid, m_in.bValuta);
    m_rows->moveFirst();
    m_grid->syncReloaded();

    if (m_closeAsked) {
        QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
        return;
    }
    if (failure)
        return;  // its boxes have been shown
    if (!m_plan.refusal.isEmpty())
        showRefusal(m_plan.refusal);
    else if (m_plan.firstUnrated)
        showRefusal(m_plan.saveRefusal());
    if (!m_plan.avviso.isEmpty())
        prompt::message(prompt::Icon::Information, prompt::Buttons::OK, Zel, m_plan.avviso);
}

void frmZELPianoAmmortamento::fitToPlan() {
    using modVORComune::toPixels;
    // The grid as wide as its record selectors and visible columns and 200 twips, as high
    // as its heading and rows and two rows more; the header panel widened to the grid
    // when the grid is wider. The window is the panel and 100 twips wide and, within its
    // height at load, the panel, the grid and 450 twips high (its border and caption
    // included); beyond that height the grid scrolls.
    int gridWidth = m_grid->verticalHeader()->width() + toPixels(200);
    for (int c = 0; c < m_grid->columnCount(); ++c)
        if (!m_grid->isColumnHidden(c)) gridWidth += m_grid->columnWidth(c);
    const int rowHeight = m_grid->verticalHeader()->defaultSectionSize();
    const int gridHeight = m_grid->horizontalHeader()->height() + rowHeight * (m_rows->recordCount() + 2);
    // Without "&Salva" (the creation mode) the panel is that button narrower.
    const int design = toPixels(10485) - (m_store ? 0 : toPixels(1335));
    const int frameWidth = std::max({design, gridWidth, m_frame1->minimumSizeHint().width()});
    m_frame1->setFixedWidth(frameWidth);
    m_grid->setFixedWidth(frameWidth);
    layout()->activate();  // the window's least size follows the panel's now
    const QSize inside = shell::insideHolding(this, QSize(frameWidth, m_frame1->height() + gridHeight), QSize(100, 450));
    resize(inside.width(), std::max(std::min(inside.height(), m_loadHeight), m_frame1->height()));
}

void frmZELPianoAmmortamento::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Only the height follows the user: the width stays the panel's and 100 twips (a
    // maximised window keeps its size).
    if (!m_loaded || isMaximized()) return;
    const int width = shell::insideHolding(this, QSize(m_frame1->width(), 0), QSize(100, 0)).width();
    if (this->width() != width)
        QMetaObject::invokeMethod(this, [this, width] { resize(width, height()); }, Qt::QueuedConnection);
}

void frmZELPianoAmmortamento::showRefusal(const QString& why) {
    prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, Zel, QStringLiteral("Attenzione !!") + CrLf + why);
}

// ---- the checks ----

bool frmZELPianoAmmortamento::validateControl(QWidget* control) {
    if (control == m_txtPagamenti) return txtPagamenti_Validate();
    // What-if values: a value that is not a positive number (a count not a whole one)
    // keeps the focus; an unchanged value leaves its variable alone.
    if (control == m_txtCapitale) {
        const auto v = typed(m_txtCapitale->text());
        if (!v || *v <= 0) return false;
        if (*v != m_in.Capitale) m_in.Capitale = *v;
        return true;
    }
    if (control == m_txtRate) {
        // The number the text begins with, with a point as decimal separator: "2.5"
        // is 2, "9,9" is 9.
        const double v = vb::Val(m_txtRate->text());
        if (!(v > 0)) return false;
        if (v == m_in.Mesi) return true;
        // A count beyond a 16-bit one stays in the field: it would overflow.
        if (!(vb::Round(v, 0) <= 32767)) return false;
        m_in.Mesi = vb::CInt(v);
        return true;
    }
    if (control == m_txtTasso) {
        const auto v = typed(m_txtTasso->text());
        if (!v || vb::Single(*v) <= 0) return false;
        if (vb::Single(*v) != vb::Single(m_in.Interesse)) m_in.Interesse = vb::Single(*v);
        return true;
    }
    return true;
}

bool frmZELPianoAmmortamento::txtPagamenti_Validate() {
    const auto p = typedCount(m_txtPagamenti->text());
    const int shown = typedCount(m_txtRate->text()).value_or(0);
    if (!p || *p > shown || *p < 0) {
        prompt::message(prompt::Icon::Exclamation, prompt::Buttons::OK, Zel,
                        QStringLiteral("Attenzione !!") + CrLf + QStringLiteral("Numero di Rate Pagate NON è valido"));
        return false;
    }
    namespace F = mortgage::plan::field;
    for (int pos = 0; pos < m_rows->recordCount(); ++pos) {
        m_rows->setAbsolutePosition(pos);
        const long long rata = m_rows->getInt(F::Rata);
        m_rows->setBool(F::XXX_Stato, rata > 0 && rata <= *p);
    }
    m_rows->moveFirst();
    m_grid->syncReloaded();
    m_grid->viewport()->update();
    return true;
}

// ---- what-if ----

bool frmZELPianoAmmortamento::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_txtCapitale && event->type() == QEvent::MouseButtonDblClick) {
        txtCapitale_DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmZELPianoAmmortamento::setWhatIf(bool unlocked) {
    QPalette grey = m_txtTipo->palette();
    for (QLineEdit* e : {m_txtCapitale, m_txtRate, m_txtTasso}) {
        e->setReadOnly(!unlocked);
        e->setPalette(unlocked ? palette() : grey);
    }
    m_cmdRicalcola->setVisible(unlocked);
    // Only a plan of the mortgage opened is ever saved: in the creation mode no mortgage
    // database is open, and the plan would be written over whatever database is.
    m_cmdSalva->setVisible(!unlocked && m_store);
}

void frmZELPianoAmmortamento::txtCapitale_DblClick() { setWhatIf(m_txtCapitale->isReadOnly()); }

void frmZELPianoAmmortamento::cmdRicalcola_Click() {
    support::Utilita().FocusRipristina(this);
    m_in.Operazione = 0;
    Piano_Visualizza();
    setWhatIf(false);
}

// ---- save and print ----

void frmZELPianoAmmortamento::cmdSalva_Click() {
    if (!m_store) return;
    try {
        const QString refusal = m_plan.saveRefusal();
        if (!refusal.isEmpty()) {
            showRefusal(refusal);
            return;
        }
        // The bar runs over every plan row, the totals row included; the save does not yield.
        struct Barra : engine::ProgressSink {
            QProgressBar* bar;
            explicit Barra(QProgressBar* b) : bar(b) {}
            void progress(int value, int max, const QString&) override {
                shell::setBarMaximum(bar, max);
                bar->setValue(value);
                bar->setVisible(true);
            }
            void finished() override { bar->setVisible(false); }
        } barra(m_progress);
        m_store->Piano_Scrivi(mortgage::plan::instalmentsOf(*m_rows), prompt::current(), {}, barra,
                              m_rows->recordCount());
    } catch (const vb::Error& e) {
        m_progress->setVisible(false);
        prompt::showError(e, QStringLiteral("Scrittura Piano Ammortamento"), Zel);
    }
}

void frmZELPianoAmmortamento::cmdStampa_Click() {
    if (!m_store) return;
    try {
        support::Utilita u;
        const db::ConnectionPtr mortgageDb = m_conn;
        shell::DirectLaunch d;
        d.codiceReport = kReport;
        d.codiceInizio = d.codiceFine = QStringLiteral(" ");
        d.dataInizio = d.dataFine = vb::Today();
        d.values.n = {0.0, 0.0, m_in.bValuta ? -1.0 : 0.0, 0.0, 0.0};
        d.values.valutaLire = m_in.bValuta;
        d.values.x = {QStringLiteral("Piano di Ammortamento"), QStringLiteral("1"), QString()};
        d.tableSource = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1};
        d.other = mortgageDb;
        const double capitale = u.TestoInDouble(m_txtCapitale->text());
        d.afterHeader = [mortgageDb, capitale]() -> long {
            const mortgage::StoredParameters stored = mortgage::readParameters(*mortgageDb);
            const mortgage::Parameters& p = stored.values;
            if (stored.rifiuto) throw *stored.rifiuto;
            return mortgage::Report_IntestazioneMutuo(
                *support::Ambiente().internalConnection(), prompt::current(), capitale, p.dataAccensione,
                schema::Chiave_NumeroInTesto(schema::key::MUTUO01, "Durata", p.durata),
                static_cast<float>(p.tassoValue()), p.frequenza);
        };
        mortgage::addPlanFunctions(d);
        d.windowTitle = windowTitle();
        d.maximised = true;
        d.nomeArchivio = modVORMain::shared().sNomeDB;
        d.errorTitle = QStringLiteral("VOR Analisi Trimestrale");
        d.parent = this;
        shell::Rapporto_LancioDiretto(d);
    } catch (const vb::Error& e) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Analisi Trimestrale"),
                        QStringLiteral("Attenzione !!") + CrLf + QStringLiteral("Errore ") +
                            QString::number(e.number()) + QLatin1Char(' ') + e.description() + CrLf +
                            QStringLiteral("Lancio Rapporto ") + kReport);
    }
}

// ---- closing ----

void frmZELPianoAmmortamento::closeEvent(QCloseEvent* event) {
    if (m_developing) {
        m_closeAsked = true;
        event->ignore();
        return;
    }
    m_fields->forget();
    QDialog::closeEvent(event);
}

void frmZELPianoAmmortamento::reject() {
    if (m_developing) {
        m_closeAsked = true;
        return;
    }
    m_fields->forget();
    QDialog::reject();
}
