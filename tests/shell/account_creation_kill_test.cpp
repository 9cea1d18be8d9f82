// An account creation killed part way leaves its private copy in the data folder: the
// next creation, of any name, removes it, and leaves alone a copy that another
// creation is writing at that moment.

#include "common/account_fixture.h"
#include "common/kill_harness.h"
#include "platform/db.h"
#include "schema/keystore.h"
#include "shell/account_database.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using modVORComune::Chiave_Scrivi;
using modVORComune::KeyText;

QStringList hidden(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden, QDir::Name);
}

bool heading(db::Connection& conn, const QString& holder) {
    return Chiave_Scrivi(conn, QStringLiteral("BADSI01"), holder, KeyText);
}

}  // namespace

// The child: killed while it writes the heading of VOR_UCCISO.MDB.
TEST(CreationKill, Child) {
    if (!test::isKillChild()) GTEST_SKIP() << "runs only as the child of a kill test";
    shell::createAccountFile(qEnvironmentVariable("VOR_KILL_TEMPLATE"),
                             qEnvironmentVariable("VOR_KILL_ACCOUNTS") + QStringLiteral("/VOR_UCCISO.MDB"),
                             [](db::Connection& conn) {
                                 heading(conn, QStringLiteral("Ucciso"));
                                 test::childReady();
                                 for (;;) QThread::msleep(50);
                                 return true;
                             });
}

TEST(CreationKill, TheNextCreationRemovesWhatAKilledOneLeftButNotACopyBeingWritten) {
    fixture::AccountFixture f;
    const QString folder = f.folder() + QStringLiteral("/conti");
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto path = [&](const char* name) { return folder + QLatin1Char('/') + QLatin1String(name); };
    ASSERT_TRUE(test::killChildAfter(QStringLiteral("CreationKill.Child"), 50,
                                     {{QStringLiteral("VOR_KILL_ACCOUNTS"), folder},
                                      {QStringLiteral("VOR_KILL_TEMPLATE"), f.contoPath()}}));
    ASSERT_EQ(hidden(folder), (QStringList{".VOR_UCCISO.MDB.creazione", ".VOR_UCCISO.MDB.creazione-journal"}));
    EXPECT_FALSE(QFileInfo::exists(path("VOR_UCCISO.MDB")));

    // Another creation at work: its copy under its write lock, and a journal whose copy is gone.
    f.conto().backupTo(path(".VOR_ALTRO.MDB.creazione"));
    QFile(path(".VOR_ORFANO.MDB.creazione-journal")).open(QIODevice::WriteOnly);
    {
        const auto altro = db::Connection::open(path(".VOR_ALTRO.MDB.creazione"));
        db::Transaction writing(*altro);
        const auto create = [&](const char* name) {
            return shell::createAccountFile(f.contoPath(), path(name),
                                            [](db::Connection& conn) { return heading(conn, QStringLiteral("Nuovo")); });
        };
        EXPECT_EQ(create("VOR_NUOVO.MDB"), shell::Creation::Created);
        EXPECT_EQ(hidden(folder), QStringList{".VOR_ALTRO.MDB.creazione"});
        // The same account being created elsewhere: this creation leaves it to that one.
        EXPECT_EQ(create("VOR_ALTRO.MDB"), shell::Creation::Exists);
        EXPECT_EQ(hidden(folder), QStringList{".VOR_ALTRO.MDB.creazione"});
        EXPECT_FALSE(QFileInfo::exists(path("VOR_ALTRO.MDB")));
    }
    // Its writer gone, the copy is stale too.
    EXPECT_EQ(shell::createAccountFile(f.contoPath(), path("VOR_ALTRO.MDB"),
                                       [](db::Connection& conn) { return heading(conn, QStringLiteral("Altro")); }),
              shell::Creation::Created);
    EXPECT_TRUE(hidden(folder).isEmpty()) << hidden(folder).join(u' ').toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList{"VOR_ALTRO.MDB", "VOR_NUOVO.MDB"}));
    const auto altro = db::Connection::open(path("VOR_ALTRO.MDB"));
    EXPECT_EQ(modVORComune::Chiave_Leggi(*altro, QStringLiteral("BADSI01"), KeyText).toString(), QStringLiteral("Altro"));
}
