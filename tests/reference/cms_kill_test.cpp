// A CMS band save killed part way (the table deleted and half the rows written again)
// leaves the account database sound and VOR_CMS with exactly its rows before the save.

#include "common/account_fixture.h"
#include "common/kill_harness.h"
#include "platform/workarea.h"
#include "reference/cms_store.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRows = 10;

QStringList rows(db::Connection& conn) {
    return fixture::queryRows(conn, QStringLiteral("SELECT * FROM VOR_CMS ORDER BY CMS_ID"));
}

}  // namespace

TEST(CmsKill, Child) {
    if (!test::isKillChild()) GTEST_SKIP() << "runs only as the child of a kill test";
    const auto conto = db::Connection::open(qEnvironmentVariable("VOR_KILL_ACCOUNT"));
    // Halfway through the rows.
    ASSERT_TRUE(test::holdAfterInsert(*conto, QStringLiteral("VOR_CMS"),
                                      QStringLiteral("(SELECT count(*) FROM VOR_CMS) = %1").arg(kRows / 2)));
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
    ASSERT_TRUE(test::killHeldSave(QStringLiteral("CmsKill.Child"), f.contoPath(), f.folder()));
    const auto conto = db::Connection::open(f.contoPath());
    EXPECT_EQ(rows(*conto), before);
}
