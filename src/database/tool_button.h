#pragma once

// The picture buttons of the database tools' windows: caption under the picture, the
// tip as help, the design's size; and the windows' grey face.

#include <QString>
#include <QStyle>

class QToolButton;
class QWidget;

namespace database {

QToolButton* toolButton(QWidget* parent, const char* name, const QString& caption, const QString& tip,
                        QStyle::StandardPixmap icon);

// The tools' grey dialog face. A disabled caption is drawn darker than the style's own,
// which vanishes into this grey.
inline constexpr const char* kGreyDialogStyle =
    "QDialog { background: #C0C0C0; } "
    "QCheckBox:disabled, QRadioButton:disabled, QLabel:disabled { color: #808080; }";

}  // namespace database
