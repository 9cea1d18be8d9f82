/*
 * Draws the chart of a recalculation from its day rows. Showing the window runs Form_Load, which
 * registers the curves and takes the first and last day from the rows, and then queues the first
 * drawing. Each drawing goes through Grafico_Rurirido: it picks the dates, has datiGrafico filter
 * the rows and copy them into a chart table, then sets scale, type, data and curve styles on the
 * chart. A counter and a flag, shared by the drawing and the activation handler, keep a queued
 * redraw from repeating or entering another one.
 */
#include "recalculation/frmVORRicalcoloGrafico.h"

#include "platform/chart_view.h"
#include "platform/date_picker.h"
#include "platform/prompt.h"
#include "recalculation/day_table.h"
#include "shell/activation.h"
#include "shell/chart_settings.h"
#include "shell/field_validation.h"
#include "shell/modVORComune.h"
#include "shell/progress_bar.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>

namespace Ric = recalc::Ric;

namespace recalc {

chart::DataTable datiGrafico(wa::WorkArea& rows, vb::Date dal, vb::Date al, bool soloCapitalizzati,
                             const std::array<bool, kCurveGrafico>& curve, const std::function<void(int, int)>& step) {
    const long long da = dal.serial(), a = al.serial();
    // The filter stays on the rows after the return, so each call replaces the one left by the
    // call before. Positions and counts from here on are those of the filtered rows.
    rows.clearFilter();
    rows.setFilter([=](const wa::RowRef& r) {
        const long long g = r.getInt(Ric::XXX_GiornoSeriale);
        return g >= da && g <= a && (!soloCapitalizzati || r.getInt(Ric::XXX_Capitalizzazione) != 0);
    });
    const int n = rows.recordCount();
    if (n == 0) throw vb::Error(9, QStringLiteral("Indice non compreso nell'intervallo"));
    chart::DataTable table(n, kCurveGrafico);
    if (step) step(0, n);
    for (int i = 0; i < n; ++i) {
        const wa::RowRef r = rows.rowAt(i);
        if (r.getText(Ric::XXX_DataValuta) == QLatin1String("TOTALI")) break;
        table.setLabel(i, r.getText(Ric::XXX_DataValuta));
        if (curve[0]) table.setValue(i, 0, r.getDouble(Ric::XXX_VESaldi));
        if (curve[1]) {
            // The capitalised interest is read as text, unlike the other three curves: blanks are
            // trimmed, and an empty or non-numeric text is plotted as 0.
            const QString cap = r.getText(Ric::XXX_VEInteressiCap).trimmed();
            table.setValue(i, 1, cap.isEmpty() ? 0.0 : vb::ParseNumber(cap).value_or(0));
        }
        if (curve[2]) table.setValue(i, 2, r.getDouble(Ric::XXX_VEInteresseC));
        if (curve[3]) table.setValue(i, 3, r.getDouble(Ric::XXX_VEInteresseD));
        // Reports the row just copied, counted from 0: with 90 rows the last call is step(89, 90),
        // so a bar with maximum 90 ends one short of full.
        if (step) step(i, n);
    }
    return table;
}

}  // namespace recalc

namespace {

struct Curva {
    const char* nome;
    QColor colore;
};
// The order is shared: entry k names and colours column k of the table datiGrafico fills, item k
// of the curve list and curve k of the settings. Moving an entry here without moving its column
// would put the wrong legend on a curve.
const Curva kCurve[recalc::kCurveGrafico] = {
    {"SALDI", QColor(255, 0, 0)},
    {"INTERESSI CAPITALIZZATI", QColor(0, 0, 255)},
    {"INTERESSI CREDITO", QColor(0, 255, 0)},
    {"INTERESSI DEBITO", QColor(255, 255, 0)},
};

vb::Date dateOf(const wa::RowRef& r) { return vb::Date(static_cast<std::int32_t>(r.getInt(Ric::XXX_GiornoSeriale))); }

}  // namespace

// Its frame as designed.
constexpr shell::WindowFrame kFrame{.place = shell::WindowFrame::Place::Maximised};

frmVORRicalcoloGrafico::frmVORRicalcoloGrafico(QWidget* parent)
    : ChartWindow(parent, QStringLiteral("VOR - Visualizzazione Grafica Ricalcolo "), {}) {
    shell::applyFrame(this, kFrame);
    QStringList names;
    for (const Curva& c : kCurve) names << QString::fromLatin1(c.nome);
    fillCurves(names);

    // The pickers beside the scale boxes, enabled with them.
    DTPicker1 = new datepicker::DTPicker(this);
    DTPicker2 = new datepicker::DTPicker(this);
    DTPicker1->setToolTip(QStringLiteral("Data di Inizio Visualizzazione"));
    for (datepicker::DTPicker* p : {DTPicker1, DTPicker2}) {
        // Form_Load gives the pickers their dates; until a manual scale is chosen the drawing
        // ignores them and uses the whole period.
        p->setEnabled(false);
        addManualInput(p);
        fields()->addDateBox(p);
    }
    scaleLayout()->addWidget(DTPicker1, 0, 2);
    scaleLayout()->addWidget(DTPicker2, 1, 2);

    // The two buttons on the third line of the choices, at the right end: the command bar
    // keeps its 1185 twips. The bar, shown while drawing, lies over that line from the
    // curve list to the buttons.
    if (auto* bar = qobject_cast<QGridLayout*>(Frame4->layout())) {
        if (QLayoutItem* comandi = bar->itemAtPosition(3, 1)) {
            // Out of the layout, the progress bar keeps the geometry placeBar gives it; left in,
            // the next layout pass would move it back.
            if (QLayout* riga = comandi->layout()) riga->removeWidget(ProgressBar1);
            // removeItem does not delete the item, so the same one can be added again at row 2,
            // column 3, across three columns.
            bar->removeItem(comandi);
            bar->addItem(comandi, 2, 3, 1, 3);
        }
    }
}

void frmVORRicalcoloGrafico::placeBar() {
    // From the curve list's right edge to 20 twips before "&Rurirido", on the buttons' line.
    const int left = listCurve->geometry().right() + 1;
    // QRect::right() is the last pixel inside the list, hence the + 1 above: a list at x 10, 200
    // wide, has right() 209 and the bar starts at 210. The width stops at 0 when the buttons come
    // too close to the list.
    ProgressBar1->setGeometry(left, cmdRurirido->y(), std::max(0, cmdRurirido->x() - modVORComune::toPixels(20) - left),
                              cmdRurirido->height());
    ProgressBar1->raise();
}

frmVORRicalcoloGrafico::~frmVORRicalcoloGrafico() = default;

void frmVORRicalcoloGrafico::showEvent(QShowEvent* event) {
    ChartWindow::showEvent(event);
    // Qt can send a show event more than once; the loading and the first drawing belong to the
    // first one only.
    if (m_loaded) return;
    m_loaded = true;
    Form_Load();
    // Drawn once the window is on the screen.
    QTimer::singleShot(0, this, [this] { Grafico_Rurirido(); });
}

bool frmVORRicalcoloGrafico::event(QEvent* event) {
    // Drawn at the first activation, which is the showing, and again at every later one,
    // once the activation is handled; back from the settings dialog it is drawn by the
    // button's own click.
    if (event->type() == QEvent::WindowDeactivate) {
        m_lasciata = shell::leftForAnotherWindow(this);
    } else if (event->type() == QEvent::WindowActivate && m_loaded && m_lasciata) {
        m_lasciata = false;
        // The count is copied when the redraw is queued. If it is 3 then and the settings button's
        // own drawing makes it 4, the queued call finds a different number and does nothing. The
        // flag covers an activation during a drawing: the count is unchanged, but processEvents
        // still lets timers through, and a second drawing would refilter the rows being read.
        QTimer::singleShot(0, this, [this, disegni = m_disegni] {
            if (!m_disegnando && m_disegni == disegni) Grafico_Rurirido();
        });
    }
    return ChartWindow::event(event);
}

// Runs before the first drawing, while datiGrafico has not yet filtered the rows, so the first and
// last day come from the rows as the opener passed them.
void frmVORRicalcoloGrafico::Form_Load() {
    try {
        auto& shared = modVORMain::shared();
        shared.aNumeroCurve[kGrafico] = recalc::kCurveGrafico;
        saveGrids();
        // The curves as designed: solid lines in their default colours.
        for (int k = 0; k < recalc::kCurveGrafico; ++k) {
            listCurve->item(k)->setCheckState(Qt::Checked);
            shell::registerChartCurve(kGrafico, k, listCurve->item(k)->text().trimmed().toUpper(), chart::PenStyle::Solid,
                                      kCurve[k].colore);
        }
        fillTypes();
        listCurve->setCurrentRow(0);

        if (!rstT) throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun risultato da visualizzare"));
        int last = rstT->recordCount() - 1;
        // The totals row has no day of its own. With 92 rows, the last being TOTALI, last goes
        // from 91 to 90; with the totals row alone it becomes -1 and the error below is raised.
        if (last >= 0 && rstT->rowAt(last).getText(Ric::XXX_DataValuta) == QLatin1String("TOTALI")) --last;
        if (last < 0) throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun giorno da visualizzare"));
        // The first and last rows are taken as the ends of the period, which relies on the rows
        // being in date order.
        m_primaData = dateOf(rstT->rowAt(0));
        m_ultimaData = dateOf(rstT->rowAt(last));
        DTPicker1->setValue(m_primaData);
        DTPicker2->setValue(m_ultimaData);
        Frame2->hide();
        readHeadings();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmVORRicalcoloGrafico"));
    }
}

void frmVORRicalcoloGrafico::Grafico_Rurirido() {
    ++m_disegni;
    m_disegnando = true;
    // Clears the flag on every way out, the returns in the handlers included; left set, it would
    // stop all later redraws on activation.
    struct Fine {
        bool& b;
        ~Fine() { b = false; }
    } fine{m_disegnando};
    beginBusy();
    try {
        if (!rstT) throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun risultato da visualizzare"));
        const bool automatica = Check1[4]->isChecked();
        const vb::Date dal = automatica ? m_primaData : DTPicker1->Value();
        const vb::Date al = automatica ? m_ultimaData : DTPicker2->Value();
        std::array<bool, recalc::kCurveGrafico> curve{};
        const std::vector<bool> ticked = curveTicked();
        for (int k = 0; k < recalc::kCurveGrafico; ++k) curve[std::size_t(k)] = ticked[std::size_t(k)];

        // The table is built before the chart is touched, so a range without rows leaves the
        // previous drawing as it was.
        chart::DataTable dati = recalc::datiGrafico(*rstT, dal, al, bSoloCapitalizzati, curve, [this](int done, int n) {
            if (ProgressBar1->maximum() != n) shell::setBarMaximum(ProgressBar1, n);
            ProgressBar1->setValue(done);
            // Placed just before it is shown, so the bar follows the current positions of the list
            // and the buttons.
            if (!ProgressBar1->isVisible()) placeBar();
            ProgressBar1->show();
            // The bar moves at every row; clicks wait until the chart is drawn (a redraw
            // started under this one would filter the rows it reads).
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });

        chart::Chart& c = MSChart1->chart();
        c.title = Check1[1]->isChecked() ? footnote() : QString();
        c.axisX.majorGrid = Check1[2]->isChecked() ? gridX()[0] : chart::PenStyle::Null;
        c.axisX.minorGrid = Check1[2]->isChecked() ? gridX()[1] : chart::PenStyle::Null;
        c.axisY.majorGrid = Check1[3]->isChecked() ? gridY()[0] : chart::PenStyle::Null;
        c.axisY.minorGrid = Check1[3]->isChecked() ? gridY()[1] : chart::PenStyle::Null;
        c.showLegend = Check1[0]->isChecked();
        if (automatica) {
            c.valueScale.automatic = true;
        } else {
            const auto minimo = vb::ParseNumber(txtInizioScala->text());
            const auto massimo = vb::ParseNumber(txtFineScala->text());
            if (!minimo || !massimo)
                throw vb::Error(vb::ErrorCode::TypeMismatch, QStringLiteral("Valori di scala non numerici"));
            c.valueScale = {false, *minimo, *massimo};
        }
        c.type = chosenType();
        // The data goes in before the styles, because the loop below runs over the chart's series,
        // and before limits() is read for the automatic scale.
        c.setData(std::move(dati));
        for (int k = 0; k < c.seriesCount(); ++k) shell::applyChartCurve(kGrafico, k, c.series(k));

        // The first automatic scale fills the boxes still at 0; later ones leave them.
        if (c.valueScale.automatic) {
            const chart::ScaleLimits l = c.limits();
            if (vb::Val(txtInizioScala->text()) == 0) txtInizioScala->setText(vb::Format(l.minimum, QString()));
            if (vb::Val(txtFineScala->text()) == 0) txtFineScala->setText(vb::Format(l.maximum, QString()));
        }
    } catch (const vb::Error& e) {
        // The busy state ends before the box opens, so the user does not answer it under a busy
        // window.
        endBusy();
        prompt::showError(e, QStringLiteral("Ruriridomento Grafico"));
        return;
    } catch (const std::exception& e) {
        endBusy();
        prompt::showError(vb::Error(vb::ErrorCode::InvalidArgument, QString::fromUtf8(e.what())),
                          QStringLiteral("Ruriridomento Grafico"));
        return;
    }
    endBusy();
}

// This drawing raises the count, so the redraw queued when the window became active again is
// dropped and the chart is not drawn twice.
void frmVORRicalcoloGrafico::cmdImposta_Click() {
    apriImpostazioni(kGrafico);
    Grafico_Rurirido();
}

// True accepts the field. Both dates must lie within the days of the run, ends included, and the
// end must not precede the start: with the start later than the end no row passes the filter and
// datiGrafico raises error 9. For a run from 1 January to 31 March and a start of 1 February, an
// end of 15 January is refused. Other fields go to the base window.
bool frmVORRicalcoloGrafico::check(QWidget* field) {
    const vb::Date d1 = DTPicker1->Value(), d2 = DTPicker2->Value();
    if (field == DTPicker1->lineEdit()) return !(d1 < m_primaData || m_ultimaData < d1);
    if (field == DTPicker2->lineEdit()) return !(d2 < d1 || d2 < m_primaData || m_ultimaData < d2);
    return ChartWindow::check(field);
}
