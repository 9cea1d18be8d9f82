#pragma once

// The picture buttons of the database tools' windows: caption under the picture, the
// tip as help, the design's size; the windows' layout and grey face.

#include <QString>
#include <QStyle>

#include <map>

class QDialog;
class QToolButton;
class QWidget;

namespace grid {
class DataGrid;
}

namespace database {

QToolButton* toolButton(QWidget* parent, const char* name, const QString& caption, const QString& tip,
                        QStyle::StandardPixmap icon);

// A tool window's list under its command frame: the captions on two lines over record
// selectors. The window places both at its resize.
void listUnderFrame(QDialog* window, grid::DataGrid* list);
// Widens each column of the list whose caption does not fit whole on its two lines, and
// gives the width the list needs to show every column without scrolling.
int fitCaptions(grid::DataGrid* list);
// Fits the list's columns across its design width (pixels, the list's outer width): each
// column shown at least as wide as declared, its caption on two lines and its widest value
// (`widest`, by column), the column `fill` taking what is left beside the record selectors
// and a vertical scroll bar. Gives the list's outer width: the design's,
// or more where the font needs more, which the window makes room for.
int fitAcross(grid::DataGrid* list, int designWidth, int fill, const std::map<int, QString>& widest);

// The tools' grey dialog face, in the palette (a style sheet would drop the Tahoma the
// controls take from the window). A disabled caption is drawn darker than the style's
// own, which vanishes into this grey.
void setGreyFace(QWidget* window);

}  // namespace database
