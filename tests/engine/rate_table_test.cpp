// Reading a rate table by signed reference: which database, row order, nulls and the
// CMS percentages of the bands.

#include "common/account_fixture.h"
#include "engine/rate_loading.h"
#include "schema/columns.h"

#include <gtest/gtest.h>

using fixture::d;

namespace {

namespace R = schema::VOR_InteressiR;

// Gives each test an internal and an account database of its own, and hands both to the reader as
// its sources.
class RateTableRead : public ::testing::Test {
protected:
    fixture::AccountFixture f;
    engine::RateSources sources() { return {&f.interno(), &f.conto(), {}}; }
};

TEST_F(RateTableRead, SignedReferencesNameTwoDatabases) {
    // Same TIN_ID on both sides: only the sign tells them apart.
    const int general = f.addRateTable(fixture::Internal, "TASSO_01", {{d(2010, 1, 1), 7.0}});
    const int account = f.addRateTable(fixture::Account, "0001", {{d(2010, 1, 1), -7.0}});
    // The premise of the test: with different ids, a reader that ignored the sign could find one
    // table and fail on the other for the wrong reason.
    ASSERT_EQ(general, account);
    EXPECT_EQ(engine::readRateTable(general, sources()).rows.at(0).terms.rate[0], 7.0);
    EXPECT_EQ(engine::readRateTable(-account, sources()).rows.at(0).terms.rate[0], -7.0);
    // Reference 0 names no table, so it reads as empty even when there is no database at all to
    // look in.
    EXPECT_TRUE(engine::readRateTable(0, engine::RateSources{}).empty());
    // A negative reference without an account database must throw: falling back to the internal
    // one would return the 7.0 row of another table.
    EXPECT_THROW(engine::readRateTable(-account, engine::RateSources{&f.interno(), nullptr, {}}), vb::Error);
}

// The rows go in as March, January, March, February and must come out by date, with the two March
// rows still 3.0 before 4.0.
TEST_F(RateTableRead, SameDateRowsKeepWritingOrderAndNullsReadAsZero) {
    const int id = f.addRateTable(fixture::Account, "0001");
    f.addRateRow(fixture::Account, id, {d(2010, 3, 1), 3.0});
    f.addRateRow(fixture::Account, id, {d(2010, 1, 1), 1.0});
    f.addRateRow(fixture::Account, id, {d(2010, 3, 1), 4.0});
    // A row with only its date, header and rate: every other band value null.
    f.insert(f.conto(), R::name, {{R::TIR_IDTestata, id}, {R::TIR_DataRuriridomento, d(2010, 2, 1)}, {R::TIR_PInteresse, 2.0}});
    // Only the January row has rate 1, so it alone gets percentages, and rows[1] can show that the
    // February row reads as zeros.
    f.conto().exec(QStringLiteral("UPDATE VOR_InteressiR SET TIR_PCMS = 0.1, TIR_PCMS1 = 0.2, TIR_PCMS2 = 0.3, "
                                  "TIR_PCMS3 = 0.4 WHERE TIR_PInteresse = 1"));

    const engine::RateTable t = engine::readRateTable(-id, sources());
    ASSERT_EQ(t.rows.size(), 4u);
    // The expected values pass through vb::Single because the percentages come back in single
    // precision: a plain double 0.1 would not compare equal.
    EXPECT_EQ(t.rows[0].cms, (std::array<double, 4>{vb::Single(0.1), vb::Single(0.2), vb::Single(0.3),
                                                      vb::Single(0.4)}));
    EXPECT_EQ(t.rows[1].from, d(2010, 2, 1));
    EXPECT_EQ(t.rows[1].terms.rate, (std::array<double, 4>{2.0, 0, 0, 0}));
    EXPECT_EQ(t.rows[1].terms.limit, (std::array<double, 4>{}));
    EXPECT_EQ(t.rows[1].lireLimit, (std::array<double, 4>{}));
    EXPECT_EQ(t.rows[1].cms, (std::array<double, 4>{}));
    EXPECT_EQ(t.rows[2].terms.rate[0], 3.0);
    EXPECT_EQ(t.rows[3].terms.rate[0], 4.0);
    // With two rows on the same date the later written one is in force, which is why the read has
    // to keep their writing order.
    EXPECT_EQ(t.inForce(d(2010, 3, 1))->terms.rate[0], 4.0);
}

// The same 4.35 stands in bands 1 and 2, so a band that kept its double value would differ from
// its neighbour and from the other database.
TEST_F(RateTableRead, EveryBandRateEntersInSinglePrecisionOnBothSides) {
    // Bands 2-4 are double columns in the internal database, single ones in the account's.
    const fixture::RateRow row{d(2005, 1, 1), 4.35, 1000, {{4.35, 2000}, {7.1, 3000}, {0.3, 0}}};
    for (const fixture::Side side : {fixture::Internal, fixture::Account}) {
        SCOPED_TRACE(side == fixture::Internal ? "internal" : "account");
        const int id = f.addRateTable(side, side == fixture::Internal ? "TASSO_01" : "0001", {row});
        // The id is negated for the account side, since a positive one would look in the internal
        // database.
        const engine::RateTable t = engine::readRateTable(side == fixture::Internal ? id : -id, sources());
        ASSERT_EQ(t.rows.size(), 1u);
        EXPECT_EQ(t.rows[0].terms.rate, (std::array<double, 4>{vb::Single(4.35), vb::Single(4.35), vb::Single(7.1),
                                                                 vb::Single(0.3)}));
        // These limits are whole numbers that single precision holds exactly, so they need no
        // rounding in the expected values.
        EXPECT_EQ(t.rows[0].terms.limit, (std::array<double, 4>{1000, 2000, 3000, 0}));
    }
}

}  // namespace
