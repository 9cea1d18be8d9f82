// A payments save and a late-interest save killed part way (the table emptied and half
// its rows written again) leave the mortgage database sound, each table as before.

#include "common/kill_harness.h"
#include "mortgage_payments/mortgage_db.h"

#include "mortgage/late_rates.h"
#include "mortgage/payments.h"

#include <gtest/gtest.h>

namespace {

// Rows each child tries to save. The hold fires at kRows / 2, so 5 of 10. The parents store three
// rows first, so a count of five is reached only while the table is being written, not by the
// stored rows. The late-interest child uses the row index as a month, so a value above 12 would
// produce month 13.
constexpr int kRows = 10;
using fixture::d;

QStringList rows(db::Connection& conn, const char* table, const char* key) {
    return fixture::queryRows(conn, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(table), QLatin1String(key)));
}

}  // namespace

// Run by name through killHeldSave in the test below, with the database path in VOR_KILL_ACCOUNT.
// In an ordinary run it skips.
TEST(PaymentsKill, Child) {
    if (!test::isKillChild()) GTEST_SKIP() << "runs only as the child of a kill test";
    const auto conn = db::Connection::open(qEnvironmentVariable("VOR_KILL_ACCOUNT"));
    // The hold has to be in place before the save starts, since it fires on the insert that brings
    // the table to five rows.
    ASSERT_TRUE(test::holdAfterInsert(*conn, QStringLiteral("ZEL_Pagamenti"),
                                      QStringLiteral("(SELECT count(*) FROM ZEL_Pagamenti) = %1").arg(kRows / 2)));
    auto l = mortgage::payments::load(*conn, false);
    l.area->moveLast();
    for (int i = l.area->recordCount(); i < kRows; ++i) {
        mortgage::payments::propose(*l.area, l.plan, {}, false, d(2026, 1, 1));
        l.area->setStatus(wa::StatusChanged);
    }
    test::childReady();
    mortgage::payments::save(*conn, *l.area);
    // Reaching this line means the save was never held, so the kill would have proved nothing
    // about a half-written table.
    FAIL() << "the save ended before the kill";
}

TEST(PaymentsKill, KilledSaveLeavesTheTableAsBefore) {
    paytest::MortgageDb m;
    m.mortgage(false, QStringLiteral("3000"));
    m.plan(3);
    for (int i = 1; i <= 3; ++i) m.payment(i, i, d(2005, i, 10), 1000);
    const QStringList before = rows(*m.conn, "ZEL_Pagamenti", "PAG_ID");
    // The parent drops its connection before the child opens the same file. The later comparison
    // reads through a new connection, so it sees what the killed process left on disk.
    m.conn.reset();
    ASSERT_TRUE(test::killHeldSave(QStringLiteral("PaymentsKill.Child"), m.path, m.dir.path()));
    EXPECT_EQ(rows(*db::Connection::open(m.path), "ZEL_Pagamenti", "PAG_ID"), before);
}

TEST(LateRatesKill, Child) {
    if (!test::isKillChild()) GTEST_SKIP() << "runs only as the child of a kill test";
    const auto conn = db::Connection::open(qEnvironmentVariable("VOR_KILL_ACCOUNT"));
    ASSERT_TRUE(test::holdAfterInsert(*conn, QStringLiteral("ZEL_InteressiR"),
                                      QStringLiteral("(SELECT count(*) FROM ZEL_InteressiR) = %1").arg(kRows / 2)));
    auto l = mortgage::late::load(*conn);
    // With the parent's three rates stored, i runs from 3 to 9 and the added dates from 01/04/2024
    // to 01/10/2024.
    for (int i = l.area->recordCount(); i < kRows; ++i) {
        mortgage::late::propose(*l.area, {std::nullopt, float(i), 0, 0}, d(2024, 1 + i, 1));
        l.area->setStatus(wa::StatusChanged);
    }
    test::childReady();
    mortgage::late::save(*conn, *l.area, false, d(2026, 1, 1));
    FAIL() << "the save ended before the kill";
}

TEST(LateRatesKill, KilledSaveLeavesBothTablesAsBefore) {
    paytest::MortgageDb m;
    {
        auto l = mortgage::late::load(*m.conn);
        for (int i = 0; i < 3; ++i) {
            mortgage::late::propose(*l.area, {std::nullopt, float(i + 1), 0, 0}, d(2020 + i, 1, 1));
            l.area->setStatus(wa::StatusChanged);
        }
        mortgage::late::save(*m.conn, *l.area, false, d(2025, 1, 1));
    }
    // The hold is on the rates table, but the headers are compared too, so that a header change
    // left by the killed save also shows.
    const QStringList headers = rows(*m.conn, "ZEL_InteressiT", "TIN_ID"), rates = rows(*m.conn, "ZEL_InteressiR", "TIR_ID");
    m.conn.reset();
    ASSERT_TRUE(test::killHeldSave(QStringLiteral("LateRatesKill.Child"), m.path, m.dir.path()));
    const auto conn = db::Connection::open(m.path);
    EXPECT_EQ(rows(*conn, "ZEL_InteressiT", "TIN_ID"), headers);
    EXPECT_EQ(rows(*conn, "ZEL_InteressiR", "TIR_ID"), rates);
}
