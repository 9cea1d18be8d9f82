#include "platform/grid_filter.h"

#include "platform/grid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace grid {

// ---- filter row ----

FilterRow::FilterRow(DataGrid* grid, QWidget* parent) : QWidget(parent), m_grid(grid) {
    setObjectName(QStringLiteral("FilterRow"));
    for (int c = 0; c < grid->columnCount(); ++c) {
        auto* cell = new QLineEdit(this);
        cell->setObjectName(QStringLiteral("filter%1").arg(c));
        cell->setStyleSheet(QStringLiteral("QLineEdit { background: #FFFFC0; border: 1px solid #A0A0A0; }"));
        cell->setFrame(false);
        connect(cell, &QLineEdit::textChanged, this, [this, c] {
            if (m_silent)
                return;
            m_current = c;
            emit filterChanged(c);
        });
        cell->installEventFilter(this);
        m_cells.push_back(cell);
    }
    setFixedHeight(m_cells.empty() ? 20 : m_cells.front()->sizeHint().height());
    QHeaderView* header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this] { layoutCells(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { layoutCells(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { layoutCells(); });
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutCells(); });
    grid->installEventFilter(this);
    layoutCells();
}

QString FilterRow::filterText(int col) const { return cell(col)->text(); }

void FilterRow::setFilterText(int col, const QString& text) {
    m_silent = true;
    cell(col)->setText(text);
    m_silent = false;
}

void FilterRow::clearAll() {
    for (int c = 0; c < columnCount(); ++c)
        setFilterText(c, QString());
}

void FilterRow::editCell(int col) {
    QLineEdit* e = cell(col);
    e->setFocus(Qt::OtherFocusReason);
    e->setCursorPosition(static_cast<int>(e->text().size()));
}

bool FilterRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        layoutCells();
    if (event->type() == QEvent::FocusIn)
        for (int c = 0; c < columnCount(); ++c)
            if (watched == m_cells[static_cast<std::size_t>(c)])
                m_current = c;
    return QWidget::eventFilter(watched, event);
}

void FilterRow::layoutCells() {
    const QHeaderView* header = m_grid->horizontalHeader();
    // the grid's cells start after its frame and its row selectors
    const int offset = m_grid->frameWidth() + (m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0);
    const int right = m_grid->viewport()->width() + offset;
    for (int c = 0; c < columnCount(); ++c) {
        QLineEdit* e = m_cells[static_cast<std::size_t>(c)];
        if (header->isSectionHidden(c)) {
            e->hide();
            continue;
        }
        const int x = header->sectionViewportPosition(c) + offset;
        const int w = header->sectionSize(c);
        if (x + w <= offset || x >= right) {
            e->hide();
            continue;
        }
        const int left = std::max(x, offset);
        e->setGeometry(left, 0, std::min(x + w, right) - left, height());
        e->show();
    }
}

// ---- grouping area ----

GroupingArea::GroupingArea(DataGrid* grid, const QString& caption, QWidget* parent)
    : QFrame(parent), m_grid(grid), m_caption(caption), m_layout(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("GroupingArea"));
    setFrameShape(QFrame::StyledPanel);
    setStyleSheet(QStringLiteral("GroupingArea, QFrame#GroupingArea { background: #808080; }"));
    setMinimumHeight(28);
    m_layout->setContentsMargins(4, 2, 4, 2);
    grid->horizontalHeader()->viewport()->installEventFilter(this);
    rebuild();
}

void GroupingArea::addColumn(int col) {
    if (col < 0 || col >= m_grid->columnCount())
        return;
    if (std::find(m_columns.begin(), m_columns.end(), col) != m_columns.end())
        return;
    m_columns.push_back(col);
    rebuild();
    emit groupingChanged();
}

void GroupingArea::removeAt(int position) {
    if (position < 0 || position >= static_cast<int>(m_columns.size()))
        return;
    m_columns.erase(m_columns.begin() + position);
    rebuild();
    emit groupingChanged();
}

void GroupingArea::clear() {
    if (m_columns.empty())
        return;
    m_columns.clear();
    rebuild();
    emit groupingChanged();
}

bool GroupingArea::eventFilter(QObject* watched, QEvent* event) {
    QWidget* headerViewport = m_grid->horizontalHeader()->viewport();
    if (watched == headerViewport && event->type() == QEvent::MouseButtonPress) {
        const auto* e = static_cast<QMouseEvent*>(event);
        m_pressedSection = m_grid->horizontalHeader()->logicalIndexAt(e->position().toPoint());
    } else if (watched == headerViewport && event->type() == QEvent::MouseButtonRelease) {
        const auto* e = static_cast<QMouseEvent*>(event);
        const int section = std::exchange(m_pressedSection, -1);
        // a heading dropped on the area groups by it
        if (section >= 0 && rect().contains(mapFromGlobal(e->globalPosition().toPoint())))
            addColumn(section);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // a heading dragged out of the area leaves it
        const auto* e = static_cast<QMouseEvent*>(event);
        for (std::size_t i = 0; i < m_chips.size(); ++i)
            if (watched == m_chips[i] && !rect().contains(mapFromGlobal(e->globalPosition().toPoint()))) {
                removeAt(static_cast<int>(i));
                return true;
            }
    }
    return QFrame::eventFilter(watched, event);
}

void GroupingArea::rebuild() {
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        delete label;  // the headings and the caption
    m_chips.clear();
    while (QLayoutItem* item = m_layout->takeAt(0))
        delete item;
    if (m_columns.empty()) {
        auto* hint = new QLabel(m_caption, this);
        hint->setStyleSheet(QStringLiteral("color: white;"));
        m_layout->addWidget(hint);
        m_layout->addStretch();
        return;
    }
    for (int col : m_columns) {
        auto* chip = new QLabel(m_grid->column(col).caption, this);
        chip->setObjectName(QStringLiteral("group%1").arg(col));
        chip->setFrameShape(QFrame::Panel);
        chip->setFrameShadow(QFrame::Raised);
        chip->setStyleSheet(QStringLiteral("QLabel { background: #E0E0E0; padding: 2px 6px; }"));
        chip->installEventFilter(this);
        m_layout->addWidget(chip);
        m_chips.push_back(chip);
    }
    m_layout->addStretch();
}

}  // namespace grid
