#include "common/fresh_registry.h"
#include "platform/error.h"
#include "platform/settings.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "shell/modVORRegistry.h"
#include "shell/window_frame.h"
#include "shell/window_geometry.h"
#include "shell/window_outer.h"

#include "platform/report_preview.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

using namespace modVORRegistry;

namespace {

const QString Key = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\C:\\Progetto_VOR");

class RegistryHelpers : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(registry::createKey(HKEY_CURRENT_USER, Key, &key), 0); }

    // What the store holds, as another program would see it.
    registry::Value raw(const QString& name) {
        registry::Value v;
        registry::queryValue(key, name, v);
        return v;
    }

    fixture::FreshRegistry fresh;
    registry::Key key;
};

}  // namespace

TEST_F(RegistryHelpers, TextsAreStoredWithATerminatorAndReadBackExactly) {
    for (const QString& text : {QStringLiteral("C:\\Progetto_VOR"), QStringLiteral("Località  "), QString()}) {
        ASSERT_EQ(Reg_ScriviValore(key, QStringLiteral("T"), REG_SZ, text), 0);
        EXPECT_EQ(raw(QStringLiteral("T")).text, text + QChar(u'\0'));
        vb::Variant v;
        EXPECT_EQ(Reg_LeggiValore(key, QStringLiteral("T"), v), 0);
        EXPECT_EQ(v, vb::Variant(text));
    }
}

TEST_F(RegistryHelpers, ATextStoredWithoutTerminatorIsReadWhole) {
    // Another program's text: no terminator. It used to lose its last character.
    registry::setValue(key, QStringLiteral("ALTRO"), registry::Value::sz(QStringLiteral("VOR_0001.MDB")));
    registry::setValue(key, QStringLiteral("VUOTO"), registry::Value::sz(QString()));
    EXPECT_EQ(Reg_Leggi(Key, QStringLiteral("ALTRO"), HKEY_CURRENT_USER), vb::Variant("VOR_0001.MDB"));
    vb::Variant v;
    EXPECT_EQ(Reg_LeggiValore(key, QStringLiteral("VUOTO"), v), 0);
    EXPECT_EQ(v, vb::Variant(QString()));
}

TEST_F(RegistryHelpers, NumbersAreStoredAs32BitIntegersHalvesToEven) {
    struct Case {
        vb::Variant value;
        int stored;
    } cases[] = {{2.5, 2}, {3.5, 4}, {-1, -1}, {vb::Variant("7"), 7}, {true, -1}};
    for (const Case& c : cases) {
        ASSERT_EQ(Reg_ScriviValore(key, QStringLiteral("N"), REG_DWORD, c.value), 0);
        EXPECT_EQ(raw(QStringLiteral("N")).type, registry::REG_DWORD);
        EXPECT_EQ(Reg_Leggi(Key, QStringLiteral("N"), HKEY_CURRENT_USER), vb::Variant(c.stored));
    }
    EXPECT_THROW(Reg_ScriviValore(key, QStringLiteral("N"), REG_DWORD, 3e9), vb::Error);
}

TEST_F(RegistryHelpers, OtherTypesAreNeitherWrittenNorRead) {
    EXPECT_EQ(Reg_ScriviValore(key, QStringLiteral("B"), 3, QStringLiteral("x")), 0);
    EXPECT_EQ(raw(QStringLiteral("B")).type, 0u);  // nothing stored

    registry::setValue(key, QStringLiteral("B"), registry::Value{3, QStringLiteral("bin"), 0});
    vb::Variant v = QStringLiteral("prima");
    EXPECT_EQ(Reg_LeggiValore(key, QStringLiteral("B"), v), -1);
    EXPECT_EQ(v, vb::Variant("prima"));
    EXPECT_TRUE(Reg_Leggi(Key, QStringLiteral("B"), HKEY_CURRENT_USER).isEmpty());
}

TEST_F(RegistryHelpers, MissingKeysAndValuesReadEmptyAndAreNeverCreatedByWrites) {
    vb::Variant v = 5;
    EXPECT_NE(Reg_LeggiValore(key, QStringLiteral("MANCA"), v), 0);
    EXPECT_EQ(v, vb::Variant(5));
    EXPECT_TRUE(Reg_Leggi(Key, QStringLiteral("FL_UPDATEDB"), HKEY_CURRENT_USER).isEmpty());
    EXPECT_TRUE(Reg_Leggi(QStringLiteral("SOFTWARE\\MAI"), QStringLiteral("X"), HKEY_CURRENT_USER).isEmpty());

    const QString never = QStringLiteral("SOFTWARE\\VOR\\VOR_0001");
    EXPECT_NE(Reg_Scrivi(never, QStringLiteral("EL_DIVISORE"), 100, REG_DWORD, HKEY_CURRENT_USER), 0);
    EXPECT_FALSE(registry::keyExists(HKEY_CURRENT_USER, never));
    // The machine hive has its own keys: the user's key does not make it writable there.
    EXPECT_NE(Reg_Scrivi(Key, QStringLiteral("LASTRUN"), "x", REG_SZ, HKEY_LOCAL_MACHINE), 0);

    EXPECT_EQ(Reg_CreaChiave(never, HKEY_CURRENT_USER), 0);
    EXPECT_EQ(Reg_Scrivi(never, QStringLiteral("EL_DIVISORE"), 100, REG_DWORD, HKEY_CURRENT_USER), 0);
    EXPECT_EQ(Reg_CreaChiave(never, HKEY_CURRENT_USER), 0);  // again: values kept
    EXPECT_EQ(Reg_Leggi(never, QStringLiteral("EL_DIVISORE"), HKEY_CURRENT_USER), vb::Variant(100));
}

TEST_F(RegistryHelpers, TwoInstallationFoldersKeepSeparateKeys) {
    const QString a = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\/opt/vor");
    const QString b = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\/home/anna/vor");
    Reg_CreaChiave(a, HKEY_CURRENT_USER);
    Reg_CreaChiave(b, HKEY_CURRENT_USER);
    Reg_Scrivi(a, QStringLiteral("DB_NAME"), "VOR_A.MDB", REG_SZ, HKEY_CURRENT_USER);
    Reg_Scrivi(b, QStringLiteral("DB_NAME"), "VOR_B.MDB", REG_SZ, HKEY_CURRENT_USER);
    EXPECT_EQ(Reg_Leggi(a, QStringLiteral("DB_NAME"), HKEY_CURRENT_USER), vb::Variant("VOR_A.MDB"));
    EXPECT_EQ(Reg_Leggi(b, QStringLiteral("DB_NAME"), HKEY_CURRENT_USER), vb::Variant("VOR_B.MDB"));
}

// ---- window geometry ----

class WindowGeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        modVORMain::shared().sRegKey = Key;
        Reg_CreaChiave(Key, HKEY_CURRENT_USER);
    }
    void TearDown() override { modVORMain::resetShared(); }
    fixture::FreshRegistry fresh;
};

TEST_F(WindowGeometryTest, ColumnWidthsFallBackToTheDesignAndOnlyKeptOnesAreWritten) {
    WindowGeometry g(QStringLiteral("VOR_CAUSALI"));
    EXPECT_EQ(g.keyPath(), Key + QStringLiteral("\\VOR_CAUSALI"));
    EXPECT_TRUE(registry::keyExists(HKEY_CURRENT_USER, g.keyPath()));
    EXPECT_EQ(g.columnValueName(7), QStringLiteral("VOR_CAUSALI07_WIDTH"));

    Reg_Scrivi(g.keyPath(), QStringLiteral("VOR_CAUSALI01_WIDTH"), 2000, REG_DWORD, HKEY_CURRENT_USER);
    Reg_Scrivi(g.keyPath(), QStringLiteral("VOR_CAUSALI02_WIDTH"), 0, REG_DWORD, HKEY_CURRENT_USER);
    // A stored width is taken as it is; a missing or 0 one gives the design width.
    EXPECT_EQ(g.columnWidths({500, 600, 700}), (std::vector<int>{500, 2000, 700}));

    g.saveColumnWidths({900, 0, 1100});
    EXPECT_EQ(Reg_Leggi(g.keyPath(), QStringLiteral("VOR_CAUSALI00_WIDTH"), HKEY_CURRENT_USER), vb::Variant(900));
    EXPECT_EQ(Reg_Leggi(g.keyPath(), QStringLiteral("VOR_CAUSALI01_WIDTH"), HKEY_CURRENT_USER), vb::Variant(2000));
    EXPECT_EQ(g.columnWidths({500, 600, 700}), (std::vector<int>{900, 2000, 1100}));
    // Nothing is written beside the widths.
    EXPECT_TRUE(Reg_Leggi(g.keyPath(), QStringLiteral("VOR_CAUSALI_LAYOUT"), HKEY_CURRENT_USER).isEmpty());
}

TEST_F(WindowGeometryTest, CountedWidthsApplyOnlyToAGridOfTheSavedColumnCount) {
    WindowGeometry g(QStringLiteral("ZEL_ELABORAZIONE"));
    EXPECT_EQ(g.countedColumnWidths({500, 600}), (std::vector<int>{500, 600}));  // nothing saved
    g.saveCountedColumnWidths({900, 0});
    EXPECT_EQ(Reg_Leggi(g.keyPath(), QStringLiteral("ZEL_ELABORAZIONE_NCOL"), HKEY_CURRENT_USER), vb::Variant(2));
    EXPECT_EQ(g.countedColumnWidths({500, 600}), (std::vector<int>{900, 600}));
    // A grid whose column set changed keeps its design widths.
    EXPECT_EQ(g.countedColumnWidths({500, 600, 700}), (std::vector<int>{500, 600, 700}));
}

TEST_F(WindowGeometryTest, AFirstOpenGetsTheDefaultWidthAndIsCentredThenItsSavedGeometryReturns) {
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.setGeometry(0, 0, 1000, 600);  // 9000 twips high
    main.show();
    modVORMain::shared().mainWindow = &main;

    auto* child = new QWidget;
    QMdiSubWindow* sub = area->addSubWindow(child);
    sub->resize(300, 334);
    child->show();

    WindowGeometry g(QStringLiteral("VOR_INTERESSI"));
    g.restore(child, 9000);
    EXPECT_EQ(sub->width(), 600);   // 9000 twips
    EXPECT_EQ(sub->height(), 334);  // design height kept
    const int mainH = main.frameGeometry().height() * 15;
    const int mainW = main.frameGeometry().width() * 15;
    EXPECT_EQ(sub->y(), qRound(((mainH - 334 * 15) / 2 - 800) / 15.0));
    EXPECT_EQ(sub->x(), qRound(((mainW - 600 * 15) / 2) / 15.0));

    sub->setGeometry(20, 30, 400, 200);
    g.save(child);
    EXPECT_EQ(g.stored().top, 450);
    EXPECT_EQ(g.stored().width, 6000);
    sub->setGeometry(0, 0, 100, 100);
    g.restore(child, 9000);
    EXPECT_EQ(sub->geometry(), QRect(20, 30, 400, 200));
}

// A place saved under another resolution or scale comes back inside the area the window
// is seen in, its size kept where it fits.
TEST_F(WindowGeometryTest, ASavedPlaceOffTheVisibleAreaIsBroughtBackInside) {
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.setGeometry(0, 0, 1000, 600);
    main.show();
    modVORMain::shared().mainWindow = &main;
    auto* child = new QWidget;
    QMdiSubWindow* sub = area->addSubWindow(child);
    child->show();
    const QRect inside = area->viewport()->rect();
    ASSERT_FALSE(inside.isEmpty());

    WindowGeometry g(QStringLiteral("VOR_CAUSALI"));
    const struct {
        QRect stored;  // pixels, saved as twips
        QRect expected;
    } cases[] = {
        {QRect(2000, 3000, 400, 200), QRect(inside.width() - 400, inside.height() - 200, 400, 200)},
        {QRect(30, 3000, 400, 200), QRect(30, inside.height() - 200, 400, 200)},
        {QRect(50, 40, 4000, 3000), QRect(0, 0, inside.width(), inside.height())},
    };
    for (const auto& c : cases) {
        sub->setGeometry(c.stored);
        g.save(child);
        sub->setGeometry(10, 10, 100, 100);
        g.restore(child, 9000);
        EXPECT_EQ(sub->geometry(), c.expected) << c.stored.x() << "," << c.stored.y();
    }

    // a top-level window: inside its screen's available area
    QWidget window;
    WindowGeometry top(QStringLiteral("VOR_FINESTRA"));
    window.setGeometry(5000, 4000, 300, 200);
    top.save(&window);
    window.setGeometry(0, 0, 10, 10);
    top.restore(&window, 9000);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window.geometry())) << window.x() << "," << window.y();
    EXPECT_EQ(window.size(), QSize(300, 200));
}

// A place kept partly past the area's left or top edge (a negative LEFT or TOP) is a kept
// place: the window comes back there, brought inside, not centred. Only a 0 counts as none,
// except for a window whose rule asks for a top and a left above 0.
TEST_F(WindowGeometryTest, APlaceKeptPastTheTopLeftEdgeIsTakenUnlessThePlaceMustBeAboveZero) {
    QMainWindow main;
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.setGeometry(0, 0, 1000, 600);
    main.show();
    modVORMain::shared().mainWindow = &main;
    auto* child = new QWidget;
    QMdiSubWindow* sub = area->addSubWindow(child);
    child->show();

    const struct {
        QRect stored;  // pixels, saved as twips
        bool aboveZero;
        bool placed;
    } cases[] = {
        {QRect(-60, 40, 400, 200), false, true},
        {QRect(70, -20, 400, 200), false, true},
        {QRect(0, 40, 400, 200), false, false},
        {QRect(-60, 40, 400, 200), true, false},
        {QRect(70, 40, 400, 200), true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored.x() << "," << c.stored.y() << (c.aboveZero ? " above 0" : ""));
        WindowGeometry g(QStringLiteral("VOR_CMS"));
        g.setPlaceAboveZero(c.aboveZero);
        sub->setGeometry(c.stored);
        g.save(child);
        sub->setGeometry(10, 10, 100, 100);
        g.restore(child, 9000);
        EXPECT_EQ(g.keptPlace(), c.placed);
        if (c.placed) {
            EXPECT_EQ(sub->pos(), QPoint(std::max(c.stored.x(), 0), std::max(c.stored.y(), 0)));
        } else {
            const int mainW = main.frameGeometry().width() * 15;
            EXPECT_EQ(sub->x(), qRound(((mainW - 400 * 15) / 2) / 15.0));
        }
    }
}

// A window of its own centred before it is framed, by a frame assumed wider than the
// platform's: once exposed it stands centred by the frame it has.
TEST_F(WindowGeometryTest, AWindowCentredBeforeItIsFramedIsCentredByItsOwnFrameOnceExposed) {
    const QMargins before = shell::assumeFrameMargins(QMargins(8, 40, 8, 20));
    for (const bool onMain : {false, true}) {
        SCOPED_TRACE(onMain);
        QWidget window;
        shell::applyFrame(&window, {.widthTwips = 6000, .heightTwips = 4500});
        modVORComune::Form_Centra(&window, onMain);  // no main window open: on the screen
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::processEvents();
        ASSERT_TRUE(shell::framedNow(&window));
        const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
        const QPoint off = window.frameGeometry().center() - centre;
        EXPECT_LE(std::max(std::abs(off.x()), std::abs(off.y())), 1) << off.x() << "," << off.y();
    }
    shell::assumeFrameMargins(before);
}

// A working window in its MDI frame sized as designed: the frame takes the outer size, or
// holds the inside declared; a side not given keeps its size.
TEST_F(WindowGeometryTest, AWorkingWindowIsSizedAsDesignedByItsMdiFrame) {
    QMdiArea area;
    area.resize(800, 600);
    auto* window = new QWidget;
    QMdiSubWindow* sub = area.addSubWindow(window);
    area.show();
    QApplication::processEvents();
    const QMargins frame = sub->contentsMargins();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(shell::insideAsDesigned(window, QSize(6000, 4500)), QSize(400, 300).shrunkBy(frame));
    shell::resizeAsDesigned(window, QSize(6000, 4500));
    QApplication::processEvents();
    EXPECT_EQ(sub->size(), QSize(400, 300));
    EXPECT_EQ(window->size(), QSize(400, 300).shrunkBy(frame));
    shell::resizeAsDesigned(window, QSize(4500, 0), false, false);
    QApplication::processEvents();
    EXPECT_EQ(window->size(), QSize(300, 300 - frame.top() - frame.bottom()));
    EXPECT_EQ(sub->size(), QSize(300 + frame.left() + frame.right(), 300));
}

// A window of its own is sized, kept and centred by its outer frame, the window manager's
// title bar and borders included; a control the design runs to the outer edge stops at the
// inside's.
TEST_F(WindowGeometryTest, AWindowOfItsOwnIsSizedKeptAndCentredByItsOuterFrame) {
    const QMargins frame(2, 24, 2, 6);
    const QMargins before = shell::assumeFrameMargins(frame);
    {
        QWidget window;
        // a size the window's code sets, title bar and borders included
        shell::applyFrame(&window, {.widthTwips = 6000, .heightTwips = 4500, .widthWithFrame = true, .heightWithFrame = true});
        EXPECT_EQ(window.size(), QSize(400 - 4, 300 - 30));
        EXPECT_EQ(shell::outerSize(&window), QSize(400, 300));
        // a control 100 twips short of the right edge, 450 of the foot; past the inside, cut
        EXPECT_EQ(shell::keptInside(&window, QRect(0, 60, 400 - 7, 300 - 60 - 30)), QRect(0, 60, 393, 210));
        EXPECT_EQ(shell::keptInside(&window, QRect(0, 60, 400 - 1, 300 - 60 - 2)), QRect(0, 60, 396, 210));

        WindowGeometry g(QStringLiteral("VOR_FINESTRA"));
        g.save(&window);
        EXPECT_EQ(g.stored().width, 6000);
        EXPECT_EQ(g.stored().height, 4500);
        window.resize(100, 100);
        g.restore(&window, 9000);
        EXPECT_EQ(window.size(), QSize(396, 270));

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // its inside within the frame centred, also where the platform does not know the frame yet
        modVORComune::Form_Centra(&window, false);
        EXPECT_EQ(window.geometry().topLeft(),
                  QPoint((screen.width() - 400) / 2 + frame.left(), (screen.height() - 300) / 2 + frame.top()));
        // a kept place is the outer frame's as well, the inside within it
        Reg_Scrivi(g.keyPath(), QStringLiteral("TOP"), 900, REG_DWORD, HKEY_CURRENT_USER);
        Reg_Scrivi(g.keyPath(), QStringLiteral("LEFT"), 1500, REG_DWORD, HKEY_CURRENT_USER);
        g.restorePlace(&window);
        EXPECT_EQ(window.geometry().topLeft(), QPoint(100 + frame.left(), 60 + frame.top()));
    }
    {
        // a design's client area
        QWidget window;
        shell::applyFrame(&window, {.widthTwips = 6000, .heightTwips = 4500});
        EXPECT_EQ(window.size(), QSize(400, 300));
        EXPECT_EQ(shell::outerSize(&window), QSize(404, 330));
    }
    // A frameless window has none.
    QWidget bare(nullptr, Qt::FramelessWindowHint);
    EXPECT_EQ(shell::outerSize(&bare), bare.size());
    shell::assumeFrameMargins(before);
}

// A window of its own closed maximised kept its screen's whole area: that size is not taken
// again (restored from maximised it would fill the screen, its frame past the edges), and
// with no place kept it is centred at its own size.
TEST_F(WindowGeometryTest, TheWholeScreenKeptByAWindowClosedMaximisedIsNotTakenAsItsSize) {
    const QMargins before = shell::assumeFrameMargins(QMargins(2, 24, 2, 6));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.resize(500, 300);
    WindowGeometry g(QStringLiteral("VOR_FINESTRA"));
    const struct {
        QSize kept;
        QSize expected;
    } cases[] = {
        {area.size(), QSize(500, 300)},
        {area.size() + QSize(8, 30), QSize(500, 300)},
        {QSize(640, 480), QSize(640 - 4, 480 - 30)},  // a size of its own stays kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kept.width() << "x" << c.kept.height());
        window.resize(500, 300);
        Reg_Scrivi(g.keyPath(), QStringLiteral("TOP"), 0, REG_DWORD, HKEY_CURRENT_USER);
        Reg_Scrivi(g.keyPath(), QStringLiteral("LEFT"), 0, REG_DWORD, HKEY_CURRENT_USER);
        Reg_Scrivi(g.keyPath(), QStringLiteral("WIDTH"), c.kept.width() * 15, REG_DWORD, HKEY_CURRENT_USER);
        Reg_Scrivi(g.keyPath(), QStringLiteral("HEIGHT"), c.kept.height() * 15, REG_DWORD, HKEY_CURRENT_USER);
        g.restore(&window, 0, true);
        EXPECT_EQ(window.size(), c.expected);
        const QRect outer(window.geometry().topLeft() - QPoint(2, 24), shell::outerSize(&window));
        EXPECT_TRUE(area.contains(outer)) << outer.x() << "," << outer.y();
    }
    shell::assumeFrameMargins(before);
}

// The report preview takes the frame record's frame and placing: over the window it
// belongs to, its whole frame inside the screen, its inside within that frame, with no
// frame of its own assumed.
TEST_F(WindowGeometryTest, TheReportPreviewIsPlacedByItsOuterFrame) {
    const QMargins before = shell::assumeFrameMargins(QMargins(3, 30, 3, 3));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
        QWidget owner;
        owner.setGeometry(QRect(QPoint(40, 50), QSize(300, 200)));
        owner.show();
        report::ReportPreview preview(std::make_shared<report::Document>(), QStringLiteral("Prova"), &owner);
        const QMargins frame = shell::frameMarginsOf(&preview);  // the frame of the windows framed already
        ASSERT_FALSE(frame.isNull());
        EXPECT_EQ(preview.size(), QSize(980, 900).boundedTo(area.size().shrunkBy(frame)));
        const QRect outer(preview.geometry().topLeft() - QPoint(frame.left(), frame.top()),
                          preview.size().grownBy(frame));
        EXPECT_TRUE(area.contains(outer)) << outer.x() << "," << outer.y();
        const QRect ownerOuter = owner.geometry().marginsAdded(shell::frameMarginsOf(&owner));
        const auto centred = [](int centre, int low, int high, int size) {
            return std::clamp(centre - size / 2, low, high + 1 - size);
        };
        EXPECT_LE(std::abs(outer.left() - centred(ownerOuter.center().x(), area.left(), area.right(), outer.width())), 1);
        EXPECT_LE(std::abs(outer.top() - centred(ownerOuter.center().y(), area.top(), area.bottom(), outer.height())), 1);
    }
    shell::assumeFrameMargins(before);
}

// A design's room after the controls (100 twips right, 450 at the foot, borders and title
// bar included) turned into the inside once: a frame wider than the room never cuts the
// controls, either way round.
TEST_F(WindowGeometryTest, TheRoomADesignLeavesCountsTheFrameOnceAndNeverCutsTheControls) {
    const struct {
        QMargins frame;
        QSize room;  // inside the frame, pixels
    } cases[] = {
        {QMargins(2, 24, 2, 6), QSize(7 - 4, 30 - 30)},
        {QMargins(1, 20, 1, 5), QSize(7 - 2, 30 - 25)},
        {QMargins(5, 40, 5, 8), QSize(0, 0)},  // thicker than the room
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.left() << "," << c.frame.top());
        const QMargins before = shell::assumeFrameMargins(c.frame);
        QWidget window(nullptr, Qt::Window);
        window.resize(300, 200);
        EXPECT_EQ(shell::insideHolding(&window, QSize(250, 150), QSize(100, 450)), QSize(250, 150) + c.room);
        EXPECT_EQ(shell::insideUpTo(&window, QSize(100, 450)), QSize(300, 200) - c.room);
        // a window laid out to the room stops its controls where the rule does, at every size
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* body = new QWidget(&window);
        layout->addWidget(body);
        shell::leaveRoom(&window, layout, QSize(100, 450));
        window.show();
        for (const QSize size : {QSize(300, 200), QSize(500, 420)}) {
            window.resize(size);
            QApplication::processEvents();
            EXPECT_EQ(body->geometry(), QRect(QPoint(0, 0), shell::insideUpTo(&window, QSize(100, 450))));
        }
        shell::assumeFrameMargins(before);
    }
}

// A working window laid out to a design's room (100 twips right, 400 at the foot, its MDI
// frame's border and title bar included) ends its controls at the same place restored and
// maximised: maximised, the frame's border and title bar lie past the area's edges (the
// title bar in the main window's menu bar) and still count, so no empty strip is left at
// the right or the foot, and restored nothing is cut.
TEST_F(WindowGeometryTest, AMaximisedMdiFrameLeavesTheRoomItLeavesRestored) {
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("&File"));  // where a maximised frame puts its title bar
    auto* area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1000, 700);
    auto* window = new QWidget;
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(window);
    layout->addWidget(body);
    shell::leaveRoom(window, layout, QSize(100, 400));
    QMdiSubWindow* sub = area->addSubWindow(window);
    sub->resize(600, 400);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const QMargins restored = sub->contentsMargins();
    ASSERT_FALSE(restored.isNull());
    const QSize room(std::max(0, modVORComune::toPixels(100) - restored.left() - restored.right()),
                     std::max(0, modVORComune::toPixels(400) - restored.top() - restored.bottom()));
    for (const bool maximised : {false, true, false}) {
        SCOPED_TRACE(maximised ? "maximised" : "restored");
        if (maximised)
            sub->showMaximized();
        else
            sub->showNormal();
        QApplication::processEvents();
        ASSERT_EQ(sub->isMaximized(), maximised);
        if (maximised) {
            ASSERT_TRUE(sub->contentsMargins().isNull()) << "a maximised frame reports no border here";
        }
        EXPECT_EQ(shell::designFrameMarginsOf(window), restored);
        EXPECT_EQ(shell::insideUpTo(window, QSize(100, 400)), window->size() - room);
        EXPECT_EQ(body->geometry(), QRect(QPoint(0, 0), window->size() - room));
    }
}
