// A mortgage creation killed at any moment leaves no ZEL_*.MDB that is partial or
// without its parameters: the file takes its name only once complete.

#include "common/kill_harness.h"
#include "mortgage/mortgage_file.h"
#include "mortgage/parameters.h"
#include "platform/db.h"
#include "schema/databases.h"
#include "shell/account_database.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks that creating a mortgage database is all or nothing, by killing a process in the middle
// of the work. The parent test builds a template, then runs the Child test several times as a
// separate process, passing folder, template and run label through environment variables. Each
// child creates files in an endless loop until it is killed. The parent then opens what bears a
// final name and expects a full set of parameters in it.
mortgage::Parameters record(int n) {
    mortgage::Parameters p;
    p.intestazione = QStringLiteral("MUTUO %1").arg(n);
    p.durata = QStringLiteral("15");
    p.importo = QStringLiteral("100.000,00");
    p.dataAccensione = vb::Date::fromYmd(2005, 1, 10);
    p.dataPrimaScadenza = vb::Date::fromYmd(2005, 2, 10);
    p.tasso = QStringLiteral("4,5000");
    p.rateIniziali = QStringLiteral("0");
    p.mora = QStringLiteral("2,0000");
    p.moraAggiunta = true;
    return p;
}

}  // namespace

// The child: creates mortgage databases one after another until it is killed.
TEST(MortgageCreationKill, Child) {
    // In an ordinary run of the suite this must skip, since the loop below has no exit.
    if (!test::isKillChild()) GTEST_SKIP() << "runs only as the child of a kill test";
    const QString folder = qEnvironmentVariable("VOR_KILL_FOLDER");
    const QString run = qEnvironmentVariable("VOR_KILL_RUN");
    test::childReady();
    for (int i = 0;; ++i) {
        const mortgage::Parameters p = record(i);
        // Run label and counter make the name, such as R2_3, so runs sharing the folder do not
        // collide.
        shell::createAccountFile(qEnvironmentVariable("VOR_KILL_TEMPLATE"),
                                 QDir(folder).filePath(mortgage::databaseFileName(run + QStringLiteral("_%1").arg(i))),
                                 [&](db::Connection& conn) {
                                     mortgage::saveParameters(conn, p);
                                     return true;
                                 });
    }
}

TEST(MortgageCreationKill, KilledCreationsLeaveOnlyCompleteDatabases) {
    QTemporaryDir dir;
    const QString tpl = dir.filePath(QStringLiteral("ZEL_DW.MDB"));
    schema::createDatabase(tpl, schema::DatabaseKind::Mortgage);
    // A subfolder keeps the template, whose own name matches ZEL_*, out of the listing below.
    const QString folder = dir.filePath(QStringLiteral("DATABASEMUTUI"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The delays are 5, 46, 87, 128, 169 and 210, so the kills land at different points of the
    // work.
    for (int run = 0; run < 6; ++run)
        ASSERT_TRUE(test::killChildAfter(QStringLiteral("MortgageCreationKill.Child"), 5 + 41 * run,
                                         {{QStringLiteral("VOR_KILL_FOLDER"), folder},
                                          {QStringLiteral("VOR_KILL_TEMPLATE"), tpl},
                                          {QStringLiteral("VOR_KILL_RUN"), QStringLiteral("R%1").arg(run)}}));
    const QStringList made = QDir(folder).entryList({QStringLiteral("ZEL_*")}, QDir::Files, QDir::Name);
    // With no finished file the loop below would check nothing and still pass.
    ASSERT_FALSE(made.isEmpty());
    for (const QString& name : made) {
        SCOPED_TRACE(name.toStdString());
        const auto conn = db::Connection::open(QDir(folder).filePath(name));
        EXPECT_TRUE(mortgage::isMortgageDatabase(*conn));
        const mortgage::StoredParameters stored = mortgage::readParameters(*conn);
        EXPECT_TRUE(stored.complete());
        EXPECT_TRUE(stored.values.intestazione.startsWith(QStringLiteral("MUTUO ")));
    }
    // What a killed run left is private, and the next creation clears it.
    shell::removeStaleCreations(folder);
    // Dot files count as hidden on Unix, so without QDir::Hidden the list would be empty whatever
    // was left.
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden).isEmpty());
}
