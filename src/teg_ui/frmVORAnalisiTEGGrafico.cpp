/*
 * Shows one of four TEG charts in a modal window. The opener's results are turned into chart
 * inputs, loading picks the first chart, and each choice in the list resets curves and scale
 * before drawing. Drawing and chart settings both go by iGrafico, the list index plus one.
 */
#include "teg_ui/frmVORAnalisiTEGGrafico.h"

#include "platform/chart_view.h"
#include "platform/prompt.h"
#include "shell/shared_state.h"

#include <QCheckBox>
#include <QFrame>
#include <QProgressBar>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

frmVORAnalisiTEGGrafico::frmVORAnalisiTEGGrafico(QWidget* parent)
    : TegChartWindow(parent, QStringLiteral("VOR - Visualizzazione Grafica TEG ")) {
    connect(cmbGrafico, &QComboBox::currentIndexChanged, this, [this] { cmbGrafico_Click(); });
    connect(cmdStampa, &QPushButton::clicked, this, [this] { Stampa_Grafici(); });
}

void frmVORAnalisiTEGGrafico::open(QWidget* parent, const tegui::TegSideRequest& request) {
    if (!request.results) return;
    frmVORAnalisiTEGGrafico g(parent);
    // Filled before exec, since Form_Load reads dati.bGrafico to pick the first chart.
    g.dati = tegchart::chartInputs(*request.results, request.bGrafico, request.lire);
    g.exec();
}

void frmVORAnalisiTEGGrafico::Form_Load() {
    try {
        setWindowState(windowState() | Qt::WindowMaximized);
        ProgressBar1->hide();
        Frame2->hide();
        readHeadings();
        fillTypes();
        saveGrids();
        try {
            tegchart::ParametriGrafici_Prepara(MSChart1->chart());
        } catch (const std::exception& e) {
            // The load goes on without the settings not prepared.
            prompt::showError(vb::Error(vb::ErrorCode::InvalidArgument, QString::fromUtf8(e.what())),
                              QStringLiteral("Preparazione Parametri Grafici"));
        }
        selectType(int(chart::Type::Pie));
        {
            // Filling the list moves its index, which would run cmbGrafico_Click half way; with
            // signals held back, the explicit call after this block draws once.
            const QSignalBlocker quiet(cmbGrafico);
            cmbGrafico->clear();
            cmbGrafico->addItems(tegchart::titoliGrafici());
            // Index 2 becomes iGrafico 3, index 0 becomes 1.
            cmbGrafico->setCurrentIndex(dati.bGrafico ? 2 : 0);
        }
        cmbGrafico_Click();
    } catch (const vb::Error& e) {
        prompt::showError(e, QStringLiteral("Caricamento Form frmVORAnalisiTEGGrafico"));
    }
}

void frmVORAnalisiTEGGrafico::cmbGrafico_Click() {
    // An emptied list reports index -1, which would give chart 0.
    if (cmbGrafico->currentIndex() < 0) return;
    tickAutomatic();
    chkStackedSeries->setChecked(false);
    iGrafico = cmbGrafico->currentIndex() + 1;
    showChartSettings(iGrafico);
    // A new chart starts from its own scale.
    emptyScale();
    Grafico_Rurirido();
}

void frmVORAnalisiTEGGrafico::Grafico_Rurirido() {
    // iGrafico stays 0 until a first chart is chosen, so an earlier redraw does nothing.
    if (iGrafico < 1) return;
    const tegchart::ChartOptions o = options();
    draw(tegchart::operazione(iGrafico), [&](tegchart::ScaleBoxes& scala) {
        tegchart::Grafico_Disegna(iGrafico, dati, o, scala, sFormatoScala, MSChart1->chart());
    });
}
