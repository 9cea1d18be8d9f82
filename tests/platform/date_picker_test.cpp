#include "platform/date_picker.h"
#include "platform/commit_step.h"
#include "platform/prompt_double.h"

#include <QApplication>
#include <QClipboard>
#include <QWidget>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using vb::Date;

Date d(int y, int m, int day) { return Date::fromYmd(y, m, day); }

TEST(DTPicker, TypedDatesAreReadWithTheProgramsRulesWithinTheLimits) {
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use(prompts);
    datepicker::DTPicker picker;
    picker.setMinDate(d(2000, 1, 1));
    picker.setMaxDate(d(2025, 12, 31));
    picker.setValue(d(2020, 6, 15));
    picker.show();
    int changes = 0;
    QObject::connect(&picker, &datepicker::DTPicker::Change, &picker, [&] { ++changes; });
    const struct {
        const char* text;
        Date expected;
        int changes;      // after this text
        const char* box;  // the refusal, if any
    } cases[] = {
        {"1/2/24", d(2024, 2, 1), 1, nullptr},     // two-digit year of this century
        {"01022024", d(2024, 2, 1), 1, nullptr},   // the same date: no change
        {"31/02/2024", d(2024, 2, 1), 1, "Data non valida: 31/02/2024"},
        {"31/12/1999", d(2024, 2, 1), 1, "Data 31/12/1999 fuori dai limiti (01/01/2000 - 31/12/2025)"},
        {"1/1/26", d(2024, 2, 1), 1, "Data 01/01/2026 fuori dai limiti (01/01/2000 - 31/12/2025)"},
        {"abc", d(2024, 2, 1), 1, "Data non valida: abc"},
        {"31.12.25", d(2025, 12, 31), 2, nullptr},
        {"5-3-2001", d(2001, 3, 5), 3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        prompts.clear();
        picker.lineEdit()->setText(QString::fromLatin1(c.text));
        QTest::keyClick(picker.lineEdit(), Qt::Key_Return);
        EXPECT_EQ(picker.Value(), c.expected);
        EXPECT_EQ(picker.lineEdit()->text(), c.expected.toString());
        EXPECT_EQ(changes, c.changes);
        QApplication::processEvents();  // the box comes once the key is handled
        const auto boxes = prompts.messages();
        ASSERT_EQ(boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(boxes[0].text, QString::fromLatin1(c.box));
            EXPECT_EQ(boxes[0].title, "VOR");
            EXPECT_EQ(boxes[0].icon, prompt::Icon::Exclamation);
            EXPECT_EQ(boxes[0].buttons, prompt::Buttons::OK);
        }
    }

    picker.setMaxDate(d(2001, 1, 31));  // the date is brought inside the new limits
    EXPECT_EQ(picker.Value(), d(2001, 1, 31));
    picker.setMinDate(d(2002, 1, 1));   // after the maximum: ignored
    EXPECT_EQ(picker.MinDate(), d(2000, 1, 1));
    EXPECT_EQ(changes, 3);  // set in code: no Change
}

// Where a click at `position` of the shown text leaves the cursor: the point it needs
// (after the text: a point past its end).
QPoint pointOf(QLineEdit& edit, int position) {
    if (position == edit.text().size()) return {edit.width() - 4, edit.height() / 2};
    for (int x = 0; x < edit.width(); ++x)
        if (edit.cursorPositionAt(QPoint(x, edit.height() / 2)) == position) return {x, edit.height() / 2};
    ADD_FAILURE() << "no point of the box puts the cursor at " << position;
    return {};
}

TEST(DTPicker, AClickChoosesThePartTheDigitsReplaceAndMoveOn) {
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use(prompts);
    const struct {
        bool monthOnly;
        int clickedAt;  // position in the text "01/02/2024" (or "02/2024")
        const char* keys;
        Date expected;
    } cases[] = {
        {false, 0, "15032025", d(2025, 3, 15)},  // every part in turn
        {false, 1, "01102012", d(2012, 10, 1)},  // from the middle of the day
        {false, 4, "06", d(2024, 6, 1)},         // the month only
        {false, 4, "4", d(2024, 4, 1)},          // a month from 2 is whole at once
        {false, 1, "5/3", d(2024, 3, 5)},        // the "/" after a whole part is passed
        {false, 2, "/07", d(2024, 7, 1)},        // a "/" typed moves on
        {false, 1, "3", d(2024, 2, 3)},          // a part left half typed
        {false, 8, "2019", d(2019, 2, 1)},
        {false, 8, "19", d(2019, 2, 1)},         // a two-digit year, the program's way
        {false, 8, "2018\b9", d(2019, 2, 1)},   // Backspace takes the last digit back
        {false, 10, "2019", d(2019, 2, 1)},      // after the text: the year
        {false, 10, "20190", d(2019, 2, 1)},     // a whole year takes no more
        {false, 1, "x5", d(2024, 2, 5)},         // a letter is dropped
        {true, 0, "11", d(2024, 11, 1)},
        {true, 1, "3", d(2024, 3, 1)},
        {true, 5, "2023", d(2023, 2, 1)},
        {true, 7, "99", d(1999, 2, 1)},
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
        QTest::keyClicks(edit, QString::fromLatin1(c.keys));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(picker->Value(), c.expected);
        EXPECT_EQ(changes, c.expected != d(2024, 2, 1) ? 1 : 0);
        QApplication::processEvents();
        EXPECT_TRUE(prompts.messages().empty());
    }
}

// A click selects the part it chose, and Tab the first part: what the digits replace is
// what the user sees marked.
TEST(DTPicker, ThePartChosenIsShownSelected) {
    QWidget window;
    auto* picker = new datepicker::DTPicker(&window);
    auto* after = new QLineEdit(&window);
    after->move(0, 40);
    picker->setValue(d(2024, 2, 1));
    picker->resize(160, picker->sizeHint().height());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit* edit = picker->lineEdit();
    for (const auto& [at, part] : {std::pair{1, "01"}, {4, "02"}, {7, "2024"}, {10, "2024"}}) {
        QTest::mouseClick(edit, Qt::LeftButton, {}, pointOf(*edit, at));
        EXPECT_EQ(edit->selectedText(), part) << at;
    }
    after->setFocus();
    QTest::keyClick(after, Qt::Key_Backtab);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "2024");
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(after->hasFocus());  // the picker's button takes no focus
    QTest::keyClick(after, Qt::Key_Tab);
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "01");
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

void typeDate(datepicker::DTPicker& p) {
    p.lineEdit()->selectAll();
    QTest::keyClicks(p.lineEdit(), QStringLiteral("04032021"));
}

// Every way a date is taken says so through Taken, with the date already in the box: a
// window reacting there misses none of them.
TEST(DTPicker, EveryWayADateIsTakenSaysSo) {
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use(prompts);
    const struct {
        const char* way;
        std::function<void(datepicker::DTPicker&, QLineEdit& other)> take;
    } cases[] = {
        {"leaving the box", [](datepicker::DTPicker& p, QLineEdit& other) {
             typeDate(p);
             other.setFocus();
         }},
        {"Enter", [](datepicker::DTPicker& p, QLineEdit&) {
             typeDate(p);
             QTest::keyClick(p.lineEdit(), Qt::Key_Return);
         }},
        {"the commit before a verb", [](datepicker::DTPicker& p, QLineEdit&) {
             typeDate(p);
             EXPECT_TRUE(commitstep::commitTyped(p.window()));
         }},
        {"a paste", [](datepicker::DTPicker& p, QLineEdit&) {
             QGuiApplication::clipboard()->setText(QStringLiteral("04/03/2021"));
             QTest::keyClick(p.lineEdit(), Qt::Key_V, Qt::ControlModifier);
         }},
        {"the calendar", [](datepicker::DTPicker& p, QLineEdit&) {
             p.dropDown();
             p.calendar()->setSelectedDate(QDate(2021, 3, 4));
             emit p.calendar()->clicked(QDate(2021, 3, 4));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        std::vector<Date> taken;  // outlives the window, whose box may still say so as it goes
        QWidget window;
        auto* picker = new datepicker::DTPicker(&window);
        auto* other = new QLineEdit(&window);
        other->move(0, 40);
        picker->setValue(d(2021, 6, 30));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        picker->lineEdit()->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QObject::connect(picker, &datepicker::DTPicker::Taken, picker, [&] { taken.push_back(picker->Value()); });
        c.take(*picker, *other);
        QApplication::processEvents();
        EXPECT_EQ(picker->Value(), d(2021, 3, 4));
        ASSERT_FALSE(taken.empty());
        EXPECT_EQ(taken.back(), d(2021, 3, 4));
        EXPECT_TRUE(prompts.messages().empty());
    }
}

// A window that cannot go on with the date taken stops the verb waiting for it; the
// next commit, with nothing typed, lets verbs go again.
TEST(DTPicker, AReactionRefusingTheDateStopsTheCommit) {
    QWidget window;
    auto* picker = new datepicker::DTPicker(&window);
    picker->setValue(d(2021, 6, 30));
    bool refuse = true;
    QObject::connect(picker, &datepicker::DTPicker::Taken, picker, [&] {
        if (refuse) picker->refuseTaken();
    });
    picker->lineEdit()->setText(QStringLiteral("04/03/2021"));
    EXPECT_FALSE(commitstep::commitTyped(&window));
    EXPECT_TRUE(commitstep::commitTyped(&window));
    refuse = false;
    picker->lineEdit()->setText(QStringLiteral("05/03/2021"));
    EXPECT_TRUE(commitstep::commitTyped(&window));
    EXPECT_EQ(picker->Value(), d(2021, 3, 5));
}

}  // namespace
