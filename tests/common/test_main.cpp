#include "common/modal.h"
#include "platform/process_desktop.h"
#include "platform/prompt_qt.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A handler still waiting for a window when its test ends fails that test and goes
// with it. Listeners added last hear a test's end first, before the result is printed.
class WindowHandlersEndWithTheirTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { fixture::endWindowHandlers(); }
};

}  // namespace

// Every test binary runs headless, on a screen of 1024x768 (the smallest the program is
// made for), with its settings store in a private folder.
int main(int argc, char** argv) {
    QTemporaryDir screenDir;
    {
        QFile config(screenDir.filePath(QStringLiteral("screen.json")));
        if (config.open(QIODevice::WriteOnly))
            config.write(R"({"screens": [{"name": "", "x": 0, "y": 0, "width": 1024, "height": 768,)"
                         R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screenDir.filePath(QStringLiteral("screen.json")).toUtf8());
    QTemporaryDir registryDir;
    qputenv("VOR_REGISTRY_DIR", registryDir.path().toUtf8());
    QApplication app(argc, argv);
    prompt::useQtDialogs();
    process::useDesktop();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new WindowHandlersEndWithTheirTest);
    return RUN_ALL_TESTS();
}
