// The program folder the build makes: the internal database carries the standard
// reference data loaded from the data file that sits beside it.

#include "platform/db.h"
#include "schema/columns.h"

#include <QFile>

#include <gtest/gtest.h>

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
        {schema::VOR_InteressiR::name, 391},
    };
    for (const auto& c : cases)
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(c.table))).toLongLong(), c.rows)
            << c.table;
}
