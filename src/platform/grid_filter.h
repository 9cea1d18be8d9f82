#pragma once

// Extensions of a DataGrid for lists that are looked through rather than edited:
//  - FilterRow: a row of filter cells under the headings' captions, one per column,
//    that follows the columns' widths, order and scrolling. The window turns the texts
//    into typed conditions on its work area; refiltering the grid leaves the cell
//    being typed in editing.
//  - GroupingArea: a band above the grid into which headings are dragged to group the
//    rows by them (dragged out again, or removed in code). The window sorts by the
//    columns in the area; the area then draws a band over the first row of each group.
//  - PagedView: the grid's rows shown as columns of one width, the headings' captions
//    down the left, as many rows to a page as fit; its current row is the grid's.
//  - showRecordSelectors: a narrow column of buttons left of the rows, the current
//    row's marked; a click on one makes its row current.
// Columns become movable with DataGrid::horizontalHeader()->setSectionsMovable(true).

#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QTableView>
#include <QString>
#include <QStringList>

#include <vector>

class QLabel;
class QLineEdit;
class QHBoxLayout;
class QTransposeProxyModel;

namespace grid {

class DataGrid;

class FilterRow : public QWidget {
    Q_OBJECT

public:
    // Made over the grid's columns as they are now, inside its headings.
    explicit FilterRow(DataGrid* grid);

    int columnCount() const { return static_cast<int>(m_cells.size()); }
    QString filterText(int col) const;
    // Sets a cell's text without raising filterChanged.
    void setFilterText(int col, const QString& text);
    // Empties every cell, without raising filterChanged.
    void clearAll();
    // The column whose cell was typed in last (-1 before any).
    int currentColumn() const { return m_current; }
    // Puts the focus back into a cell with the cursor at its end.
    void editCell(int col);
    QLineEdit* cell(int col) const { return m_cells.at(static_cast<std::size_t>(col)); }

signals:
    void filterChanged(int col);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutCells();

    DataGrid* m_grid;
    std::vector<QLineEdit*> m_cells;
    int m_current = -1;
    bool m_silent = false;
};

class GroupingArea : public QFrame {
    Q_OBJECT

public:
    // caption: the text shown while no heading is in the area.
    GroupingArea(DataGrid* grid, const QString& caption, QWidget* parent = nullptr);

    // The grid's columns in the area, in order.
    const std::vector<int>& columns() const { return m_columns; }
    void addColumn(int col);          // at the end; nothing when already there
    void removeAt(int position);      // by position in the area
    void clear();

signals:
    // The headings in the area changed (by the user or in code).
    void groupingChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void updateBands();

    DataGrid* m_grid;
    QString m_caption;
    QHBoxLayout* m_layout;
    std::vector<int> m_columns;
    std::vector<QLabel*> m_chips;
    int m_pressedSection = -1;
    QPoint m_pressPos;
};

void showRecordSelectors(DataGrid* grid);

class PagedView : public QTableView {
    Q_OBJECT

public:
    explicit PagedView(DataGrid* grid, QWidget* parent = nullptr);

    // The width of each row's column; the captions follow the grid's columns as they
    // are now (order and visibility).
    void setViewColumnWidth(int width);
    int viewColumnWidth() const;

signals:
    void rowDoubleClicked(int row);

private:
    void followGrid();

    DataGrid* m_grid;
    QTransposeProxyModel* m_transposed;
};

}  // namespace grid
