#pragma once

// The headings and captions a window's controls cut short: each control must be at least
// as wide as what it shows asks for.

#include "platform/grid.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QStringList>

#include <string>

namespace fixture {

// The headings of the columns shown that their column is too narrow for (on one line or
// on two), joined by ", "; empty when every one reads whole.
inline std::string cutHeadings(const grid::DataGrid& g) {
    QStringList out;
    for (int c = 0; c < g.columnCount(); ++c)
        if (g.column(c).visible && !g.headingWhole(c))
            out << QStringLiteral("%1 (%2 < %3)").arg(g.column(c).caption).arg(g.columnWidth(c)).arg(
                       g.horizontalHeader()->sectionSizeHint(c));
    return out.join(QStringLiteral(", ")).toStdString();
}

// The columns shown that lie beyond the grid's view (it would have to scroll sideways),
// joined by ", "; empty when the view holds them all.
inline std::string columnsOutOfView(const grid::DataGrid& g) {
    QStringList out;
    int right = 0;
    for (int c = 0; c < g.columnCount(); ++c) {
        if (!g.column(c).visible) continue;
        right += g.columnWidth(c);
        if (right > g.viewport()->width()) out << g.column(c).caption;
    }
    return out.join(QStringLiteral(", ")).toStdString();
}

// The same for buttons that show a caption.
inline std::string cutCaption(const QAbstractButton& b) {
    return b.width() < b.sizeHint().width()
               ? QStringLiteral("%1 (%2 < %3)").arg(b.text()).arg(b.width()).arg(b.sizeHint().width()).toStdString()
               : std::string();
}

}  // namespace fixture
