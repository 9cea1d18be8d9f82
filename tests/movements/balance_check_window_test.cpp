// The balance check dialog: its state with and without movements, the totals and the
// balance's sign, the period rule, the list of disagreeing movements with its filter,
// the marks and the correction.

#include "common/account_open_test.h"
#include "common/message_box.h"
#include "movements/balance_check.h"
#include "movements/frmVORMoviSaldi.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

using fixture::d;
namespace C = saldi::Controllo;

namespace {

class BalanceCheckWindow : public fixture::AccountOpenTest {
protected:
    void SetUp() override {
        AccountOpenTest::SetUp();
        env.openAccount();
    }
    static void digita(datepicker::DTPicker* p, const char* testo) {
        p->lineEdit()->selectAll();
        QTest::keyClicks(p->lineEdit(), QString::fromLatin1(testo));
        QTest::keyClick(p->lineEdit(), Qt::Key_Return);
    }
    // Picks a day from the drop-down calendar, as a click on it does.
    static void scegli(datepicker::DTPicker* p, vb::Date giorno) {
        p->dropDown();
        const QDate q(giorno.year(), giorno.month(), giorno.day());
        p->calendar()->setSelectedDate(q);
        emit p->calendar()->clicked(q);
    }
    // Ticks an "OK" box of the listed movement as the grid does: the value, then the event.
    static void marca(frmVORMoviSaldi& w, long long id, int col) {
        grid::DataGrid* g = w.resultGrid();
        const wa::WorkArea& a = *g->workArea();
        for (int r = 0; r < a.recordCount(); ++r) {
            if (a.rowAt(r).getInt(C::XXX_ID) != id)
                continue;
            EXPECT_TRUE(g->setCurrentRow(r));
            EXPECT_TRUE(g->setCurrentColumn(col));
            g->setValue(col, !g->value(col).toBool());
            emit g->afterColUpdate(col);
            return;
        }
        ADD_FAILURE() << "movement " << id << " not listed";
    }
    static int righe(frmVORMoviSaldi& w) { return w.resultGrid()->workArea()->recordCount(); }
};

TEST_F(BalanceCheckWindow, AnAccountWithoutMovementsOffersNothingToCompute) {
    frmVORMoviSaldi w;
    w.show();
    EXPECT_FALSE(w.okButton()->isEnabled());
    EXPECT_FALSE(w.correctButton()->isEnabled());
    EXPECT_FALSE(w.filterButton()->isEnabled());
    EXPECT_EQ(w.picker(0)->Value(), d(2005, 4, 7));
    EXPECT_EQ(w.debitCaption()->text(), QStringLiteral("Dare"));
    EXPECT_EQ(w.creditCaption()->text(), QStringLiteral("Avere"));
    EXPECT_TRUE(w.debitLabel()->text().isEmpty());
    EXPECT_TRUE(w.typeFrame()->isVisible());
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(prompt.calls().empty());
}

// The controls stand at their twips inside their frames; the frames follow the window's
// width, the lists its height.
TEST_F(BalanceCheckWindow, ControlsAtTheirTwipsFramesFollowTheWindow) {
    using modVORComune::toPixels;
    using modVORComune::toTwips;
    frmVORMoviSaldi w;
    w.show();
    QApplication::processEvents();
    const auto twips = [](const QWidget* c) {
        const QRect g = c->geometry();
        return std::array<int, 4>{toTwips(g.x()), toTwips(g.y()), toTwips(g.width()), toTwips(g.height())};
    };
    const auto near = [](std::array<int, 4> got, std::array<int, 4> want) {
        for (int i = 0; i < 4; ++i)
            if (std::abs(got[i] - want[i]) > 15) return false;
        return true;
    };
    const struct {
        const QWidget* control;
        std::array<int, 4> twips;
    } controls[] = {
        {w.picker(0), {60, 360, 1365, 345}},        {w.picker(1), {1440, 360, 1365, 345}},
        {w.okButton(), {2820, 120, 1125, 705}},     {w.correctButton(), {3945, 120, 1125, 705}},
        {w.filterButton(), {5070, 120, 1125, 705}}, {w.debitCaption(), {30, 150, 1665, 225}},
        {w.debitLabel(), {30, 390, 1665, 315}},     {w.balanceLabel(), {3360, 390, 1485, 315}},
        {w.signLabel(), {4845, 390, 285, 315}},     {w.errorsLabel(), {5130, 390, 1005, 315}},
    };
    for (const auto& c : controls)
        EXPECT_TRUE(near(twips(c.control), c.twips)) << c.control->objectName().toStdString();
    // Picture buttons: the picture above a 6-point caption that reads whole.
    for (const char* name : {"cmdOK", "cmdErrori", "cmdFiltro", "cmdEsci"}) {
        const auto* b = w.findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_FALSE(b->icon().isNull()) << name;
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon) << name;
        EXPECT_EQ(b->font().pointSizeF(), 6) << name;
        EXPECT_LE(b->sizeHint().width(), b->width()) << name;
        EXPECT_LE(b->sizeHint().height(), b->height()) << name;
    }
    // The date reads whole beside the picker's arrow.
    for (int k = 0; k < 2; ++k) {
        const QWidget* edit = w.picker(k)->lineEdit();
        const QWidget* arrow = w.picker(k)->findChild<QToolButton*>();
        ASSERT_NE(arrow, nullptr);
        EXPECT_LE(edit->geometry().right(), arrow->geometry().left() - 1)
            << edit->width() << " + " << arrow->width() << " in " << w.picker(k)->width();
    }
    for (const int extra : {0, 3000}) {
        w.resize(w.width() + toPixels(extra), w.height() + toPixels(extra));
        QApplication::processEvents();
        const QSize outer = shell::outerSize(&w);
        const int W = toTwips(outer.width()), H = toTwips(outer.height());
        EXPECT_NEAR(toTwips(w.typeFrame()->width()), W - 100, 15) << extra;
        EXPECT_NEAR(toTwips(w.typeFrame()->y()), 855 + 765 + 30, 15) << extra;
        EXPECT_NEAR(toTwips(w.typeFrame()->height()), H - 855 - 765 - 100, 15) << extra;
        EXPECT_NEAR(toTwips(w.typeGrid()->height()), H - 855 - 765 - 100 - 500, 15) << extra;
        EXPECT_EQ(w.resultFrame()->geometry(), w.typeFrame()->geometry()) << extra;
        // The type list's caption reads whole: nothing of the grid over it, nor over the totals.
        const QLabel* caption = w.typeCaption();
        const QRect grid(w.typeGrid()->mapTo(&w, QPoint(0, 0)), w.typeGrid()->size());
        const QRect value(w.errorsLabel()->mapTo(&w, QPoint(0, 0)), w.errorsLabel()->size());
        EXPECT_EQ(caption->text(), QStringLiteral(" Tipi di Operazione da Escludere "));
        EXPECT_TRUE(caption->isVisible());
        EXPECT_GE(caption->height(), caption->fontMetrics().height()) << extra;
        EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text())) << extra;
        EXPECT_LE(caption->geometry().bottom(), grid.top() - 1) << extra;
        EXPECT_GT(caption->geometry().top(), value.bottom()) << extra;
        EXPECT_GE(caption->x(), w.typeFrame()->x()) << extra;
        EXPECT_NEAR(toTwips(w.typeGrid()->x()), 20, 15) << extra;
        EXPECT_NEAR(toTwips(w.typeGrid()->y()), 150, 15) << extra;
    }
}

TEST_F(BalanceCheckWindow, TotalsBalanceSignAndThePeriodRule) {
    f.addMovement({.booked = d(2001, 1, 10), .euro = 100});
    f.addMovement({.booked = d(2001, 3, 10), .euro = 250, .segno = "A"});
    frmVORMoviSaldi w;
    w.show();
    EXPECT_EQ(w.picker(0)->Value(), d(2001, 1, 10));
    EXPECT_EQ(w.picker(1)->Value(), d(2001, 3, 10));
    EXPECT_EQ(w.debitCaption()->text(), QStringLiteral("Totale Dare"));
    EXPECT_EQ(w.debitLabel()->text(), QStringLiteral("0,00"));
    EXPECT_EQ(w.signLabel()->text(), QStringLiteral("D"));
    EXPECT_EQ(w.errorsLabel()->text(), QStringLiteral("0"));
    EXPECT_TRUE(w.okButton()->isEnabled());

    // A date picked from a calendar applies the rule (a typed one leaves OK as it stands).
    scegli(w.picker(1), d(2001, 1, 9));
    EXPECT_FALSE(w.okButton()->isEnabled());
    scegli(w.picker(1), d(2001, 3, 10));
    EXPECT_TRUE(w.okButton()->isEnabled());
    scegli(w.picker(0), d(2001, 3, 11));
    EXPECT_FALSE(w.okButton()->isEnabled());
    scegli(w.picker(0), d(2001, 3, 10));
    EXPECT_TRUE(w.okButton()->isEnabled());
    QTest::mouseClick(w.okButton(), Qt::LeftButton);
    EXPECT_EQ(w.debitCaption()->text(), QStringLiteral("Totale Dare"));
    EXPECT_EQ(w.creditCaption()->text(), QStringLiteral("Totale Avere (1)"));
    EXPECT_EQ(w.balanceLabel()->text(), QStringLiteral("250,00"));
    EXPECT_EQ(w.signLabel()->text(), QStringLiteral("A"));

    digita(w.picker(0), "01/01/2001");
    QTest::mouseClick(w.okButton(), Qt::LeftButton);
    EXPECT_EQ(w.debitCaption()->text(), QStringLiteral("Totale Dare (1)"));
    EXPECT_EQ(w.balanceLabel()->text(), QStringLiteral("150,00"));
    EXPECT_TRUE(w.typeFrame()->isVisible());
    EXPECT_FALSE(w.resultFrame()->isVisible());

    // No button is the cancel button: Esc leaves the window open.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(BalanceCheckWindow, MismatchesListedFilteredMarkedAndCorrected) {
    const long long giallo = f.addMovement({.booked = d(2001, 1, 10), .euro = 516.49, .lire = 1000000});
    const long long rosso = f.addMovement({.booked = d(2001, 2, 10), .euro = 50, .lire = 1});
    f.addMovement({.booked = d(2001, 3, 10), .euro = 3, .lire = 1});
    frmVORMoviSaldi w;
    w.show();
    QTest::mouseClick(w.okButton(), Qt::LeftButton);
    EXPECT_EQ(w.errorsLabel()->text(), QStringLiteral("3"));
    EXPECT_TRUE(w.resultFrame()->isVisible());
    EXPECT_FALSE(w.typeFrame()->isVisible());
    EXPECT_FALSE(w.typeCaption()->isVisible());
    // All rows under "&Tutti"; the first click changes only the caption, the next shows
    // the red rows.
    EXPECT_EQ(righe(w), 3);
    EXPECT_EQ(w.filterButton()->text(), QStringLiteral("&Tutti"));
    QTest::mouseClick(w.filterButton(), Qt::LeftButton);
    EXPECT_EQ(righe(w), 3);
    EXPECT_EQ(w.filterButton()->text(), QStringLiteral("Solo &Rossi"));
    QTest::mouseClick(w.filterButton(), Qt::LeftButton);
    EXPECT_EQ(righe(w), 2);
    EXPECT_EQ(w.filterButton()->text(), QStringLiteral("&Tutti"));
    // A computation started under "Solo &Rossi" shows the red rows only, under "&Tutti".
    QTest::mouseClick(w.filterButton(), Qt::LeftButton);
    ASSERT_EQ(w.filterButton()->text(), QStringLiteral("Solo &Rossi"));
    QTest::mouseClick(w.okButton(), Qt::LeftButton);
    EXPECT_EQ(righe(w), 2);
    EXPECT_EQ(w.filterButton()->text(), QStringLiteral("&Tutti"));
    QTest::mouseClick(w.filterButton(), Qt::LeftButton);
    EXPECT_EQ(righe(w), 3);

    EXPECT_FALSE(w.correctButton()->isEnabled());
    marca(w, giallo, 3);
    EXPECT_EQ(w.selezionati(), 1);
    EXPECT_TRUE(w.correctButton()->isEnabled());
    marca(w, rosso, 3);
    marca(w, rosso, 5);  // the Euro mark replaces the Lire one
    EXPECT_EQ(w.selezionati(), 2);
    EXPECT_FALSE(w.resultGrid()->workArea()->getBool(C::XXX_VLOK));

    // Under the red-only view only the red rows shown are corrected: the marked yellow
    // row keeps its amounts.
    QTest::mouseClick(w.filterButton(), Qt::LeftButton);
    ASSERT_EQ(righe(w), 2);
    QTest::mouseClick(w.correctButton(), Qt::LeftButton);
    EXPECT_EQ(w.errorsLabel()->text(), QStringLiteral("2"));
    EXPECT_EQ(w.selezionati(), 0);
    EXPECT_FALSE(w.correctButton()->isEnabled());
    EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT MvB_VEImporto, MvB_VLImporto FROM VOR_Movimenti "
                                                           "WHERE MvB_ID IN (%1, %2) ORDER BY MvB_ID")
                                                .arg(giallo)
                                                .arg(rosso)),
              QStringList({QStringLiteral("516,49|1000000"), QStringLiteral("50|96814")}));
    EXPECT_TRUE(prompt.calls().empty());
}

// A movement whose Euro amount is missing stops the run: the standard box, closed by one
// line break, after the bar is hidden and the pointer is back; the type list keeps the
// count reached before it.
TEST_F(BalanceCheckWindow, AnUnreadableMovementStopsTheRunWithItsBox) {
    f.addMovement({.booked = d(2001, 1, 10), .euro = 100});
    const long long vuoto = f.addMovement({.booked = d(2001, 2, 10), .euro = 50});
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_VEImporto = NULL WHERE MvB_ID = ?"), {vuoto});
    frmVORMoviSaldi w;
    w.show();
    QTest::mouseClick(w.okButton(), Qt::LeftButton);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.calls()[0], QStringLiteral("Errore: "),
                                    QStringLiteral("\r\nOperazione: Elaborazione del Saldo\r\n")))
        << fixture::escaped(prompt.calls()[0].text);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(w.findChild<QProgressBar*>()->isVisible());
}

// The control: a day picked from either calendar decides whether the period can be computed.
TEST_F(BalanceCheckWindow, ADayPickedFromTheCalendarDecidesOk) {
    f.addMovement({.booked = d(2001, 1, 10), .euro = 100});
    f.addMovement({.booked = d(2001, 3, 10), .euro = 250, .segno = "A"});
    frmVORMoviSaldi w;
    w.show();
    scegli(w.picker(1), d(2001, 1, 9));
    EXPECT_FALSE(w.okButton()->isEnabled());
    scegli(w.picker(1), d(2001, 1, 10));
    EXPECT_TRUE(w.okButton()->isEnabled());
}

// A date typed into a picker, its calendar never opened, leaves "&OK" as it was, on or off.
TEST_F(BalanceCheckWindow, ADateTypedWithoutTheCalendarLeavesOkAsItWas) {
    f.addMovement({.booked = d(2001, 1, 10), .euro = 100});
    f.addMovement({.booked = d(2001, 3, 10), .euro = 250, .segno = "A"});
    frmVORMoviSaldi w;
    w.show();
    ASSERT_TRUE(w.okButton()->isEnabled());
    digita(w.picker(1), "09/01/2001");  // before the start
    ASSERT_EQ(w.picker(1)->Value(), d(2001, 1, 9));
    EXPECT_TRUE(w.okButton()->isEnabled());
    scegli(w.picker(1), d(2001, 1, 8));
    ASSERT_FALSE(w.okButton()->isEnabled());
    digita(w.picker(1), "10/03/2001");
    EXPECT_FALSE(w.okButton()->isEnabled());
}

}  // namespace
