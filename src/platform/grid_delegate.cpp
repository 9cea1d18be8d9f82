#include "platform/grid_delegate.h"

#include "platform/grid.h"
#include "platform/grid_model.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionButton>

namespace grid {

int keyCodeOf(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isPrint())
        return text.at(0).unicode();
    return event->key();
}

QKeyEvent keyEventFor(int key, const QKeyEvent* original) {
    if (key > 0 && key < Qt::Key_Escape) {  // a character: Qt names it by its upper case
        const QChar ch(static_cast<char16_t>(key));
        return QKeyEvent(original->type(), ch.toUpper().unicode(), original->modifiers(), QString(ch));
    }
    return QKeyEvent(original->type(), key, original->modifiers());
}

GridDelegate::GridDelegate(DataGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}


void GridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
    QStyleOptionViewItem below(option);
    below.rect.setTop(below.rect.top() + m_grid->rowBandHeight(index.row()));
    QStyledItemDelegate::updateEditorGeometry(editor, below, index);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                    const QModelIndex& index) const {
    if (!m_grid->mayEdit(index))
        return nullptr;
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    const Column& col = m_grid->column(index.column());
    if (col.maxLength > 0)
        edit->setMaxLength(col.maxLength);
    const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    edit->setAlignment((align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    m_grid->editorCreated(edit, index);
    return edit;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* edit = qobject_cast<QLineEdit*>(editor);
    if (!edit)
        return;
    // Once filled, the open editor holds what the user is typing: a redraw of its row (a
    // hook that wrote another cell of it) must not put the stored text back, nor drop the
    // selection a first key is about to replace. DataGrid::setValue refills it on purpose.
    const bool open = editor == m_grid->m_editor;
    if (open && m_grid->m_editorFilled)
        return;
    const QString text = index.data(Qt::EditRole).toString();
    edit->setText(text);
    m_grid->m_editStartText = text;
    m_grid->m_editorFilled = open;
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        m_grid->m_writeOk = model->setData(index, edit->text(), Qt::EditRole);
}

// A row under a group band is drawn below it; a cell with its button on shows it.
void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem below(option);
    below.rect.setTop(below.rect.top() + m_grid->rowBandHeight(index.row()));
    QStyledItemDelegate::paint(painter, below, index);
    const QRect button = m_grid->cellButtonRect(index.row(), index.column());
    if (button.isEmpty())
        return;
    QStyleOptionButton opt;
    opt.rect = button;
    opt.state = QStyle::State_Enabled | QStyle::State_Raised;
    opt.text = QStringLiteral("…");
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &opt, painter, option.widget);
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                               const QModelIndex& index) {
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        // the press has made the cell current (or been refused); the release on its box toggles it
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget);
        if (mouse->button() != Qt::LeftButton || !box.contains(mouse->position().toPoint()))
            return false;
        m_grid->toggleCheck(index);
        return true;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        m_grid->toggleCheck(index);
        return true;
    }
    default: return false;
    }
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event) {
    // Keys typed in the cell editor meet the grid's key hook before the editor sees them.
    if (event->type() == QEvent::KeyPress && !m_grid->m_forwardingKey) {
        const auto* press = static_cast<QKeyEvent*>(event);
        // Esc puts the cell back as stored, before any hook takes the key for the window.
        if (press->key() == Qt::Key_Escape && press->modifiers() == Qt::NoModifier && m_grid->putBackCurrentCell())
            return true;
        const int original = keyCodeOf(press);
        const int key = m_grid->filterKey(press);
        if (key == 0)
            return true;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_grid->enterPressed();
            return true;
        }
        if (key != original) {
            QKeyEvent replaced = keyEventFor(key, press);
            QScopedValueRollback forwarding(m_grid->m_forwardingKey, true);
            QCoreApplication::sendEvent(object, &replaced);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

GuardSelectionModel::GuardSelectionModel(QAbstractItemModel* model, DataGrid* grid)
    : QItemSelectionModel(model, grid), m_grid(grid) {}

void GuardSelectionModel::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) {
    // every move of the current cell, by mouse, key or the view itself, passes here
    if (!m_grid->mayLeaveCurrentCell(index))
        return;
    QItemSelectionModel::setCurrentIndex(index, command);
}

}  // namespace grid
