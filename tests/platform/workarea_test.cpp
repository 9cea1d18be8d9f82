/*
 * Exercises a table whose rows are sorted, filtered, searched, cloned and edited through a cursor.
 * The shared fixture loads five rows with ids 1 to 5, and ids() turns a view back into a list of
 * ids, so an expected order reads as plain numbers. Stored rows are separate from the view over
 * them: sort, filter and cursor belong to one view, while values, status and deletions are seen by
 * its clones too. A row added through one view reaches a clone only when that clone is refreshed.
 */
#include "platform/error.h"
#include "platform/workarea.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using vb::Variant;
using wa::FieldType;
using wa::RowRef;
using wa::WorkArea;

namespace {

// The enumerators serve as field indexes, so their order must match the field list in sample(). A
// field appended later takes the next index, 6.
enum Field { Id, Day, Amount, Note, Flag, Rate };

vb::Date day(int d) { return vb::Date::fromYmd(2024, 1, d); }

// An empty optional means the field is never written and so stays Null, which is how the fixture
// gets its Null days and amounts.
struct Row {
    int id;
    std::optional<int> day;  // day of January 2024
    std::optional<double> amount;
    Variant note;
    bool flag = false;
};

// Five rows chosen so that every key has ties and Nulls.
const Row sampleRows[] = {
    {1, 2, 10.0, "b", true},
    {2, 1, std::nullopt, "A", false},
    {3, std::nullopt, 5.0, "a", true},
    {4, 1, 10.0, "C", false},
    {5, 2, std::nullopt, Variant::null(), false},
};

// Rows are added with addLoaded() rather than addNew(), so they keep the status Read although
// values are written into them; StatusTracking depends on that. The final moveFirst() makes each
// test start with the cursor on id 1.
WorkArea sample() {
    WorkArea w({{"Id", FieldType::Int32},
                {"Day", FieldType::Date},
                {"Amount", FieldType::Double},
                {"Note", FieldType::Text, 5},
                {"Flag", FieldType::Bool},
                {"Rate", FieldType::Float}});
    for (const Row& r : sampleRows) {
        w.addLoaded();
        w.setInt(Id, r.id);
        if (r.day) w.setDate(Day, day(*r.day));
        if (r.amount) w.setDouble(Amount, *r.amount);
        w.setValue(Note, r.note);
        w.setBool(Flag, r.flag);
    }
    w.moveFirst();
    return w;
}

// Reads by position in view order and leaves the cursor alone, so a test can call it between
// cursor checks.
std::vector<int> ids(const WorkArea& w) {
    std::vector<int> out;
    for (int pos = 0; pos < w.recordCount(); ++pos) out.push_back(static_cast<int>(w.rowAt(pos).getInt(Id)));
    return out;
}

int currentId(const WorkArea& w) { return static_cast<int>(w.getInt(Id)); }

// Returns 0 when nothing was thrown, so a comparison with a real error number also fails if the
// call succeeds. Exceptions other than vb::Error pass through to the test framework.
long errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const vb::Error& e) {
        return e.number();
    }
    return 0;
}

// Ties on one key go to the next key, and ties on all keys keep the stored order. For Day, then
// Amount descending: id 3 has no day and leads; day 1 holds 4 (10) and 2 (Null), day 2 holds 1
// (10) and 5 (Null), giving 3, 4, 2, 1, 5.
TEST(WorkArea, StableMultiKeySort) {
    using K = WorkArea::SortKey;
    struct Case {
        const char* note;
        std::vector<K> keys;
        std::vector<int> expected;
    } cases[] = {
        {"Null first, equal days keep their order", {{Day}}, {3, 2, 4, 1, 5}},
        {"descending: Null is the lowest, so last", {{Day, true}}, {1, 5, 2, 4, 3}},
        {"second key descending within each day", {{Day}, {Amount, true}}, {3, 4, 2, 1, 5}},
        {"Null amounts first, ties in stored order", {{Amount}}, {2, 5, 3, 1, 4}},
        {"texts without regard to case", {{Note}}, {5, 2, 3, 1, 4}},
        {"text key descending after a boolean", {{Flag}, {Note, true}}, {1, 3, 4, 2, 5}},
        {"True (-1) below False", {{Flag}, {Id, true}}, {3, 1, 5, 4, 2}},
        {"three keys", {{Day, true}, {Flag}, {Amount}}, {1, 5, 2, 4, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        // A fresh table for each case keeps one case's order from deciding the ties of the next.
        WorkArea w = sample();
        w.sort(c.keys);
        EXPECT_EQ(ids(w), c.expected);
        w.clearSort();
        EXPECT_EQ(ids(w), (std::vector<int>{1, 2, 3, 4, 5}));
    }
}

TEST(WorkArea, SortKeepsTheCurrentRowAndBookmarksStayValid) {
    WorkArea w = sample();
    ASSERT_TRUE(w.find([](const RowRef& r) { return r.getInt(Id) == 4; }));
    const WorkArea::Bookmark four = w.bookmark();
    // Amounts descending give 1 and 4 (both 10), 3 (5), then 2 and 5 (Null). Id 4 thus moves from
    // position 3 to position 1, and the cursor must follow it.
    w.sort({{Amount, true}, {Id}});
    EXPECT_EQ(currentId(w), 4);
    EXPECT_EQ(w.absolutePosition(), 1);
    w.moveLast();
    ASSERT_TRUE(w.gotoBookmark(four));
    EXPECT_EQ(currentId(w), 4);

    // The bookmark still names a stored row, but the view no longer shows it. The failed jump
    // leaves the cursor at the end, where reading a value raises DatabaseNoRow.
    w.setFilter([](const RowRef& r) { return r.getInt(Id) != 4; });
    EXPECT_FALSE(w.gotoBookmark(four));
    EXPECT_TRUE(w.eof());
    EXPECT_EQ(vb::ErrorCode::DatabaseNoRow, errorOf([&] { w.value(Id); }));
}

TEST(WorkArea, FilterAndFind) {
    WorkArea w = sample();
    w.moveLast();
    // getDouble() gives 0 for Null, so ids 2 and 5 fail the test just as id 3 does with 5, leaving
    // 1 and 4.
    w.setFilter([](const RowRef& r) { return r.getDouble(Amount) > 6; });
    EXPECT_TRUE(w.hasFilter());
    EXPECT_EQ(ids(w), (std::vector<int>{1, 4}));
    EXPECT_EQ(w.absolutePosition(), 0) << "the cursor moves to the first visible row";

    w.clearFilter();
    EXPECT_EQ(w.recordCount(), 5);
    auto noAmount = [](const RowRef& r) { return r.isNull(Amount); };
    ASSERT_TRUE(w.find(noAmount));
    EXPECT_EQ(currentId(w), 2);
    ASSERT_TRUE(w.find(noAmount)) << "the current row is included";
    EXPECT_EQ(currentId(w), 2);
    // The search begins at the current row, so a loop over matches must step on after each hit or
    // it would find id 2 forever.
    w.moveNext();
    ASSERT_TRUE(w.find(noAmount));
    EXPECT_EQ(currentId(w), 5);
    w.moveNext();
    EXPECT_FALSE(w.find(noAmount));
    EXPECT_TRUE(w.eof());

    w.setFilter([](const RowRef&) { return false; });
    EXPECT_TRUE(w.bof() && w.eof());
    EXPECT_EQ(w.recordCount(), 0);
}

TEST(WorkArea, FilterAndSortTogether) {
    WorkArea w = sample();
    w.setFilter([](const RowRef& r) { return r.getDouble(Amount) > 6; });
    w.moveLast();
    // The new filter replaces the old one instead of narrowing it: ids 2 and 5, hidden before for
    // lack of an amount, are back. Day 1 gives 2 and 4, day 2 gives 1 and 5.
    w.setFilterAndSort([](const RowRef& r) { return !r.isNull(Day); }, {{Day}});
    EXPECT_EQ(ids(w), (std::vector<int>{2, 4, 1, 5})) << "from all stored rows, ties in stored order";
    EXPECT_EQ(currentId(w), 2) << "the cursor moves to the first visible row";

    w.clearFilter();
    EXPECT_EQ(ids(w), (std::vector<int>{3, 2, 4, 1, 5})) << "the sort stays without the filter";

    w.setFilterAndSort([](const RowRef& r) { return r.getBool(Flag); }, {{Amount, true}, {Id}});
    EXPECT_EQ(ids(w), (std::vector<int>{1, 3}));
    const std::vector<int> before = ids(w);
    // Two ways to fail part way: a predicate that throws, and a sort key naming field 42, which
    // does not exist. Either must raise an error before the visible order changes.
    EXPECT_NE(errorOf([&] {
                  w.setFilterAndSort([](const RowRef&) -> bool { throw vb::Error(5, "bad"); }, {{Day}});
              }),
              0);
    EXPECT_NE(errorOf([&] { w.setFilterAndSort([](const RowRef&) { return true; }, {{42}}); }), 0);
    EXPECT_EQ(ids(w), before) << "a failure leaves the view as it was";

    w.addNew();
    w.setInt(Id, 6);
    w.setDouble(Amount, 20);
    w.setBool(Flag, true);
    // The row was added with its fields still blank, so it has to be filtered and sorted again
    // once they are written. Its amount of 20 puts it ahead of 1 (10) and 3 (5).
    w.refresh();
    EXPECT_EQ(ids(w), (std::vector<int>{6, 1, 3})) << "the filter and the sort hold for a row added later";
}

// Keeping sorted orders must never change a result, only how it is reached. The steps return to
// the same keys after a write, an addition and a deletion, where an outdated order would show up
// as a difference from the plain table.
TEST(WorkArea, KeptSortedOrdersGiveTheSameViews) {
    // Each step runs on a copy that keeps its sorted orders and on one that does not.
    using Step = std::function<void(WorkArea&)>;
    const auto filterBy = [](std::vector<WorkArea::SortKey> keys, int minId) {
        return [keys, minId](WorkArea& w) { w.setFilterAndSort([minId](const RowRef& r) { return r.getInt(Id) >= minId; }, keys); };
    };
    const struct {
        const char* note;
        Step step;
    } steps[] = {
        {"by day", filterBy({{Day}}, 1)},
        {"by amount, descending", filterBy({{Amount, true}}, 2)},
        {"by day again", filterBy({{Day}}, 2)},
        {"a key written", [](WorkArea& w) { w.moveFirst(); w.setDate(Day, day(9)); w.refresh(); }},
        {"by day after the write", filterBy({{Day}}, 1)},
        {"a row added", [](WorkArea& w) { w.addNew(); w.setInt(Id, 6); w.setDate(Day, day(1)); w.refresh(); }},
        {"a row deleted", [](WorkArea& w) { w.moveFirst(); w.deleteRow(); w.refresh(); }},
        {"by amount after both", filterBy({{Amount, true}, {Id}}, 1)},
        {"by status", [](WorkArea& w) { w.moveLast(); w.markDeleted(); w.setFilterAndSort(nullptr, {{wa::StatusKey}, {Id}}); }},
    };
    // Two separate tables, not clones: each step writes, and shared rows would receive every
    // change twice.
    WorkArea kept = sample(), plain = sample();
    kept.keepSortedOrders(true);
    for (const auto& s : steps) {
        s.step(kept);
        s.step(plain);
        EXPECT_EQ(ids(kept), ids(plain)) << s.note;
    }
    // Id 2 was deleted along the way. Ids 1, 4 and 5 are still Read, 3 is Changed by its new day,
    // and 6 was marked deleted, so ascending status with ties by id gives 1, 4, 5, 3, 6.
    EXPECT_EQ(ids(kept), (std::vector<int>{1, 4, 5, 3, 6})) << "read, then changed, then marked deleted";

    // A value written stales only the kept orders that sort by its field, whichever view wrote it.
    const struct {
        const char* note;
        Step step;
    } writes[] = {
        {"by amount", filterBy({{Amount, true}}, 1)},
        {"a flag written", [](WorkArea& w) { w.moveFirst(); w.setBool(Flag, !w.getBool(Flag)); w.refresh(); }},
        {"by amount after the flag", filterBy({{Amount, true}}, 1)},
        {"by day", filterBy({{Day}}, 1)},
        {"an amount written through a view by day", [](WorkArea& w) { w.moveLast(); w.setDouble(Amount, 1000); w.refresh(); }},
        {"by amount after the write", filterBy({{Amount, true}}, 1)},
    };
    for (const auto& s : writes) {
        s.step(kept);
        s.step(plain);
        EXPECT_EQ(ids(kept), ids(plain)) << s.note;
    }
}

TEST(WorkArea, CloneSharesRowsWithItsOwnCursorAndFilter) {
    WorkArea w = sample();
    w.sort({{Id, true}});
    w.setFilter([](const RowRef& r) { return r.getInt(Id) > 2; });
    w.moveLast();

    // A clone takes over the sort but neither the filter nor the cursor position: w stands on its
    // last row, id 3, while the clone starts on its first, id 5.
    WorkArea c = w.clone();
    EXPECT_FALSE(c.hasFilter());
    EXPECT_EQ(ids(c), (std::vector<int>{5, 4, 3, 2, 1})) << "same order, no filter";
    EXPECT_EQ(currentId(c), 5);
    EXPECT_EQ(currentId(w), 3);

    c.setFilter([](const RowRef& r) { return r.getBool(Flag); });
    EXPECT_EQ(ids(c), (std::vector<int>{3, 1}));
    EXPECT_EQ(ids(w), (std::vector<int>{5, 4, 3}));

    c.setDouble(Amount, 99);  // row 3, current in both views
    EXPECT_EQ(w.getDouble(Amount), 99);

    // The new row is stored for both views at once, but the clone's list of visible rows stays as
    // it was until it is refreshed. Id 6 then comes first in the descending order.
    w.addNew();
    w.setInt(Id, 6);
    w.setBool(Flag, true);
    EXPECT_EQ(ids(c), (std::vector<int>{3, 1}));
    c.refresh();
    EXPECT_EQ(ids(c), (std::vector<int>{6, 3, 1}));
}

TEST(WorkArea, DeleteRowReachesEveryView) {
    WorkArea w = sample();
    WorkArea other = w.clone();
    other.sort({{Id, true}});  // 5 4 3 2 1
    other.moveFirst();
    ASSERT_TRUE(other.find([](const RowRef& r) { return r.getInt(Id) == 2; }));
    // A bookmark taken by position, without moving the cursor; position 2 of the unsorted view is
    // id 3.
    const WorkArea::Bookmark three = w.storageRow(2);

    w.setAbsolutePosition(2);  // id 3
    // Unlike an added row, a deleted one leaves the other view at once, without a refresh. That
    // view's cursor stays on id 2 even though the row's position shifts from 3 to 2.
    w.deleteRow();
    EXPECT_EQ(currentId(w), 4) << "the cursor moves to the next row";
    EXPECT_EQ(ids(w), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(ids(other), (std::vector<int>{5, 4, 2, 1}));
    EXPECT_EQ(currentId(other), 2) << "the other view keeps its current row";
    EXPECT_FALSE(other.gotoBookmark(three));
    other.refresh();
    EXPECT_EQ(ids(other), (std::vector<int>{5, 4, 2, 1}));

    other.moveFirst();  // id 5, the last row of w
    other.deleteRow();
    w.moveLast();
    EXPECT_EQ(currentId(w), 4);
    // With no row after the deleted one, the cursor goes to the end instead of back to id 2.
    w.deleteRow();
    EXPECT_TRUE(w.eof());
    EXPECT_EQ(ids(other), (std::vector<int>{2, 1}));

    // Clearing empties the rows under both views but keeps the six field definitions.
    w.clear();
    EXPECT_EQ(other.recordCount(), 0);
    EXPECT_TRUE(other.eof());
    EXPECT_EQ(w.fieldCount(), 6);
}

TEST(WorkArea, NullIsDistinctFromZero) {
    WorkArea w = sample();
    w.addNew();
    EXPECT_TRUE(w.isNull(Amount)) << "a new row is all Null";
    w.setDouble(Amount, 0.0);
    EXPECT_FALSE(w.isNull(Amount));
    EXPECT_EQ(w.value(Amount), Variant(0.0));
    w.setValue(Amount, Variant());
    EXPECT_TRUE(w.isNull(Amount));
    EXPECT_EQ(w.value(Amount), Variant::null());
    // Reading Null as a number gives 0, so only isNull() tells the two apart.
    EXPECT_EQ(w.getDouble(Amount), 0.0);
    w.setDouble(Amount, 0.0);
    w.setInt(Id, 0);

    // Without the isNull() test, ids 2 and 5 would match as well, since their Null amounts read as
    // 0.
    w.setFilter([](const RowRef& r) { return !r.isNull(Amount) && r.getDouble(Amount) == 0; });
    EXPECT_EQ(ids(w), std::vector<int>{0});
    w.clearFilter();
    w.sort({{Amount}, {Id}});
    // Null sorts below a stored zero: 2 and 5 come first, then id 0 with amount 0, then 3 (5), 1
    // and 4 (10).
    EXPECT_EQ(ids(w), (std::vector<int>{2, 5, 0, 3, 1, 4}));
}

// A field that says so starts every way a row is added with its type's zero, not Null;
// its neighbour keeps Null, and a Null written later is still stored.
TEST(WorkArea, AFieldNotNullWhenAddedStartsAtZeroInEveryNewRow) {
    // The third value is the text width and the fourth says whether a new row starts with Null
    // there. "Free" leaves it out and serves as the contrast.
    WorkArea w({{"Amount", FieldType::Double, 0, false},
                {"Note", FieldType::Text, 5, false},
                {"Days", FieldType::Int64, 0, false},
                {"Free", FieldType::Double}});
    w.addNew();
    w.addNewRows(2);
    w.addNewRows(2, [](WorkArea& r) { r.setDouble(3, 1); });
    w.addLoaded();
    ASSERT_EQ(w.recordCount(), 6);
    for (int pos = 0; pos < w.recordCount(); ++pos) {
        SCOPED_TRACE(pos);
        const RowRef r = w.rowAt(pos);
        for (int f = 0; f < 3; ++f) EXPECT_FALSE(r.isNull(f)) << w.fieldDef(f).name.toStdString();
        EXPECT_EQ(r.value(0), Variant(0.0));
        EXPECT_EQ(r.value(1), Variant(QString()));
        EXPECT_EQ(r.getInt(2), 0);
        // The callback wrote 1 into "Free" at positions 3 and 4 only. Positions 0 to 2 and the
        // loaded row at 5 were not given a value.
        EXPECT_EQ(r.isNull(3), pos < 3 || pos == 5);
    }
    // appendField() returns the new field's index, and rows that already exist also start at zero
    // in it.
    EXPECT_EQ(w.appendField("Later", FieldType::Double, 0, false), 4);
    EXPECT_FALSE(w.rowAt(0).isNull(4));
    w.setNull(0);
    EXPECT_TRUE(w.isNull(0));
}

TEST(WorkArea, ValuesAreStoredAsTheFieldType) {
    WorkArea w = sample();
    w.setText(Note, QStringLiteral("abcdefgh"));
    EXPECT_EQ(w.getText(Note), QStringLiteral("abcde"));
    // The width counts characters, not bytes: the five accented letters fit although they take ten
    // bytes in UTF-8.
    w.setValueAt(1, Note, QStringLiteral("àèìòùxyz"));
    EXPECT_EQ(w.valueAt(1, Note), Variant("àèìòù"));

    w.setDouble(Rate, 0.1);
    // A Float field rounds to single precision, so the value read back equals the single nearest
    // to 0.1 and not the double 0.1.
    EXPECT_EQ(w.getDouble(Rate), vb::Single(0.1));
    EXPECT_EQ(w.doubleAt(0, Rate), vb::Single(0.1));
    EXPECT_EQ(w.getDouble(Flag), -1.0);
    EXPECT_EQ(w.getInt(Flag), -1);
    EXPECT_EQ(w.getDate(Day), day(2));
    // Field names are matched without regard to case; an unknown name raises an error instead of
    // giving Null.
    EXPECT_EQ(w.value(QStringLiteral("DAY")), Variant(day(2)));
    EXPECT_EQ(vb::ErrorCode::InvalidArgument, errorOf([&] { w.value(QStringLiteral("Missing")); }));
    // 2 to the power 40 does not fit a 32-bit field, and the write must fail rather than store a
    // truncated number.
    EXPECT_EQ(vb::ErrorCode::Overflow, errorOf([&] { w.setInt(Id, 1LL << 40); }));

    w.appendField(QStringLiteral("Stamp"), FieldType::DateTime);
    const vb::DateTime stamp{day(3), 45296};
    w.setValue(QStringLiteral("stamp"), stamp);
    EXPECT_EQ(w.value(6), Variant(stamp));
    w.moveNext();
    EXPECT_TRUE(w.isNull(6)) << "a field added later is Null in existing rows";
}

TEST(WorkArea, StatusTracking) {
    WorkArea w = sample();
    EXPECT_EQ(w.status(), wa::StatusRead) << "values written while loading keep a row Read";
    w.setDouble(Amount, 1);
    EXPECT_EQ(w.status(), wa::StatusChanged);

    w.moveNext();
    w.setTrackChanges(false);
    w.setDouble(Amount, 1);
    EXPECT_EQ(w.status(), wa::StatusRead);
    w.setTrackChanges(true);
    w.markDeleted();
    EXPECT_EQ(w.status(), wa::StatusDeleted);
    // Marking is a toggle: a second call takes the mark away and the row is Read again.
    w.markDeleted();
    EXPECT_EQ(w.status(), wa::StatusRead);

    w.moveNext();
    // Writing turns Read into Changed but leaves New alone, so a row that was never stored is not
    // mistaken for an edited one. Position 2 is the current row, so status() looks at the row just
    // written.
    w.setStatus(wa::StatusNew);
    w.setValueAt(2, Amount, 3.0);
    EXPECT_EQ(w.status(), wa::StatusNew);

    w.addNew();
    w.setInt(Id, 9);
    EXPECT_EQ(w.status(), wa::StatusNew);

    WorkArea c = w.clone();  // the status belongs to the row, seen by every view
    c.moveFirst();
    EXPECT_EQ(c.status(), wa::StatusChanged);

    // the status sorts like a field and is set by position too
    c.sort({{wa::StatusKey, true}, {Id}});
    // Descending status puts Changed (1) above Read (2, 4, 5) above New (3, 9). Deleted ranks
    // above them all, so id 9 at position 5 jumps to the front once its status is set.
    EXPECT_EQ(ids(c), (std::vector<int>{1, 2, 4, 5, 3, 9}));
    c.setStatusAt(5, wa::StatusDeleted);
    c.sort({{wa::StatusKey, true}, {Id}});
    EXPECT_EQ(ids(c), (std::vector<int>{9, 1, 2, 4, 5, 3}));
    EXPECT_EQ(errorOf([&] { c.setStatusAt(9, wa::StatusRead); }), vb::ErrorCode::DatabaseNoRow);
}

}  // namespace
