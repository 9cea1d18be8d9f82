#pragma once

// What the two recalculation windows (by value date and by reference date) build alike:
// the header with its buttons, the analysis period, the messages, the count and the two
// bars; the day grid 30 twips under it, both up to the room the design leaves before the
// window's outer right edge and foot; the detail popups over the grid. Each window declares where its design differs and adds its own controls.

#include "platform/grid_column.h"
#include "recalculation/detail_popups_ui.h"

#include <QRect>

#include <array>
#include <functional>
#include <span>
#include <vector>

namespace datepicker {
class DTPicker;
}
namespace grid {
class DataGrid;
}
namespace wa {
class WorkArea;
}
class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace recalc {

// With the detail popups over the day grid.
struct ResultControls : DetailPopups {
    QFrame* frmTestata = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdGrafico = nullptr;
    QPushButton* cmdTrimestre = nullptr;
    QPushButton* cmdRiepilogo = nullptr;
    QPushButton* cmdImpostazioni = nullptr;
    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdLast = nullptr;
    std::array<datepicker::DTPicker*, 2> DTPicker1{};
    QLabel* lblMessaggi = nullptr;
    QLabel* lblRegistrazioni = nullptr;
    QLabel* Label2 = nullptr;  // "N.R."
    QProgressBar* ProgressBar1 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QCheckBox* Check1 = nullptr;
    grid::DataGrid* grdDataGrid1 = nullptr;
};

// Where a window's header differs from the other's (places in twips, in the header).
struct ResultHeaderDesign {
    const char* trimestre;  // "&Massimo Scoperto per Trimestre", as the button shows it
    bool trimestreShown;
    QRect grafico, riepilogo;
    int impostazioniLeft;
    QRect periodo;  // "Periodo Analisi"
    int pickersTop;
    QRect messaggi;
    bool messaggiWrap;
    // The messages keep their width and end at the count, or keep their left and stretch to it.
    bool messaggiKeepWidth;
    const char* check1;
};

// A day-grid column: its field by index in the window's work-area layout, its width in twips.
struct ResultColumn {
    const char* caption;
    int field;
    bool visible;
    int width;
    grid::Currency currency = grid::Currency::None;
};

// The day grid's columns of both windows by index: the capitalisation dot, the date with
// the movements' button, the capitalised interest with the panel's button, the days, the
// two rates.
enum ResultColumnIndex : int { kColData = 1, kColCapL = 6, kColCapE = 7, kColGiorni = 10, kColTassoD = 15,
                               kColTassoC = 16, kColRitL = 21, kColRitE = 22 };

// Builds the shared controls into `window` (its layout: the header on top, the grid under
// it); `periodicity` is the column that names the capitalisation period ("N", "12", "6",
// "3"). Returns the columns' design widths.
std::vector<int> buildResultWindow(QWidget* window, ResultControls& c, const ResultHeaderDesign& design,
                                   std::span<const ResultColumn> columns, const wa::WorkArea& layout, int periodicity);

// "cmdFirst" and "cmdLast" move the day grid to its first or last row, while `rows` (the
// rows of the run shown, 0 without one) has any.
void connectRowButtons(ResultControls& c, std::function<int()> rows);

// Shows a popup under the day grid's row (above it where it would not fit), lined up with
// the date column, never above the window's top.
void placePopup(ResultControls& c, QWidget* popup, int row, int height);

// The header's resize: the count 100 twips from its right edge, its title over it and the
// view's box 10 twips left of it; the messages end at the count, and the two bars share
// their span at the count's height.
void layoutResultHeader(ResultControls& c, const ResultHeaderDesign& design);

}  // namespace recalc
