// The breakdown dialog of a complex closing movement: the net total, its colour and OK
// follow the parts; a negative part is refused; Annulla changes nothing.

#include "movements/frmVORCBX.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(BreakdownTotal, MatchesOnlyWithinAThousandthOfTheRoundedAmount) {
    struct Case {
        double d, a, s, cms, totale;
        int decimali;
        bool quadra;
        double differenza;
    };
    const Case cases[] = {
        {100, 5, 15, 10, 120, 2, true, 0},            // debit: interest + charges + CMS - credit interest
        {0, 0, 0, 0, 120, 2, false, -120},           // a new breakdown
        {0, 30, 0, 0, -30, 2, true, 0},              // a credit matches through credit interest
        {10, 30, 5, 0, -30, 2, false, 15},
        {10.004, 0, 0, 0, 10, 2, true, 0},           // parts rounded first
        {1000.5, 0, 0, 0, 1000, 0, true, 0},         // Lire: halves to even
        {1001.5, 0, 0, 0, 1001, 0, false, 1},
    };
    for (const Case& c : cases) {
        const auto t = movimenti::Totale_Calcola(c.d, c.a, c.s, c.cms, c.totale, c.decimali);
        EXPECT_EQ(t.quadra, c.quadra) << c.d << " " << c.totale;
        EXPECT_NEAR(t.differenza, c.differenza, 1e-9) << c.d << " " << c.totale;
    }
}

// Runs the dialog; `steps` act on it once it is shown.
int run(frmVORCBX& dlg, const std::function<void()>& steps) {
    QTimer::singleShot(0, &dlg, steps);
    return dlg.exec();
}

void type(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

TEST(BreakdownDialog, KeyboardEntryEnablesOkAndReturnsTheRoundedParts) {
    frmVORCBX dlg;
    dlg.VTotale = 120;
    bool okBefore = true, okAfter = false;
    QColor colourBefore, colourAfter;
    QString differenza;
    const int result = run(dlg, [&] {
        okBefore = dlg.cmdOK->isEnabled();
        colourBefore = dlg.txtTotale->palette().color(QPalette::Text);
        differenza = dlg.txtDifferenza->text();
        type(dlg.txtInteressiD, "100,004");
        type(dlg.txtSpese, "15");
        type(dlg.txtCMS, "10");
        type(dlg.txtInteressiC, "5");
        okAfter = dlg.cmdOK->isEnabled();
        colourAfter = dlg.txtTotale->palette().color(QPalette::Text);
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    });
    EXPECT_FALSE(okBefore);
    EXPECT_EQ(colourBefore, QColor(0xff, 0, 0));
    EXPECT_EQ(differenza, "-120,00");
    EXPECT_TRUE(okAfter);
    EXPECT_EQ(colourAfter, QColor(0, 0, 0xff));
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(dlg.bModificato);
    EXPECT_DOUBLE_EQ(dlg.VInteressiD, 100);
    EXPECT_DOUBLE_EQ(dlg.VInteressiA, 5);
    EXPECT_DOUBLE_EQ(dlg.VSpese, 15);
    EXPECT_DOUBLE_EQ(dlg.VCms, 10);
}

TEST(BreakdownDialog, ANegativePartIsRefusedAndAnnullaChangesNothing) {
    frmVORCBX dlg;
    dlg.VTotale = 50;
    dlg.VInteressiD = 50;
    QString refused;
    bool focusKept = false, okEnabled = true;
    const int result = run(dlg, [&] {
        type(dlg.txtInteressiD, "-3");
        refused = dlg.txtInteressiD->text();
        focusKept = dlg.focusWidget() == dlg.txtInteressiD;
        okEnabled = dlg.cmdOK->isEnabled();  // the total was not recomputed: still 50
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);  // the box under correction blocks it
        QTest::mouseClick(dlg.cmdEsci, Qt::LeftButton);
    });
    EXPECT_EQ(refused, "-3,00");
    EXPECT_TRUE(focusKept);
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(dlg.bModificato);
    EXPECT_DOUBLE_EQ(dlg.VInteressiD, 50);
}

// The check judges the amount typed, not its rounding: one that shows as 0 is still
// below zero and refused the first time; left again, the box holds the 0 it shows.
TEST(BreakdownDialog, AnAmountBelowZeroIsRefusedEvenWhereItRoundsToZero) {
    frmVORCBX dlg;
    dlg.VTotale = 0;
    bool focusKept = false;
    QString shown;
    const int result = run(dlg, [&] {
        type(dlg.txtSpese, "-0,001");
        focusKept = dlg.focusWidget() == dlg.txtSpese;
        shown = dlg.txtSpese->text();
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        if (dlg.isVisible()) QTest::mouseClick(dlg.cmdEsci, Qt::LeftButton);
    });
    EXPECT_TRUE(focusKept);
    EXPECT_EQ(shown, "0,00");
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_DOUBLE_EQ(dlg.VSpese, 0);
}

// Each of the five boxes of the left column shows the focus in the program's colours
// while it has it; the buttons take the highlight away and the grey comes back.
TEST(BreakdownDialog, TheFiveBoxesShowTheFocus) {
    frmVORCBX dlg;
    dlg.VTotale = 120;
    const support::Ambiente env;
    const QColor sfondo = QColor::fromRgb(QRgb(env.FocusColore1())), testo = QColor::fromRgb(QRgb(env.FocusColore2()));
    const QColor grigio(0xc0, 0xc0, 0xc0);
    ASSERT_NE(sfondo, grigio);
    std::vector<std::string> missing;
    bool restored = false;
    run(dlg, [&] {
        for (QLineEdit* box : {dlg.txtInteressiC, dlg.txtInteressiD, dlg.txtCMS, dlg.txtSpese, dlg.txtTotale}) {
            box->setFocus();
            QApplication::processEvents();
            if (box->palette().color(QPalette::Base) != sfondo || box->palette().color(QPalette::Text) != testo)
                missing.push_back(box->objectName().toStdString() + " " + box->text().toStdString());
        }
        dlg.cmdEsci->setFocus();
        QApplication::processEvents();
        restored = dlg.txtTotale->palette().color(QPalette::Base) == grigio;
        QTest::mouseClick(dlg.cmdEsci, Qt::LeftButton);
    });
    EXPECT_TRUE(missing.empty()) << missing.size() << " boxes without the highlight, first: " << (missing.empty() ? "" : missing[0]);
    EXPECT_TRUE(restored);
}

}  // namespace
