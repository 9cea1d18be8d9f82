/*
 * Draws a chosen chart over a range of quarters taken from the rows the opener hands over. Loading
 * sorts those rows by id and fills both range lists from them, so a list position stands for a
 * place in id order and each entry carries the id the drawing needs. Choosing a chart resets the
 * scale and display boxes, then goes through the same redraw routine that reads the range and
 * options afresh. The rows and the currency flag must be set before Form_Load runs.
 */
#include "teg_ui/frmVORAnalisiTEGTrimestraleGrafico.h"

#include "platform/chart_view.h"
#include "platform/prompt.h"
#include "shell/field_validation.h"
#include "shell/progress_bar.h"
#include "shell/shared_state.h"
#include "teg_ui/teg_charts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

frmVORAnalisiTEGTrimestraleGrafico::frmVORAnalisiTEGTrimestraleGrafico(QWidget* parent)
    : TegChartWindow(parent, QStringLiteral("VOR - Visualizzazione Grafica TEG Trimestrale")) {
    const char* const tips[2] = {"Trimestre Iniziale", "Trimestre Finale"};
    for (std::size_t i = 0; i < 2; ++i) {
        cmbTrimestre[i] = new QComboBox(this);
        cmbTrimestre[i]->setToolTip(QString::fromLatin1(tips[i]));
        cmbTrimestre[i]->setAccessibleName(QString::fromLatin1(tips[i]));
        scaleLayout()->addWidget(cmbTrimestre[i], int(i), 2);
        fields()->addPlainInput(cmbTrimestre[i]);  // checked on leaving, no highlight, no Enter
    }
    connect(cmbGrafico, &QComboBox::currentIndexChanged, this, [this] { cmbGrafico_Click(); });
    connect(cmdStampa, &QPushButton::clicked, this, [this] { Stampa_Grafici(); });
}

// The dialog lives on the stack and exec blocks until it closes. It works on its own copy of the
// rows, so the sort in Form_Load leaves the caller's order alone.
void frmVORAnalisiTEGTrimestraleGrafico::open(QWidget* parent, const tegui::TegQuarterChartRequest& request) {
    frmVORAnalisiTEGTrimestraleGrafico g(parent);
    g.rstT = request.trimestri;
    g.bValuta = request.lire;
    g.exec();
}

void frmVORAnalisiTEGTrimestraleGrafico::Form_Load() {
    try {
        setWindowState(windowState() | Qt::WindowMaximized);
        // rangeOk compares list positions, which is right only while the lists follow id order:
        // ids 3, 1, 2 are listed as 1, 2, 3.
        std::stable_sort(rstT.begin(), rstT.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        for (QComboBox* c : cmbTrimestre) {
            c->clear();
            for (const teg::TrimestreTEGT& q : rstT) c->addItem(q.trimestre, q.id);
        }
        // The range starts as every quarter.
        cmbTrimestre[0]->setCurrentIndex(0);
        // With no rows this sets -1, no selection, and the redraw then reads both ids as 0.
        cmbTrimestre[1]->setCurrentIndex(cmbTrimestre[1]->count() - 1);
        ProgressBar1->hide();
        Frame2->hide();
        readHeadings();
        fillTypes();
        saveGrids();
        // A failure here is shown in its own box and loading goes on; the outer handler would
        // abandon the rest.
        try {
            tegchart::ParametriGraficiTrimestrali_Prepara(MSChart1->chart());
        } catch (const std::exception& e) {
            prompt::showError(vb::Error(vb::ErrorCode::InvalidArgument, QString::fromUtf8(e.what())),
                              QStringLiteral("Preparazione Parametri Grafici"));
        }
        cmbTipoGrafico->setCurrentIndex(0);
        {
            // Filling the list changes its index, which would draw a chart halfway through
            // loading. Signals stay blocked until this scope ends, and the explicit call below
            // draws once.
            const QSignalBlocker quiet(cmbGrafico);
            cmbGrafico->clear();
            cmbGrafico->addItems(tegchart::titoliGraficiTrimestrali());
            cmbGrafico->setCurrentIndex(0);
        }
        cmbGrafico_Click();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmVORAnalisiTEGTrimestraleGrafico"));
    }
}

void frmVORAnalisiTEGTrimestraleGrafico::cmbGrafico_Click() {
    if (cmbGrafico->currentIndex() < 0) return;
    // List positions start at 0 and chart numbers at 1. The number is set first because
    // settingsChart() reports it.
    iGrafico = cmbGrafico->currentIndex() + 1;
    emptyScale();
    chkStackedSeries->setChecked(false);
    showChartSettings(iGrafico);
    tickAutomatic();
    Grafico_Rurirido();
}

bool frmVORAnalisiTEGTrimestraleGrafico::rangeOk() {
    // The same quarter at both ends passes and gives a range of one; initial position 2 with final
    // position 1 is refused.
    if (cmbTrimestre[1]->currentIndex() >= cmbTrimestre[0]->currentIndex()) return true;
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                    QStringLiteral("Attenzione !!\r\nIl trimestre Finale deve essere successivo a quello Iniziale"));
    return false;
}

bool frmVORAnalisiTEGTrimestraleGrafico::check(QWidget* field) {
    if (field == cmbTrimestre[0] || field == cmbTrimestre[1]) return rangeOk();
    return ChartWindow::check(field);
}

void frmVORAnalisiTEGTrimestraleGrafico::Grafico_Rurirido() {
    if (iGrafico < 1) return;
    const tegchart::ChartOptions o = options();
    tegchart::Intervallo range;
    range.da = cmbTrimestre[0]->currentData().toLongLong();
    range.a = cmbTrimestre[1]->currentData().toLongLong();
    range.testoDa = cmbTrimestre[0]->currentText();
    range.testoA = cmbTrimestre[1]->currentText();
    // The window catches up as the bar moves, but clicks and keys wait until the chart is
    // drawn: another chart or range chosen meanwhile would be drawn inside this drawing,
    // which would then finish over it and show its own figures under the new choice.
    const auto progress = [this](int done, int n) {
        // The call with done at 0 sets the bar's maximum and shows it, so it has to come before
        // the others.
        if (done == 0) {
            shell::setBarMaximum(ProgressBar1, n);
            ProgressBar1->show();
        }
        ProgressBar1->setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // The callback holds the local range, options and progress by reference, so it must finish
    // before this method returns.
    draw(tegchart::operazioneTrimestrale(iGrafico), [&](tegchart::ScaleBoxes& scala) {
        tegchart::GraficoTrimestrale_Disegna(iGrafico, rstT, bValuta, range, o, scala, sFormatoScala,
                                             MSChart1->chart(), progress);
    });
}
