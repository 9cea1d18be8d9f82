// Text fields take part in the one commit before a verb: a refused check holds the verb up
// and keeps the keyboard in the field, a passed one is checked once per verb, and a button
// whose verb never commits (an exit) leaves unchecked.

#include "platform/commit_step.h"
#include "shell/field_validation.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(FieldCommit, AFieldsCheckHoldsUpTheVerbThatCommitsAndOnlyThatOne) {
    QDialog window;
    auto* field = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    auto* ok = new QPushButton(QStringLiteral("&OK"), &window);
    auto* exit = new QPushButton(QStringLiteral("&Esci"), &window);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{field, other, ok, exit})
        layout->addWidget(w);
    int checks = 0, verbs = 0, exits = 0;
    auto* fields = new shell::FieldValidation(&window, [&](QWidget* f) {
        ++checks;
        return static_cast<QLineEdit*>(f)->text() != QStringLiteral("x");
    });
    fields->addInputs({field, other});
    fields->addButton(ok);
    fields->addButton(exit);
    QObject::connect(ok, &QPushButton::clicked, &window, [&] {
        if (commitstep::commitTyped(&window)) ++verbs;
    });
    QObject::connect(exit, &QPushButton::clicked, &window, [&] { ++exits; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    struct Case {
        const char* typed;
        QPushButton* button;
        bool byShortcut;
        int checks, verbs, exits;
    };
    const Case cases[] = {
        {"x", ok, false, 1, 0, 0},  // refused: the verb does not run
        {"x", ok, true, 1, 0, 0},   // the same by its mnemonic, the focus left in the field
        {"5", ok, false, 1, 1, 0},  // passed: checked once, not again by the verb
        {"5", ok, true, 1, 1, 0},
        {"x", exit, false, 0, 0, 1},  // an exit leaves the field unchecked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.button == ok ? " OK" : " Esci") + (c.byShortcut ? " by key" : ""));
        checks = verbs = exits = 0;
        fields->start(field);
        field->setText(QString::fromLatin1(c.typed));
        if (c.byShortcut)
            QTest::keyClick(field, c.button == ok ? Qt::Key_O : Qt::Key_E, Qt::AltModifier);
        else
            QTest::mouseClick(c.button, Qt::LeftButton);
        QTest::qWait(300);  // a mnemonic's click comes a moment later
        EXPECT_EQ(checks, c.checks);
        EXPECT_EQ(verbs, c.verbs);
        EXPECT_EQ(exits, c.exits);
        if (c.checks == 1 && c.verbs == 0) {
            EXPECT_EQ(QApplication::focusWidget(), field);  // the keyboard back in the field refused
        }
        // Another value passed, so that the next case's is new to the check.
        fields->start(field);
        field->setText(QStringLiteral("1"));
        fields->checkPending();
    }
}

}  // namespace
