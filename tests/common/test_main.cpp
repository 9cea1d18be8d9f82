#include "common/modal.h"
#include "platform/process_desktop.h"
#include "platform/report_font.h"
#include "platform/prompt_qt.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A handler still waiting for a window when its test ends fails that test and goes
// with it. Listeners added last hear a test's end first, before the result is printed.
class WindowHandlersEndWithTheirTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { fixture::endWindowHandlers(); }
};

}  // namespace

// Every test binary runs headless with its settings store in a private folder.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir registryDir;
    qputenv("VOR_REGISTRY_DIR", registryDir.path().toUtf8());
    QApplication app(argc, argv);
    prompt::useQtDialogs();
    report::setFontFolder(QStringLiteral(VOR_PROGRAM_DIR "/fonts"));
    process::useDesktop();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new WindowHandlersEndWithTheirTest);
    return RUN_ALL_TESTS();
}
