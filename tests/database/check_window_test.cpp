#include "common/account_fixture.h"
#include "common/old_databases.h"
#include "common/program_environment.h"
#include "database/frmVORDB.h"
#include "platform/prompt_double.h"

#include <QDir>

#include <gtest/gtest.h>

using fixture::d;

TEST(CheckWindow, ListsAlignsAndChecksTheTickedDatabasesWithATotalRow) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QString folder = f.folder();
    f.addMovement({.booked = d(2010, 1, 5), .euro = 1});
    f.addMovement({.booked = d(2011, 2, 7), .euro = 1});
    f.conto().exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = '1.2', DataRuriridomento = ? WHERE Codice = 'BADSI08'"),
                   {d(2012, 6, 1)});
    f.conto().backupTo(QDir(folder).filePath(QStringLiteral("VOR_CUR.MDB")));
    fixture::makeOldDatabase(QDir(folder).filePath(QStringLiteral("VOR_OLD.MDB")), fixture::OldFile::Account10);

    frmVORDB w;
    w.DB_Ricerca();
    const auto& list = *w.rstDataBase();
    auto at = [&](const QString& codice) {
        for (int i = 0; i < list.recordCount(); ++i)
            if (list.valueAt(i, list.field(u"DBCodice")).toString() == codice)
                return i;
        return -1;
    };
    const int cur = at(QStringLiteral("VOR_CUR.MDB")), old = at(QStringLiteral("VOR_OLD.MDB"));
    ASSERT_GE(cur, 0);
    ASSERT_GE(old, 0);
    const int total = list.recordCount() - 1;
    EXPECT_EQ(list.valueAt(total, list.field(u"DBCodice")).toString(), QStringLiteral("*TOTALI"));
    EXPECT_EQ(list.valueAt(cur, list.field(u"DBMovimenti")).toLongLong(), 2);
    EXPECT_EQ(list.valueAt(cur, list.field(u"DBVersione")).toString(), QStringLiteral("1.2 01/06/2012"));
    EXPECT_TRUE(list.valueAt(old, list.field(u"DBCheck")).toBool());
    EXPECT_FALSE(list.valueAt(total, list.field(u"DBCheck")).toBool());
    EXPECT_EQ(frmVORDB::columnTip(4).left(23), QStringLiteral("Stato Verde Spento=N.A."));

    w.DB_Allinea();
    EXPECT_EQ(w.rstDataBase()->valueAt(cur, list.field(u"DBStatus")).toInt(), 2);  // already current
    EXPECT_EQ(w.rstDataBase()->valueAt(old, list.field(u"DBStatus")).toInt(), 1);  // aligned now
    w.DB_Controlla();
    EXPECT_EQ(w.rstDataBase()->valueAt(total, list.field(u"DBStatus")).toInt(), 0);  // the total row untouched
    EXPECT_TRUE(scripted.messages().empty());
}
