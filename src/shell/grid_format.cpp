#include "shell/grid_format.h"

#include "platform/grid.h"
#include "support/ambiente.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>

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

void fitHeadings(grid::DataGrid& grid) {
    const QHeaderView* header = grid.horizontalHeader();
    for (int col = 0; col < grid.columnCount(); ++col) {
        if (!grid.column(col).visible) continue;
        const int wanted = header->sectionSizeHint(col);
        if (grid.columnWidth(col) < wanted) grid.setColumnWidth(col, wanted);
    }
}

QHBoxLayout* gridMoveButtons(QWidget* parent, QPushButton*& first, QPushButton*& last) {
    first = new QPushButton(QStringLiteral("|<"), parent);
    last = new QPushButton(QStringLiteral(">|"), parent);
    first->setToolTip(QStringLiteral("Posizionamento sulla prima riga della Griglia"));
    last->setToolTip(QStringLiteral("Posizionamento sull'ultima riga della Griglia"));
    auto* moves = new QHBoxLayout;
    moves->setSpacing(0);
    for (QPushButton* b : {last, first}) {
        b->setAccessibleName(b->toolTip());
        b->setMaximumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral(">|")) + 20);
        moves->addWidget(b);
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->size() == QSize(800, 600)) {
        first->hide();
        last->hide();
    }
    return moves;
}

}  // namespace shell
