/*
 * Builds the command bar and chart area that the chart windows derive from, and carries the
 * behaviour they share. A derived window fills the type and curve lists and draws in
 * Grafico_Rurirido, which the redraw button and an accepted settings dialog call. The scale boxes
 * go through a FieldValidation that calls back into check(), and the automatic-scale box decides
 * whether they can be edited at all. Printing hides the command bar, lets the chart grow into its
 * place and draws a copy of it on a report page.
 */
#include "shell/chart_window.h"

#include "platform/commit_step.h"
#include "platform/chart_render.h"
#include "platform/chart_view.h"
#include "platform/clock.h"
#include "platform/prompt.h"
#include "platform/report.h"
#include "schema/keys.h"
#include "schema/keystore.h"
#include "shell/field_validation.h"
#include "shell/frmVORGraficiSet.h"
#include "shell/modVORComune.h"
#include "shell/report_launch.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>

namespace shell {
namespace {

struct Tipo {
    const char* voce;
    chart::Type tipo;
};
// The order here is the order in the box, and the first entry is the one fillTypes selects. The
// enum value travels as item data, so selectType and chosenType work by code and do not depend on
// the position.
const Tipo kTipi[] = {
    {"Linee 2D", chart::Type::Line},    {"BarGraf 2D", chart::Type::Bar},   {"Area 2D", chart::Type::Area},
    {"Torta 2D", chart::Type::Pie},     {"Step 2D", chart::Type::Step},     {"Linee 3D", chart::Type::Line3D},
    {"BarGraf 3D", chart::Type::Bar3D}, {"Area 3D", chart::Type::Area3D}, {"Step 3D", chart::Type::Step3D},
};

QString keyText(db::Connection& c, const char* code) {
    return modVORComune::Chiave_Leggi(c, QLatin1String(code), modVORComune::KeyText).toString().trimmed();
}

}  // namespace

// Grafico_Rurirido is pure virtual, so nothing in here may cause a drawing; the handlers that
// reach it are only connected. The type box and the curve list stay empty until the derived window
// calls fillTypes and fillCurves. cmdStampa gets its enabled state but no click handler, as
// Stampa_Grafici needs an operation text from its caller.
ChartWindow::ChartWindow(QWidget* parent, const QString& caption, const Parts& parts) : QDialog(parent) {
    using modVORComune::toPixels;
    setWindowTitle(caption);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    Frame4 = new QFrame(this);
    Frame4->setMinimumHeight(toPixels(1185));
    auto* h = new QGridLayout(Frame4);
    h->setContentsMargins(4, 2, 4, 2);

    listCurve = new QListWidget(Frame4);
    listCurve->setToolTip(QStringLiteral("Consente di Includere/Escludere le Curve"));
    // A floor for the width, with 48 pixels beyond the sample text. fillCurves raises it for
    // longer names and never lowers it.
    listCurve->setMinimumWidth(listCurve->fontMetrics().horizontalAdvance(QStringLiteral("INTERESSI NETTI PER DATA OP.")) + 48);
    listCurve->setMaximumHeight(toPixels(1185) - 8);
    h->addWidget(listCurve, 0, 0, 3, 1);

    // The chart, its type and the settings one above the other.
    int row = 0;
    // row advances only for controls that exist: with the chart box the three take rows 0, 1 and
    // 2, without it the type box moves up to row 0 and the button to row 1.
    if (parts.chartChoice) {
        cmbGrafico = new QComboBox(Frame4);
        cmbGrafico->setToolTip(QStringLiteral("Consente di scegliere il grafico"));
        h->addWidget(cmbGrafico, row++, 1);
    }
    cmbTipoGrafico = new QComboBox(Frame4);
    cmbTipoGrafico->setToolTip(QStringLiteral("Consente di modificare il tipo di grafico"));
    h->addWidget(cmbTipoGrafico, row++, 1);
    cmdImposta = new QPushButton(QStringLiteral("&Impostazioni"), Frame4);
    cmdImposta->setToolTip(QStringLiteral("Apre la finestra di impostazione di dettaglio"));
    h->addWidget(cmdImposta, row++, 1);

    // The scale boxes in one borderless frame, the automatic scale below them; a window's
    // own range inputs go in its third column.
    auto* scala = new QFrame(Frame4);
    m_scaleLayout = new QGridLayout(scala);
    m_scaleLayout->setContentsMargins(0, 0, 0, 0);
    lblInizioScala = new QLabel(QStringLiteral("Inizio Scala"), scala);
    lblFineScala = new QLabel(QStringLiteral("Fine Scala"), scala);
    txtInizioScala = new QLineEdit(scala);
    txtFineScala = new QLineEdit(scala);
    lblInizioScala->setBuddy(txtInizioScala);
    lblFineScala->setBuddy(txtFineScala);
    txtInizioScala->setToolTip(QStringLiteral("Valore di Inizio Scala (solo se Scala Automatica NON impostata)"));
    txtFineScala->setToolTip(QStringLiteral("Valore di Fondo Scala (solo se Scala Automatica NON impostata)"));
    for (QLineEdit* t : {txtInizioScala, txtFineScala}) {
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Matches the automatic scale, which starts ticked below; Check1_Click enables the boxes
        // when it is unticked.
        t->setEnabled(false);
        t->setMinimumWidth(t->fontMetrics().horizontalAdvance(QStringLiteral("-999.999.999,99")) + 12);
        // textChanged fires for setText as well as for typing, where textEdited would miss the
        // values written by code.
        connect(t, &QLineEdit::textChanged, this, [this] { bScalaModificata = true; });
    }
    m_scaleLayout->addWidget(lblInizioScala, 0, 0);
    m_scaleLayout->addWidget(txtInizioScala, 0, 1);
    m_scaleLayout->addWidget(lblFineScala, 1, 0);
    m_scaleLayout->addWidget(txtFineScala, 1, 1);
    const char* checks[] = {"Mostra Legenda", "Mostra Titolo", "Mostra Griglia X", "Mostra Griglia Y", "Scala Automatica"};
    const char* tips[] = {"Consente di Visualizzare/Nascondere la Legenda delle Curve",
                          "Consente di Visualizzare/Nascondere il Titolo del Grafico",
                          "Consente di Visualizzare/Nascondere la griglia dell'Asse X",
                          "Consente di Visualizzare/Nascondere la griglia dell'Asse Y",
                          "Imposta/Rimuove il calcolo automatico dei valori di Inizio/Fine Scala"};
    for (int i = 0; i < 5; ++i) {
        Check1[std::size_t(i)] = new QCheckBox(QString::fromUtf8(checks[i]), i == 4 ? scala : Frame4);
        Check1[std::size_t(i)]->setToolTip(QString::fromUtf8(tips[i]));
        Check1[std::size_t(i)]->setChecked(true);
        // clicked is not emitted by setChecked, so the initial tick above runs no handler, and
        // code that changes box 4 has to call Check1_Click itself, as tickAutomatic does.
        connect(Check1[std::size_t(i)], &QCheckBox::clicked, this, [this, i] { Check1_Click(i); });
    }
    m_scaleLayout->addWidget(Check1[4], 2, 0, 1, 2);
    h->addWidget(scala, 0, 2, 3, 1);
    h->addWidget(Check1[1], 0, 3);
    h->addWidget(Check1[0], 1, 3);
    h->addWidget(Check1[2], 0, 4);
    h->addWidget(Check1[3], 1, 4);
    if (parts.stacking) {
        chkStackedSeries = new QCheckBox(QStringLiteral("Serie in Pila"), Frame4);
        chkStackedSeries->setToolTip(QStringLiteral("Consente di Visualizzare le Serie in Pila"));
        h->addWidget(chkStackedSeries, 2, 3);
    }

    // Below the choices, from the curves' list to the right edge: the bar, then the two
    // buttons side by side, the print button last; a resize moves them with the edge.
    auto* comandi = new QHBoxLayout;
    comandi->setSpacing(std::max(1, toPixels(20)));
    ProgressBar1 = new QProgressBar(Frame4);
    ProgressBar1->hide();
    comandi->addWidget(ProgressBar1, 1);
    // While the progress bar is hidden this spacer takes the free width and keeps the buttons at
    // the right; once shown, the bar takes that width through its stretch of 1.
    comandi->addStretch(0);
    cmdRurirido = new QPushButton(QStringLiteral("&Rurirido"), Frame4);
    cmdRurirido->setToolTip(QStringLiteral("Rurirido il Grafico"));
    cmdStampa = new QPushButton(QStringLiteral("&Stampa"), Frame4);
    cmdStampa->setEnabled(parts.printing);
    for (QPushButton* b : {cmdRurirido, cmdStampa}) {
        b->setMinimumWidth(toPixels(1215));
        comandi->addWidget(b);
    }
    // Column 5 is empty in the upper rows and absorbs the spare width, which keeps the controls
    // together at the left. The button row spans columns 1 to 5 and so still reaches the right
    // edge.
    h->setColumnStretch(5, 1);
    h->addLayout(comandi, 3, 1, 1, 5);
    layout->addWidget(Frame4);

    Frame2 = new QFrame(this);
    auto* g = new QVBoxLayout(Frame2);
    g->setContentsMargins(0, 0, 0, 0);
    MSChart1 = new chart::ChartView(Frame2);
    g->addWidget(MSChart1);
    layout->addWidget(Frame2, 1);
    resize(toPixels(12000), toPixels(8000));

    // The lambda calls the virtual check() at the time of each check, so an override in a derived
    // window is reached even though the object is made here.
    m_fields = new FieldValidation(this, [this](QWidget* f) { return check(f); });
    m_fields->addInputs({txtInizioScala, txtFineScala});
    // Registered as a button, cmdImposta can take the focus without that move alone setting off
    // the check of the field just left.
    m_fields->addButton(cmdImposta);

    // The chart number has to be set before exec(), and bModificato is read after it, while the
    // dialog object still exists.
    apriImpostazioni = [this](int nGrafico) {
        frmVORGraficiSet dlg(this);
        dlg.nGrafico = std::int16_t(nGrafico);
        dlg.exec();
        return dlg.bModificato;
    };
    connect(cmdImposta, &QPushButton::clicked, this, [this] { cmdImposta_Click(); });
    // Input still being typed is committed first; if that is refused, the redraw is dropped and
    // the present chart stays.
    connect(cmdRurirido, &QPushButton::clicked, this, [this] {
        if (commitstep::commitTyped(this)) Grafico_Rurirido();
    });
    // currentIndexChanged also fires for changes made by code, so fillTypes and selectType bring
    // the stacking box up to date without calling the handler.
    connect(cmbTipoGrafico, &QComboBox::currentIndexChanged, this, [this] { cmbTipoGrafico_Click(); });
}

ChartWindow::~ChartWindow() = default;

void ChartWindow::fillTypes() {
    cmbTipoGrafico->clear();
    for (const Tipo& t : kTipi) cmbTipoGrafico->addItem(QString::fromLatin1(t.voce), int(t.tipo));
    cmbTipoGrafico->setCurrentIndex(0);
}

void ChartWindow::selectType(int code) {
    // findData gives -1 for a code that is not in the box; passing that on would leave no type
    // selected.
    const int i = cmbTipoGrafico->findData(code);
    if (i >= 0) cmbTipoGrafico->setCurrentIndex(i);
}

// With no current item the data is invalid and toInt() gives 0, so the result stands for a choice
// only after fillTypes has run.
chart::Type ChartWindow::chosenType() const {
    return static_cast<chart::Type>(cmbTipoGrafico->currentData().toInt());
}

// Unticking along with hiding keeps an invisible box from still asking for stacking. Going from
// bars to areas keeps the tick; going from bars to lines and back loses it, and the user has to
// set it again.
void ChartWindow::cmbTipoGrafico_Click() {
    if (!chkStackedSeries) return;
    switch (chosenType()) {
    case chart::Type::Bar3D:
    case chart::Type::Bar:
    case chart::Type::Area:
    case chart::Type::Step3D:
    case chart::Type::Step: chkStackedSeries->show(); break;
    default:
        chkStackedSeries->setChecked(false);
        chkStackedSeries->hide();
        break;
    }
}

// Constructing an item with the list as its parent appends it and gives the list ownership. Row k
// therefore stands for names[k], and curveTicked reports in the same order, so callers can match
// ticks to curves by index.
void ChartWindow::fillCurves(const QStringList& names) {
    listCurve->clear();
    int widest = 0;
    for (const QString& n : names) {
        auto* item = new QListWidgetItem(n.trimmed().toUpper(), listCurve);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        widest = std::max(widest, listCurve->fontMetrics().horizontalAdvance(item->text()));
    }
    // Every name in full, beside its tick box.
    listCurve->setMinimumWidth(std::max(listCurve->minimumWidth(), widest + 48));
    listCurve->setCurrentRow(0);
}

std::vector<bool> ChartWindow::curveTicked() const {
    std::vector<bool> t;
    for (int k = 0; k < listCurve->count(); ++k) t.push_back(listCurve->item(k)->checkState() == Qt::Checked);
    return t;
}

// Clearing a box that held text emits textChanged and so sets bScalaModificata; a caller that
// wants the scale to count as unedited must reset the mark afterwards.
void ChartWindow::emptyScale() {
    txtInizioScala->clear();
    txtFineScala->clear();
}

// The box is ticked before the handler runs because the handler reads its state. When it is ticked
// already, nothing runs and bScalaModificata keeps its value.
void ChartWindow::tickAutomatic() {
    if (Check1[4]->isChecked()) return;
    Check1[4]->setChecked(true);
    Check1_Click(4);
}

// Element 0 is the major pen, element 1 the minor one. Call this while the chart still has the
// grid pens to be kept: a later call overwrites them with whatever the axes hold by then.
void ChartWindow::saveGrids() {
    const chart::Chart& c = MSChart1->chart();
    m_gridX = {c.axisX.majorGrid, c.axisX.minorGrid};
    m_gridY = {c.axisY.majorGrid, c.axisY.minorGrid};
}

// Without a connection the three texts keep their earlier values, empty at first.
void ChartWindow::readHeadings() {
    if (const db::ConnectionPtr c = support::Ambiente().ConnConto()) {
        m_intestatario = keyText(*c, schema::key::BADSI01);
        m_banca = keyText(*c, schema::key::BADSI11);
        m_conto = keyText(*c, schema::key::BADSI12);
    }
}

// Holder "A", bank "B" and account "12" give "A B C/C 12". The separators are there even when the
// texts are empty.
QString ChartWindow::footnote() const {
    return m_intestatario + QStringLiteral(" ") + m_banca + QStringLiteral(" C/C ") + m_conto;
}

// Override cursors form a stack, so each call needs exactly one endBusy, also when a drawing stops
// early; otherwise the hourglass stays and the chart remains hidden.
void ChartWindow::beginBusy() {
    Frame2->hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void ChartWindow::endBusy() {
    ProgressBar1->hide();
    QApplication::restoreOverrideCursor();
    Frame2->show();
    MSChart1->update();
}

// Only box 4 acts here. The edited mark is cleared whichever way the box goes, so a manual scale
// also starts as unedited. Pending events are served before the focus moves, which means other
// handlers may run in the middle of this method.
void ChartWindow::Check1_Click(int index) {
    if (index != 4) return;
    bScalaModificata = false;
    const bool manuale = !Check1[4]->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{txtInizioScala, txtFineScala}) w->setEnabled(manuale);
    for (QWidget* w : m_manualInputs) w->setEnabled(manuale);
    QCoreApplication::processEvents();
    if (manuale) txtInizioScala->setFocus(Qt::OtherFocusReason);
}

void ChartWindow::cmdImposta_Click() {
    if (apriImpostazioni(settingsChart())) Grafico_Rurirido();
}

// The start only has to be a number and is not compared with the end when it is left. The end
// needs a valid start and must lie strictly above it: with start 10, an end of 10 is refused and
// 11 passes. Any other field passes, so an override should hand the two scale boxes on to this
// method.
bool ChartWindow::check(QWidget* field) {
    const auto inizio = vb::ParseNumber(txtInizioScala->text());
    const auto reformat = [this](QLineEdit* box, double value) {
        // Writing the formatted value changes the text whenever it was typed differently, and so
        // marks the scale as edited. Without a mask the text stays as typed.
        if (!sFormatoScala.isEmpty()) box->setText(vb::Format(value, sFormatoScala));
    };
    if (field == txtInizioScala) {
        if (!inizio) return false;
        reformat(txtInizioScala, *inizio);
        return true;
    }
    if (field == txtFineScala) {
        const auto fine = vb::ParseNumber(txtFineScala->text());
        if (!inizio || !fine || !(*fine > *inizio)) return false;
        reformat(txtFineScala, *fine);
        return true;
    }
    return true;
}

void ChartWindow::Stampa_Grafici(const QString& operazione) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Frame4->hide();
    // Hiding the bar only schedules a new layout. Activating it now gives the chart its enlarged
    // size before printChart measures it.
    layout()->activate();
    std::optional<vb::Error> failed;
    {
        // The bar and the layout come back however the print ends, before any message.
        struct Restore {
            ChartWindow* w;
            ~Restore() {
                QApplication::restoreOverrideCursor();
                w->Frame4->show();
                w->layout()->activate();
            }
        } restore{this};
        try {
            printChart();
        } catch (const vb::Error& e) {
            // Kept for later instead of shown here, because Restore has not run yet inside this
            // block.
            failed = e;
        } catch (const std::exception& e) {
            // A plain exception carries no vb code, so it gets a general one and can go through
            // the same error box.
            failed = vb::Error(vb::ErrorCode::InvalidArgument, QString::fromUtf8(e.what()));
        }
    }
    if (failed) prompt::showError(*failed, operazione);
}

void ChartWindow::printChart() {
    // The chart as the window lays it out without the bar, on a landscape page of the
    // report documents: the preview prints it and saves it as PDF as it does every other
    // printout (straight to the default printer, it could not be had without a printer).
    const std::shared_ptr<const chart::Chart> shownChart = std::make_shared<chart::Chart>(MSChart1->chart());
    const QSizeF shown = MSChart1->size();
    auto document = std::make_shared<report::Document>(report::Document::drawn(
        windowTitle(), report::Orientation::Landscape, [shownChart, shown](QPainter& painter, const QRectF& page) {
            constexpr double margin = 10 * report::Document::kUnitsPerMm;
            const QRectF area = page.adjusted(margin, margin, -margin, -margin);
            // Scales to fit and centres the rest. A 500 x 250 chart in an area of 1000 x 800
            // becomes 1000 x 500 and starts 150 below the top. An empty size has no proportions to
            // keep, so the whole area is used.
            const QSizeF size = shown.isEmpty() ? area.size() : shown.scaled(area.size(), Qt::KeepAspectRatio);
            const QPointF at(area.left() + (area.width() - size.width()) / 2,
                             area.top() + (area.height() - size.height()) / 2);
            // An inch is 25.4 mm, so the last argument is the number of page units per inch.
            chart::render(painter, QRectF(at, size), *shownChart, 25.4 * report::Document::kUnitsPerMm);
        }));
    report::Destination destination;
    if (!pdfStampa.isEmpty()) {
        destination.kind = report::Destination::Kind::File;
        destination.filePath = pdfStampa;
    } else {
        destination.windowTitle = windowTitle();
        destination.parent = this;
        destination.pdfName = NomePdf(QStringLiteral("GRAFICO"), CodiceConto(), vb::Today());
    }
    const report::Result r = report::output(std::move(document), destination);
    // The QPointer turns null when the preview is destroyed, so preview() cannot return a dangling
    // widget.
    m_preview = r.preview;
    // Stampa_Grafici catches this and shows it once the window is restored.
    if (!r.ok()) throw vb::Error(r.code, r.message);
}

}  // namespace shell
