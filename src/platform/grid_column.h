#pragma once

// What a window declares of each column of its DataGrid: the work-area field it
// shows and how the cell looks and edits. A window lists its columns; it never
// writes an item model of its own.

#include "platform/vb.h"

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace wa {
class WorkArea;
}

namespace grid {

struct DropDownList;

// An amount column of one currency: of each Lire/Euro pair only the current currency's
// column shows, with its mask (GrigliaFormatta).
enum class Currency { None, Lire, Euro };

struct Column {
    QString field;       // work-area field; empty: an unbound column, shown blank
    QString caption{};
    QString mask{};      // vb::Format mask for numbers and dates; empty: the plain value
    int width = 0;       // pixels; 0 keeps the grid's default
    bool visible = true;
    bool locked = false;     // never edited, whatever the grid allows
    bool resizable = true;   // the user may drag the column's width
    bool checkBox = false;   // a boolean shown and toggled as a check box
    int maxLength = 0;       // characters a user may type; 0: only the field's own limit
    // Value -> picture: the cell shows the picture of the first value equal to its
    // own (numbers compare by value) and no text; it is not edited.
    std::vector<std::pair<vb::Variant, QIcon>> pictures{};
    // The cell shows the row's work-area status (0 new .. 3 deleted) in place of a
    // field, through pictures; DataGrid::value and setValue read and set the status.
    bool rowState = false;
    QStringList dropDown{};  // values offered in a drop-down list
    // Value -> text: the cell shows the text of the first value equal to its own (numbers
    // by value, a boolean as -1/0) and a typed text (any case) stores its value; a text
    // not in the list is refused.
    std::vector<std::pair<vb::Variant, QString>> valueTexts{};
    // Shown for a Null value (a figure that could not be found); empty: a blank cell.
    QString nullText{};
    // A drop-down list bound to a work area (DataGrid::openDropDown).
    std::shared_ptr<const DropDownList> list{};
    bool button = false;     // the cell carries a button (DataGrid::cellButtonClicked)
    Qt::Alignment align{};   // none given: numbers to the right, the rest to the left
    Currency currency = Currency::None;
};

// A drop-down list over a work area: the rows its filter shows, in its order, under
// several columns. The window keeps the work area and may change its filter at any time.
struct DropDownList {
    std::shared_ptr<wa::WorkArea> area;
    std::vector<Column> columns;  // the list's own columns
    QString valueField;           // the field whose value a choice puts into the cell
    int width = 0;                // pixels; 0: the columns' widths
};

// The pictures of the editing windows' row states (new, read, changed, deleted: 0 to
// 3), for a rowState column.
std::vector<std::pair<vb::Variant, QIcon>> rowStatePictures();

// A round dot of one colour, `diameter` pixels across, centred on a picture `side` pixels
// square: the marks of a pictures column.
QIcon dotPicture(const QColor& color, double diameter = 8, int side = 14);

}  // namespace grid
