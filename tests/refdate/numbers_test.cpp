// Numbers and interest of an interval per band, with the split at the credit line.

#include "refdate/numbers.h"

#include <gtest/gtest.h>

namespace {

using refdate::RICD_ElaboraNumeri;

engine::BandTerms bands(std::array<double, 4> rate, std::array<double, 4> limit) { return {rate, limit}; }

// Band 1 up to 10,000 at 8 %, band 2 open at 12 %.
const engine::BandTerms kTwo = bands({8, 12, 0, 0}, {10000, 0, 0, 0});

TEST(RefdateNumbers, BandsOfADebitHeldTenDays) {
    for (const int divisor : {1, 100}) {
        SCOPED_TRACE(divisor);
        const auto n = RICD_ElaboraNumeri(-15000, 10, kTwo, 0, divisor, 365);
        EXPECT_EQ(n.side, 1);
        ASSERT_EQ(n.bande.reached, 2);
        EXPECT_DOUBLE_EQ(n.bande.numbers[0], 100000.0 / divisor);
        EXPECT_DOUBLE_EQ(n.bande.numbers[1], 50000.0 / divisor);
        EXPECT_NEAR(n.bande.interest[0], 21.9178082, 1e-7);  // 100,000 x 8 / 100 / 365
        EXPECT_NEAR(n.bande.interest[1], 16.4383562, 1e-7);
        EXPECT_DOUBLE_EQ(n.limite[1], 5000);  // the open band shows its slice
        EXPECT_DOUBLE_EQ(n.numeri, 150000.0 / divisor);
        EXPECT_NEAR(n.interesse, 38.3561644, 1e-7);
        EXPECT_EQ(n.interesseExtra, 0);
    }
}

TEST(RefdateNumbers, SplitAtTheCreditLine) {
    // The line's 12,000: 10,000 at 8 % and 2,000 at 12 % for 10 days.
    const auto n = RICD_ElaboraNumeri(-15000, 10, kTwo, 12000, 1, 365);
    EXPECT_NEAR(n.interesse, 28.4931507, 1e-7);
    EXPECT_NEAR(n.interesseExtra, 9.8630137, 1e-7);
    EXPECT_DOUBLE_EQ(n.interesse + n.interesseExtra, 10 * (10000 * 8.0 + 5000 * 12.0) / 100 / 365);
    EXPECT_NEAR(n.bande.interest[0], 21.9178082, 1e-7);
    EXPECT_NEAR(n.bande.interest[1], 6.5753425, 1e-7);
    EXPECT_DOUBLE_EQ(n.bande.numbers[1], 20000);
    EXPECT_DOUBLE_EQ(n.limite[1], 5000);   // the whole balance's slice
    EXPECT_DOUBLE_EQ(n.numeri, 150000);    // the whole balance's numbers

    // A line inside band 1: band 2 shows 0.
    const auto low = RICD_ElaboraNumeri(-15000, 10, kTwo, 8000, 1, 365);
    EXPECT_EQ(low.bande.reached, 2);
    EXPECT_EQ(low.bande.numbers[1], 0);
    EXPECT_EQ(low.bande.interest[1], 0);
    EXPECT_NEAR(low.interesse, 80000 * 8.0 / 100 / 365, 1e-9);

    // Three bands, the line ending in the second: the bands add up to the interest within
    // the line, band 3 (beyond it) shows 0.
    const auto three = RICD_ElaboraNumeri(-25000, 10, bands({8, 10, 12, 0}, {10000, 20000, 0, 0}), 15000, 1, 365);
    ASSERT_EQ(three.bande.reached, 3);
    EXPECT_DOUBLE_EQ(three.bande.interest[0] + three.bande.interest[1] + three.bande.interest[2], three.interesse);
    EXPECT_NEAR(three.interesse, 10 * (10000 * 8.0 + 5000 * 10.0) / 100 / 365, 1e-9);
    EXPECT_EQ(three.bande.numbers[2], 0);
    EXPECT_DOUBLE_EQ(three.limite[2], 5000);  // the open band's slice of the whole balance

    EXPECT_EQ(RICD_ElaboraNumeri(15000, 10, kTwo, 12000, 1, 365).interesseExtra, 0);
    EXPECT_EQ(RICD_ElaboraNumeri(-11000, 10, kTwo, 12000, 1, 365).interesseExtra, 0);
    EXPECT_EQ(RICD_ElaboraNumeri(-15000, 10, bands({0, 0, 0, 0}, {10000, 0, 0, 0}), 12000, 1, 365).interesseExtra, 0);
}

TEST(RefdateNumbers, EdgesOfTheBandWalk) {
    // Four limited bands: the 10,000 above the fourth earn nothing.
    const auto four = RICD_ElaboraNumeri(-50000, 1, bands({1, 2, 3, 4}, {10000, 20000, 30000, 40000}), 0, 1, 365);
    EXPECT_EQ(four.bande.reached, 4);
    EXPECT_DOUBLE_EQ(four.numeri, 40000);
    EXPECT_EQ(four.limite, (std::array<double, 4>{10000, 20000, 30000, 40000}));

    const auto y365 = RICD_ElaboraNumeri(-1000, 30, kTwo, 0, 1, 365);
    const auto y366 = RICD_ElaboraNumeri(-1000, 30, kTwo, 0, 1, 366);
    EXPECT_DOUBLE_EQ(y366.interesse, y365.interesse * 365 / 366);
    EXPECT_EQ(y366.numeri, y365.numeri);

    const auto zero = RICD_ElaboraNumeri(0, 30, kTwo, 0, 1, 365);
    EXPECT_EQ(zero.side, -1);
    EXPECT_EQ(zero.bande.reached, 0);

    // Where the walk stops and what each band takes, one day at divisor 1.
    struct Case {
        const char* note;
        double balance;
        engine::BandTerms terms;
        int reached;
        std::array<double, 4> numbers;
        std::array<double, 4> limite;  // the limits shown: an open band's is its slice
    } cases[] = {
        {"a single open band takes the whole", -700, bands({5, 9, 9, 9}, {0, 0, 0, 0}), 1, {700}, {700}},
        {"on the first limit: the next band gets nothing, no limit written", -10000, kTwo, 1, {10000}, {10000, 0}},
        {"just above the first limit", -10000.5, kTwo, 2, {10000, 0.5}, {10000, 0.5}},
        {"a limit below the one before ends the walk", -25000, bands({1, 1, 1, 1}, {20000, 10000, 0, 0}), 1,
         {20000}, {20000, 10000, 0, 0}},
        {"the sign does not count", 15000, kTwo, 2, {10000, 5000}, {10000, 5000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const auto n = RICD_ElaboraNumeri(c.balance, 1, c.terms, 0, 1, 365);
        EXPECT_EQ(n.bande.reached, c.reached);
        EXPECT_EQ(n.bande.numbers, c.numbers);
        EXPECT_EQ(n.limite, c.limite);
    }

    // A band at 0 %: its numbers count, its interest is 0.
    const auto free = RICD_ElaboraNumeri(-15000, 10, bands({0, 12, 0, 0}, {10000, 0, 0, 0}), 0, 1, 365);
    EXPECT_DOUBLE_EQ(free.numeri, 150000);
    EXPECT_EQ(free.bande.interest[0], 0);
    EXPECT_DOUBLE_EQ(free.interesse, free.bande.interest[1]);

    // The divisor scales the numbers only.
    const auto by1 = RICD_ElaboraNumeri(-15000, 10, kTwo, 0, 1, 365);
    const auto by1000 = RICD_ElaboraNumeri(-15000, 10, kTwo, 0, 1000, 365);
    EXPECT_DOUBLE_EQ(by1000.numeri * 1000, by1.numeri);
    EXPECT_NEAR(by1000.interesse, by1.interesse, 1e-12);

    // No terms in force: everything in an open band 1 at 0 %.
    const auto none = RICD_ElaboraNumeri(-1000, 30, engine::BandTerms{}, 0, 1, 365);
    EXPECT_DOUBLE_EQ(none.numeri, 30000);
    EXPECT_EQ(none.interesse, 0);
}

}  // namespace
