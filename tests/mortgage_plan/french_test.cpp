// The French plan computation: hand-worked figures, the rounding carries and the row
// computed alone.

#include "mortgage/plan_french.h"
#include "platform/currency.h"
#include "platform/error.h"
#include "platform/prompt_double.h"
#include "platform/vb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using namespace mortgage::plan;

struct RowCase {
    const char* note;
    FrenchTerms terms;
    int rata;
    double instalment, interest, capital;  // main currency
    double otherInstalment, otherCapital;  // the other currency (negative: not checked)
};

const RowCase kRows[] = {
    {"100,000.00 EUR at 5 %, 240 monthly: first row", {100000, 5, 240, 1, 0, false}, 1, 659.96, 416.67, 243.29, -1, -1},
    {"the same, last row", {100000, 5, 240, 1, 0, false}, 240, 659.96, 2.74, 657.22, -1, -1},
    {"one instalment: C (1 + r), C r, C", {1000, 6, 1, 1, 0, false}, 1, 1005.00, 5.00, 1000.00, -1, -1},
    // Lire of the unrounded instalment 333.333..., and of the rounded capital quota 333.33.
    {"rate 0, n = 3: first row and its Lire twins", {1000, 0, 3, 1, 0, false}, 1, 333.33, 0, 333.33, 645423, 645417},
    {"rate 0, n = 3: the carry lifts the second", {1000, 0, 3, 1, 0, false}, 2, 333.34, 0, 333.34, -1, -1},
    {"rate 0, n = 3: third", {1000, 0, 3, 1, 0, false}, 3, 333.33, 0, 333.33, -1, -1},
    {"100,000,000 Lire at 10 %, 12 monthly", {100000000, 10, 12, 1, 0, true}, 1, 8791589, 833333, 7958256, 4540.48, 4110.10},
    // 12 / 3 periods a year: 1000 x 8 / 400 = 20.00 interest.
    {"quarterly: the rate per period is the yearly one / 400", {1000, 8, 1, 3, 0, false}, 1, 1020.00, 20.00, 1000.00, -1, -1},
};

TEST(PianoCalcola, HandWorkedRows) {
    for (const RowCase& c : kRows) {
        SCOPED_TRACE(c.note);
        const auto rows = Piano_Calcola(c.terms);
        ASSERT_EQ(static_cast<int>(rows.size()), c.terms.instalments);
        const FrenchRow& r = rows[static_cast<std::size_t>(c.rata - 1)];
        EXPECT_EQ(r.rata, c.rata);
        const bool lire = c.terms.lire;
        EXPECT_DOUBLE_EQ(lire ? r.vlRata : r.veRata, c.instalment);
        EXPECT_DOUBLE_EQ(lire ? r.vlRataI : r.veRataI, c.interest);
        EXPECT_NEAR(lire ? r.vlRataC : r.veRataC, c.capital, 1e-9);
        if (c.otherInstalment >= 0) {
            EXPECT_DOUBLE_EQ(lire ? r.veRata : r.vlRata, c.otherInstalment);
            EXPECT_NEAR(lire ? r.veRataC : r.vlRataC, c.otherCapital, 1e-9);
        }
    }
}

TEST(PianoCalcola, TwentyYearPlanSplitsTheCentsAndRepaysTheCapital) {
    const auto rows = Piano_Calcola({100000, 5, 240, 1, 0, false});
    EXPECT_NEAR(frenchPayment(100000, periodRate(5, 1), 240), 659.9557392, 1e-7);
    std::map<double, int> instalments;
    double capital = 0;
    for (const FrenchRow& r : rows) {
        ++instalments[r.veRata];
        capital += r.veRataC;
    }
    EXPECT_EQ(instalments, (std::map<double, int>{{659.95, 102}, {659.96, 138}}));
    EXPECT_NEAR(capital, 100000.00, 1e-6);
}

// On generated plans: the rounded running sums stay within half a unit of the exact
// ones, and the capital quotas add up to the capital within one unit.
TEST(PianoCalcola, CarriesKeepRunningSumsWithinHalfAUnit) {
    for (bool lire : {false, true}) {
        for (int n : {1, 7, 60, 361}) {
            for (float rate : {0.0f, 1.25f, 4.875f, 13.0f}) {
                for (int months : {1, 3, 6}) {
                    // Beyond fifty years the closed-form residual loses cents to cancellation.
                    if (n * months > 600) continue;
                    const double capital = lire ? 123456789 : 98765.43;
                    const double unit = lire ? 1 : 0.01;
                    SCOPED_TRACE(testing::Message() << "lire " << lire << " n " << n << " rate " << rate << " m " << months);
                    const auto rows = Piano_Calcola({capital, rate, n, months, 0, lire});
                    const double r = periodRate(rate, months);
                    const double p = frenchPayment(capital, r, n);
                    double owed = capital, sumInstalment = 0, sumInterest = 0, exactInterest = 0, sumCapital = 0;
                    for (int k = 1; k <= n; ++k) {
                        const FrenchRow& row = rows[static_cast<std::size_t>(k - 1)];
                        exactInterest += r * owed;
                        owed = owed * (1 + r) - p;
                        sumInstalment += lire ? row.vlRata : row.veRata;
                        sumInterest += lire ? row.vlRataI : row.veRataI;
                        sumCapital += lire ? row.vlRataC : row.veRataC;
                        ASSERT_LE(std::fabs(sumInstalment - k * p), unit / 2 + 1e-6) << "row " << k;
                        ASSERT_LE(std::fabs(sumInterest - exactInterest), unit / 2 + 1e-6) << "row " << k;
                    }
                    EXPECT_LE(std::fabs(sumCapital - capital), unit + 1e-6);
                }
            }
        }
    }
}

TEST(PianoCalcola, OtherCurrencyComesFromTheUnroundedInstalment) {
    // Lire main: the Euro instalment converts the working value, the Euro capital quota
    // the rounded Lire one, so Euro capital need not be instalment minus interest.
    const auto rows = Piano_Calcola({100000000, 10, 12, 1, 0, true});
    for (const FrenchRow& r : rows) {
        EXPECT_DOUBLE_EQ(r.veRataC, vb::Round(currency::LireInEuro(r.vlRataC), 2));
        EXPECT_LE(std::fabs(r.veRata - currency::LireInEuro(r.vlRata)), 0.005 + 1e-9);
    }
}

// Months of 0 between instalments divide by zero: the computation's box, and it returns
// with the rows done so far (none); the first row alone likewise.
TEST(PianoCalcola, NoMonthsBetweenInstalmentsStopsInTheComputationsBox) {
    prompt::ScriptedPrompt prompt;
    EXPECT_TRUE(Piano_Calcola({1000, 5, 12, 0, 0, false}, 12, prompt).empty());
    EXPECT_FALSE(firstFrenchRow({1000, 5, 12, 0, 0, false}, prompt));
    ASSERT_EQ(prompt.messages().size(), 2u);
    for (const auto& m : prompt.messages()) {
        EXPECT_EQ(m.icon, prompt::Icon::Critical);
        EXPECT_EQ(m.title, "ZEL");
        EXPECT_EQ(m.text, "Attenzione !!\r\nErrore 11 Divisione per zeroOperazione: Calcolo Piano di Ammortamento");
    }
    EXPECT_THROW(Piano_Calcola({1000, 5, 12, -1, 0, false}, 12, prompt), vb::Error);
}

TEST(PianoCalcola, NoInstalmentsNoRows) {
    EXPECT_TRUE(Piano_Calcola({1000, 5, 0, 1, 0, false}).empty());
    EXPECT_TRUE(Piano_Calcola({1000, 5, -3, 1, 0, false}).empty());
    // Only the rows asked for, the same as those of the whole plan.
    const auto whole = Piano_Calcola({5000, 7, 24, 1, 0, false});
    const auto part = Piano_Calcola({5000, 7, 24, 1, 0, false}, 5);
    ASSERT_EQ(part.size(), 5u);
    EXPECT_DOUBLE_EQ(part[4].veRata, whole[4].veRata);
    EXPECT_DOUBLE_EQ(part[4].veRataI, whole[4].veRataI);
}

}  // namespace
