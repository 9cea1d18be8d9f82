/*
 * Checks that a date maps to the serial year * 4 plus a quarter counted from 0, and that the
 * serial alone gives back its year and its first and last month. 15/05/1997 gives 1997 * 4 + 1 =
 * 7989, months 4 to 6.
 */
#include "engine/quarter.h"

#include <gtest/gtest.h>

namespace {

TEST(Quarter, SerialAndItsQuarter) {
    const struct {
        int y, m, d;
        int serial, year, first, last;
    } cases[] = {
        {1997, 5, 15, 7989, 1997, 4, 6},  {1997, 12, 31, 7991, 1997, 10, 12}, {1998, 1, 1, 7992, 1998, 1, 3},
        {2004, 11, 15, 8019, 2004, 10, 12}, {2005, 3, 31, 8020, 2005, 1, 3}, {2005, 4, 1, 8021, 2005, 4, 6},
        {2011, 9, 30, 8046, 2011, 7, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(engine::Trimestre_Seriale(vb::Date::fromYmd(c.y, c.m, c.d)), c.serial);
        EXPECT_EQ(engine::Trimestre_Anno(c.serial), c.year);
        EXPECT_EQ(engine::Trimestre_MeseInizio(c.serial), c.first);
        EXPECT_EQ(engine::Trimestre_MeseFine(c.serial), c.last);
    }
}

}  // namespace
