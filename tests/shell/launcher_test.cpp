/*
 * Drives the launcher window by clicking its buttons and checks what each choice leaves behind.
 * The replaceable entries in shell::services supply the windows a choice opens, while the
 * fixture's starter records the programs and pages that would be opened and its scripted prompt
 * records the message boxes, so a test reads results from those two and from modVORMain::shared().
 * SITO.TXT serves as the trace of the start-up checks: a test removes it and then looks whether a
 * load brought it back. The bRurirido flag decides whether showing the launcher goes on to the
 * updater. Flags and files therefore have to be set before the Show, close or activation that
 * reads them.
 */
#include "common/launcher_setup.h"
#include "common/message_box.h"
#include "shell/frmVORMain.h"
#include "shell/frmVORSplash.h"
#include "shell/modVORMain.h"
#include "shell/modVORRegistry.h"
#include "shell/services.h"
#include "support/ambiente.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// A window whose unload is refused.
class Stubborn : public QWidget {
protected:
    // An ignored close event makes QWidget::close() return false and leaves the window visible,
    // which the exit test needs for a window that outlasts the unloading of the others.
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

// Each TEST_F body is compiled as a class derived from this one, so protected inheritance is
// enough for the tests to use program, starter and scripted directly.
class Launcher : public ::testing::Test, protected fixture::LauncherSetup {
protected:
    // The tests create parentless widgets with plain new and do not delete them. GoogleTest runs
    // TearDown before the fixture is destroyed, so the windows go while the objects they may still
    // use exist.
    void TearDown() override { fixture::ProgramFolder::deleteWindows(); }

    QString path(const QString& name) const { return program.filePath(name); }
    static QToolButton* button(QWidget* w, const char* name) {
        // The search goes by object name through all descendants and gives null for an unknown
        // name. Most callers dereference the result at once, so a renamed button crashes those
        // tests instead of failing an expectation.
        return w->findChild<QToolButton*>(QLatin1String(name));
    }
    // The process is gone: no loaded launcher, internal database closed, objects released.
    void expectProgramEnded() const {
        // This is a reference to the live state, not a snapshot, so it must be read after the
        // action that ends the program.
        const modVORMain::SharedState& s = modVORMain::shared();
        EXPECT_EQ(frmVORSplash::instance(), nullptr);
        EXPECT_EQ(support::Ambiente().ConnInterno(), nullptr);
        // One object still held is enough to make the whole condition true and fail the check.
        EXPECT_FALSE(s.oAmbiente || s.oRegistro || s.oMessaggi || s.oUtilita || s.oChiavi);
    }
};

}  // namespace

TEST_F(Launcher, ALoadRunsTheChecksAndOffersTheFiveChoices) {
    frmVORSplash* w = frmVORSplash::Show();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("VOR - Velarbo"));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->findChild<QLabel*>("lblPgmVersione")->text(), QStringLiteral("1.5 del 02/10/2016"));
    EXPECT_TRUE(modVORMain::shared().bAvvioCompleto);
    // A normal load must not bring up a message box.
    EXPECT_TRUE(scripted.calls().empty());

    // The rows stand in the order of the buttons from top to bottom, because the loop compares
    // each button's position with that of the row before.
    const struct {
        const char* name;
        const char* caption;
        QString tooltip;
    } choices[] = {
        {"cmdOK", "Entra in &VOR", "Accesso al Programma di Velarbo"},
        {"cmdMutui", "Entra in &Mutui", "Accesso al Programma di Dunesco"},
        {"cmdDB", "&Servizi ", "Accesso al Programma di Gestione Servizi"},
        {"cmdWeb", "&Internet", "http://www.vor.example"},
        {"cmdEsci", "Es&ci", "Uscita dall'Applicazione"},
    };
    // Starting below zero lets a first button placed at y = 0 pass the strict comparison.
    int top = -1;
    for (const auto& c : choices) {
        QToolButton* b = button(w, c.name);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(b->toolTip(), c.tooltip) << c.name;
        EXPECT_GT(b->y(), top) << c.name;  // one under the other
        top = b->y();
    }

    // Showing it again while it is loaded only activates it: no second run of the checks.
    ASSERT_TRUE(QFile::remove(path("SITO.TXT")));
    // The file was removed after the first load, so if it came back here the checks would have run
    // a second time.
    EXPECT_EQ(frmVORSplash::Show(), w);
    EXPECT_FALSE(QFile::exists(path("SITO.TXT")));
}

TEST_F(Launcher, TheWebChoiceOpensTheUpdateNotesPageOfTheSiteSetting) {
    frmVORSplash* w = frmVORSplash::Show();
    button(w, "cmdWeb")->click();
    modVORRegistry::Reg_Scrivi(modVORMain::shared().sRegKey, "SITO_WEB", "https://example.org",
                               modVORRegistry::REG_SZ, modVORRegistry::HKEY_CURRENT_USER);
    // Calling the handler directly must do the same as a click. The changed setting has to count
    // without reloading the launcher, so it is read at each use.
    w->cmdWeb_Click();
    // The starter keeps every address since the test began: the default site first, then the one
    // just written, each with the same page appended.
    EXPECT_EQ(starter.urls(),
              std::vector<QString>({"http://www.vor.example/AggVor.shtm", "https://example.org/AggVor.shtm"}));
    EXPECT_EQ(frmVORSplash::instance(), w);
    EXPECT_TRUE(scripted.calls().empty());

    // Any other setting is named in a box and nothing is opened.
    for (const char* site : {"file:///home/utente/DATABASE", "javascript:alert(1)", "/home/utente/sito"}) {
        SCOPED_TRACE(site);
        modVORRegistry::Reg_Scrivi(modVORMain::shared().sRegKey, "SITO_WEB", site, modVORRegistry::REG_SZ,
                                   modVORRegistry::HKEY_CURRENT_USER);
        // Only the boxes are cleared. The addresses are not, so their count has to stay at the two
        // opened above.
        scripted.clear();
        button(w, "cmdWeb")->click();
        EXPECT_EQ(starter.urls().size(), 2u);
        ASSERT_EQ(scripted.calls().size(), 1u);
        EXPECT_EQ(scripted.calls()[0].icon, prompt::Icon::Exclamation);
        EXPECT_EQ(scripted.calls()[0].text, QStringLiteral("Indirizzo del sito non valido: ") + QLatin1String(site) +
                                                QStringLiteral("\r\nSi apre solo un indirizzo http:// o https://"));
    }
}

// A site written as the desktop's open takes it, without "http://", opens its page as well.
TEST_F(Launcher, TheWebChoiceOpensASiteWrittenWithoutItsScheme) {
    frmVORSplash* w = frmVORSplash::Show();
    for (const char* site : {"https://example.org", "www.vor.example"}) {  // the first: control
        SCOPED_TRACE(site);
        modVORRegistry::Reg_Scrivi(modVORMain::shared().sRegKey, "SITO_WEB", site, modVORRegistry::REG_SZ,
                                   modVORRegistry::HKEY_CURRENT_USER);
        // The starter is not cleared between rounds, so one more address than before is what shows
        // that this click opened a page.
        const std::size_t before = starter.urls().size();
        scripted.clear();
        button(w, "cmdWeb")->click();
        EXPECT_TRUE(scripted.calls().empty());
        ASSERT_EQ(starter.urls().size(), before + 1);
        const QUrl opened(starter.urls().back());
        // The prefix matches both http and https, so the control keeps its own scheme and the bare
        // name may be given either.
        EXPECT_TRUE(opened.scheme().startsWith(QLatin1String("http"))) << opened.toString().toStdString();
        EXPECT_EQ(opened.host(), QUrl(QStringLiteral("http://") + QString::fromLatin1(site).section("//", -1)).host());
        EXPECT_EQ(opened.path(), QStringLiteral("/AggVor.shtm"));
    }
}

TEST_F(Launcher, ASideReplacesTheLauncherWhileTheServicesLeaveItLoaded) {
    QWidget* opened = nullptr;
    // The assignment inside the return both hands the window to the launcher and keeps it for the
    // checks below.
    const auto services = shell::services::frmVORServizi.replace([&] { return opened = new QWidget; });
    frmVORSplash* w = frmVORSplash::Show();
    button(w, "cmdDB")->click();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(frmVORSplash::instance(), w);
    EXPECT_TRUE(w->isVisible());

    // A mortgage side that could not be shown keeps the launcher; one that shows unloads it.
    const auto mortgage = shell::services::frmZELMain.replace([] { return nullptr; });
    // The opener returns null here. Unloading the launcher all the same would leave the user
    // without a way to go on.
    button(w, "cmdMutui")->click();
    EXPECT_EQ(frmVORSplash::instance(), w);
    shell::services::frmZELMain.provide([&] { return opened = new QWidget; });
    button(w, "cmdMutui")->click();
    EXPECT_EQ(frmVORSplash::instance(), nullptr);
    // The old pointer is still read after the unload, so the test relies on the launcher being
    // hidden without being deleted on the spot.
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Launcher, TheBankSideShowsTheMainWindowAndUnloadsTheLauncher) {
    // The real opener is used instead of a stub, so the click goes all the way to a visible main
    // window.
    const auto bank = shell::services::frmVORMain.replace(&frmVORMain::open);
    frmVORSplash* w = frmVORSplash::Show();
    button(w, "cmdOK")->click();
    ASSERT_NE(frmVORMain::instance(), nullptr);
    EXPECT_TRUE(frmVORMain::instance()->isVisible());
    EXPECT_EQ(frmVORSplash::instance(), nullptr);
}

// Qt ends the program when the last window it counts closes, and only inside the event
// loop: the launcher must count, so that closing a side or the services window returns to
// it instead of ending everything.
TEST_F(Launcher, ClosingASideOrTheServicesReturnsToTheLauncherWithoutEndingTheProgram) {
    // With this setting off, closing the last window would never end the loop and the test would
    // pass without proving anything.
    ASSERT_TRUE(QGuiApplication::quitOnLastWindowClosed());
    QWidget* services = nullptr;
    const auto servicesWindow = shell::services::frmVORServizi.replace([&] {
        services = new QWidget;
        services->show();
        return services;
    });
    const auto bank = shell::services::frmVORMain.replace(&frmVORMain::open);
    // Qt's own quit makes exec() return 0 and the time limit below returns -1, so this value can
    // only come from the last step of the sequence.
    constexpr int Survived = 42;
    // A zero timer fires only once exec() is running, which puts the whole sequence inside the
    // event loop.
    QTimer::singleShot(0, qApp, [&] {
        frmVORSplash* w = frmVORSplash::Show();
        button(w, "cmdDB")->click();
        if (services)
            services->close();
        // The pause lets a quit caused by closing the services window take effect first. In that
        // case exec() returns and this step does not run.
        QTimer::singleShot(20, qApp, [this, w] {
            button(w, "cmdOK")->click();
            if (frmVORMain* main = frmVORMain::instance())
                main->close();
            QTimer::singleShot(20, qApp, [] { QCoreApplication::exit(Survived); });
        });
    });
    QTimer limit;  // a program that never gets back to the launcher ends the wait
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, qApp, [] { QCoreApplication::exit(-1); });
    limit.start(10000);
    EXPECT_EQ(QApplication::exec(), Survived);
    EXPECT_NE(services, nullptr);
    ASSERT_NE(frmVORSplash::instance(), nullptr);
    EXPECT_TRUE(frmVORSplash::instance()->isVisible());
    EXPECT_EQ(frmVORMain::instance(), nullptr);
}

TEST_F(Launcher, APendingInstallationStartsTheUpdaterAndEndsTheProgram) {
    // The file is left empty, because its presence is enough: the starter records the call instead
    // of running it.
    QFile updater(path("VOR_Rurirido"));
    ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    updater.close();
    auto* services = new QWidget;
    services->show();
    modVORMain::shared().bRurirido = true;

    // Null tells the caller that the load ended the program and left no launcher to use.
    EXPECT_EQ(frmVORSplash::Show(), nullptr);
    ASSERT_EQ(starter.calls().size(), 1u);
    EXPECT_EQ(starter.calls()[0].program, path("VOR_Rurirido"));
    EXPECT_TRUE(starter.calls()[0].arguments.isEmpty());
    EXPECT_FALSE(services->isVisible());
    EXPECT_TRUE(scripted.calls().empty());
    expectProgramEnded();
}

TEST_F(Launcher, ClosingTheBankSideWithAnInstallationPendingStartsTheUpdaterThroughANewLoad) {
    const auto bank = shell::services::frmVORMain.replace(&frmVORMain::open);
    frmVORSplash* w = frmVORSplash::Show();
    button(w, "cmdOK")->click();
    ASSERT_NE(frmVORMain::instance(), nullptr);
    ASSERT_EQ(frmVORSplash::instance(), nullptr);
    // The updater appears only now, after the first launcher has come and gone, so the start
    // recorded below must come from the load that follows the close.
    QFile updater(path("VOR_Rurirido"));
    ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
    updater.close();
    ASSERT_TRUE(QFile::remove(path("SITO.TXT")));
    modVORMain::shared().bRurirido = true;
    frmVORMain::instance()->close();
    QApplication::processEvents();
    EXPECT_TRUE(QFile::exists(path("SITO.TXT")));  // the new load ran the start-up checks
    ASSERT_EQ(starter.calls().size(), 1u);
    EXPECT_EQ(starter.calls()[0].program, path("VOR_Rurirido"));
    EXPECT_TRUE(scripted.calls().empty());
    expectProgramEnded();
}

TEST_F(Launcher, AMissingUpdaterIsReportedAtEveryActivation) {
    modVORMain::shared().bRurirido = true;
    // No updater file was created, so the pending flag leads to a box and the launcher stays.
    frmVORSplash* w = frmVORSplash::Show();
    ASSERT_NE(w, nullptr);
    frmVORSplash::Show();
    ASSERT_EQ(scripted.calls().size(), 2u);
    for (const auto& box : scripted.calls()) {
        EXPECT_EQ(box.icon, prompt::Icon::Critical);
        EXPECT_EQ(box.title, QStringLiteral("VOR"));
        EXPECT_EQ(box.text, QStringLiteral("Programma di Ruriridomento VOR_RURIRIDO.EXE\r\n Non presente su ") +
                                program.path());
    }
    EXPECT_TRUE(starter.calls().empty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(button(w, "cmdOK")->isEnabled());
    // The flag must survive the failure, otherwise the second Show would not have reported it
    // again.
    EXPECT_TRUE(modVORMain::shared().bRurirido);
}

// Back in the launcher from another window of the program it is activated again; a
// launcher that never lost its activation is not.
TEST_F(Launcher, ComingBackFromAnotherWindowActivatesTheLauncherAgain) {
    // With the flag set and no updater present, each activation produces one box, so the number of
    // boxes counts the activations.
    modVORMain::shared().bRurirido = true;
    frmVORSplash* w = frmVORSplash::Show();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Still one box after the wait: the window system's first activation must not be counted on
    // top of the one made by Show.
    ASSERT_EQ(scripted.calls().size(), 1u);

    auto* services = new QWidget;
    services->show();
    for (int round = 1; round <= 2; ++round) {
        services->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(services));
        // Leaving the launcher adds no box. In round 1 the count is 1 here and 2 after the return;
        // in round 2 it is 2 and then 3.
        EXPECT_EQ(scripted.calls().size(), 1u + round - 1) << round;
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        ASSERT_EQ(scripted.calls().size(), 1u + round) << round;
        EXPECT_TRUE(fixture::isErrorBox(scripted.calls().back(), "Programma di Ruriridomento VOR_RURIRIDO.EXE\r\n",
                                        " Non presente su " + program.path()));
    }
    EXPECT_TRUE(starter.calls().empty());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(Launcher, ExitUnloadsTheOtherWindowsThenReleasesEverything) {
    frmVORSplash* w = frmVORSplash::Show();
    auto* services = new QWidget;
    services->show();
    auto* stubborn = new Stubborn;
    stubborn->show();
    // The refusing window must not stop the exit: the release of the shared objects is expected
    // although one window stays open.
    button(w, "cmdEsci")->click();
    EXPECT_FALSE(services->isVisible());
    EXPECT_TRUE(stubborn->isVisible());  // it goes with the process
    EXPECT_FALSE(w->isVisible());
    expectProgramEnded();
}
