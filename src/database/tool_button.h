#pragma once

// The picture buttons of the database tools' windows: caption under the picture, the
// tip as help, the design's size.

#include <QString>
#include <QStyle>

class QToolButton;
class QWidget;

namespace database {

QToolButton* toolButton(QWidget* parent, const char* name, const QString& caption, const QString& tip,
                        QStyle::StandardPixmap icon);

}  // namespace database
