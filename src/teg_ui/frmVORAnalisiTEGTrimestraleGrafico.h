#pragma once

// "VOR - Visualizzazione Grafica TEG Trimestrale": three charts of a quarterly TEG
// analysis (average overdraft, TEG against the usury threshold, competences) over a
// range of its quarters, with their type, curves, scale and display boxes, the curves'
// settings, and the print on a landscape page.
//
//   frmVORAnalisiTEGTrimestraleGrafico g(this);
//   g.rstT = quarters;   // a copy of the quarter rows
//   g.bValuta = lire;
//   g.exec();

#include "teg_ui/teg_chart_window.h"
#include "teg/quarterly.h"
#include "teg_ui/side_windows.h"

#include <array>
#include <vector>

class frmVORAnalisiTEGTrimestraleGrafico : public TegChartWindow {
    Q_OBJECT

public:
    explicit frmVORAnalisiTEGTrimestraleGrafico(QWidget* parent = nullptr);

    // ---- set by the opener ----
    std::vector<teg::TrimestreTEGT> rstT;
    bool bValuta = false;  // Lire

    // The service the quarterly TEG window calls.
    static void open(QWidget* parent, const tegui::TegQuarterChartRequest& request);

    // First and last quarter of the range; each entry carries its quarter's id.
    std::array<QComboBox*, 2> cmbTrimestre{};
    int iGrafico = 0;  // the chart shown, 1-3

    void cmbGrafico_Click();
    void Grafico_Rurirido() override;
    void Stampa_Grafici() { ChartWindow::Stampa_Grafici(QStringLiteral("Stampa Grafico 'TEG Trimestre'")); }

protected:
    bool check(QWidget* field) override;
    int settingsChart() const override { return iGrafico; }

private:
    void Form_Load() override;
    // The final quarter is not before the initial one; otherwise the box.
    bool rangeOk();

};
