#pragma once

// The layout of the rows behind a WorkArea: one typed vector per field and a null
// flag per cell, so a pass over one field walks one contiguous array. It is here,
// not in the source file, so that the accessors of engine loops inline. Code outside
// the work area goes through WorkArea and RowRef.

#include "platform/workarea.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace wa {

namespace detail {

// Which vector of a column holds its values.
enum class Slot : std::uint8_t { Real, Whole, Text };

struct Column {
    FieldType type = FieldType::Double;
    Slot slot = Slot::Real;
    int size = 0;
    std::vector<double> reals;         // Float (already rounded through float), Double
    std::vector<std::int64_t> wholes;  // Bool 0/1, Int32, Int64, Date serial, DateTime serial*86400+seconds
    std::vector<QString> texts;
    std::vector<std::uint8_t> nulls;   // a Null cell holds 0 or "" in its slot as well
    std::uint8_t nullWhenAdded = 1;    // the flag a new cell starts with
};

inline constexpr std::int64_t SecondsPerDay = 86400;

// getDouble of the whole and text slots; the real slot is read inline.
[[gnu::cold]] double slowDouble(const Column& c, int row);
// getInt and getBool of the real and text slots and of the Bool and DateTime types;
// plain whole numbers are read inline.
[[gnu::cold]] long long slowInt(const Column& c, int row);
[[gnu::cold]] bool slowBool(const Column& c, int row);
[[noreturn]] void badField(int field);
[[noreturn]] void notText(const Storage& s, int field);
[[noreturn]] void badPosition(int pos);

}  // namespace detail

struct Storage {
    std::vector<FieldDef> fields;
    std::vector<detail::Column> columns;
    std::vector<RowStatus> status;
    std::vector<RowStatus> statusBeforeDelete;  // what markDeleted gives back
    std::vector<std::uint8_t> removed;          // taken out by deleteRow; the index is never reused
    int rows = 0;                               // stored rows, removed ones included
    std::vector<WorkArea*> views;               // every view, so a removal reaches them all
    std::shared_ptr<const db::TableStamp> loadStamp;
    // A change that can move a row in a kept order (a row added or removed, a status, a
    // value of a field one sorts by) counts here, so that an older order is known stale.
    std::uint64_t changes = 0;
    // All live rows in the order of a sort, kept while keepSortedOrders holds, so that a
    // view filtered again under the same keys walks the order instead of sorting.
    struct SortedOrder {
        std::vector<std::pair<int, bool>> keys;  // field, descending
        std::uint64_t changes = 0;
        std::shared_ptr<const std::vector<int>> rows;
    };
    bool keepSortedOrders = false;
    std::vector<SortedOrder> sortedOrders;
};

inline bool RowRef::isNull(int field) const { return m_s->columns[field].nulls[m_row] != 0; }

inline double RowRef::getDouble(int field) const {
    const detail::Column& c = m_s->columns[field];
    if (c.slot == detail::Slot::Real) return c.reals[m_row];  // a Null holds 0
    return detail::slowDouble(c, m_row);
}

// The accessors of engine loops: a column's vector read directly when the slot holds
// the type asked for (a Null cell holds 0 or "" there), the rest out of line.
namespace detail {
inline const Column& checkedColumn(const Storage& s, int field) {
    if (static_cast<unsigned>(field) >= s.columns.size()) badField(field);
    return s.columns[static_cast<std::size_t>(field)];
}
}  // namespace detail

inline long long RowRef::getInt(int field) const {
    const detail::Column& c = detail::checkedColumn(*m_s, field);
    if (c.type == FieldType::Int32 || c.type == FieldType::Int64 || c.type == FieldType::Date) return c.wholes[m_row];
    return detail::slowInt(c, m_row);
}

inline bool RowRef::getBool(int field) const {
    const detail::Column& c = detail::checkedColumn(*m_s, field);
    if (c.slot == detail::Slot::Whole) return c.wholes[m_row] != 0;
    return detail::slowBool(c, m_row);
}

inline const QString& RowRef::getText(int field) const {
    const detail::Column& c = detail::checkedColumn(*m_s, field);
    if (c.slot != detail::Slot::Text) detail::notText(*m_s, field);
    return c.texts[m_row];
}

inline RowStatus RowRef::status() const { return m_s->status[m_row]; }

inline int WorkArea::recordCount() const { return static_cast<int>(m_view.size()); }
inline bool WorkArea::bof() const { return m_pos < 0 || m_view.empty(); }
inline bool WorkArea::eof() const { return m_pos >= static_cast<int>(m_view.size()) || m_view.empty(); }

inline void WorkArea::moveNext() {
    if (m_pos < static_cast<int>(m_view.size())) ++m_pos;
    m_loadingRow = -1;
}

inline int WorkArea::currentStorageRow() const {
    if (m_pos < 0 || m_pos >= static_cast<int>(m_view.size())) noCurrentRow();
    return m_view[static_cast<std::size_t>(m_pos)];
}

inline double WorkArea::getDouble(int field) const { return RowRef(m_s.get(), currentStorageRow()).getDouble(field); }
inline bool WorkArea::isNull(int field) const { return RowRef(m_s.get(), currentStorageRow()).isNull(field); }

inline int WorkArea::storageRow(int pos) const {
    if (static_cast<unsigned>(pos) >= m_view.size()) detail::badPosition(pos);
    return m_view[static_cast<std::size_t>(pos)];
}

inline RowRef WorkArea::rowAt(int pos) const { return RowRef(m_s.get(), storageRow(pos)); }

inline double WorkArea::doubleAt(int pos, int field) const {
    return RowRef(m_s.get(), m_view[static_cast<std::size_t>(pos)]).getDouble(field);
}

inline const double* WorkArea::realsOf(int field) const {
    const detail::Column& c = detail::checkedColumn(*m_s, field);
    return c.slot == detail::Slot::Real ? c.reals.data() : nullptr;
}

inline double* WorkArea::derivedRealsOf(int field) {
    detail::Column& c = const_cast<detail::Column&>(detail::checkedColumn(*m_s, field));
    if (c.slot != detail::Slot::Real || c.type != FieldType::Double) return nullptr;
    std::fill(c.nulls.begin(), c.nulls.end(), std::uint8_t{0});
    ++m_s->changes;  // a kept order on the field is stale
    return c.reals.data();
}

inline const std::int64_t* WorkArea::wholesOf(int field) const {
    const detail::Column& c = detail::checkedColumn(*m_s, field);
    const bool plain = c.type == FieldType::Int32 || c.type == FieldType::Int64 || c.type == FieldType::Date ||
                       c.type == FieldType::Bool;
    return plain ? c.wholes.data() : nullptr;
}

inline const QString* WorkArea::textsOf(int field) const {
    const detail::Column& c = detail::checkedColumn(*m_s, field);
    return c.slot == detail::Slot::Text ? c.texts.data() : nullptr;
}

}  // namespace wa
