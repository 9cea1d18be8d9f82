// The elaboration period typed and applied at once: the rule that turns "Applica" off for
// an end before the start holds whether the verb is asked by Enter or by a click.

#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/program_environment.h"
#include "elaboration/frmVORElaborazioniSet.h"
#include "engine/results.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/prompt_double.h"
#include "shell/shared_state.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using fixture::d;

struct TypedPeriod : ::testing::Test {
    void SetUp() override {
        modVORMain::resetShared();
        modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
        vb::setFixedToday(d(2024, 5, 17));
        f.addMovement({.booked = d(2010, 1, 4), .euro = 1000});
        f.addMovement({.booked = d(2010, 6, 30), .euro = 500, .segno = "A"});
        env.openAccount();
    }
    void TearDown() override {
        dlg.reset();
        env.closeAccount();
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }
    // The period 01/02/2010 - 01/03/2010 applied through the calendar's rule, then the
    // end typed over (its year as 2009: the end before the start) and the verb asked at once.
    QString applyTypedEnd(const std::function<void(frmVORElaborazioniSet&)>& verb,
                          const QString& typed = QStringLiteral("01032009")) {
        dlg = std::make_unique<frmVORElaborazioniSet>(results);
        dlg->show();
        dlg->activateWindow();
        if (!QTest::qWaitForWindowActive(dlg.get())) return QStringLiteral("not shown");
        dlg->DTPicker1[0]->setValue(d(2010, 2, 1));
        dlg->DTPicker1[1]->setValue(d(2010, 3, 1));
        emit dlg->DTPicker1[1]->CloseUp();  // "Applica" on for the period
        if (!dlg->cmdOK->isEnabled()) return QStringLiteral("Applica off");
        QLineEdit* end = dlg->DTPicker1[1]->lineEdit();
        end->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(end, typed);
        verb(*dlg);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QStringList boxes;
        for (const auto& m : prompts.messages()) boxes << m.text;
        prompts.clear();
        return QStringLiteral("%1, run %2%3")
            .arg(dlg->DTPicker1[1]->Value().toString(),
                 dlg->bOk ? QStringLiteral("made over %1 - %2").arg(dlg->options().sPeriodoDal.toString(),
                                                                    dlg->options().sPeriodoAl.toString())
                          : QStringLiteral("not made"),
                 boxes.isEmpty() ? QString() : QStringLiteral(", boxes: ") + boxes.join(QStringLiteral(" | ")));
    }

    fixture::FreshRegistry registry;
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use{prompts};
    engine::EngineResults results;
    std::unique_ptr<frmVORElaborazioniSet> dlg;
};

TEST_F(TypedPeriod, AnEndBeforeTheStartRunsNothingByEnterOrByAClick) {
    // Enter takes the date typed and moves on; Enter on "Applica", while it can take the
    // focus, presses it.
    const auto byEnter = [](frmVORElaborazioniSet& w) {
        QTest::keyClick(w.DTPicker1[1]->lineEdit(), Qt::Key_Return);
        if (!w.cmdOK->isEnabled()) return;
        w.cmdOK->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.cmdOK, Qt::Key_Return);
    };
    const auto byClick = [](frmVORElaborazioniSet& w) { QTest::mouseClick(w.cmdOK, Qt::LeftButton); };
    EXPECT_EQ(applyTypedEnd(byEnter).toStdString(), "01/03/2009, run not made");
    EXPECT_EQ(applyTypedEnd(byClick).toStdString(), "01/03/2009, run not made");
    // With an end after the start either way runs: both verbs reach "Applica".
    EXPECT_EQ(applyTypedEnd(byEnter, QStringLiteral("01072010")).toStdString(),
              "01/07/2010, run made over 01/02/2010 - 01/07/2010");
    EXPECT_EQ(applyTypedEnd(byClick, QStringLiteral("01072010")).toStdString(),
              "01/07/2010, run made over 01/02/2010 - 01/07/2010");
}

}  // namespace
