#include "common/program_folder.h"
#include "database/db_upgrade.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

namespace k = schema::VOR_TabKeys;

class StructureUpgrade : public ::testing::Test {
protected:
    db::ConnectionPtr open(const QString& file) { return db::Connection::open(program.filePath(file)); }
    void setVersion(const QString& file, const QString& text, vb::Date date) {
        open(file)->exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %4 = 'BADSI08'")
                             .arg(k::name, k::BAS_Testo, k::DataRuriridomento, k::Codice),
                         {text, date});
    }
    QString version(const QString& file) {
        db::Query q = open(file)->query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = 'BADSI08'")
                                            .arg(k::BAS_Testo, k::DataRuriridomento, k::name, k::Codice));
        return q.next() ? q.value(0).toString() + " " + q.value(1).toString() : QString();
    }
    long upgrade(const QString& file, const QString& major, const QString& minor, const QString& date,
                 const QString& toMajor, const QString& toMinor, const QString& toDate) {
        return modVORDBUpdate::DB_Ruriridomento(program.path(), file, major, minor, date, toMajor, toMinor, toDate,
                                                true);
    }

    fixture::ProgramFolder program;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
};

}  // namespace

TEST_F(StructureUpgrade, AFileAtTheCurrentStructureIsRecognisedAndStamped) {
    // An older version text on a file whose tables and columns are all there.
    setVersion("VOR_DB.MDB", "1.0", vb::Date::fromYmd(2005, 1, 1));
    EXPECT_EQ(upgrade("VOR_DB.MDB", "1", "0", "01/01/2005", "1", "1", "06/03/2011"), 0);
    EXPECT_EQ(version("VOR_DB.MDB"), "1.1 06/03/2011");

    setVersion("ZEL_DW.MDB", "1.1", vb::Date::fromYmd(2011, 3, 6));
    upgrade("ZEL_DW.MDB", "1", "1", "06/03/2011", "1", "1", "06/03/2011");  // forced at its own version
    EXPECT_EQ(version("ZEL_DW.MDB"), "1.1 06/03/2011");
    EXPECT_TRUE(scripted.calls().empty());
}

TEST_F(StructureUpgrade, AFileOfAnOlderStructureIsLeftAsItIs) {
    open("VOR_DW.MDB")->exec(QStringLiteral("DROP TABLE %1").arg(schema::VOR_CMS::name));
    setVersion("VOR_DW.MDB", "1.1", vb::Date::fromYmd(2011, 3, 6));
    EXPECT_EQ(upgrade("VOR_DW.MDB", "1", "1", "06/03/2011", "1", "2", "01/06/2012"), 0);
    EXPECT_EQ(version("VOR_DW.MDB"), "1.1 06/03/2011");
    EXPECT_TRUE(scripted.calls().empty());
}

TEST_F(StructureUpgrade, OnlyKnownNamesAreTouchedAndAMissingFileIsReported) {
    EXPECT_EQ(upgrade("ALTRO.MDB", "1", "0", "01/01/2005", "1", "2", "01/06/2012"), 0);
    EXPECT_TRUE(scripted.calls().empty());

    EXPECT_EQ(upgrade("VOR_ASSENTE.MDB", "1", "0", "01/01/2005", "1", "2", "01/06/2012"), 0);
    ASSERT_EQ(scripted.calls().size(), 1u);
    EXPECT_EQ(scripted.calls()[0].title, QStringLiteral("VOR Update"));
    EXPECT_TRUE(scripted.calls()[0].text.startsWith("Attenzione !!\r\nErrore "));
    EXPECT_TRUE(scripted.calls()[0].text.endsWith("\r\nRuriridomento Database VOR_ASSENTE.MDB"));
}
