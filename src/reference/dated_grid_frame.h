#pragma once

// What every grid of dated rows (rate rows, credit lines, conditions, CMS bands) does the
// same way, attached to its grid:
//  - the state column: one picture per row status, its tip by the current row's status;
//  - double-click marks a row deleted or, when it is, restores it as changed (only while
//    the grid accepts edits);
//  - data error 6156 is shown to nobody (Esc and F10 are the window's, shell::FunctionKeys);
//  - the whole text of the current cell is selected after a commit, on the focus and
//    after a refused value, which puts the cell back into editing with a warning sound
//    when the check asks for one;
//  - the width a window needs to show every visible column.
// The window keeps its own rules (which rows may be toggled, what a toggle or a commit
// marks as changed) and hands them over as callbacks.

#include "reference/band_rows.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace grid {
class DataGrid;
struct Column;
}  // namespace grid

namespace wa {
class WorkArea;
}

namespace dated {

// The state column: caption, pictures of the four row statuses, centred.
grid::Column stateColumn(const QString& caption = QStringLiteral("Stato"));

// The state tips of rows of rates and CMS bands ("Nuovo tasso di Interesse" ...).
const std::array<QString, 4>& rateStateTips();

class GridFrame : public QObject {
public:
    struct Settings {
        int stateColumn = -1;
        std::array<QString, 4> stateTips;  // by status; empty: no tip
        // Committing a cell leaves the row's status as it was (the save rewrites every
        // row anyway); otherwise a read row becomes changed.
        bool keepStatusWhileEdited = false;
        bool tipsOnStateColumn = true;  // false: the state column keeps the grid's own tip
    };

    GridFrame(grid::DataGrid* grid, Settings settings);

    // Whether a row may be toggled beyond the grid accepting edits (default: any).
    std::function<bool(int row)> mayToggle;
    // After a row was toggled (the window marks itself modified).
    std::function<void(int row)> toggled;
    // After a cell of the current row was committed.
    std::function<void(int column)> committed;

    // Selects the current cell's whole text once the grid has settled.
    void selectCellText();
    // A refused value: the cell (or `column` when not -1) back into editing, its text
    // selected, with the warning sound when asked.
    void refuse(int column, bool beep);

    // The width the grid needs to show every visible column, borders included.
    int neededWidth() const;
    // What stands for the grid's record selectors in a width rule: its row header, when
    // shown, and its border.
    int selectorWidth() const;
    // Widens each visible column to show its caption whole and, for a column with a
    // number mask, the widest value it takes (a rate of "100,0000").
    void fitCaptions();

    grid::DataGrid* grid() const { return m_grid; }

private:
    grid::DataGrid* m_grid;
    Settings m_settings;
    int m_statusBefore = -1;
};

// The current row of a grid of dated band rows as the band-row checker sees it: cell
// texts as shown (the cell being edited with what is typed), values written through
// the grid, and the row's typed marks in the work area (`typedField` the row's,
// `sideField` + band the side of each band's limit typed last).
class GridBandCells : public bandrows::BandCells {
public:
    GridBandCells(grid::DataGrid* grid, wa::WorkArea& area, int typedField, int sideField)
        : m_grid(grid), m_area(area), m_typedField(typedField), m_sideField(sideField) {}
    QString text(int column) const override;
    void setText(int column, const QString& text) override;
    void setAmount(int column, double value) override;
    bool visible(int column) const override;
    void limitTyped(int band, bandrows::Side side) override;
    void rowTyped() override;

private:
    grid::DataGrid* m_grid;
    wa::WorkArea& m_area;
    int m_typedField, m_sideField;
};

}  // namespace dated
