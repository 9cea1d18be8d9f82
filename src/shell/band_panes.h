#pragma once

// The bands of a row shown side by side: the debit side and the credit side in two panes
// over the same rows, each under its own caption. The panes keep one current row and one
// scroll position, as the two halves of one grid.

#include <QWidget>

#include <memory>
#include <vector>

namespace grid {
class DataGrid;
struct Column;
}  // namespace grid
namespace wa {
class WorkArea;
}

namespace shell {

class BandPanes : public QWidget {
public:
    // The panes read only, captioned "Interessi Debitore" and "Interessi Creditore",
    // `spacing` pixels apart.
    BandPanes(QWidget* parent, const std::vector<grid::Column>& debitColumns,
              const std::vector<grid::Column>& creditColumns, int spacing = 0);

    grid::DataGrid* const debit;
    grid::DataGrid* const credit;

    // Both panes over `rows` (none when null).
    void setWorkArea(const std::shared_ptr<wa::WorkArea>& rows);
};

}  // namespace shell
