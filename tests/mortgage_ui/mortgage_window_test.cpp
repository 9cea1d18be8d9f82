/*
 * Walks from the launcher to the mortgage window and back, checking that the launcher is gone
 * meanwhile and that closing the mortgage brings up a freshly loaded one.
 */
#include "common/launcher_setup.h"
#include "mortgage/frmZELMain.h"
#include "shell/frmVORSplash.h"
#include "shell/services.h"

#include <QFile>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(MortgageWindow, ClosingItLoadsTheLauncherAnew) {
    fixture::LauncherSetup env;
    // Set before the click, which reaches the mortgage window through this replaceable service.
    const auto mortgageSide = shell::services::frmZELMain.replace(&frmZELMain::open);

    frmVORSplash::Show()->findChild<QToolButton*>("cmdMutui")->click();
    EXPECT_EQ(frmVORSplash::instance(), nullptr);
    QWidget* mortgage = frmZELMain::open();
    EXPECT_TRUE(mortgage->isVisible());
    EXPECT_EQ(mortgage->windowTitle(), QStringLiteral("ZEL - Dunesco"));

    // Back to a new launcher, whose load runs the start-up checks again.
    ASSERT_TRUE(QFile::remove(env.program.filePath("SITO.TXT")));
    mortgage->close();
    ASSERT_NE(frmVORSplash::instance(), nullptr);
    EXPECT_TRUE(frmVORSplash::instance()->isVisible());
    // Deleted just before the close, so its return shows the load ran again.
    EXPECT_TRUE(QFile::exists(env.program.filePath("SITO.TXT")));
    EXPECT_TRUE(env.scripted.calls().empty());
}
