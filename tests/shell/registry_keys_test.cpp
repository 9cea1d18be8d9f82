#include "common/fresh_registry.h"
#include "shell/modVORMain.h"
#include "shell/modVORRegistry.h"
#include "shell/shared_state.h"
#include "shell/window_geometry.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

using namespace modVORRegistry;

namespace {

// The last database each installation opened, under its own installation key.
void remember(const QString& folder, const char* database) {
    const QString key = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\") + folder;
    Reg_CreaChiave(key, HKEY_CURRENT_USER);
    Reg_Scrivi(key, QStringLiteral("DB_NAME"), database, REG_SZ, HKEY_CURRENT_USER);
}

vb::Variant lastDatabase(const QString& folder) {
    return Reg_Leggi(QStringLiteral("SOFTWARE\\VOR\\STARTUP\\") + folder, QStringLiteral("DB_NAME"), HKEY_CURRENT_USER);
}

// Folder names tell letter case apart on this file system: two folders whose names differ
// only so are two installations, each with its own key.
TEST(InstallationKeys, FoldersDifferingInCaseAreTwoInstallations) {
    fixture::FreshRegistry fresh;
    remember(QStringLiteral("/opt/vor"), "VOR_A.MDB");
    remember(QStringLiteral("/opt/VOR"), "VOR_B.MDB");
    EXPECT_EQ(lastDatabase(QStringLiteral("/opt/vor")), vb::Variant("VOR_A.MDB"));
    EXPECT_EQ(lastDatabase(QStringLiteral("/opt/VOR")), vb::Variant("VOR_B.MDB"));
}

// Control: value names and the fixed part of a key path match without regard to case.
TEST(InstallationKeys, NamesAndFixedKeysMatchWithoutRegardToCase) {
    fixture::FreshRegistry fresh;
    remember(QStringLiteral("/opt/vor"), "VOR_A.MDB");
    EXPECT_EQ(Reg_Leggi(QStringLiteral("software\\vor\\startup\\/opt/vor"), QStringLiteral("db_name"), HKEY_CURRENT_USER),
              vb::Variant("VOR_A.MDB"));
}

// A working window in a main window's area, its place kept under its window key.
class KeptPlace : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        modVORMain::shared().sRegKey = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\/opt/vor");
        Reg_CreaChiave(modVORMain::shared().sRegKey, HKEY_CURRENT_USER);
        main.setCentralWidget(area);
        main.setGeometry(0, 0, 1000, 600);
        main.show();
        modVORMain::shared().mainWindow = &main;
        child = new QWidget;
        sub = area->addSubWindow(child);
        child->show();
    }
    void TearDown() override { modVORMain::resetShared(); }

    // Keeps the place and size given, in pixels, then reopens the window from them.
    QRect reopenedAt(const QRect& kept) {
        WindowGeometry g(QStringLiteral("VOR_CAUSALI"));
        sub->setGeometry(kept);
        g.save(child);
        sub->setGeometry(10, 10, 100, 100);
        g.restore(child, 9000);
        return sub->geometry();
    }

    fixture::FreshRegistry fresh;
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    QWidget* child = nullptr;
    QMdiSubWindow* sub = nullptr;
};

// Control: a kept place inside the area is taken as kept.
TEST_F(KeptPlace, AKeptPlaceInsideTheAreaIsTakenAsKept) {
    EXPECT_EQ(reopenedAt(QRect(20, 30, 400, 200)), QRect(20, 30, 400, 200));
}

// At unload the window keeps the geometry it has then: closed maximised, that is the
// maximised frame's place and size.
TEST_F(KeptPlace, AWindowClosedMaximisedKeepsItsMaximisedGeometry) {
    WindowGeometry g(QStringLiteral("VOR_CAUSALI"));
    sub->setGeometry(20, 30, 400, 200);
    g.save(child);
    sub->showMaximized();
    QApplication::processEvents();
    const QRect now = sub->geometry();
    g.save(child);
    const WindowGeometry::Stored kept = g.stored();
    EXPECT_EQ(QRect(kept.left / 15, kept.top / 15, kept.width / 15, kept.height / 15), now);
}

// Control: closed in its normal state, its place and size are kept.
TEST_F(KeptPlace, AWindowClosedNormalKeepsItsGeometry) {
    WindowGeometry g(QStringLiteral("VOR_CAUSALI"));
    sub->setGeometry(20, 30, 400, 200);
    g.save(child);
    const WindowGeometry::Stored kept = g.stored();
    EXPECT_EQ(QRect(kept.left / 15, kept.top / 15, kept.width / 15, kept.height / 15), QRect(20, 30, 400, 200));
}

}  // namespace
