// The mortgage side's windows as the program wires them: the parameters window's plan
// button and the main window's rate calculator are there to be used.

#include "app/wiring.h"
#include "common/launcher_setup.h"
#include "mortgage/frmZELCreaDB.h"
#include "mortgage/frmZELMain.h"

#include <QAction>

#include <gtest/gtest.h>

TEST(MortgageWiring, ThePlanAndTheRateCalculatorCanBeOpened) {
    fixture::LauncherSetup env;
    app::wireSubsystems();
    EXPECT_TRUE(frmZELCreaDB::openPlan.provided());
    auto* main = qobject_cast<frmZELMain*>(frmZELMain::open());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->menuItem(QStringLiteral("mnuValutazioni7"))->isEnabled());
    EXPECT_EQ(main->menuItem(QStringLiteral("mnuValutazioni7"))->text(), QStringLiteral("&Calcolo Tasso Applicato al Mutuo"));
}
