// A CMS band save killed part way (the table deleted and half the rows written again)
// leaves the account database sound and VOR_CMS with exactly its rows before the save.

#include "common/account_fixture.h"
#include "common/kill_harness.h"
#include "platform/workarea.h"
#include "reference/cms_store.h"

#include <QFile>
#include <QThread>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

constexpr int kRows = 10;

// Called by the child's trigger halfway through the rows: marks the moment, then waits
// for the kill.
void holdForKill(sqlite3_context* ctx, int, sqlite3_value**) {
    QFile marker(qEnvironmentVariable("VOR_KILL_MARKER"));
    if (marker.open(QIODevice::WriteOnly)) marker.close();
    for (;;) QThread::msleep(50);
    sqlite3_result_null(ctx);
}

QStringList rows(db::Connection& conn) {
    QStringList out;
    db::Query q = conn.query(QStringLiteral("SELECT * FROM VOR_CMS ORDER BY CMS_ID"));
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.columnCount(); ++i) row << q.value(i).toString();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

TEST(CmsKill, Child) {
    if (!test::isKillChild()) GTEST_SKIP() << "runs only as the child of a kill test";
    const auto conto = db::Connection::open(qEnvironmentVariable("VOR_KILL_ACCOUNT"));
    ASSERT_EQ(sqlite3_create_function(conto->handle(), "vor_hold", 0, SQLITE_UTF8, nullptr, holdForKill, nullptr,
                                      nullptr),
              SQLITE_OK);
    conto->exec(QStringLiteral("CREATE TEMP TRIGGER hold AFTER INSERT ON VOR_CMS WHEN "
                               "(SELECT count(*) FROM VOR_CMS) = %1 BEGIN SELECT vor_hold(); END")
                    .arg(kRows / 2));
    auto area = cms::load(*conto);
    const int added = kRows - area->recordCount();
    for (int i = 0; i < added; ++i) {
        cms::appendRow(*area, vb::Date::fromYmd(2024, 1 + i, 1));
        area->setDouble(cms::XXX_PCMS, i + 1);
    }
    test::childReady();
    cms::save(*conto, *area, false);
    FAIL() << "the save ended before the kill";
}

TEST(CmsKill, KilledSaveLeavesTheTableAsBefore) {
    fixture::AccountFixture f;
    for (int i = 0; i < 3; ++i)
        f.insert(f.conto(), "VOR_CMS",
                 {{"CMS_DataRuriridomento", fixture::d(2020 + i, 1, 1)}, {"CMS_PCMS1", 0.5 + i}, {"CMS_VELimite1", 0.0}});
    const QStringList before = rows(f.conto());
    const QString marker = f.folder() + QStringLiteral("/held");
    ASSERT_TRUE(test::killChildAfter(QStringLiteral("CmsKill.Child"), 1500,
                                     {{QStringLiteral("VOR_KILL_ACCOUNT"), f.contoPath()},
                                      {QStringLiteral("VOR_KILL_MARKER"), marker}}));
    ASSERT_TRUE(QFile::exists(marker)) << "the kill did not fall inside the save";
    const auto conto = db::Connection::open(f.contoPath());
    EXPECT_EQ(conto->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(rows(*conto), before);
}
