/*
 * Pins the usury threshold on both sides of 1 July 2011. Up to the day before it is the rate times
 * 1.5; from that day it is the rate plus a margin of a quarter of the rate plus 4, capped at 8.
 * For 20 that gives 20 + min(9, 8) = 28. Results are rounded to 3 decimals.
 */
#include "engine/usury.h"

#include <gtest/gtest.h>

namespace {

TEST(SogliaUsura, RuleChangesOnFirstJuly2011) {
    const vb::Date before = vb::Date::fromYmd(2011, 6, 30);
    const vb::Date from = vb::Date::fromYmd(2011, 7, 1);
    struct Case {
        double rate;
        vb::Date date;
        double expected;
        const char* note;
    };
    const Case cases[] = {
        {6, before, 9, "rate and a half"},
        {6, from, 11.5, "rate + 6/4 + 4"},
        {16, before, 24, "rate and a half"},
        {16, from, 24, "margin exactly at its cap of 8"},
        {20, before, 30, "rate and a half"},
        {20, from, 28, "margin 9 capped to 8"},
        {3.3333, before, 5.0, "4.99995 to 3 decimals"},
        {3.3333, from, 8.167, "8.166625 to 3 decimals"},
        {0, before, 0, "zero rate"},
        {0, from, 4, "zero rate, new rule"},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(engine::SogliaUsura_Calcola(c.rate, c.date), c.expected)
            << c.note << ": rate " << c.rate << " on " << c.date;
}

}  // namespace
