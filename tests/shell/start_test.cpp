/*
 * Runs modVORMain::Main on a temporary program folder, with a fresh registry, scripted boxes and
 * recorded process starts in place of the real ones. The tests follow the order of a start: the
 * screen question, the registry settings, the internal database, and last the launcher window with
 * its checks. A start that stops early must leave the later steps undone, while what the earlier
 * steps wrote stays. Results are read from the returned StartResult, the shared state, the
 * registry and the visible windows.
 */
#include "common/fresh_registry.h"
#include "common/message_box.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "platform/process.h"
#include "platform/settings.h"
#include "schema/databases.h"
#include "shell/modVORMain.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

using namespace modVORMain;
using registry::HKEY_CURRENT_USER;
using registry::HKEY_LOCAL_MACHINE;

namespace {

// Both sizes go into the text in the order width, height; the tests compare it exactly, line
// breaks included.
QString screenText(int w, int h) {
    return QStringLiteral("Attenzione !!\r\nRilevata una risoluzione dello schermo di %1x%2 pixel\r\n"
                          "La Risoluzione ottimale richiesta dal programma è 1024x768 pixel\r\n"
                          "Si vuole proseguire comunque ?")
        .arg(w)
        .arg(h);
}

// Main hands out no window, so the launcher is looked for by title among the visible top-level
// widgets. The result is nullptr when it was not shown.
QWidget* shownWindow(const QString& title) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title)
            return w;
    return nullptr;
}

class Start : public ::testing::Test {
protected:
    void SetUp() override {
        resetShared();
        support::Ambiente::resetState();
        // LASTRUN holds the date of the start, so today must be fixed for it to read 05/03/2024.
        vb::setFixedToday(vb::Date::fromYmd(2024, 3, 5));
        schema::createProgramDatabases(folder.path());
    }
    void TearDown() override {
        // The windows that Main opened are still alive after a test. They are deleted before the
        // state is reset, and a launcher left over would also be found by the next shownWindow.
        qDeleteAll(QApplication::topLevelWidgets());
        resetShared();
        support::Ambiente::resetState();
        vb::setFixedToday(std::nullopt);
    }

    // The program folder is part of the key, so each folder has its own settings. The same path is
    // used under both hives.
    QString key() const { return QStringLiteral("SOFTWARE\\VOR\\STARTUP\\") + folder.path(); }
    // A missing key or value gives a default Value rather than a failure, so the comparison in the
    // test reports it.
    registry::Value stored(registry::Hive hive, const QString& name) const {
        registry::Key k;
        registry::Value v;
        if (registry::openKey(hive, key(), k) == 0)
            registry::queryValue(k, name, v);
        return v;
    }

    fixture::FreshRegistry fresh;
    QTemporaryDir folder;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    process::RecordingStarter starter;
    process::RecordingStarter::Installer useStarter{starter};
};

const QString kLauncher = QStringLiteral("VOR - Velarbo");

}  // namespace

TEST(ProgramFolder, ADevelopmentFolderIsReplacedByTheFixedOne) {
    // The last part of the path must be "project" as a whole, in upper or lower case. "pRoJeCt" is
    // replaced; "myproject" and "PROJECTS" are not.
    const std::pair<QString, QString> cases[] = {
        {"/opt/vor", "/opt/vor"},
        {"/home/anna/Project", "C:\\Progetto_VOR"},
        {"C:\\Sorgenti\\pRoJeCt", "C:\\Progetto_VOR"},
        {"/home/anna/myproject", "/home/anna/myproject"},
        {"/home/anna/PROJECTS", "/home/anna/PROJECTS"},
        {"/opt/vor/", "/opt/vor/"},  // used exactly as obtained
    };
    for (const auto& [exe, folder] : cases)
        EXPECT_EQ(ProgramFolder(exe), folder) << exe.toStdString();
}

TEST_F(Start, AFreshInstallationPreparesItsKeysAndShowsTheLauncher) {
    // This size is above the limits of the screen question, so no box is expected.
    const StartResult r = Main(folder.path(), QSize(1280, 1024));
    EXPECT_TRUE(r.running);
    EXPECT_TRUE(scripted.calls().empty());

    const SharedState& s = shared();
    EXPECT_EQ(s.sRegKey, key());
    EXPECT_TRUE(s.bAvvioCompleto);  // the launcher's start-up checks ran to their end
    EXPECT_EQ(s.nFlUpdateDB, 0);
    EXPECT_EQ(s.helpFile, folder.path() + QStringLiteral("/VORHELP.CHM"));
    EXPECT_TRUE(registry::keyExists(HKEY_CURRENT_USER, key()));
    EXPECT_TRUE(registry::keyExists(HKEY_LOCAL_MACHINE, key()));
    // The start writes its texts with a closing NUL character that counts as part of the value, so
    // the expected texts add one. The date goes to the machine hive, the path to the user hive.
    EXPECT_EQ(stored(HKEY_LOCAL_MACHINE, "LASTRUN").text, QStringLiteral("05/03/2024") + QChar(u'\0'));
    EXPECT_EQ(stored(HKEY_CURRENT_USER, "DB_PATH").text, folder.path() + QChar(u'\0'));
    // The flag was missing, so the start creates it as a number with the value 0.
    const registry::Value flag = stored(HKEY_CURRENT_USER, "FL_UPDATEDB");
    EXPECT_EQ(flag.type, registry::REG_DWORD);
    EXPECT_EQ(flag.number, 0);

    ASSERT_TRUE(s.oAmbiente && s.oRegistro && s.oMessaggi && s.oUtilita && s.oChiavi);
    EXPECT_EQ(s.oAmbiente->PathProgramma(), folder.path());
    // A newly made Ambiente sees the connection that Main opened, because the connection is shared
    // between its objects.
    EXPECT_NE(support::Ambiente().ConnInterno(), nullptr);
    EXPECT_NE(shownWindow(kLauncher), nullptr);
}

TEST_F(Start, APresentUpdateFlagIsReadAndNotRewritten) {
    // Stored as text on purpose: the start would only ever write a REG_DWORD.
    struct Case {
        QString text;
        int flag;
    } cases[] = {{"1", 1}, {" 2 volte", 2}, {"no", 0}, {"70000", 1}};
    for (const Case& c : cases) {
        registry::Key k;
        registry::createKey(HKEY_CURRENT_USER, key(), &k);
        registry::setValue(k, "FL_UPDATEDB", registry::Value::sz(c.text));
        // The flag of the previous pass is cleared, so the value checked below must come from the
        // registry.
        resetShared();
        ASSERT_TRUE(Main(folder.path(), QSize(1280, 1024)).running);
        EXPECT_EQ(shared().nFlUpdateDB, c.flag) << c.text.toStdString();
        EXPECT_EQ(stored(HKEY_CURRENT_USER, "FL_UPDATEDB").type, registry::REG_SZ);
        EXPECT_EQ(stored(HKEY_CURRENT_USER, "FL_UPDATEDB").text, c.text);
    }
}

TEST_F(Start, ASmallScreenAsksWhetherToGoOn) {
    struct Case {
        int w, h;
        bool asked;
    } cases[] = {{800, 600, true}, {1280, 600, true}, {800, 1024, true}, {801, 601, false}, {1000, 700, false}};
    // The question comes when the width is at most 800 or the height at most 600; one of the two
    // is enough. 801x601 passes without a question, and so does 1000x700, although the text names
    // 1024x768 as the best size.
    for (const Case& c : cases) {
        scripted.clear();
        resetShared();
        // No answer is queued, so the scripted prompt gives its own, and the start goes on.
        EXPECT_TRUE(Main(folder.path(), QSize(c.w, c.h)).running);  // Yes goes on
        ASSERT_EQ(scripted.calls().size(), c.asked ? 1u : 0u) << c.w << "x" << c.h;
        if (c.asked) {
            const auto& box = scripted.calls()[0];
            EXPECT_EQ(box.icon, prompt::Icon::Exclamation);
            EXPECT_EQ(box.buttons, prompt::Buttons::YesNo);
            EXPECT_EQ(box.title, QStringLiteral("VOR"));
            EXPECT_EQ(box.text, screenText(c.w, c.h));
        }
    }
}

TEST_F(Start, NoToTheScreenWarningEndsBeforeAnySettingIsWritten) {
    scripted.queueAnswer(prompt::No);
    const StartResult r = Main(folder.path(), QSize(800, 600));
    EXPECT_FALSE(r.running);
    // Ending by the user's choice is not an error, so the exit code is 0, unlike the start without
    // a database below.
    EXPECT_EQ(r.exitCode, 0);
    // The check is made on the topmost key: if even that is missing, no setting below it can have
    // been written.
    EXPECT_FALSE(registry::keyExists(HKEY_CURRENT_USER, "SOFTWARE"));
    EXPECT_FALSE(registry::keyExists(HKEY_LOCAL_MACHINE, "SOFTWARE"));
    EXPECT_EQ(support::Ambiente().ConnInterno(), nullptr);
    EXPECT_EQ(shownWindow(kLauncher), nullptr);
}

TEST_F(Start, AMissingInternalDatabaseEndsTheProgramWithTheCriticalBox) {
    // Only the internal database is taken away; the folder is otherwise complete, so the box must
    // come from opening this file.
    QFile::remove(folder.filePath(QStringLiteral("VOR_DB.MDB")));
    const StartResult r = Main(folder.path(), QSize(1280, 1024));
    EXPECT_FALSE(r.running);
    EXPECT_NE(r.exitCode, 0);
    ASSERT_EQ(scripted.calls().size(), 1u);
    const auto& box = scripted.calls()[0];
    EXPECT_EQ(box.icon, prompt::Icon::Critical);
    EXPECT_EQ(box.buttons, prompt::Buttons::OK);
    EXPECT_EQ(box.title, QStringLiteral("VOR"));
    EXPECT_EQ(box.text, QStringLiteral("Errori in avvio VOR (Controllare il DataBase Interno VOR_DB) in\r\n") +
                            folder.path());
    // The shared objects are not left behind by a start that failed at the database.
    EXPECT_FALSE(shared().oMessaggi);
    EXPECT_EQ(shownWindow(kLauncher), nullptr);
    // The settings of the steps before were written all the same.
    EXPECT_EQ(stored(HKEY_CURRENT_USER, "DB_PATH").text, folder.path() + QChar(u'\0'));
}

TEST_F(Start, ADevelopmentFolderWorksWithTheFixedFolder) {
    // The folder ends in "project", so the key, the help file and the database path must all use
    // the fixed folder instead of the temporary one.
    const StartResult r = Main(folder.path() + QStringLiteral("/project"), QSize(1280, 1024));
    EXPECT_FALSE(r.running);  // no internal database in C:\Progetto_VOR here
    EXPECT_EQ(shared().sRegKey, QStringLiteral("SOFTWARE\\VOR\\STARTUP\\C:\\Progetto_VOR"));
    EXPECT_EQ(shared().helpFile, QStringLiteral("C:\\Progetto_VOR/VORHELP.CHM"));
    EXPECT_TRUE(registry::keyExists(HKEY_LOCAL_MACHINE, shared().sRegKey));
    ASSERT_EQ(scripted.calls().size(), 1u);
    // Icon, buttons, title and text are compared in one go. The path at the end is the replaced
    // folder, not the one passed in.
    EXPECT_EQ(fixture::shown(scripted.calls()[0]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                             "Errori in avvio VOR (Controllare il DataBase Interno VOR_DB) in\r\nC:\\Progetto_VOR"));
}
