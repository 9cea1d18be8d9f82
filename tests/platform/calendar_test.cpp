/*
 * Pins the day count of a year: 366 needs both the flag and a year divisible by four.
 */
#include "platform/calendar.h"

#include <gtest/gtest.h>

TEST(YearLength, CivilYearOnlyForYearsDivisibleByFour) {
    EXPECT_EQ(calendar::Giorni_Anno(2008, true), 366);
    EXPECT_EQ(calendar::Giorni_Anno(2008, false), 365);
    EXPECT_EQ(calendar::Giorni_Anno(2007, true), 365);
    EXPECT_EQ(calendar::Giorni_Anno(1900, true), 366);  // no century rule
}
