// Text fields take part in the one commit before a verb: a refused check holds up the press
// of any button or option, an exit among them, and keeps the keyboard in the field; a
// passed one is checked once per verb; only a cancel that discards leaves unchecked.

#include "platform/commit_step.h"
#include "shell/field_validation.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(FieldCommit, AFieldsCheckHoldsUpEveryPressButADiscardingExit) {
    QDialog window;
    auto* field = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    auto* ok = new QPushButton(QStringLiteral("&OK"), &window);           // its verb commits too
    auto* chiudi = new QPushButton(QStringLiteral("&Chiudi"), &window);   // closes, keeping what is typed
    auto* annulla = new QPushButton(QStringLiteral("&Annulla"), &window); // discards what is typed
    auto* lire = new QRadioButton(QStringLiteral("&Lire"), &window);
    auto* euro = new QRadioButton(QStringLiteral("E&uro"), &window);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{field, other, ok, chiudi, annulla, lire, euro})
        layout->addWidget(w);
    int checks = 0, verbs = 0;
    auto* fields = new shell::FieldValidation(&window, [&](QWidget* f) {
        ++checks;
        return static_cast<QLineEdit*>(f)->text() != QStringLiteral("x");
    });
    fields->addInputs({field, other});
    fields->addButton(ok);
    fields->addButton(chiudi);
    fields->addExit(annulla);
    QObject::connect(ok, &QPushButton::clicked, &window, [&] {
        if (commitstep::commitTyped(&window)) ++verbs;
    });
    for (QPushButton* b : {chiudi, annulla})
        QObject::connect(b, &QPushButton::clicked, &window, [&] { ++verbs; });
    QObject::connect(euro, &QRadioButton::clicked, &window, [&] { ++verbs; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    enum class By { Click, Mnemonic };
    struct Case {
        const char* typed;
        QAbstractButton* button;
        Qt::Key mnemonic;
        int checks, verbs;
    };
    const Case cases[] = {
        {"x", ok, Qt::Key_O, 1, 0},  // refused: the verb does not run
        {"5", ok, Qt::Key_O, 1, 1},  // passed: checked once, not again by the verb's own commit
        {"x", chiudi, Qt::Key_C, 1, 0},  // an exit that keeps what is typed checks at its press
        {"5", chiudi, Qt::Key_C, 1, 1},
        {"x", euro, Qt::Key_U, 1, 0},  // an option chosen is a verb as a button is
        {"5", euro, Qt::Key_U, 1, 1},
        {"x", annulla, Qt::Key_A, 0, 1},  // a cancel that discards leaves the field unchecked
    };
    for (const Case& c : cases) {
        for (By by : {By::Click, By::Mnemonic}) {
            SCOPED_TRACE(std::string(c.typed) + " " + c.button->text().toStdString() +
                         (by == By::Mnemonic ? " by key" : " by a click"));
            lire->setChecked(true);
            checks = verbs = 0;
            fields->start(field);
            field->setText(QString::fromLatin1(c.typed));
            if (by == By::Mnemonic)
                QTest::keyClick(field, c.mnemonic, Qt::AltModifier);
            else
                QTest::mouseClick(c.button, Qt::LeftButton, {}, QPoint(6, c.button->height() / 2));
            QTest::qWait(300);  // a mnemonic's click comes a moment later
            EXPECT_EQ(checks, c.checks);
            EXPECT_EQ(verbs, c.verbs);
            if (c.button == euro) {
                EXPECT_EQ(euro->isChecked(), c.verbs == 1);
            }
            if (c.checks == 1 && c.verbs == 0) {
                EXPECT_EQ(QApplication::focusWidget(), field);  // the keyboard back in the field refused
            }
            // Another value passed, so that the next case's is new to the check.
            fields->start(field);
            field->setText(QStringLiteral("1"));
            fields->checkPending();
        }
    }
}

}  // namespace
