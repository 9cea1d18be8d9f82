// The CMS of an overdraft under four marginal brackets.

#include "refdate/cms_brackets.h"

#include <gtest/gtest.h>

namespace {

using refdate::CmsBrackets;
using refdate::cmsOfOverdraft;

// Checks cmsOfOverdraft against charges worked by hand. A negative balance is cut into slices at
// the limits and each slice pays its own percentage; a zero or credit balance pays nothing. A
// limit of 0 leaves its bracket open, so it takes all the rest and the brackets after it have no
// effect.
CmsBrackets brackets(std::array<float, 4> rate, std::array<double, 4> limit) { return {rate, limit}; }

struct Case {
    const char* note;
    CmsBrackets b;
    double balance;
    double expected;
};

TEST(CmsBrackets, MarginalBracketsByHand) {
    const CmsBrackets three = brackets({0.5f, 0.75f, 1.0f, 0}, {10000, 50000, 0, 0});
    const CmsBrackets fourLimited = brackets({1, 1, 1, 1}, {10000, 20000, 30000, 40000});
    // Worked for the second limit: 10,000 at 0.5 % is 50, 40,000 at 0.75 % is 300, together 350.
    // With four limited brackets at 1 % each full one gives 100, so 35,000 gives 350.
    const Case cases[] = {
        // 10,000 x 0.5 % + 40,000 x 0.75 % + 10,000 x 1 % (rates exact in single precision)
        {"three brackets, the open one reached", three, -60000, 450},
        {"overdraft on the second limit", three, -50000, 350},
        {"inside the first bracket", three, -8000, 40},
        {"on the first limit", three, -10000, 50},
        {"zero balance", three, 0, 0},
        {"a cent in credit", three, 0.01, 0},
        {"credit", three, 1000, 0},
        {"first bracket open: the whole overdraft at its rate", brackets({1, 5, 5, 5}, {0, 100, 200, 0}), -10000, 100},
        {"second bracket open", brackets({0.5f, 1, 9, 9}, {10000, 0, 5, 0}), -20000, 50 + 100},
        {"all rates 0", brackets({0, 0, 0, 0}, {10000, 20000, 0, 0}), -50000, 0},
        // A limited fourth bracket charges its whole width, nothing above it.
        {"past a limited fourth bracket", fourLimited, -50000, 400},
        {"on the fourth limit", fourLimited, -40000, 400},
        {"inside the fourth bracket", fourLimited, -35000, 350},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_DOUBLE_EQ(cmsOfOverdraft(c.balance, c.b), c.expected);
    }
}

TEST(CmsBrackets, RateTakesPartInSinglePrecision) {
    // The literal 0.1f widened to double lies slightly above 0.1. The expected value multiplies
    // before it divides, because the comparison is exact.
    const double cms = cmsOfOverdraft(-1000000, brackets({0.1f, 0, 0, 0}, {0, 0, 0, 0}));
    EXPECT_EQ(cms, 1000000 * static_cast<double>(0.1f) / 100);
    EXPECT_GT(cms, 1000.00001);  // 1,000.0000149...: not the decimal 1,000
}

}  // namespace
