#pragma once

// The frame every chart window of the program is built on: a command bar (the curve
// list, the chart box when the window has several charts, the nine chart types, the
// settings button, the scale boxes with "Scala Automatica", the four display boxes,
// "Serie in Pila" when the window stacks, redraw and print) over the chart.
//
// The scale boxes are checked when left (the start a number, the end a number above
// it, no message), Enter moves on, the focus is highlighted; any change of their text,
// typed or written by a drawing, marks the scale as edited (bScalaModificata), and
// "Scala Automatica" clears the mark. A window adds its own inputs to the scale frame
// (scaleLayout(), column 2; addManualInput for those enabled with the scale boxes) and
// its own checks (check()), and draws in Grafico_Rurirido.
//
// Stampa_Grafici shows the chart, as the window shows it without its command bar, on one
// landscape page of the print preview, which prints it or saves it as PDF (or writes it
// into pdfStampa).

#include "platform/chart.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

namespace chart {
class ChartView;
}
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace shell {

class FieldValidation;

class ChartWindow : public QDialog {
    Q_OBJECT

public:
    struct Parts {
        bool chartChoice = false;  // cmbGrafico
        bool stacking = false;     // chkStackedSeries
        bool printing = false;     // cmdStampa enabled
    };
    ChartWindow(QWidget* parent, const QString& caption, const Parts& parts);
    ~ChartWindow() override;

    // ---- controls ----
    QFrame* Frame4 = nullptr;  // the command bar
    QListWidget* listCurve = nullptr;
    QComboBox* cmbGrafico = nullptr;  // null without a chart choice
    QComboBox* cmbTipoGrafico = nullptr;
    QPushButton* cmdImposta = nullptr;
    QLabel* lblInizioScala = nullptr;
    QLineEdit* txtInizioScala = nullptr;
    QLabel* lblFineScala = nullptr;
    QLineEdit* txtFineScala = nullptr;
    // 0 legend, 1 title, 2 grid X, 3 grid Y, 4 automatic scale
    std::array<QCheckBox*, 5> Check1{};
    QCheckBox* chkStackedSeries = nullptr;  // null without stacking
    QPushButton* cmdRurirido = nullptr;
    QPushButton* cmdStampa = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QFrame* Frame2 = nullptr;  // the chart's frame
    chart::ChartView* MSChart1 = nullptr;

    bool bScalaModificata = false;
    QString sFormatoScala;  // the mask of the scale boxes; the chart drawn sets it

    // The settings dialog for a chart number: true when closed with OK. Tests stand in.
    std::function<bool(int nGrafico)> apriImpostazioni;
    // Writes this PDF file instead of opening the preview (tests).
    QString pdfStampa;
    // The print preview last opened, while it is open.
    QWidget* preview() const { return m_preview; }

    virtual void Grafico_Rurirido() = 0;
    void Check1_Click(int index);
    // Shows "Serie in Pila" for the types that stack (bars, 2D areas, steps); hides and
    // unticks it for the others.
    void cmbTipoGrafico_Click();
    // The settings dialog of the chart shown; a change (OK) draws again.
    virtual void cmdImposta_Click();
    // The chart alone on a landscape page, in the print preview (print, "Salva PDF"); the
    // command bar and the layout come back however it ends. Failures show the standard box
    // with the operation given.
    void Stampa_Grafici(const QString& operazione);

protected:
    // The nine chart types with their codes, the first selected.
    void fillTypes();
    // The curve list: the names trimmed and in capitals, all ticked, the first current.
    void fillCurves(const QStringList& names);
    std::vector<bool> curveTicked() const;
    // Selects the first type of that code; none keeps the selection.
    void selectType(int code);
    chart::Type chosenType() const;
    // Empties both scale boxes.
    void emptyScale();
    // Ticks "Scala Automatica", running its click when it was unticked.
    void tickAutomatic();
    // The grid pens as the chart is laid out, kept for the display boxes.
    void saveGrids();
    const std::array<chart::PenStyle, 2>& gridX() const { return m_gridX; }
    const std::array<chart::PenStyle, 2>& gridY() const { return m_gridY; }
    // The heading keys of the open account: holder, bank, account number.
    void readHeadings();
    QString footnote() const;

    // Hides the chart and shows the hourglass; endBusy undoes both and hides the bar.
    void beginBusy();
    void endBusy();

    // True when the field may be left (the scale boxes here); a window adds its own.
    virtual bool check(QWidget* field);
    QGridLayout* scaleLayout() const { return m_scaleLayout; }
    // An input of the window enabled with the scale boxes, under a manual scale only.
    void addManualInput(QWidget* input) { m_manualInputs.push_back(input); }
    FieldValidation* fields() const { return m_fields; }
    // The window's chart number in the settings table.
    virtual int settingsChart() const = 0;

private:
    void printChart();

    QGridLayout* m_scaleLayout = nullptr;
    std::vector<QWidget*> m_manualInputs;
    FieldValidation* m_fields = nullptr;
    std::array<chart::PenStyle, 2> m_gridX{}, m_gridY{};
    QString m_intestatario, m_banca, m_conto;
    QPointer<QWidget> m_preview;
};

}  // namespace shell
