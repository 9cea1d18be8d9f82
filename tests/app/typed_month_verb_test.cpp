// A month typed into the ledger's month box: taken before a verb, the verb acts on that
// month once it is read and on screen; it is no data to save at the close; the window
// deleted with the box in use reads nothing.

#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/program_environment.h"
#include "movements/frmVORMovi.h"
#include "movements/ledger_store.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "shell/modVORRegistry.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using fixture::d;

struct TypedMonth : ::testing::Test {
    void SetUp() override {
        modVORMain::resetShared();
        vb::setFixedToday(d(2024, 5, 17));
        support::Ambiente().setValutaLire(false);
        env.openAccount();
        f.addMovement({.booked = d(2005, 4, 5), .euro = 10});
        modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
        const QString key = QStringLiteral("SOFTWARE\\VOR\\CONTO");
        modVORRegistry::Reg_CreaChiave(key, modVORRegistry::HKEY_CURRENT_USER);
        modVORRegistry::Reg_Scrivi(key, QStringLiteral("MOV_DATAULTIMA"), QStringLiteral("01/04/2005"),
                                   modVORRegistry::REG_SZ, modVORRegistry::HKEY_CURRENT_USER);
        w = std::make_unique<frmVORMovi>();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->activated();
        QApplication::processEvents();
    }
    void TearDown() override {
        // Closed as its frame closes it, every question declined, before it is deleted.
        for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::No);
        if (w) w->close();
        QApplication::processEvents();
        w.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        support::Ambiente().DB_ChiudiConto();
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }
    fixture::FreshRegistry registry;
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use{prompts};
    std::unique_ptr<frmVORMovi> w;

    // "Nuovo" as the toolbar asks it (its button takes no focus: the month box is never
    // left before it): the new row's value month, the month the box shows, the rows on screen.
    void type(const QString& typed) {
        QLineEdit* box = w->DTPicker1()->lineEdit();
        box->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(box, typed);
    }
    QString addNew(const QString& typed) {
        QLineEdit* box = w->DTPicker1()->lineEdit();
        if (!typed.isEmpty())
            type(typed);
        if (!w->call(shell::Verb::AddNew)) return QStringLiteral("not offered");
        QApplication::processEvents();
        const wa::WorkArea& rows = *w->grdDataGrid1()->workArea();
        const wa::RowRef added = rows.rowAt(rows.recordCount() - 1);
        int read = 0;
        for (int i = 0; i < rows.recordCount(); ++i)
            read += rows.rowAt(i).getInt(movimenti::Movi::XXX_ID) != 0 ? 1 : 0;
        return QStringLiteral("value month %1/%2, box %3, %4 read + %5 new")
            .arg(added.getInt(movimenti::Movi::XXX_MeseV), 2, 10, QLatin1Char('0'))
            .arg(added.getInt(movimenti::Movi::XXX_AnnoV))
            .arg(box->text())
            .arg(read)
            .arg(rows.recordCount() - read);
    }
};

TEST_F(TypedMonth, ANewRowTakesTheMonthOnScreen) {
    EXPECT_EQ(addNew({}).toStdString(), "value month 04/2005, box 04/2005, 1 read + 1 new");
}

// The month typed is read before the row is added (an empty month opens with a new row of
// its own): never a row of April 2005 valued in a month nobody read.
TEST_F(TypedMonth, ANewRowAfterAMonthTypedIsAddedToThatMonthRead) {
    EXPECT_EQ(addNew(QStringLiteral("052011")).toStdString(), "value month 05/2011, box 05/2011, 0 read + 2 new");
}

TEST_F(TypedMonth, AMonthTypedAndNotReadIsNothingToSaveAtTheClose) {
    type(QStringLiteral("052011"));
    EXPECT_TRUE(w->close());
    QApplication::processEvents();
    QStringList boxes;
    for (const auto& m : prompts.messages()) boxes << m.text;
    EXPECT_EQ(boxes.join(QStringLiteral(" | ")).toStdString(), "");
}

TEST_F(TypedMonth, TheWindowDeletedWithAMonthTypedInItsBoxReadsNothing) {
    type(QStringLiteral("052011"));
    ASSERT_TRUE(w->DTPicker1()->lineEdit()->hasFocus());
    w.reset();  // no close first: the box loses the focus as the window goes
    QApplication::processEvents();
    EXPECT_TRUE(prompts.messages().empty());
}

}  // namespace

