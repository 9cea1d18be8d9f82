// The elaboration's run over plain inputs: late interest per rate period on each base,
// settlements, balances and residuals, the Lire twin, and the early stops.

#include "mortgage/mora_engine.h"
#include "platform/currency.h"

#include <gtest/gtest.h>

namespace {

using namespace mortgage::mora;

// Shorthand for the test dates, in year, month, day order.
vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }

// A 5 % plan of three instalments of 1,000.00 (980.00 capital) financing 2,940.00.
Inputs plan3() {
    // Each call returns a fresh plan with no payments, so a case can change its inputs without
    // affecting the next.
    Inputs in;
    long long id = 1;
    for (vb::Date due : {d(2005, 1, 31), d(2005, 2, 28), d(2005, 3, 31)}) {
        Instalment i;
        i.id = id;
        // The post-increment comes after `id` has been stored, so identifier and instalment number
        // run together through 1, 2 and 3.
        i.rata = static_cast<int>(id++);
        i.scadenza = due;
        // The contract rate enters the late-interest rate only when `moraPiuTasso` is set.
        i.tasso = 5;
        i.veImporto = 1000;
        i.veQCapitale = 980;
        i.vlImporto = currency::EuroInLire(1000);
        i.vlQCapitale = currency::EuroInLire(980);
        in.plan.push_back(i);
    }
    in.financed = 2940;
    in.tassoMora = 10;
    in.rates = {{d(1900, 12, 31), 10.0f}};  // no rate table: the default from 31/12/1900
    // Thirty days after the last due date, so the closing row carries a full period of late
    // interest.
    in.situation = d(2005, 4, 30);
    return in;
}

void pay(Inputs& in, vb::Date on, double euro) {
    // Identifiers follow the order of the calls, starting at 1. In the initialiser the Lire amount
    // stands before the Euro one.
    in.payments.push_back({static_cast<long long>(in.payments.size() + 1), on, currency::EuroInLire(euro), euro});
}

// The row at this date and description (the last such row).
struct RowAt {
    // Held by reference: `go` moves the cursor of the result itself, which `v` and the direct
    // reads of `r.rows` then share.
    Result& r;
    const Fields& f = fields();
    // The scan runs to the end without stopping at a match, so a later duplicate wins. With no
    // match the current row is not repositioned here, which is why callers assert the result
    // before reading figures.
    bool go(vb::Date on, const QString& what) {
        bool found = false;
        int at = -1;
        for (int pos = 0; pos < r.rows.recordCount(); ++pos) {
            const wa::RowRef row = r.rows.rowAt(pos);
            if (row.getDate(f.dataScadenza) == on && row.getText(f.descrizione) == what) at = pos, found = true;
        }
        if (found) r.rows.setAbsolutePosition(at);
        return found;
    }
    double v(int field) { return r.rows.getDouble(field); }
};

const QString kInstalment = QStringLiteral("Scadenza Rata");
const QString kPayment = QStringLiteral("Versamento");
const QString kSituation = QStringLiteral(" ");

TEST(MortgageElaboration, LateInterestByBaseAndRateTable) {
    struct Case {
        const char* name;
        Base base;
        std::vector<LateRate> rates;
        bool moraPiuTasso;
        std::vector<double> periods3003;  // the late-interest periods of the 30/03 payment row
        // In the first case one day on the 8.0548 still owed at 10 % gives 0.0022, and 30 days on
        // 980 + 8.0548 give 8.1210. Together they make the unpaid 8.1232; the earlier 8.0548 is
        // left out, being settled by the payment of 30/03. The balance is 3,000 + 8.0548 + 8.1232
        // - 2,000 = 1,016.1780.
        double mora3103, mora3004, saldo3004, unpaidMora;
    };
    const Case cases[] = {
        {"base capital", Base::Capital, {{d(1900, 12, 31), 10.0f}}, false, {8.0548}, 0.0022, 8.1210, 1016.1780, 8.1232},
        {"capital + interest", Base::CapitalInterest, {{d(1900, 12, 31), 10.0f}}, false, {8.2192}, 0.0023, 8.2867,
         1016.5082, 8.2890},
        {"+ late interest", Base::CapitalInterestLate, {{d(1900, 12, 31), 10.0f}}, false, {8.2192}, 0.0023, 8.2868,
         1016.5083, 8.2891},
        // Every interval adds the rate of the latest instalment due by its start: 5 %.
        {"table, contract rate added", Base::Capital, {{d(2005, 1, 1), 10.0f}, {d(2005, 3, 15), 12.0f}}, true,
         {6.0411, 6.8466}, 0.0060, 13.8732, 1026.7669, 13.8792},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inputs in = plan3();
        in.base = c.base;
        in.rates = c.rates;
        in.moraPiuTasso = c.moraPiuTasso;
        pay(in, d(2005, 1, 31), 1000);
        // Instalment 2 is paid 30 days late: 980 x 10 % x 30 / 365 = 8.0548 on the capital base,
        // rounded to four decimals.
        pay(in, d(2005, 3, 30), 1000);
        Result r = run(in);
        ASSERT_TRUE(r.completed()) << r.message().toStdString();
        const Fields& f = fields();
        RowAt at{r};

        ASSERT_TRUE(at.go(d(2005, 3, 30), kPayment));
        EXPECT_EQ(at.r.rows.getInt(f.giorni), 30);
        // Periods are looked up by the bookmark of the current row, so `go` has to come first.
        const auto& periods = r.periodsOf(r.rows.bookmark());
        // Stops the test on a mismatch, since the loop indexes the expected list by the actual
        // count.
        ASSERT_EQ(periods.size(), c.periods3003.size());
        double sum = 0;
        for (std::size_t k = 0; k < periods.size(); ++k) {
            EXPECT_DOUBLE_EQ(periods[k].veMora, c.periods3003[k]);
            EXPECT_DOUBLE_EQ(at.v(f.group[k].mora.ve), c.periods3003[k]);
            sum += c.periods3003[k];
        }
        EXPECT_NEAR(at.v(f.importoMora.ve), sum, 1e-9);

        ASSERT_TRUE(at.go(d(2005, 3, 31), kInstalment));
        EXPECT_DOUBLE_EQ(at.v(f.importoMora.ve), c.mora3103);
        if (c.moraPiuTasso) {
            // The 12 % in force since 15/03 plus the contract's 5 %.
            EXPECT_FLOAT_EQ(static_cast<float>(at.v(f.group[0].pMora)), 17.0f);
        }

        ASSERT_TRUE(at.go(d(2005, 4, 30), kSituation));
        EXPECT_DOUBLE_EQ(at.v(f.importoMora.ve), c.mora3004);
        EXPECT_NEAR(at.v(f.saldo.ve), c.saldo3004, 5e-9);
        EXPECT_NEAR(at.v(f.quotaMora.ve), c.unpaidMora, 5e-9);
        // The Lire balance must remain the conversion of the Euro one.
        EXPECT_NEAR(at.v(f.saldo.vl), currency::EuroInLire(at.v(f.saldo.ve)), 1e-6);
    }
}

TEST(MortgageElaboration, RateDatedOnTheStartDayGivesAZeroDayPeriodFirst) {
    Inputs in = plan3();
    // The second rate starts on the very day instalment 2 falls due, where its late interest
    // begins.
    in.rates = {{d(2005, 1, 1), 10.0f}, {d(2005, 2, 28), 12.0f}};
    pay(in, d(2005, 1, 31), 1000);
    pay(in, d(2005, 3, 30), 1000);
    Result r = run(in);
    ASSERT_TRUE(r.completed());
    RowAt at{r};
    ASSERT_TRUE(at.go(d(2005, 3, 30), kPayment));
    const auto& p = r.periodsOf(r.rows.bookmark());
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].giorni, 0);
    EXPECT_FLOAT_EQ(p[0].tasso, 10.0f);
    EXPECT_EQ(p[0].veMora, 0);
    EXPECT_EQ(p[1].giorni, 30);
    EXPECT_FLOAT_EQ(p[1].tasso, 12.0f);
    // 980 x 12 % x 30 / 365 = 9.6658: the whole delay runs at the new rate.
    EXPECT_DOUBLE_EQ(p[1].veMora, 9.6658);
    EXPECT_EQ(p[1].inizio, d(2005, 2, 28));
    EXPECT_EQ(p[1].fine, d(2005, 3, 30));
    // The row's rate is that of its first period.
    EXPECT_FLOAT_EQ(static_cast<float>(r.rows.getDouble(fields().pMora)), 10.0f);
}

}  // namespace
