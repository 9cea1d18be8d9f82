#pragma once

// The interest and late-interest elaboration of the open mortgage, on its plan
// (Elaborazione 0) or on its recalculated plan (Elaborazione 1), and its result: the
// rows by date in the window's currency, a row's situation and its late-interest
// periods in two panels, and the two statements printed from the rows listed.
//
// The opener sets Elaborazione before the window is shown. The window reads the
// mortgage's currency and late-interest settings at its first activation; each run
// reads the plan, the payments and the rates afresh. A run can be redisplayed in the
// other currency without a new one. While a run goes on the heading is disabled and
// the window refuses to close.

#include "mortgage/mora_engine.h"

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class WindowGeometry;

namespace datepicker {
class DTPicker;
}
namespace grid {
class DataGrid;
class GroupingArea;
}
namespace wa {
class WorkArea;
}

class frmZELElaborazione : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Elaborazione READ elaborazione WRITE setElaborazione)

public:
    explicit frmZELElaborazione(QWidget* parent = nullptr);
    ~frmZELElaborazione() override;

    int elaborazione() const { return m_elaborazione; }
    void setElaborazione(int value);

    // The grid's columns, by their place in the layout.
    static constexpr int kColumns = 38;
    static constexpr int kColData = 1;
    static constexpr int kColGiorni = 25;

    // ---- state ----
    bool bLire() const { return m_lire; }
    bool bAttivato() const { return m_attivato; }
    bool bElaborato() const { return m_elaborato; }
    bool running() const { return m_running; }
    double dTassoMora() const { return m_tassoMora; }
    bool bMoraPiuTasso() const { return m_moraPiuTasso; }
    const mortgage::mora::Result& result() const { return m_result; }
    // The rows of the last complete run as the grid lists them (filter and current row).
    const std::shared_ptr<wa::WorkArea>& rstElaborazione() const { return m_rows; }
    const std::vector<int>& columnWidths() const { return m_widths; }  // twips, 0: kept as is

    // ---- controls ----
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdStampa() const { return m_cmdStampa; }
    QPushButton* cmdFirst() const { return m_cmdFirst; }
    QPushButton* cmdLast() const { return m_cmdLast; }
    QPushButton* cmdGrid() const { return m_cmdGrid; }
    datepicker::DTPicker* DTPicker1() const { return m_dtFine; }
    datepicker::DTPicker* DTPicker2() const { return m_dtEstinzione; }
    QLineEdit* txtFields(int index) const;  // 0 instalments, 2 capital, 3 interest, 4 total
    QCheckBox* Check1() const { return m_check1; }
    QCheckBox* Check2() const { return m_check2; }
    QRadioButton* Option1(int index) const { return m_option1[index]; }
    QRadioButton* Option2(int index) const { return m_option2[index]; }
    QProgressBar* ProgressBar1() const { return m_progress; }
    QFrame* frmTestata() const { return m_testata; }
    grid::DataGrid* grdDataGrid1() const { return m_grid; }
    grid::GroupingArea* groupingArea() const { return m_grouping; }
    QFrame* Frame1() const { return m_frame1; }
    QFrame* Frame2() const { return m_frame2; }
    grid::DataGrid* TDBGrid1() const { return m_more; }
    QLabel* Label5() const { return m_label5; }
    QLineEdit* situationBox(const char* name) const;  // txtCapitale, txtRataC, ...

    // ---- operations ----
    // The first activation's reading of the mortgage; false (a box shown) when it failed,
    // and the next activation tries again.
    bool Form_Activate();
    // A run to the end date; true when it completed.
    bool Elaborazione_InteressiMore();
    void cmdOK_Click();
    // The grid button of a column: 1 the situation panel, 25 the late-interest panel.
    void cellButton(int col);
    void DTPicker1_DblClick();
    // Esc closes the late-interest panel (and the situation panel with it), else the
    // situation panel, else the window; other keys do nothing here.
    void Form_KeyDown(int key);
    // Asks which statement, fills the report table from the rows listed, in the
    // window's currency, and shows the statement; nothing after a failed fill.
    void cmdStampa_Click();

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildHeading();
    void buildGrid();
    void buildPanels();
    void Totali_Visualizza();  // the plan's figures in the heading, in the window's currency
    void Griglia_Visualizza();
    bool Situazione_Visualizza();
    bool DettagliMore_Visualizza();
    void applyDateFilter();
    void Check2_Click();
    void Option2_Click();
    void cmdGrid_Click();
    void notDone(bool keepBar);  // a run that did not complete; the bar shown or hidden
    void Form_Unload();
    int panelLeft(int col) const;
    void applyWidth(int col);
    void setColumnWidth(int col, int twips);

    int m_elaborazione = 0;
    bool m_lire = false;
    bool m_attivato = false;
    bool m_elaborato = false;
    bool m_running = false;
    bool m_unloaded = false;
    double m_tassoMora = 0;
    bool m_moraPiuTasso = false;
    mortgage::mora::Result m_result;
    std::shared_ptr<wa::WorkArea> m_rows;
    std::shared_ptr<wa::WorkArea> m_moreRows;
    std::unique_ptr<WindowGeometry> m_geometry;
    std::vector<int> m_widths;      // twips
    std::vector<int> m_widthsOrig;  // twips
    std::vector<int> m_shownWidths;  // twips each column has now
    std::vector<bool> m_resizable;

    QFrame* m_testata = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdStampa = nullptr;
    QPushButton* m_cmdFirst = nullptr;
    QPushButton* m_cmdLast = nullptr;
    QPushButton* m_cmdGrid = nullptr;
    datepicker::DTPicker* m_dtFine = nullptr;
    datepicker::DTPicker* m_dtEstinzione = nullptr;
    QLineEdit* m_txt[5] = {};
    QCheckBox* m_check1 = nullptr;
    QCheckBox* m_check2 = nullptr;
    QRadioButton* m_option1[3] = {};
    QRadioButton* m_option2[2] = {};
    QProgressBar* m_progress = nullptr;
    QFrame* m_frame3 = nullptr;
    QFrame* m_frame4 = nullptr;
    grid::DataGrid* m_grid = nullptr;
    grid::GroupingArea* m_grouping = nullptr;
    QFrame* m_frame1 = nullptr;
    grid::DataGrid* m_more = nullptr;
    QFrame* m_frame2 = nullptr;
    QLabel* m_label5 = nullptr;
    std::vector<QLineEdit*> m_situation;
};
