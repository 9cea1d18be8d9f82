/*
 * Drives the services panel as a user would: opening it from the launcher, clicking its buttons,
 * closing it, and measuring its layout. Message boxes and program starts are recorded by the
 * LauncherSetup fixture, so the tests compare those calls. Which buttons are enabled depends on
 * the window registry and on a stored database name, so both are set up before a panel is
 * constructed. The window registry outlives a single test, so tests that register a factory
 * replace it with an empty one at the end.
 */
#include "common/launcher_setup.h"
#include "common/message_box.h"
#include "database/frmVORServizi.h"
#include "shell/frmVORSplash.h"
#include "shell/window_outer.h"

#include <QFile>

#include <gtest/gtest.h>

// The launcher must be shown first, since closing the panel activates it. With bRurirido set, that
// activation tries the updater and ends in exactly one box; SITO.TXT staying absent shows that the
// start-up checks did not run again.
TEST(ServicesWindow, ClosingItOnlyActivatesTheLauncherAgain) {
    fixture::LauncherSetup env;

    frmVORSplash* launcher = frmVORSplash::Show();
    QWidget* services = frmVORServizi::open();
    EXPECT_EQ(services->windowTitle(), QStringLiteral("VOR - Servizi ed Impostazioni"));
    EXPECT_EQ(frmVORServizi::open(), services);  // a single window

    // Closing it with an installation pending: no new start-up checks, but the
    // activation tries the updater, which is missing here.
    ASSERT_TRUE(QFile::remove(env.program.filePath("SITO.TXT")));
    modVORMain::shared().bRurirido = true;
    services->close();
    EXPECT_EQ(frmVORSplash::instance(), launcher);
    EXPECT_FALSE(QFile::exists(env.program.filePath("SITO.TXT")));
    ASSERT_EQ(env.scripted.calls().size(), 1u);
    EXPECT_EQ(fixture::shown(env.scripted.calls()[0]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                             "Programma di Ruriridomento VOR_RURIRIDO.EXE\r\n Non presente su " + env.program.path()));
}

#include "common/accessible_names.h"
#include "common/modal.h"
#include "shell/modVORComune.h"
#include "shell/modVORRegistry.h"
#include "shell/window_registry.h"
#include "support/ambiente.h"

#include <QDialog>
#include <QDir>
#include <QToolButton>
#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {

// The key path is taken from the shared state at the moment of the call, so the value lands under
// whatever sRegKey holds then.
void writeDbName(const QString& value) {
    modVORRegistry::Reg_Scrivi(modVORMain::shared().sRegKey, QStringLiteral("DB_NAME"), value,
                               modVORRegistry::REG_SZ, modVORRegistry::HKEY_CURRENT_USER);
}

}  // namespace

// The case without a value has to come first: later cases leave their value in the registry, and
// nothing here deletes it.
TEST(ServicesWindow, TheLetterheadButtonFollowsTheLastOpenedDatabaseName) {
    fixture::ProgramFolder program;
    // With a factory registered, the stored name is the one thing that changes between the cases.
    shell::registerWindow(shell::windowKey::INTESTAZIONE, [](QWidget* p) { return new QDialog(p); });
    struct Case {
        const char* value;  // nullptr: no value at all
        bool enabled;
    };
    // Blanks count as no name. For the other two the name alone is enough, as the test creates
    // neither database.
    const Case cases[] = {{nullptr, false}, {"   ", false}, {"VOR_MANCA.MDB", true}, {"VOR_ROSSI.MDB", true}};
    for (const Case& c : cases) {
        if (c.value)
            writeDbName(QString::fromUtf8(c.value));
        frmVORServizi w;
        EXPECT_EQ(w.button(QStringLiteral("cmdDBDescrizione"))->isEnabled(), c.enabled) << (c.value ? c.value : "none");
    }
    shell::registerWindow(shell::windowKey::INTESTAZIONE, {});
}

// Each button shows a picture over its caption: a screen reader reads the caption.
TEST(ServicesWindow, EveryButtonIsReadByItsCaption) {
    fixture::ProgramFolder program;
    frmVORServizi w;
    EXPECT_EQ(fixture::namelessButtons(w), "");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w.button(QStringLiteral("cmdCreaDB")))->text(QAccessible::Name),
              QStringLiteral("Crea Database VOR"));
}

// The same buttons are checked on one panel built before the registrations and on another built
// after them, each in its own scope so that the first is gone before the second exists.
TEST(ServicesWindow, ToolButtonsAreEnabledOnlyOnceTheirToolIsRegistered) {
    fixture::ProgramFolder program;
    const std::pair<const char*, const char*> tools[] = {
        {"cmdCreaDBM", shell::windowKey::CREADBM}, {"cmdMoviClear", shell::windowKey::MOVICLEAR},
        {"cmdCheckDB", shell::windowKey::CHECKDB}, {"cmdCompatta", shell::windowKey::COMPATTA},
        {"cmdJoin", shell::windowKey::JOIN},       {"cmdWeb", shell::windowKey::MAIL},
        {"Command1", shell::windowKey::UPDATER}};
    {
        frmVORServizi w;
        for (const auto& [name, key] : tools)
            EXPECT_FALSE(w.button(QLatin1String(name))->isEnabled()) << name;
        EXPECT_TRUE(w.button(QStringLiteral("cmdCreaDB"))->isEnabled());
        EXPECT_TRUE(w.button(QStringLiteral("cmdRemote"))->isEnabled());
        // This button stays off in both halves, so its state does not follow the registered tools;
        // its tooltip carries a web address.
        EXPECT_FALSE(w.button(QStringLiteral("cmdDownload"))->isEnabled());
        EXPECT_TRUE(w.button(QStringLiteral("cmdDownload"))->toolTip().contains(QStringLiteral("http")));
    }
    int made = 0;
    // These factories hold a reference to the local counter, so they must be unregistered before
    // the test returns; the last loop does that.
    for (const auto& [name, key] : tools)
        shell::registerWindow(QLatin1String(key), [&made](QWidget* p) {
            ++made;
            return new QDialog(p);
        });
    {
        frmVORServizi w;
        for (const auto& [name, key] : tools)
            EXPECT_TRUE(w.button(QLatin1String(name))->isEnabled()) << name;
        EXPECT_FALSE(w.button(QStringLiteral("cmdDownload"))->isEnabled());
        // the shared tools keep one instance, the others are made for each click
        for (const char* name : {"cmdMoviClear", "cmdMoviClear", "cmdJoin", "cmdJoin"}) {
            // The handler is set up before the click, because a modal dialog would hold the click
            // until something accepts it.
            fixture::onModal<QDialog>([](QDialog& d) { d.accept(); });
            w.button(QLatin1String(name))->click();
        }
        // Four clicks make three dialogs: one tool builds a single dialog and uses it again, the
        // other builds two.
        EXPECT_EQ(made, 3);
    }
    for (const auto& [name, key] : tools)
        shell::registerWindow(QLatin1String(key), {});
}

TEST(ServicesWindow, TheUpdatesButtonRequestsTheInstallationAndCloses) {
    fixture::LauncherSetup env;
    // A factory that returns null is still enough to enable the button, and no dialog opens on the
    // click.
    shell::registerWindow(shell::windowKey::UPDATER, [](QWidget*) { return nullptr; });
    frmVORSplash::Show();
    QPointer<QWidget> w = frmVORServizi::open();
    static_cast<frmVORServizi*>(w.data())->button(QStringLiteral("Command1"))->click();
    EXPECT_TRUE(modVORMain::shared().bRurirido);
    // The panel is deleted through a deferred event, which is delivered here by hand because the
    // test does not return to an event loop; the QPointer then reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    shell::registerWindow(shell::windowKey::UPDATER, {});
}

TEST(ServicesWindow, TheRemoteAssistanceProgramStartsFromTheProgramOrDevelopmentFolder) {
    // The development folder is used when the last path component is "project", whatever its case
    // and with or without a trailing slash; "myproject" does not match as a whole name and is
    // kept.
    const std::pair<const char*, const char*> folders[] = {
        {"/opt/vor", "/opt/vor"},
        {"C:\\VB\\Project", "C:\\Progetto_VOR"},
        {"/home/x/project/", "C:\\Progetto_VOR"},
        {"/home/x/myproject", "/home/x/myproject"},
    };
    for (const auto& [given, used] : folders)
        EXPECT_EQ(frmVORServizi::remoteFolder(QLatin1String(given)), QLatin1String(used)) << given;

    fixture::LauncherSetup env;
    frmVORServizi w;
    w.button(QStringLiteral("cmdRemote"))->click();  // missing: the box, the window stays
    ASSERT_EQ(env.scripted.calls().size(), 1u);
    EXPECT_EQ(fixture::shown(env.scripted.calls()[0]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                             "Attenzione !!\r\nErrore in Avviamento Software di Assistenza Remota \r\n"
                             "File non trovato: " + env.program.filePath("TeamViewerQS_it")));
    EXPECT_TRUE(env.starter.calls().empty());

    // An empty file will do, since the start is recorded by the fixture. The file carries .exe,
    // though the box above names it without the extension.
    QFile exe(env.program.filePath("TeamViewerQS_it.exe"));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    w.button(QStringLiteral("cmdRemote"))->click();
    ASSERT_EQ(env.starter.calls().size(), 1u);
    EXPECT_EQ(env.starter.calls()[0].program, env.program.filePath("TeamViewerQS_it.exe"));
    // Still the one box from the first click: a successful start shows none.
    EXPECT_EQ(env.scripted.calls().size(), 1u);
}

// Esc closes the panel wherever the focus is in it, its buttons included.
TEST(ServicesWindow, EscClosesIt) {
    fixture::LauncherSetup env;
    frmVORSplash::Show();
    QPointer<QWidget> services = frmVORServizi::open();
    auto* button = services->findChild<QToolButton*>(QStringLiteral("cmdCreaDB"));
    ASSERT_NE(button, nullptr);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Escape);
    // The panel may be hidden or already deleted by then, so the null test has to come before the
    // call on the pointer.
    QTRY_VERIFY_WITH_TIMEOUT(services.isNull() || !services->isVisible(), 2000);
    EXPECT_TRUE(env.scripted.calls().empty());
}

// The panel as designed: equal buttons of 1695 x 1125 twips edge to edge in four columns,
// the window the frame and 150 x 450 twips; every caption whole on its button.
TEST(ServicesWindow, ButtonsAtTheirDesignedSizeCaptionsWhole) {
    using modVORComune::toPixels;
    fixture::ProgramFolder program;
    frmVORServizi w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QList<QToolButton*> buttons = w.findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 11);
    for (QToolButton* b : buttons) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->size(), QSize(toPixels(1695), toPixels(1125)));
        // The & only marks the shortcut letter and is not drawn, so it must not count towards the
        // width. The text is a copy, and the button keeps its own.
        const QString caption = b->text().remove(QLatin1Char('&'));
        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(caption), b->width() - 4) << b->font().toString().toStdString();
    }
    const QWidget* frame = w.button(QStringLiteral("cmdCreaDB"))->parentWidget();
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    // Each button is converted to pixels before multiplying, so rounding matches the buttons laid
    // edge to edge. At 96 dots per inch a pixel is 15 twips: buttons are 113 x 75 and the frame
    // 452 x 300.
    EXPECT_EQ(frame->size(), QSize(4 * toPixels(1695), 4 * toPixels(1125)));
    EXPECT_EQ(shell::outerSize(&w), frame->size() + QSize(toPixels(150), toPixels(450)));  // title bar and borders included
    // Third column, fourth row, counting from zero in the factors.
    EXPECT_EQ(w.button(QStringLiteral("cmdRemote"))->geometry().topLeft(), QPoint(2 * toPixels(1695), 3 * toPixels(1125)));
}
