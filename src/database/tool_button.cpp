#include "database/tool_button.h"

#include "platform/grid.h"
#include "platform/grid_filter.h"

#include <QDialog>
#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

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

void stackFrameOverList(QDialog* window, QWidget* frame, grid::DataGrid* list) {
    list->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    list->horizontalHeader()->setMinimumHeight(2 * window->fontMetrics().height() + 6);
    grid::showRecordSelectors(list);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    layout->addWidget(list, 1);
}

}  // namespace database
