#include "platform/date_picker.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using vb::Date;

Date d(int y, int m, int day) { return Date::fromYmd(y, m, day); }

TEST(DTPicker, TypedDatesAreReadWithTheProgramsRulesWithinTheLimits) {
    datepicker::DTPicker picker;
    picker.setMinDate(d(2000, 1, 1));
    picker.setMaxDate(d(2025, 12, 31));
    picker.setValue(d(2020, 6, 15));
    int changes = 0;
    QObject::connect(&picker, &datepicker::DTPicker::Change, &picker, [&] { ++changes; });
    const struct {
        const char* text;
        Date expected;
        int changes;  // after this text
    } cases[] = {
        {"1/2/24", d(2024, 2, 1), 1},     // two-digit year of this century
        {"01022024", d(2024, 2, 1), 1},   // the same date: no change
        {"31/02/2024", d(2024, 2, 1), 1}, // no such date: refused
        {"31/12/1999", d(2024, 2, 1), 1}, // before the minimum
        {"1/1/26", d(2024, 2, 1), 1},     // after the maximum
        {"abc", d(2024, 2, 1), 1},
        {"31.12.25", d(2025, 12, 31), 2},
        {"5-3-2001", d(2001, 3, 5), 3},
    };
    for (const auto& c : cases) {
        picker.lineEdit()->setText(QString::fromLatin1(c.text));
        QTest::keyClick(picker.lineEdit(), Qt::Key_Return);
        EXPECT_EQ(picker.Value(), c.expected) << c.text;
        EXPECT_EQ(picker.lineEdit()->text(), c.expected.toString()) << c.text;
        EXPECT_EQ(changes, c.changes) << c.text;
    }

    picker.setMaxDate(d(2001, 1, 31));  // the date is brought inside the new limits
    EXPECT_EQ(picker.Value(), d(2001, 1, 31));
    picker.setMinDate(d(2002, 1, 1));   // after the maximum: ignored
    EXPECT_EQ(picker.MinDate(), d(2000, 1, 1));
    EXPECT_EQ(changes, 3);  // set in code: no Change
}

// Where a click at `position` of the shown text leaves the cursor: the point it needs.
QPoint pointOf(QLineEdit& edit, int position) {
    for (int x = 0; x < edit.width(); ++x)
        if (edit.cursorPositionAt(QPoint(x, edit.height() / 2)) == position) return {x, edit.height() / 2};
    ADD_FAILURE() << "no point of the box puts the cursor at " << position;
    return {};
}

TEST(DTPicker, DigitsTypedWhereAClickLeftTheCursorGoOverTheWholeDate) {
    const struct {
        bool monthOnly;
        int clickedAt;  // position in the text "01/02/2024" (or "02/2024")
        const char* keys;
        Date expected;
    } cases[] = {
        {false, 0, "15032025", d(2025, 3, 15)},  // every digit, the separators stepped over
        {false, 3, "06", d(2024, 6, 1)},         // the month only
        {false, 2, "/07", d(2024, 7, 1)},        // a separator typed on a separator steps over it
        {false, 6, "2019", d(2019, 2, 1)},
        {false, 5, "19", d(1924, 2, 1)},         // just before the year's separator: its first digits
        {false, 10, "5", d(2024, 2, 1)},         // at the end: no room, dropped
        {false, 1, "x5", d(2024, 2, 5)},         // a letter is dropped, the digit after it taken
        {true, 0, "11", d(2024, 11, 1)},
        {true, 3, "2023", d(2023, 2, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clickedAt << " " << c.keys << (c.monthOnly ? " (month)" : ""));
        QWidget window;
        auto* picker = new datepicker::DTPicker(&window);
        picker->setMonthOnly(c.monthOnly);
        picker->setValue(d(2024, 2, 1));
        picker->resize(160, picker->sizeHint().height());
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        int changes = 0;
        QObject::connect(picker, &datepicker::DTPicker::Change, picker, [&] { ++changes; });
        QLineEdit* edit = picker->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton, {}, pointOf(*edit, c.clickedAt));
        ASSERT_EQ(edit->cursorPosition(), c.clickedAt);
        ASSERT_FALSE(edit->hasSelectedText());
        QTest::keyClicks(edit, QString::fromLatin1(c.keys));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(picker->Value(), c.expected);
        EXPECT_EQ(changes, c.expected != d(2024, 2, 1) ? 1 : 0);
    }
}

TEST(DTPicker, TheCalendarDropsDownWithinTheLimitsAndPicks) {
    datepicker::DTPicker picker;
    picker.setMinDate(d(2021, 1, 1));
    picker.setMaxDate(d(2021, 12, 31));
    picker.setValue(d(2021, 6, 30));
    picker.show();
    int changes = 0, closeUps = 0;
    QObject::connect(&picker, &datepicker::DTPicker::Change, &picker, [&] { ++changes; });
    vb::Date atCloseUp;
    QObject::connect(&picker, &datepicker::DTPicker::CloseUp, &picker, [&] {
        ++closeUps;
        atCloseUp = picker.Value();
    });

    QTest::keyClick(picker.lineEdit(), Qt::Key_F4);
    ASSERT_TRUE(picker.isDroppedDown());
    EXPECT_EQ(picker.calendar()->selectedDate(), QDate(2021, 6, 30));
    EXPECT_EQ(picker.calendar()->minimumDate(), QDate(2021, 1, 1));
    EXPECT_EQ(picker.calendar()->maximumDate(), QDate(2021, 12, 31));

    picker.calendar()->setSelectedDate(QDate(2021, 3, 4));
    emit picker.calendar()->clicked(QDate(2021, 3, 4));
    EXPECT_FALSE(picker.isDroppedDown());
    EXPECT_EQ(picker.Value(), d(2021, 3, 4));
    EXPECT_EQ(picker.lineEdit()->text(), "04/03/2021");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(closeUps, 1);
    EXPECT_EQ(atCloseUp, d(2021, 3, 4));  // a CloseUp handler reads the date picked
}

}  // namespace
