#pragma once

// The one table model of the program: the visible rows of a wa::WorkArea, in the
// work area's order, through a list of grid::Column descriptions.
//
// Texts are the program's own: numbers and dates shown through their vb::Format
// mask with Italian separators, and typed texts read back with vb::ParseNumber and
// vb::ParseDate (never the locale's formats, whose short year reads "01/02/24" as
// 1924). Edits write straight into the work area, whose row status then turns Read
// rows into Changed ones.
//
// The model counts the work area's rows when it is bound and at refreshRows():
// rows added or removed through the work area in between are not seen until then.

#include "platform/grid_column.h"
#include "platform/workarea.h"

#include <QAbstractTableModel>

#include <memory>
#include <optional>
#include <vector>

namespace grid {

// The text a cell shows for a value of a field of the given type.
QString cellText(const vb::Variant& value, wa::FieldType type, QStringView mask);
// The value a text typed into a cell stands for; nothing when the text does not read
// as a value of the type. Blank texts are Null, except in text fields. A number must
// be exact in the cell: a whole-number field refuses a fraction, a mask that always
// shows the same decimals (amounts: "#,##0.00" Euro, "#,##0" Lire; rates "##0.###0")
// rounds the typed value to them, halves away from zero, so the stored value is the
// one shown; more
// than 15 significant digits, typed or stored, are refused.
std::optional<vb::Variant> parseCellText(const QString& text, wa::FieldType type, QStringView mask = {});

class WorkAreaModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit WorkAreaModel(QObject* parent = nullptr);
    ~WorkAreaModel() override;

    // Binds a work area (nullptr unbinds); raises vb::Error, leaving the model as it
    // was, when a column names a field the work area lacks.
    void setWorkArea(std::shared_ptr<wa::WorkArea> area);
    const std::shared_ptr<wa::WorkArea>& workArea() const { return m_area; }

    void setColumns(std::vector<Column> columns);
    void setColumn(int column, Column description);
    const std::vector<Column>& columns() const { return m_columns; }
    const Column& column(int column) const;
    // Keeps a width the user dragged, without telling the views.
    void rememberWidth(int column, int width);
    // The work-area field of a column; -1 for an unbound column.
    int fieldOf(int column) const;

    // Takes in the rows added or removed through the work area and redraws every cell.
    void refreshRows();
    void refreshRow(int row);

    vb::Variant value(int row, int column) const;
    QString text(int row, int column) const;
    // Writes a typed text; false when it does not read as a value of the field or the
    // work area refuses it (lastError says why).
    bool setText(int row, int column, const QString& text);
    bool setValue(int row, int column, const vb::Variant& value);

    struct Error {
        long number = 0;
        QString description;
    };
    const Error& lastError() const { return m_lastError; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<int> resolve(const std::shared_ptr<wa::WorkArea>& area,
                             const std::vector<Column>& columns) const;
    bool cellExists(int row, int column) const;
    wa::FieldType typeOf(int column) const;
    const QIcon* pictureFor(int column, const vb::Variant& value) const;

    std::shared_ptr<wa::WorkArea> m_area;
    std::vector<Column> m_columns;
    std::vector<int> m_fields;  // per column: work-area field, -1 unbound
    int m_rows = 0;             // rows as last counted
    Error m_lastError;
};

}  // namespace grid
