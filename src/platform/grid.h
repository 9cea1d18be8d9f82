#pragma once

// DataGrid: the editable grid every window uses, bound to a wa::WorkArea.
//
// A window binds a work area, declares its columns and connects the hooks it needs.
// The grid's current row is the work area's current row: moving in the grid moves
// the work area's cursor; after moving the cursor (or adding, removing, sorting or
// rewriting rows) in code, the window calls syncFromWorkArea().
//
// Editing. A cell is edited in place; its text is written into the work area when
// the edit is committed (Enter, Tab, leaving the cell, commitEdit()), and only when
// the text was changed. The hooks, all direct calls on the GUI thread:
//   beforeColEdit(col, cancel)     an edit is about to start; cancel refuses it
//   deletedRowEdit(row, restore)   an edit is about to start in a row marked deleted; the
//                                  window restores the row (restore true) or none starts
//   beforeColUpdate(col, cancel)   an edited cell is about to be written; cancel keeps
//                                  it in edit, unwritten. currentCellText() and
//                                  setCurrentCellText() read and change the text written
//   afterColUpdate(col)            the cell's value is in the work area
//   beforeRowColChange(cancel)     the user is about to leave the current cell (after its
//                                  edit was committed); cancel keeps the cell. Moving the
//                                  current cell from the handler replaces the user's move
//   keyPress(key, modifiers)       every key pressed in the grid or its cell editor, before
//                                  the grid acts on it. key is the character typed (its
//                                  Unicode value: 'a' and 'A' differ) or, for keys that type
//                                  nothing, the Qt::Key code (Qt::Key_Return, Qt::Key_F2).
//                                  Setting it to 0 swallows the key; another value is acted
//                                  on in its place
//   cellTip(row, col, text)        the tip of a cell, the cell's text unless changed
//   dataError(number, description, showMessage)  a typed text the field cannot hold; the
//                                  cell stays in edit. showMessage false keeps the grid's box
//   focusGained()                  the focus came into the grid (or its cell editor) from
//                                  another control of the same window
//   beforeFocusLeave(cancel)       the focus is going from the grid to another control of
//                                  the same window (the same window of an MDI area); cancel
//                                  brings it back to the grid.
//                                  A dialog or another window taking the focus is neither
// A check-box cell toggles with a click on its box or Space, through the same
// beforeColEdit, beforeColUpdate and afterColUpdate hooks. Moves made in code
// (setCurrentRow, setCurrentColumn, syncFromWorkArea) raise no beforeRowColChange for a
// cell that holds nothing new; they commit an open edit first and drop it when the hooks
// refuse it. Called from a hook of a commit (afterColUpdate syncing the rows), they leave
// the edit to that commit, which ends it with the user's own move: a Tab still goes to
// the next cell.
//
// Pending cells. A cell written (typed and committed, or toggled) stays pending until
// its leave check (beforeRowColChange) passes; a refusal leaves it pending, also when the
// check sent the cursor to another cell. Whatever leaves a pending current cell runs its
// check first: the user's moves, moves in code (a window placing the cursor as the grid
// takes the focus back) and finishEdit(), which a save or a close calls and which checks
// every pending cell with that cell current. A move in code that the check refuses does
// not happen: the cell is back in edit, and further moves until the events in hand are
// over (the click that brought the focus back) are refused without asking again.
// Esc on a cell in edit, or pending after a refusal, puts back what the cell's row held
// before the cell was written (the cell and what its check derived in the row) and ends
// the pending state (a value written and not yet checked is the window's to close on):
// cellPending and cellRestored let a window put back what it derives outside the row.
// The row's state goes back only when nothing but the grid changed it since: a row a
// verb marked deleted stays deleted. A row marked deleted holds up no save and no move
// in code: its pending cells are not checked (they are again once the row is restored).
// A verb that takes a row out calls dropRowCells() first.
// With nothing in edit or pending, Esc goes its ordinary way (the window's key).
// Enter commits the cell and moves to the next visible column of the row. A heading
// click commits an open edit before headerClicked, so a window may sort at once; other
// changes to the rows in code should follow commitEdit(): an edit whose row has moved
// by the time it is committed is dropped rather than written into another row.
//
// Widths are pixels. The grid keeps no settings: windows read widths from the
// settings store into the columns and write back what columnWidthChanged reports.
// It reports the user's resizes only: a width set in code (setColumns, setColumn,
// setColumnWidth) is the program's, and remembered as the user's it would take the
// place of the width the user gave.

#include "platform/focus_watch.h"
#include "platform/grid_column.h"
#include "platform/workarea.h"

#include <QAbstractItemDelegate>
#include <QLabel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace grid {

class WorkAreaModel;
class GridDelegate;
class GuardSelectionModel;

class DataGrid : public QTableView {
    Q_OBJECT

public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // ---- binding ----
    // Binds a work area (nullptr unbinds); any edit in progress is dropped. The
    // current row becomes the work area's current row, or its first row when its
    // cursor is at BOF/EOF. Raises vb::Error when a column names a missing field.
    // Bound again, the same work area keeps its pending cells (those whose cell still
    // holds what was written), to be checked as before; other rows (nullptr included)
    // have the pending cells put back into the rows bound until then, as Esc does.
    void setWorkArea(std::shared_ptr<wa::WorkArea> area);
    const std::shared_ptr<wa::WorkArea>& workArea() const;
    // Picks up the rows added, removed, sorted or rewritten through the work area and
    // moves to its current row (staying put when the cursor is at BOF/EOF). False when
    // the check of the pending cell left refused the move, as for setCurrentRow().
    [[nodiscard]] bool syncFromWorkArea();
    // The same where no check can refuse the move: nothing pending (right after the window
    // itself bound, reloaded or rewrote the rows in a verb past the commit step, a grid
    // that takes no edits), or a window that checks no cell it leaves. Never refused; an
    // open edit is committed, or dropped when refused, as above. A leave check it would
    // skip is not lost: the cell skipped so stays pending for the next save, never dropped.
    void syncReloaded();

    // ---- columns, by index ----
    // Any edit in progress is dropped; pending cells stay pending, as for the same work area.
    void setColumns(std::vector<Column> columns);
    int columnCount() const;
    const Column& column(int col) const;
    // The width that shows the column's heading and the text of every one of its cells
    // whole (rows scrolled out of sight included).
    int widthShowing(int col) const;
    // The click in hand goes no further than this grid: a focus leave refused, or one the
    // leave hook sent elsewhere itself (to the field a refused save wants).
    void swallowClickInHand();
    // While beforeRowColChange runs: the row the move goes to; -1 when it goes to no known
    // cell (the check a save or close makes of a pending cell).
    int moveTargetRow() const { return m_moveTargetRow; }
    // While beforeRowColChange runs for a user's move: the move is held back for a reason
    // of the window's own (a question answered), not for the cell, which counts as passed;
    // a refused cell would be put back by the next Esc.
    void holdMoveKeepingCell() { m_holdKeepingCell = true; }
    void setColumn(int col, Column description);
    void setColumnVisible(int col, bool visible);
    void setColumnLocked(int col, bool locked);
    void setColumnResizable(int col, bool resizable);
    // In place of QTableView's: the column shows the width and keeps it when rows are
    // bound again; not reported by columnWidthChanged.
    void setColumnWidth(int col, int width);
    // The grid's outer width that shows `columns` pixels of columns whole beside its frame,
    // its record selectors and, with `scrollBar`, its vertical scroll bar.
    int widthHolding(int columns, bool scrollBar) const;
    // The mark shown in a heading, set by the window that sorts; col -1 shows none.
    // Binding a work area takes it off: the new rows are in their own order.
    void setSortMark(int col, Qt::SortOrder order);
    int sortMarkColumn() const { return m_sortColumn; }
    Qt::SortOrder sortMarkOrder() const { return m_sortOrder; }

    // ---- headings ----
    // Height kept under the headings' captions for a row of controls placed there (the
    // filter row of grid_filter.h); 0 for none.
    void setHeadingStrip(int height);
    int headingStrip() const;
    // Whether a column's caption reads whole at its width: on one line, or broken at a
    // blank onto two where one does not fit (the headings then grow a line).
    bool headingWhole(int col) const;

    // ---- group bands ----
    // Lines drawn across the grid over a row, heading the group of rows it starts; the
    // row grows by their height. Replaced as a whole; rows that change under them keep
    // them until the window sets them again (grid_filter.h's GroupingArea does).
    struct BandLine {
        int level = 0;  // the grouping level: deeper levels are indented
        QString text;
    };
    void setRowBands(std::map<int, std::vector<BandLine>> bands);
    const std::map<int, std::vector<BandLine>>& rowBands() const { return m_bands; }
    // The height of the band over a row, 0 without one.
    int rowBandHeight(int row) const;

    // ---- current cell ----
    int currentRow() const;     // -1 when none
    int currentColumn() const;  // -1 when none
    // False when the move was not made: the current cell is pending and its check
    // refused (the cell is back in edit), or there is no such cell.
    [[nodiscard]] bool setCurrentRow(int row);
    [[nodiscard]] bool setCurrentColumn(int col);
    // Places the cursor where no check can refuse it, as syncReloaded() does; col -1 keeps
    // the current column. Outside a hook a cell in edit, or a written cell whose leave
    // check would be passed by, makes it the checked move: a refusal keeps the cell, its
    // value and the keyboard, and the cursor stays.
    void placeCursor(int row, int col = -1);
    // Puts the cursor on a cell of the current row for the user to type into, and the
    // keyboard on the grid. A Tab pressed next opens that cell rather than leaving it: a
    // user who presses Tab to reach the cell offered must not type into the one after.
    // Nothing is offered when the cell left is refused: it keeps the keyboard.
    void offerCell(int col);

    // ---- cell buttons ----
    // A column described with button = true shows a small button inside its current
    // cell while its button is on (the default); the window switches it per row, as the
    // current row changes. A click on it raises cellButtonClicked and starts no edit.
    void setCellButtonOn(int col, bool on);
    bool cellButtonOn(int col) const;
    // The button of a cell in viewport coordinates; empty when the cell shows none.
    QRect cellButtonRect(int row, int col) const;

    // ---- caption line ----
    // A line of text above the headings; an empty text takes the line away.
    void setCaption(const QString& caption);
    QString caption() const;

    // ---- row geometry ----
    // The rectangle of a row in the grid's own coordinates (headings and frame
    // included), across the viewport; empty when the row is not on screen.
    QRect rowRect(int row) const;
    // Where a pop-up of `size` goes beside a row, in the coordinates of the grid's
    // parent: `left` pixels right of the grid's left edge, its top `skip` rows below the
    // row's bottom edge (0: right under it); above the row instead when it would pass
    // `bottom` (parent coordinates). An empty rectangle when the row is not on screen.
    QRect popupRect(int row, int left, QSize size, int skip, int bottom) const;
    // The `left` of a popup that starts right of the first column: past the record
    // selectors and column 0 as the grid lays them out unscrolled. Taken from the columns
    // on screen, a grid scrolled to its far columns would put the popup off its left edge.
    int popupLeft() const;

    // Cells of the current row, as shown / as stored; setValue writes without hooks.
    QString text(int col) const;
    vb::Variant value(int col) const;
    bool setValue(int col, const vb::Variant& value);
    // The current cell's text: the editor's while it is being edited. Setting it
    // outside an edit writes the value at once (false when the text is refused).
    QString currentCellText() const;
    bool setCurrentCellText(const QString& text);

    // ---- editing ----
    void setAllowEdits(bool allow);  // refusing edits commits (or drops) the one open
    bool allowEdits() const { return m_allowEdits; }
    bool isEditing() const;
    // Puts the current cell into editing (through beforeColEdit).
    void editCurrentCell();
    // Selects part of the text of the cell being edited.
    void selectCellText(int start, int length);
    // Commits the cell being edited into the work area; false when the hooks or the
    // field refused it (the cell then stays in edit). True when nothing was in edit.
    bool commitEdit();
    // Ends the edit as leaving the cell does, for a save or any other step that writes
    // what was typed: commits an open edit and, when the current cell was written since
    // it last passed the leave check (a write whose check refused included), raises
    // beforeRowColChange with no move to follow (finishingEdit() true meanwhile), so the
    // window's check and what it derives run. False when the commit or the check
    // refused: the cell stays current, back in edit with the keyboard. The caller then
    // writes nothing.
    bool finishEdit();
    // beforeRowColChange raised by finishEdit(): the cell is checked, not left.
    bool finishingEdit() const { return m_finishing; }
    // A value typed and not yet in the work area, or a written cell still pending.
    bool hasTypedValue() const;
    // The current cell was written and its check refused it: Esc is the grid's.
    bool currentCellPending() const;
    // The last finishEdit() refused with no message shown (the hooks, the field's box or
    // the window's check showed none); taking it clears it.
    bool takeSilentRefusal() { return std::exchange(m_refusedSilently, false); }
    int pendingCellCount() const { return int(m_pending.size()); }
    // Drops what is typed and puts back every pending cell, as Esc does for the current
    // one: for a window that goes on without what the user left refused.
    void dropPendingCells();
    // Drops what is typed into the row and puts back its pending cells, as Esc does: for a
    // verb that takes the row out (deletes it or marks it deleted), called before it does.
    void dropRowCells(int row);

    WorkAreaModel* tableModel() const { return m_model; }

    // How long the pointer rests on a cell before its tip shows, in ms; 0 (the default)
    // leaves it to the platform's own delay, which a longer one adds to.
    void setCellTipDelay(int ms) { m_tipDelay = ms; }
    int cellTipDelay() const { return m_tipDelay; }

    // ---- bound drop-down list ----
    // Opens the current column's list (Column::list) under the cell, also on F4 or
    // Alt+Down: on the row whose value is the cell's text, else the first. Up, Down,
    // Page Up and Page Down move in it; Enter, Tab or a click choose, Esc closes. A choice
    // puts the chosen value into the cell's edit (opened through beforeColEdit) and
    // leaves the list's work area on the chosen row; dropDownClosed follows either way.
    // False when the column has no list or the cell may not be edited.
    bool openDropDown();
    bool isDropDownOpen() const { return m_dropDown != nullptr; }
    DataGrid* dropDownGrid() const { return m_dropDown; }

signals:
    void beforeColEdit(int col, bool& cancel);
    // An edit is about to start in a row marked deleted: the window brings the row back
    // (restore true, the row no longer marked) or the edit does not start.
    void deletedRowEdit(int row, bool& restore);
    void beforeColUpdate(int col, bool& cancel);
    void afterColUpdate(int col);
    void beforeRowColChange(bool& cancel);
    void keyPress(int& key, Qt::KeyboardModifiers modifiers);
    void rowDoubleClicked(int row);
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void cellTip(int row, int col, QString& text);
    void headerClicked(int col);
    void columnWidthChanged(int col, int width);
    void dataError(long number, const QString& description, bool& showMessage);
    // A click on the button of a column described with button = true.
    void cellButtonClicked(int row, int col);
    void focusGained();
    void beforeFocusLeave(bool& cancel);
    // A typed value was written into a cell that held nothing pending: the window keeps
    // what it derives from the grid (its change flag, the save button) for cellRestored,
    // raised when Esc puts the row back as it was before this write. afterColUpdate follows.
    void cellPending(int col);
    void cellRestored(int col);
    // The bound drop-down list of the column closed; chosen: a row was chosen (the
    // list's work area is on it).
    void dropDownClosed(int col, bool chosen);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;

protected slots:
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class GridDelegate;
    friend class GuardSelectionModel;

    // Key hook; returns the key to act on (0: swallowed).
    int filterKey(const QKeyEvent* event);
    bool mayLeaveCurrentCell(const QModelIndex& to);
    bool mayEdit(const QModelIndex& index);
    void editorCreated(QWidget* editor, const QModelIndex& index);
    bool editedRowInPlace() const;
    void toggleCheck(const QModelIndex& index);
    void enterPressed();
    QWidget* currentEditor() const;
    void dropEdit();
    // checked: a pending current cell is checked before it is left (and the move
    // refused with it); false places the cursor as it is, for the checks themselves.
    bool moveInCode(int row, int col, bool checked = true);
    bool syncRows(bool checked);
    // No check would meet a move in code off the current cell: where placeCursor() needs
    // no checked move.
    bool leaveUnchecked();
    // The check of a pending current cell before a move in code; false refused.
    bool checkBeforeMoveInCode(const QModelIndex& to);
    // A refused check: the cell it chose takes the keyboard again, in edit.
    void backInEdit();
    // Esc: puts back the current cell's edit or pending write; false when there was none.
    bool putBackCurrentCell();
    struct PendingCell {
        int storageRow = -1;
        int col = -1;
        std::vector<vb::Variant> row;  // the row's values before the cell was written
        int status = 0;
        int written = 0;       // the row's status as the write and its checks left it
        vb::Variant value;     // what the cell holds since then
        bool refused = false;  // its check has refused it: Esc puts it back
    };
    int positionOf(int storageRow) const;
    std::vector<PendingCell>::iterator pendingAt(const QModelIndex& index);
    // Before a write into index: what Esc will put back, unless the cell is pending already.
    std::optional<PendingCell> snapshotFor(const QModelIndex& index);
    void restore(const PendingCell& cell);
    void passed(const QModelIndex& index);
    void refusedAt(const QModelIndex& index);
    // The state and the cell values the grid's own write or check left in the row.
    void noteRow(int storageRow);
    // The row at a visible position is marked deleted.
    bool rowOut(int pos) const;
    // Rows bound again: forgets the pending cells whose row or value is no longer there.
    void keepPendingCellsInPlace();
    void afterReset();
    int firstVisibleColumn() const;
    void applyColumn(int col);
    void reportDataError(long number, const QString& description);
    void focusMoved(QWidget* from, QWidget* to);

    void closeDropDown(bool choose);
    WorkAreaModel* m_model;
    QPointer<DataGrid> m_dropDown;
    int m_dropDownColumn = -1;
    const QObject* m_openPopup = nullptr;  // the list open now; a late close of another is not reported
    GridDelegate* m_delegate;
    // A click on the current cell opens it once no double click can follow; a key typed
    // meanwhile opens it at once, with that key (Qt's own delayed edit would swallow it).
    QTimer* m_clickEdit;
    // The cell tip waits for the rest of its delay here, over the cell it was asked for.
    void showCellTip(const QPoint& pos, const QPoint& globalPos);
    int m_tipDelay = 0;
    QTimer* m_tipWait = nullptr;
    QPersistentModelIndex m_tipIndex;
    bool m_pressOnCurrent = false;
    bool m_cellOffered = false;   // offerCell() and no key or click since
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_editIndex;
    int m_editStoredRow = -1;     // the work-area row under edit, to catch rows moved under it
    QString m_editStartText;
    bool m_editorFilled = false;  // the open editor has its text: redraws leave it alone
    bool m_allowEdits = true;
    bool m_inCode = false;        // a move made in code: no beforeRowColChange
    bool m_inGuard = false;
    int m_moveTargetRow = -1;  // while beforeRowColChange runs for a move to a known cell
    bool m_holdKeepingCell = false;  // set by holdMoveKeepingCell for the move in hand
    bool m_inCommit = false;
    bool m_refused = false;       // the last commit was refused: keep the editor
    bool m_writeOk = true;
    bool m_forwardingKey = false; // a key already through the hook, on its way to the editor
    bool m_keyToEditor = false;   // a key the grid is handing to its cell editor
    bool m_applyingColumns = false;
    bool m_inFocusLeave = false;  // the leave hook is running (its questions move the focus)
    bool m_frameChange = false;   // the grid's window is hidden and shown again (a change of state)
    bool m_finishing = false;     // finishEdit() is raising the leave check
    // Cells written whose leave check has not passed since, in the order written.
    std::vector<PendingCell> m_pending;
    bool m_moveRefused = false;    // a move in code was refused in the events in hand
    bool m_refusedSilently = false;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<int> m_buttonsOff;  // columns whose cell button is switched off
    QLabel* m_caption = nullptr;
    bool m_layingCaption = false;
    std::map<int, std::vector<BandLine>> m_bands;
    focuswatch::Watch m_focusWatch;  // focusMoved, until the grid goes
};

}  // namespace grid
