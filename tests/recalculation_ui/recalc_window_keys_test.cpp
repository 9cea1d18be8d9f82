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
#include "recalculation/frmVORRicalcoloSet.h"
#include "recalculation/settings_store.h"
#include "recalculation_ui/recalc_account.h"
#include "schema/keystore.h"
#include "common/message_box.h"
#include "shell/modVORComune.h"
#include "shell/modVORRegistry.h"
#include "shell/window_geometry.h"
#include "support/ambiente.h"

#include <QHeaderView>

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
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

// Closing keeps the width the user gave a column, also one that the other currency has
// hidden since: the Lire balance widened in Lire, the window closed in Euro.
TEST_F(RecalcWindowSettings, ClosingKeepsTheWidthOfAColumnHiddenSince) {
    using namespace modVORRegistry;
    applica = true;
    open();
    grid::DataGrid* g = w->grdDataGrid1;
    support::Ambiente().setValutaLire(true);
    w->Valuta();
    ASSERT_TRUE(g->column(8).visible);
    g->horizontalHeader()->resizeSection(8, 200);  // as a user drags it
    g->horizontalHeader()->resizeSection(10, 150);
    support::Ambiente().setValutaLire(false);
    w->Valuta();
    ASSERT_FALSE(g->column(8).visible);
    w->close();
    w.reset();
    const QString key = WindowGeometry(QStringLiteral("VOR_RICALCOLO")).keyPath();
    auto kept = [&](const char* name) { return Reg_Leggi(key, QLatin1String(name), HKEY_CURRENT_USER).toDouble(); };
    EXPECT_EQ(kept("VOR_RICALCOLO10_WIDTH"), modVORComune::toTwips(150));  // shown at closing
    EXPECT_EQ(kept("VOR_RICALCOLO08_WIDTH"), modVORComune::toTwips(200));  // hidden at closing
}

// A debit basis stored as neither 1 nor 2 names no option of the dialog: its load stops
// there with its box, and the keys after it are neither read nor created.
TEST_F(RecalcWindowSettings, ADebitBasisWithoutAnOptionStopsTheDialogsLoad) {
    for (const int base : {2, 3}) {
        SCOPED_TRACE(base);
        f.conto().exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice LIKE 'BARICELA%'"));
        modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BARICELA01"), base, modVORComune::KeyNumber);
        const std::size_t boxes = prompt.messages().size();
        frmVORRicalcoloSet dlg;
        const QString credito =
            modVORComune::Chiave_Leggi(f.conto(), QStringLiteral("BARICELA07"), modVORComune::KeyText).toString();
        if (base == 2) {
            EXPECT_EQ(prompt.messages().size(), boxes);
            EXPECT_FALSE(credito.isEmpty());
        } else {
            ASSERT_EQ(prompt.messages().size(), boxes + 1);
            EXPECT_TRUE(fixture::isErrorBox(prompt.messages().back(), QStringLiteral("Errore: "),
                                            QStringLiteral("\r\nOperazione: Caricamento Form frmVORRicalcoloSet\r\n")));
            EXPECT_TRUE(credito.isEmpty());
        }
    }
}

// The credit basis and the capitalisation the same way: what was read before the key
// that names no option is shown, the key after it is neither read nor created.
TEST_F(RecalcWindowSettings, ACreditBasisOrCapitalisationWithoutAnOptionStopsTheLoadThere) {
    struct Case {
        const char* key;
        int value;
        const char* next;  // the key read after it
    };
    for (const Case c : {Case{"BARICELA07", 3, "BARICELA02"}, Case{"BARICELA02", 5, "BARICELA05"}}) {
        SCOPED_TRACE(c.key);
        f.conto().exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice LIKE 'BARICELA%'"));
        modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BARICELA01"), 2, modVORComune::KeyNumber);
        modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BARICELA07"), 1, modVORComune::KeyNumber);
        modVORComune::Chiave_Scrivi(f.conto(), QLatin1String(c.key), c.value, modVORComune::KeyNumber);
        const std::size_t boxes = prompt.messages().size();
        frmVORRicalcoloSet dlg;
        ASSERT_EQ(prompt.messages().size(), boxes + 1);
        EXPECT_TRUE(fixture::isErrorBox(prompt.messages().back(), QStringLiteral("Errore: "),
                                        QStringLiteral("\r\nOperazione: Caricamento Form frmVORRicalcoloSet\r\n")));
        EXPECT_TRUE(dlg.Option1[1]->isChecked());
        EXPECT_TRUE(
            modVORComune::Chiave_Leggi(f.conto(), QLatin1String(c.next), modVORComune::KeyText).toString().isEmpty());
    }
}

}  // namespace
