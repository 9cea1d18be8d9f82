// The check opened by the ledger's "&Controllo E/C": run over the ledger, closed by Esc
// with the ledger still open.

#include "common/fresh_registry.h"
#include "common/main_window_fixture.h"
#include "common/modal.h"
#include "movements/frmVORMovi.h"
#include "shell/frmVORMain.h"
#include "shell/modVORMain.h"
#include "shell/modVORRegistry.h"
#include "shell/window_registry.h"
#include "statementcheck_ui/frmVORMoviControlloEC.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using fixture::d;

class LedgerCheck : public ::testing::Test, protected fixture::MainWindowFixture {
protected:
    void SetUp() override {
        shell::registerWindow(QLatin1String(shell::windowKey::MOVI_CONTO),
                              [](QWidget* parent) { return new frmVORMovi(parent); });
        shell::registerWindow(QLatin1String(shell::windowKey::MOVI_CONTROLLOEC),
                              [](QWidget* parent) { return new frmVORMoviControlloEC(parent); });
        modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
        modVORRegistry::Reg_CreaChiave(QStringLiteral("SOFTWARE\\VOR\\CONTO"), modVORRegistry::HKEY_CURRENT_USER);
        f.addMovement({.booked = d(2024, 1, 10), .euro = 100});
        f.addMovement({.booked = d(2024, 2, 10), .euro = 40, .segno = "A"});
        makeMain();
        env.openAccount();
    }
    void TearDown() override {
        if (ledger) ledger->close();
        env.closeAccount();
    }
    fixture::FreshRegistry registry;
    QPointer<frmVORMovi> ledger;
};

TEST_F(LedgerCheck, RunOverTheLedgerAndEscClosesOnlyTheCheck) {
    main->Toolbar1_ButtonMenuClick(QLatin1String(shell::windowKey::MOVI_CONTO));
    ledger = qobject_cast<frmVORMovi*>(modVORMain::shared().objMovi.data());
    ASSERT_TRUE(ledger);
    ledger->activated();
    QApplication::processEvents();
    ASSERT_TRUE(ledger->cmdControlloInput()->isEnabled());

    bool ran = false;
    fixture::onModal<frmVORMoviControlloEC>([&](frmVORMoviControlloEC& w) {
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        ran = w.risultato().completo && w.cmbTrimestre->currentText() == "1/2024";
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    ledger->cmdControlloInput()->click();
    EXPECT_TRUE(ran) << (prompt.messages().empty() ? "" : prompt.messages()[0].text.toStdString());
    QApplication::processEvents();
    ASSERT_TRUE(ledger);
    EXPECT_TRUE(ledger->isVisible());
}

}  // namespace
