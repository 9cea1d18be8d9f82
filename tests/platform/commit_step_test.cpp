// The user's verbs wait for what is typed: a value refused by its cell's check holds up a
// button, an auto-repeated Enter, a tick, an option and a combo box's choice alike.

#include "platform/commit_step.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "platform/workarea.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each verb runs twice against the same open cell, first with 150, which the check refuses, then
// with 50, which it accepts. The verb must have no effect in the first pass and take effect in the
// second.
TEST(CommitStep, ARefusedValueHoldsUpEveryKindOfVerbAndAPassingOneLetsItGo) {
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use{prompts};
    QDialog window;
    auto* grid = new grid::DataGrid(&window);
    auto* ok = new QPushButton(QStringLiteral("OK"), &window);
    auto* tick = new QCheckBox(QStringLiteral("Lire"), &window);
    auto* choice = new QComboBox(&window);
    choice->addItems({QStringLiteral("Uno"), QStringLiteral("Due"), QStringLiteral("Tre")});
    auto* lire = new QRadioButton(QStringLiteral("Lire"), &window);
    auto* euro = new QRadioButton(QStringLiteral("&Euro"), &window);
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{grid, ok, tick, choice, lire, euro})
        layout->addWidget(w);
    std::vector<grid::Column> cols(1);
    cols[0].field = QStringLiteral("Importo");
    grid->setColumns(cols);
    auto area = std::make_shared<wa::WorkArea>(std::vector<wa::FieldDef>{{QStringLiteral("Importo"), wa::FieldType::Double}});
    area->addNew();
    area->setValue(0, 1.0);
    area->update();
    grid->setWorkArea(area);
    grid->setAllowEdits(true);
    // The handler reads the text still in the editor and refuses anything above 100, so 150 sets
    // cancel and 50 leaves it false. The stored 1.0 would pass as well, so a refusal can only come
    // from what was typed.
    QObject::connect(grid, &grid::DataGrid::beforeColUpdate, grid, [grid](int, bool& cancel) {
        cancel = grid->currentCellText().toDouble() > 100;
    });
    int clicks = 0;
    QObject::connect(ok, &QPushButton::clicked, &window, [&clicks] { ++clicks; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Verb {
        const char* name;
        // start performs the user's gesture and ran reads the widget state it should have changed.
        // Both capture the test's locals by reference, so ran sees the values reset before each
        // pass.
        std::function<void()> start;
        std::function<bool()> ran;
    };
    const Verb verbs[] = {
        {"a click", [&] { QTest::mouseClick(ok, Qt::LeftButton); }, [&] { return clicks > 0; }},
        {"Enter held down",
         [&] {
             ok->setFocus();  // the cell left with its value: Enter is then the button's
             // The last argument marks the press as auto-repeated. QTest::keyClick sends an
             // ordinary press and release, so this event is built by hand.
             QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
             QApplication::sendEvent(ok, &repeat);
         },
         [&] { return clicks > 0; }},
        {"a tick", [&] { QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(6, tick->height() / 2)); },
         [&] { return tick->isChecked(); }},
        {"a choice by key",
         [&] {
             choice->setFocus();
             QTest::keyClick(choice, Qt::Key_Down);
         },
         [&] { return choice->currentIndex() != 0; }},
        {"an option clicked", [&] { QTest::mouseClick(euro, Qt::LeftButton, {}, QPoint(6, euro->height() / 2)); },
         [&] { return euro->isChecked(); }},
        {"an option by its mnemonic",
         [&] {
             // The key goes to the cell's own line edit, where the focus is while typing. Alt+E
             // matches the ampersand in the "&Euro" label.
             QTest::keyClick(grid->viewport()->findChild<QLineEdit*>(), Qt::Key_E, Qt::AltModifier);
             QTest::qWait(300);  // a mnemonic's click comes a moment later
         },
         [&] { return euro->isChecked(); }},
        {"an option by an arrow",
         [&] {
             lire->setFocus();
             // Sibling radio buttons exclude one another, and an arrow key both moves to the next
             // one and checks it, so Down on lire should check euro.
             QTest::keyClick(lire, Qt::Key_Down);
         },
         [&] { return euro->isChecked(); }},
    };
    for (const Verb& v : verbs) {
        for (const char* typed : {"150", "50"}) {
            SCOPED_TRACE(std::string(v.name) + " after " + typed);
            // An Escape the cell did not take closed the dialog: each verb starts on it shown.
            if (!window.isActiveWindow()) {
                window.show();
                window.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
            }
            // Everything the ran functions read goes back to its starting state before the cell is
            // opened, so a result left by the previous pass cannot count for this one. Checking
            // lire also unchecks euro.
            clicks = 0;
            tick->setChecked(false);
            choice->setCurrentIndex(0);
            lire->setChecked(true);
            grid->setFocus();
            grid->editCurrentCell();
            ASSERT_TRUE(grid->isEditing());
            grid->setCurrentCellText(QString::fromLatin1(typed));
            v.start();
            const bool refused = std::string(typed) == "150";
            EXPECT_EQ(v.ran(), !refused);
            // After 150 the typed value must still be waiting in the grid; after 50 it has been
            // taken and nothing is pending.
            EXPECT_EQ(grid->hasTypedValue(), refused);
            // A refused value leaves the editor open. The test on isEditing also keeps the key
            // from being sent to a null pointer when no line edit exists.
            if (grid->isEditing())
                QTest::keyClick(grid->viewport()->findChild<QLineEdit*>(), Qt::Key_Escape);
            grid->dropPendingCells();
        }
    }
}

}  // namespace
