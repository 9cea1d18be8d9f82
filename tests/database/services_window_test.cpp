#include "common/program_folder.h"
#include "database/frmVORServizi.h"
#include "platform/process.h"
#include "platform/prompt_double.h"
#include "shell/frmVORSplash.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(ServicesWindow, ClosingItOnlyActivatesTheLauncherAgain) {
    fixture::ProgramFolder program;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    process::RecordingStarter starter;
    process::RecordingStarter::Installer useStarter{starter};

    frmVORSplash* launcher = frmVORSplash::Show();
    QWidget* services = frmVORServizi::open();
    EXPECT_EQ(services->windowTitle(), QStringLiteral("VOR - Servizi ed Impostazioni"));
    EXPECT_EQ(frmVORServizi::open(), services);  // a single window

    // Closing it with an installation pending: no new start-up checks, but the
    // activation tries the updater, which is missing here.
    ASSERT_TRUE(QFile::remove(program.filePath("SITO.TXT")));
    modVORMain::shared().bRurirido = true;
    services->close();
    EXPECT_EQ(frmVORSplash::instance(), launcher);
    EXPECT_FALSE(QFile::exists(program.filePath("SITO.TXT")));
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_TRUE(scripted.calls()[0].text.startsWith("Programma di Ruriridomento VOR_RURIRIDO.EXE"));
}
