#pragma once

// "VOR - Visualizzazione Grafica TEG ": four charts of a finished TEG analysis (the
// composition of the TEG, the breakdown of the debit interest, the average overdraft,
// the quarterly numbers of the four passes), with their type, curves, scale and
// display boxes, the curves' settings, and the print on a landscape page.
//
//   frmVORAnalisiTEGGrafico g(this);
//   g.dati = tegchart::chartInputs(results, fromTheNumbersDetail, lire);
//   g.exec();

#include "teg_ui/teg_chart_window.h"
#include "teg_ui/side_windows.h"
#include "teg_ui/teg_charts.h"

class frmVORAnalisiTEGGrafico : public TegChartWindow {
    Q_OBJECT

public:
    explicit frmVORAnalisiTEGGrafico(QWidget* parent = nullptr);

    tegchart::TegChartInputs dati;  // set by the opener

    // The service the analysis window and its numbers detail call.
    static void open(QWidget* parent, const tegui::TegSideRequest& request);

    int iGrafico = 0;  // the chart shown, 1-4

    void cmbGrafico_Click();
    void Grafico_Rurirido() override;
    void Stampa_Grafici() { ChartWindow::Stampa_Grafici(QStringLiteral("Stampa Grafico 'TEG Trimestre'")); }

protected:
    int settingsChart() const override { return iGrafico; }

private:
    void Form_Load() override;

};
