#pragma once

// What a window declares of each column of its DataGrid: the work-area field it
// shows and how the cell looks and edits. A window lists its columns; it never
// writes an item model of its own.

#include "platform/vb.h"

#include <QIcon>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace grid {

// An amount column of one currency: of each Lire/Euro pair only the current currency's
// column shows, with its mask (GrigliaFormatta).
enum class Currency { None, Lire, Euro };

struct Column {
    QString field;       // work-area field; empty: an unbound column, shown blank
    QString caption;
    QString mask;        // vb::Format mask for numbers and dates; empty: the plain value
    int width = 0;       // pixels; 0 keeps the grid's default
    bool visible = true;
    bool locked = false;     // never edited, whatever the grid allows
    bool resizable = true;   // the user may drag the column's width
    bool checkBox = false;   // a boolean shown and toggled as a check box
    int maxLength = 0;       // characters a user may type; 0: only the field's own limit
    // Value -> picture: the cell shows the picture of the first value equal to its
    // own (numbers compare by value) and no text; it is not edited.
    std::vector<std::pair<vb::Variant, QIcon>> pictures;
    // The cell shows the row's work-area status (0 new .. 3 deleted) in place of a
    // field, through pictures; DataGrid::value and setValue read and set the status.
    bool rowState = false;
    QStringList dropDown;    // values offered in a drop-down list
    bool button = false;     // the cell carries a button (DataGrid::cellButtonClicked)
    Qt::Alignment align;     // none given: numbers to the right, the rest to the left
    Currency currency = Currency::None;
};

// The pictures of the editing windows' row states (new, read, changed, deleted: 0 to
// 3), for a rowState column.
std::vector<std::pair<vb::Variant, QIcon>> rowStatePictures();

}  // namespace grid
