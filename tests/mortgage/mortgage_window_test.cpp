/*
 * Follows the hand-over between launcher and mortgage window: the click on cmdMutui leaves no
 * launcher instance, and closing the mortgage window brings up a new one. Prompts and process
 * starts go to recording doubles, so an unexpected box shows up as a call.
 */
#include "common/program_folder.h"
#include "mortgage/frmZELMain.h"
#include "platform/process.h"
#include "platform/prompt_double.h"
#include "shell/frmVORSplash.h"
#include "shell/services.h"

#include <QFile>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(MortgageWindow, ClosingItLoadsTheLauncherAnew) {
    fixture::ProgramFolder program;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    process::RecordingStarter starter;
    process::RecordingStarter::Installer useStarter{starter};
    // The launcher opens the mortgage window through this service, so it has to be set before the
    // click.
    const auto mortgageSide = shell::services::frmZELMain.replace(&frmZELMain::open);

    frmVORSplash::Show()->findChild<QToolButton*>("cmdMutui")->click();
    EXPECT_EQ(frmVORSplash::instance(), nullptr);
    QWidget* mortgage = frmZELMain::open();
    EXPECT_TRUE(mortgage->isVisible());
    EXPECT_EQ(mortgage->windowTitle(), QStringLiteral("ZEL - Dunesco"));

    // Back to a new launcher, whose load runs the start-up checks again.
    ASSERT_TRUE(QFile::remove(program.filePath("SITO.TXT")));
    mortgage->close();
    ASSERT_NE(frmVORSplash::instance(), nullptr);
    EXPECT_TRUE(frmVORSplash::instance()->isVisible());
    EXPECT_TRUE(QFile::exists(program.filePath("SITO.TXT")));
    EXPECT_TRUE(scripted.calls().empty());
}
