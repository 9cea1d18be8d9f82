/*
 * Listens to a data grid's signals and turns them into row-status changes, tips and text
 * selection, then hands control to the owning window through the mayToggle, toggled and committed
 * callbacks. The statuses live in the work area the grid is bound to, which each handler fetches
 * anew because a window may bind another area later. A cell commit is handled in two halves,
 * before and after the update, joined by m_statusBefore. Band-row checks reach the same grid and
 * area through GridBandCells.
 */
#include "reference/dated_grid_frame.h"

#include "platform/grid.h"
#include "platform/workarea.h"

#include <QApplication>
#include <QHeaderView>
#include <QTimer>

namespace dated {

grid::Column stateColumn(const QString& caption) {
    grid::Column col;
    col.caption = caption;
    col.rowState = true;
    col.pictures = grid::rowStatePictures();
    col.align = Qt::AlignCenter;
    return col;
}

// The tip handler indexes the tips by row status, so their order must follow the values of
// wa::RowStatus.
const std::array<QString, 4>& rateStateTips() {
    static const std::array<QString, 4> tips = {
        QStringLiteral("Nuovo tasso di Interesse"), QStringLiteral("Tasso di Interesse OK"),
        QStringLiteral("Tasso di Interesse Modificato"),
        QStringLiteral("Tasso di Interesse Eliminato (Doppio Click per Ripristinare)")};
    return tips;
}

// The grid is the QObject parent, so it owns the frame and deletes it with itself.
GridFrame::GridFrame(grid::DataGrid* g, Settings settings) : QObject(g), m_grid(g), m_settings(std::move(settings)) {
    connect(g, &grid::DataGrid::rowDoubleClicked, this, [this](int row) {
        const auto& area = m_grid->workArea();
        if (!m_grid->allowEdits() || row < 0 || !area || row >= area->recordCount()) return;
        if (mayToggle && !mayToggle(row)) return;
        // A row marked deleted goes without what is typed or pending in it.
        if (area->rowAt(row).status() != wa::StatusDeleted) m_grid->dropRowCells(row);
        // The status before the deletion is not kept: a New row deleted and restored comes back as
        // Changed. saveById still inserts it, because it looks for the id in the table instead of
        // trusting the status.
        area->setStatusAt(row, area->rowAt(row).status() == wa::StatusDeleted ? wa::StatusChanged
                                                                              : wa::StatusDeleted);
        m_grid->viewport()->update();
        if (toggled) toggled(row);
    });
    connect(g, &grid::DataGrid::dataError, this, [](long number, const QString&, bool& show) {
        if (number == 6156) show = false;
    });
    // The status before a commit, for grids whose rows keep it while edited.
    connect(g, &grid::DataGrid::beforeColUpdate, this, [this](int, bool&) {
        const auto& area = m_grid->workArea();
        // -1 means there was no current row, and the second half then restores nothing.
        m_statusBefore = area && !area->bof() && !area->eof() ? int(area->status()) : -1;
    });
    connect(g, &grid::DataGrid::afterColUpdate, this, [this](int col) {
        const auto& area = m_grid->workArea();
        if (m_settings.keepStatusWhileEdited && area && m_statusBefore >= 0 && !area->bof() && !area->eof())
            area->setStatus(static_cast<wa::RowStatus>(m_statusBefore));
        // Cleared after each commit, so that a status remembered for one row is not put on
        // another.
        m_statusBefore = -1;
        selectCellText();
        if (committed) committed(col);
    });
    connect(g, &grid::DataGrid::focusGained, this, [this] { selectCellText(); });
    connect(g, &grid::DataGrid::cellTip, this, [this](int, int col, QString& text) {
        if (col != m_settings.stateColumn || !m_settings.tipsOnStateColumn) return;
        // The tip follows the grid's current row, whatever row the pointer is on.
        const auto& area = m_grid->workArea();
        text = area && !area->bof() && !area->eof() ? m_settings.stateTips[std::size_t(area->status())] : QString();
    });
}

void GridFrame::selectCellText() {
    grid::DataGrid* g = m_grid;
    // Delayed to the next turn of the event loop, when the commit or focus change has finished. By
    // then the editor may have closed, hence the second look at isEditing.
    QTimer::singleShot(0, g, [g] {
        if (g->isEditing()) g->selectCellText(0, int(g->currentCellText().size()));
    });
}

void GridFrame::refuse(int column, bool beep) {
    if (beep) QApplication::beep();
    if (column >= 0 && !m_grid->setCurrentColumn(column)) return;  // the cell left keeps the keyboard
    m_grid->editCurrentCell();
    selectCellText();
}

int GridFrame::neededWidth() const {
    // With a border of 1, a row header of 20, visible columns of 100 and 80 and a hidden one of
    // 60, the result is 2 + 20 + 180 = 202.
    int needed = 2 * m_grid->frameWidth() + m_grid->verticalHeader()->width();
    for (int c = 0; c < m_grid->columnCount(); ++c)
        if (m_grid->column(c).visible) needed += m_grid->columnWidth(c);
    return needed;
}

int GridFrame::selectorWidth() const {
    const QHeaderView* rows = m_grid->verticalHeader();
    return (rows->isVisibleTo(m_grid) ? rows->width() : 0) + 2 * m_grid->frameWidth();
}

void GridFrame::fitCaptions() {
    QHeaderView* header = m_grid->horizontalHeader();
    const QFontMetrics fm(m_grid->font());
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        const grid::Column& col = m_grid->column(c);
        if (!col.visible) continue;
        // A mask with a 0 and no slash counts as a number: "0.00" gets the room for a rate, while
        // "00/00/0000" is a date and needs only its caption.
        int wanted = header->sectionSizeHint(c);
        if (col.mask.contains(QLatin1Char('0')) && !col.mask.contains(QLatin1Char('/')))
            wanted = std::max(wanted, fm.horizontalAdvance(QStringLiteral("100,0000")) + 2 * fm.averageCharWidth());
        if (m_grid->columnWidth(c) < wanted) m_grid->setColumnWidth(c, wanted);
    }
}

QString GridBandCells::text(int column) const {
    return column == m_grid->currentColumn() && m_grid->isEditing() ? m_grid->currentCellText() : m_grid->text(column);
}

void GridBandCells::setText(int column, const QString& text) {
    // Column 0 holds the date. Text that does not parse as one leaves the cell's value as it was.
    if (column == 0) {
        if (const auto d = vb::ParseDate(text)) m_grid->setValue(0, *d);
    } else {
        m_grid->setValue(column, vb::Val(text));
    }
}

void GridBandCells::setAmount(int column, double value) { m_grid->setValue(column, value); }

bool GridBandCells::visible(int column) const { return m_grid->column(column).visible; }

void GridBandCells::limitTyped(int band, bandrows::Side side) {
    // The side fields of the bands must be consecutive in the work area: with m_sideField 7, band
    // 2 is kept in field 9.
    m_area.setInt(m_sideField + band, static_cast<int>(side));
    rowTyped();
}

void GridBandCells::rowTyped() { m_area.setBool(m_typedField, true); }

}  // namespace dated
