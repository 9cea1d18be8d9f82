#pragma once

// The chart of a recalculation: balance, capitalised interest, credit and debit
// interest of every day row (always in Euro) between two dates, optionally only the
// capitalisation days; nine chart types, automatic or manual vertical scale, title,
// legend and grids shown or hidden, and the curves' legends, styles, thicknesses and
// colours from chart 1 of the chart settings table (frmVORGraficiSet edits them).
//
//   frmVORRicalcoloGrafico g(this);
//   g.rstT = std::make_shared<wa::WorkArea>(results.clone());   // the window filters its own clone
//   g.bSoloCapitalizzati = onlyCapitalisations;
//   g.exec();

#include "platform/chart.h"
#include "platform/vb.h"
#include "platform/workarea.h"
#include "shell/chart_window.h"

#include <array>
#include <functional>
#include <memory>

namespace datepicker {
class DTPicker;
}

namespace recalc {

inline constexpr int kCurveGrafico = 4;

// The chart's table from the day rows dated dal..al (both included; only the
// capitalisation days when soloCapitalizzati): the date text as label, then balance,
// capitalised interest (an empty text as 0), credit and debit interest, in Euro; a
// curve not ticked is an empty column. Sets that filter on the rows; the totals row
// ends the reading. step(0, total) comes before the first row, then step(i, total)
// after row i. A range without rows raises error 9: there is no table to draw.
chart::DataTable datiGrafico(wa::WorkArea& rows, vb::Date dal, vb::Date al, bool soloCapitalizzati,
                             const std::array<bool, kCurveGrafico>& curve,
                             const std::function<void(int, int)>& step = {});

}  // namespace recalc

class frmVORRicalcoloGrafico : public shell::ChartWindow {
    Q_OBJECT

public:
    explicit frmVORRicalcoloGrafico(QWidget* parent = nullptr);
    ~frmVORRicalcoloGrafico() override;

    // ---- set by the opener ----
    std::shared_ptr<wa::WorkArea> rstT;  // a clone of the recalculation's day table
    bool bSoloCapitalizzati = false;

    // This window does not print.
    void Stampa() {}

    // ---- its own controls: the dates drawn under a manual scale ----
    datepicker::DTPicker* DTPicker1 = nullptr;
    datepicker::DTPicker* DTPicker2 = nullptr;

    void Grafico_Rurirido() override;
    // Back from the settings dialog, however it was closed, the chart is drawn again.
    void cmdImposta_Click() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool check(QWidget* field) override;
    int settingsChart() const override { return kGrafico; }

private:
    void Form_Load();
    void placeBar();

    static constexpr int kGrafico = 1;  // this window's row of the chart settings table
    bool m_loaded = false;
    bool m_lasciata = false;    // left for another window since the last activation
    bool m_disegnando = false;  // a drawing is under way
    int m_disegni = 0;          // drawings begun
    vb::Date m_primaData, m_ultimaData;
};
