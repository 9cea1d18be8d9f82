#include "common/modal.h"
#include "platform/process_desktop.h"
#include "platform/report_font.h"
#include "platform/prompt_qt.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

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
    // A test's child process (a kill harness's) takes its parent's screen, and so leaves no
    // file of its own behind when it is killed.
    const QByteArray inherited = qgetenv("QT_QPA_PLATFORM");
    const qsizetype at = inherited.indexOf("configfile=");
    std::optional<QTemporaryDir> screenDir;
    if (!inherited.startsWith("offscreen") || at < 0 || !QFile::exists(QString::fromUtf8(inherited.mid(at + 11)))) {
        screenDir.emplace();
        QFile config(screenDir->filePath(QStringLiteral("screen.json")));
        if (config.open(QIODevice::WriteOnly))
            config.write(R"({"screens": [{"name": "", "x": 0, "y": 0, "width": 1024, "height": 768,)"
                         R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toUtf8());
    }
    QTemporaryDir registryDir;
    qputenv("VOR_REGISTRY_DIR", registryDir.path().toUtf8());
    QApplication app(argc, argv);
    prompt::useQtDialogs();
    report::setFontFolder(QStringLiteral(VOR_PROGRAM_DIR "/fonts"));
    report::loadWindowFont();  // as the programs do, before any window
    process::useDesktop();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new WindowHandlersEndWithTheirTest);
    return RUN_ALL_TESTS();
}
