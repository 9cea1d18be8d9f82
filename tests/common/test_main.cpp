#include "platform/process_desktop.h"
#include "platform/prompt_qt.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Every test binary runs headless with its settings store in a private folder.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir registryDir;
    qputenv("VOR_REGISTRY_DIR", registryDir.path().toUtf8());
    QApplication app(argc, argv);
    prompt::useQtDialogs();
    process::useDesktop();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
