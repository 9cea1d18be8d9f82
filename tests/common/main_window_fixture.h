#pragma once

// What the tests of the bank side's main window and its working windows share: an
// account folder with the environment pointed at it, the prompt double, and the
// shared state the start leaves (installation key, start completed, no update check).
// Leaves no main window, window factory, window handler or shared state behind.
//
//   class MyTest : public ::testing::Test, protected fixture::MainWindowFixture {};
//   makeMain()->Toolbar1_ButtonMenuClick(QStringLiteral("CAUSALI"));

#include "common/account_fixture.h"
#include "common/modal.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/prompt_double.h"
#include "shell/frmVORMain.h"
#include "shell/modVORRegistry.h"
#include "shell/shared_state.h"
#include "shell/window_registry.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

namespace fixture {

class MainWindowFixture {
public:
    MainWindowFixture() {
        modVORMain::resetShared();
        vb::setFixedToday(d(2024, 3, 5));
        modVORMain::SharedState& s = modVORMain::shared();
        s.bAvvioCompleto = true;
        s.bRicordaDopo = true;  // no update check
        s.sRegKey = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\") + f.folder();
        modVORRegistry::Reg_CreaChiave(s.sRegKey, modVORRegistry::HKEY_CURRENT_USER);
    }
    ~MainWindowFixture() {
        endWindowHandlers();  // none may answer a window the clean-up opens
        delete main;
        shell::clearWindows();
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }
    MainWindowFixture(const MainWindowFixture&) = delete;
    MainWindowFixture& operator=(const MainWindowFixture&) = delete;

    frmVORMain* makeMain() {
        main = new frmVORMain;
        main->show();
        QApplication::processEvents();  // its first activation
        return main;
    }

    AccountFixture f;
    ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompt;
    prompt::ScriptedPrompt::Installer use{prompt};
    QPointer<frmVORMain> main;
};

}  // namespace fixture
