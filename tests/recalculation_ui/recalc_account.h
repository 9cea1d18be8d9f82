#pragma once

// An account ready for a recalculation run: TASSO_08 at 10 % from 2000 as the
// one rate period, the given movements booked and valued on the same day, and
// the withholding rates of 1974 (30 %) and 1996 (27 %).

#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/modal.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/prompt_double.h"
#include "platform/report_preview.h"
#include "recalculation/frmVORRicalcolo.h"
#include "recalculation/settings_store.h"
#include "schema/columns.h"
#include "shell/modVORMain.h"
#include "shell/report_launch.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

namespace fixture {

struct RecalcMovement {
  vb::Date when;
  double euro;
  const char *segno;
};

inline void seedRecalcAccount(AccountFixture &f,
                              std::initializer_list<RecalcMovement> movements) {
  const int t08 = f.addRateTable(Internal, "TASSO_08", {{d(2000, 1, 1), 10}});
  f.conto().exec(QStringLiteral("INSERT INTO VOR_Ricalcolo (DataRuriridomento, "
                                "RIC_IDTassiA, RIC_IDTassiP, "
                                "RIC_CodTassiP, RIC_CodTassiA) VALUES "
                                "('2000-01-01', ?, ?, 'TASSO_08', 'TASSO_08')"),
                 {t08, t08});
  for (const RecalcMovement &r : movements) {
    Movement m;
    m.booked = r.when;
    m.value = r.when;
    m.euro = r.euro;
    m.segno = QLatin1String(r.segno);
    f.addMovement(m);
  }
  namespace W = schema::VOR_Ritenute;
  f.insert(f.interno(), W::name,
           {{W::DataRuriridomento, d(1974, 1, 1)},
            {W::CRF_PRitenuta, 30.0},
            {W::Codice, "A"}});
  f.insert(f.interno(), W::name,
           {{W::DataRuriridomento, d(1996, 6, 20)},
            {W::CRF_PRitenuta, 27.0},
            {W::Codice, "B"}});
}

// The recalculation window shown and activated on the open account; its settings dialog
// stands in as one confirming the capitalisation mode `modo` gives when it opens.
inline std::unique_ptr<frmVORRicalcolo> openRecalcWindow(AccountFixture& f, std::function<int()> modo) {
    auto w = std::make_unique<frmVORRicalcolo>();
    w->apriImpostazioni = [&f, modo] {
        auto s = recalc::Impostazioni_Carica(f.conto());
        s.opzioni.nCapitalizzazione = modo();
        recalc::Impostazioni_Salva(f.conto(), s);
        return true;
    };
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->activated();
    return w;
}

// A test of the recalculation window on an account of its own: today fixed, Euro shown,
// reports launched without pause, the shared state reset before and after. A derived
// fixture's SetUp calls this one's, seeds the account and opens it.
class RecalcAccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        vb::setFixedToday(d(2024, 5, 17));
        shell::setLaunchPause(0);
        support::Ambiente().setValutaLire(false);
    }
    void TearDown() override {
        endWindowHandlers();
        w.reset();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<report::ReportPreview*>(top)) delete top;
        env.closeAccount();
        shell::setLaunchPause(std::nullopt);
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }

    FreshRegistry registry;
    AccountFixture f;
    ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompt;
    prompt::ScriptedPrompt::Installer installer{prompt};
    std::unique_ptr<frmVORRicalcolo> w;
};

}  // namespace fixture
