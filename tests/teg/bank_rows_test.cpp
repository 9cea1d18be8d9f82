/*
 * Checks two passes that change a run of consecutive day rows in place: one gives the days their
 * rates and limits, the other marks the days of capitalisation. Tests build the rows with
 * calendar() and the tables with rateRow(), run a pass and read the cells back. Much of the
 * checking concerns days without a movement: their balance starts at 0, and a pass fills in the
 * balance in force where a rate change or a boundary needs it. Small progress sinks record how the
 * bar moves.
 */
#include "platform/currency.h"
#include "platform/prompt_double.h"
#include "teg/bank_rows.h"
#include "teg_fixture.h"

#include <gtest/gtest.h>

using namespace teg;
using namespace tegtest;

namespace {

// Band 2 gets rate + 1 so that a mix-up of bands shows: a rate of 8 gives 8 and 9. The Lire limit
// is worked out from the Euro one, so the two agree unless a test overwrites them.
engine::RateRow rateRow(vb::Date from, double rate, double limit1 = 0) {
    engine::RateRow r;
    r.from = from;
    r.terms.rate = {rate, rate + 1, 0, 0};
    r.terms.limit = {limit1, 0, 0, 0};
    r.lireLimit = {currency::EuroInLire(limit1), 0, 0, 0};
    return r;
}

// Calendar rows from `from` for `n` days; `balances` gives (day index, balance) of the days
// with movements.
GiorniTEG calendar(vb::Date from, int n, std::initializer_list<std::pair<int, double>> balances) {
    GiorniTEG rows;
    for (int i = 0; i < n; ++i) {
        GiornoTEG g = day(from + i, 0);
        g[G::XXX_GiornoSeriale] = (from + i).serial();
        rows.push_back(g);
    }
    for (const auto& [i, saldo] : balances) {
        rows[i][G::XXX_VESaldi] = saldo;
        rows[i][G::XXX_Operazioni] = 1;
        // Set for a balance of 0 too, so a day on which the account came to zero can be told from
        // a day without movements, whose balance cell also holds 0.
        rows[i].hasBalance = true;
    }
    return rows;
}

}  // namespace

TEST(TegAssegnaTassi, RatesInForceAndZeroBeforeTheFirstRow) {
    engine::RateTable debito;
    debito.rows = {rateRow(d(1, 1, 2005), 8), rateRow(d(5, 1, 2005), 9), rateRow(d(5, 1, 2005), 10, 500)};
    engine::RateTable credito;
    credito.rows = {rateRow(d(3, 1, 2005), 1)};
    GiorniTEG rows = calendar(d(1, 1, 2005), 6, {{0, -100}});
    prompt::ScriptedPrompt p;
    ASSERT_TRUE(TEG_AssegnaTassi(rows, credito, debito, p));
    // Index 4 is 05/01, where two table rows start; the one placed later wins, so the rate goes
    // from 8 straight to 10.
    const double debit[] = {8, 8, 8, 8, 10, 10};
    const double credit[] = {0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(rows[i][G::XXX_PInteresseD], debit[i]) << i;
        EXPECT_FLOAT_EQ(rows[i][G::band(G::Stem::PInteresse, u'D', 2)], debit[i] + 1) << i;
        EXPECT_FLOAT_EQ(rows[i][G::XXX_PInteresseC], credit[i]) << i;
    }
    EXPECT_DOUBLE_EQ(rows[4][G::band(G::Stem::VELimite, u'D', 1)], 500) << "the later of equal dates";
    EXPECT_DOUBLE_EQ(rows[4][G::XXX_VESaldi], -100) << "rate change on a day without balance";
    EXPECT_DOUBLE_EQ(rows[4][G::XXX_VLSaldi], currency::EuroInLire(-100));
    EXPECT_DOUBLE_EQ(rows[3][G::XXX_VESaldi], 0) << "rates unchanged: stays at zero";
}

// The bar goes over each side's table rows, a side without rows left out, then over
// the day rows after the first.
TEST(TegAssegnaTassi, TheBarCountsTheTableRowsThenTheDays) {
    struct Bar : engine::ProgressSink {
        std::vector<std::pair<int, int>> ranges;  // (max, last value) of each range in turn
        void progress(int value, int max, const QString&) override {
            // A new range starts when the maximum changes or the value falls back; other calls
            // just move the last value of the current range.
            if (ranges.empty() || ranges.back().first != max || value < ranges.back().second) ranges.push_back({max, value});
            ranges.back().second = value;
        }
    };
    engine::RateTable debito;
    debito.rows = {rateRow(d(1, 1, 2005), 8), rateRow(d(3, 1, 2005), 9), rateRow(d(5, 1, 2005), 10)};
    GiorniTEG rows = calendar(d(1, 1, 2005), 6, {{0, -100}});
    prompt::ScriptedPrompt p;
    Bar bar;
    ASSERT_TRUE(TEG_AssegnaTassi(rows, {}, debito, p, bar));
    // Three debit rows give the range ending at 3 of 3. Six days give one ending at 5, since the
    // first day is not counted.
    EXPECT_EQ(bar.ranges, (std::vector<std::pair<int, int>>{{3, 3}, {6, 5}}));
}

TEST(TegAssegnaTassi, ABalanceBroughtToZeroIsCarriedAsZero) {
    engine::RateTable debito;
    debito.rows = {rateRow(d(1, 1, 2005), 10), rateRow(d(4, 1, 2005), 12)};
    // The movement on index 2 brings -1000 to 0. When the rate changes on index 3 the balance to
    // carry is that 0; passing over zero balances would bring -1000 back.
    GiorniTEG rows = calendar(d(1, 1, 2005), 5, {{0, -1000}, {2, 0}});
    prompt::ScriptedPrompt p;
    ASSERT_TRUE(TEG_AssegnaTassi(rows, {}, debito, p));
    EXPECT_DOUBLE_EQ(rows[3][G::XXX_VESaldi], 0);
}

// Rows are told apart by their band rates at three decimals and their Lire limits at whole
// Lire; the Euro limits and the side rates take no part.
TEST(TegAssegnaTassi, OnlyAChangeThatShowsCarriesTheBalance) {
    // The second table row starts on index 2. At three decimals 5.1231 and 5.1234 are both 5.123
    // while 5.1236 is 5.124; in whole Lire 1000.2 and 1000.4 are both 1000, but 1000.6 is 1001.
    struct Case {
        const char* note;
        double rate1, rate2, euro1, euro2, lire1, lire2;
        bool carried;
    } cases[] = {
        {"Euro limit alone", 5, 5, 1000, 2000, 7, 7, false},
        {"rate below the third decimal", 5.1231, 5.1234, 0, 0, 0, 0, false},
        {"rate at the third decimal", 5.1231, 5.1236, 0, 0, 0, 0, true},
        {"Lire limit below a lira", 5, 5, 0, 0, 1000.2, 1000.4, false},
        {"Lire limit by a lira", 5, 5, 0, 0, 1000.4, 1000.6, true},
    };
    for (const Case& c : cases) {
        engine::RateTable debito;
        debito.rows = {rateRow(d(1, 1, 2005), c.rate1), rateRow(d(3, 1, 2005), c.rate2)};
        // Replaces the limits rateRow derived, so that Euro and Lire can change independently.
        debito.rows[0].terms.limit[0] = c.euro1;
        debito.rows[1].terms.limit[0] = c.euro2;
        debito.rows[0].lireLimit[0] = c.lire1;
        debito.rows[1].lireLimit[0] = c.lire2;
        GiorniTEG rows = calendar(d(1, 1, 2005), 4, {{0, -100}});
        prompt::ScriptedPrompt p;
        ASSERT_TRUE(TEG_AssegnaTassi(rows, {}, debito, p)) << c.note;
        EXPECT_DOUBLE_EQ(rows[2][G::XXX_VESaldi], c.carried ? -100 : 0) << c.note;
        EXPECT_DOUBLE_EQ(rows[3][G::XXX_VESaldi], 0) << c.note;
    }
}

TEST(TegGiorniCapitalizzazione, BoundaryRowsCarryTheBalanceInForce) {
    // 10/01 to 30/04/2005: movements on 10/01, 20/02 and 30/04.
    const vb::Date first = d(10, 1, 2005);
    GiorniTEG rows = calendar(first, d(30, 4, 2005) - first + 1,
                              {{0, -100}, {d(20, 2, 2005) - first, -300}, {d(30, 4, 2005) - first, -50}});
    rows[d(20, 2, 2005) - first][G::XXX_VETotaliD] = 200;
    // With a periodicity of 3 the boundary falls between 31/03 and 01/04. Neither day has a
    // movement, so both take the -300 of 20/02, and 31/03 its debit total of 200 as well.
    ASSERT_TRUE(TEG_GiorniCapitalizzazione(rows, 3, 1));
    const GiornoTEG& march = rows[d(31, 3, 2005) - first];
    const GiornoTEG& april = rows[d(1, 4, 2005) - first];
    EXPECT_DOUBLE_EQ(march[G::XXX_VESaldi], -300);
    EXPECT_DOUBLE_EQ(march[G::XXX_VETotaliD], 200);
    EXPECT_EQ(march[G::XXX_Capitalizzazione], 1);
    EXPECT_DOUBLE_EQ(april[G::XXX_VESaldi], -300);
    EXPECT_EQ(april[G::XXX_Capitalizzazione], 0);
    EXPECT_EQ(rows.back()[G::XXX_Capitalizzazione], 1) << "the last row is always marked";
    EXPECT_DOUBLE_EQ(rows.back()[G::XXX_VESaldi], -50);

    GiorniTEG untouched = calendar(first, 5, {{0, -100}});
    ASSERT_TRUE(TEG_GiorniCapitalizzazione(untouched, 0, 1));
    EXPECT_EQ(untouched.back()[G::XXX_Capitalizzazione], 0) << "periodicity 0 marks nothing";
}

namespace {

struct BarSteps : engine::ProgressSink {
    std::vector<std::pair<int, int>> steps;
    void progress(int value, int max, const QString&) override { steps.emplace_back(value, max); }
};

}  // namespace

TEST(TegGiorniCapitalizzazione, TheBarWalksTheDayRowsFromZero) {
    GiorniTEG rows = calendar(d(1, 3, 2005), 40, {{0, -100}});
    BarSteps bar;
    ASSERT_TRUE(TEG_GiorniCapitalizzazione(rows, 3, 1, bar));
    // 0, then one step after each row.
    ASSERT_EQ(bar.steps.size(), 41u);
    for (int i = 0; i <= 40; ++i) EXPECT_EQ(bar.steps[std::size_t(i)], std::make_pair(i, 40)) << i;

    BarSteps none;
    ASSERT_TRUE(TEG_GiorniCapitalizzazione(rows, 0, 1, none));
    EXPECT_TRUE(none.steps.empty()) << "no capitalisation, no bar";
}
