#include "platform/grid.h"

#include "platform/commit_step.h"
#include "platform/grid_delegate.h"
#include "platform/grid_model.h"
#include "platform/prompt.h"
#include "platform/prompt_count.h"

#include <QApplication>
#include <QHeaderView>
#include <QCoreApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionHeaderV2>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace grid {

namespace {

// The heading draws the grid's sort mark itself, in a strip of its own at the right of
// the section, so that it never covers the caption: an upward triangle for ascending
// rows, a downward one for descending rows (Qt's styles draw them the other way round).
// A strip may be kept under the captions for controls the window places there.
// A caption its section is too narrow for on one line goes on two, broken at a blank,
// when both lines then fit (the heading grows a line for it); the width a heading asks
// for (sectionSizeHint) stays that of one line.
class SortMarkHeader : public QHeaderView {
public:
    explicit SortMarkHeader(DataGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

    int strip = 0;

    QSize sizeHint() const override {
        QSize size = QHeaderView::sizeHint();
        size.rheight() += strip;
        return size;
    }

    // The caption as the section shows it at its width: on one line, or on two.
    QString shown(int logical) const {
        const QString text = model() ? model()->headerData(logical, orientation(), Qt::DisplayRole).toString() : QString();
        if (sectionSize(logical) >= QHeaderView::sectionSizeFromContents(logical).width() || text.contains(u'\n'))
            return text;
        // The room the style gives the label in the section.
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = QRect(0, 0, sectionSize(logical), height());
        const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this).width();
        const QFontMetrics fm = fontMetrics();
        qsizetype best = -1;
        int bestWidth = room + 1;
        for (qsizetype i = text.indexOf(u' '); i >= 0; i = text.indexOf(u' ', i + 1)) {
            const int w = std::max(fm.horizontalAdvance(text.left(i)), fm.horizontalAdvance(text.mid(i + 1)));
            if (w < bestWidth) {
                best = i;
                bestWidth = w;
            }
        }
        return best < 0 ? text : text.left(best) + u'\n' + text.mid(best + 1).trimmed();
    }
    // Whether the caption reads whole at the section's width, on one line or on two.
    bool whole(int logical) const {
        return sectionSize(logical) >= QHeaderView::sectionSizeFromContents(logical).width() ||
               shown(logical).contains(u'\n');
    }

protected:
    QSize sectionSizeFromContents(int logical) const override {
        QSize size = QHeaderView::sectionSizeFromContents(logical);
        if (shown(logical).contains(u'\n')) size.rheight() += fontMetrics().lineSpacing();
        return size;
    }

    void paintSection(QPainter* painter, const QRect& full, int logical) const override {
        const QRect rect = full.adjusted(0, 0, 0, -strip);
        const QString text = rect.isValid() ? shown(logical) : QString();
        const bool twoLines = text.contains(u'\n');
        if ((logical != m_grid->sortMarkColumn() && !twoLines) || !rect.isValid()) {
            QHeaderView::paintSection(painter, rect, logical);
            return;
        }
        QStyleOptionHeaderV2 opt;
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, logical);
        opt.rect = rect;
        opt.sortIndicator = QStyleOptionHeader::None;
        const QStyle* st = style();
        painter->save();
        if (logical != m_grid->sortMarkColumn()) {
            opt.text = text;
            opt.textElideMode = Qt::ElideNone;
            st->drawControl(QStyle::CE_Header, &opt, painter, this);
            painter->restore();
            return;
        }
        st->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);

        const int half = qMax(3, fontMetrics().height() / 4);  // half the triangle's width
        const int strip = 2 * half + 6;
        QStyleOptionHeaderV2 label = opt;
        label.rect = rect.adjusted(0, 0, -strip, 0);
        const QRect textRect = st->subElementRect(QStyle::SE_HeaderLabel, &label, this);
        label.text = twoLines ? text : fontMetrics().elidedText(label.text, textElideMode(), qMax(0, textRect.width() - 4));
        label.textElideMode = Qt::ElideNone;
        st->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);

        const QPointF centre(rect.right() - 3 - half + 0.5, rect.center().y() + 0.5);
        const bool up = m_grid->sortMarkOrder() == Qt::AscendingOrder;
        const qreal tip = up ? -half : half;
        const QPolygonF triangle{{centre.x() - half, centre.y() - tip / 2},
                                 {centre.x() + half, centre.y() - tip / 2},
                                 {centre.x(), centre.y() + tip / 2}};
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(opt.palette.color(QPalette::ButtonText));
        painter->drawPolygon(triangle);
        painter->restore();
    }

private:
    DataGrid* m_grid;
};

}  // namespace

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent), m_model(new WorkAreaModel(this)), m_delegate(new GridDelegate(this)),
      m_clickEdit(new QTimer(this)) {
    // What is typed here is committed before any verb of its window; Enter is the grid's.
    commitstep::enrol(this, {.typed = [this] { return hasTypedValue(); },
                             .typedData = {},
                             .commit = [this] { return !hasTypedValue() || finishEdit(); },
                             .ownsEnter = true});
    m_clickEdit->setSingleShot(true);
    connect(m_clickEdit, &QTimer::timeout, this, [this] { editCurrentCell(); });
    m_focusWatch.start([this](QWidget* from, QWidget* to) { focusMoved(from, to); });
    setModel(m_model);
    QItemSelectionModel* plain = selectionModel();
    setSelectionModel(new GuardSelectionModel(m_model, this));
    delete plain;
    setItemDelegate(m_delegate);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    // double click belongs to the windows (row marks), so it does not start an edit; a
    // click on the current cell does, through m_clickEdit
    setEditTriggers(EditKeyPressed | AnyKeyPressed);
    verticalHeader()->hide();
    setHorizontalHeader(new SortMarkHeader(this));

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    // a heading click is the window's: it neither selects the column nor moves the sort mark
    disconnect(header, &QHeaderView::sectionPressed, this, nullptr);
    disconnect(header, &QHeaderView::sectionEntered, this, nullptr);
    connect(header, &QHeaderView::sectionClicked, this, [this](int col) {
        // the window is likely to reorder the rows: a cell in edit is written first, where it belongs
        if (!commitEdit())
            return;
        emit headerClicked(col);
    });
    connect(header, &QHeaderView::sectionResized, this, [this, header](int col, int, int width) {
        // A caption may go onto two lines, or back onto one: the heading's height follows.
        header->headerDataChanged(Qt::Horizontal, col, col);
        updateGeometries();
        if (m_applyingColumns || width <= 0)
            return;
        m_model->rememberWidth(col, width);
        emit columnWidthChanged(col, width);
    });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && index.row() == currentRow())
            emit rowDoubleClicked(index.row());
    });
}

DataGrid::~DataGrid() {
    m_openPopup = nullptr;  // an open list goes with the grid, unreported
    if (m_dropDown)
        disconnect(m_dropDown, nullptr, this, nullptr);
}

// ---- binding -------------------------------------------------------------------------

void DataGrid::setWorkArea(std::shared_ptr<wa::WorkArea> area) {
    const bool sameRows = area && area == m_model->workArea();
    // Forgotten, a refused value would stay in the rows unchecked, to be saved when they
    // are bound again: the same rows keep it pending, other rows see it put back first.
    if (sameRows)
        dropEdit();
    else
        dropPendingCells();
    m_sortColumn = -1;  // new rows come in their own order, not the one the mark showed
    {
        QScopedValueRollback code(m_inCode, true);
        QScopedValueRollback applying(m_applyingColumns, true);
        m_model->setWorkArea(std::move(area));
    }
    keepPendingCellsInPlace();
    afterReset();
}

const std::shared_ptr<wa::WorkArea>& DataGrid::workArea() const { return m_model->workArea(); }

bool DataGrid::syncFromWorkArea() { return syncRows(true); }

void DataGrid::syncReloaded() { syncRows(false); }

bool DataGrid::syncRows(bool checked) {
    const auto& area = m_model->workArea();
    const int pos = area ? area->absolutePosition() : -1;
    if (currentEditor() && !commitEdit())
        dropEdit();
    {
        QScopedValueRollback code(m_inCode, true);
        m_model->refreshRows();
    }
    // A cell pending here skipped by the unchecked move stays pending for the next save.
    if (pos >= 0 && pos < m_model->rowCount())
        return moveInCode(pos, currentColumn() >= 0 ? currentColumn() : firstVisibleColumn(), checked);
    return true;
}

void DataGrid::afterReset() {
    for (int c = 0; c < columnCount(); ++c)
        applyColumn(c);
    setSortMark(m_sortColumn < columnCount() ? m_sortColumn : -1, m_sortOrder);
    const auto& area = m_model->workArea();
    if (!area || m_model->rowCount() == 0 || firstVisibleColumn() < 0)
        return;
    const int pos = area->absolutePosition();
    // Placing the cursor on rows just bound: a kept pending cell meets its check at the
    // next save or when the user leaves it.
    moveInCode(pos >= 0 ? pos : 0, firstVisibleColumn(), false);
}

// ---- columns -------------------------------------------------------------------------

void DataGrid::setColumns(std::vector<Column> columns) {
    dropEdit();
    {
        QScopedValueRollback code(m_inCode, true);
        QScopedValueRollback applying(m_applyingColumns, true);
        m_model->setColumns(std::move(columns));
    }
    keepPendingCellsInPlace();  // the rows are the same: what they hold unchecked stays so
    afterReset();
}

int DataGrid::columnCount() const { return m_model->columnCount(); }

const Column& DataGrid::column(int col) const { return m_model->column(col); }

void DataGrid::setColumn(int col, Column description) {
    m_model->setColumn(col, std::move(description));
    applyColumn(col);
}

void DataGrid::setColumnVisible(int col, bool visible) {
    Column c = column(col);
    c.visible = visible;
    setColumn(col, std::move(c));
}

void DataGrid::setColumnLocked(int col, bool locked) {
    Column c = column(col);
    c.locked = locked;
    setColumn(col, std::move(c));
}

void DataGrid::setColumnResizable(int col, bool resizable) {
    Column c = column(col);
    c.resizable = resizable;
    setColumn(col, std::move(c));
}

void DataGrid::setColumnWidth(int col, int width) {
    if (width > 0)
        m_model->rememberWidth(col, width);
    QScopedValueRollback applying(m_applyingColumns, true);
    QTableView::setColumnWidth(col, width);
}

void DataGrid::applyColumn(int col) {
    QScopedValueRollback applying(m_applyingColumns, true);
    const Column& c = m_model->column(col);
    if (c.width > 0)
        setColumnWidth(col, c.width);
    setColumnHidden(col, !c.visible);
    horizontalHeader()->setSectionResizeMode(col, c.resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void DataGrid::setSortMark(int col, Qt::SortOrder order) {
    m_sortColumn = col;
    m_sortOrder = order;
    horizontalHeader()->viewport()->update();
}

void DataGrid::setHeadingStrip(int height) {
    static_cast<SortMarkHeader*>(horizontalHeader())->strip = std::max(0, height);
    updateGeometries();
    horizontalHeader()->viewport()->update();
}

int DataGrid::widthHolding(int columns, bool scrollBar) const {
    const int selectors = verticalHeader()->isHidden() ? 0 : verticalHeader()->width();
    return columns + 2 * frameWidth() + selectors + (scrollBar ? verticalScrollBar()->sizeHint().width() : 0);
}

int DataGrid::headingStrip() const { return static_cast<const SortMarkHeader*>(horizontalHeader())->strip; }

bool DataGrid::headingWhole(int col) const { return static_cast<const SortMarkHeader*>(horizontalHeader())->whole(col); }

namespace {
int bandLineHeight(const QFontMetrics& metrics) { return metrics.height() + 4; }
}  // namespace

void DataGrid::setRowBands(std::map<int, std::vector<BandLine>> bands) {
    QHeaderView* rows = verticalHeader();
    for (const auto& [row, lines] : m_bands)
        if (row < rows->count() && !bands.count(row))
            rows->resizeSection(row, rows->defaultSectionSize());
    m_bands = std::move(bands);
    for (const auto& [row, lines] : m_bands)
        if (row < rows->count())
            rows->resizeSection(row, rows->defaultSectionSize() + rowBandHeight(row));
    viewport()->update();
}

int DataGrid::rowBandHeight(int row) const {
    const auto it = m_bands.find(row);
    return it == m_bands.end() ? 0 : static_cast<int>(it->second.size()) * bandLineHeight(fontMetrics());
}

void DataGrid::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    if (m_bands.empty())
        return;
    QPainter painter(viewport());
    const int lineHeight = bandLineHeight(fontMetrics());
    const int indent = fontMetrics().averageCharWidth() * 3;
    const int width = viewport()->width();
    for (const auto& [row, lines] : m_bands) {
        if (row >= m_model->rowCount())
            continue;
        int y = rowViewportPosition(row);
        if (y + rowHeight(row) < 0 || y > viewport()->height())
            continue;
        for (const BandLine& line : lines) {
            const QRect band(0, y, width, lineHeight);
            painter.fillRect(band, palette().color(QPalette::Button));
            painter.setPen(palette().color(QPalette::Mid));
            painter.drawLine(band.bottomLeft(), band.bottomRight());
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(band.adjusted(4 + line.level * indent, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             line.text);
            y += lineHeight;
        }
    }
}

// The bands stand at the viewport's left edge whatever the scroll; the sideways scroll
// moves the pixels drawn and repaints only the strip it uncovers, which carried their
// captions off with the cells (cut or blank bands). They are painted again whole.
void DataGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (dx != 0 && !m_bands.empty())
        viewport()->update();
}

int DataGrid::firstVisibleColumn() const {
    for (int c = 0; c < columnCount(); ++c)
        if (!isColumnHidden(c))
            return c;
    return -1;
}

// ---- current cell --------------------------------------------------------------------

QRect DataGrid::rowRect(int row) const {
    if (!m_model || row < 0 || row >= m_model->rowCount()) return {};
    const int y = rowViewportPosition(row);
    const int h = rowHeight(row);
    if (y + h <= 0 || y >= viewport()->height()) return {};
    const QPoint origin = viewport()->mapTo(this, QPoint(0, y));
    return QRect(origin.x(), origin.y(), viewport()->width(), h);
}

QRect DataGrid::popupRect(int row, int left, QSize size, int skip, int bottom) const {
    const QRect r = rowRect(row);
    if (r.isEmpty()) return {};
    QRect place(QPoint(x() + left, y() + r.bottom() + 1 + skip * r.height()), size);
    if (place.bottom() > bottom) place.moveBottom(y() + r.top() - 1);
    return place;
}

int DataGrid::popupLeft() const {
    return viewport()->x() + (columnCount() > 0 && !isColumnHidden(0) ? columnWidth(0) : 0);
}

void DataGrid::setCellButtonOn(int col, bool on) {
    const auto at = std::find(m_buttonsOff.begin(), m_buttonsOff.end(), col);
    if (on && at != m_buttonsOff.end()) m_buttonsOff.erase(at);
    if (!on && at == m_buttonsOff.end()) m_buttonsOff.push_back(col);
    viewport()->update();
}

bool DataGrid::cellButtonOn(int col) const {
    return std::find(m_buttonsOff.begin(), m_buttonsOff.end(), col) == m_buttonsOff.end();
}

QRect DataGrid::cellButtonRect(int row, int col) const {
    if (col < 0 || col >= columnCount() || !column(col).button || !cellButtonOn(col)) return {};
    const QModelIndex index = m_model->index(row, col);
    if (!index.isValid() || index != currentIndex() || isEditing()) return {};
    const QRect cell = visualRect(index);
    const int side = std::min(cell.height(), 18);
    return QRect(cell.right() - side + 1, cell.top() + (cell.height() - side) / 2, side, side);
}

void DataGrid::setCaption(const QString& text) {
    if (!m_caption) {
        m_caption = new QLabel(this);
        m_caption->setAlignment(Qt::AlignCenter);
        m_caption->setAutoFillBackground(true);
        m_caption->setBackgroundRole(QPalette::Button);
        m_caption->setFrameShape(QFrame::StyledPanel);
    }
    m_caption->setText(text);
    m_caption->setVisible(!text.isEmpty());
    updateGeometries();
}

QString DataGrid::caption() const { return m_caption ? m_caption->text() : QString(); }

// The caption line takes the top of the frame; the headings and the rows move down.
void DataGrid::updateGeometries() {
    if (m_layingCaption) return;
    QTableView::updateGeometries();
    if (!m_caption) return;
    QScopedValueRollback laying(m_layingCaption, true);
    QHeaderView* header = horizontalHeader();
    const int headerHeight =
        header->isHidden() ? 0 : std::max(header->minimumHeight(), header->sizeHint().height());
    const int captionHeight = m_caption->isHidden() ? 0 : m_caption->sizeHint().height() + 4;
    const QMargins m = viewportMargins();
    setViewportMargins(m.left(), headerHeight + captionHeight, m.right(), m.bottom());
    const QRect vg = viewport()->geometry();
    header->setGeometry(vg.left(), vg.top() - headerHeight, vg.width(), headerHeight);
    m_caption->setGeometry(vg.left(), vg.top() - headerHeight - captionHeight, vg.width(), captionHeight);
}

int DataGrid::currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

int DataGrid::currentColumn() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

bool DataGrid::setCurrentRow(int row) {
    return moveInCode(row, currentColumn() >= 0 ? currentColumn() : firstVisibleColumn());
}

bool DataGrid::setCurrentColumn(int col) { return moveInCode(currentRow() >= 0 ? currentRow() : 0, col); }

bool DataGrid::leaveUnchecked() {
    if (m_inCommit || m_inGuard || m_inCode)
        return true;  // a hook's own move is not checked
    const QModelIndex from = currentIndex();
    return pendingAt(from) == m_pending.end() || rowOut(from.row()) ||
           !isSignalConnected(QMetaMethod::fromSignal(&DataGrid::beforeRowColChange));
}

void DataGrid::placeCursor(int row, int col) {
    const int to = col >= 0 ? col : currentColumn() >= 0 ? currentColumn() : firstVisibleColumn();
    // Outside a hook, an open edit whose commit is refused would be dropped by the unchecked
    // move, and a pending cell passed by unchecked: the checked move keeps both.
    if (!m_inCommit && !m_inGuard && !m_inCode && (currentEditor() || !leaveUnchecked())) {
        (void)moveInCode(row, to, true);
        return;
    }
    moveInCode(row, to, false);
}

void DataGrid::offerCell(int col) {
    if (!setCurrentColumn(col) && hasTypedValue())
        return;  // the cell left was refused: it keeps the keyboard
    setFocus();
    m_cellOffered = true;
}

bool DataGrid::moveInCode(int row, int col, bool checked) {
    if (currentEditor() && !m_inCommit && rowOut(m_editIndex.row()))
        dropEdit();  // typed into a row marked deleted: it goes with the row
    if (QWidget* editor = currentEditor()) {
        if (!m_inCommit) {
            const bool own = checked && !m_inGuard && !m_inCode && m_model->index(row, col) != currentIndex();
            if (own && m_moveRefused)
                return false;
            if (!commitEdit()) {
                if (!own) {
                    dropEdit();
                } else {
                    // The window's own move meets the refusal as the user's does: the
                    // cell stays in edit, with the keyboard, and the move is not made.
                    m_moveRefused = true;
                    QTimer::singleShot(0, this, [this] { m_moveRefused = false; });
                    if (QWidget* refused = currentEditor())
                        refused->setFocus();
                    return false;
                }
            }
        } else if (m_model->index(row, col) != currentIndex()) {
            // a hook of the running commit moves the cell: the edit, written, ends here
            QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    const QModelIndex to = m_model->index(row, col);
    if (!to.isValid())
        return false;
    if (checked && !checkBeforeMoveInCode(to))
        return false;
    QScopedValueRollback code(m_inCode, true);
    setCurrentIndex(to);
    const auto& area = m_model->workArea();
    if (area && area->absolutePosition() != row)
        area->setAbsolutePosition(row);
    return true;
}

bool DataGrid::checkBeforeMoveInCode(const QModelIndex& to) {
    // The hooks' own moves are theirs to decide; a cell holding nothing new needs no check.
    if (m_inCommit || m_inGuard || m_inCode)
        return true;
    const QModelIndex from = currentIndex();
    if (!from.isValid() || to == from || pendingAt(from) == m_pending.end() || rowOut(from.row()))
        return true;
    if (m_moveRefused)
        return false;  // asked already for the events in hand
    // The check reads the cell's row: the work area stands on it, whatever the window moved.
    const auto& area = m_model->workArea();
    if (area && from.row() < area->recordCount() && area->absolutePosition() != from.row())
        area->setAbsolutePosition(from.row());
    bool cancel = false;
    {
        QScopedValueRollback guard(m_inGuard, true);
        QScopedValueRollback target(m_moveTargetRow, to.isValid() ? to.row() : -1);
        emit beforeRowColChange(cancel);
    }
    if (!cancel) {
        passed(from);
        return true;
    }
    refusedAt(from);
    // The click or the window's next move that come with this one meet the same answer.
    m_moveRefused = true;
    QTimer::singleShot(0, this, [this] { m_moveRefused = false; });
    backInEdit();
    return false;
}

void DataGrid::backInEdit() {
    // Coming back is no new arrival in the grid.
    const QPersistentModelIndex refused = currentIndex();
    {
        QScopedValueRollback back(m_inFocusLeave, true);
        setFocus(Qt::OtherFocusReason);
    }
    if (refused.isValid() && currentIndex() != refused)
        moveInCode(refused.row(), refused.column(), false);
    if (!currentEditor())
        editCurrentCell();
    if (QWidget* reopened = currentEditor())
        reopened->setFocus();
}

int DataGrid::positionOf(int storageRow) const {
    const auto& area = m_model->workArea();
    if (!area || storageRow < 0)
        return -1;
    for (int pos = 0; pos < area->recordCount() && pos < m_model->rowCount(); ++pos)
        if (area->storageRow(pos) == storageRow)
            return pos;
    return -1;
}

std::vector<DataGrid::PendingCell>::iterator DataGrid::pendingAt(const QModelIndex& index) {
    const auto& area = m_model->workArea();
    if (!area || !index.isValid() || index.row() >= area->recordCount())
        return m_pending.end();
    const int stored = area->storageRow(index.row());
    return std::find_if(m_pending.begin(), m_pending.end(),
                        [&](const PendingCell& p) { return p.storageRow == stored && p.col == index.column(); });
}

std::optional<DataGrid::PendingCell> DataGrid::snapshotFor(const QModelIndex& index) {
    const auto& area = m_model->workArea();
    if (!area || !index.isValid() || index.row() >= area->recordCount() || pendingAt(index) != m_pending.end())
        return std::nullopt;
    PendingCell cell;
    cell.storageRow = area->storageRow(index.row());
    cell.col = index.column();
    cell.row.reserve(std::size_t(area->fieldCount()));
    for (int f = 0; f < area->fieldCount(); ++f)
        cell.row.push_back(area->valueAt(index.row(), f));
    cell.status = int(area->rowAt(index.row()).status());
    return cell;
}

void DataGrid::restore(const PendingCell& cell) {
    const auto& area = m_model->workArea();
    const int pos = positionOf(cell.storageRow);
    if (!area || pos < 0)
        return;  // the row has gone: nothing left to put back
    const auto now = area->rowAt(pos).status();
    for (int f = 0; f < int(cell.row.size()) && f < area->fieldCount(); ++f)
        area->setValueAt(pos, f, cell.row[std::size_t(f)]);
    // A state a verb set since (the row deleted) is not the write's to undo: putting the
    // row's state back over it brought a deleted row back into the save.
    area->setStatusAt(pos, static_cast<wa::RowStatus>(now == cell.written ? cell.status : int(now)));
    m_model->refreshRow(pos);
}

void DataGrid::noteRow(int storageRow) {
    const auto& area = m_model->workArea();
    const int pos = positionOf(storageRow);
    if (!area || pos < 0)
        return;
    for (PendingCell& p : m_pending) {
        if (p.storageRow != storageRow)
            continue;
        p.written = int(area->rowAt(pos).status());
        p.value = m_model->value(pos, p.col);
    }
}

bool DataGrid::rowOut(int pos) const {
    const auto& area = m_model->workArea();
    return area && pos >= 0 && pos < area->recordCount() && area->rowAt(pos).status() == wa::StatusDeleted;
}

void DataGrid::keepPendingCellsInPlace() {
    // Rows read again into the same work area are other rows: their cells hold nothing typed.
    const auto gone = [this](const PendingCell& p) {
        const int pos = positionOf(p.storageRow);
        return pos < 0 || p.col >= columnCount() || m_model->value(pos, p.col) != p.value;
    };
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), gone), m_pending.end());
}

void DataGrid::refusedAt(const QModelIndex& index) {
    const auto it = pendingAt(index);
    if (it == m_pending.end())
        return;
    it->refused = true;
    noteRow(it->storageRow);
}

void DataGrid::passed(const QModelIndex& index) {
    const auto it = pendingAt(index);
    if (it == m_pending.end())
        return;
    const int storageRow = it->storageRow;
    m_pending.erase(it);
    noteRow(storageRow);
}

bool DataGrid::currentCellPending() const {
    const auto it = const_cast<DataGrid*>(this)->pendingAt(currentIndex());
    return it != m_pending.end() && it->refused;
}

bool DataGrid::hasTypedValue() const {
    if (QWidget* editor = currentEditor(); editor && static_cast<QLineEdit*>(editor)->text() != m_editStartText)
        return true;
    // The cells of a row marked deleted go with it.
    return std::any_of(m_pending.begin(), m_pending.end(),
                       [this](const PendingCell& p) { return !rowOut(positionOf(p.storageRow)); });
}

bool DataGrid::putBackCurrentCell() {
    const QModelIndex at = currentIndex();
    auto it = pendingAt(at);
    if (it != m_pending.end() && !it->refused)
        it = m_pending.end();
    // A cell opened with nothing typed into it holds nothing to put back.
    QWidget* editor = currentEditor();
    const bool editing = editor && static_cast<QLineEdit*>(editor)->text() != m_editStartText;
    if (!editing && it == m_pending.end())
        return false;
    if (editor)
        dropEdit();
    if (it != m_pending.end()) {
        const PendingCell cell = *it;
        m_pending.erase(it);
        restore(cell);
        emit cellRestored(cell.col);
    }
    return true;
}

void DataGrid::dropPendingCells() {
    dropEdit();
    // The latest first: each puts its row back as it was before its own write.
    while (!m_pending.empty()) {
        const PendingCell cell = m_pending.back();
        m_pending.pop_back();
        restore(cell);
        emit cellRestored(cell.col);
    }
}

void DataGrid::dropRowCells(int row) {
    const auto& area = m_model->workArea();
    if (!area || row < 0 || row >= area->recordCount())
        return;
    if (currentEditor() && m_editIndex.row() == row)
        dropEdit();
    const int stored = area->storageRow(row);
    const auto last = [&] {
        return std::find_if(m_pending.rbegin(), m_pending.rend(),
                            [stored](const PendingCell& p) { return p.storageRow == stored; });
    };
    // The latest first, as dropPendingCells(); a handler of cellRestored may change the list.
    for (auto it = last(); it != m_pending.rend(); it = last()) {
        const PendingCell cell = *it;
        m_pending.erase(std::next(it).base());
        restore(cell);
        emit cellRestored(cell.col);
    }
}

bool DataGrid::mayLeaveCurrentCell(const QModelIndex& to) {
    const QModelIndex from = currentIndex();
    if (m_inCode || m_inGuard || !from.isValid() || !to.isValid() || to == from)
        return true;
    // A refused move in code is answered for the click that came with it too.
    if (m_moveRefused && pendingAt(from) != m_pending.end())
        return false;
    QScopedValueRollback guard(m_inGuard, true);
    if (QWidget* editor = currentEditor(); editor && !commitEdit()) {
        editor->setFocus();  // the refused cell stays in edit, with the keyboard
        return false;
    }
    const QPersistentModelIndex leaving = from;
    bool cancel = false;
    bool keepingCell = false;
    {
        QScopedValueRollback target(m_moveTargetRow, to.row());
        QScopedValueRollback holding(m_holdKeepingCell, false);
        emit beforeRowColChange(cancel);
        keepingCell = m_holdKeepingCell;
    }
    if (cancel) {
        if (keepingCell)
            passed(leaving);
        else
            refusedAt(leaving);
        return false;
    }
    passed(from);
    // a handler that moved the current cell itself has decided where it goes
    return currentIndex() == from;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (m_inCode)
        return;  // moves in code set the cursor themselves
    const auto& area = m_model->workArea();
    if (area && current.isValid() && current.row() < area->recordCount() && area->absolutePosition() != current.row())
        area->setAbsolutePosition(current.row());
}

void DataGrid::setSelection(const QRect&, QItemSelectionModel::SelectionFlags) {
    // the selection is the current cell, whatever the mouse swept
    if (currentIndex().isValid())
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
}

QString DataGrid::text(int col) const {
    if (QWidget* editor = currentEditor(); editor && m_editIndex.column() == col)
        return static_cast<QLineEdit*>(editor)->text();
    return m_model->text(currentRow(), col);
}

vb::Variant DataGrid::value(int col) const { return m_model->value(currentRow(), col); }

bool DataGrid::setValue(int col, const vb::Variant& value) {
    const int row = currentRow();
    if (!m_model->setValue(row, col, value))
        return false;
    if (QWidget* editor = currentEditor(); editor && m_editIndex.row() == row && m_editIndex.column() == col) {
        m_editorFilled = false;
        m_delegate->setEditorData(editor, m_editIndex);
    }
    return true;
}

QString DataGrid::currentCellText() const { return text(currentColumn()); }

bool DataGrid::setCurrentCellText(const QString& text) {
    if (QWidget* editor = currentEditor()) {
        static_cast<QLineEdit*>(editor)->setText(text);
        return true;
    }
    return m_model->setText(currentRow(), currentColumn(), text);
}

// ---- editing -------------------------------------------------------------------------

void DataGrid::setAllowEdits(bool allow) {
    m_allowEdits = allow;
    if (!allow && currentEditor() && !commitEdit())
        dropEdit();
}

bool DataGrid::isEditing() const { return currentEditor() != nullptr; }

QWidget* DataGrid::currentEditor() const {
    if (!m_editor || !m_editIndex.isValid())
        return nullptr;
    return indexWidget(m_editIndex) == m_editor ? m_editor.data() : nullptr;
}

void DataGrid::editorCreated(QWidget* editor, const QModelIndex& index) {
    m_editor = editor;
    m_editIndex = index;
    m_editorFilled = false;
    const auto& area = m_model->workArea();
    m_editStoredRow = area ? area->storageRow(index.row()) : -1;
}

bool DataGrid::editedRowInPlace() const {
    const auto& area = m_model->workArea();
    const int row = m_editIndex.row();
    return area && row >= 0 && row < area->recordCount() && area->storageRow(row) == m_editStoredRow;
}

void DataGrid::editCurrentCell() {
    const QModelIndex index = currentIndex();
    if (index.isValid() && !currentEditor() && (index.flags() & Qt::ItemIsEditable))
        edit(index, AllEditTriggers, nullptr);
}

void DataGrid::selectCellText(int start, int length) {
    if (QWidget* editor = currentEditor())
        static_cast<QLineEdit*>(editor)->setSelection(start, length);
}

bool DataGrid::commitEdit() {
    QWidget* editor = currentEditor();
    if (!editor)
        return true;
    // Asked by a hook of the commit running now: that commit ends the edit, with the
    // move the user asked for (a Tab's next cell).
    if (m_inCommit)
        return true;
    commitData(editor);
    if (m_refused) {
        m_refused = false;
        return false;
    }
    if (currentEditor() == editor)
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool DataGrid::finishEdit() {
    // From a hook of a commit or of a move: that one ends the edit and checks the cell.
    if (m_inCommit || m_inGuard)
        return commitEdit();
    m_refusedSilently = false;
    const prompt::MessageCount boxes;
    if (currentEditor() && rowOut(m_editIndex.row()))
        dropEdit();  // typed into a row marked deleted: it goes with the row
    QWidget* editor = currentEditor();
    if (editor && !commitEdit()) {
        m_refusedSilently = boxes.shown() == 0;
        editor->setFocus();
        return false;
    }
    const auto& area = m_model->workArea();
    const QPersistentModelIndex origin = currentIndex();
    // Each written cell meets its check with that cell current, the one the user is on
    // last: a refusal that sent the cursor elsewhere left its cell pending.
    auto check = [&](int storageRow, int col) {
        const int pos = positionOf(storageRow);
        if (pos < 0 || col >= columnCount()) {
            m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                           [&](const PendingCell& p) { return p.storageRow == storageRow && p.col == col; }),
                            m_pending.end());
            return true;
        }
        if (rowOut(pos))
            return true;  // a row marked deleted is not saved: its cells hold nothing up
        const QModelIndex at = m_model->index(pos, col);
        if (currentIndex() != at)
            moveInCode(pos, col, false);
        if (area && area->absolutePosition() != pos)
            area->setAbsolutePosition(pos);
        bool cancel = false;
        {
            QScopedValueRollback guard(m_inGuard, true);
            QScopedValueRollback finishing(m_finishing, true);
            emit beforeRowColChange(cancel);
        }
        if (cancel) {
            refusedAt(m_model->index(pos, col));
            m_refusedSilently = boxes.shown() == 0;
            backInEdit();
            return false;
        }
        passed(m_model->index(pos, col));
        return true;
    };
    const int originStored = area && origin.isValid() && origin.row() < area->recordCount() ? area->storageRow(origin.row()) : -1;
    std::vector<std::pair<int, int>> others;
    for (const PendingCell& p : m_pending)
        if (p.storageRow != originStored || p.col != origin.column())
            others.emplace_back(p.storageRow, p.col);
    for (const auto& [storageRow, col] : others) {
        if (!check(storageRow, col))
            return false;
    }
    if (!others.empty() && origin.isValid() && currentIndex() != origin)
        moveInCode(origin.row(), origin.column(), false);
    if (origin.isValid() && pendingAt(origin) != m_pending.end() && !check(originStored, origin.column()))
        return false;
    return true;
}

void DataGrid::dropEdit() {
    m_refused = false;
    if (QWidget* editor = currentEditor())
        QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void DataGrid::commitData(QWidget* editor) {
    m_refused = false;
    if (m_inCommit || editor != currentEditor())
        return;
    QScopedValueRollback busy(m_inCommit, true);
    const QPointer<QWidget> watched(editor);
    auto* line = static_cast<QLineEdit*>(editor);
    if (line->text() == m_editStartText)
        return;  // nothing typed: nothing to write, no update events
    const QPersistentModelIndex index = m_editIndex;
    if (!editedRowInPlace())
        return;  // the rows were reordered under the edit: its text has no row left to go to
    bool cancel = false;
    emit beforeColUpdate(index.column(), cancel);
    if (cancel) {
        m_refused = true;
        return;
    }
    if (!watched || currentEditor() != editor)
        return;  // the handler ended the edit itself
    std::optional<PendingCell> snapshot = snapshotFor(index);
    m_writeOk = true;
    QTableView::commitData(editor);
    if (!m_writeOk) {
        m_refused = true;
        reportDataError(m_model->lastError().number, m_model->lastError().description);
        return;
    }
    m_editStartText = line->text();
    const int stored = m_editStoredRow;
    if (snapshot) {
        m_pending.push_back(std::move(*snapshot));
        emit cellPending(index.column());
    }
    emit afterColUpdate(index.column());
    noteRow(stored);
    m_model->refreshRow(index.row());
}

void DataGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // a refused cell stays in edit; so does one whose commit is still running
    if (editor == m_editor && (m_refused || m_inCommit)) {
        m_refused = false;
        return;
    }
    if (editor == m_editor && !currentEditor())
        return;  // already closed by a hook (its row went, the cell was moved)
    QTableView::closeEditor(editor, hint);
}

void DataGrid::toggleCheck(const QModelIndex& index) {
    const QPersistentModelIndex cell = index;
    if (cell != currentIndex() || !mayEdit(cell))
        return;
    bool cancel = false;
    emit beforeColUpdate(cell.column(), cancel);
    if (cancel || !cell.isValid())
        return;
    const bool on = m_model->data(cell, Qt::CheckStateRole).toInt() == Qt::Checked;
    std::optional<PendingCell> snapshot = snapshotFor(cell);
    if (!m_model->setData(cell, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole)) {
        reportDataError(m_model->lastError().number, m_model->lastError().description);
        return;
    }
    const auto& area = m_model->workArea();
    const int stored = area && cell.row() < area->recordCount() ? area->storageRow(cell.row()) : -1;
    if (snapshot) {
        m_pending.push_back(std::move(*snapshot));
        emit cellPending(cell.column());
    }
    emit afterColUpdate(cell.column());
    noteRow(stored);
    m_model->refreshRow(cell.row());
}

bool DataGrid::mayEdit(const QModelIndex& index) {
    // only the current cell is edited (Qt would open the cell a refused Tab was heading for)
    if (!m_allowEdits || !index.isValid() || index != currentIndex())
        return false;
    if (m_model->column(index.column()).locked || m_model->fieldOf(index.column()) < 0)
        return false;
    // What a write into a row marked deleted means is the window's: bring the row back,
    // or nothing is typed there (never a value taken in silence, nor dropped with the row).
    if (rowOut(index.row())) {
        bool restore = false;
        emit deletedRowEdit(index.row(), restore);
        if (!restore || rowOut(index.row()) || index != currentIndex()) {
            QApplication::beep();
            return false;
        }
    }
    bool cancel = false;
    emit beforeColEdit(index.column(), cancel);
    return !cancel;
}

void DataGrid::reportDataError(long number, const QString& description) {
    bool showMessage = true;
    emit dataError(number, description, showMessage);
    if (showMessage)
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"), description);
}

// ---- keys, mouse, tips ---------------------------------------------------------------

int DataGrid::filterKey(const QKeyEvent* event) {
    int key = keyCodeOf(event);
    emit keyPress(key, event->modifiers());
    const bool opens = key == Qt::Key_F4 || (key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier));
    if (opens && currentIndex().isValid() && column(currentIndex().column()).list) {
        openDropDown();
        return 0;
    }
    return key;
}

bool DataGrid::openDropDown() {
    const QModelIndex at = currentIndex();
    if (!at.isValid() || m_dropDown)
        return false;
    const std::shared_ptr<const DropDownList> list = column(at.column()).list;
    if (!list || !list->area || !mayEdit(at))
        return false;
    wa::WorkArea& area = *list->area;
    const int valueField = area.field(list->valueField);
    // On the row of the cell's value, when the list shows it.
    const QString shown = currentCellText().trimmed();
    area.moveFirst();
    if (!shown.isEmpty() &&
        !area.find([&](const wa::RowRef& r) { return r.value(valueField).toString().trimmed() == shown; }))
        area.moveFirst();

    auto* popup = new DataGrid(this);
    popup->setWindowFlags(Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setAllowEdits(false);
    popup->setColumns(list->columns);
    popup->setWorkArea(list->area);
    popup->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dropDown = popup;
    m_dropDownColumn = at.column();
    connect(popup, &DataGrid::keyPress, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            key = 0;
            closeDropDown(true);
        } else if (key == Qt::Key_Escape) {
            key = 0;
            closeDropDown(false);
        }
    });
    connect(popup, &DataGrid::mouseDown, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
        if (button == Qt::LeftButton)
            closeDropDown(true);
    });
    // Closed from outside (a click elsewhere): nothing chosen.
    connect(popup, &QObject::destroyed, this, [this, popup, col = at.column()] {
        if (m_openPopup == popup) {
            m_openPopup = nullptr;
            m_dropDownColumn = -1;
            emit dropDownClosed(col, false);
        }
    });
    m_openPopup = popup;
    const QRect cell = visualRect(at);
    // Every heading whole, with room for the scroll bar when the rows go beyond the eight shown.
    constexpr int kShownRows = 8;
    int width = 2 * popup->frameWidth();
    for (int c = 0; c < popup->columnCount(); ++c) {
        if (popup->isColumnHidden(c))
            continue;
        const int wanted = std::max(popup->column(c).width > 0 ? popup->column(c).width : 80,
                                    popup->horizontalHeader()->sectionSizeHint(c));
        popup->setColumnWidth(c, wanted);
        width += wanted;
    }
    const int rows = popup->tableModel()->rowCount();
    if (rows > kShownRows)
        width += popup->verticalScrollBar()->sizeHint().width();
    width = std::max({width, list->width, cell.width()});
    const int listed = std::max(1, std::min(rows, kShownRows));
    const int height = listed * rowHeight(at.row()) + popup->horizontalHeader()->sizeHint().height() + 2 * popup->frameWidth();
    // Under the cell, or over it when the screen ends first; never beyond its edges.
    QRect place(viewport()->mapToGlobal(cell.bottomLeft()) + QPoint(0, 1), QSize(width, height));
    const QScreen* on = screen();
    if (const QScreen* s = QGuiApplication::screenAt(viewport()->mapToGlobal(cell.center())))
        on = s;
    if (on) {
        const QRect room = on->availableGeometry();
        if (place.bottom() > room.bottom())
            place.moveBottom(viewport()->mapToGlobal(cell.topLeft()).y() - 1);
        if (place.top() < room.top())
            place.moveTop(room.top());
        if (place.right() > room.right())
            place.moveRight(room.right());
        if (place.left() < room.left())
            place.moveLeft(room.left());
    }
    popup->setGeometry(place);
    popup->show();
    popup->setFocus();
    return true;
}

void DataGrid::closeDropDown(bool choose) {
    DataGrid* popup = m_dropDown;
    const int col = m_dropDownColumn;
    if (!popup || col < 0)
        return;
    m_dropDownColumn = -1;
    m_dropDown = nullptr;
    m_openPopup = nullptr;
    bool chosen = false;
    QString text;
    if (choose) {
        const std::shared_ptr<const DropDownList> list = column(col).list;
        wa::WorkArea& area = *list->area;
        if (popup->currentRow() >= 0) {
            area.setAbsolutePosition(popup->currentRow());
            text = area.value(area.field(list->valueField)).toString();
            chosen = true;
        }
    }
    popup->close();
    setFocus();
    if (chosen && currentIndex().isValid() && currentIndex().column() == col) {
        if (!isEditing())
            editCurrentCell();
        if (isEditing())
            setCurrentCellText(text);
        else
            chosen = false;
    }
    emit dropDownClosed(col, chosen);
}

void DataGrid::enterPressed() {
    if (currentEditor() && !commitEdit())
        return;
    const QModelIndex from = currentIndex();
    if (!from.isValid())
        return;
    for (int c = from.column() + 1; c < columnCount(); ++c) {
        if (!isColumnHidden(c)) {
            setCurrentIndex(m_model->index(from.row(), c));
            return;
        }
    }
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    m_clickEdit->stop();
    const bool modifierOnly = event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control ||
                              event->key() == Qt::Key_Alt || event->key() == Qt::Key_Meta;
    const bool offered = m_cellOffered;
    if (!modifierOnly)  // Shift is pressed on its own before Shift+Tab
        m_cellOffered = false;
    // a key already through the hook, or one the cell editor passed on unused
    QWidget* editor = currentEditor();
    if (m_forwardingKey || (editor && editor->hasFocus())) {
        QTableView::keyPressEvent(event);
        return;
    }
    if (editor) {  // the cell is still in edit (a refused commit): typing goes on there
        // Handed over once: with its window not active the editor cannot take the focus,
        // so a key it leaves unused came back here and went to it again until the stack
        // ran out. Coming back, it is the grid's, as from an editor with the focus.
        if (m_keyToEditor) {
            QTableView::keyPressEvent(event);
            return;
        }
        QScopedValueRollback handing(m_keyToEditor, true);
        editor->setFocus();
        QCoreApplication::sendEvent(editor, event);
        event->accept();  // its way up the parents went from the editor already
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && putBackCurrentCell()) {
        event->accept();
        return;
    }
    if (offered && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        editCurrentCell();
        if (isEditing()) {
            event->accept();
            return;
        }
    }
    const int original = keyCodeOf(event);
    const int key = filterKey(event);
    event->accept();
    if (key == 0)
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        enterPressed();
        return;
    }
    QScopedValueRollback forwarding(m_forwardingKey, true);
    if (key != original) {
        QKeyEvent replaced = keyEventFor(key, event);
        QTableView::keyPressEvent(&replaced);
        event->setAccepted(replaced.isAccepted());
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::mousePressEvent(QMouseEvent* event) {
    m_clickEdit->stop();
    m_cellOffered = false;
    const QModelIndex at = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && at.isValid() &&
        cellButtonRect(at.row(), at.column()).contains(event->position().toPoint())) {
        m_pressOnCurrent = false;
        event->accept();
        emit cellButtonClicked(at.row(), at.column());
        return;
    }
    m_pressOnCurrent = event->button() == Qt::LeftButton && at.isValid() && at == currentIndex() && !isEditing();
    QTableView::mousePressEvent(event);
    // after the grid's own handling, so that the current row is the one clicked
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
}

void DataGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    const bool onCurrent = m_pressOnCurrent && indexAt(event->position().toPoint()) == currentIndex();
    m_pressOnCurrent = false;
    if (onCurrent && event->button() == Qt::LeftButton && !isEditing())
        m_clickEdit->start(QApplication::doubleClickInterval());
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    m_clickEdit->stop();
    m_pressOnCurrent = false;
    QTableView::mouseDoubleClickEvent(event);
}

bool DataGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The platform asks after its own wake-up delay; a longer one waits the rest.
        const int rest = m_tipDelay - style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, this);
        if (rest > 0 && !QToolTip::isVisible()) {
            if (!m_tipWait) {
                m_tipWait = new QTimer(this);
                m_tipWait->setSingleShot(true);
                connect(m_tipWait, &QTimer::timeout, this, [this] {
                    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
                    if (viewport()->rect().contains(at) && indexAt(at) == QModelIndex(m_tipIndex))
                        showCellTip(at, QCursor::pos());
                });
            }
            m_tipIndex = indexAt(help->pos());
            m_tipWait->start(rest);
            return true;
        }
        showCellTip(help->pos(), help->globalPos());
        return true;
    }
    if (event->type() == QEvent::Leave && m_tipWait)
        m_tipWait->stop();
    return QTableView::viewportEvent(event);
}

void DataGrid::showCellTip(const QPoint& pos, const QPoint& globalPos) {
    const QModelIndex index = indexAt(pos);
    QString tip;
    if (index.isValid()) {
        tip = index.data(Qt::DisplayRole).toString();
        emit cellTip(index.row(), index.column(), tip);
    }
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, tip, viewport(), visualRect(index));
}

int DataGrid::widthShowing(int col) const {
    int width = horizontalHeader()->sectionSizeHint(col);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, col);
        if (QAbstractItemDelegate* delegate = itemDelegateForIndex(index))
            width = std::max(width, delegate->sizeHint(option, index).width() + (showGrid() ? 1 : 0));
    }
    return width;
}

void DataGrid::focusMoved(QWidget* from, QWidget* to) {
    auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
    // Only moves between controls of this grid's window count: a message box or another
    // window taking the focus is not the user leaving the grid, nor is the focus going to
    // another window of the main window's area (the grid's window closing, say).
    auto sameWindow = [this](QWidget* w) { return w && w->window() == window(); };
    auto frameOf = [](QWidget* w) {
        while (w && !w->isWindow() && !qobject_cast<QMdiSubWindow*>(w))
            w = w->parentWidget();
        return w;
    };
    // A window that changes state (maximised, restored in the main window's area) is
    // hidden and shown again, and Qt moves the focus out of it and maybe back: no user's
    // move. The grid keeps the focus it had once the change is over.
    if (m_frameChange)
        return;
    if (inside(from) && !inside(to) && frameOf(this) && !frameOf(this)->isVisible()) {
        m_frameChange = true;
        QTimer::singleShot(0, this, [this, inside, frameOf] {
            // Only the frame the user still works in takes it back: not one closed or left.
            auto* sub = qobject_cast<QMdiSubWindow*>(frameOf(this));
            const bool current = sub ? sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub : isActiveWindow();
            if (isVisible() && current && !inside(QApplication::focusWidget()) && window()->isActiveWindow()) {
                if (QWidget* editor = currentEditor())
                    editor->setFocus(Qt::OtherFocusReason);
                else
                    setFocus(Qt::OtherFocusReason);
            }
            m_frameChange = false;
        });
        return;
    }
    if (inside(to) && !inside(from) && sameWindow(from) && !m_inFocusLeave) {
        emit focusGained();
        return;
    }
    const bool toSameFrame = to && to != frameOf(to) && frameOf(to) == frameOf(this);
    if (inside(from) && !inside(to) && toSameFrame && !m_inFocusLeave) {
        // Taking the focus back after a refusal is no new arrival.
        QScopedValueRollback<bool> guard(m_inFocusLeave, true);
        bool cancel = false;
        emit beforeFocusLeave(cancel);
        // A cell the leave put back into edit (a save that met its check) keeps the keyboard.
        if (cancel) {
            if (QWidget* editor = currentEditor())
                editor->setFocus(Qt::OtherFocusReason);
            else
                setFocus(Qt::OtherFocusReason);
            // A click that took the focus away acts nowhere else (another list's row clicked
            // would read its rows over what the refusal kept).
            swallowClickInHand();
        }
    }
}

namespace {

// Eats the mouse presses that reach other controls than the grid's until the events in
// hand are over.
class ClickEater : public QObject {
public:
    ClickEater(QWidget* keep) : QObject(qApp), m_keep(keep) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick && t != QEvent::MouseButtonRelease)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        return w && m_keep && w != m_keep && !m_keep->isAncestorOf(w);
    }

private:
    QPointer<QWidget> m_keep;
};

}  // namespace

void DataGrid::swallowClickInHand() {
    const QPointer<QObject> eater = new ClickEater(this);
    qApp->installEventFilter(eater);
    QTimer::singleShot(0, qApp, [eater] { delete eater.data(); });
}

}  // namespace grid
