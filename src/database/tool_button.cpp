#include "database/tool_button.h"

#include <QToolButton>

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

}  // namespace database
