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
    w.setText(1, QStringLiteral("abcdef"));
    EXPECT_EQ(w.getText(1), QStringLiteral("abcd"));
    EXPECT_DOUBLE_EQ(w.doubleAt(0, 0), 7);
    w.addNewRows(0);
    EXPECT_EQ(w.recordCount(), 4);
    w.addNew();  // a single row still follows them
    EXPECT_EQ(w.absolutePosition(), 4);
}

}  // namespace
