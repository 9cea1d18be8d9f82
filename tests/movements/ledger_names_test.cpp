// The ledger's month and year arrows show a picture only: a screen reader reads their tips.

#include "common/accessible_names.h"
#include "common/main_window_fixture.h"
#include "movements/frmVORMovi.h"
#include "shell/modVORRegistry.h"

#include <gtest/gtest.h>

namespace {

// Opens an account in the main window, brings up the ledger through its menu button and checks the
// window's buttons there.
class LedgerNames : public ::testing::Test, protected fixture::MainWindowFixture {};

TEST_F(LedgerNames, EveryButtonOfTheLedgerIsNamed) {
    shell::registerWindow(QLatin1String(shell::windowKey::MOVI_CONTO), [](QWidget* parent) { return new frmVORMovi(parent); });
    modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
    modVORRegistry::Reg_CreaChiave(QStringLiteral("SOFTWARE\\VOR\\CONTO"), modVORRegistry::HKEY_CURRENT_USER);
    makeMain();
    env.openAccount();
    main->Toolbar1_ButtonMenuClick(QLatin1String(shell::windowKey::MOVI_CONTO));
    auto* ledger = qobject_cast<frmVORMovi*>(modVORMain::shared().objMovi.data());
    // Stops the test here if the menu opened no ledger, as the pointer is used below.
    ASSERT_NE(ledger, nullptr);
    ledger->activated();
    // The result is text rather than a count, so a failure prints what was found.
    EXPECT_EQ(fixture::namelessButtons(*ledger), "");
    ledger->close();
    env.closeAccount();
}

}  // namespace
