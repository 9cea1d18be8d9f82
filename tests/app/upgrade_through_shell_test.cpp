// The structure upgrade as the shell runs it, with the subsystems wired in: the
// start-up checks on an old internal database, the open of an old account database.

#include "app/wiring.h"
#include "common/account_fixture.h"
#include "common/message_box.h"
#include "common/old_databases.h"
#include "common/program_environment.h"
#include "common/program_folder.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "shell/account_database.h"
#include "shell/modVORMain.h"
#include "shell/startup_checks.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Reads the value through a read-only connection of its own, opened on the file itself, so the
// tests see what the upgrade left in the database and not what the program holds in memory.
QString keyText(const QString& path, const char* code) {
    auto conn = db::Connection::open(path, db::Connection::Mode::ReadOnly);
    return conn->scalar(QStringLiteral("SELECT BAS_Testo FROM VOR_TabKeys WHERE Codice = ?"), {QString::fromLatin1(code)})
        .toString();
}

// SQL takes no bound parameter for a table name, so the name is joined into the statement as it
// stands: pass only a literal table name.
long long count(const QString& path, const char* table) {
    auto conn = db::Connection::open(path, db::Connection::Mode::ReadOnly);
    return conn->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toLongLong();
}

// Keeps just the last movements text it was given, which is enough to tell that the display
// reached the view.
struct View : shell::AccountDatabaseView {
    QString movements;
    void showDatabasePath(const QString&) override {}
    void showHeading(const shell::Heading&) override {}
    void showMovements(const QString& text) override { movements = text; }
    void databaseClosed() override {}
};

// Boxes with another icon are dropped and the order of the rest is kept, so the first element is
// the first notice shown.
std::vector<prompt::ScriptedPrompt::Call> information(const prompt::ScriptedPrompt& p) {
    std::vector<prompt::ScriptedPrompt::Call> out;
    for (const auto& c : p.messages())
        if (c.icon == prompt::Icon::Information) out.push_back(c);
    return out;
}

}  // namespace

TEST(UpgradeThroughTheShell, StartUpBringsAnOldInternalDatabaseToItsStructureAndReloadsItsRows) {
    app::wireSubsystems();
    fixture::ProgramFolder program;
    prompt::ScriptedPrompt scripted;
    // Declared after the prompt it refers to, so it is destroyed before it.
    prompt::ScriptedPrompt::Installer use(scripted);
    // QFile::copy creates no folders, so the destination's must exist first.
    QDir().mkpath(program.filePath("data"));
    QFile::copy(QStringLiteral(VOR_SOURCE_DIR "/data/TASSI_STANDARD.CSV"), program.filePath("data/TASSI_STANDARD.CSV"));
    const QString interno = program.filePath("VOR_DB.MDB");
    // The internal database is closed before its file is replaced, so that the open below works on
    // the old-structure file.
    support::Ambiente().closeInternal();
    QFile::remove(interno);
    fixture::makeOldDatabase(interno, fixture::OldFile::Internal10);
    ASSERT_EQ(support::Ambiente().DB_ApriInterno(), 0);

    modVORVersione::Avvio_Verifica([](const QString&) {});

    EXPECT_EQ(keyText(interno, "BADSI08"), "1.1");
    EXPECT_EQ(keyText(interno, "BADSI11"), "1.5");
    EXPECT_EQ(count(interno, "VOR_Ritenute"), 2);
    EXPECT_EQ(count(interno, "VOR_Allegati"), 20);
    EXPECT_TRUE(QFile::exists(interno + ".1_0.BAK"));
    const auto done = information(scripted);
    // Stops the test here when no notice came, since done[0] on an empty vector is undefined
    // behaviour.
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(fixture::shown(done[0]),
              fixture::shown(prompt::Icon::Information, prompt::Buttons::OK, "VOR",
                             "Ruriridomento DataBase: " + QDir::toNativeSeparators(interno) +
                                 "\r\nda Versione: 1.0 del 01/01/2005\r\na Versione: 1.1 del 06/03/2011\r\n"
                                 "Eseguito con successo"));
}

TEST(UpgradeThroughTheShell, OpeningAnOldAccountUpgradesItAndShowsItsMovements) {
    app::wireSubsystems();
    modVORMain::resetShared();
    // Set after the reset, which would otherwise undo it.
    modVORMain::shared().bAvvioCompleto = true;
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use(scripted);
    const QString conto = f.folder() + QStringLiteral("/vor_conto.mdb");
    // The 3 is matched by the count expected after the upgrade: 3 movements go in and 3 must still
    // be there.
    fixture::makeOldDatabase(conto, fixture::OldFile::Account10, 3);

    View view;
    ASSERT_TRUE(shell::DB_Open(QStringLiteral("vor_conto.mdb"), &view));
    ASSERT_TRUE(shell::DB_Display(&view));
    EXPECT_EQ(keyText(conto, "BADSI08"), "1.2");
    EXPECT_EQ(shell::Movimenti_Conta(*support::Ambiente().ConnConto()), 3);
    EXPECT_FALSE(view.movements.isEmpty());
    const auto done = information(scripted);
    // Exactly one notice is accepted here, while the start-up test checks the first and allows
    // more.
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(fixture::shown(done[0]),
              fixture::shown(prompt::Icon::Information, prompt::Buttons::OK, "VOR",
                             "Ruriridomento DataBase: " + QDir::toNativeSeparators(conto) +
                                 "\r\nda Versione: 1.0 del 01/01/2005\r\na Versione: 1.2 del 01/06/2012\r\n"
                                 "Eseguito con successo"));
    // The connection and the shared state outlive this test's locals, so both are cleared before
    // the fixtures are destroyed.
    support::Ambiente().DB_ChiudiConto();
    modVORMain::resetShared();
}
