#pragma once

// The amount columns of a grid in the currency in use: of each column declared a Lire or
// an Euro amount only the current currency's shows, with that currency's mask. Windows
// call it at load and again from their Valuta verb.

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

}  // namespace shell
