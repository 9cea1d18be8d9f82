#pragma once

// A program folder as ProgramFolder makes it, with every message box answered by a
// script and every outside program recorded instead of started: what a test of the
// launcher and the windows it opens needs.
//
//   fixture::LauncherSetup env;
//   frmVORSplash::Show();
//   EXPECT_TRUE(env.scripted.calls().empty());

#include "common/program_folder.h"
#include "platform/process.h"
#include "platform/prompt_double.h"

#include <QApplication>
#include <QTimer>

namespace fixture {

struct LauncherSetup {
    LauncherSetup() = default;
    // The program's exit asks Qt to quit with no loop running: the request stands and
    // every later loop, a dialog's included, would end at once. The application's own
    // loop, run for a moment, takes it back.
    ~LauncherSetup() {
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QApplication::exec();
    }
    LauncherSetup(const LauncherSetup&) = delete;
    LauncherSetup& operator=(const LauncherSetup&) = delete;

    ProgramFolder program;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer usePrompt{scripted};
    process::RecordingStarter starter;
    process::RecordingStarter::Installer useStarter{starter};
};

}  // namespace fixture
