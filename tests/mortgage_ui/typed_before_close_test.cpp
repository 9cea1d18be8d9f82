// A value still being typed in the recalculation plan is a change its closing question
// is about, as in every window that saves: closed without a word, the value is lost.

#include "common/launcher_setup.h"
#include "common/program_mortgage.h"
#include "mortgage/frmZELRicalcoloPiano.h"
#include "mortgage/parameters.h"
#include "platform/db.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "schema/databases.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }

// Opens a program mortgage and adds the legal rate to the tables. If an assertion in SetUp()
// fails, the test body is skipped but TearDown() still runs.
struct TypedBeforeClose : ::testing::Test {
    fixture::LauncherSetup env;
    db::ConnectionPtr conn;
    void SetUp() override {
        conn = fixture::openProgramMortgage(env, fixture::mortgageParameters("10", "100.000,00"));
        ASSERT_TRUE(conn);
        // The legal rate's table.
        db::Connection& interno = *support::Ambiente().ConnInterno();
        interno.exec(QStringLiteral("INSERT INTO VOR_InteressiT (Codice, Descrizione, Attivo, TIN_Tipo) "
                                    "VALUES ('TASSO_08', 'TASSO_08', 1, 0)"));
        // max(TIN_ID) picks the heading inserted just above, so the 2.5 rate from 1 January 2002
        // hangs on it; the heading must therefore come first.
        interno.exec(QStringLiteral("INSERT INTO VOR_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse) "
                                    "SELECT max(TIN_ID), ?, 2.5 FROM VOR_InteressiT"),
                     {d(2002, 1, 1)});
    }
    void TearDown() override {
        // The fixture lets go of its connection before the account is closed; env is destroyed
        // later, after TearDown().
        conn.reset();
        support::Ambiente().DB_ChiudiConto();
    }
    QStringList messages() const {
        QStringList out;
        for (const auto& c : env.scripted.messages()) out << c.text;
        return out;
    }
};

TEST_F(TypedBeforeClose, ARateTypedInTheRecalculationPlanIsAskedAboutAtTheCloseWhetherItsCellIsLeftOrNot) {
    for (const bool leave : {true, false}) {
        SCOPED_TRACE(leave ? "cell left with Enter" : "cell still in edit");
        auto w = std::make_unique<frmZELRicalcoloPiano>();
        w->show();
        w->Form_Activate();
        // Saving first makes the window unmodified, so the question at the close can come from the
        // typed digit alone.
        ASSERT_TRUE(w->cmdSalva_Click());  // saved: nothing left to ask about
        ASSERT_FALSE(w->modified());
        grid::DataGrid* g = w->TDBGrid2();
        g->setFocus();
        ASSERT_TRUE(g->setCurrentRow(5));
        ASSERT_TRUE(g->setCurrentColumn(2));  // "Tasso %"
        // Keys go to whichever widget has the focus, as typing may hand it from the grid to a cell
        // editor.
        QTest::keyClick(QApplication::focusWidget(), '7');
        ASSERT_TRUE(g->hasTypedValue());
        if (leave) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        env.scripted.clear();
        // Cancel must keep the window open, which is checked below.
        env.scripted.queueAnswer(prompt::Cancel);
        w->close();
        QApplication::processEvents();
        // All texts are joined, so a second box would fail this as well as a wrong or absent one.
        EXPECT_EQ(messages().join(QLatin1Char('|')).toStdString(), "Attenzione !!\r\nSalvare le Modifiche prima di proseguire ?");
        EXPECT_TRUE(w->isVisible());
        // Answers the second close with No, so that this pass ends without saving the typed rate.
        env.scripted.queueAnswer(prompt::No);
        w->close();
    }
}

}  // namespace
