/*
 * Surrounds a DataGrid with filter boxes under its headings, an area where dropped headings group
 * the rows, a marker for the current row, and a second view that shows each record as a column.
 * The filter row and the grouping area change no data themselves: they emit signals, and the group
 * bands are worked out from the rows as the model then presents them. The selectors and the paged
 * view follow the grid's current row and move it through setCurrentRow, which may refuse.
 */
#include "platform/grid_filter.h"

#include "platform/grid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPolygonF>
#include <QScrollBar>
#include <QTransposeProxyModel>
#include <QColor>
#include <QCoreApplication>

#include <algorithm>
#include <map>
#include <utility>

namespace grid {

// ---- filter row ----

FilterRow::FilterRow(DataGrid* grid) : QWidget(grid->horizontalHeader()), m_grid(grid) {
    setObjectName(QStringLiteral("FilterRow"));
    // A box's index is the logical column number. Boxes are made only here, so the grid must have
    // its columns before the row is built.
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
    // The height must be fixed before setHeadingStrip, which is told how much room to keep for the
    // boxes.
    setFixedHeight(m_cells.empty() ? 20 : m_cells.front()->sizeHint().height());
    grid->setHeadingStrip(height());
    QHeaderView* header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, [this] { layoutCells(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { layoutCells(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { layoutCells(); });
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { layoutCells(); });
    header->installEventFilter(this);
    layoutCells();
}

QString FilterRow::filterText(int col) const { return cell(col)->text(); }

// Sets a filter from code without emitting filterChanged: setText raises textChanged before it
// returns, while m_silent is still on. A caller that wants the new text applied has to do so
// itself.
void FilterRow::setFilterText(int col, const QString& text) {
    m_silent = true;
    cell(col)->setText(text);
    m_silent = false;
}

void FilterRow::clearAll() {
    for (int c = 0; c < columnCount(); ++c)
        setFilterText(c, QString());
}

// Leaves the cursor after the existing text with nothing selected, so typing extends the filter
// instead of replacing it.
void FilterRow::editCell(int col) {
    QLineEdit* e = cell(col);
    e->setFocus(Qt::OtherFocusReason);
    e->setCursorPosition(static_cast<int>(e->text().size()));
}

// Only watches, consuming nothing itself. A box that gains focus by click, Tab or editCell becomes
// the current one even before its text changes.
bool FilterRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid->horizontalHeader() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        layoutCells();
    if (event->type() == QEvent::FocusIn)
        for (int c = 0; c < columnCount(); ++c)
            if (watched == m_cells[static_cast<std::size_t>(c)])
                m_current = c;
    return QWidget::eventFilter(watched, event);
}

void FilterRow::layoutCells() {
    // the strip the headings keep under their captions
    const QHeaderView* header = m_grid->horizontalHeader();
    setGeometry(0, header->height() - height(), header->width(), height());
    const int right = header->width();
    for (int c = 0; c < columnCount(); ++c) {
        QLineEdit* e = m_cells[static_cast<std::size_t>(c)];
        if (header->isSectionHidden(c)) {
            e->hide();
            continue;
        }
        // The viewport position already accounts for scrolling and moved columns, so the loop can
        // go by logical index in any order.
        const int x = header->sectionViewportPosition(c);
        const int w = header->sectionSize(c);
        if (x + w <= 0 || x >= right) {
            e->hide();
            continue;
        }
        // Cuts the box to the visible part of its heading. With x = -30 and w = 100 it starts at 0
        // and is 70 wide; with x = 150, w = 100 and right = 200 it is 50 wide.
        const int left = std::max(x, 0);
        e->setGeometry(left, 0, std::min(x + w, right) - left, height());
        e->show();
    }
}

// ---- grouping area ----

GroupingArea::GroupingArea(DataGrid* grid, const QString& caption, QWidget* parent)
    : QFrame(parent), m_grid(grid), m_caption(caption), m_layout(new QHBoxLayout(this)) {
    setObjectName(QStringLiteral("GroupingArea"));
    setFrameShape(QFrame::StyledPanel);
    // Dark grey in the palette: a style sheet here would drop the font the headings and
    // the caption take from the window.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(dark);
    setAutoFillBackground(true);
    setMinimumHeight(28);
    m_layout->setContentsMargins(4, 2, 4, 2);
    // Mouse events on headings arrive at the header's viewport, not at the header itself, so the
    // filter goes there.
    grid->horizontalHeader()->viewport()->installEventFilter(this);
    // the bands follow the rows as the window orders and filters them
    const QAbstractItemModel* model = grid->model();
    connect(model, &QAbstractItemModel::modelReset, this, [this] { updateBands(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { updateBands(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { updateBands(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { updateBands(); });
    rebuild();
}

// Appends a grouping level: the first column in m_columns is the outermost group. A column out of
// range or already grouped is ignored. The signal goes out before updateBands so that a directly
// connected listener can reorder the rows first and the bands are then computed on the new order.
void GroupingArea::addColumn(int col) {
    if (col < 0 || col >= m_grid->columnCount())
        return;
    if (std::find(m_columns.begin(), m_columns.end(), col) != m_columns.end())
        return;
    m_columns.push_back(col);
    rebuild();
    emit groupingChanged();
    updateBands();
}

// The position is a level in m_columns, not a column number; the levels below it move up by one.
void GroupingArea::removeAt(int position) {
    if (position < 0 || position >= static_cast<int>(m_columns.size()))
        return;
    m_columns.erase(m_columns.begin() + position);
    rebuild();
    emit groupingChanged();
    updateBands();
}

void GroupingArea::clear() {
    if (m_columns.empty())
        return;
    m_columns.clear();
    rebuild();
    emit groupingChanged();
    updateBands();
}

bool GroupingArea::eventFilter(QObject* watched, QEvent* event) {
    QWidget* headerViewport = m_grid->horizontalHeader()->viewport();
    if (watched == headerViewport && event->type() == QEvent::MouseButtonPress) {
        const auto* e = static_cast<QMouseEvent*>(event);
        m_pressPos = e->position().toPoint();
        m_pressedSection = m_grid->horizontalHeader()->logicalIndexAt(m_pressPos);
    } else if (watched == headerViewport && event->type() == QEvent::MouseButtonRelease) {
        const auto* e = static_cast<QMouseEvent*>(event);
        // Cleared on every release, whether or not it lands on the area, so an old press cannot be
        // taken for a later drag.
        const int section = std::exchange(m_pressedSection, -1);
        // a heading dropped on the area groups by it
        if (section >= 0 && rect().contains(mapFromGlobal(e->globalPosition().toPoint()))) {
            // the headings take the drag back to where it began, so no column moves
            QMouseEvent back(QEvent::MouseMove, QPointF(m_pressPos), headerViewport->mapToGlobal(QPointF(m_pressPos)),
                             Qt::NoButton, e->buttons() | e->button(), e->modifiers());
            // Delivered at once, so the header handles it before the real release, which is passed
            // on below. The move also comes through this filter but matches none of its branches.
            QCoreApplication::sendEvent(headerViewport, &back);
            addColumn(section);
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // a heading dragged out of the area leaves it
        const auto* e = static_cast<QMouseEvent*>(event);
        // rebuild fills m_chips in the order of m_columns, so a chip's index is also its grouping
        // level. Qt sends the release to the widget that was pressed, even when the pointer is
        // outside it.
        for (std::size_t i = 0; i < m_chips.size(); ++i)
            if (watched == m_chips[i] && !rect().contains(mapFromGlobal(e->globalPosition().toPoint()))) {
                removeAt(static_cast<int>(i));
                // removeAt has deleted the watched label and refilled m_chips. The loop must end
                // here, and Qt requires a filter that deletes the receiver to return true.
                return true;
            }
    }
    return QFrame::eventFilter(watched, event);
}

void GroupingArea::rebuild() {
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        delete label;  // the headings and the caption
    m_chips.clear();
    // Clears the remaining layout items, such as the stretch, which is no widget. takeAt hands
    // over ownership, hence the delete.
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

// Compares each row with the one before and opens a band from the first level that differs.
// Grouped by City and Street, the rows (Rome, A), (Rome, B), (Milan, B) open both levels at row 0,
// only Street at row 1, and both at row 2, although the street is unchanged there. Rome closes at
// row 2 with 2 - 0 rows: "City: Rome (2)". Rows are taken as ordered, so a value that recurs later
// gets another band.
void GroupingArea::updateBands() {
    const QAbstractItemModel* model = m_grid->model();
    std::map<int, std::vector<DataGrid::BandLine>> bands;
    if (!m_columns.empty()) {
        // where each group begins, level by level, and how many rows it holds
        struct Open {
            int row;
            // An index rather than a pointer, because later levels pushed onto the same row's
            // vector may move its elements.
            std::size_t line;
        };
        std::vector<Open> open;
        // Closes groups from the innermost outwards until `level` remain open. endRow is the first
        // row past the group, so endRow - o.row is its size, known only now.
        auto close = [&](std::size_t level, int endRow) {
            while (open.size() > level) {
                const Open o = open.back();
                open.pop_back();
                bands[o.row][o.line].text += QStringLiteral(" (%1)").arg(endRow - o.row);
            }
        };
        QStringList previous;
        const int rows = model->rowCount();
        for (int r = 0; r < rows; ++r) {
            QStringList values;
            for (int col : m_columns)
                values << model->index(r, col).data(Qt::DisplayRole).toString().trimmed();
            int level = 0;
            if (r > 0)
                while (level < values.size() && values[level] == previous[level])
                    ++level;
            // A row equal to the previous one has level == values.size(): nothing closes and no
            // band opens. After each row, `open` holds one entry per grouping level.
            close(static_cast<std::size_t>(level), r);
            for (int l = level; l < values.size(); ++l) {
                auto& lines = bands[r];
                lines.push_back({l, m_grid->column(m_columns[static_cast<std::size_t>(l)]).caption + QStringLiteral(": ")
                                        + values[l]});
                open.push_back({r, lines.size() - 1});
            }
            previous = values;
        }
        close(0, rows);
    }
    // When grouping has just been cleared, the empty map must still go through to remove the old
    // bands. With none before and none now, the grid is left alone.
    if (!bands.empty() || !m_grid->rowBands().empty())
        m_grid->setRowBands(std::move(bands));
}

// ---- record selectors ----

namespace {

class RecordSelectors : public QHeaderView {
public:
    explicit RecordSelectors(DataGrid* grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid) {
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsClickable(true);
        setFixedWidth(16);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override {
        QHeaderView::paintSection(painter, rect, logical);
        if (logical != m_grid->currentRow())
            return;
        // the mark stands by the row itself, under its group's band
        const QRect row = rect.adjusted(0, m_grid->rowBandHeight(logical), 0, 0);
        // At a width of 16, half is 4: the triangle is 8 pixels high and 5 wide. The minimum of 3
        // keeps it visible in a narrower header.
        const qreal half = std::max(3, row.width() / 4);
        const QPointF centre(row.center().x() + 0.5, row.center().y() + 0.5);
        const QPolygonF triangle{{centre.x() - half / 2, centre.y() - half},
                                 {centre.x() - half / 2, centre.y() + half},
                                 {centre.x() + half / 2 + 1, centre.y()}};
        painter->save();
        painter->setClipRect(rect);  // the style leaves an empty clip region behind the section
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::ButtonText));
        painter->drawPolygon(triangle);
        painter->restore();
    }

private:
    DataGrid* m_grid;
};

}  // namespace

void showRecordSelectors(DataGrid* grid) {
    auto* selectors = new RecordSelectors(grid);
    // Installing the header is what connects the view's row selection to it, so the disconnects
    // below must come after this call.
    grid->setVerticalHeader(selectors);
    selectors->show();
    // the view's own handling would select the whole row; the grid keeps one current cell
    QObject::disconnect(selectors, &QHeaderView::sectionPressed, grid, nullptr);
    QObject::disconnect(selectors, &QHeaderView::sectionEntered, grid, nullptr);
    // Repaints the whole strip, since the mark has to vanish from the old row as well as appear at
    // the new one.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, selectors,
                     [selectors] { selectors->viewport()->update(); });
    // a click on a selector makes its row current, as a click on one of its cells
    QObject::connect(selectors, &QHeaderView::sectionClicked, grid, [grid](int row) {
        // refused, the cell left keeps the keyboard and nothing else follows the click
        (void)grid->setCurrentRow(row);
    });
}

// ---- paged view ----

PagedView::PagedView(DataGrid* grid, QWidget* parent)
    : QTableView(parent), m_grid(grid), m_transposed(new QTransposeProxyModel(this)) {
    setObjectName(QStringLiteral("PagedView"));
    m_transposed->setSourceModel(grid->model());
    // setModel gives the view a new selection model, so the connections to selectionModel() below
    // have to follow it.
    setModel(m_transposed);
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectColumns);
    setSelectionMode(SingleSelection);
    setHorizontalScrollMode(ScrollPerItem);
    horizontalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The column here is the grid's row. The comparison with currentRow also ends the loop: when
    // followGrid moves this view, the two already agree and setCurrentRow is not called again.
    connect(selectionModel(), &QItemSelectionModel::currentColumnChanged, this, [this](const QModelIndex& current) {
        // a move the grid refused leaves the view on the grid's row
        if (current.isValid() && current.column() != m_grid->currentRow() && !m_grid->setCurrentRow(current.column()))
            followGrid();
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { followGrid(); });
    connect(m_transposed, &QAbstractItemModel::modelReset, this, [this] { followGrid(); });
    connect(this, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit rowDoubleClicked(index.column());
    });
}

// Besides the width, copies the grid's hidden columns and column order to this view's rows. It
// does so only when called, so call it again after the grid's columns are moved or hidden.
void PagedView::setViewColumnWidth(int width) {
    horizontalHeader()->setDefaultSectionSize(width);
    for (int c = 0; c < horizontalHeader()->count(); ++c)
        horizontalHeader()->resizeSection(c, width);
    const QHeaderView* columns = m_grid->horizontalHeader();
    QHeaderView* captions = verticalHeader();
    for (int v = 0; v < columns->count(); ++v) {
        const int c = columns->logicalIndex(v);
        setRowHidden(c, columns->isSectionHidden(c));
        // Positions before v are already final, so each move only shifts captions still to be
        // placed. For the grid order 2, 0, 1, caption 2 goes to the top and the other two then
        // stand right.
        captions->moveSection(captions->visualIndex(c), v);
    }
    followGrid();
}

int PagedView::viewColumnWidth() const { return horizontalHeader()->defaultSectionSize(); }

// Moves to the grid's current record but stays on the same field, or takes the first when nothing
// is current. Without a valid grid row the view stays as it is.
void PagedView::followGrid() {
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_transposed->columnCount())
        return;
    const QModelIndex at = m_transposed->index(std::max(0, currentIndex().row()), row);
    if (currentIndex() != at)
        setCurrentIndex(at);
    // Scrolls even if the current cell is unchanged, since new column widths may have pushed it
    // out of sight.
    scrollTo(at);
}

}  // namespace grid
