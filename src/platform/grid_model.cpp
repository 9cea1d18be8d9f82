#include "platform/grid_model.h"

#include "platform/error.h"

#include <cmath>
#include <limits>

namespace grid {

namespace {

// Numbers (booleans among them) compare by value, anything else as it stands.
bool sameValue(const vb::Variant& key, const vb::Variant& value) {
    if (key.isNumber() && value.isNumber())
        return key.toDouble() == value.toDouble();
    return key == value;
}

}  // namespace

namespace {

bool isNumeric(wa::FieldType type) {
    switch (type) {
    case wa::FieldType::Int32:
    case wa::FieldType::Int64:
    case wa::FieldType::Float:
    case wa::FieldType::Double: return true;
    default: return false;
    }
}

// A double holds 15 significant digits exactly: beyond them the stored value would
// differ from the typed one.
constexpr int kMaxDigits = 15;

// Digits from the first non-zero one to the units or to the last non-zero decimal,
// whichever comes later, of a text that reads as a number.
int significantDigits(const QString& text) {
    QString whole, fraction;
    bool inFraction = false;
    for (const QChar c : text) {
        if (c == u',')
            inFraction = true;
        else if (c.isDigit())
            (inFraction ? fraction : whole) += c;
    }
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (whole.isEmpty())
        while (fraction.startsWith(u'0'))
            fraction.remove(0, 1);
    return static_cast<int>(whole.size() + fraction.size());
}

std::optional<double> parseExact(const QString& text) {
    const auto number = vb::ParseNumber(text);
    if (!number || !std::isfinite(*number) || significantDigits(text) > kMaxDigits)
        return std::nullopt;
    return number;
}

std::optional<vb::Variant> parseWhole(const QString& text, double lowest, double highest) {
    const auto number = parseExact(text);
    // A fraction typed into a whole-number cell is refused, never rounded away.
    if (!number || *number != std::trunc(*number) || *number < lowest || *number > highest)
        return std::nullopt;
    return vb::Variant(static_cast<long long>(*number));
}

std::optional<vb::Variant> parseFractional(const QString& text, QStringView mask) {
    auto number = parseExact(text);
    if (!number)
        return std::nullopt;
    if (const int decimals = vb::MaskDecimals(mask); decimals >= 0) {
        *number = vb::RoundHalfUp(*number, decimals);
        if (std::fabs(*number) * std::pow(10.0, decimals) >= 1e15)
            return std::nullopt;
    }
    return vb::Variant(*number + 0.0);  // no "-0"
}

}  // namespace

QString cellText(const vb::Variant& value, wa::FieldType type, QStringView mask) {
    if (value.isNull() || value.isEmpty())
        return {};
    try {
        switch (type) {
        case wa::FieldType::Text: return value.toString();
        case wa::FieldType::Date:
        case wa::FieldType::DateTime:
            return mask.isEmpty() ? value.toString() : vb::Format(value.toDate(), mask);
        case wa::FieldType::Float:
            // a single-precision value shows the digits it holds, not its binary tail
            if (mask.isEmpty())
                return vb::Format(QString::number(value.toDouble(), 'g', 7).toDouble(), u"");
            return vb::Format(value.toDouble(), mask);
        default: return mask.isEmpty() ? value.toString() : vb::Format(value.toDouble(), mask);
        }
    } catch (const vb::Error&) {
        return value.toString();  // a mask that does not suit the value: show it as it is
    }
}

std::optional<vb::Variant> parseCellText(const QString& text, wa::FieldType type, QStringView mask) {
    if (type == wa::FieldType::Text)
        return vb::Variant(text);
    const QString t = text.trimmed();
    if (t.isEmpty())
        return vb::Variant::null();
    switch (type) {
    case wa::FieldType::Bool: {
        if (t.compare(u"True", Qt::CaseInsensitive) == 0 || t.compare(u"Vero", Qt::CaseInsensitive) == 0)
            return vb::Variant(true);
        if (t.compare(u"False", Qt::CaseInsensitive) == 0 || t.compare(u"Falso", Qt::CaseInsensitive) == 0)
            return vb::Variant(false);
        if (const auto n = vb::ParseNumber(t))
            return vb::Variant(*n != 0);
        return std::nullopt;
    }
    case wa::FieldType::Int32:
        return parseWhole(t, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    case wa::FieldType::Int64:
        // beyond 2^63 a double no longer converts; stay well inside
        return parseWhole(t, -9.0e18, 9.0e18);
    case wa::FieldType::Float:
    case wa::FieldType::Double:
        return parseFractional(t, mask);
    case wa::FieldType::Date:
        if (const auto d = vb::ParseDate(t))
            return vb::Variant(*d);
        return std::nullopt;
    case wa::FieldType::DateTime:
        if (const auto d = vb::ParseDate(t))
            return vb::Variant(vb::DateTime{*d, 0});
        return std::nullopt;
    case wa::FieldType::Text: break;
    }
    return std::nullopt;
}

WorkAreaModel::WorkAreaModel(QObject* parent) : QAbstractTableModel(parent) {}

WorkAreaModel::~WorkAreaModel() = default;

std::vector<int> WorkAreaModel::resolve(const std::shared_ptr<wa::WorkArea>& area,
                                        const std::vector<Column>& columns) const {
    std::vector<int> fields;
    fields.reserve(columns.size());
    for (const Column& c : columns)
        fields.push_back(area && !c.field.isEmpty() ? area->field(c.field) : -1);
    return fields;
}

void WorkAreaModel::setWorkArea(std::shared_ptr<wa::WorkArea> area) {
    std::vector<int> fields = resolve(area, m_columns);
    beginResetModel();
    m_area = std::move(area);
    m_fields = std::move(fields);
    m_rows = m_area ? m_area->recordCount() : 0;
    endResetModel();
}

void WorkAreaModel::setColumns(std::vector<Column> columns) {
    std::vector<int> fields = resolve(m_area, columns);
    beginResetModel();
    m_columns = std::move(columns);
    m_fields = std::move(fields);
    endResetModel();
}

void WorkAreaModel::setColumn(int column, Column description) {
    if (column < 0 || column >= static_cast<int>(m_columns.size()))
        throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("Colonna %1 inesistente").arg(column));
    const int field = resolve(m_area, {description}).front();
    m_columns[static_cast<std::size_t>(column)] = std::move(description);
    m_fields[static_cast<std::size_t>(column)] = field;
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (m_rows > 0)
        emit dataChanged(index(0, column), index(m_rows - 1, column));
}

const Column& WorkAreaModel::column(int column) const {
    if (column < 0 || column >= static_cast<int>(m_columns.size()))
        throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("Colonna %1 inesistente").arg(column));
    return m_columns[static_cast<std::size_t>(column)];
}

void WorkAreaModel::rememberWidth(int column, int width) {
    if (column >= 0 && column < static_cast<int>(m_columns.size()))
        m_columns[static_cast<std::size_t>(column)].width = width;
}

int WorkAreaModel::fieldOf(int column) const {
    if (column < 0 || column >= static_cast<int>(m_fields.size()))
        return -1;
    return m_fields[static_cast<std::size_t>(column)];
}

wa::FieldType WorkAreaModel::typeOf(int column) const {
    const int f = fieldOf(column);
    return f >= 0 ? m_area->fieldDef(f).type : wa::FieldType::Text;
}

bool WorkAreaModel::cellExists(int row, int column) const {
    return m_area && row >= 0 && row < m_rows && row < m_area->recordCount() && column >= 0 &&
           column < static_cast<int>(m_columns.size());
}

void WorkAreaModel::refreshRows() {
    const int n = m_area ? m_area->recordCount() : 0;
    if (n > m_rows) {
        beginInsertRows({}, m_rows, n - 1);
        m_rows = n;
        endInsertRows();
    } else if (n < m_rows) {
        beginRemoveRows({}, n, m_rows - 1);
        m_rows = n;
        endRemoveRows();
    }
    // rows may also have been sorted, filtered or rewritten in place
    if (m_rows > 0 && !m_columns.empty())
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

void WorkAreaModel::refreshRow(int row) {
    if (row >= 0 && row < m_rows && !m_columns.empty())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

vb::Variant WorkAreaModel::value(int row, int column) const {
    if (!cellExists(row, column))
        return {};
    if (m_columns[static_cast<std::size_t>(column)].rowState)
        return vb::Variant(static_cast<int>(m_area->rowAt(row).status()));
    const int f = fieldOf(column);
    if (f < 0)
        return {};
    return m_area->valueAt(row, f);
}

QString WorkAreaModel::text(int row, int column) const {
    if (fieldOf(column) < 0 || !cellExists(row, column))
        return {};
    const Column& col = m_columns[static_cast<std::size_t>(column)];
    const vb::Variant v = value(row, column);
    if (!col.valueTexts.empty() && !v.isNull()) {
        for (const auto& [key, shown] : col.valueTexts)
            if (sameValue(key, v))
                return shown;
    }
    if (!col.nullText.isEmpty() && (v.isNull() || v.isEmpty()))
        return col.nullText;
    return cellText(v, typeOf(column), col.mask);
}

bool WorkAreaModel::setText(int row, int column, const QString& text) {
    if (fieldOf(column) < 0 || !cellExists(row, column)) {
        m_lastError = {vb::ErrorCode::InvalidArgument, QStringLiteral("Colonna %1 senza campo").arg(column)};
        return false;
    }
    const Column& col = m_columns[static_cast<std::size_t>(column)];
    if (!col.valueTexts.empty()) {
        for (const auto& [key, shown] : col.valueTexts)
            if (shown.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
                return setValue(row, column, key);
    }
    const auto v = col.valueTexts.empty() ? parseCellText(text, typeOf(column), col.mask) : std::nullopt;
    if (!v) {
        m_lastError = {vb::ErrorCode::TypeMismatch,
                       QStringLiteral("Il valore \"%1\" non è valido per la colonna %2")
                           .arg(text.trimmed(), m_columns[static_cast<std::size_t>(column)].caption)};
        return false;
    }
    return setValue(row, column, *v);
}

bool WorkAreaModel::setValue(int row, int column, const vb::Variant& value) {
    if (cellExists(row, column) && m_columns[static_cast<std::size_t>(column)].rowState) {
        try {
            m_area->setStatusAt(row, static_cast<wa::RowStatus>(value.toLongLong()));
        } catch (const vb::Error& e) {
            m_lastError = {e.number(), e.description()};
            return false;
        }
        refreshRow(row);
        return true;
    }
    const int f = fieldOf(column);
    if (f < 0 || !cellExists(row, column)) {
        m_lastError = {vb::ErrorCode::InvalidArgument, QStringLiteral("Colonna %1 senza campo").arg(column)};
        return false;
    }
    try {
        m_area->setValueAt(row, f, value);
    } catch (const vb::Error& e) {
        m_lastError = {e.number(), e.description()};
        return false;
    }
    refreshRow(row);  // the row's status and derived cells may show the change too
    return true;
}

const QIcon* WorkAreaModel::pictureFor(int column, const vb::Variant& value) const {
    for (const auto& [key, icon] : m_columns[static_cast<std::size_t>(column)].pictures)
        if (sameValue(key, value))
            return &icon;
    return nullptr;
}

int WorkAreaModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int WorkAreaModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant WorkAreaModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !cellExists(index.row(), index.column()))
        return {};
    const int r = index.row();
    const int c = index.column();
    const Column& col = m_columns[static_cast<std::size_t>(c)];
    switch (role) {
    case Qt::DisplayRole:
        if (col.checkBox || !col.pictures.empty())
            return {};
        return text(r, c);
    case Qt::EditRole: return text(r, c);
    case Qt::CheckStateRole: {
        if (!col.checkBox)
            return {};
        const vb::Variant v = value(r, c);
        bool on = false;
        try {
            on = !v.isNull() && v.toBool();
        } catch (const vb::Error&) {
        }
        return on ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::DecorationRole:
        if (const QIcon* icon = col.pictures.empty() ? nullptr : pictureFor(c, value(r, c)))
            return *icon;
        return {};
    case Qt::TextAlignmentRole:
        if (col.align)
            return static_cast<int>(col.align);
        return static_cast<int>(isNumeric(typeOf(c)) ? Qt::AlignRight | Qt::AlignVCenter
                                                     : Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

bool WorkAreaModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !cellExists(index.row(), index.column()))
        return false;
    if (role == Qt::CheckStateRole) {
        if (!m_columns[static_cast<std::size_t>(index.column())].checkBox)
            return false;
        return setValue(index.row(), index.column(), vb::Variant(value.toInt() == Qt::Checked));
    }
    if (role == Qt::EditRole && (flags(index) & Qt::ItemIsEditable))
        return setText(index.row(), index.column(), value.toString());
    return false;
}

QVariant WorkAreaModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < static_cast<int>(m_columns.size()))
        return m_columns[static_cast<std::size_t>(section)].caption;
    return {};
}

Qt::ItemFlags WorkAreaModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Column& col = m_columns[static_cast<std::size_t>(index.column())];
    if (col.checkBox)
        f |= Qt::ItemIsUserCheckable;
    else if (col.pictures.empty() && fieldOf(index.column()) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace grid
