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

namespace fixture {

struct LauncherSetup {
    ProgramFolder program;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer usePrompt{scripted};
    process::RecordingStarter starter;
    process::RecordingStarter::Installer useStarter{starter};
};

}  // namespace fixture
