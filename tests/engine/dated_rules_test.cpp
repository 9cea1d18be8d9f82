// Rules over dated lists shared by the recalculation and the TEG engines: the row in
// force on a day (or none before the first) and the withholding tax at a date.

#include "engine/rate_in_force.h"
#include "engine/withholding.h"

#include <gtest/gtest.h>

using engine::RateRow;
using engine::RateTable;
using engine::WithholdingRate;
using vb::Date;

namespace {

long long serial(int y, int m, int d) { return Date::fromYmd(y, m, d).serial(); }

RateRow rateRow(long long id, int y, int m, int d) {
    RateRow r;
    r.id = id;
    r.from = Date::fromYmd(y, m, d);
    return r;
}

}  // namespace

TEST(RateInForce, RowByDayWithNoneBeforeTheFirst) {
    RateTable table;
    table.rows = {rateRow(1, 2005, 1, 1), rateRow(2, 2005, 7, 1), rateRow(3, 2005, 7, 1), rateRow(4, 2006, 1, 1)};
    struct Case {
        long long day;
        long long expectedId;  // 0: none
    } cases[] = {
        {serial(2004, 12, 31), 0},  // before the first row: none, not the last row
        {serial(2005, 1, 1), 1},    // on a row's start
        {serial(2005, 6, 30), 1},   // the day before the next start
        {serial(2005, 7, 1), 3},    // two rows on one day: the later in the list
        {serial(2005, 12, 31), 3},
        {serial(2006, 1, 1), 4},
        {serial(2030, 1, 1), 4},  // the last row has no end
    };
    for (const auto& c : cases) {
        const RateRow* row = engine::rateRowInForce(table, c.day);
        EXPECT_EQ(row ? row->id : 0, c.expectedId) << Date(static_cast<int>(c.day));
    }
    EXPECT_EQ(engine::rateRowInForce(RateTable{}, serial(2005, 1, 1)), nullptr);
}

TEST(Withholding, RateOfTheMonthsFirstDay) {
    const std::vector<WithholdingRate> rates = {{serial(1974, 1, 1), 30}, {serial(1996, 6, 20), 27}};
    struct Case {
        Date date;
        double amount;
        double net;
    } cases[] = {
        {Date::fromYmd(1996, 6, 15), 1000, 700},
        {Date::fromYmd(1996, 6, 30), 100, 70},  // a rate starting mid-month waits for the next month
        {Date::fromYmd(1996, 7, 1), 100, 73},
        {Date::fromYmd(1973, 12, 31), 1000, 1000},  // before the first row
        {Date::fromYmd(1996, 7, 1), 10.00, 7.30},
        {Date::fromYmd(1996, 7, 1), 0, 0},
        {Date::fromYmd(1996, 7, 1), -100, -73},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(engine::netOfWithholding(c.amount, c.date, rates), c.net) << c.date;
    // Exactly as computed: 10 - 27 x 10 / 100, not rounded to cents.
    EXPECT_EQ(engine::netOfWithholding(10.00, Date::fromYmd(1996, 7, 1), rates), 10.00 - (27 * 10.00 / 100));
}

TEST(Withholding, SameDayLaterRowWinsAndNoRateKeepsTheAmount) {
    const long long day = serial(2000, 1, 1);
    EXPECT_DOUBLE_EQ(engine::netOfWithholding(1000, Date::fromYmd(2000, 3, 1), {{day, 27}, {day, 20}}), 800);
    EXPECT_DOUBLE_EQ(engine::netOfWithholding(1000, Date::fromYmd(2000, 3, 1), {{day, 0}}), 1000);
    EXPECT_DOUBLE_EQ(engine::netOfWithholding(1000, Date::fromYmd(2000, 3, 1), {{day, -5}}), 1000);
    EXPECT_DOUBLE_EQ(engine::netOfWithholding(1000, Date::fromYmd(2000, 3, 1), {}), 1000);
    EXPECT_DOUBLE_EQ(engine::withholdingRateAt({{day, 27}}, Date::fromYmd(2000, 3, 1)), 27);
}

TEST(RateKey, RatesToTheThousandthLireLimitsToTheUnit) {
    // Rates reach the rows as single-precision values widened to double.
    auto row = [](float rate, double lire) {
        RateRow r;
        r.terms.rate[1] = static_cast<double>(rate);
        r.lireLimit[1] = lire;
        return r;
    };
    struct Case {
        const char* note;
        RateRow a, b;
        bool differ;
    } cases[] = {
        {"7.2501 and 7.2504 both read 7.250", row(7.2501f, 0), row(7.2504f, 0), false},
        {"7.2504 against 7.2506 (7.251)", row(7.2504f, 0), row(7.2506f, 0), true},
        {"limits within the same Lira", row(8, 1000000.2), row(8, 999999.6), false},
        {"limits a Lira apart", row(8, 1000000.2), row(8, 1000000.6), true},
        {"Euro limits take no part", [] { RateRow r; r.terms.limit[0] = 10; return r; }(), RateRow{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(engine::rateKey(&c.a) != engine::rateKey(&c.b), c.differ);
    }
    EXPECT_EQ(engine::rateKey(nullptr), engine::rateKey(&cases[4].b));  // no row: the zero key
}
