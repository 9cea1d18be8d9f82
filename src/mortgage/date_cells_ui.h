#pragma once

// The date cells of a mortgage grid row as the band-row checker sees them: day, month
// and year cells and the composed date cell the check writes (wherever it stands).

#include "platform/grid.h"
#include "reference/band_rows.h"
#include "schema/record_fields.h"

namespace mortgage {

class GridDateCells : public bandrows::BandCells {
public:
    GridDateCells(grid::DataGrid* g, int dateColumn) : m_grid(g), m_dateColumn(dateColumn) {}
    QString text(int column) const override {
        return column == m_grid->currentColumn() && m_grid->isEditing() ? m_grid->currentCellText()
                                                                         : m_grid->text(column);
    }
    void setText(int column, const QString& text) override {
        if (column == m_dateColumn) {
            if (const auto d = vb::ParseDate(text)) m_grid->setValue(column, *d);
        } else {
            m_grid->setValue(column, vb::Val(text));
        }
    }
    void setAmount(int column, double value) override { m_grid->setValue(column, value); }
    bool visible(int column) const override { return m_grid->column(column).visible; }
    void limitTyped(int, bandrows::Side) override {}
    void rowTyped() override {}

private:
    grid::DataGrid* m_grid;
    int m_dateColumn;
};

// The grid cannot hold text in a number cell: a day, month or year typed is taken as its
// leading number ("abc" reads 0), which the row's check then judges.
inline void takeLeadingNumbers(grid::DataGrid* g, int dayColumn) {
    QObject::connect(g, &grid::DataGrid::beforeColUpdate, g, [g, dayColumn](int col, bool&) {
        if (col >= dayColumn && col <= dayColumn + 2)
            g->setCurrentCellText(QString::number(static_cast<long long>(vb::Val(g->currentCellText().trimmed()))));
    });
}

// A layout of date cells only, whose boxes are titled "ZEL", the date composed for the
// declared field `campo`: a day its readers would refuse is refused at typing.
inline bandrows::BandLayout dateCellsLayout(int dateColumn, int dayColumn, const schema::Campo& campo) {
    bandrows::BandLayout L;
    L.campo = &campo;
    L.dateColumn = dateColumn;
    L.dayColumn = dayColumn;
    L.monthColumn = dayColumn + 1;
    L.yearColumn = dayColumn + 2;
    L.firstBandColumn = 1000;
    L.bands = 0;
    L.title = QStringLiteral("ZEL");
    return L;
}

}  // namespace mortgage
