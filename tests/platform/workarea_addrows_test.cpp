/*
 * Checks how a batch of blank rows is appended to a table, with and without a callback that writes
 * starting values. Both tests first store one row holding 7 and then add three, so position 0
 * shows that earlier data is untouched while positions 1 to 3 show the new rows. The cursor must
 * end on the first new row, because later writes go through it.
 */
#include "platform/workarea.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkAreaAddNewRows, AddsNullNewRowsAfterTheExistingOnesWithTheCursorOnTheFirst) {
    wa::WorkArea w({{QStringLiteral("A"), wa::FieldType::Double}, {QStringLiteral("T"), wa::FieldType::Text, 4}});
    w.addNew();
    w.setDouble(0, 7);
    w.addNewRows(3);
    ASSERT_EQ(w.recordCount(), 4);
    EXPECT_EQ(w.absolutePosition(), 1);
    for (int pos = 1; pos < 4; ++pos) {
        EXPECT_TRUE(w.rowAt(pos).isNull(0));
        EXPECT_TRUE(w.rowAt(pos).isNull(1));
        EXPECT_EQ(w.rowAt(pos).status(), wa::StatusNew);
    }
    // The cursor is still at position 1, and T is four characters wide, so "abcdef" is cut to
    // "abcd".
    w.setText(1, QStringLiteral("abcdef"));
    EXPECT_EQ(w.getText(1), QStringLiteral("abcd"));
    EXPECT_DOUBLE_EQ(w.doubleAt(0, 0), 7);
    w.addNewRows(0);
    EXPECT_EQ(w.recordCount(), 4);
    w.addNew();  // a single row still follows them
    EXPECT_EQ(w.absolutePosition(), 4);
}

// Every new row begins with what the defaults wrote into the first, each a value of its
// own; the rows before them and the fields left unwritten stay as they were.
TEST(WorkAreaAddNewRows, EachNewRowStartsWithTheDefaultsWrittenIntoTheFirst) {
    wa::WorkArea w({{QStringLiteral("A"), wa::FieldType::Double},
                    {QStringLiteral("N"), wa::FieldType::Int32},
                    {QStringLiteral("T"), wa::FieldType::Text, 8},
                    {QStringLiteral("E"), wa::FieldType::Double}});
    w.addNew();
    w.setDouble(0, 7);
    w.addNewRows(3, [](wa::WorkArea& r) {
        r.setDouble(0, 1.5);
        r.setInt(1, 2);
        r.setText(2, QStringLiteral(" "));
    });
    ASSERT_EQ(w.recordCount(), 4);
    EXPECT_EQ(w.absolutePosition(), 1);
    EXPECT_DOUBLE_EQ(w.doubleAt(0, 0), 7);
    EXPECT_TRUE(w.rowAt(0).isNull(1));
    for (int pos = 1; pos < 4; ++pos) {
        EXPECT_DOUBLE_EQ(w.doubleAt(pos, 0), 1.5);
        EXPECT_EQ(w.rowAt(pos).getInt(1), 2);
        EXPECT_EQ(w.rowAt(pos).getText(2), QStringLiteral(" "));
        EXPECT_TRUE(w.rowAt(pos).isNull(3));
        EXPECT_EQ(w.rowAt(pos).status(), wa::StatusNew);
    }
    // Overwriting the middle new row, position 2, shows that rows 1 and 3 hold values of their own
    // and do not share them.
    w.setAbsolutePosition(2);
    w.setText(2, QStringLiteral("Versamento"));
    w.setDouble(0, 9);
    EXPECT_EQ(w.rowAt(1).getText(2), QStringLiteral(" "));
    EXPECT_EQ(w.rowAt(3).getText(2), QStringLiteral(" "));
    EXPECT_DOUBLE_EQ(w.doubleAt(3, 0), 1.5);
}

}  // namespace
