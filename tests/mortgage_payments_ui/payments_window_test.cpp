// The payments window as a user drives it: from the keyboard, with the double click,
// its checks' boxes, its save and closing question.

#include "common/launcher_setup.h"
#include "mortgage_payments/mortgage_db.h"

#include "mortgage/frmZELPagamenti.h"
#include "platform/grid.h"
#include "platform/workarea.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace P = mortgage::payments;
using fixture::d;
using W = frmZELPagamenti;

struct PaymentsWindow : ::testing::Test {
    fixture::LauncherSetup env;
    paytest::MortgageDb m;

    PaymentsWindow() {
        m.mortgage(false, QStringLiteral("2.500,00"));
        m.plan(3);
        support::Ambiente().setPathDati(m.dir.path());
        EXPECT_EQ(support::Ambiente().DB_ApriConto(QStringLiteral("ZEL_TEST.MDB")), 0);
    }
    ~PaymentsWindow() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        support::Ambiente().DB_ChiudiConto();
        modVORMain::resetShared();
    }
    std::unique_ptr<W> open() {
        auto w = std::make_unique<W>();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        for (int i = 0; i < 5 && !w->workArea(); ++i) QTest::qWait(10);
        return w;
    }
    static void type(W& w, const QString& text, Qt::Key then) {
        for (const QChar c : text) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), then);
        QApplication::processEvents();
    }
    QStringList messages() {
        QStringList out;
        for (const auto& c : env.scripted.messages()) out << c.title + QLatin1Char('|') + c.text;
        env.scripted.clear();
        return out;
    }
};

TEST_F(PaymentsWindow, ThreePaymentsTypedOneDeletedSavedAndReadBack) {
    {
        auto w = open();
        ASSERT_TRUE(w->workArea());
        EXPECT_EQ(w->summaryField(0)->text(), QStringLiteral("3"));
        EXPECT_EQ(w->summaryField(3)->text(), QStringLiteral("500,00"));
        // An empty table: the focus proposed instalment 1, with the cursor on its day.
        ASSERT_EQ(w->workArea()->recordCount(), 1);
        EXPECT_EQ(w->grid()->currentColumn(), W::colGiorno);
        EXPECT_TRUE(w->modified());

        const char* notes[3] = {"prima", "seconda", "terza"};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            type(*w, QString::number(10 + i), Qt::Key_Tab);
            type(*w, QStringLiteral("3"), Qt::Key_Tab);
            type(*w, QStringLiteral("5"), Qt::Key_Tab);
            type(*w, QStringLiteral("100,5"), Qt::Key_Tab);
            type(*w, QString::fromLatin1(notes[i]), Qt::Key_Return);
            EXPECT_EQ(w->grid()->currentColumn(), W::colGiorno);
        }
        EXPECT_TRUE(messages().isEmpty());
        ASSERT_EQ(w->workArea()->recordCount(), 4);  // three typed, the fourth proposed
        EXPECT_EQ(w->workArea()->rowAt(3).status(), wa::StatusNew);
        const wa::RowRef second = w->workArea()->rowAt(1);
        EXPECT_EQ(second.getInt(P::XXX_Anno), 2005);
        EXPECT_EQ(second.getDate(P::XXX_DataRuriridomento), d(2005, 3, 11));
        EXPECT_EQ(second.getDouble(P::XXX_VEImporto), 100.5);
        EXPECT_DOUBLE_EQ(second.getDouble(P::XXX_VLImporto), 100.5 * 1936.27);

        // The second deleted, restored (as changed) and deleted again by double clicks.
        const QRect cell = w->grid()->visualRect(w->grid()->model()->index(1, W::colRata));
        QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        for (const wa::RowStatus expected : {wa::StatusDeleted, wa::StatusChanged, wa::StatusDeleted}) {
            QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
            EXPECT_EQ(w->workArea()->rowAt(1).status(), expected);
        }

        w->findChild<QToolButton*>(QStringLiteral("cmdSalva"))->click();
        EXPECT_FALSE(w->modified());
        EXPECT_EQ(w->summaryField(1)->text(), QStringLiteral("2"));  // read again
        w->close();
    }
    auto w = open();
    ASSERT_EQ(w->workArea()->recordCount(), 2);
    EXPECT_EQ(w->workArea()->rowAt(0).getText(P::XXX_Descrizione), QStringLiteral("prima"));
    EXPECT_EQ(w->workArea()->rowAt(1).getText(P::XXX_Descrizione), QStringLiteral("terza"));
    EXPECT_EQ(w->workArea()->rowAt(1).getInt(P::XXX_Rata), 3);
    EXPECT_FALSE(w->workArea()->rowAt(1).getBool(P::XXX_Tipo));
    EXPECT_FALSE(w->modified());
    w->close();
}

}  // namespace
