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

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

namespace chart {
class ChartView;
}
namespace datepicker {
class DTPicker;
}
namespace shell {
class FieldValidation;
}
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace recalc {

inline constexpr int kCurveGrafico = 4;

// The chart's table from the day rows dated dal..al (both included; only the
// capitalisation days when soloCapitalizzati): the date text as label, then balance,
// capitalised interest (an empty text as 0), credit and debit interest, in Euro; a
// curve not ticked is an empty column. Sets that filter on the rows; the totals row
// ends the reading. step(done, total) follows the reading.
chart::DataTable datiGrafico(wa::WorkArea& rows, vb::Date dal, vb::Date al, bool soloCapitalizzati,
                             const std::array<bool, kCurveGrafico>& curve,
                             const std::function<void(int, int)>& step = {});

}  // namespace recalc

class frmVORRicalcoloGrafico : public QDialog {
    Q_OBJECT

public:
    explicit frmVORRicalcoloGrafico(QWidget* parent = nullptr);
    ~frmVORRicalcoloGrafico() override;

    // ---- set by the opener ----
    std::shared_ptr<wa::WorkArea> rstT;  // a clone of the recalculation's day table
    bool bSoloCapitalizzati = false;

    // This window does not print.
    void Stampa() {}

    // The settings dialog for chart 1; tests stand in.
    std::function<void()> apriImpostazioni;

    // ---- controls ----
    QFrame* frmTestata = nullptr;
    QListWidget* List1 = nullptr;
    QComboBox* cmbTipoGrafico = nullptr;
    QPushButton* cmdImposta = nullptr;
    QLabel* lblInizioScala = nullptr;
    QLineEdit* txtInizioScala = nullptr;
    QLabel* lblFineScala = nullptr;
    QLineEdit* txtFineScala = nullptr;
    datepicker::DTPicker* DTPicker1 = nullptr;
    datepicker::DTPicker* DTPicker2 = nullptr;
    // 0 legend, 1 title, 2 grid X, 3 grid Y, 4 automatic scale
    std::array<QCheckBox*, 5> Check1{};
    QPushButton* cmdRurirido = nullptr;
    QPushButton* cmdStampa = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QFrame* frmGrafico = nullptr;
    chart::ChartView* MSChart1 = nullptr;

    void Grafico_Rurirido();
    void cmdImposta_Click();
    void Check1_Click(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    bool check(QWidget* field);

    static constexpr int kGrafico = 1;  // this window's row of the chart settings table
    bool m_loaded = false;
    vb::Date m_primaData, m_ultimaData;
    QString m_intestatario, m_banca, m_conto;
    chart::PenStyle m_grigliaX[2]{}, m_grigliaY[2]{};  // major, minor as designed
    shell::FieldValidation* m_fields = nullptr;
};
