/*
 * Puts two read-only grids side by side and cross-links their current row and vertical scroll bar,
 * so that a move in either pane is followed by the other.
 */
#include "shell/band_panes.h"

#include "platform/grid.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QScrollBar>

namespace shell {

BandPanes::BandPanes(QWidget* parent, const std::vector<grid::Column>& debitColumns,
                     const std::vector<grid::Column>& creditColumns, int spacing)
    : QWidget(parent), debit(new grid::DataGrid(this)), credit(new grid::DataGrid(this)) {
    setAutoFillBackground(true);
    auto* panes = new QHBoxLayout(this);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(spacing);
    debit->setColumns(debitColumns);
    credit->setColumns(creditColumns);
    debit->setCaption(QStringLiteral("Interessi Debitore"));
    credit->setCaption(QStringLiteral("Interessi Creditore"));
    for (grid::DataGrid* g : {debit, credit}) {
        g->setAllowEdits(false);
        panes->addWidget(g);
    }
    // Each direction gets its own links, and the echo dies out by itself: the cursor stops once
    // the other pane's row already matches, and a scroll bar emits valueChanged only when its
    // value differs. Only the row number crosses over, since the two panes have different columns.
    for (auto [from, to] : {std::pair{debit, credit}, std::pair{credit, debit}}) {
        connect(from->selectionModel(), &QItemSelectionModel::currentChanged, to, [to = to](const QModelIndex& now) {
            if (now.isValid() && to->currentRow() != now.row()) to->placeCursor(now.row());
        });
        connect(from->verticalScrollBar(), &QScrollBar::valueChanged, to->verticalScrollBar(), &QScrollBar::setValue);
    }
}

void BandPanes::setWorkArea(const std::shared_ptr<wa::WorkArea>& rows) {
    for (grid::DataGrid* g : {debit, credit}) g->setWorkArea(rows);
}

}  // namespace shell
