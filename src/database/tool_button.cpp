#include "database/tool_button.h"

#include "platform/grid.h"
#include "platform/grid_filter.h"
#include "shell/modVORComune.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPalette>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace database {

QToolButton* toolButton(QWidget* parent, const char* name, const QString& caption, const QString& tip,
                        QStyle::StandardPixmap icon) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setToolTip(tip);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // never narrower than its caption: an elided caption hides which button is which
    b->setMinimumSize(std::max(83, b->sizeHint().width()), 71);
    return b;
}

void setGreyFace(QWidget* window) {
    modVORComune::setBackground(window, QColor(0xC0, 0xC0, 0xC0));
    QPalette pal = window->palette();
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    window->setPalette(pal);
}

void listUnderFrame(QDialog* window, grid::DataGrid* list) {
    list->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    list->horizontalHeader()->setMinimumHeight(2 * window->fontMetrics().height() + 6);
    grid::showRecordSelectors(list);
}

namespace {

// The narrowest text width in which the caption stands on at most two lines, no word cut.
// Measured in fractions of a pixel and rounded up: a line the heading is given a pixel
// less than its glyphs' advances breaks again (a face such as Tahoma's has fractional
// advances).
int twoLineWidth(const QFontMetricsF& fm, const QString& caption) {
    const QStringList words = caption.split(u' ', Qt::SkipEmptyParts);
    qreal best = fm.horizontalAdvance(caption);
    for (qsizetype k = 1; k < words.size(); ++k)
        best = std::min(best, std::max(fm.horizontalAdvance(words.mid(0, k).join(u' ')),
                                       fm.horizontalAdvance(words.mid(k).join(u' '))));
    return int(std::ceil(best));
}

// The width a column needs for its caption on at most two lines, with what the style puts
// around the text (as the heading measures itself on one line).
int captionWidth(const QHeaderView* header, int col, const QString& caption) {
    const QFontMetrics fm(header->font());
    const int padding = std::max(0, header->sectionSizeHint(col) - fm.horizontalAdvance(caption));
    return twoLineWidth(QFontMetricsF(header->font()), caption) + padding;
}

}  // namespace

int fitCaptions(grid::DataGrid* list) {
    int columns = 0;
    for (int c = 0; c < list->columnCount(); ++c) {
        grid::Column column = list->column(c);
        if (!column.visible)
            continue;
        if (const int wanted = captionWidth(list->horizontalHeader(), c, column.caption); column.width < wanted) {
            column.width = wanted;
            list->setColumn(c, column);
        }
        columns += column.width;
    }
    return list->widthHolding(columns, true);
}

int fitAcross(grid::DataGrid* list, int designWidth, int fill, const std::map<int, QString>& widest) {
    const QFontMetrics cells(list->font());
    // What a cell puts around its text.
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1) + 1;
    std::vector<int> widths(list->columnCount(), 0);
    int columns = 0;
    for (int c = 0; c < list->columnCount(); ++c) {
        if (!list->column(c).visible)
            continue;
        widths[c] = std::max(list->column(c).width, captionWidth(list->horizontalHeader(), c, list->column(c).caption));
        if (const auto it = widest.find(c); it != widest.end())
            widths[c] = std::max(widths[c], cells.horizontalAdvance(it->second) + margin);
        columns += widths[c];
    }
    const int needed = list->widthHolding(columns, true);
    if (fill >= 0 && fill < list->columnCount() && list->column(fill).visible)
        widths[fill] += std::max(0, designWidth - needed);
    for (int c = 0; c < list->columnCount(); ++c) {
        grid::Column column = list->column(c);
        if (!column.visible || column.width == widths[c])
            continue;
        column.width = widths[c];
        list->setColumn(c, column);
    }
    return std::max(designWidth, needed);
}

}  // namespace database
