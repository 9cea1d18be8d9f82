// The program folder the build makes: the internal database carries the standard
// reference data loaded from the data file that sits beside it.

#include "common/account_fixture.h"
#include "database/db_upgrade_steps.h"
#include "engine/movements.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

// Opens the VOR_DB.MDB of the built program folder and holds its contents against fixed counts and
// values, then runs a movement extraction on it. Both tests open the built database read-only. The
// first compares the reference tables' row counts and ties the stored key to the data file's
// present bytes. The second looks up the catalogue rows and version keys, then backs the database
// up into the account fixture's folder and hands that copy to the engine as its internal database.
TEST(BuiltProgramFolder, TheInternalDatabaseHoldsTheStandardData) {
    ASSERT_TRUE(QFile::exists(QStringLiteral(VOR_PROGRAM_DIR "/data/TASSI_STANDARD.CSV")));
    const db::ConnectionPtr conn =
        db::Connection::open(QStringLiteral(VOR_PROGRAM_DIR "/VOR_DB.MDB"), db::Connection::Mode::ReadOnly);
    const struct {
        const char* table;
        long long rows;
    } cases[] = {
        {schema::VOR_TipoMovimenti::name, 8},
        {schema::VOR_Ritenute::name, 2},
        {schema::VOR_InteressiT::name, 25},
        {schema::VOR_InteressiR::name, 1583},
    };
    for (const auto& c : cases)
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(c.table))).toLongLong(), c.rows)
            << c.table;
    // Loaded from that very file: a first start finds nothing to reload.
    QFile data(QStringLiteral(VOR_PROGRAM_DIR "/data/TASSI_STANDARD.CSV"));
    // The open has to succeed before the hash is taken, since an unopened file reads as empty and
    // would be hashed as such. Without the Text flag the bytes are read as stored, line ends
    // included.
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    // The key holds the SHA-256 as 64 lower-case hex digits, the form toHex gives; the same digits
    // in upper case would not match.
    EXPECT_EQ(conn->scalar("SELECT BAS_Testo FROM VOR_TabKeys WHERE Codice = 'BADSI31'").toString(),
              QCryptographicHash::hash(data.readAll(), QCryptographicHash::Sha256).toHex());
}

// As a first start leaves it: the catalogue rows the structure upgrade writes, the
// versions, the annexes; and the engine reads its movement types from it.
TEST(BuiltProgramFolder, TheInternalDatabaseIsCompleteAsAfterAFirstStart) {
    const db::ConnectionPtr conn =
        db::Connection::open(QStringLiteral(VOR_PROGRAM_DIR "/VOR_DB.MDB"), db::Connection::Mode::ReadOnly);
    // Exactly one row per report: 0 means it was not written, 2 that it was written twice.
    for (const modVORDBUpdate::ReportRow& r : modVORDBUpdate::upgradeReports())
        EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM VOR_Reports WHERE Rpt_Rapporto = ?", {QString::fromLatin1(r.report)})
                      .toLongLong(),
                  1)
            << r.report;
    const struct {
        const char* sql;
        const char* value;
    } cases[] = {
        {"SELECT COUNT(*) FROM VOR_Allegati", "20"},
        {"SELECT BAS_Testo || ' ' || DataRuriridomento FROM VOR_TabKeys WHERE Codice = 'BADSI08'", "1.1 2011-03-06"},
        {"SELECT BAS_Testo || ' ' || DataRuriridomento FROM VOR_TabKeys WHERE Codice = 'BADSI11'", "1.5 2016-10-02"},
    };
    for (const auto& c : cases) EXPECT_EQ(conn->scalar(QLatin1String(c.sql)).toString(), QLatin1String(c.value)) << c.sql;

    fixture::AccountFixture f;
    const fixture::Sample s = f.addSampleAccount();
    const QString copy = f.folder() + QStringLiteral("/BUILT.MDB");
    // The extraction gets its own copy, so nothing it writes can reach the built database.
    conn->backupTo(copy);
    const db::ConnectionPtr interno = db::Connection::open(copy);
    engine::ElaborationOptions o;
    o.sPeriodoDal = s.periodStart;
    o.sPeriodoAl = s.periodEnd;
    o.nTipoElaborazione = 1;
    struct : engine::ProgressSink {
        void progress(int, int, const QString&) override {}
        void finished() override {}
        bool cancelled() override { return false; }
    } progress;
    prompt::ScriptedPrompt prompt;
    const engine::ExtractionResult r = engine::Estrazione_Movimenti(f.conto(), *interno, o, progress, prompt, true);
    EXPECT_TRUE(r.ok());
    EXPECT_GT(r.rstMovimenti.recordCount(), 0);
    // The same 8 that the first test requires of VOR_TipoMovimenti.
    EXPECT_EQ(r.rstTotaliTipo.recordCount(), 8);
}
