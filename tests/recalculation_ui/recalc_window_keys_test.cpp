// The recalculation window before and between runs: the settings dialog cancelled or
// applied, the run command that follows, and Esc closing the detail grids one by one.

#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "recalculation/detail_popups_ui.h"
#include "recalculation/frmVORRicalcolo.h"
#include "recalculation/settings_store.h"
#include "recalculation_ui/recalc_account.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using fixture::d;

class RecalcWindowSettings : public fixture::RecalcAccountTest {
protected:
    void SetUp() override {
        RecalcAccountTest::SetUp();
        fixture::seedRecalcAccount(f, {{d(2005, 1, 1), 10000.0, "D"}, {d(2005, 12, 31), 100.0, "A"}});
        env.openAccount();
    }
    // The window with a dialog that answers `applica` each time it is opened.
    void open() {
        w = std::make_unique<frmVORRicalcolo>();
        w->apriImpostazioni = [this] {
            if (applica) recalc::Impostazioni_Salva(f.conto(), recalc::Impostazioni_Carica(f.conto()));
            return applica;
        };
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->activated();
    }
    bool applica = false;
};

TEST_F(RecalcWindowSettings, CancelledAtOpeningNoRunUntilApplied) {
    open();
    EXPECT_FALSE(w->grdDataGrid1->isVisible());
    EXPECT_FALSE(w->cmdOK->isEnabled());
    EXPECT_EQ(w->DTPicker1[0]->Value(), d(2005, 1, 1));
    EXPECT_EQ(w->DTPicker1[1]->Value(), d(2005, 12, 31));
    // The view switch before any run: nothing happens, no box.
    const std::size_t boxes = prompt.messages().size();
    QTest::mouseClick(w->Check1, Qt::LeftButton);
    EXPECT_EQ(prompt.messages().size(), boxes);
    applica = true;
    QTest::mouseClick(w->cmdImpostazioni, Qt::LeftButton);
    EXPECT_TRUE(w->cmdOK->isEnabled());
}

// New settings hide the result until the next run; the chart and quarter commands still
// open the previous one. Cancelled, the dialog shows it again.
TEST_F(RecalcWindowSettings, AppliedSettingsHideTheResultCancelledShowIt) {
    applica = true;
    open();
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    ASSERT_TRUE(w->grdDataGrid1->isVisible());
    QTest::mouseClick(w->cmdImpostazioni, Qt::LeftButton);
    EXPECT_FALSE(w->grdDataGrid1->isVisible());
    EXPECT_TRUE(w->cmdGrafico->isEnabled());
    EXPECT_TRUE(w->cmdTrimestre->isEnabled());
    EXPECT_TRUE(w->cmdOK->isEnabled());
    applica = false;
    QTest::mouseClick(w->cmdImpostazioni, Qt::LeftButton);
    EXPECT_TRUE(w->grdDataGrid1->isVisible());
    EXPECT_TRUE(w->cmdOK->isEnabled());
}

TEST_F(RecalcWindowSettings, EscClosesTheTiersThenTheMovements) {
    applica = true;
    open();
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    w->TDBGrid1->show();
    w->TDBGrid3->show();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->TDBGrid3->isVisible());
    EXPECT_TRUE(w->TDBGrid1->isVisible());
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->TDBGrid1->isVisible());
    EXPECT_TRUE(w->isVisible());
}

}  // namespace
