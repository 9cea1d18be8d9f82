#include "overdraft_ui/quarter_window.h"

#include "engine/error_boxes.h"
#include "engine/movement_types.h"
#include "platform/currency.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "shell/grid_format.h"
#include "shell/modVORComune.h"
#include "shell/progress_bar.h"
#include "shell/report_launch.h"
#include "shell/window_frame.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"
#include "support/messaggi.h"
#include "support/utilita.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QScopedValueRollback>
#include <QStyle>

#include <algorithm>

namespace overdraft {

namespace {

const char kReport[] = "VOR_SCOPERTOTRIMESTRALE";

struct Col {
    const char* caption;
    int field;  // -1 unbound, wa::StatusKey the row's status
    int widthTwips;
    grid::Currency currency = grid::Currency::None;
    bool visible = true;
};

std::vector<Col> columnsOf(Layout layout) {
    using grid::Currency;
    const bool cms = layout == Layout::CMS;
    std::vector<Col> c{
        {"C", -1, 529, Currency::None, false},
        {"T", XXX_NTrimestre, 450},
        {"Dal", XXX_DataInizio, 1773},
        {"Al", XXX_DataFine, 1773},
        {"Durata in Giorni", XXX_NGiorni, 1588},
        {"Totale Dare Trimestre £", XXX_VLTotaleD, 2461, Currency::Lire},
        {"Totale Dare Trimestre €", XXX_VETotaleD, 2461, Currency::Euro},
        {"Totale Avere Trimestre £", XXX_VLTotaleA, 2461, Currency::Lire},
        {"Totale Avere Trimestre €", XXX_VETotaleA, 2461, Currency::Euro},
        {"Scoperto Massimo £", XXX_VLScoperto, 2461, Currency::Lire},
        {"Scoperto Massimo €", XXX_VEScoperto, 2461, Currency::Euro},
        {"Numero Movimenti", XXX_NMovimenti, 1402},
        {cms ? "Nuovo CMS £" : "Accordato £", cms ? XXX_VLNuovoCms : XXX_VLAccordato, 2461, Currency::Lire},
        {cms ? "Nuovo CMS €" : "Accordato €", cms ? XXX_VENuovoCms : XXX_VEAccordato, 2461, Currency::Euro},
        {"Data Scoperto", XXX_DataS, 1931},
        {"Giorni Scoperto", XXX_NGiorniS, 1058},
    };
    if (cms) {
        c.push_back({"CMS Applicata £", XXX_VLCms, 2725, Currency::Lire});
        c.push_back({"CMS Applicata  €", XXX_VECms, 2725, Currency::Euro});
    }
    c.push_back({"ID", -1, 2725, Currency::None, false});
    c.push_back({"S", wa::StatusKey, 450});
    return c;
}

// The fields the table keeps, row by row: a run that changes them leaves rows to save.
std::vector<std::vector<vb::Variant>> righe(const wa::WorkArea& w) {
    std::vector<std::vector<vb::Variant>> out(std::size_t(w.recordCount()));
    for (int pos = 0; pos < w.recordCount(); ++pos)
        for (int f = 0; f < CampiAccordato; ++f) out[std::size_t(pos)].push_back(w.valueAt(pos, f));
    return out;
}

}  // namespace

void BarreRun::progress(int value, int max, const QString& label) {
    if (!label.isEmpty()) m_text->setPlainText(label);
    shell::setBarMaximum(m_trimestri, max);
    m_trimestri->setValue(std::clamp(value, 0, std::max(max, 0)));
    if (m_senzaPausa > 0) {
        m_text->repaint();
        m_trimestri->repaint();
        return;
    }
    QCoreApplication::processEvents();
}

void BarreRun::overall(int value, int max) {
    if (!m_movimenti) return;
    // The bar moves without a yield of its own: the run yields once per quarter.
    shell::setBarMaximum(m_movimenti, max);
    m_movimenti->setValue(std::clamp(value, 0, std::max(max, 0)));
    if (m_senzaPausa > 0) m_movimenti->repaint();
}

QuarterWindow::QuarterWindow(const Design& design, Layout layout, const char* caption, QWidget* parent)
    : WorkingForm(design, parent), m_layout(layout) {
    setWindowTitle(QString::fromUtf8(caption));
    // Both windows show Euro until their first currency switch (an opener may set the
    // currency before showing the window).
    m_lire = false;

    using modVORComune::placeAt;
    setFont(QFont(QStringLiteral("Tahoma"), 9));
    // The design's header face is MS Sans Serif 8.25; Tahoma of that size stands in for it.
    QFont small(QStringLiteral("Tahoma"));
    small.setPointSizeF(8.25);
    QPalette blue = palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    blue.setColor(QPalette::Text, Qt::blue);
    frmTestata = new QFrame(this);
    frmTestata->setObjectName(QStringLiteral("frmTestata"));
    frmTestata->setFont(small);
    placeAt(frmTestata, 0, 30, kTestata, 1215);
    auto* Frame1 = new QFrame(frmTestata);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    modVORComune::setBackground(Frame1, QApplication::palette().color(QPalette::Button));
    placeAt(Frame1, 90, 120, 2325, 1035);
    const char* captions[4] = {"Includi &Spese varie", "Includi C&MS", "Includi Spese &Trimestrali", "Includi Comp. Altri Rapp."};
    for (int i = 0; i < 4; ++i) {
        QCheckBox* c = new QCheckBox(QString::fromUtf8(captions[i]), Frame1);
        c->setObjectName(QStringLiteral("Check1_%1").arg(i));
        c->setPalette(blue);
        placeAt(c, 90, 150 + 210 * i, 2115, 195);
        // This style's mark and its spacing are a few pixels wider than the design's: the
        // two longest captions would lose their last letter. They widen as far as they need,
        // still inside their panel.
        c->resize(std::max(c->width(), c->sizeHint().width()), c->height());
        Check1[std::size_t(i)] = c;
    }
    auto label = [&](const char* name, const char* text, int left, int top) {
        auto* l = new QLabel(QString::fromUtf8(text), frmTestata);
        l->setObjectName(QLatin1String(name));
        l->setPalette(blue);
        // The design's labels run 75 twips under their boxes: they end at the boxes, which
        // their captions leave room for.
        placeAt(l, left, top, 4050 - 2520, 255);
        return l;
    };
    auto box = [&](const char* name, const char* accessible, int top) {
        auto* t = new QLineEdit(frmTestata);
        t->setObjectName(QLatin1String(name));
        t->setReadOnly(true);
        t->setAlignment(Qt::AlignRight);
        t->setPalette(blue);
        t->setAccessibleName(QString::fromUtf8(accessible));
        placeAt(t, 4050, top, 1515, 315);
        return t;
    };
    label("Label1", "Scoperto Massimo  ", 2520, 150);
    Text2 = box("Text2", "Scoperto Massimo", 120);
    label("Label2", "Scoperto Minimo", 2520, 570);
    Text3 = box("Text3", "Scoperto Minimo", 540);
    // A multi-line box: a step's text wraps within it, with no scroll bars. Like the
    // design's, it is not locked; each step's text replaces whatever stands there.
    Text1 = new QPlainTextEdit(frmTestata);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setAccessibleName(QStringLiteral("Stato elaborazione"));
    Text1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setTabChangesFocus(true);
    QPalette menu = blue;  // menu-coloured, as its panel
    menu.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    Text1->setPalette(menu);
    placeAt(Text1, 5580, 120, 2745, 735);
    // A picture button: the caption under the picture, on two lines where one is wider
    // than the button.
    cmdCalcola = new QToolButton(frmTestata);
    cmdCalcola->setObjectName(QStringLiteral("cmdCalcola"));
    cmdCalcola->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    cmdCalcola->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    placeAt(cmdCalcola, 10710, 120, 1365, 765);
    ProgressBar = new QProgressBar(frmTestata);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setRange(0, 1);  // idle until a run sizes it
    ProgressBar->setValue(0);
    placeAt(ProgressBar, 2460, 885, 9615, 270);

    grdDataGrid1 = new grid::DataGrid(this);
    std::vector<grid::Column> cols;
    const auto area = WorkAreaAccordato(layout);
    for (const Col& c : columnsOf(layout)) {
        grid::Column g;
        if (c.field == wa::StatusKey) {
            g.rowState = true;
            g.pictures = grid::rowStatePictures();
            g.align = Qt::AlignCenter;
        } else if (c.field >= 0) {
            g.field = area->fieldDef(c.field).name;
        }
        g.caption = QString::fromUtf8(c.caption);
        g.width = modVORComune::toPixels(c.widthTwips);
        g.visible = c.visible;
        g.resizable = c.visible;
        g.currency = c.currency;
        if (c.field == XXX_DataInizio || c.field == XXX_DataFine || c.field == XXX_DataS) g.mask = QStringLiteral("dd/mm/yyyy");
        // Only the amount typed is edited; every other figure comes from the movements.
        g.locked = !(c.field == XXX_VLAccordato || c.field == XXX_VEAccordato || c.field == XXX_VLNuovoCms ||
                     c.field == XXX_VENuovoCms);
        cols.push_back(std::move(g));
    }
    grdDataGrid1->setColumns(std::move(cols));
    grdDataGrid1->setAllowEdits(true);

    modVORComune::placeAt(grdDataGrid1, -30, 1290, 13515, 1545);

    connect(grdDataGrid1, &grid::DataGrid::beforeColUpdate, this, [this](int col, bool& cancel) {
        if (col == ColImportoL || col == ColImportoE) cancel = !importoValido();
    });
    connect(grdDataGrid1, &grid::DataGrid::afterColUpdate, this, [this](int col) { importoCambiato(col); });
    connect(grdDataGrid1, &grid::DataGrid::dataError, this, [](long number, const QString&, bool& show) {
        if (number == 6156) show = false;
    });
    Form_Load();
}

QuarterWindow::~QuarterWindow() = default;

void QuarterWindow::resizeEvent(QResizeEvent* event) {
    WorkingForm::resizeEvent(event);
    if (grdDataGrid1) placeGrid();  // the frame is sized before the controls are made
}

// The header at the top left (the frame keeps the window as wide as it and 50 twips); the
// grid 30 twips under it, as wide as it, down to 400 twips above the window's foot (its
// height kept in a window too low for that).
void QuarterWindow::placeGrid() {
    using modVORComune::toPixels;
    // The design's window is its header and 50 twips counting its borders, so inside them
    // the header and the grid would run a few pixels under the right border, the grid's
    // scroll bar and the right-hand controls cut: both end at the window's inner edge, and
    // a control past it moves left as far as it runs out.
    const int width = std::min(toPixels(kTestata), this->width());
    frmTestata->setGeometry(0, 0, width, frmTestata->height());
    for (QWidget* c : frmTestata->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!c->property("designLeft").isValid()) c->setProperty("designLeft", c->x());
        const int left = c->property("designLeft").toInt();
        c->move(std::min(left, width - c->width()), c->y());
    }
    // A window the MDI area holds wider (maximised) gives the grid its whole inside up to
    // the design's 50 twips: kept at the header's width it would leave a fifth of a 1024-pixel
    // screen empty while its columns are cut behind the scroll bar.
    const QSize upTo = shell::insideUpTo(this, QSize(50, 400));
    const int h = upTo.height() - frmTestata->height();
    grdDataGrid1->setGeometry(shell::keptInside(this, QRect(0, frmTestata->height() + toPixels(30),
                                                            std::max(frmTestata->width(), upTo.width()),
                                                            h > 0 ? h : grdDataGrid1->height())));
}

shell::Verbs QuarterWindow::offeredVerbs() const {
    using shell::Verb;
    // Neither window offers Fine: each is closed with its close box, and the toolbar's
    // close ends in the main window's report of a verb it lacks.
    return Verb::Update | Verb::Stampa | Verb::Valuta;
}

void QuarterWindow::Form_Load() {
    try {
        std::vector<int> widths;
        for (const Col& c : columnsOf(m_layout)) widths.push_back(c.widthTwips);
        GrigliaImposta(grdDataGrid1, widths);
        FormImposta();
        shell::GrigliaFormatta(*grdDataGrid1, m_lire);
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase aperto"));
        bool mancante = false;
        m_maschera = Maschera_Leggi(*conto, &mancante);
        const Caselle c = Maschera_Caselle(m_maschera);
        // A mask never saved selects as the save will write it: read as 32 "0", it would
        // count the types no box offers (the bank's competences among them) until the first
        // save, and the same boxes would give another maximum overdraft after it.
        if (mancante) m_maschera = Maschera_Costruisci(c);
        // The CMS window opens with its boxes unticked, whatever mask is stored.
        if (m_layout != Layout::CMS) {
            Check1[0]->setChecked(c.speseVarie);
            Check1[1]->setChecked(c.cms);
            Check1[2]->setChecked(c.speseTrimestrali);
            Check1[3]->setChecked(c.altriRapporti);
        }
    } catch (const vb::Error& e) {
        // The window opens as far as its load got; the activation reads the quarters.
        prompt::showError(e, QStringLiteral("Caricamento Form ") + formName());
    }
}

bool QuarterWindow::firstActivation() {
    setSaveState(true);
    if (Apri()) return true;
    // The window stays open as the failed read left it, its grid empty (nothing to compute
    // or save with no rows read), and its next activation reads again.
    readAgainAtActivation();
    return false;
}

bool QuarterWindow::Apri() {
    try {
        const db::ConnectionPtr conto = support::Ambiente().ConnConto();
        if (!conto) throw vb::Error(vb::ErrorCode::DatabaseOpen, QStringLiteral("Nessun DataBase aperto"));
        m_accordato = Accordato_Apri(*conto, m_layout);
        return true;
    } catch (const vb::Error& e) {
        // The rows read before stay (none at the first read), not those read up to the
        // failure: the save empties the table and writes back the rows it holds, so it
        // would drop the quarters not read, their granted credits with them.
        // No line break after the operation.
        engine::showStandardErrorUnbroken(prompt::current(), e, QStringLiteral("Apertura Tabella Accordato Trimestrale"));
        return false;
    }
}

QString QuarterWindow::maschera() const {
    return Maschera_Costruisci({Check1[0]->isChecked(), Check1[1]->isChecked(), Check1[2]->isChecked(), Check1[3]->isChecked()});
}

QString QuarterWindow::mascheraCalcolo() const {
    return Maschera_Calcolo(m_maschera, {Check1[0]->isChecked(), Check1[1]->isChecked(), Check1[2]->isChecked(),
                                         Check1[3]->isChecked()});
}

void QuarterWindow::running(bool on) {
    m_running = on;
    // Header and grid are locked under the run, not only the button: a box ticked or an
    // amount typed during one of its yields would change the figures half-way through.
    frmTestata->setEnabled(!on);
    grdDataGrid1->setEnabled(!on);
    // The control that had the focus was disabled under the run: the keys come back.
    if (!on) takeFocus();
}

void QuarterWindow::amountLeftInEdit() {
    if (!grdDataGrid1->isEditing()) return;
    const QScopedValueRollback quiet(m_quiet, true);
    // Syncing commits the edit and drops it when the check refuses it.
    grdDataGrid1->syncReloaded();
}

bool QuarterWindow::Calcola(engine::ProgressSink& progress) {
    // No rows read: computed quarters saved would replace every stored granted credit with 0.
    if (!m_accordato || !grdDataGrid1->finishEdit()) return false;
    try {
        // The boxes' types as the boxes show them now, not as last saved: the breakdowns
        // follow the boxes, so a box changed since the save would give a maximum overdraft
        // counting the movements by one choice and their breakdowns by the other.
        const Opzioni o{mascheraCalcolo(), Check1[2]->isChecked(), Check1[1]->isChecked()};
        std::vector<Trimestre> t = Scoperto_Calcola(*support::Ambiente().ConnConto(), o, progress);
        // Nothing to compute is a failure of the run, through the run's own error box.
        if (t.empty()) {
            bool tipi = false;
            for (int tipo = 1; tipo <= 8; ++tipo) tipi = tipi || engine::tipoIncluso(o.maschera, tipo);
            if (!tipi) throw vb::Error(vb::ErrorCode::DatabaseQuery, QStringLiteral("Nessun tipo di movimento incluso"));
            throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun movimento dei tipi inclusi"));
        }
        const auto prima = righe(*m_accordato);
        Trimestri_Unisci(*m_accordato, t, progress);
        if (righe(*m_accordato) != prima) m_righeNonSalvate = true;
        m_trimestri = std::move(t);
        m_calcolato = true;
        return true;
    } catch (const ComplessiIlleggibili& e) {
        m_trimestri.clear();
        prompt::showError(e, QStringLiteral("Estrazione Movimenti Complessi"));
        return false;
    } catch (const vb::Error& e) {
        m_trimestri.clear();  // the run's quarter table, replaced at its start
        prompt::showError(e, QStringLiteral("Calcolo Scoperto Massimo nel Trimestre"));
        return false;
    }
}

void QuarterWindow::Griglia_Visualizza() {
    try {
        grdDataGrid1->setWorkArea(m_accordato);
        shell::GrigliaFormatta(*grdDataGrid1, m_lire);
        applyKeptWidths();
        const support::Ambiente env;
        const auto show = [&](QLineEdit* box, double euro) {
            box->setText(m_lire ? vb::Format(currency::EuroInLire(euro), env.FormatoLire()) : vb::Format(euro, env.FormatoEuro()));
        };
        // The extremes of the last run's quarters; none before a run, and none after a run
        // that failed: left standing, they would show an earlier run's extremes as this one's.
        if (m_calcolato && !m_trimestri.empty()) {
            double minimo = 999999999, massimo = 0;
            shell::setBarMaximum(ProgressBar, int(m_trimestri.size()));
            ProgressBar->setValue(0);
            for (const Trimestre& t : m_trimestri) {
                minimo = std::min(minimo, t.massimo.importo);
                massimo = std::max(massimo, t.massimo.importo);
                ProgressBar->setValue(ProgressBar->value() + 1);
            }
            show(Text2, massimo);
            show(Text3, minimo);
        } else {
            Text2->clear();
            Text3->clear();
        }
        mostraTotali();
        if (m_accordato && m_accordato->recordCount() > 0) {
            m_accordato->moveFirst();
            grdDataGrid1->syncReloaded();
        }
        // Back to the centre of the main window after every view.
        modVORComune::Form_Centra(this, true);
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Visualizzazione Griglia"));
    }
}

bool QuarterWindow::importoValido() {
    const QString s = grdDataGrid1->currentCellText().trimmed();
    const bool numero = !s.isEmpty() && vb::IsNumeric(s);
    // Letters read as their leading number, as the message shows them.
    const double a = numero ? support::Utilita().TestoInDouble(s) : vb::Val(s);
    if ((s.isEmpty() || numero) && a >= 0) return true;
    if (m_quiet) return false;
    QApplication::beep();
    const support::Ambiente env;
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                    QStringLiteral("Attenzione !!\r\nAccordato ") + vb::Format(a, m_lire ? env.FormatoLire() : env.FormatoEuro()) +
                        (m_lire ? QStringLiteral(" £ NON Valido") : QStringLiteral(" € NON Valido")));
    return false;
}

void QuarterWindow::importoCambiato(int col) {
    if (col != ColImportoL && col != ColImportoE) return;
    const int pos = grdDataGrid1->currentRow();
    if (!m_accordato || pos < 0) return;
    const bool cms = m_layout == Layout::CMS;
    const int lire = cms ? XXX_VLNuovoCms : XXX_VLAccordato, euro = cms ? XXX_VENuovoCms : XXX_VEAccordato;
    // The other currency follows the one typed; a cleared cell is 0.
    const wa::RowRef r = m_accordato->rowAt(pos);
    if (col == ColImportoL) {
        const double v = r.getDouble(lire);
        m_accordato->setValueAt(pos, lire, v);
        m_accordato->setValueAt(pos, euro, currency::LireInEuro(v));
    } else {
        const double v = r.getDouble(euro);
        m_accordato->setValueAt(pos, euro, v);
        m_accordato->setValueAt(pos, lire, currency::EuroInLire(v));
    }
    // Read rows become changed. Every row here is read or changed: the quarters' pass
    // leaves each one read, and this grid adds and deletes none.
    m_accordato->setStatusAt(pos, wa::StatusChanged);
    grdDataGrid1->syncReloaded();
    // The table keeps no CMS: a typed CMS is not a change its save can keep.
    if (!cms) setModified(true);
}

void QuarterWindow::Update() {
    if (!m_accordato || m_running) return;
    if (!grdDataGrid1->finishEdit()) return;  // the refused cell stays in edit
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    // The bar follows the rows written, without a yield; a failure hides it.
    struct Barra : engine::ProgressSink {
        QProgressBar* bar;
        explicit Barra(QProgressBar* b) : bar(b) {}
        void progress(int value, int max, const QString&) override {
            shell::setBarMaximum(bar, max);
            bar->setValue(std::clamp(value, 0, std::max(max, 1)));
        }
    } barra(ProgressBar);
    try {
        overdraft::Update(*support::Ambiente().ConnConto(), *m_accordato, m_lire, maschera(), barra);
        m_maschera = maschera();
        setModified(false);
        m_righeNonSalvate = false;
        QApplication::restoreOverrideCursor();
    } catch (const vb::Error& e) {
        // The window stays modified after a failed save: closing would drop the edits unasked.
        ProgressBar->hide();
        QApplication::restoreOverrideCursor();
        // No line break after the operation, as the read's box.
        engine::showStandardErrorUnbroken(prompt::current(), e, QStringLiteral("Salvataggio Movimenti"));
    }
}

void QuarterWindow::Valuta() {
    // An amount being typed is taken, in the currency it was typed in, when it passes
    // its check; one refused is dropped, since the columns change currency.
    if (!m_running) grdDataGrid1->commitEdit();
    m_lire = support::Ambiente().ValutaLire();
    if (m_running) return;  // the run's end shows the grid in the new currency
    if (m_accordato) Griglia_Visualizza();
    show();
}

void QuarterWindow::setLire(bool lire) {
    m_lire = lire;
    if (m_accordato && !m_running) Griglia_Visualizza();
}

bool QuarterWindow::askSaveQuarters() {
    if (!modified() && !m_righeNonSalvate) return true;
    switch (support::Messaggi().Messaggio(QStringLiteral("MG"), 2100)) {
    case prompt::Yes:
        Update();
        return !modified() && !m_righeNonSalvate;  // a failed save keeps the figures on screen
    case prompt::No: return true;
    default: return false;
    }
}

// Closing asks only for granted credits the user typed: a silent close would drop them.
// Quarters the window computed itself (every activation computes them again) lose nothing
// at a close, and asking for them put a Yes in reach that stored a granted credit of 0 for
// every quarter of an account that had none.
bool QuarterWindow::askToSave() { return !modified() || askSaveQuarters(); }

void QuarterWindow::Stampa() {
    if (m_running || !grdDataGrid1->finishEdit()) return;
    // The report reads the stored quarters: figures typed or computed and not saved
    // would be missing.
    if (!askSaveQuarters()) return;
    shell::DirectLaunch d;
    d.codiceReport = QString::fromLatin1(kReport);
    d.codiceInizio = d.codiceFine = QStringLiteral(" ");
    d.tableSource = {0, 1, -1, -1, -1, -1, -1, -1, -1, -1};
    d.windowTitle = windowTitle();
    d.errorText = QString::fromLatin1(shell::kErroreLancioRicalcolo);
    shell::Rapporto_LancioDiretto(d);
}

void QuarterWindow::unloading() {
    // The main window shows the open account's movements again: after "&Sostituisci CMS"
    // the open account is the copy.
    modVORMain::refreshAccountDisplay();
}

void QuarterWindow::closeEvent(QCloseEvent* event) {
    if (m_running) {
        event->ignore();  // a run is under way
        return;
    }
    WorkingForm::closeEvent(event);
}

}  // namespace overdraft
