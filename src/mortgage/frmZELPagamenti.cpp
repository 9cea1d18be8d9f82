/*
 * Runs the window where payments against a mortgage's plan are typed, checked, saved and printed.
 * The constructor builds the widgets and an empty grid; rows arrive on the first activation, which
 * binds the mortgage's connection, reads the defaults for new payments and loads the work area the
 * grid shows. From then on the grid's signals drive the work: leaving a cell checks it, committing
 * a value confirms its row, and Enter in the note proposes another row. A successful save is
 * followed by a fresh load, which replaces the work area, the plan and the currency flag together.
 * The work area is null until the first load, so the grid handlers test it before use.
 */
#include "mortgage/frmZELPagamenti.h"

#include "mortgage/date_cells_ui.h"
#include "mortgage/frame_button_ui.h"
#include "mortgage/plan_header.h"
#include "platform/clock.h"
#include "platform/commit_step.h"
#include "platform/currency.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "reference/band_rows.h"
#include "reference/dated_grid_frame.h"
#include "schema/columns.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "shell/beep_prompt.h"
#include "shell/grid_format.h"
#include "shell/mortgage_windows.h"
#include "shell/modVORComune.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

namespace {

namespace P = mortgage::payments;
using modVORComune::toPixels;

// Placed by itself: kept, else centred on the screen.
constexpr shell::WorkingForm::Design kDesign{
    shell::windowKey::ZEL_PAGAMENTI, "frmZELPagamenti", "ZEL_PAGAMENTI",
    {.widthTwips = 9720, .heightTwips = 5925, .minimizeButton = false, .place = shell::WindowFrame::Place::AsOpened},
    "ZEL"};
const QString kTitle = QStringLiteral("ZEL");
// Both in twips. The height has to hold three lines of fields: the last starts at 105 + 2 * 345 =
// 795 and is 315 high, so it ends at 1110, inside 1185.
constexpr int kFrameWidth = 9075, kFrameHeight = 1185;

// A field of -1 means the column has no field of the work area behind it. The width is in twips
// and becomes pixels in buildGrid.
struct ColumnDesign {
    const char* caption;
    int field;
    int width;
};
// Rows are matched to frmZELPagamenti::Column by position alone, so a column added or moved in the
// enum must be added or moved here in the same place.
constexpr ColumnDesign kColumns[frmZELPagamenti::ColumnCount] = {
    {"GG", P::XXX_Giorno, 714},          {"MM", P::XXX_Mese, 714},
    {"Anno", P::XXX_Anno, 1508},         {"Importo ", P::XXX_VEImporto, 2117},
    {"Importo", P::XXX_VLImporto, 2117}, {"Mora %", P::XXX_PMora, 1588},
    {"Spese", P::XXX_VESpese, 2117},     {"Spese", P::XXX_VLSpese, 2117},
    {"Note", P::XXX_Descrizione, 6165},  {"Rata", P::XXX_Rata, 1058},
    {"S", -1, 556},                      {"Data Pagamento", P::XXX_DataRuriridomento, 1588},
    {"T", P::XXX_Tipo, 714},
};

QString amountMask(bool lire) {
    const support::Ambiente env;
    return lire ? env.FormatoLire() : env.FormatoEuro();
}

void showBox(const QString& text) {
    prompt::current().message(prompt::Icon::Critical, prompt::Buttons::OK, kTitle, text);
}

}  // namespace

// No database is needed here: everything that reads the mortgage waits for firstActivation. A
// vb::Error while the window is being placed is shown in a box and the window is still
// constructed.
frmZELPagamenti::frmZELPagamenti(QWidget* parent) : WorkingForm(kDesign, parent) {
    setWindowTitle(QStringLiteral("ZEL - Gestione Pagamenti"));
    mortgage::setGreyFace(this);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9);
    setFont(f);

    m_grid = new grid::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("TDBGrid1"));
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    // The height set here lasts: resizeEvent recomputes the frame's width but reuses its current
    // height, and puts the grid just below it.
    m_frame->resize(toPixels(kFrameWidth), toPixels(kFrameHeight));
    m_salva = mortgage::frameButton(m_frame, "cmdSalva", "&Salva", QStyle::SP_DialogSaveButton, 60);
    m_stampa = mortgage::frameButton(m_frame, "cmdStampa", "S&tampa", QStyle::SP_FileDialogContentsView, 1395);
    // Both buttons call the same overrides that offeredVerbs announces, so a change to Update or
    // Stampa covers the button and the verb alike.
    connect(m_salva, &QToolButton::clicked, this, [this] { Update(); });
    connect(m_stampa, &QToolButton::clicked, this, [this] { Stampa(); });

    // Three lines of summary fields, each with its label to the left.
    const char* labels[6] = {"Rate", "Rimborsate", "Capitale", "Interesse", "Totale", "Rimborsato"};
    const int line[6] = {0, 0, 1, 1, 1, 2}, slot[6] = {0, 1, 0, 1, 2, 0};
    QFont small = font();
    small.setPointSizeF(8.25);
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(QString::fromLatin1(labels[i]), m_frame);
        label->setObjectName(QStringLiteral("lblFields%1").arg(i));
        label->setFont(small);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* field = new QLineEdit(m_frame);
        field->setObjectName(QStringLiteral("txtFields%1").arg(i));
        field->setReadOnly(true);
        field->setAlignment(Qt::AlignRight);
        field->setAccessibleName(label->text());
        label->setBuddy(field);
        // Slots sized to their labels, so that Lire totals of hundreds of millions fit.
        constexpr int slotLeft[3] = {2720, 4990, 7150}, labelWidth[3] = {980, 1000, 560}, fieldWidth[3] = {1230, 1100, 1230};
        // For "Totale" this gives left 7150 and top 105 + 345 = 450; its label is 560 wide, so the
        // field starts at 7150 + 560 + 30 = 7740 and ends at 8970, within the frame's 9075.
        const int left = slotLeft[slot[i]], top = 105 + line[i] * 345, lw = labelWidth[slot[i]];
        field->setFont(small);
        label->setGeometry(toPixels(left), toPixels(top), toPixels(lw), toPixels(315));
        field->setGeometry(toPixels(left + lw + 30), toPixels(top), toPixels(fieldWidth[slot[i]]), toPixels(315));
        // Needed for Enter to move on from a field; see eventFilter.
        field->installEventFilter(this);
        m_fields[std::size_t(i)] = field;
    }
    // The defaults of new payments: kept in the window, never shown.
    m_mora = new QLineEdit(m_frame);
    // The 20 here and the 21 below are also the indexes by which summaryField returns these two
    // fields.
    m_mora->setObjectName(QStringLiteral("txtFields20"));
    m_mora->setAccessibleName(QStringLiteral("% Diritti di Mora"));
    m_mora->hide();
    m_spese = new QLineEdit(m_frame);
    m_spese->setObjectName(QStringLiteral("txtFields21"));
    m_spese->setAccessibleName(QStringLiteral("Spese di Mora"));
    m_spese->hide();

    buildGrid();
    // Tab runs from the grid to the two buttons and then through the six summary fields.
    // eventFilter relies on this chain too, since Enter there moves to the next widget in it.
    setTabOrder(m_grid, m_salva);
    setTabOrder(m_salva, m_stampa);
    setTabOrder(m_stampa, m_fields[0]);
    for (int i = 0; i + 1 < 6; ++i) setTabOrder(m_fields[std::size_t(i)], m_fields[std::size_t(i + 1)]);

    // Highlights a summary field when it takes the focus. A null widget, or one outside this
    // window, is ignored; the highlight is undone in gridFocused, when the focus comes back to the
    // grid.
    m_focusWatch.start([this](QWidget*, QWidget* now) {
        if (!now || !isAncestorOf(now)) return;
        support::Utilita utilita;
        for (QLineEdit* field : m_fields)
            if (now == field) {
                const support::Ambiente env;
                utilita.FocusEvidenzia(this, env.FocusColore1(), env.FocusColore2());
                return;
            }
    });

    try {
        // Only the four amounts start as a formatted zero; the two counts stay blank until the
        // load. The euro mask serves here because the mortgage's currency is not known yet.
        for (int i = 2; i <= 5; ++i) m_fields[std::size_t(i)]->setText(vb::Format(0.0, amountMask(false)));
        place();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmZELPagamenti"), kTitle);
    }
}

// Members are destroyed before the base class deletes the child widgets, in reverse order of
// declaration. m_focusWatch is declared last and so goes first, while the fields its callback
// compares with still exist; keep it last.
frmZELPagamenti::~frmZELPagamenti() = default;

void frmZELPagamenti::buildGrid() {
    // This area only lends its field names to the columns. The one holding the payments is set on
    // the grid in Pagamenti_Carica.
    const auto area = P::newArea();
    std::vector<grid::Column> cols(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c) {
        grid::Column& col = cols[std::size_t(c)];
        const ColumnDesign& d = kColumns[c];
        // The state column must take this branch: its field number is -1, which is no valid
        // argument for fieldDef.
        if (c == colStato) col = dated::stateColumn(QStringLiteral("S"));
        else col.field = area->fieldDef(d.field).name;
        col.caption = QString::fromLatin1(d.caption);
        col.width = toPixels(d.width);
    }
    cols[colVEImporto].currency = grid::Currency::Euro;
    cols[colVEImporto].mask = support::Ambiente().FormatoEuro();
    cols[colVLImporto].currency = grid::Currency::Lire;
    cols[colVLImporto].mask = support::Ambiente().FormatoLire();
    cols[colVESpese].currency = grid::Currency::Euro;
    cols[colVLSpese].currency = grid::Currency::Lire;
    cols[colPMora].mask = QStringLiteral("#0.000");
    for (int c : {colGiorno, colMese, colAnno}) cols[std::size_t(c)].align = Qt::AlignCenter;
    cols[colDataPagamento].mask = QStringLiteral("dd/mm/yyyy");
    cols[colDataPagamento].align = Qt::AlignCenter;
    // A payment typed here has no type yet: it shows as one typed by hand.
    const QIcon manual = grid::dotPicture(QColor(128, 128, 128));
    cols[colTipo].pictures = {{vb::Variant(false), manual},
                              {vb::Variant::null(), manual},
                              {vb::Variant(true), grid::dotPicture(QColor(0, 0, 192))}};
    cols[colTipo].align = Qt::AlignCenter;
    // Typed into: the date, the amount and the note; the rest is the window's.
    for (int c : {colRata, colStato, colDataPagamento, colTipo}) cols[std::size_t(c)].locked = true;
    // These three still belong to the work area and to the column numbering; they are only kept
    // out of sight.
    for (int c : {colPMora, colVESpese, colVLSpese}) cols[std::size_t(c)].visible = false;
    m_grid->setColumns(std::move(cols));
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    m_grid->horizontalHeader()->setMinimumHeight(2 * m_grid->horizontalHeader()->fontMetrics().height() + 6);  // headings of two lines
    shell::fitHeadings(*m_grid);  // every heading whole
    m_grid->setAllowEdits(true);

    dated::GridFrame::Settings settings;
    settings.stateColumn = colStato;
    settings.stateTips = dated::rateStateTips();
    m_gridFrame = new dated::GridFrame(m_grid, settings);
    m_gridFrame->toggled = [this](int) { setModified(true); };
    m_gridFrame->committed = [this](int) {
        // Any committed value confirms the row, a proposed or deleted one included.
        if (m_area && !m_area->bof() && !m_area->eof()) m_area->setStatus(wa::StatusChanged);
        // The S column shows the row's state, which has just changed without the grid being told,
        // so it is repainted.
        m_grid->viewport()->update();
        setModified(true);
    };
    mortgage::takeLeadingNumbers(m_grid, colGiorno);
    // An amount that is no number stays in its cell without a box.
    connect(m_grid, &grid::DataGrid::dataError, this, [this](long number, const QString&, bool& show) {
        // Only a type mismatch in one of the two amount columns is silenced; other errors, and
        // mismatches in other columns, leave the show flag as it came.
        const int col = m_grid->currentColumn();
        if (number == vb::ErrorCode::TypeMismatch && (col == colVEImporto || col == colVLImporto)) show = false;
    });
    connect(m_grid, &grid::DataGrid::beforeRowColChange, this, [this](bool& cancel) { leavingCell(cancel); });
    connect(m_grid, &grid::DataGrid::keyPress, this, [this](int& key, Qt::KeyboardModifiers) { gridKey(key); });
    connect(m_grid, &grid::DataGrid::focusGained, this, [this] { gridFocused(); });
    // A click in a grid left without rows while it kept the focus proposes one too.
    connect(m_grid, &grid::DataGrid::mouseDown, this, [this](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
        if (m_area && m_area->recordCount() == 0) gridFocused();
    });
    m_grid->setCellTipDelay(1000);  // the tip after the pointer rests a second
    connect(m_grid, &grid::DataGrid::cellTip, this, [this](int, int col, QString& text) {
        static const std::array<const char*, ColumnCount> tips = {
            "Giorno Inizio Applicazione del Tasso", "Mese Inizio Applicazione del Tasso",
            "Anno Inizio Applicazione del Tasso", "Importo del Pagamento in Euro", "Importo del Pagamento in Lire",
            nullptr, nullptr, nullptr, "Nota libera",
            "Rata di Riferimento per il Pagamento (solo pagamenti da Piano di Ammortamento)", nullptr,
            "Data del Pagamento", nullptr};
        if (col == colStato) return;  // the grid frame's, by the current row's state
        if (col == colTipo) {
            text = m_area && !m_area->bof() && !m_area->eof() && m_area->getBool(P::XXX_Tipo)
                       ? QStringLiteral("Pagamento Creato dal Piano di Ammortamento")
                       : QStringLiteral("Pagamento Immesso Manualmente");
            return;
        }
        // Columns with a null entry, such as the hidden ones, get an empty tip. The table follows
        // the order of Column, like kColumns.
        text = col >= 0 && col < ColumnCount && tips[std::size_t(col)] ? QString::fromUtf8(tips[std::size_t(col)])
                                                                       : QString();
    });
}

void frmZELPagamenti::place() {
    // Read, never written: the window keeps its design height.
    shell::resizeAsDesigned(this, QSize(kFrameWidth + 100, 0), false, false);
    WindowGeometry(QStringLiteral("ZEL_PAGAMENTI"))
        .restore(this, 0, WindowGeometry::Taking{.height = false, .nonzeroTest = true, .centreOnScreen = true});
}

void frmZELPagamenti::resizeEvent(QResizeEvent* e) {
    WorkingForm::resizeEvent(e);
    // The frame is laid out first because the grid below takes its width and top edge from it.
    m_frame->setGeometry(
        shell::keptInside(this, QRect(0, 0, shell::insideUpTo(this, QSize(100, 0)).width(), m_frame->height())));
    m_grid->setGeometry(shell::keptInside(this, QRect(0, m_frame->height(), m_frame->width() - toPixels(20),
                                                      shell::insideUpTo(this, QSize(0, 450)).height() -
                                                          m_frame->height())));
}

bool frmZELPagamenti::event(QEvent* e) {
    // The zero timer lets the activation event finish before the load, which may open a box or
    // close the window. Every later activation also comes through here and is turned away by the
    // flags in activated.
    if (e->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, [this] { activated(); });
    return WorkingForm::event(e);
}

bool frmZELPagamenti::eventFilter(QObject* watched, QEvent* e) {
    // Enter in a summary field moves on as Tab does.
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Covers both the main Enter key and the keypad's. Returning true consumes the key, so the
        // field itself does not see it.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && qobject_cast<QLineEdit*>(watched)) {
            focusNextChild();
            return true;
        }
    }
    return WorkingForm::eventFilter(watched, e);
}

// Indexes 0 to 5 are the visible fields, 20 the default late rate and 21 the default charge; other
// indexes give null, which the caller has to expect.
QLineEdit* frmZELPagamenti::summaryField(int index) const {
    if (index >= 0 && index < 6) return m_fields[std::size_t(index)];
    if (index == 20) return m_mora;
    if (index == 21) return m_spese;
    return nullptr;
}

shell::Verbs frmZELPagamenti::offeredVerbs() const { return shell::Verb::Update | shell::Verb::Stampa; }

// ---- activation and loading ----------------------------------------------------------------

void frmZELPagamenti::activated() {
    // m_activating stops a second run while the first is still busy, for instance when a box
    // opened by the load closes and the window is activated again.
    if (m_activated || m_activating) return;
    // Resets the flag on every way out, including an exception.
    const QScopedValueRollback busy(m_activating, true);
    try {
        if (!firstActivation()) {
            // Closing is put off until this call has returned, so the window does not close
            // underneath its own activation.
            QTimer::singleShot(0, this, [this] { close(); });
            return;
        }
        // Set only after success. If firstActivation throws, the box is shown, the window stays
        // open and the next activation tries again.
        m_activated = true;
        watchGrids();  // Esc on a refused value would leave the change flag set
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Attivazione Form frmZELPagamenti"), kTitle);
    }
}

// Two kinds of failure are kept apart: a thrown vb::Error leaves the window open for another try,
// while false, from a load that found no plan or failed, makes activated close it.
bool frmZELPagamenti::firstActivation() {
    const db::ConnectionPtr conn = support::Ambiente().ConnConto();
    if (!conn) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun database di mutuo aperto"));
    // Must come before Pagamenti_Carica, which loads through boundConnection.
    bindConnection(conn);
    using modVORComune::Chiave_Leggi;
    // MUTUO01 holds several values, told apart by the type asked for: the lire flag here, the
    // capital as text below, and the start date and duration in Stampa.
    const vb::Variant flag = Chiave_Leggi(*conn, QString::fromLatin1(schema::key::MUTUO01), modVORComune::KeyBoolean);
    // A flag that is not a number counts as false, meaning euro. It is only a starting value,
    // since the load hands back the currency to use.
    m_lire = flag.isNumber() && flag.toBool();
    const QString mora = Chiave_Leggi(*conn, QString::fromLatin1(schema::key::MUTUO10), modVORComune::KeyText).toString();
    // A blank entry becomes a formatted zero, because Pagamento_Aggiungi later turns this text
    // into the number proposed for a new payment.
    m_mora->setText(mora.trimmed().isEmpty() ? vb::Format(0.0, u"#0.00") : mora);
    const QString spese = Chiave_Leggi(*conn, QString::fromLatin1(schema::key::MUTUO11), modVORComune::KeyText).toString();
    m_spese->setText(spese.trimmed().isEmpty() ? vb::Format(0.0, amountMask(m_lire)) : spese);
    m_fields[2]->setText(Chiave_Leggi(*conn, QString::fromLatin1(schema::key::MUTUO01), modVORComune::KeyText).toString());
    if (!Pagamenti_Carica()) return false;
    m_grid->setFocus();
    // If the grid already had the focus, setFocus causes no focus event, so the handler is called
    // directly. Running it twice does no harm: once a row exists, it only returns to the day
    // column.
    if (m_grid->hasFocus()) gridFocused();
    return true;
}

// Used for the first load and again after each save. The window's members change only once the
// load has returned an area, so an empty plan leaves the previous rows, totals and currency as
// they were.
bool frmZELPagamenti::Pagamenti_Carica() {
    try {
        P::Loaded l = P::load(*boundConnection(), m_lire);
        if (!l.area) {
            showBox(QStringLiteral("Attenzione !!\r\nPiano di Ammortamento Vuoto \r\nImpossibile Proseguire"));
            return false;
        }
        m_plan = std::move(l.plan);
        m_lire = l.lire;
        const QString mask = amountMask(m_lire);
        m_fields[0]->setText(QString::number(l.summary.rate));
        m_fields[1]->setText(QString::number(l.summary.rimborsate));
        m_fields[2]->setText(vb::Format(l.summary.capitale, mask));
        // The capital is read back from the text just shown, so the interest is the total minus
        // the capital as displayed. With a two-decimal mask, a capital of 1000.004 shows as
        // 1000.00, and a total of 1200.50 then gives 200.50.
        const double capitale = support::Utilita().TestoInDouble(m_fields[2]->text());
        m_fields[3]->setText(vb::Format(l.summary.totale - capitale, mask));
        m_fields[4]->setText(vb::Format(l.summary.totale, mask));
        m_fields[5]->setText(vb::Format(l.summary.rimborsato, mask));
        m_area = l.area;
        m_grid->setWorkArea(m_area);
        shell::GrigliaFormatta(*m_grid, m_lire);
        // Repeated after GrigliaFormatta, so that these columns stay hidden whatever the currency
        // formatting made visible.
        for (int c : {colPMora, colVESpese, colVLSpese}) m_grid->setColumnVisible(c, false);
        m_grid->viewport()->update();
        return true;
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Apertura Tabella Pagamenti"), kTitle, prompt::EndsAt::Operation);
        return false;
    }
}

// ---- saving and printing -------------------------------------------------------------------

bool frmZELPagamenti::Pagamenti_Salva() {
    if (!m_area) return false;
    if (!m_grid->finishEdit()) return false;  // the refused cell stays in edit
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        P::save(*boundConnection(), *m_area);
        QApplication::restoreOverrideCursor();
        // Cleared only once the write has gone through; after a failure the rows and the change
        // flag remain, and the save can be repeated.
        setModified(false);
        return true;
    } catch (const vb::Error& e) {
        // Override cursors stack, so each one set needs exactly one restore. It comes before the
        // box, which would otherwise open under the wait cursor.
        QApplication::restoreOverrideCursor();
        prompt::showError(e, QStringLiteral("Scrittura Tabella Pagamenti "), kTitle, prompt::EndsAt::Operation);
        return false;
    }
}

void frmZELPagamenti::Update() {
    // A proposed row nobody confirmed is no payment: the save leaves it out and the reload drops it.
    if (Pagamenti_Salva()) Pagamenti_Carica();
}

void frmZELPagamenti::Stampa() {
    const QString code = QStringLiteral("ZEL_PAGAMENTI_01");
    try {
        const db::ConnectionPtr conn = boundConnection();
        shell::DirectLaunch d;
        d.codiceReport = code;
        d.codiceInizio = d.codiceFine = QStringLiteral(" ");
        d.dataInizio = d.dataFine = vb::Today();
        // The mortgage's own currency, whatever the program shows; the heading's currency too:
        // the program's would label the mortgage's amounts in a currency they are not in.
        d.values.n[2] = m_lire;
        d.values.valutaLire = m_lire;
        d.values.x = {QStringLiteral("Lista Pagamenti"), QStringLiteral("0"), QString()};
        d.tableSource = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1};
        d.other = conn;
        d.windowTitle = windowTitle();
        d.errorTitle = QStringLiteral("VOR Analisi Trimestrale");
        d.nomeArchivio = QFileInfo(conn->path()).completeBaseName();
        d.parent = this;
        const double capitale = support::Utilita().TestoInDouble(m_fields[2]->text());
        // The callback holds copies of the connection pointer and the capital and never touches
        // the window, so it does not depend on the window's state when the launch calls it. The
        // other figures are read from the key store at that moment.
        d.afterHeader = [conn, capitale]() -> long {
            using modVORComune::Chiave_Leggi;
            const QString m1 = QString::fromLatin1(schema::key::MUTUO01);
            const vb::Variant start = Chiave_Leggi(*conn, m1, modVORComune::KeyDate);
            // Parts missing from the key store read as 0, as the key store reads a Null number.
            const vb::Variant durata = Chiave_Leggi(*conn, m1, modVORComune::KeyNumber);
            const double years = durata.isNumber() ? support::Utilita().TestoInDouble(durata.toString()) : 0;
            const QString tasso =
                Chiave_Leggi(*conn, QString::fromLatin1(schema::key::MUTUO03), modVORComune::KeyText).toString().trimmed();
            const double rate = tasso.isEmpty() ? 0 : support::Utilita().TestoInSingle(tasso);
            const vb::Variant frequency =
                Chiave_Leggi(*conn, QString::fromLatin1(schema::key::MUTUO02), modVORComune::KeyNumber);
            // The heading goes through the program's internal database, while its figures come
            // from the mortgage's own.
            const db::ConnectionPtr interno = support::Ambiente().ConnInterno();
            if (!interno) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Database interno non aperto"));
            // Values of the wrong type do not stop the print: a start that is not a date is passed
            // as an empty date, and a frequency that is not a number as 0.
            return mortgage::Report_IntestazioneMutuo(*interno, prompt::current(), capitale,
                                                      start.type() == vb::Variant::Type::Date ? start.toDate() : vb::Date(),
                                                      years, static_cast<float>(rate),
                                                      frequency.isNumber() ? static_cast<int>(frequency.toDouble()) : 0);
        };
        shell::Rapporto_LancioDiretto(d);
    } catch (const vb::Error& e) {
        // The description and the report code are filled in by a single arg call, so a percent
        // sign followed by a digit inside the description is not taken for a placeholder.
        prompt::current().message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Analisi Trimestrale"),
                                  QStringLiteral("Attenzione !!\r\nErrore %1 %2\r\nLancio Rapporto %3")
                                      .arg(e.number())
                                      .arg(e.description(), code));
    }
}

// ---- the grid ------------------------------------------------------------------------------

void frmZELPagamenti::Pagamento_Aggiungi() {
    if (!m_area) return;
    // Remembered so that the error path can tell whether a row was added before the failure.
    const int before = m_area->recordCount();
    try {
        // The row added from is confirmed first: a default that cannot be read leaves it
        // confirmed, and the save writes it.
        if (!m_area->bof() && !m_area->eof() && m_area->status() == wa::StatusNew)
            m_area->setStatus(wa::StatusChanged);
        support::Utilita utilita;
        // Both defaults are parsed before propose is called, so a failure in reading them comes
        // before any row is added.
        const P::Defaults defaults{static_cast<float>(utilita.TestoInSingle(m_mora->text())),
                                   utilita.TestoInSingle(m_spese->text())};
        P::propose(*m_area, m_plan, defaults, m_lire, vb::Today());
        // The row was added to the work area behind the grid's back, so the grid has to catch up
        // before the user can move in it.
        m_grid->syncReloaded();
        setModified(true);
    } catch (const vb::Error& e) {
        // A row left half filled is no payment: it goes.
        if (m_area->recordCount() > before) {
            // With 3 rows before, a failure inside propose may leave 4, and the last one is
            // removed. A failure while reading the defaults leaves 3, and no row is touched.
            m_area->moveLast();
            m_area->deleteRow();
            m_grid->syncReloaded();
        }
        prompt::showError(e, QStringLiteral("Aggiunta Riga Pagamento"), kTitle, prompt::EndsAt::Operation);
    }
}

void frmZELPagamenti::gridFocused() {
    try {
        support::Utilita().FocusRipristina(this);
        // Only an empty table gets a proposal, so coming back to the grid again and again does not
        // pile up rows.
        if (m_area && m_area->recordCount() == 0) Pagamento_Aggiungi();
        // Refused, the cell left keeps the keyboard and nothing follows.
        if (m_area && m_area->recordCount() > 0) (void)m_grid->setCurrentColumn(colGiorno);
    } catch (const vb::Error&) {
        // the grid works on without its first row
    }
}

void frmZELPagamenti::gridKey(int& key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    // In the other columns Enter passes through unchanged and the grid deals with it.
    if (!m_area || m_grid->currentColumn() != colDescrizione) return;
    // Cleared before the commit step, so the grid does not also act on Enter when that step
    // refuses and this handler stops early.
    key = 0;
    // A row added is a verb: whatever is typed or pending in the window passes first.
    if (!commitstep::commitTyped(this)) return;
    Pagamento_Aggiungi();
    m_grid->offerCell(colGiorno);
}

void frmZELPagamenti::leavingCell(bool& cancel) {
    if (!m_area || m_area->bof() || m_area->eof()) return;
    const int col = m_grid->currentColumn();
    // Cells the checks rewrite leave the row's state as it was.
    const wa::RowStatus state = m_area->status();
    // Saved along with the row's state because the checks below write to cells, and that alone
    // must not count as a change by the user.
    const bool wasModified = modified();
    bool refused = false;
    // Only the date check names a column to go back to; a refused amount leaves this at -1.
    int goTo = -1;
    try {
        if (col == colGiorno || col == colMese || col == colAnno) {
            mortgage::GridDateCells cells(m_grid, colDataPagamento);
            // Every refusal of the date beeps, then shows its box.
            shell::BeepBeforeBox beepFirst(prompt::current());
            const schema::Campo& campo = schema::tracciatoPagamenti().campo(schema::ZEL_Pagamenti::PAG_DataPagamento);
            const bandrows::BandRowChecker checker(mortgage::dateCellsLayout(colDataPagamento, colGiorno, campo),
                                                   beepFirst, [] {});
            // Day, month and year are judged together as one payment date, so leaving one part may
            // send the user to another: check.column says which.
            const bandrows::CellCheck check = checker.leaveCell(col, cells, true);
            refused = check.verdict == bandrows::CellVerdict::Refuse;
            goTo = check.column;
        } else if (col == colVEImporto || col == colVLImporto) {
            const QString text = m_grid->currentCellText().trimmed();
            const auto value = vb::ParseNumber(text);
            // Text that is not a number is refused without a box, in line with the dataError
            // handler set up in buildGrid.
            if (!value) {
                refused = true;
            } else {
                const bool euro = col == colVEImporto;
                // The cell keeps the amount to its mask, and the other currency converts that
                // amount: converted from the figure typed, the pair would disagree.
                const double v = vb::RoundHalfUp(*value, euro ? 2 : 0);
                // Euro keeps two decimals and lire none: 100.456 typed as euro is stored as
                // 100.46, and 1500.5 typed as lire as 1501. The other column is then worked out
                // from the stored figure.
                m_grid->setValue(col, v);
                m_grid->setValue(euro ? colVLImporto : colVEImporto,
                                 euro ? currency::EuroInLire(v) : currency::LireInEuro(v));
                // The test is on the rounded amount, so 0.004 euro becomes 0.00 and is refused.
                // Both cells have been rewritten by then.
                if (v <= 0) {
                    refused = true;
                    showBox(QStringLiteral("Attenzione !!\r\nL'Importo della Rata deve essere > 0"));
                }
            }
        }
    } catch (const vb::Error&) {
        // an unexpected failure ends the check; a refusal decided before it stands
    }
    // Restored even when a check threw, since the catch above lets control reach this point. A
    // proposed row that is merely walked through therefore stays new, and the save leaves it out;
    // only a committed value confirms it.
    m_area->setStatus(state);
    setModified(wasModified);
    if (refused) {
        // This flag goes back to the grid by reference and stops the move to the other cell.
        cancel = true;
        m_gridFrame->refuse(goTo, false);  // a date part beeps before its box
    } else {
        m_gridFrame->selectCellText();
    }
}
