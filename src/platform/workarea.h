#pragma once

// The in-memory recordset the windows bind to grids and the engines fill: ordered
// typed fields, Null distinct from 0, a current row with BOF/EOF, a row status for
// editing windows, stable multi-key sort, typed filters, find, bookmarks and clones.
//
// Rows live in shared columnar storage; a WorkArea is a view over it (its own order,
// filter and cursor). A clone shares the rows: a value written through one view is
// seen by every other, while sort, filter and cursor stay each view's own. A row
// added through one view joins the other views when they next sort, filter or
// refresh. A row removed through one view leaves every view at once; stored rows
// never move, so a bookmark (the stored row's index) stays valid until clear().

#include "platform/vb.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class TableStamp;
}

namespace wa {

enum class FieldType { Bool, Int32, Int64, Float, Double, Date, DateTime, Text };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Double;
    int size = 0;  // text length; longer texts are cut to it on write (0: no limit)
    // False: a row added holds 0 (an empty text, a False, day 0) here until written, as
    // in a table whose fields may not be Null; writing Null still stores Null.
    bool nullWhenAdded = true;
};

// Row states kept by the editing windows.
enum RowStatus : std::int8_t { StatusNew = 0, StatusRead = 1, StatusChanged = 2, StatusDeleted = 3 };
// A sort key on the row status instead of a field (new, read, changed, deleted).
inline constexpr int StatusKey = -1;

struct Storage;  // shared rows, laid out in workarea_storage.h

class WorkArea;

// A read-only look at one stored row, handed to filters, finds and sort keys.
class RowRef {
public:
    RowRef(const Storage* s, int row) : m_s(s), m_row(row) {}
    int row() const { return m_row; }
    bool isNull(int field) const;
    double getDouble(int field) const;   // Int/Float/Double/Bool(-1/0) fields; Null -> 0
    long long getInt(int field) const;   // integer-like fields; Null -> 0
    bool getBool(int field) const;
    vb::Date getDate(int field) const;
    const QString& getText(int field) const;
    vb::Variant value(int field) const;
    RowStatus status() const;

private:
    const Storage* m_s;
    int m_row;
};

class WorkArea {
public:
    WorkArea();
    explicit WorkArea(std::vector<FieldDef> fields);
    // A copy is another view over the same rows, with the same order, filter and cursor.
    WorkArea(const WorkArea& other);
    WorkArea(WorkArea&& other) noexcept;
    WorkArea& operator=(const WorkArea& other);
    WorkArea& operator=(WorkArea&& other) noexcept;
    ~WorkArea();

    // Fields are appended before the first row is added (one appended later holds in the
    // stored rows what a row added holds); a name already present raises vb::Error.
    int appendField(const QString& name, FieldType type, int size = 0, bool nullWhenAdded = true);
    int fieldCount() const;
    int fieldIndex(QStringView name) const;  // case-insensitive; -1 when absent
    int field(QStringView name) const;       // as fieldIndex, but raises vb::Error when absent
    const FieldDef& fieldDef(int field) const;

    // ---- cursor over the visible rows (after filter and sort) ----
    int recordCount() const;
    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    int absolutePosition() const;  // 0-based position among visible rows; -1 at BOF/EOF
    void setAbsolutePosition(int pos);

    using Bookmark = int;  // a stored row's identity; stays valid across sort and filter
    Bookmark bookmark() const;
    // Moves to the row; returns false (cursor at EOF) when the row is not visible.
    bool gotoBookmark(Bookmark b);

    // ---- current-row values ----
    vb::Variant value(int field) const;
    vb::Variant value(QStringView name) const { return value(this->field(name)); }
    void setValue(int field, const vb::Variant& v);  // Empty or Null stores Null
    void setValue(QStringView name, const vb::Variant& v) { setValue(this->field(name), v); }
    bool isNull(int field) const;
    double getDouble(int field) const;
    long long getInt(int field) const;
    bool getBool(int field) const;
    vb::Date getDate(int field) const;
    const QString& getText(int field) const;
    void setDouble(int field, double v);
    void setInt(int field, long long v);
    void setBool(int field, bool v);
    void setDate(int field, vb::Date v);
    void setText(int field, const QString& v);
    void setNull(int field);

    // ---- rows ----
    // Adds a row at the end of the view (status New) and makes it current; its fields are
    // Null but where the field says otherwise (FieldDef::nullWhenAdded).
    void addNew();
    // Adds this many rows at once at the end of the view (fields as addNew, status New), for
    // a fill that knows its row count; the cursor moves to the first of them.
    void addNewRows(int count);
    // The same, each new row starting with the values `defaults` writes into the first of
    // them (the current row when it is called): a fill whose rows all begin alike pays
    // for those writes once.
    void addNewRows(int count, const std::function<void(WorkArea&)>& defaults);
    // Adds a row read from a database: status Read. The values written into it before
    // the cursor moves are its loaded values and leave it Read.
    void addLoaded();
    // Kept for the shape of the callers' code: rows are written in place.
    void update() {}
    // Removes the current row from the storage; the cursor moves to the next row.
    void deleteRow();
    // Empties the storage (fields kept).
    void clear();
    // Room for this many stored rows in all, so that a long load does not regrow its columns.
    void reserve(int rows);

    // Status bookkeeping for editing windows: writing a value into a Read row makes it
    // Changed; markDeleted toggles Deleted and back to the status it had.
    RowStatus status() const;
    void setStatus(RowStatus s);
    void setStatusAt(int pos, RowStatus s);  // by visible position
    void markDeleted();
    void setTrackChanges(bool on);  // on by default

    // ---- sort, filter, find ----
    struct SortKey {
        int field;
        bool descending = false;
    };
    // Stable sort of the visible rows (a key's field may be StatusKey); Null is the lowest value (first ascending, last
    // descending), texts compare without regard to case, True (-1) is below False (0).
    // Equal keys keep the stored order. The current row stays current.
    void sort(const std::vector<SortKey>& keys);
    void clearSort();  // back to storage order
    using Predicate = std::function<bool(const RowRef&)>;
    // Keeps only the rows for which the predicate holds (applied to all stored rows,
    // in the current sort order); the cursor moves to the first visible row.
    void setFilter(Predicate p);
    // Both at once, with one pass over the stored rows and one sort of those kept.
    void setFilterAndSort(Predicate p, const std::vector<SortKey>& keys);
    void clearFilter();  // the cursor moves to the first row
    bool hasFilter() const;
    // Keeps, for the rows shared by this view and its clones, the order of all rows under
    // each set of sort keys used, so that filtering again under the same keys takes no new
    // sort. Any change to the rows makes a kept order stale. For a large copy that is
    // filtered many times without being written; off by default.
    void keepSortedOrders(bool on);
    // Rebuilds the view from storage with the current sort and filter; the current row
    // stays current when still visible, else the cursor moves to the first row.
    void refresh();
    // From the current row (included) forward; stays at EOF and returns false when none.
    bool find(const Predicate& p);

    // A new view sharing the rows, with its own cursor (at the first row), no filter
    // and the same order.
    WorkArea clone() const;

    // What a store's load read from its table (nullptr when none), so that its save
    // can refuse to write over another copy's changes. Shared by clones.
    void setLoadStamp(std::shared_ptr<const db::TableStamp> stamp);
    const db::TableStamp* loadStamp() const;

    // ---- direct access for engines and grids, by visible position ----
    RowRef rowAt(int pos) const;
    int storageRow(int pos) const;
    double doubleAt(int pos, int field) const;  // unchecked: the hot path of engine passes
    // The stored values of a Double or Float field, indexed by storageRow, for a pass that
    // reads a few fields over many rows (a Null reads 0); nullptr for other types. Valid
    // until a row is added or the rows cleared.
    const double* realsOf(int field) const;
    // The same for an Int32, Int64 or Date field (the serial day) as getInt reads it, a Bool
    // field (1 or 0, as getBool reads it), and a Text field as getText reads it.
    const std::int64_t* wholesOf(int field) const;
    const QString* textsOf(int field) const;
    // The stored values of a Double field for a pass that rewrites a figure derived from
    // other fields over many rows (a plan's instalments and residuals), indexed by
    // storageRow: written in place, no row status changes, every cell of the field no
    // longer Null. nullptr for other types.
    double* derivedRealsOf(int field);
    vb::Variant valueAt(int pos, int field) const;
    void setValueAt(int pos, int field, const vb::Variant& v);

private:
    int currentStorageRow() const;
    void attach();
    void detach();
    void rebuild(bool keepCurrent);
    void dropRow(int row);  // a stored row was removed through some view
    void viewChanged() { m_posOfValid = false; }
    void write(int row, int field, const vb::Variant& v);
    void touch(int row);
    [[noreturn]] static void noCurrentRow();
    std::shared_ptr<Storage> m_s;
    std::vector<int> m_view;  // storage rows visible, in order
    std::vector<SortKey> m_sort;
    Predicate m_filter;
    int m_pos = -1;  // -1 BOF; m_view.size() EOF
    bool m_track = true;
    int m_loadingRow = -1;  // row added by addLoaded, still being filled
    mutable std::vector<int> m_posOf;  // stored row -> position, built on demand
    mutable bool m_posOfValid = false;
};

}  // namespace wa

#include "platform/workarea_storage.h"
