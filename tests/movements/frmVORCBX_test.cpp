// The breakdown dialog of a complex closing movement: the net total, its colour and OK
// follow the parts; a negative part is refused; Annulla changes nothing.

#include "movements/frmVORCBX.h"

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
    QString colourBefore, colourAfter, differenza;
    const int result = run(dlg, [&] {
        okBefore = dlg.cmdOK->isEnabled();
        colourBefore = dlg.txtTotale->styleSheet();
        differenza = dlg.txtDifferenza->text();
        type(dlg.txtInteressiD, "100,004");
        type(dlg.txtSpese, "15");
        type(dlg.txtCMS, "10");
        type(dlg.txtInteressiC, "5");
        okAfter = dlg.cmdOK->isEnabled();
        colourAfter = dlg.txtTotale->styleSheet();
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    });
    EXPECT_FALSE(okBefore);
    EXPECT_TRUE(colourBefore.contains("#ff0000"));
    EXPECT_EQ(differenza, "-120,00");
    EXPECT_TRUE(okAfter);
    EXPECT_TRUE(colourAfter.contains("#0000ff"));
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

}  // namespace
