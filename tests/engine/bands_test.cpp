/*
 * Checks how a balance is divided over up to four rate bands, and the numbers and interest that
 * follow for each band. splitIntoBands does the arithmetic on plain values and is tested with a
 * table of cases. Fasce_Calcola does the same on the current row of a work area: it reads balance,
 * days, rates and limits from the fields of one side and writes the results back, adding to the
 * side totals. It must therefore run once per row and side, as a second call starts from what the
 * first one wrote.
 */
#include "engine/bands.h"
#include "engine/dayrows.h"
#include "platform/currency.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace engine;
using currency::EuroInLire;

namespace {

// Limits are cumulative amounts, so band 2 with limits 1000 and 5000 holds at most 4000. A limit
// of 0 makes a band open, without an upper end. reached counts the bands that got a part, while
// openBand is an index from 0, or -1 if the balance never came to an open band. The sign of the
// balance does not affect the parts: -3000 gives 1000 and 2000.
struct SplitCase {
    const char* note;
    double balance;
    std::array<double, 4> limits;
    std::array<double, 4> parts;  // expected part of each band (0: band not reached)
    int reached;
    int openBand;
};

// Parts per band, by hand from the band rule; 30 days, divisor 1, rates 1..4 %.
const SplitCase kSplits[] = {
    {"debit -3000 over 1000/5000: band 2 ends the balance", -3000, {1000, 5000, 0, 0}, {1000, 2000, 0, 0}, 2, -1},
    {"open band 2 takes the rest", 3000, {1000, 0, 0, 0}, {1000, 2000, 0, 0}, 2, 1},
    {"balance exactly on a limit fills that band only", 1000, {1000, 5000, 0, 0}, {1000, 0, 0, 0}, 1, -1},
    {"first band open takes everything", 750, {0, 0, 0, 0}, {750, 0, 0, 0}, 1, 0},
    {"equal limits: the second band gets nothing", 1500, {1000, 1000, 0, 0}, {1000, 0, 0, 0}, 1, -1},
    {"above the fourth limit: the excess gets nothing", 9000, {1000, 2000, 3000, 4000}, {1000, 1000, 1000, 1000}, 4, -1},
    {"a lower limit stops the walk", 1200, {1000, 500, 0, 0}, {1000, 0, 0, 0}, 1, -1},
    {"balance ending inside band 3", 2500, {1000, 2000, 3000, 0}, {1000, 1000, 500, 0}, 3, -1},
    {"zero balance gives nothing", 0, {1000, 0, 0, 0}, {0, 0, 0, 0}, 0, -1},
};

}  // namespace

TEST(BandSplit, PartsNumbersAndInterestPerBand) {
    // Four different rates, so that interest computed with the rate of another band would show.
    const BandTerms base{{1, 2, 3, 4}, {}};
    for (const SplitCase& c : kSplits) {
        SCOPED_TRACE(c.note);
        BandTerms terms = base;
        terms.limit = c.limits;
        const BandSplit s = splitIntoBands(c.balance, 30, 1, 365, terms);
        EXPECT_EQ(s.reached, c.reached);
        EXPECT_EQ(s.openBand, c.openBand);
        // Goes through the bands not reached too, which must have 0 in all three results.
        for (int k = 0; k < 4; ++k) {
            EXPECT_DOUBLE_EQ(s.part[k], c.parts[k]) << "band " << k + 1;
            EXPECT_DOUBLE_EQ(s.numbers[k], 30 * c.parts[k]) << "band " << k + 1;
            EXPECT_DOUBLE_EQ(s.interest[k], 30 * c.parts[k] * terms.rate[k] / 100 / 365) << "band " << k + 1;
        }
    }
}

TEST(BandSplit, DivisorScalesNumbersButNotInterest) {
    // Limits 1000/open, 1500 for 30 days at 2 % and 3 %.
    const BandTerms terms{{2, 3, 0, 0}, {1000, 0, 0, 0}};
    // 1000 falls in band 1 and the remaining 500 in open band 2. Over 30 days that is 30000 and
    // 15000 with divisor 1, or 300 and 150 with divisor 100.
    const BandSplit one = splitIntoBands(1500, 30, 1, 365, terms);
    const BandSplit hundred = splitIntoBands(1500, 30, 100, 365, terms);
    EXPECT_DOUBLE_EQ(one.numbers[0], 30000);
    EXPECT_DOUBLE_EQ(one.numbers[1], 15000);
    EXPECT_DOUBLE_EQ(hundred.numbers[0], 300);
    EXPECT_DOUBLE_EQ(hundred.numbers[1], 150);
    // Compared with a tolerance, since dividing by 100 and undoing it for the interest can round
    // differently.
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(one.interest[k], hundred.interest[k], 1e-12);
    EXPECT_DOUBLE_EQ(one.interest[0] + one.interest[1], 30000.0 * 2 / 100 / 365 + 15000.0 * 3 / 100 / 365);
}

// With no days the numbers and interest are 0, but the part and the open band are still reported,
// because the limit of the open band is rewritten from them.
TEST(BandSplit, ZeroDaysStillRewritesTheOpenBand) {
    const BandSplit s = splitIntoBands(-800, 0, 100, 365, {{5, 0, 0, 0}, {0, 0, 0, 0}});
    EXPECT_EQ(s.reached, 1);
    EXPECT_EQ(s.openBand, 0);
    EXPECT_DOUBLE_EQ(s.part[0], 800);
    EXPECT_DOUBLE_EQ(s.numbers[0], 0);
    EXPECT_DOUBLE_EQ(s.interest[0], 0);
}

// The work-area form writes through field names, so any day table with the band
// fields (the elaboration's, the recalculation's) can use it.
TEST(FasceCalcola, WorkAreaRowGetsBandsSideTotalsAndOpenLimit) {
    auto area = CreaWorkArea();
    area->addNew();
    // Sets the fields other than the two dates to 0, so the totals start from 0 and the limits not
    // given below mean open bands.
    for (int f = 0; f < Day::FieldCount; ++f) {
        if (f != Day::XXX_DataValuta && f != Day::XXX_DataOperazione) area->setValue(f, 0.0);
    }
    area->setDouble(Day::XXX_VESaldi, 3000);
    area->setInt(Day::XXX_Giorni, 10);
    area->setDouble(Day::band(Day::Stem::PInteresse, u'C', 1), 2);
    area->setDouble(Day::band(Day::Stem::PInteresse, u'C', 2), 4);
    area->setDouble(Day::band(Day::Stem::VELimite, u'C', 1), 1000);

    Fasce_Calcola(*area, u'C', 365, 1);
    // Band 1 takes 1000 and open band 2 the other 2000, each for 10 days with divisor 1.
    const double n1 = 10000, n2 = 20000;
    const double i1 = n1 * 2 / 100 / 365, i2 = n2 * 4 / 100 / 365;
    EXPECT_DOUBLE_EQ(area->getDouble(Day::band(Day::Stem::VENumeri, u'C', 1)), n1);
    EXPECT_DOUBLE_EQ(area->getDouble(Day::band(Day::Stem::VENumeri, u'C', 2)), n2);
    EXPECT_DOUBLE_EQ(area->getDouble(Day::band(Day::Stem::VLNumeri, u'C', 2)), EuroInLire(n2));
    // The open band had limit 0 and now holds its own part, 2000, not the cumulative 3000.
    EXPECT_DOUBLE_EQ(area->getDouble(Day::band(Day::Stem::VELimite, u'C', 2)), 2000);
    EXPECT_DOUBLE_EQ(area->getDouble(Day::band(Day::Stem::VLLimite, u'C', 2)), EuroInLire(2000));
    EXPECT_DOUBLE_EQ(area->getDouble(Day::XXX_VENumeriC), n1 + n2);
    EXPECT_DOUBLE_EQ(area->getDouble(Day::XXX_VLNumeriC), EuroInLire(n1 + n2));
    EXPECT_DOUBLE_EQ(area->getDouble(Day::XXX_VEInteresseC), i1 + i2);
    // The call was for side C, so the debit total is untouched.
    EXPECT_DOUBLE_EQ(area->getDouble(Day::XXX_VEInteresseD), 0);

    // A second call on the same row adds to the side totals again and reads the open
    // band's limit as the first call rewrote it (2000): band 2 is now full at 1000 and
    // band 3, open, takes the last 1000.
    Fasce_Calcola(*area, u'C', 365, 1);
    EXPECT_DOUBLE_EQ(area->getDouble(Day::band(Day::Stem::VENumeri, u'C', 2)), 10000);
    EXPECT_DOUBLE_EQ(area->getDouble(Day::band(Day::Stem::VENumeri, u'C', 3)), 10000);
    EXPECT_DOUBLE_EQ(area->getDouble(Day::band(Day::Stem::VELimite, u'C', 3)), 1000);
    // The fields of a band are overwritten, but the side totals grow with each call: 30000 + 30000
    // = 60000.
    EXPECT_DOUBLE_EQ(area->getDouble(Day::XXX_VENumeriC), 2 * (n1 + n2));
}

TEST(FasceCalcola, FieldsTheTableLacksAreSkipped) {
    // There are no fields for rates, limits, interest or Lire. Without a limit band 1 counts as
    // open and takes the whole 500, which over 3 days gives 1500.
    wa::WorkArea area({{QStringLiteral("XXX_VESaldi"), wa::FieldType::Double},
                       {QStringLiteral("XXX_Giorni"), wa::FieldType::Int64},
                       {QStringLiteral("XXX_VENumeriD1"), wa::FieldType::Double},
                       {QStringLiteral("XXX_VENumeriD"), wa::FieldType::Double}});
    area.addNew();
    area.setDouble(0, -500);
    area.setInt(1, 3);
    Fasce_Calcola(area, u'D', 365, 1);
    EXPECT_DOUBLE_EQ(area.getDouble(2), 1500);
    EXPECT_DOUBLE_EQ(area.getDouble(3), 1500);  // a Null total starts from 0
}
