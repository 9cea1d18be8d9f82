/*
 * Holds a table in memory as typed columns in a Storage that several WorkArea views can share,
 * each with its own list of storage row numbers, cursor, sort and filter. A value written through
 * one view is seen by the others at once, but an added row reaches them when they rebuild. A
 * deleted row is flagged and taken out of the registered views, so row numbers hold until clear().
 * Changes to rows, statuses or sorted fields must raise Storage::changes, or sortedOrder hands out
 * an outdated order.
 */
#include "platform/workarea.h"

#include "platform/error.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace wa {

using detail::Column;
using detail::SecondsPerDay;
using detail::Slot;

namespace {

// Flipping this bit turns signed 64-bit order into unsigned order: 0 becomes 0x8000000000000000
// and -1 becomes 0x7FFFFFFFFFFFFFFF, just below it.
constexpr std::uint64_t SignBit = std::uint64_t(1) << 63;

// Bool, the integers, Date and DateTime share the integer slot, so the column's type, not its
// slot, must decide how a whole number is read back.
Slot slotOf(FieldType t) {
    switch (t) {
    case FieldType::Float:
    case FieldType::Double:
        return Slot::Real;
    case FieldType::Text:
        return Slot::Text;
    default:
        return Slot::Whole;
    }
}

// One integer per moment, growing with time, so a DateTime column sorts and compares as plain
// integers. dateTimeFromKey is its inverse.
std::int64_t dateTimeKey(const vb::DateTime& dt) {
    return std::int64_t(dt.date.serial()) * SecondsPerDay + dt.seconds;
}

vb::DateTime dateTimeFromKey(std::int64_t key) {
    std::int64_t days = key / SecondsPerDay;
    // Division truncates towards zero, so a negative key with a remainder needs one day less. With
    // 86400 seconds a day, key -1 gives days 0 and then -1, and the seconds come out as -1 + 86400
    // = 86399, the last second of day -1.
    if (key % SecondsPerDay < 0) --days;  // dates before 1899 keep a positive time of day
    return vb::DateTime{vb::Date(static_cast<std::int32_t>(days)), static_cast<int>(key - days * SecondsPerDay)};
}

const Column& columnOf(const Storage& s, int field) { return detail::checkedColumn(s, field); }

// Reuses the field check of the const overload. Casting the const away is legitimate because the
// Storage came in as non-const.
Column& columnOf(Storage& s, int field) {
    return const_cast<Column&>(columnOf(static_cast<const Storage&>(s), field));
}

// Sizes the one value vector that the slot uses, plus the null flags; the other two vectors stay
// unused. Cells already there keep their values, and new ones get 0 or an empty text under the
// field's nullWhenAdded flag.
void resizeColumn(Column& c, int rows) {
    const auto n = static_cast<std::size_t>(rows);
    switch (c.slot) {
    case Slot::Real:
        c.reals.resize(n, 0.0);
        break;
    case Slot::Whole:
        c.wholes.resize(n, 0);
        break;
    case Slot::Text:
        c.texts.resize(n);
        break;
    }
    c.nulls.resize(n, c.nullWhenAdded);
}

// One empty cell (Null unless its field says otherwise) at the end of the column: a row
// added at a time, as loads do, costs an inlined append instead of a resize.
void appendCell(Column& c) {
    switch (c.slot) {
    case Slot::Real:
        c.reals.push_back(0.0);
        break;
    case Slot::Whole:
        c.wholes.push_back(0);
        break;
    case Slot::Text:
        c.texts.emplace_back();
        break;
    }
    c.nulls.push_back(c.nullWhenAdded);
}

// Appends to every column and to the three per-row vectors, which must keep equal lengths because
// the storage row number returned here indexes them all. The row is in no view yet: the caller
// adds it to its own.
int addRow(Storage& s, RowStatus status) {
    ++s.changes;
    const int row = s.rows;
    for (Column& c : s.columns) appendCell(c);
    s.status.push_back(status);
    s.statusBeforeDelete.push_back(status);
    s.removed.push_back(0);
    s.rows = row + 1;
    return row;
}

// Also resets the value under the flag. slowDouble reads whole cells without looking at the null
// flag and counts on finding 0 there.
void storeNull(Column& c, int row) {
    switch (c.slot) {
    case Slot::Real:
        c.reals[row] = 0.0;
        break;
    case Slot::Whole:
        c.wholes[row] = 0;
        break;
    case Slot::Text:
        c.texts[row].clear();
        break;
    }
    c.nulls[row] = 1;
}

// One shared string for each text of a single ASCII character (signs, flags, codes):
// the rows holding it point at one place, so a pass reading such a field over many rows
// touches a few hot places instead of one small allocation per row.
const QString& sharedChar(char16_t ch) {
    // Built once, on the first call. Assigning one of these strings to a cell shares its character
    // data, since QString copies are implicitly shared.
    static const std::array<QString, 128> texts = [] {
        std::array<QString, 128> t;
        for (char16_t i = 0; i < 128; ++i) t[i] = QString(QChar(i));
        return t;
    }();
    return texts[ch];
}

// A size of 0 means no limit; otherwise longer text is cut without an error, so "abcd" in a field
// of size 3 is stored as "abc". The one-character branch can skip the limit because a positive
// size is at least 1. Empty text is stored as a value, not as Null.
void storeText(Column& c, int row, const QString& v) {
    if (v.size() == 1 && v.front().unicode() < 128)
        c.texts[row] = sharedChar(v.front().unicode());
    else
        c.texts[row] = (c.size > 0 && v.size() > c.size) ? v.left(c.size) : v;
    c.nulls[row] = 0;
}

// Int32 cells live in 64-bit storage, so the range has to be enforced here; the assignment itself
// would accept a larger number.
std::int64_t checkedInt32(long long v) {
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw vb::Error(vb::ErrorCode::Overflow, QStringLiteral("Overflow: %1").arg(v));
    return v;
}

// Converts the value to the column's type. A conversion that fails throws before the cell is
// assigned, so the old value and its null flag both survive.
void store(Column& c, int row, const vb::Variant& v) {
    if (v.isEmpty() || v.isNull()) {
        storeNull(c, row);
        return;
    }
    switch (c.type) {
    case FieldType::Bool:
        // True is kept as 1, not as the -1 it counts as in numbers; slowInt, slowDouble and
        // wholeKey put the sign back.
        c.wholes[row] = v.toBool() ? 1 : 0;
        break;
    case FieldType::Int32:
        c.wholes[row] = checkedInt32(v.toLongLong());
        break;
    case FieldType::Int64:
        c.wholes[row] = v.toLongLong();
        break;
    case FieldType::Float:
        c.reals[row] = vb::Single(v.toDouble());
        break;
    case FieldType::Double:
        c.reals[row] = v.toDouble();
        break;
    case FieldType::Date:
        c.wholes[row] = v.toDate().serial();
        break;
    case FieldType::DateTime:
        c.wholes[row] = dateTimeKey(v.toDateTime());
        break;
    case FieldType::Text:
        storeText(c, row, v.toString());
        // Returns early because storeText has already cleared the null flag.
        return;
    }
    c.nulls[row] = 0;
}

// Order-preserving unsigned image of a double; -0 equals 0, every NaN sorts last,
// and no value maps to 0, which the sort keeps for Null.
std::uint64_t realKey(double v) {
    // A NaN with all bits set would come out of the last line as 0, the key of Null, so each NaN
    // is first replaced by one fixed pattern.
    if (std::isnan(v)) v = std::numeric_limits<double>::quiet_NaN();
    // The comparison is also true for -0.0, which this assignment turns into +0.0; without it the
    // two zeros would get different keys.
    if (v == 0.0) v = 0.0;
    const auto u = std::bit_cast<std::uint64_t>(v);
    // Among negative doubles a larger magnitude has larger bits, so they are inverted: -1.0 gives
    // 0x400FFFFFFFFFFFFF and -2.0 the smaller 0x3FFFFFFFFFFFFFFF. Positive ones get the top bit
    // set and land above them: 1.0 gives 0xBFF0000000000000.
    return (u & SignBit) ? ~u : (u | SignBit);
}

// True (stored 1) is -1 and sorts below False.
std::int64_t wholeKey(const Column& c, int row) {
    const std::int64_t v = c.wholes[static_cast<std::size_t>(row)];
    return c.type == FieldType::Bool ? -v : v;
}

// Ascending order of two cells, with Null before any value and equal to another Null. It uses the
// same keys as sortPacked, so both sorting routes agree on NaN, zeros and booleans. Text compares
// without regard to case.
int compareCells(const Column& c, int a, int b) {
    const bool na = c.nulls[a] != 0;
    const bool nb = c.nulls[b] != 0;
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    switch (c.slot) {
    case Slot::Real: {
        const auto x = realKey(c.reals[a]);
        const auto y = realKey(c.reals[b]);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case Slot::Whole: {
        const auto x = wholeKey(c, a);
        const auto y = wholeKey(c, b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case Slot::Text:
        return QString::compare(c.texts[a], c.texts[b], Qt::CaseInsensitive);
    }
    return 0;
}

// Sort on keys packed into unsigned words: each key becomes one word (0 for Null),
// flipped when descending, and the stored row breaks ties so equal keys keep the
// stored order. Returns false when a value cannot be told from Null this way.
template <int N>
bool sortPacked(const Storage& s, const std::vector<WorkArea::SortKey>& keys, std::vector<int>& rows) {
    struct Item {
        std::uint64_t k[N];
        std::int32_t row;
    };
    std::vector<Item> items(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) items[i].row = rows[i];
    for (int j = 0; j < N; ++j) {
        const Column& c = s.columns[static_cast<std::size_t>(keys[j].field)];
        // Inverting all the bits reverses the order of a key. Null, 0 when ascending, becomes the
        // largest word and goes last when descending, as it does when sortRows reverses
        // compareCells.
        const std::uint64_t flip = keys[j].descending ? ~std::uint64_t(0) : 0;
        const std::uint8_t* nulls = c.nulls.data();
        if (c.slot == Slot::Real) {
            const double* v = c.reals.data();
            for (Item& it : items) it.k[j] = (nulls[it.row] ? 0 : realKey(v[it.row])) ^ flip;
        } else {
            const std::int64_t* v = c.wholes.data();
            const std::int64_t sign = c.type == FieldType::Bool ? -1 : 1;
            for (Item& it : items) {
                std::uint64_t k = 0;
                if (!nulls[it.row]) {
                    const std::int64_t x = sign * v[it.row];
                    // The smallest 64-bit integer would map to 0 and pass for Null. Giving up here
                    // is harmless to the caller because rows is not written until the sort is
                    // done.
                    if (x == std::numeric_limits<std::int64_t>::min()) return false;
                    k = static_cast<std::uint64_t>(x) ^ SignBit;
                }
                it.k[j] = k ^ flip;
            }
        }
    }
    // std::sort does not keep equal items in order, hence the comparison by row at the end. The
    // row is not flipped, so ties stay in stored order for descending keys too.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        for (int j = 0; j < N; ++j)
            if (a.k[j] != b.k[j]) return a.k[j] < b.k[j];
        return a.row < b.row;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = items[i].row;
    return true;
}

// rows come in stored order; the sort keeps it among equal keys.
void sortRows(const Storage& s, const std::vector<WorkArea::SortKey>& keys, std::vector<int>& rows) {
    // A status is not held in a column and a text does not fit one word, so a key on either sends
    // the whole sort to the comparing route.
    const bool packable = std::none_of(keys.begin(), keys.end(), [&](const WorkArea::SortKey& k) {
        return k.field == StatusKey || s.columns[static_cast<std::size_t>(k.field)].slot == Slot::Text;
    });
    if (packable) {
        // The key count is a template argument so that each item is a flat block of words. Four or
        // more keys, or a value that sortPacked refuses, fall through to the stable sort below.
        if (keys.size() == 1 && sortPacked<1>(s, keys, rows)) return;
        if (keys.size() == 2 && sortPacked<2>(s, keys, rows)) return;
        if (keys.size() == 3 && sortPacked<3>(s, keys, rows)) return;
    }
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        for (const WorkArea::SortKey& k : keys) {
            const int r = k.field == StatusKey
                              ? int(s.status[static_cast<std::size_t>(a)]) - int(s.status[static_cast<std::size_t>(b)])
                              : compareCells(s.columns[static_cast<std::size_t>(k.field)], a, b);
            // The sign is tested both ways instead of negating the result, and equal keys go on to
            // the next one. When all are equal the stable sort leaves the rows in stored order.
            if (r != 0) return k.descending ? r > 0 : r < 0;
        }
        return false;
    });
}

// The order of all live rows under the keys: the kept one while no row changed since it
// was taken, else a new one, kept in its place (a few key sets at most).
std::shared_ptr<const std::vector<int>> sortedOrder(Storage& s, const std::vector<WorkArea::SortKey>& keys) {
    std::vector<std::pair<int, bool>> k;
    for (const WorkArea::SortKey& key : keys) k.emplace_back(key.field, key.descending);
    auto it = std::find_if(s.sortedOrders.begin(), s.sortedOrders.end(),
                           [&k](const Storage::SortedOrder& o) { return o.keys == k; });
    // The counter taken with the order must equal the current one. A stale order with the same
    // keys is not removed but refilled below in its own entry.
    if (it != s.sortedOrders.end() && it->changes == s.changes) return it->rows;
    auto rows = std::make_shared<std::vector<int>>();
    rows->reserve(static_cast<std::size_t>(s.rows));
    for (int r = 0; r < s.rows; ++r)
        if (!s.removed[static_cast<std::size_t>(r)]) rows->push_back(r);
    // Sorted before the list of kept orders is touched, so a failure here leaves no half-filled
    // entry behind.
    sortRows(s, keys, *rows);
    if (it == s.sortedOrders.end()) {
        constexpr std::size_t kKept = 4;
        // Drops the entry that was inserted first, however recently it was used. Callers hold the
        // rows through a shared pointer, so an order still in use outlives its removal.
        if (s.sortedOrders.size() >= kKept) s.sortedOrders.erase(s.sortedOrders.begin());
        it = s.sortedOrders.insert(s.sortedOrders.end(), Storage::SortedOrder{std::move(k), 0, nullptr});
    }
    it->changes = s.changes;
    it->rows = std::move(rows);
    return it->rows;
}

}  // namespace

// ---- RowRef ----------------------------------------------------------------------------

double detail::slowDouble(const Column& c, int row) {
    // Covers the Text and Whole slots: a cell of a Real column must not come here, as it would be
    // looked up in the empty vector of whole numbers.
    if (c.slot == Slot::Text) {
        if (c.nulls[row]) return 0.0;
        return vb::Variant(c.texts[row]).toDouble();
    }
    const std::int64_t v = c.wholes[row];
    switch (c.type) {
    case FieldType::Bool:
        return v ? -1.0 : 0.0;
    case FieldType::DateTime:
        // A day count with the time as a fraction: noon on serial 2 gives 2.5.
        return static_cast<double>(v) / SecondsPerDay;
    default:
        return static_cast<double>(v);
    }
}

void detail::badField(int field) {
    throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("Campo numero %1 inesistente").arg(field));
}

void detail::badPosition(int pos) {
    throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun record alla posizione %1").arg(pos));
}

// The field number must already have been checked, since it indexes the definitions directly to
// get the name for the message.
void detail::notText(const Storage& s, int field) {
    throw vb::Error(vb::ErrorCode::TypeMismatch,
                    QStringLiteral("Il campo %1 non è di testo").arg(s.fields[static_cast<std::size_t>(field)].name));
}

long long detail::slowInt(const Column& c, int row) {
    if (c.nulls[row]) return 0;
    switch (c.slot) {
    case Slot::Whole:
        if (c.type == FieldType::Bool) return c.wholes[row] ? -1 : 0;
        // The time of day is dropped by going through the date. Plain division of the key would be
        // one day off for negative keys with a time.
        if (c.type == FieldType::DateTime) return dateTimeFromKey(c.wholes[row]).date.serial();
        return c.wholes[row];
    case Slot::Real:
        // Goes through Variant to get its rounding of halves to even: 2.5 gives 2 and 3.5 gives 4.
        return vb::Variant(c.reals[row]).toLongLong();
    case Slot::Text:
        return vb::Variant(c.texts[row]).toLongLong();
    }
    return 0;
}

bool detail::slowBool(const Column& c, int row) {
    if (c.nulls[row]) return false;
    switch (c.slot) {
    case Slot::Whole:
        return c.wholes[row] != 0;
    case Slot::Real:
        return c.reals[row] != 0.0;
    case Slot::Text:
        return vb::Variant(c.texts[row]).toBool();
    }
    return false;
}

vb::Date RowRef::getDate(int field) const {
    const Column& c = columnOf(*m_s, field);
    // Null is answered here with serial 0, that is 30/12/1899. Left to the last branch it would
    // raise an error, because Variant::toDate does not accept Null.
    if (c.nulls[m_row]) return vb::Date(0);
    switch (c.type) {
    case FieldType::Date:
        return vb::Date(static_cast<std::int32_t>(c.wholes[m_row]));
    case FieldType::DateTime:
        return dateTimeFromKey(c.wholes[m_row]).date;
    default:
        return value(field).toDate();
    }
}

// The one reader here that keeps Null apart from 0, False and empty text. Both integer types come
// out as Int and both real types as Double, so Variant comparisons do not depend on the column's
// width.
vb::Variant RowRef::value(int field) const {
    const Column& c = columnOf(*m_s, field);
    if (c.nulls[m_row]) return vb::Variant::null();
    switch (c.type) {
    case FieldType::Bool:
        return vb::Variant(c.wholes[m_row] != 0);
    case FieldType::Int32:
    case FieldType::Int64:
        return vb::Variant(static_cast<long long>(c.wholes[m_row]));
    case FieldType::Float:
    case FieldType::Double:
        return vb::Variant(c.reals[m_row]);
    case FieldType::Date:
        return vb::Variant(vb::Date(static_cast<std::int32_t>(c.wholes[m_row])));
    case FieldType::DateTime:
        return vb::Variant(dateTimeFromKey(c.wholes[m_row]));
    case FieldType::Text:
        return vb::Variant(c.texts[m_row]);
    }
    return {};
}

// ---- views -----------------------------------------------------------------------------

WorkArea::WorkArea() : m_s(std::make_shared<Storage>()) { attach(); }

// The delegated constructor has already registered this view. If a duplicate name makes
// appendField throw, the destructor still runs and takes the address out of the list again.
WorkArea::WorkArea(std::vector<FieldDef> fields) : WorkArea() {
    for (const FieldDef& f : fields) appendField(f.name, f.type, f.size, f.nullWhenAdded);
}

// Copies the view, not the data: both objects go on reading and writing the same rows. The new
// object must register itself, or deletions and clear() would not reach it.
WorkArea::WorkArea(const WorkArea& other)
    : m_s(other.m_s), m_view(other.m_view), m_sort(other.m_sort), m_filter(other.m_filter),
      m_pos(other.m_pos), m_track(other.m_track) {
    attach();
}

// The storage pointer is copied rather than moved, because the moved-from view stays registered
// and its destructor still needs the storage to detach.
WorkArea::WorkArea(WorkArea&& other) noexcept
    : m_s(other.m_s), m_view(std::move(other.m_view)), m_sort(std::move(other.m_sort)),
      m_filter(std::move(other.m_filter)), m_pos(other.m_pos), m_track(other.m_track),
      m_loadingRow(other.m_loadingRow) {
    // The moved-from view stays a valid, empty view of the same rows.
    other.m_view.clear();
    other.m_pos = -1;
    other.m_loadingRow = -1;
    other.viewChanged();
    attach();
}

WorkArea& WorkArea::operator=(const WorkArea& other) {
    if (this == &other) return *this;
    // Detaching must come before the pointer changes, since detach() works on the storage that m_s
    // points to. With the same storage the view is already listed, and attaching again would list
    // it twice.
    if (m_s != other.m_s) {
        detach();
        m_s = other.m_s;
        attach();
    }
    m_view = other.m_view;
    m_sort = other.m_sort;
    m_filter = other.m_filter;
    m_pos = other.m_pos;
    m_track = other.m_track;
    // The exemption for a row being loaded stays with the source view; writes through this one
    // count as changes if tracking is on.
    m_loadingRow = -1;
    viewChanged();
    return *this;
}

WorkArea& WorkArea::operator=(WorkArea&& other) noexcept {
    if (this == &other) return *this;
    if (m_s != other.m_s) {
        detach();
        m_s = other.m_s;
        attach();
    }
    m_view = std::move(other.m_view);
    m_sort = std::move(other.m_sort);
    m_filter = std::move(other.m_filter);
    m_pos = other.m_pos;
    m_track = other.m_track;
    // Unlike copying, moving takes the loading state along, so a view handed over in the middle of
    // a load goes on filling its row without marking it changed.
    m_loadingRow = other.m_loadingRow;
    other.m_view.clear();
    other.m_pos = -1;
    other.m_loadingRow = -1;
    other.viewChanged();
    viewChanged();
    return *this;
}

WorkArea::~WorkArea() { detach(); }

// The list holds plain addresses, so each view has to be in it once for as long as it lives and
// out of it before it dies.
void WorkArea::attach() { m_s->views.push_back(this); }

void WorkArea::detach() {
    auto& views = m_s->views;
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void WorkArea::noCurrentRow() {
    throw vb::Error(vb::ErrorCode::DatabaseNoRow, QStringLiteral("Nessun record corrente"));
}

// ---- fields ----------------------------------------------------------------------------

int WorkArea::appendField(const QString& name, FieldType type, int size, bool nullWhenAdded) {
    if (fieldIndex(name) >= 0)
        throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("Campo \"%1\" già presente").arg(name));
    // The size counts for text fields alone, and a negative one becomes 0, meaning no limit.
    m_s->fields.push_back(FieldDef{name, type, type == FieldType::Text ? std::max(size, 0) : 0, nullWhenAdded});
    Column c;
    c.type = type;
    c.slot = slotOf(type);
    c.size = m_s->fields.back().size;
    c.nullWhenAdded = nullWhenAdded ? 1 : 0;
    // Rows that already exist get a cell for the new field, so the column is as long as the others
    // before it joins them.
    resizeColumn(c, m_s->rows);
    m_s->columns.push_back(std::move(c));
    ++m_s->changes;
    return fieldCount() - 1;
}

int WorkArea::fieldCount() const { return static_cast<int>(m_s->fields.size()); }

// Compares names without regard to case and returns -1 if none matches; field() turns that into an
// error.
int WorkArea::fieldIndex(QStringView name) const {
    const auto& fields = m_s->fields;
    // Case folding maps one code unit to one, so names of other lengths never match.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.size() == name.size() &&
            QStringView(fields[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int WorkArea::field(QStringView name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw vb::Error(vb::ErrorCode::InvalidArgument,
                        QStringLiteral("Campo \"%1\" inesistente").arg(name.toString()));
    return i;
}

const FieldDef& WorkArea::fieldDef(int field) const {
    // Called for its check of the field number; the column itself is not used.
    columnOf(*m_s, field);
    return m_s->fields[static_cast<std::size_t>(field)];
}

// ---- cursor ----------------------------------------------------------------------------

void WorkArea::moveFirst() {
    // On an empty view 0 equals recordCount(), the position past the last row, so there is still
    // no current row.
    m_pos = 0;
    // Moving the cursor ends the loading of a row: from here on a write to it marks it changed.
    // The other cursor moves do the same.
    m_loadingRow = -1;
}

void WorkArea::moveLast() {
    m_pos = recordCount() - 1;
    m_loadingRow = -1;
}

void WorkArea::movePrevious() {
    if (m_pos >= 0) --m_pos;
    m_loadingRow = -1;
}

int WorkArea::absolutePosition() const { return (bof() || eof()) ? -1 : m_pos; }

void WorkArea::setAbsolutePosition(int pos) {
    // Limits the position to one step outside either end: with 3 rows, 10 becomes 3 and -5 becomes
    // -1.
    m_pos = std::clamp(pos, -1, recordCount());
    m_loadingRow = -1;
}

// A bookmark is a storage row number, so it survives sorting and filtering. After clear()
// numbering starts again at 0, and an old bookmark could then match a different row.
WorkArea::Bookmark WorkArea::bookmark() const { return currentStorageRow(); }

bool WorkArea::gotoBookmark(Bookmark b) {
    m_loadingRow = -1;
    if (!m_posOfValid) {
        // Inverse of m_view, from storage row to position, with -1 for rows that this view does
        // not show. It is built on the first jump and reused, so a run of jumps costs one pass
        // over the rows.
        m_posOf.assign(static_cast<std::size_t>(m_s->rows), -1);
        for (std::size_t i = 0; i < m_view.size(); ++i) m_posOf[static_cast<std::size_t>(m_view[i])] = static_cast<int>(i);
        m_posOfValid = true;
    }
    if (b >= 0 && b < static_cast<int>(m_posOf.size()) && m_posOf[static_cast<std::size_t>(b)] >= 0) {
        m_pos = m_posOf[static_cast<std::size_t>(b)];
        return true;
    }
    // A row that is filtered out, deleted or unknown leaves the cursor past the last row rather
    // than where it was.
    m_pos = recordCount();
    return false;
}

// ---- values ----------------------------------------------------------------------------

vb::Variant WorkArea::value(int field) const { return RowRef(m_s.get(), currentStorageRow()).value(field); }
long long WorkArea::getInt(int field) const { return RowRef(m_s.get(), currentStorageRow()).getInt(field); }
bool WorkArea::getBool(int field) const { return RowRef(m_s.get(), currentStorageRow()).getBool(field); }
vb::Date WorkArea::getDate(int field) const { return RowRef(m_s.get(), currentStorageRow()).getDate(field); }
const QString& WorkArea::getText(int field) const { return RowRef(m_s.get(), currentStorageRow()).getText(field); }

namespace {

// A value written moves rows only in the kept orders that sort by its field: the others
// stay valid, so that writing a flag over a large set costs no new sort.
void valueWritten(Storage& s, int field) {
    for (const Storage::SortedOrder& o : s.sortedOrders)
        for (const auto& key : o.keys)
            if (key.first == field) {
                // One step of the counter outdates all the kept orders at once, so the first match
                // is enough.
                ++s.changes;
                return;
            }
}

}  // namespace

// Turns a read row into a changed one; new, changed and deleted rows keep their status. Tracking
// is a setting of the view, so the same write through a view with tracking off leaves the status
// alone.
void WorkArea::touch(int row) {
    if (m_track && row != m_loadingRow && m_s->status[static_cast<std::size_t>(row)] == StatusRead) {
        m_s->status[static_cast<std::size_t>(row)] = StatusChanged;
        ++m_s->changes;  // a status sort moves the row
    }
}

// The common path for writes that need a conversion. The value is stored first, so a failed
// conversion raises no counter and changes no status.
void WorkArea::write(int row, int field, const vb::Variant& v) {
    store(columnOf(*m_s, field), row, v);
    valueWritten(*m_s, field);
    touch(row);
}

void WorkArea::setValue(int field, const vb::Variant& v) { write(currentStorageRow(), field, v); }

// Stores directly in a real column and skips the Variant; other types convert through write(). A
// Float field rounds to single precision here, so what is read back equals what store() would have
// kept.
void WorkArea::setDouble(int field, double v) {
    const int row = currentStorageRow();
    Column& c = columnOf(*m_s, field);
    if (c.slot != Slot::Real) {
        write(row, field, vb::Variant(v));
        return;
    }
    c.reals[row] = c.type == FieldType::Float ? vb::Single(v) : v;
    c.nulls[row] = 0;
    valueWritten(*m_s, field);
    touch(row);
}

void WorkArea::setInt(int field, long long v) {
    const int row = currentStorageRow();
    Column& c = columnOf(*m_s, field);
    // Bool, Date and DateTime are whole-number columns as well, but their cells are coded
    // differently, so the test is on the type and not on the slot.
    if (c.type != FieldType::Int32 && c.type != FieldType::Int64) {
        write(row, field, vb::Variant(v));
        return;
    }
    c.wholes[row] = c.type == FieldType::Int32 ? checkedInt32(v) : v;
    c.nulls[row] = 0;
    valueWritten(*m_s, field);
    touch(row);
}

// The typed setters store directly when the field has their type; any other field
// converts as setValue does.
void WorkArea::setBool(int field, bool v) {
    const int row = currentStorageRow();
    Column& c = columnOf(*m_s, field);
    if (c.type != FieldType::Bool) {
        write(row, field, vb::Variant(v));
        return;
    }
    c.wholes[row] = v ? 1 : 0;
    c.nulls[row] = 0;
    valueWritten(*m_s, field);
    touch(row);
}

void WorkArea::setDate(int field, vb::Date v) {
    const int row = currentStorageRow();
    Column& c = columnOf(*m_s, field);
    // A DateTime field also takes the converting path, which stores the date at midnight.
    if (c.type != FieldType::Date) {
        write(row, field, vb::Variant(v));
        return;
    }
    c.wholes[row] = v.serial();
    c.nulls[row] = 0;
    valueWritten(*m_s, field);
    touch(row);
}

void WorkArea::setText(int field, const QString& v) {
    const int row = currentStorageRow();
    Column& c = columnOf(*m_s, field);
    // Text given to a field of another type is parsed by Variant's rules, with "," as the decimal
    // separator, and raises an error if it cannot be read.
    if (c.type != FieldType::Text) {
        write(row, field, vb::Variant(v));
        return;
    }
    storeText(c, row, v);
    valueWritten(*m_s, field);
    touch(row);
}
void WorkArea::setNull(int field) { write(currentStorageRow(), field, vb::Variant::null()); }

// ---- rows ------------------------------------------------------------------------------

void WorkArea::addNew() {
    // The row joins the end of this view whatever its sort or filter say; it finds its place at
    // the next rebuild. Other views over the same storage do not list it until they rebuild.
    m_view.push_back(addRow(*m_s, StatusNew));
    m_pos = recordCount() - 1;
    m_loadingRow = -1;
    viewChanged();
}

void WorkArea::addNewRows(int count) {
    if (count <= 0) return;
    Storage& s = *m_s;
    ++s.changes;
    const int first = s.rows;
    const int rows = first + count;
    // Each column grows once for the whole block instead of once per row.
    for (Column& c : s.columns) resizeColumn(c, rows);
    const auto n = static_cast<std::size_t>(rows);
    s.status.resize(n, StatusNew);
    s.statusBeforeDelete.resize(n, StatusNew);
    s.removed.resize(n, 0);
    s.rows = rows;
    for (int row = first; row < rows; ++row) m_view.push_back(row);
    // Puts the cursor on the first new row: 10 rows in the view plus 3 new ones give 13 - 3 = 10,
    // the position of the first.
    m_pos = recordCount() - count;
    m_loadingRow = -1;
    viewChanged();
}

void WorkArea::addNewRows(int count, const std::function<void(WorkArea&)>& defaults) {
    if (count <= 0) return;
    const auto first = static_cast<std::ptrdiff_t>(m_s->rows);
    addNewRows(count);
    // Runs once, with the cursor on the first new row, and the cells it leaves there are copied to
    // the rest of the block. The copy runs to the end of the columns, so the callback should set
    // fields of that row and not add, delete or clear rows.
    defaults(*this);
    Storage& s = *m_s;
    for (Column& c : s.columns) {
        const auto from = c.nulls.begin() + first;
        // Null flags are copied along with the values, so a field the callback left Null is Null
        // in the whole block.
        std::fill(from + 1, c.nulls.end(), *from);
        switch (c.slot) {
        case Slot::Real:
            std::fill(c.reals.begin() + first + 1, c.reals.end(), c.reals[static_cast<std::size_t>(first)]);
            break;
        case Slot::Whole:
            std::fill(c.wholes.begin() + first + 1, c.wholes.end(), c.wholes[static_cast<std::size_t>(first)]);
            break;
        case Slot::Text:
            std::fill(c.texts.begin() + first + 1, c.texts.end(), c.texts[static_cast<std::size_t>(first)]);
            break;
        }
    }
    // The fills above bypass valueWritten, so the kept orders have to be outdated by hand.
    ++s.changes;
    // Returns to the first new row in case the callback moved the cursor.
    m_pos = recordCount() - count;
}

void WorkArea::addLoaded() {
    const int row = addRow(*m_s, StatusRead);
    m_view.push_back(row);
    m_pos = recordCount() - 1;
    // Until the cursor moves, writes to this row count as part of the load and leave it at
    // StatusRead, even with tracking on.
    m_loadingRow = row;
    viewChanged();
}

// Removes a storage row from this view, if it is there, and leaves the shared data alone. The
// position comes from the bookmark index when that is built and knows the row, else from a search
// of the view.
void WorkArea::dropRow(int row) {
    std::size_t p = m_view.size();
    if (m_posOfValid && row < static_cast<int>(m_posOf.size()) && m_posOf[static_cast<std::size_t>(row)] >= 0)
        p = static_cast<std::size_t>(m_posOf[static_cast<std::size_t>(row)]);
    else
        p = static_cast<std::size_t>(std::find(m_view.begin(), m_view.end(), row) - m_view.begin());
    if (p < m_view.size()) {
        m_view.erase(m_view.begin() + static_cast<std::ptrdiff_t>(p));
        if (static_cast<int>(p) < m_pos) --m_pos;  // the current row keeps being current
        viewChanged();
    }
    if (m_loadingRow == row) m_loadingRow = -1;
}

void WorkArea::deleteRow() {
    // Taken before the loop, since dropping the row changes what the cursor points to. The cells
    // stay in the columns and just the flag is set, so the numbers of the other rows do not shift.
    // markDeleted, by contrast, leaves the row visible with another status.
    const int row = currentStorageRow();
    ++m_s->changes;
    m_s->removed[static_cast<std::size_t>(row)] = 1;
    // Every view, this one included, forgets the row; here the cursor lands on the next one.
    for (WorkArea* v : m_s->views) v->dropRow(row);
}

void WorkArea::reserve(int rows) {
    // A total number of rows, not an addition to those present. It sets capacity alone: no row
    // appears and no view changes.
    const auto n = static_cast<std::size_t>(std::max(rows, 0));
    Storage& s = *m_s;
    for (Column& c : s.columns) {
        switch (c.slot) {
        case Slot::Real:
            c.reals.reserve(n);
            break;
        case Slot::Whole:
            c.wholes.reserve(n);
            break;
        case Slot::Text:
            c.texts.reserve(n);
            break;
        }
        c.nulls.reserve(n);
    }
    s.status.reserve(n);
    s.statusBeforeDelete.reserve(n);
    s.removed.reserve(n);
}

// Empties the rows for all the views sharing them, while the fields and each view's sort and
// filter remain for the next load.
void WorkArea::clear() {
    Storage& s = *m_s;
    ++s.changes;
    for (Column& c : s.columns) {
        c.reals.clear();
        c.wholes.clear();
        c.texts.clear();
        c.nulls.clear();
    }
    s.status.clear();
    s.statusBeforeDelete.clear();
    s.removed.clear();
    s.rows = 0;
    for (WorkArea* v : s.views) {
        v->m_view.clear();
        v->m_pos = -1;
        v->m_loadingRow = -1;
        v->viewChanged();
    }
}

RowStatus WorkArea::status() const { return m_s->status[static_cast<std::size_t>(currentStorageRow())]; }

void WorkArea::setStatus(RowStatus s) {
    // The range test relies on StatusNew being the lowest status and StatusDeleted the highest, so
    // a status added to the enumeration has to fall between them.
    if (s < StatusNew || s > StatusDeleted)
        throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("Stato di riga %1 non valido").arg(int(s)));
    m_s->status[static_cast<std::size_t>(currentStorageRow())] = s;
    ++m_s->changes;
}

void WorkArea::setStatusAt(int pos, RowStatus s) {
    if (s < StatusNew || s > StatusDeleted)
        throw vb::Error(vb::ErrorCode::InvalidArgument, QStringLiteral("Stato di riga %1 non valido").arg(int(s)));
    m_s->status[static_cast<std::size_t>(storageRow(pos))] = s;
    ++m_s->changes;
}

// Works as a switch: the first call saves the status and marks the row, the second puts the saved
// one back. A changed row goes from StatusChanged to StatusDeleted and back to StatusChanged.
void WorkArea::markDeleted() {
    const auto row = static_cast<std::size_t>(currentStorageRow());
    ++m_s->changes;
    if (m_s->status[row] == StatusDeleted) {
        m_s->status[row] = m_s->statusBeforeDelete[row];
    } else {
        m_s->statusBeforeDelete[row] = m_s->status[row];
        m_s->status[row] = StatusDeleted;
    }
}

void WorkArea::setTrackChanges(bool on) { m_track = on; }

// ---- sort, filter, find ----------------------------------------------------------------

void WorkArea::rebuild(bool keepCurrent) {
    // Remembers the storage row rather than the position, because positions lose their meaning
    // once the rows are reordered.
    const int current = (m_pos >= 0 && m_pos < recordCount()) ? m_view[static_cast<std::size_t>(m_pos)] : -1;
    const Storage& s = *m_s;
    std::vector<int> rows;
    rows.reserve(static_cast<std::size_t>(s.rows));
    // With kept orders the full sorted list is shared by all filters and each rebuild just filters
    // it. Without them, filtering comes first so that fewer rows need sorting.
    if (!m_sort.empty() && s.keepSortedOrders) {
        // The kept order already holds equal keys in stored order: filtering it gives the sort.
        const std::shared_ptr<const std::vector<int>> order = sortedOrder(*m_s, m_sort);
        if (!m_filter) rows.assign(order->begin(), order->end());
        else
            for (int r : *order)
                if (m_filter(RowRef(&s, r))) rows.push_back(r);
    } else {
        for (int r = 0; r < s.rows; ++r) {
            if (s.removed[static_cast<std::size_t>(r)]) continue;
            if (m_filter && !m_filter(RowRef(&s, r))) continue;
            rows.push_back(r);
        }
        if (!m_sort.empty()) sortRows(s, m_sort, rows);
    }
    // The new list is installed after the predicate and the sort have finished. If either throws,
    // rows and cursor are still the old ones, which setFilter and setFilterAndSort count on.
    m_view = std::move(rows);
    viewChanged();
    m_loadingRow = -1;
    m_pos = 0;
    // The current row is looked up in the new list; if the filter now hides it, the cursor stays
    // on the first row.
    if (keepCurrent && current >= 0) {
        const auto it = std::find(m_view.begin(), m_view.end(), current);
        if (it != m_view.end()) m_pos = static_cast<int>(it - m_view.begin());
    }
}

void WorkArea::sort(const std::vector<SortKey>& keys) {
    // The fields are checked before m_sort is replaced, so a bad key leaves the present sort in
    // force.
    for (const SortKey& k : keys)
        if (k.field != StatusKey) columnOf(*m_s, k.field);
    m_sort = keys;
    rebuild(true);
}

void WorkArea::clearSort() {
    m_sort.clear();
    rebuild(true);
}

void WorkArea::setFilter(Predicate p) {
    Predicate previous = std::move(m_filter);
    m_filter = std::move(p);
    try {
        // Rows are tested when the view is rebuilt, not when they are written: a row that later
        // stops matching stays visible until refresh() or another rebuild.
        rebuild(false);
    } catch (...) {
        m_filter = std::move(previous);  // a failing predicate leaves the view as it was
        throw;
    }
}

void WorkArea::setFilterAndSort(Predicate p, const std::vector<SortKey>& keys) {
    for (const SortKey& k : keys)
        if (k.field != StatusKey) columnOf(*m_s, k.field);
    // Both settings change before a single rebuild, which avoids sorting or filtering twice. The
    // old pair is kept aside so that a failure restores both together.
    Predicate previous = std::move(m_filter);
    std::vector<SortKey> previousSort = std::move(m_sort);
    m_filter = std::move(p);
    m_sort = keys;
    try {
        rebuild(false);
    } catch (...) {
        m_filter = std::move(previous);
        m_sort = std::move(previousSort);
        throw;
    }
}

void WorkArea::clearFilter() {
    m_filter = nullptr;
    rebuild(false);
}

bool WorkArea::hasFilter() const { return static_cast<bool>(m_filter); }

void WorkArea::keepSortedOrders(bool on) {
    // The setting belongs to the shared storage and so applies to all its views. Switching it off
    // frees the kept orders; the views keep the rows they already list.
    m_s->keepSortedOrders = on;
    if (!on) m_s->sortedOrders.clear();
}

// Brings in rows added through other views and applies sort and filter to values written since the
// last rebuild, keeping the current row if it is still shown.
void WorkArea::refresh() { rebuild(true); }

bool WorkArea::find(const Predicate& p) {
    m_loadingRow = -1;
    const int n = recordCount();
    // The search begins at the current row itself, so a caller looking for the next match must
    // move on first, or it finds the same row again. From before the first row it begins at 0.
    for (int i = std::max(m_pos, 0); i < n; ++i) {
        if (p(RowRef(m_s.get(), m_view[static_cast<std::size_t>(i)]))) {
            m_pos = i;
            return true;
        }
    }
    m_pos = n;
    return false;
}

// Held by the storage, so the views over the same rows share one stamp; clear() does not reset it.
void WorkArea::setLoadStamp(std::shared_ptr<const db::TableStamp> stamp) { m_s->loadStamp = std::move(stamp); }

const db::TableStamp* WorkArea::loadStamp() const { return m_s->loadStamp.get(); }

WorkArea WorkArea::clone() const {
    WorkArea c(*this);
    // The copy arrives with the filter and the filtered list, so dropping the filter needs a
    // rebuild to bring the hidden rows back. The sort is kept, and without a filter the copied
    // list serves as it is.
    if (c.m_filter) {
        c.m_filter = nullptr;
        c.rebuild(false);
    }
    c.m_pos = 0;
    return c;
}

// ---- by position -----------------------------------------------------------------------

vb::Variant WorkArea::valueAt(int pos, int field) const { return rowAt(pos).value(field); }

// Writes by position without moving the cursor. On a sorted view the row stays at that position
// until the next rebuild, even when the field is a sort key.
void WorkArea::setValueAt(int pos, int field, const vb::Variant& v) { write(storageRow(pos), field, v); }

}  // namespace wa
