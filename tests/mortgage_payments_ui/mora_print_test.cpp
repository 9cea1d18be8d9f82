// The late-interest table's printout when its template cannot run.

#include "common/launcher_setup.h"
#include "common/account_fixture.h"
#include "mortgage_payments/mortgage_db.h"

#include "mortgage/frmZELMora.h"
#include "mortgage/late_rates.h"
#include "platform/clock.h"
#include "platform/workarea.h"
#include "shell/report_launch.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

namespace L = mortgage::late;

struct MoraPrint : ::testing::Test {
    fixture::LauncherSetup env;
    paytest::MortgageDb m;

    MoraPrint() {
        support::Ambiente().setPathDati(m.dir.path());
        EXPECT_EQ(support::Ambiente().DB_ApriConto(QStringLiteral("ZEL_TEST.MDB")), 0);
        support::Ambiente().setValutaLire(false);
        shell::setLaunchPause(0);
    }
    ~MoraPrint() override {
        shell::setLaunchPause(std::nullopt);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        support::Ambiente().DB_ChiudiConto();
        modVORMain::resetShared();
    }
};

}  // namespace

// A template the report cannot run names its code in the box of the window's own launch;
// the header row is written first, and the grid and its pending changes stay as they were.
TEST_F(MoraPrint, AMissingTemplateIsNamedAndThePendingChangesStay) {
    QFile::remove(support::Ambiente().PathReports() + QStringLiteral("ZEL_TASSIMORA_01.RPT"));
    frmZELMora w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (int i = 0; i < 5 && !w.workArea(); ++i) QTest::qWait(10);
    ASSERT_TRUE(w.workArea());
    w.workArea()->setDouble(L::XXX_PMora, 55);
    w.setModified(true);
    w.findChild<QToolButton*>(QStringLiteral("cmdStampa"))->click();
    const auto boxes = env.scripted.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(boxes[0].title, QStringLiteral("VOR Analisi Trimestrale"));
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Attenzione !!\r\nErrore "))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral(" in Lancio Rapporto ZEL_TASSIMORA_01")));
    EXPECT_EQ(fixture::queryRows(*support::Ambiente().ConnInterno(),
                                 QStringLiteral("SELECT CodiceReport, CodiceInizio, DataInizio, DataFine, DisponibileX19 "
                                                "FROM VOR_HReports")),
              QStringList{QStringLiteral("ZEL_TASSIMORA_01| |%1|%1|0").arg(vb::Today().toString())});
    EXPECT_TRUE(w.modified());
    EXPECT_DOUBLE_EQ(w.workArea()->getDouble(L::XXX_PMora), 55);
    w.setModified(false);
    w.close();
}
