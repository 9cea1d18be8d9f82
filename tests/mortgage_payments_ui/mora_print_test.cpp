// The late-interest table's printout: when its template cannot run, with no rates stored,
// and when its header row cannot be written.

#include "common/message_box.h"
#include "common/launcher_setup.h"
#include "common/account_fixture.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "mortgage_payments/mortgage_db.h"

#include "mortgage/frmZELMora.h"
#include "mortgage/late_rates.h"
#include "platform/clock.h"
#include "platform/workarea.h"
#include "shell/report_launch.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QDir>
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

// A table never saved prints without rows, in a maximised preview captioned as the window;
// a header row that cannot be written stops the print with its own box and no preview.
TEST_F(MoraPrint, ANeverSavedTablePrintsNoRowsAndAFailedHeaderStopsThePrint) {
    const QString reports = support::Ambiente().PathReports();
    QDir().mkpath(reports);
    QFile::remove(reports + QStringLiteral("ZEL_TASSIMORA_01.RPT"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOR_SOURCE_DIR "/reports/ZEL_TASSIMORA_01.RPT"),
                            reports + QStringLiteral("ZEL_TASSIMORA_01.RPT")));
    ASSERT_TRUE(L::readRates(*support::Ambiente().ConnConto()).empty());
    frmZELMora w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (int i = 0; i < 5 && !w.workArea(); ++i) QTest::qWait(10);
    ASSERT_TRUE(w.workArea());
    const bool modified = w.modified();
    w.findChild<QToolButton*>(QStringLiteral("cmdStampa"))->click();
    EXPECT_TRUE(env.scripted.messages().empty());
    report::ReportPreview* preview = fixture::nextPreview(0);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("ZEL - Gestione Tabella Tassi di Mora"));
    EXPECT_TRUE(preview->isMaximized());
    const QString pdf = m.dir.filePath(QStringLiteral("vuota.pdf"));
    ASSERT_TRUE(preview->document().writePdf(pdf));
    delete preview;
    EXPECT_TRUE(fixture::pdfText(pdf).contains(QStringLiteral("Tassi: 0")));

    support::Ambiente().ConnInterno()->exec(QStringLiteral("DELETE FROM VOR_HReports"));
    w.findChild<QToolButton*>(QStringLiteral("cmdStampa"))->click();
    const auto boxes = env.scripted.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(boxes[0], QStringLiteral("Errore: "), QStringLiteral("\r\nOperazione: Impostazione Rapporto\r\n")));
    EXPECT_EQ(fixture::nextPreview(0), nullptr);
    EXPECT_EQ(w.modified(), modified);
    w.setModified(false);
    w.close();
}
