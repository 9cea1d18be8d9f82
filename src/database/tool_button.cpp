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

}  // namespace

int fitCaptions(grid::DataGrid* list) {
    QHeaderView* header = list->horizontalHeader();
    const QFontMetrics fm(header->font());
    // The frame, the record selectors and a scroll bar, with a little room to spare.
    int width = 2 * list->frameWidth() + list->verticalHeader()->sizeHint().width() +
                list->verticalScrollBar()->sizeHint().width() + 8;
    for (int c = 0; c < list->columnCount(); ++c) {
        grid::Column column = list->column(c);
        if (!column.visible)
            continue;
        // What the style puts around the text, as the heading measures itself on one line.
        const int padding = std::max(0, header->sectionSizeHint(c) - fm.horizontalAdvance(column.caption));
        const int wanted = twoLineWidth(QFontMetricsF(header->font()), column.caption) + padding;
        if (column.width < wanted) {
            column.width = wanted;
            list->setColumn(c, column);
        }
        width += column.width;
    }
    return width;
}

}  // namespace database
