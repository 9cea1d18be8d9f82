#include "shell/grid_format.h"

#include "platform/grid.h"
#include "support/ambiente.h"

namespace shell {

void GrigliaFormatta(grid::DataGrid& grid, bool lire) {
    const support::Ambiente env;
    for (int col = 0; col < grid.columnCount(); ++col) {
        grid::Column c = grid.column(col);
        if (c.currency == grid::Currency::None) continue;
        const bool shown = (c.currency == grid::Currency::Lire) == lire;
        c.visible = shown;
        c.mask = c.currency == grid::Currency::Lire ? env.FormatoLire() : env.FormatoEuro();
        grid.setColumn(col, std::move(c));
    }
}

void GrigliaFormatta(grid::DataGrid& grid) { GrigliaFormatta(grid, support::Ambiente().ValutaLire()); }

}  // namespace shell
