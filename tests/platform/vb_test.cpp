/*
 * Pins down Basic-style primitives: dates held as day serials, rounding, number and date text,
 * masks, Variant conversions and a clock that can be set. The tests are largely tables whose rows
 * carry a note used as the failure trace, with text turned into QString on the way in and back
 * through s on the way out. Parsers of typed text answer with an empty optional, while conversions
 * that cannot succeed raise vb::Error, which errorOf reduces to its number. Some tests cross two
 * routines, such as Format read back by ParseNumber, so a change in one can fail the other. The
 * fixed day is shared state and has to be released after use.
 */
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/vb.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iomanip>
#include <limits>
#include <optional>
#include <random>
#include <string>

using namespace vb;

namespace {

// Gives UTF-8, which matches the narrow literals in the tables, accented letters included, and
// prints legibly when a comparison fails.
std::string s(const QString& q) { return q.toStdString(); }

Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }

// Runs f and returns the vb::Error number it raised, or 0.
long errorOf(const std::function<void()>& f) {
    // Only vb::Error is caught; another exception type passes through and fails the test. As 0
    // stands for no error, comparing with a real code also catches the case where nothing was
    // raised.
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

// ---- dates -------------------------------------------------------------------------------------

TEST(VbDate, SerialsOfKnownDates) {
    // Weekdays run from 1 for Sunday to 7 for Saturday and follow from the serial as (serial + 6)
    // mod 7 + 1: serial 61 gives 67 mod 7 = 4, so 5, a Thursday. The row for 1800 needs a
    // remainder that is never negative: -36516 mod 7 must be 3, giving 4, whereas the C++ operator
    // yields -4.
    struct Case {
        int y, m, d;
        int serial;
        int weekday;
        const char* note;
    } cases[] = {
        {1899, 12, 30, 0, 7, "day zero, a Saturday"},
        {1899, 12, 31, 1, 1, "day one, a Sunday"},
        {1900, 1, 1, 2, 2, "classic serial of 01/01/1900"},
        {1900, 3, 1, 61, 5, "1900 is not a leap year: 2 + 31 + 28"},
        {2000, 1, 1, 36526, 7, "classic serial of 01/01/2000, a Saturday"},
        {2000, 2, 29, 36585, 3, "2000 is a leap year: 36526 + 31 + 28"},
        {2099, 12, 31, 73050, 5, "36526 + 100*365 + 25 leap days - 1"},
        {2100, 12, 31, 73415, 6, "2100 is not a leap year: 73050 + 365"},
        {1800, 1, 1, -36522, 4, "before day zero: 100*365 + 24 leap days back from 1900, less 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        const Date d = ymd(c.y, c.m, c.d);
        EXPECT_EQ(d.serial(), c.serial);
        EXPECT_EQ(d.weekday(), c.weekday);
        // The way back is tested from the table's serial, not from d, so an error in one direction
        // cannot hide a matching error in the other.
        const Date back(c.serial);
        EXPECT_EQ(back.year(), c.y);
        EXPECT_EQ(back.month(), c.m);
        EXPECT_EQ(back.day(), c.d);
    }
}

TEST(VbDate, EveryDayFollowsTheCalendarAndRoundTripsThroughText) {
    // 1800..2200 day by day: each serial is the day after the previous one, and
    // survives "dd/mm/yyyy", ISO and fromYmd.
    Date prev = ymd(1799, 12, 31);
    // Starting prev on the last day of 1799 makes the very first step cross a year end. The range
    // takes in 1800, 1900, 2100 and 2200, which are not leap years, and 2000, which is.
    for (Date d = ymd(1800, 1, 1); d <= ymd(2200, 12, 31); ++d) {
        // A day may follow another in two ways: the next number in the same month, or the 1st
        // after the last day of a month, with December leading to January of the next year.
        const bool nextDay = d.day() == prev.day() + 1 && d.month() == prev.month() && d.year() == prev.year();
        const bool nextMonth = d.day() == 1 && prev.day() == DaysInMonth(prev.year(), prev.month()) &&
                               (d.month() == prev.month() + 1 || (d.month() == 1 && prev.month() == 12 && d.year() == prev.year() + 1));
        // ASSERT ends the test at the first bad day. With EXPECT, one slip in the calendar could
        // report a failure for each of more than 146,000 days.
        ASSERT_TRUE(nextDay || nextMonth) << prev << " -> " << d;
        ASSERT_EQ(Date::fromYmd(d.year(), d.month(), d.day()), d);
        ASSERT_EQ(ParseDate(d.toString()), d) << d;
        ASSERT_EQ(Date::fromIso(d.toIso()), d) << d;
        prev = d;
    }
}

TEST(VbDate, TextForms) {
    const Date d = ymd(2024, 3, 5);
    EXPECT_EQ(s(d.toString()), "05/03/2024");
    EXPECT_EQ(s(d.toIso()), "2024-03-05");
    EXPECT_EQ(testing::PrintToString(d), "05/03/2024");
    // 3600 + 120 + 3 is 3723 seconds after midnight, printed as 01:02:03 with two digits in each
    // place.
    EXPECT_EQ(s(DateTime{d, 3600 + 2 * 60 + 3}.toIso()), "2024-03-05 01:02:03");

    // Date::fromIso accepts text that also has a time and drops that part, yet the time must still
    // be valid: hour 24 makes both parsers refuse the text. DateTime::fromIso reads a bare date as
    // midnight, hence 0 seconds, and 23:59:59 as 86399.
    struct Case {
        const char* text;
        std::optional<Date> date;
        std::optional<int> seconds;  // DateTime::fromIso
        const char* note;
    } cases[] = {
        {"2024-03-05", d, 0, "stored date"},
        {"2024-03-05 23:59:59", d, 86399, "stored date with a time"},
        {"2024-03-05T10:00:00", d, 36000, "ISO 'T' form"},
        {"2024-02-30", std::nullopt, std::nullopt, "not a calendar date"},
        {"2023-02-29", std::nullopt, std::nullopt, "2023 is not a leap year"},
        {"2024-3-05", std::nullopt, std::nullopt, "month needs two digits"},
        {"2024-03-05x", std::nullopt, std::nullopt, "trailing junk"},
        {"2024-03-05 24:00:00", std::nullopt, std::nullopt, "hour out of range"},
        {"", std::nullopt, std::nullopt, "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(Date::fromIso(QString::fromUtf8(c.text)), c.date);
        const auto dt = DateTime::fromIso(QString::fromUtf8(c.text));
        // ASSERT, because the block below dereferences c.seconds and may do so only when both
        // sides agree that a value is present.
        ASSERT_EQ(dt.has_value(), c.seconds.has_value());
        if (dt) {
            EXPECT_EQ(dt->date, d);
            EXPECT_EQ(dt->seconds, *c.seconds);
        }
    }
}

TEST(VbDate, InvalidYmdIsRefused) {
    EXPECT_FALSE(Date::isValidYmd(1900, 2, 29));
    EXPECT_TRUE(Date::isValidYmd(2000, 2, 29));
    EXPECT_FALSE(Date::isValidYmd(2024, 13, 1));
    EXPECT_FALSE(Date::isValidYmd(2024, 4, 31));
    // fromYmd raises on an impossible day instead of moving into March. Rolling over is left to
    // DateSerial, tested next.
    EXPECT_EQ(errorOf([] { Date::fromYmd(2004, 2, 31); }), ErrorCode::InvalidArgument);
}

TEST(VbDate, DateSerialRollsOver) {
    // The month is carried into the year first, and the day is then counted from the 1st of the
    // month reached. For 2024, 14, 0 that means February 2025, then one day before its 1st: 31
    // January 2025. The order matters, since the length of a month depends on the year it lands
    // in.
    struct Case {
        int y, m, d;
        Date expected;
        const char* note;
    } cases[] = {
        {2024, 13, 1, ymd(2025, 1, 1), "month 13 is January of the next year"},
        {2024, 0, 1, ymd(2023, 12, 1), "month 0 is December of the year before"},
        {2024, -12, 1, ymd(2022, 12, 1), "twelve months before month 0"},
        {2000, 25, 1, ymd(2002, 1, 1), "two years on"},
        {2024, 3, 0, ymd(2024, 2, 29), "day 0 is the last day of the previous month (leap)"},
        {2023, 3, 0, ymd(2023, 2, 28), "day 0, common year"},
        {2024, 1, 32, ymd(2024, 2, 1), "day 32 of January"},
        {2024, 2, -1, ymd(2024, 1, 30), "day -1 is two days before the 1st"},
        {2024, 12, 32, ymd(2025, 1, 1), "day rolls into the next year"},
        {2024, 14, 0, ymd(2025, 1, 31), "month and day roll together"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(DateSerial(c.y, c.m, c.d), c.expected);
    }
}

TEST(VbDate, MonthArithmetic) {
    // The day is kept when the target month has it and otherwise cut to that month's last day; it
    // never spills into the following month as DateSerial would let it. From 31 January 2024, one
    // month on is 29 February, not 2 March.
    struct Add {
        Date from;
        int months;
        Date expected;
        const char* note;
    } adds[] = {
        {ymd(2024, 1, 31), 1, ymd(2024, 2, 29), "clipped to February of a leap year"},
        {ymd(2023, 1, 31), 1, ymd(2023, 2, 28), "clipped to February of a common year"},
        {ymd(2024, 3, 31), -1, ymd(2024, 2, 29), "backwards, clipped"},
        {ymd(2024, 5, 31), 1, ymd(2024, 6, 30), "31 into a 30-day month"},
        {ymd(2024, 11, 30), 3, ymd(2025, 2, 28), "across the year end, clipped"},
        {ymd(2024, 6, 15), -18, ymd(2022, 12, 15), "back a year and a half"},
        {ymd(2024, 12, 31), 12, ymd(2025, 12, 31), "a whole year keeps the day"},
        {ymd(2024, 1, 31), 0, ymd(2024, 1, 31), "no months"},
    };
    for (const auto& c : adds) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(DateAddMonths(c.from, c.months), c.expected);
    }
    // Years follow the same clipping: 29 February becomes the 28th in a common year and stays the
    // 29th four years on.
    EXPECT_EQ(DateAddYears(ymd(2024, 2, 29), 1), ymd(2025, 2, 28));
    EXPECT_EQ(DateAddYears(ymd(2024, 2, 29), 4), ymd(2028, 2, 29));

    // Differences count boundaries crossed, not full periods elapsed. Months come from 12 times
    // the year difference plus the month difference: from December 2023 to January 2024 that is 12
    // - 11 = 1, though only a day has passed. The sign follows b minus a.
    struct Diff {
        Date a, b;
        int months, years;
        const char* note;
    } diffs[] = {
        {ymd(2024, 1, 31), ymd(2024, 2, 1), 1, 0, "one day apart, one month boundary"},
        {ymd(2024, 1, 1), ymd(2024, 12, 31), 11, 0, "days are ignored"},
        {ymd(2024, 3, 15), ymd(2023, 3, 14), -12, -1, "backwards"},
        {ymd(2023, 12, 31), ymd(2024, 1, 1), 1, 1, "year boundary"},
        {ymd(2024, 5, 5), ymd(2024, 5, 31), 0, 0, "same month"},
    };
    for (const auto& c : diffs) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(DateDiffMonths(c.a, c.b), c.months);
        EXPECT_EQ(DateDiffYears(c.a, c.b), c.years);
    }
    // Day differences do count elapsed days: 2024 has a 29 February, so the two New Year's Days
    // are 366 apart.
    EXPECT_EQ(DateDiffDays(ymd(2024, 1, 1), ymd(2025, 1, 1)), 366);
}

TEST(VbDate, ParseDateTypedByTheUser) {
    // Day comes before month, and the same separator must be used twice. Without separators only
    // eight digits are accepted, split as 2, 2 and 4, because with seven the boundaries would be
    // ambiguous. A two-digit year up to 29 goes to 20xx and from 30 on to 19xx; three digits are
    // refused rather than completed. A form that reads well must still name a real day, so
    // 31/02/2004 gives nothing.
    struct Case {
        const char* text;
        std::optional<Date> expected;
        const char* note;
    } cases[] = {
        {"1/2/2024", ymd(2024, 2, 1), "day and month without zeros"},
        {"01/02/2024", ymd(2024, 2, 1), "full form"},
        {" 01/02/2024 ", ymd(2024, 2, 1), "blanks around"},
        {"01/02/24", ymd(2024, 2, 1), "two-digit year 24 is 2024 (not 1924)"},
        {"01/02/29", ymd(2029, 2, 1), "29 is the last year completed as 20xx"},
        {"01/02/30", ymd(1930, 2, 1), "30 is the first completed as 19xx"},
        {"31-12-99", ymd(1999, 12, 31), "dashes"},
        {"05.06.2007", ymd(2007, 6, 5), "dots"},
        {"01022024", ymd(2024, 2, 1), "eight digits"},
        {"29/02/2000", ymd(2000, 2, 29), "leap day of a century leap year"},
        {"31/02/2004", std::nullopt, "no 31st of February"},
        {"29/02/2023", std::nullopt, "no leap day in 2023"},
        {"29/02/1900", std::nullopt, "1900 was not a leap year"},
        {"1/13/2024", std::nullopt, "month 13"},
        {"00/01/2024", std::nullopt, "day 0"},
        {"32012024", std::nullopt, "eight digits, day 32"},
        {"0102202", std::nullopt, "seven digits"},
        {"1/2-2024", std::nullopt, "mixed separators"},
        {"1/2/024", std::nullopt, "three-digit year"},
        {"123/1/2024", std::nullopt, "three-digit day"},
        {"1/2", std::nullopt, "no year"},
        {"1/2/2024x", std::nullopt, "trailing junk"},
        {"", std::nullopt, "empty"},
        {"abc", std::nullopt, "junk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(ParseDate(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

// ---- numbers -----------------------------------------------------------------------------------

TEST(VbNumber, RoundHalvesToEvenOnTheDecimalValue) {
    // Both functions decide on the decimal figure a user would see, not on the binary value
    // beneath it. 0.145 * 100 is held as 14.499999999999998, which at 15 significant digits reads
    // 14.5: Round then picks the even 14 and RoundHalfUp picks 15. Despite its name, RoundHalfUp
    // sends halves away from zero, so -2.5 becomes -3.
    struct Case {
        double value;
        int decimals;
        double even;    // Round
        double awayUp;  // RoundHalfUp
        const char* note;
    } cases[] = {
        {2.5, 0, 2, 3, "half to even goes down"},
        {3.5, 0, 4, 4, "half to even goes up"},
        {-2.5, 0, -2, -3, "negative halves mirror the positive ones"},
        {0.5, 0, 0, 1, "half of zero"},
        {2.4999, 0, 2, 2, "just below a half"},
        {2.675, 2, 2.68, 2.68, "2.675 is stored as 2.67499999...; the user sees a half"},
        {2.665, 2, 2.66, 2.67, "stored as 2.66500000...01; a half either way"},
        {1.005, 2, 1.0, 1.01, "stored as 1.00499999...; a half as seen"},
        {0.125, 2, 0.12, 0.13, "exact binary half"},
        {0.375, 2, 0.38, 0.38, "exact binary half, odd digit before"},
        {-0.125, 2, -0.12, -0.13, "negative half"},
        {0.285, 2, 0.28, 0.29, "stored as 0.28499999..."},
        {1.0049, 2, 1.0, 1.0, "below the half"},
        {1.0051, 2, 1.01, 1.01, "above the half"},
        {0.1 + 0.2, 2, 0.3, 0.3, "0.30000000000000004"},
        {0.145 * 100, 0, 14, 15, "computed 14.499999999999998 is a half as seen"},
        {1234567.125, 2, 1234567.12, 1234567.13, "large amount, exact half"},
        {999999999.995, 2, 1000000000.0, 1000000000.0, "carry through every digit"},
        {1000.0 / 1936.27, 2, 0.52, 0.52, "a thousand lire in euro"},
        {12345678901.23456, 4, 12345678901.2346, 12345678901.2346, "wide figure, four decimals"},
        {123456789012345.67, 2, 123456789012345.67, 123456789012345.67, "beyond 15 digits: left as it is"},
        {0.0004, 3, 0, 0.0, "rounds to zero"},
        {-0.0004, 3, 0, 0.0, "negative rounds to zero"},
        {7, 2, 7, 7, "whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        // The comparison is exact, so the result must be the very double that the decimal literal
        // denotes: 0.1 + 0.2 has to come back as 0.3, with no trace left in the last bits.
        EXPECT_EQ(Round(c.value, c.decimals), c.even) << c.value;
        EXPECT_EQ(RoundHalfUp(c.value, c.decimals), c.awayUp) << c.value;
    }
    // Needs signbit, because -0.0 compares equal to 0 and the table above would accept it.
    EXPECT_FALSE(std::signbit(Round(-0.0004, 3))) << "no negative zero";
    EXPECT_EQ(errorOf([] { Round(1.5, -1); }), ErrorCode::InvalidArgument);
}

TEST(VbNumber, RoundingAgreesWithTheMasksAroundEveryHalf) {
    // Values up to a few hundred units in the last place either side of a half:
    // the fast rounding path and the digit path (used by Format) must decide alike.
    std::mt19937_64 rng(12345);
    std::uniform_int_distribution<long long> whole(0, 99999999);
    std::uniform_int_distribution<int> ulps(0, 300);
    for (int i = 0; i < 5000; ++i) {
        const int decimals = i % 5;
        // Builds a number whose first dropped digit is exactly a 5: whole 1234 with two decimals
        // gives 1234.5 / 100 = 12.345. Dividing by a power of ten may already miss the half by a
        // bit, which is part of what is being tried.
        const double half = (static_cast<double>(whole(rng)) + 0.5) / std::pow(10.0, decimals);
        // Moves away from the half by 0 to 300 representable steps, upwards when i is odd and
        // downwards when it is even.
        double v = half;
        for (int k = ulps(rng); k > 0; --k)
            v = std::nextafter(v, (i & 1) ? 1e300 : -1e300);
        for (double x : {half, v, -v}) {
            // The mask asks for exactly the number of decimals being rounded to, such as 0.00 for
            // two. With none, the point is left out too, since a mask ending in a point would
            // print a comma.
            const QString mask = decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0');
            // Format writes a decimal comma and ParseNumber expects one, so the text returns as a
            // number that can be compared with RoundHalfUp.
            const auto shown = ParseNumber(Format(x, mask));
            ASSERT_TRUE(shown.has_value());
            // Format can show a minus before a zero while RoundHalfUp returns plain zero; the two
            // compare equal, so that difference in sign does not count here.
            ASSERT_EQ(*shown, RoundHalfUp(x, decimals)) << std::setprecision(17) << x << " to " << decimals;
        }
    }
}

TEST(VbNumber, WholeNumberConversions) {
    // CInt has the 16-bit range and CLng the 32-bit one, whatever the width of the C++ types that
    // carry them. Rounding to even happens before the range check: 32767.5 becomes 32768 and
    // overflows CInt, while -32768.5 becomes -32768 and still fits. NaN is reported as Overflow as
    // well; it compares false with both limits, so a check that only looks for values outside them
    // would let it through.
    struct Case {
        double value;
        std::optional<int> cint;  // nullopt: Overflow
        std::optional<long> clng;
        const char* note;
    } cases[] = {
        {2.5, 2, 2, "half to even"},
        {3.5, 4, 4, "half to even"},
        {-2.5, -2, -2, "negative half"},
        {32767.4, 32767, 32767, "top of the 16-bit range"},
        {32767.5, std::nullopt, 32768, "rounds to 32768: beyond 16 bits"},
        {-32768.5, -32768, -32768, "half to even stays in range"},
        {-32769, std::nullopt, -32769, "below 16 bits"},
        {2147483647.4, std::nullopt, 2147483647L, "top of the 32-bit range"},
        {2147483647.5, std::nullopt, std::nullopt, "beyond 32 bits"},
        {-2147483648.5, std::nullopt, -2147483648L, "bottom of 32 bits, half to even"},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt, std::nullopt, "not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        if (c.cint)
            EXPECT_EQ(CInt(c.value), *c.cint);
        else
            EXPECT_EQ(errorOf([&] { CInt(c.value); }), ErrorCode::Overflow);
        if (c.clng)
            EXPECT_EQ(CLng(c.value), *c.clng);
        else
            EXPECT_EQ(errorOf([&] { CLng(c.value); }), ErrorCode::Overflow);
    }
    try {
        // 40000 would fit a C++ int, so only the 16-bit rule can make this raise.
        CInt(40000);
        ADD_FAILURE() << "no overflow";
    } catch (const Error& e) {
        EXPECT_EQ(s(e.description()), "Overflow");
    }

    // Int goes down to the next whole number and Fix cuts towards zero, so they differ only for
    // negative fractions: -2.5 gives -3 and -2.
    EXPECT_EQ(Int(-2.5), -3);
    EXPECT_EQ(Fix(-2.5), -2);
    EXPECT_EQ(Int(2.7), 2);
    EXPECT_EQ(Fix(2.7), 2);
    EXPECT_EQ(Int(-0.5), -1);
    // Cutting -0.5 must give a plain zero, without the sign that std::trunc would keep.
    EXPECT_FALSE(std::signbit(Fix(-0.5)));
}

TEST(VbNumber, ValReadsTheLeadingNumber) {
    // Val takes as much of the start as reads as a number and ignores the rest, so junk gives 0
    // instead of an error. The decimal sign is the point here, unlike in ParseNumber. Up to four
    // hex digits are read as a signed 16-bit value: &HFFFF is 65535 - 65536 = -1, while the five
    // digits of &H10000 give 65536. An exponent counts only when digits follow it, so 2E stays 2.
    struct Case {
        const char* text;
        double expected;
        const char* note;
    } cases[] = {
        {"123", 123, "plain"},
        {"  12.5abc", 12.5, "leading blanks, stops at a letter"},
        {"1 2 3", 123, "blanks between digits are skipped"},
        {"\t7", 7, "tab"},
        {"-3.5", -3.5, "sign"},
        {"+4", 4, "plus sign"},
        {".5", 0.5, "no whole part"},
        {"1.2.3", 1.2, "second point stops"},
        {"1,5", 1, "comma is not a decimal separator"},
        {"12-3", 12, "minus after digits stops"},
        {"1e3", 1000, "exponent"},
        {"1.5D2", 150, "D exponent"},
        {"2E", 2, "exponent without digits is ignored"},
        {"2e+x", 2, "exponent sign without digits is ignored"},
        {"&HFF", 255, "hexadecimal"},
        {"&hff", 255, "hexadecimal, lower case"},
        {"&HFFFF", -1, "four hex digits are a 16-bit value"},
        {"&H8000", -32768, "16-bit sign"},
        {"&H10000", 65536, "beyond 16 bits"},
        {"&HFFFFFFFF", -1, "32-bit value"},
        {"&O17", 15, "octal"},
        {"&H", 0, "prefix alone"},
        {"abc", 0, "no digit"},
        {"-", 0, "sign alone"},
        {"", 0, "empty"},
        {"1E-400", 0, "underflow reads as zero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
    // Too large is the case where Val does raise: 1E400 exceeds a double and &H100000000 needs 33
    // bits. Too small, as in 1E-400 above, quietly becomes zero.
    EXPECT_EQ(errorOf([] { Val(u"1E400"); }), ErrorCode::Overflow);
    EXPECT_EQ(errorOf([] { Val(u"&H100000000"); }), ErrorCode::Overflow);
}

TEST(VbNumber, ItalianNumbers) {
    // The whole text must be a number, apart from blanks around it. Points only group thousands:
    // one to three digits first, then exactly three after each point, so 1.234 is 1234 and 1.23 is
    // refused rather than guessed at. One comma may mark the decimals, and at least one digit must
    // stand on either side of it.
    struct Case {
        const char* text;
        std::optional<double> expected;
        const char* note;
    } cases[] = {
        {"1.234,5", 1234.5, "thousands and decimals"},
        {"12.345,67", 12345.67, "two-digit first group"},
        {"1.234.567", 1234567, "two groups"},
        {"1.234", 1234, "a point is a thousands separator"},
        {"1234,5", 1234.5, "grouping is optional"},
        {" 12 ", 12, "blanks around"},
        {"-3", -3, "sign"},
        {"+3", 3, "plus sign"},
        {",5", 0.5, "no whole part"},
        {"5,", 5, "comma without decimals"},
        {"1.5", std::nullopt, "a point among fewer than three digits is not grouping"},
        {"1.23", std::nullopt, "ditto"},
        {"1234.567", std::nullopt, "first group longer than three"},
        {"1..234", std::nullopt, "empty group"},
        {".123", std::nullopt, "no first group"},
        {"1,2,3", std::nullopt, "two decimal commas"},
        {"12a", std::nullopt, "trailing letter"},
        {"1 2", std::nullopt, "blank inside"},
        {"--3", std::nullopt, "double sign"},
        {"1e3", std::nullopt, "no exponent"},
        {"-", std::nullopt, "sign alone"},
        {",", std::nullopt, "comma alone"},
        {"", std::nullopt, "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(ParseNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
        // IsNumeric must say yes exactly where ParseNumber yields a value; otherwise a caller that
        // asks first could still be left without a number.
        EXPECT_EQ(IsNumeric(QString::fromUtf8(c.text)), c.expected.has_value()) << c.text;
    }
}

TEST(VbNumber, HexAndStr) {
    // Negative values are written as their 32-bit two's complement: -256 is 2^32 - 256, or
    // FFFFFF00. The literal 0x80004005 arrives as a positive long long and must print the same
    // eight digits, neither widened nor refused for exceeding a signed 32-bit value.
    struct HexCase {
        long long value;
        const char* expected;
        const char* note;
    } hexes[] = {
        {255, "FF", "upper case"},
        {0, "0", "zero"},
        {4096, "1000", "no padding"},
        {-1, "FFFFFFFF", "negative as 8 digits"},
        {-256, "FFFFFF00", "negative as 8 digits"},
        {-2147483648LL, "80000000", "bottom of 32 bits"},
        {0x80004005, "80004005", "a database error number"},
    };
    for (const auto& c : hexes) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(s(Hex(c.value)), c.expected);
    }

    // Str keeps the decimal point, unlike Format and Variant::toString, and holds the place of the
    // sign with a blank. The value is first reduced to 15 significant digits, so 0.1 + 0.2 prints
    // as .3, and a negative zero loses its sign.
    struct StrCase {
        double value;
        const char* expected;
        const char* note;
    } strs[] = {
        {3.5, " 3.5", "leading blank for a positive"},
        {-2, "-2", "minus instead of the blank"},
        {0, " 0", "zero"},
        {-0.0, " 0", "negative zero"},
        {0.5, " .5", "no leading zero, as the classic Str"},
        {-0.25, "-.25", "negative fraction"},
        {123456789, " 123456789", "whole number"},
        {0.1 + 0.2, " .3", "15 significant digits, as the classic conversion"},
        {1.0 / 3, " .333333333333333", "cut at 15 significant digits"},
        {1e15, " 1E+15", "exponent form from 1E15"},
        {1e-5, " 1E-05", "exponent form below 1E-4"},
    };
    for (const auto& c : strs) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(s(Str(c.value)), c.expected);
    }
}

// ---- formats -----------------------------------------------------------------------------------

TEST(VbFormat, NumberMasks) {
    // In the mask a comma groups and a point marks decimals, but the output swaps them for Italian
    // text. A 0 forces a digit and a # allows one, though a # standing before a later decimal 0 is
    // forced too: ##0.###0 shows 5 as 5,0000. Halves go away from zero as in RoundHalfUp, yet a
    // negative that rounds to zero keeps its minus. Rounding comes before grouping, so 999.995
    // becomes 1.000,00. Semicolons separate the positive, negative and zero sections, and a
    // negative section supplies its own sign.
    struct Case {
        const char* mask;
        double value;
        const char* expected;
        const char* note;
    } cases[] = {
        {"#,##0.00", 1234.5, "1.234,50", "amount mask"},
        {"#,##0.00", -1234.5, "-1.234,50", "negative amount"},
        {"#,##0.00", 0, "0,00", "zero"},
        {"#,##0.00", 0.005, "0,01", "half away from zero"},
        {"#,##0.00", -0.005, "-0,01", "negative half away from zero"},
        {"#,##0.00", -0.004, "-0,00", "a negative that rounds to zero keeps its sign"},
        {"#,##0.00", 2.675, "2,68", "half as the user sees it"},
        {"#,##0.00", 1.005, "1,01", "half as the user sees it"},
        {"#,##0.00", 999.995, "1.000,00", "carry into a new group"},
        {"#,##0.00", 1234567.891, "1.234.567,89", "two groups"},
        {"###,###,##0.00", 1234567.5, "1.234.567,50", "long amount mask"},
        {"#,##0", 1234567, "1.234.567", "lire mask"},
        {"#,##0", 999.5, "1.000", "half up into a group"},
        {"#,##0", 123, "123", "no group needed"},
        {"#,##0", -0.4, "-0", "negative rounding to zero"},
        {"#,##0", 1e15, "1.000.000.000.000.000", "large figure"},
        {"##0.###0", 5, "5,0000", "rate mask: four decimals always"},
        {"##0.###0", 1.23456, "1,2346", "rate mask rounds"},
        {"##0.###0", 1234.5, "1234,5000", "whole part wider than the mask"},
        {"##0.000", 12.3456, "12,346", "three-decimal rate"},
        {"#,##0.0000", 1234.56789, "1.234,5679", "four decimals with groups"},
        {"0.00", 3.14159, "3,14", "plain two decimals"},
        {"0.000", 0.0005, "0,001", "half away from zero in the last place"},
        {"0", 2.5, "3", "half away from zero"},
        {"0", -2.5, "-3", "negative half"},
        {"00", 5, "05", "two digits"},
        {"00", 123, "123", "more digits than the mask"},
        {"0000", 7, "0007", "four digits"},
        {"0000", 2024, "2024", "year"},
        {"00000000000", 123, "00000000123", "long zero-padded code"},
        {"0.0#", 1.5, "1,5", "optional second decimal omitted"},
        {"0.0#", 1.25, "1,25", "optional second decimal shown"},
        {"0.0#", 1, "1,0", "required decimal kept"},
        {"##0.", 5, "5,", "the point is shown even without decimals"},
        {"#.00", 0.5, ",50", "no zero placeholder before the point"},
        {"0%", 0.125, "13%", "percent scales by 100"},
        {"0.00;(0.00)", -1.5, "(1,50)", "negative section, no minus"},
        {"0.00;(0.00)", 1.5, "1,50", "positive section"},
        {"0.00;(0.00);\"zero\"", 0, "zero", "zero section"},
        {"0.00;;\"zero\"", -1, "-1,00", "empty negative section uses the first"},
        {"\"EUR \"#,##0.00", 5, "EUR 5,00", "quoted literal"},
        {"0\\g", 30, "30g", "escaped literal"},
        {"", 0.5, "0,5", "no mask: shortest form"},
        {"", -1234.25, "-1234,25", "no mask, no grouping"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(s(Format(c.value, QString::fromUtf8(c.mask))), c.expected) << c.mask << " " << c.value;
    }
}

TEST(VbFormat, DateMasks) {
    const Date d = ymd(2024, 3, 5);  // a Tuesday
    // Letter case in the mask is ignored, and the length of a run picks the form: d gives 5, dd
    // gives 05, mmm a short month name, mmmm the full one. MM and mm both mean the month, and the
    // order of the parts is the mask's own.
    struct Case {
        const char* mask;
        const char* expected;
    } cases[] = {
        {"dd/mm/yyyy", "05/03/2024"}, {"DD/MM/YYYY", "05/03/2024"}, {"mm/yyyy", "03/2024"},
        {"yyyy", "2024"},             {"dd", "05"},                 {"mm", "03"},
        {"yyyymmdd", "20240305"},     {"YYMMDD", "240305"},         {"dd/mm/yy", "05/03/24"},
        {"MM/DD/YYYY", "03/05/2024"}, {"d/m/yyyy", "5/3/2024"},     {"mmmm yyyy", "marzo 2024"},
        {"dddd d mmm", "martedì 5 mar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(s(Format(d, QString::fromUtf8(c.mask))), c.expected);
    }
    EXPECT_EQ(s(Format(ymd(2024, 12, 1), u"mmmm")), "dicembre");
}

// ---- variant -----------------------------------------------------------------------------------

TEST(VbVariant, Conversions) {
    const Date d = ymd(2024, 3, 5);
    // A default Variant is Empty and converts to the zero of each type; for a date that is serial
    // 0, 30 December 1899.
    EXPECT_EQ(Variant().toDouble(), 0);
    EXPECT_EQ(Variant().toLongLong(), 0);
    EXPECT_EQ(s(Variant().toString()), "");
    EXPECT_FALSE(Variant().toBool());
    EXPECT_EQ(Variant().toDate(), Date(0));
    // Null also reads as empty text, but it is neither Empty nor 0, and its other conversions
    // raise, as checked further down.
    EXPECT_EQ(s(Variant::null().toString()), "");
    EXPECT_NE(Variant(), Variant::null());
    EXPECT_NE(Variant::null(), Variant(0));

    // True counts as -1, not 1, so code that adds or compares booleans as numbers depends on the
    // sign.
    EXPECT_EQ(Variant(true).toDouble(), -1);
    EXPECT_EQ(Variant(true).toInt(), -1);
    // Whole-number conversion rounds halves to even, as CInt and CLng do: 2.5 gives 2 and 3.5
    // gives 4.
    EXPECT_EQ(Variant(2.5).toInt(), 2);
    EXPECT_EQ(Variant(3.5).toLongLong(), 4);
    EXPECT_EQ(Variant(36526).toDate(), ymd(2000, 1, 1));
    EXPECT_EQ(Variant(d).toDouble(), d.serial());
    // The time is the fraction of a day: 43200 of 86400 seconds adds 0.5 to the serial.
    EXPECT_EQ(Variant(DateTime{d, 43200}).toDouble(), d.serial() + 0.5);

    // Text converts by the rules of ParseNumber, extended with an exponent because toString writes
    // one for very large and very small numbers. A point still never marks decimals, so 1.5 is a
    // type mismatch and 1.234 is 1234. Unlike Val, nothing is read from partial text: 12a and
    // empty text both raise.
    struct TextCase {
        const char* text;
        std::optional<double> number;  // nullopt: Type mismatch
        const char* note;
    } texts[] = {
        {"1.234,5", 1234.5, "Italian number"},
        {"1,5", 1.5, "Italian decimal"},
        {"1.5", std::nullopt, "a point never marks decimals, as in every typed number"},
        {" .5", std::nullopt, "no decimal point either without the leading zero"},
        {"1E+20", 1e20, "exponent form, as toString writes it"},
        {"-1,5E-05", -1.5e-5, "exponent form with the decimal comma"},
        {"1.5E+20", std::nullopt, "exponent form with a point"},
        {"1.234", 1234, "Italian grouping wins where both read"},
        {"abc", std::nullopt, "text"},
        {"inf", std::nullopt, "no infinity from text"},
        {"12a", std::nullopt, "not wholly a number"},
        {"", std::nullopt, "empty text"},
    };
    for (const auto& c : texts) {
        SCOPED_TRACE(c.note);
        const Variant v(c.text);
        if (c.number)
            EXPECT_EQ(v.toDouble(), *c.number);
        else
            EXPECT_EQ(errorOf([&] { v.toDouble(); }), ErrorCode::TypeMismatch);
    }

    // numbers of up to 15 significant digits survive their own text form; beyond
    // that the text keeps 15, as the classic conversion does
    for (double x : {1.234, 1234.5, -0.5, 0.3, 1e20, 1e-5, 0.0, 123456789012.345}) {
        SCOPED_TRACE(x);
        // The text in between uses a decimal comma: 1.234 travels as 1,234 and returns as the same
        // double. Had toString written a point, it would return as 1234.
        EXPECT_EQ(Variant(Variant(x).toString()).toDouble(), x);
    }
    EXPECT_EQ(s(Variant(0.1 + 0.2).toString()), "0,3");
    EXPECT_EQ(s(Variant(1.5).toString()), "1,5");
    EXPECT_EQ(s(Variant(42).toString()), "42");
    EXPECT_EQ(s(Variant(false).toString()), "False");
    EXPECT_EQ(s(Variant(d).toString()), "05/03/2024");
    // 3661 is 3600 + 60 + 1, hence 01:01:01. At midnight, as in the next check, the time is left
    // out and the text equals that of a plain date.
    EXPECT_EQ(s(Variant(DateTime{d, 3661}).toString()), "05/03/2024 01:01:01");
    EXPECT_EQ(s(Variant(DateTime{d, 0}).toString()), "05/03/2024");
    EXPECT_TRUE(Variant("True").toBool());
    EXPECT_TRUE(Variant("-1").toBool());
    EXPECT_FALSE(Variant("0").toBool());

    // Both the stored ISO form and a date as typed by a user are understood, the second with its
    // two-digit year completed.
    EXPECT_EQ(Variant("2024-03-05").toDate(), d);
    EXPECT_EQ(Variant("5/3/24").toDate(), d);
    EXPECT_EQ(errorOf([] { Variant("x").toDate(); }), 13);
    // Three thousand million exceeds a 32-bit int. It is tried once as a double and once as an
    // integer, because the two kinds of content must each be checked against the range.
    EXPECT_EQ(errorOf([] { Variant(3e9).toInt(); }), ErrorCode::Overflow);
    EXPECT_EQ(errorOf([] { Variant(3000000000LL).toInt(); }), ErrorCode::Overflow);

    // Lists the conversions that must refuse Null. toString is absent because it gives empty text
    // instead.
    for (const auto& use : std::initializer_list<std::function<void(const Variant&)>>{
             [](const Variant& v) { v.toDouble(); }, [](const Variant& v) { v.toLongLong(); },
             [](const Variant& v) { v.toInt(); }, [](const Variant& v) { v.toBool(); },
             [](const Variant& v) { v.toDate(); }}) {
        try {
            use(Variant::null());
            // Reached only when the conversion returned normally; without it, a conversion that
            // accepted Null would pass unnoticed.
            ADD_FAILURE() << "Null converted";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), 94);
            EXPECT_EQ(s(e.description()), "Utilizzo non valido di Null");
        }
    }
}

// The standard error box shows these descriptions: each with its usual number, in Italian.
TEST(VbRuntimeErrors, CarryTheirUsualNumbersAndItalianTexts) {
    // Joins number and description so that one comparison checks both. When nothing is raised the
    // result is "no error", which matches none of the expected texts.
    const auto caught = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const Error& e) {
            return QStringLiteral("%1 %2").arg(e.number()).arg(e.description()).toStdString();
        }
        return std::string("no error");
    };
    EXPECT_EQ(caught([] { CInt(40000); }), "6 Overflow");
    // Thrown directly with just a code: the Italian text has to come from RuntimeError itself, not
    // from the place that raises it.
    EXPECT_EQ(caught([] { throw RuntimeError(ErrorCode::DivisionByZero); }), "11 Divisione per zero");
    EXPECT_EQ(caught([] { Variant("x").toDouble(); }), "13 Tipo non corrispondente");
    EXPECT_EQ(caught([] { Variant::null().toDouble(); }), "94 Utilizzo non valido di Null");
}

TEST(VbVariant, PrintsReadably) {
    // The delimiters keep kinds apart in failure messages: quotes mark text and number signs mark
    // dates, so text holding 7 cannot be mistaken for the number 7.
    EXPECT_EQ(testing::PrintToString(Variant()), "Empty");
    EXPECT_EQ(testing::PrintToString(Variant::null()), "Null");
    EXPECT_EQ(testing::PrintToString(Variant("a")), "\"a\"");
    EXPECT_EQ(testing::PrintToString(Variant(ymd(2024, 3, 5))), "#05/03/2024#");
    EXPECT_EQ(testing::PrintToString(Variant(7)), "7");
}

// ---- clock -------------------------------------------------------------------------------------

TEST(VbClock, FixedAndSystemToday) {
    const Date fixed = ymd(2004, 2, 29);
    // The setting outlives this call and would affect later tests in the same process, which is
    // why it is cleared below before the system date is tried.
    setFixedToday(fixed);
    EXPECT_EQ(Today(), fixed);
    EXPECT_EQ(Now().date, fixed);
    // With a fixed day the time is fixed as well, at noon: 12 * 3600 = 43200 seconds.
    EXPECT_EQ(Now().seconds, 12 * 3600);
    setFixedToday(std::nullopt);
    // The system date is read on both sides of Today, because midnight may pass between the calls;
    // matching either reading is enough.
    const QDate before = QDate::currentDate();
    const Date today = Today();
    const QDate after = QDate::currentDate();
    EXPECT_TRUE(today == ymd(before.year(), before.month(), before.day()) ||
                today == ymd(after.year(), after.month(), after.day()));
    // Not an equality, for the same reason: the day may have turned since today was read, but it
    // cannot have gone back.
    EXPECT_GE(Now().date, today);
}

}  // namespace
