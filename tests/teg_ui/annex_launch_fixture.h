#pragma once

// The program around the annex account of the TEG analysis: its account open, a fixed
// today, no pause before a report, Euro shown; each test's previews closed after it.

#include "../teg/annex_account.h"
#include "common/fresh_registry.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/prompt_double.h"
#include "platform/report_preview.h"
#include "shell/modVORMain.h"
#include "shell/report_launch.h"
#include "support/ambiente.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace tegtest {

class AnnexLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
        vb::setFixedToday(fixture::d(2024, 5, 17));
        shell::setLaunchPause(0);
        support::Ambiente().setValutaLire(false);
        env.openAccount();
    }
    void TearDown() override {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<report::ReportPreview*>(top)) delete top;
        env.closeAccount();
        shell::setLaunchPause(std::nullopt);
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }

    fixture::FreshRegistry registry;
    AnnexAccount a;
    fixture::ProgramEnvironment env{a.f};
    prompt::ScriptedPrompt prompt;
    prompt::ScriptedPrompt::Installer installer{prompt};
};

}  // namespace tegtest
