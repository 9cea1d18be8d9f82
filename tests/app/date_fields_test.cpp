// The date fields of the elaboration settings, the TEG analysis and the mortgage
// parameters typed as a user types them: a click in a part of the date, digits, then Tab.

#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/program_environment.h"
#include "elaboration/frmVORElaborazioniSet.h"
#include "engine/results.h"
#include "mortgage/frmZELCreaDB.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/prompt_double.h"
#include "schema/date_bounds.h"
#include "shell/shared_state.h"
#include "teg_ui/frmVORAnalisiTEG.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using fixture::d;

struct Window {
    const char* name;
    // Opens the window, shown and active, and gives its first date field.
    std::function<datepicker::DTPicker*(std::unique_ptr<QWidget>&)> open;
    vb::Date first;  // the earliest date the field takes
    const char* title;  // of its boxes
    // The field of the period's end (the first due date) and what the window does when
    // it is left before the start.
    std::function<datepicker::DTPicker*(QWidget&)> end;
    std::function<void(QWidget&, datepicker::DTPicker& end, const prompt::ScriptedPrompt&)> endBeforeStart;
};

class DateFields : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
        vb::setFixedToday(d(2024, 5, 17));
        f.addMovement({.booked = d(2010, 1, 4), .euro = 1000});
        f.addMovement({.booked = d(2010, 6, 30), .euro = 500, .segno = "A"});
        env.openAccount();
    }
    void TearDown() override {
        env.closeAccount();
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }
    static bool shown(QWidget& w) {
        w.show();
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    }

    fixture::FreshRegistry registry;
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use{prompts};
    engine::EngineResults results;

    const std::vector<Window> windows = {
        {"elaboration settings",
         [this](std::unique_ptr<QWidget>& w) -> datepicker::DTPicker* {
             auto* dlg = new frmVORElaborazioniSet(results);
             w.reset(dlg);
             return shown(*dlg) ? dlg->DTPicker1[0] : nullptr;
         },
         schema::kFirstAcceptedDate, "VOR",
         [](QWidget& w) { return static_cast<frmVORElaborazioniSet&>(w).DTPicker1[1]; },
         [](QWidget& w, datepicker::DTPicker&, const prompt::ScriptedPrompt&) {
             // Its rule follows a date typed and left as it follows the calendar's close-up.
             EXPECT_FALSE(static_cast<frmVORElaborazioniSet&>(w).cmdOK->isEnabled());
         }},
        {"TEG analysis",
         [](std::unique_ptr<QWidget>& w) -> datepicker::DTPicker* {
             auto* teg = new frmVORAnalisiTEG;
             w.reset(teg);
             if (!shown(*teg)) return nullptr;
             teg->activated();
             return teg->DTPicker1[0];
         },
         schema::kFirstAcceptedDate, "VOR",
         [](QWidget& w) { return static_cast<frmVORAnalisiTEG&>(w).DTPicker1[1]; },
         [](QWidget& w, datepicker::DTPicker&, const prompt::ScriptedPrompt&) {
             EXPECT_FALSE(static_cast<frmVORAnalisiTEG&>(w).cmdOK->isEnabled());
         }},
        {"mortgage parameters",
         [](std::unique_ptr<QWidget>& w) -> datepicker::DTPicker* {
             auto* zel = new frmZELCreaDB;
             w.reset(zel);
             if (!shown(*zel)) return nullptr;
             zel->txtCodice()->setText(QStringLiteral("PROVA"));  // the field the window starts in
             return zel->DTPicker1();
         },
         schema::kFirstMortgageDate, "ZEL",
         [](QWidget& w) { return static_cast<frmZELCreaDB&>(w).DTPicker2(); },
         [](QWidget&, datepicker::DTPicker& end, const prompt::ScriptedPrompt& prompts) {
             const auto boxes = prompts.messages();
             ASSERT_EQ(boxes.size(), 1u);
             EXPECT_EQ(boxes[0].text, "Attenzione !!\r\nLa data di Prima Scadenza deve essere successiva alla "
                                      "Data Accensione");
             EXPECT_TRUE(end.lineEdit()->hasFocus());
         }},
    };
};

// The point of the field a click at `position` of its text needs; past the text's end
// for its length.
QPoint pointOf(QLineEdit& edit, int position) {
    if (position == edit.text().size()) return {edit.width() - 4, edit.height() / 2};
    for (int x = 0; x < edit.width(); ++x)
        if (edit.cursorPositionAt(QPoint(x, edit.height() / 2)) == position) return {x, edit.height() / 2};
    ADD_FAILURE() << "no point of the field puts the cursor at " << position;
    return {};
}

TEST_F(DateFields, AClickedPartTakesTheDigitsAndADateOutsideIsRefusedWithItsBox) {
    const vb::Date before = d(2010, 2, 1);  // "01/02/2010"
    const QString last = schema::kLastAcceptedDate.toString();
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        const QString limits = QStringLiteral(" fuori dai limiti (%1 - %2)").arg(window.first.toString(), last);
        const struct {
            int clickedAt;  // 1 the day's middle, 4 the month's, 8 the year's, 10 after the text
            QString keys;
            vb::Date expected;
            QString box;  // the refusal, if any
        } cases[] = {
            {1, QStringLiteral("15"), d(2010, 2, 15), {}},
            {1, QStringLiteral("01102012"), d(2012, 10, 1), {}},
            {4, QStringLiteral("11"), d(2010, 11, 1), {}},
            {8, QStringLiteral("2019"), d(2019, 2, 1), {}},
            {10, QStringLiteral("2019"), d(2019, 2, 1), {}},
            {10, QStringLiteral("24"), d(2024, 2, 1), {}},  // two digits, the program's way
            {1, QStringLiteral("31"), before, QStringLiteral("Data non valida: 31/02/2010")},
            {8, QString::number(window.first.year() - 1), before,
             QStringLiteral("Data 01/02/%1").arg(window.first.year() - 1) + limits},
            {10, QStringLiteral("2100"), before, QStringLiteral("Data 01/02/2100") + limits},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.clickedAt << " " << c.keys.toStdString());
            std::unique_ptr<QWidget> w;
            datepicker::DTPicker* field = window.open(w);
            ASSERT_NE(field, nullptr);
            field->setValue(before);
            prompts.clear();
            QLineEdit* edit = field->lineEdit();
            QTest::mouseClick(edit, Qt::LeftButton, {}, pointOf(*edit, c.clickedAt));
            QApplication::processEvents();  // the check of the field left for this one
            QTest::keyClicks(edit, c.keys);
            QTest::keyClick(edit, Qt::Key_Tab);
            for (int i = 0; i < 3; ++i) QApplication::processEvents();  // the boxes come after the focus moved
            EXPECT_EQ(field->Value(), c.expected);
            EXPECT_EQ(edit->text(), c.expected.toString());
            const auto boxes = prompts.messages();
            if (c.box.isEmpty()) {
                EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
                continue;
            }
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.box);
            EXPECT_EQ(boxes[0].title, QString::fromLatin1(window.title));
            EXPECT_EQ(boxes[0].icon, prompt::Icon::Exclamation);
        }
    }
}

// The window's own check follows the date typed as it followed the date picked.
TEST_F(DateFields, TheWindowsCheckTheDateTypedAsBefore) {
    for (const Window& window : windows) {
        SCOPED_TRACE(window.name);
        std::unique_ptr<QWidget> w;
        datepicker::DTPicker* start = window.open(w);
        ASSERT_NE(start, nullptr);
        datepicker::DTPicker* end = window.end(*w);
        start->setValue(d(2010, 2, 1));
        end->setValue(d(2010, 3, 1));
        prompts.clear();
        QLineEdit* edit = end->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton, {}, pointOf(*edit, 8));
        QApplication::processEvents();
        QTest::keyClicks(edit, QStringLiteral("2009"));
        QTest::keyClick(edit, Qt::Key_Tab);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        EXPECT_EQ(end->Value(), d(2009, 3, 1));
        window.endBeforeStart(*w, *end, prompts);
    }
}

}  // namespace
