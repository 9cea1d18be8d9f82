#pragma once

// Base of the tests that open an account through the shell: an account and the program
// around it, the scripted prompt, today fixed at 05/03/2024 and the shared state reset,
// with the start-up checks counted as done.

#include "common/account_fixture.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/prompt_double.h"
#include "shell/modVORMain.h"

#include <gtest/gtest.h>

namespace fixture {

class AccountOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        vb::setFixedToday(d(2024, 3, 5));
        modVORMain::shared().bAvvioCompleto = true;
    }
    void TearDown() override {
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }

    AccountFixture f;
    ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompt;
    prompt::ScriptedPrompt::Installer use{prompt};
};

}  // namespace fixture
