#pragma once

// The popups the recalculation windows lay over their day grid, hidden until asked for:
// the movements of a day, the rate tiers of a row and the capitalisation panel.

#include "recalculation/details.h"

#include <QSize>

namespace grid {
class DataGrid;
}
class QFrame;
class QLabel;
class QWidget;

namespace recalc {

struct DetailPopups {
    // The popups made over the parent, hidden.
    static DetailPopups crea(QWidget* parent);

    grid::DataGrid* TDBGrid1 = nullptr;  // the movements of the selected day
    grid::DataGrid* TDBGrid3 = nullptr;  // the rate tiers of the selected row
    QFrame* Frame1 = nullptr;            // the capitalisation panel
    QLabel* lblInteressiD = nullptr;
    QLabel* lblInteressiC = nullptr;
    QLabel* lblRitenuta = nullptr;
    QLabel* lblPercRitenuta = nullptr;
    QLabel* lblInteressiCapitalizzati = nullptr;
    QLabel* Label5 = nullptr;

    // The panel's figures, the capitalised interest coloured by its sign.
    void mostra(const Capitalizzazione& k);
};

// The size that shows a pop-up grid's visible columns and `rows` rows under its caption
// line and headings, without a horizontal scroll bar.
QSize fitted(grid::DataGrid& g, int rows);

}  // namespace recalc
