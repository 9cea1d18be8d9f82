#pragma once

// The amount columns of a grid in the currency in use: of each column declared a Lire or
// an Euro amount only the current currency's shows, with that currency's mask. Windows
// call it at load and again from their Valuta verb.

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace grid {
class DataGrid;
}

namespace shell {

void GrigliaFormatta(grid::DataGrid& grid, bool lire);
// The same in the environment's currency.
void GrigliaFormatta(grid::DataGrid& grid);

// Widens each column shown that is narrower than its heading, so that every heading
// reads whole; wider columns keep their width. Call it once the columns shown are set.
void fitHeadings(grid::DataGrid& grid);

// The |< and >| buttons that move to a grid's first and last row, named by their tips
// and as narrow as their arrows, side by side (the last first) in the layout returned;
// hidden on an 800x600 screen, which has no room for them.
QHBoxLayout* gridMoveButtons(QWidget* parent, QPushButton*& first, QPushButton*& last);

}  // namespace shell
