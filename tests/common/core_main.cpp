#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Test binaries of computation that must run without a window system: no Qt Gui here,
// so the link fails when the code under test reaches for it.
int main(int argc, char** argv) {
    QTemporaryDir registryDir;
    qputenv("VOR_REGISTRY_DIR", registryDir.path().toUtf8());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
