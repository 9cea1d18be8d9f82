#pragma once

// Inner parts of DataGrid: the delegate that edits cells and toggles check boxes,
// and the selection model that lets the grid veto a move of the current cell.

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace grid {

class DataGrid;

// The key code handed to DataGrid::keyPress: the character typed, or the Qt::Key
// of a key that types nothing.
int keyCodeOf(const QKeyEvent* event);
// A key event standing for `key` (a code as keyCodeOf gives), modifiers kept.
QKeyEvent keyEventFor(int key, const QKeyEvent* original);

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit GridDelegate(DataGrid* grid);

    // A row under a group band is drawn and edited below it; a cell button is drawn over its cell.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    DataGrid* m_grid;
};

class GuardSelectionModel : public QItemSelectionModel {
    Q_OBJECT

public:
    GuardSelectionModel(QAbstractItemModel* model, DataGrid* grid);
    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;

private:
    DataGrid* m_grid;
};

}  // namespace grid
