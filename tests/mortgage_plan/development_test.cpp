// The fixed-rate and variable-rate developments and the closing pass.

#include "common/account_fixture.h"
#include "common/listed_dates.h"
#include "mortgage/plan_builder.h"
#include "mortgage/plan_french.h"
#include "mortgage/plan_series.h"
#include "platform/currency.h"
#include "platform/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

using namespace mortgage::plan;
using fixture::d;

// The vl fields hold lire and the ve fields euro. The flag picks the side, so one test body can
// check a plan in either currency.
double rata(const PlanRow& r, bool lire = false) { return lire ? r.vlRata : r.veRata; }
double capitale(const PlanRow& r, bool lire = false) { return lire ? r.vlRataC : r.veRataC; }

// A euro plan whose first instalment is due on 31/01/2005. The fields not set here keep their
// defaults, and the tests rely on a monthly frequency among them: twelve instalments end on
// 31/12/2005.
PlanInput fixed(double capital, float rate, int n) {
    PlanInput in;
    in.capitale = capital;
    in.interesse = rate;
    in.mesi = n;
    in.primaScadenza = d(2005, 1, 31);
    return in;
}

// ---- fixed rate ----

TEST(SviluppoFisso, PreAmortisationThenFrenchPlanOfTheRest) {
    PlanInput in = fixed(100000, 5, 120);
    in.rateIniziali = 12;
    // Type 1 makes the initial instalments interest only: 100000 at 3 % / 12 is 250.00 a month,
    // with no capital quota, so the whole 100000 is still owed after the twelfth.
    in.tipoRateIniziali = 1;
    in.interesseIniziale = 3;
    const Plan plan = Piano_SviluppoFisso(in);
    ASSERT_EQ(plan.rows.size(), 121u);
    for (int k = 0; k < 12; ++k) {
        const PlanRow& r = plan.rows[static_cast<std::size_t>(k)];
        EXPECT_DOUBLE_EQ(r.veRata, 250.00);
        EXPECT_DOUBLE_EQ(r.veRataI, 250.00);
        EXPECT_DOUBLE_EQ(r.veRataC, 0.0);
        EXPECT_DOUBLE_EQ(*r.veDebitoR, 100000.00);
        EXPECT_EQ(*r.interesse, 3.0f);
    }
    // The remaining 108 instalments are counted by amount. The exact instalment is about 1151.727,
    // so the rounded ones fall on either side of it: 29 at 1151.72 and 79 at 1151.73. The test
    // fixes how many there are of each, not which instalment gets which.
    std::map<double, int> rest;
    for (int k = 12; k < 120; ++k) {
        ++rest[plan.rows[static_cast<std::size_t>(k)].veRata];
        EXPECT_EQ(*plan.rows[static_cast<std::size_t>(k)].interesse, 5.0f);
    }
    EXPECT_EQ(rest, (std::map<double, int>{{1151.72, 29}, {1151.73, 79}}));
    EXPECT_NEAR(*plan.rows[119].veDebitoR, 0.0, 1e-6);
    const PlanRow& total = plan.rows.back();
    EXPECT_EQ(total.rata, 0);
    EXPECT_NEAR(total.veRataC, 100000.00, 1e-6);
    // The total row of a fixed plan carries a residual of zero, while that of a variable plan has
    // no residual at all.
    EXPECT_EQ(*total.veDebitoR, 0.0);
    EXPECT_TRUE(plan.saveRefusal().isEmpty());
}

// The capital still owed is the capital less the rounded quotas, unrounded: what the
// quotas leave on the last instalment stays there.
TEST(SviluppoFisso, TheCapitalStillOwedIsTheCapitalLessTheQuotasUnrounded) {
    // Keeps the test from passing emptily. If every residual happened to be whole cents, a plan
    // that rounded them would satisfy the exact comparisons below just as well.
    bool remainder = false;
    for (const int n : {12, 60, 120, 240}) {
        const Plan plan = Piano_SviluppoFisso(fixed(100000, 5, n));
        double owed = 100000;
        for (int k = 0; k < n; ++k) {
            const PlanRow& r = plan.rows[static_cast<std::size_t>(k)];
            owed -= r.veRataC;
            // Exact equality works because the test subtracts the same quotas in the same order as
            // the plan. Rounding the residual, or summing the quotas first and subtracting once,
            // could change the last bits and fail here.
            EXPECT_EQ(*r.veDebitoR, owed) << n << " row " << k;
            EXPECT_EQ(*r.vlDebitoR, currency::EuroInLire(owed)) << n << " row " << k;
            remainder = remainder || owed != std::round(owed * 100) / 100;
        }
        EXPECT_NEAR(owed, 0.0, 0.005) << n;
    }
    EXPECT_TRUE(remainder);  // some residual is not whole cents
}

TEST(SviluppoFisso, OrdinaryInitialInstalmentsContinueThePlan) {
    // At the contract rate the plan after the initial instalments goes on as before.
    PlanInput in = fixed(100000, 5, 240);
    in.rateIniziali = 24;
    in.tipoRateIniziali = 0;
    in.interesseIniziale = 5;
    const Plan plan = Piano_SviluppoFisso(in);
    // The yardstick is one French plan over all 240 instalments. The developed plan restarts after
    // 24 on the capital left, and at an unchanged rate the instalment stays near 659.955. The
    // tolerance of 0.0051 admits both roundings, 659.95 and 659.96.
    const auto whole = Piano_Calcola({100000, 5, 240, 1, 0, false});
    for (int k = 0; k < 240; ++k) EXPECT_NEAR(plan.rows[static_cast<std::size_t>(k)].veRata, 659.955, 0.0051) << k;
    // Only the first 24 quotas are compared exactly. From there the plan is computed afresh on a
    // remainder made of rounded quotas, so single cents may fall differently.
    for (int k = 0; k < 24; ++k) EXPECT_EQ(plan.rows[static_cast<std::size_t>(k)].veRataC, whole[static_cast<std::size_t>(k)].veRataC);
    EXPECT_NEAR(*plan.rows[239].veDebitoR, 0.0, 0.011);
}

TEST(SviluppoFisso, LireOrdinaryInstalmentsSubtractTheLireQuotas) {
    PlanInput in = fixed(100000000, 6, 60);
    in.lire = true;
    in.rateIniziali = 12;
    in.tipoRateIniziali = 0;
    in.interesseIniziale = 4;
    const Plan plan = Piano_SviluppoFisso(in);
    const auto initial = Piano_Calcola({100000000, 4, 60, 1, 0, true});
    // The initial instalments are the first twelve rows of a plan over all 60 at 4 %, not a plan
    // of twelve. What their lire quotas leave is then spread over the other 48 at 6 %.
    double repaid = 0;
    for (int k = 0; k < 12; ++k) repaid += initial[static_cast<std::size_t>(k)].vlRataC;
    const auto rest = Piano_Calcola({100000000 - repaid, 6, 48, 1, 0, true});
    EXPECT_EQ(plan.rows[12].vlRata, rest[0].vlRata);
    EXPECT_EQ(plan.rows[12].vlRataI, vb::Round((100000000 - repaid) * 0.005, 0));  // 6 % / 12 on what is left
    EXPECT_EQ(*plan.rows[11].vlDebitoR, 100000000 - repaid);
    EXPECT_EQ(*plan.rows[11].veDebitoR, currency::LireInEuro(100000000 - repaid));
}

TEST(SviluppoFisso, InitialInstalmentsOfAnotherKindStayAtZero) {
    PlanInput in = fixed(10000, 6, 24);
    in.rateIniziali = 6;
    // Type 0 repays capital and type 1 pays interest only. With 2 the initial rows stay at zero,
    // rate included, although 9 % was given. The full 10000 is then spread over the last 18
    // instalments, the first of which bears 10000 x 6 % / 12 = 50.00 of interest.
    in.tipoRateIniziali = 2;
    in.interesseIniziale = 9;
    const Plan plan = Piano_SviluppoFisso(in);
    const auto rest = Piano_Calcola({10000, 6, 18, 1, 0, false});
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(plan.rows[static_cast<std::size_t>(k)].veRata, 0.0);
        EXPECT_EQ(*plan.rows[static_cast<std::size_t>(k)].interesse, 0.0f);
        EXPECT_EQ(*plan.rows[static_cast<std::size_t>(k)].veDebitoR, 10000.0);
    }
    EXPECT_EQ(plan.rows[6].veRata, rest[0].veRata);
    EXPECT_EQ(plan.rows[6].veRataI, 50.00);
}

TEST(SviluppoFisso, EveryInstalmentInitialOrMoreThanTheCount) {
    // All initial: no second plan, still the closing pass. A what-if count below the
    // initial instalments leaves every instalment an initial one.
    for (int initial : {12, 20}) {
        SCOPED_TRACE(initial);
        PlanInput in = fixed(12000, 5, 12);
        in.rateIniziali = initial;
        in.tipoRateIniziali = 1;
        in.interesseIniziale = 4;
        const Plan plan = Piano_SviluppoFisso(in);
        // Twelve instalments and the total row, also when 20 initial ones are asked for. Each is
        // 12000 x 4 % / 12 = 40.00, so the total is 480.00 and no capital is repaid.
        ASSERT_EQ(plan.rows.size(), 13u);
        EXPECT_EQ(plan.rows[11].veRata, 40.00);
        EXPECT_EQ(*plan.rows[11].scadenza, d(2005, 12, 31));
        EXPECT_EQ(plan.rows.back().veRata, 480.00);
        EXPECT_EQ(plan.rows.back().rata, 0);
    }
    PlanInput none = fixed(12000, 5, 0);
    const Plan empty = Piano_SviluppoFisso(none);
    ASSERT_EQ(empty.rows.size(), 1u);  // the total row alone
    EXPECT_EQ(empty.rows[0].veRata, 0.0);
}

// ---- closing pass ----

TEST(ClosingPass, DueDatesCountedFromTheFirst) {
    // Each due date is the first date plus k periods, not the previous date plus one. From
    // 31/01/2005 the second falls on 28/02 and the third returns to 31/03. Stepping from the
    // shortened date would give 28/03, which is how the rate lookups of the variable plan move.
    struct Case {
        vb::Date first;
        int months;
        std::vector<vb::Date> due;
    } cases[] = {
        {d(2005, 1, 31), 1, {d(2005, 1, 31), d(2005, 2, 28), d(2005, 3, 31), d(2005, 4, 30)}},
        {d(2004, 1, 31), 1, {d(2004, 1, 31), d(2004, 2, 29), d(2004, 3, 31), d(2004, 4, 30)}},
        {d(2005, 1, 30), 1, {d(2005, 1, 30), d(2005, 2, 28), d(2005, 3, 30), d(2005, 4, 30)}},
        {d(2005, 8, 31), 6, {d(2005, 8, 31), d(2006, 2, 28), d(2006, 8, 31), d(2007, 2, 28)}},
    };
    for (const Case& c : cases) {
        PlanInput in = fixed(4000, 5, 4);
        in.primaScadenza = c.first;
        in.frequenza = c.months;
        const Plan plan = Piano_SviluppoFisso(in);
        for (std::size_t k = 0; k < c.due.size(); ++k) EXPECT_EQ(*plan.rows[k].scadenza, c.due[k]) << c.first << " " << k;
        EXPECT_FALSE(plan.rows.back().scadenza.has_value());
    }
}

TEST(ClosingPass, PaidMarksUpToTheCount) {
    // The count of paid instalments may exceed the plan: 99 marks all twelve rows and goes no
    // further, and 0 marks none. The total row carries no mark, because it is not an instalment.
    for (int paid : {0, 3, 12, 99}) {
        PlanInput in = fixed(12000, 5, 12);
        in.pagate = paid;
        const Plan plan = Piano_SviluppoFisso(in);
        for (int k = 0; k < 12; ++k) EXPECT_EQ(*plan.rows[static_cast<std::size_t>(k)].stato, k < paid) << paid << " " << k;
        EXPECT_FALSE(plan.rows.back().stato.has_value());
    }
}

TEST(ClosingPass, OtherCurrencyResidualAndTotals) {
    for (bool lire : {false, true}) {
        SCOPED_TRACE(lire);
        // At the fixed rate of 1936.27 lire to the euro, 51645.69 euro is about 100000000 lire, so
        // both passes develop nearly the same loan, once from each currency.
        PlanInput in = fixed(lire ? 100000000 : 51645.69, 7.5, 37);
        in.lire = lire;
        const Plan plan = Piano_SviluppoFisso(in);
        double owed = in.capitale, sumRata = 0;
        for (int k = 0; k < 37; ++k) {
            const PlanRow& r = plan.rows[static_cast<std::size_t>(k)];
            owed -= capitale(r, lire);  // the capital still owed, unrounded
            sumRata += rata(r, lire);
            EXPECT_EQ(lire ? *r.vlDebitoR : *r.veDebitoR, owed);
            // The residual in the other currency is converted from the unrounded residual of the
            // plan's own currency, row by row, rather than reduced by the converted quotas.
            EXPECT_EQ(lire ? *r.veDebitoR : *r.vlDebitoR, lire ? currency::LireInEuro(owed) : currency::EuroInLire(owed));
        }
        const PlanRow& total = plan.rows.back();
        EXPECT_EQ(rata(total, lire), sumRata);
        // The total in the other currency is the plan's own total converted and rounded once, to
        // cents in euro or to whole lire. It is not the sum of the converted rows, whose separate
        // roundings could add up to something else.
        EXPECT_EQ(rata(total, !lire), lire ? vb::Round(currency::LireInEuro(sumRata), 2)
                                            : vb::Round(currency::EuroInLire(sumRata), 0));
        EXPECT_EQ(capitale(total, !lire), lire ? vb::Round(currency::LireInEuro(capitale(total, true)), 2)
                                                : vb::Round(currency::EuroInLire(capitale(total, false)), 0));
    }
}

// ---- variable rate ----

ReferenceSeries series(std::initializer_list<ReferenceRate> rows) { return {rows, {}, {}}; }

// In a variable plan interesse is added to the reference rate, so a series value of 2.0 develops
// at 3.0 %. Tests expecting 3.0 and 4.0 below use series values of 2.0 and 3.0.
PlanInput variable() {
    PlanInput in = fixed(12000, 1.0f, 12);  // spread 1.00
    in.tabellaTassi = 1;
    return in;
}

TEST(SviluppoVariabile, InstalmentRecomputedWhenTheRateChanges) {
    const Plan plan = Piano_Sviluppa(variable(), series({{d(2005, 1, 1), 2.0f}, {d(2005, 4, 1), 3.0f}}),
                                     engine::noProgress());
    ASSERT_EQ(plan.rows.size(), 13u);
    // Columns are instalment, interest and capital. The first three lookups come before 01/04 and
    // use 3 %: 12000 x 3 % / 12 = 30.00. Their quotas leave 9033.63, and the fourth is recomputed
    // over the nine instalments left at 4 %, with interest of 9033.63 x 4 % / 12 = 30.11.
    const double first[][3] = {{1016.32, 30.00, 986.32}, {1016.32, 27.53, 988.79}, {1016.32, 25.06, 991.26},
                               {1020.54, 30.11, 990.43}};
    for (int k = 0; k < 4; ++k) {
        const PlanRow& r = plan.rows[static_cast<std::size_t>(k)];
        EXPECT_EQ(r.veRata, first[k][0]) << k;
        EXPECT_EQ(r.veRataI, first[k][1]) << k;
        EXPECT_NEAR(r.veRataC, first[k][2], 1e-9) << k;
        EXPECT_EQ(*r.interesse, k < 3 ? 3.0f : 4.0f);
    }
    EXPECT_NEAR(*plan.rows[2].veDebitoR, 9033.63, 1e-9);
    EXPECT_EQ(plan.rows[11].veRata, 1020.53);
    EXPECT_EQ(plan.rows[11].veRataI, 3.39);
    EXPECT_NEAR(plan.rows[11].veRataC, 1017.14, 1e-9);
    const PlanRow& total = plan.rows.back();
    // The total is the 12000 of capital plus 233.81 of interest. Instalments four to twelve make
    // 9184.85 of it, one cent less than nine times 1020.54.
    EXPECT_NEAR(total.veRata, 12233.81, 1e-9);
    EXPECT_NEAR(total.veRataI, 233.81, 1e-9);
    EXPECT_NEAR(total.veRataC, 12000.00, 1e-9);
    EXPECT_FALSE(total.veDebitoR.has_value());
    EXPECT_TRUE(plan.saveRefusal().isEmpty());
}

TEST(SviluppoVariabile, WhichInstalmentAChangeReaches) {
    // Lookup dates from 31/01/2005: 31/01, 28/02, 28/03, 28/04 (the day stays shortened).
    struct Case {
        const char* note;
        vb::Date change;
        int firstAtNewRate;  // 1-based
    } cases[] = {
        {"on a lookup date", d(2005, 2, 28), 2},
        {"the day after", d(2005, 3, 1), 3},
        {"on 30/03: the instalment due 31/03 looks up on 28/03", d(2005, 3, 30), 4},
        {"two changes between lookups: the later one counts", d(2005, 3, 20), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        ReferenceSeries s = series({{d(2005, 1, 1), 2.0f}, {c.change, 3.0f}});
        // The extra rate goes in at index 1 to keep the series in date order. Both changes fall
        // between the lookups of 28/02 and 28/03, so the third instalment takes 3.0 plus the
        // spread and the 5.0 appears in no instalment.
        if (c.change == d(2005, 3, 20)) s.rows.insert(s.rows.begin() + 1, {d(2005, 3, 2), 5.0f});
        const Plan plan = Piano_Sviluppa(variable(), s, engine::noProgress());
        for (int k = 1; k <= 6; ++k)
            EXPECT_EQ(*plan.rows[static_cast<std::size_t>(k - 1)].interesse, k < c.firstAtNewRate ? 3.0f : 4.0f) << k;
    }
}

TEST(SviluppoVariabile, InstalmentsBeforeTheSeriesStayZeroAndTheSaveIsRefused) {
    // The lookups of 31/01, 28/02 and 28/03 all precede the only rate, so the first three
    // instalments repay nothing. The fourth looks up on 28/04 and spreads the untouched 12000 over
    // the nine instalments left, giving 1350.06.
    const Plan plan = Piano_Sviluppa(variable(), series({{d(2005, 3, 30), 2.0f}}), engine::noProgress());
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(plan.rows[static_cast<std::size_t>(k)].veRata, 0.0);
        EXPECT_EQ(*plan.rows[static_cast<std::size_t>(k)].interesse, 0.0f);
        EXPECT_EQ(*plan.rows[static_cast<std::size_t>(k)].veDebitoR, 12000.0);
    }
    EXPECT_EQ(plan.rows[3].veRata, 1350.06);
    EXPECT_EQ(*plan.rows[3].interesse, 3.0f);
    EXPECT_NEAR(plan.rows.back().veRataC, 12000.00, 1e-9);
    ASSERT_TRUE(plan.firstUnrated.has_value());
    // The date reported is the due date of the first instalment left without a rate, and the
    // refusal to save names it.
    EXPECT_EQ(*plan.firstUnrated, d(2005, 1, 31));
    EXPECT_TRUE(plan.saveRefusal().contains(QStringLiteral("31/01/2005")));
}

TEST(SviluppoVariabile, NoSeriesDevelopsNothing) {
    // A series that arrives with a problem stops the development before any row is built, the
    // total row included. The same text then becomes the reason the plan may not be saved.
    ReferenceSeries none;
    none.problem = QStringLiteral("La Tabella Tassi Interessi Vuota");
    const Plan plan = Piano_Sviluppa(variable(), none, engine::noProgress());
    EXPECT_TRUE(plan.rows.empty());
    EXPECT_FALSE(plan.developed());
    EXPECT_EQ(plan.saveRefusal(), none.problem);
}

TEST(SviluppoVariabile, ClosingTheWindowStopsTheDevelopment) {
    // The sink asks to stop once progress has reported the third instalment. That seen is still 3
    // afterwards shows the development checks cancelled() before reporting a fourth. The rows
    // already computed are discarded, yet finished() is called, so a progress window can still
    // close.
    struct StopAfterThree : engine::ProgressSink {
        int seen = 0, max = 0;
        bool done = false;
        void progress(int value, int m, const QString&) override { seen = value, max = m; }
        bool cancelled() override { return seen >= 3; }
        void finished() override { done = true; }
    } sink;
    const Plan plan = Piano_Sviluppa(variable(), series({{d(2005, 1, 1), 2.0f}}), sink);
    EXPECT_EQ(sink.seen, 3);
    EXPECT_EQ(sink.max, 12);
    EXPECT_TRUE(sink.done);
    EXPECT_TRUE(plan.cancelled);
    EXPECT_TRUE(plan.rows.empty());
    EXPECT_FALSE(plan.saveRefusal().isEmpty());
}

TEST(SviluppoVariabile, InitialInstalmentsPlayNoPart) {
    PlanInput in = variable();
    const ReferenceSeries s = series({{d(2000, 1, 1), 2.0f}});
    const Plan plain = Piano_Sviluppa(in, s, engine::noProgress());
    // These three settings would change a fixed plan. Here every instalment, and the total, must
    // equal those of the plan developed without them.
    in.rateIniziali = 4;
    in.tipoRateIniziali = 1;
    in.interesseIniziale = 9;
    const Plan withInitial = Piano_Sviluppa(in, s, engine::noProgress());
    for (std::size_t k = 0; k < plain.rows.size(); ++k) EXPECT_EQ(plain.rows[k].veRata, withInitial.rows[k].veRata);
}

// What the variable development is defined as: at every instalment with a rate, the
// whole French plan of the remainder, its rows copied over the instalments left.
std::vector<FrenchRow> wholeRemainderDevelopment(const PlanInput& in, const ReferenceSeries& s) {
    std::vector<FrenchRow> rows(static_cast<std::size_t>(in.mesi));
    vb::Date lookup = in.primaScadenza;
    double repaid = 0;
    for (int i = 1; i <= in.mesi; ++i) {
        // Takes the last row dated on or before the lookup. This is right only if the series is in
        // ascending date order, since a later match replaces an earlier one.
        const ReferenceRate* found = nullptr;
        for (const ReferenceRate& r : s.rows)
            if (r.from <= lookup) found = &r;
        if (found) {
            const auto plan = Piano_Calcola({in.capitale - repaid, found->rate + in.interesse, in.mesi - i + 1,
                                             in.frequenza, 0, in.lire});
            // Each pass overwrites everything from instalment i to the end, so only the first row
            // of each plan survives the next pass. That is why a development may compute that
            // single row and still give the same result.
            for (std::size_t k = 0; k < plan.size(); ++k) rows[static_cast<std::size_t>(i - 1) + k] = plan[k];
            // Only the first quota counts as repaid, because the later rows of this plan are
            // replaced on the next pass.
            repaid += in.lire ? plan[0].vlRataC : plan[0].veRataC;
        }
        // Steps from the previous lookup, not from the first due date, so a day shortened by
        // February stays short: 31/01, 28/02, 28/03.
        lookup = vb::DateAddMonths(lookup, in.frequenza);
    }
    return rows;
}

TEST(SviluppoVariabile, RowAloneEqualsTheWholeRemainder) {
    ReferenceSeries s;
    // A different rate takes effect each month from 15/06/2003, so nearly every instalment is
    // recomputed. The values run from 1.5 to just under 4.6: m = 1 gives 1.87, and m = 9 wraps
    // round to 1.73. The 150 months reach past the last instalment at each of the three
    // frequencies.
    for (int m = 0; m < 150; ++m)
        s.rows.push_back({vb::DateAddMonths(d(2003, 6, 15), m), static_cast<float>(1.5 + std::fmod(m * 0.37, 3.1))});
    for (bool lire : {false, true})
        for (int months : {1, 3, 6}) {
            PlanInput in = variable();
            in.lire = lire;
            in.capitale = lire ? 250000000 : 137654.32;
            in.interesse = 1.35f;
            // Gives 123, 43 and 23 instalments for one, three and six months, so each frequency
            // covers a little over ten years.
            in.mesi = 120 / months + 3;
            in.frequenza = months;
            in.primaScadenza = d(2003, 5, 31);  // the first instalment before the series
            const Plan plan = Piano_Sviluppa(in, s, engine::noProgress());
            const auto expected = wholeRemainderDevelopment(in, s);
            for (int k = 0; k < in.mesi; ++k) {
                const PlanRow& a = plan.rows[static_cast<std::size_t>(k)];
                const FrenchRow& b = expected[static_cast<std::size_t>(k)];
                // Compared without tolerance in both currencies, since computing one row instead
                // of the whole remainder must not change even the last bit.
                ASSERT_TRUE(a.vlRata == b.vlRata && a.veRata == b.veRata && a.vlRataI == b.vlRataI &&
                            a.veRataI == b.veRataI && a.vlRataC == b.vlRataC && a.veRataC == b.veRataC)
                    << "lire " << lire << " months " << months << " row " << k + 1;
            }
            EXPECT_EQ(*plan.firstUnrated, d(2003, 5, 31));
        }
}

// ---- the series of a mortgage type ----

TEST(TassiRiferimento, SeriesOfTheMortgageType) {
    // Three failures are told apart: type 4 has no series at all, the table of type 1 has not been
    // created here, and that of type 2, TASSO_14, exists but is empty. Type 3 reads TASSO_15.
    fixture::AccountFixture f;
    EXPECT_FALSE(TassiRiferimento_Leggi(f.interno(), 4).problem.isEmpty());  // "IRS +": none
    EXPECT_EQ(TassiRiferimento_Leggi(f.interno(), 1).problem,
              QStringLiteral("La Tabella Tassi Interessi selezionata è inesistente"));
    f.addRateTable(fixture::Internal, QStringLiteral("TASSO_14"));
    EXPECT_EQ(TassiRiferimento_Leggi(f.interno(), 2).problem, QStringLiteral("La Tabella Tassi Interessi Vuota"));
    // The rows are stored with the later date first and must come back ascending, because a lookup
    // depends on that order.
    f.addRateTable(fixture::Internal, QStringLiteral("TASSO_15"), {{d(2005, 4, 1), 3.1}, {d(2005, 1, 1), 2.15}});
    const ReferenceSeries s = TassiRiferimento_Leggi(f.interno(), 3);
    EXPECT_TRUE(s.problem.isEmpty());
    ASSERT_EQ(s.rows.size(), 2u);
    EXPECT_EQ(s.rows[0].from, d(2005, 1, 1));
    EXPECT_EQ(s.rows[0].rate, 2.15f);
    EXPECT_EQ(s.rows[1].rate, 3.1f);
    // A type without series refuses the plan with the series' message.
    PlanInput in = variable();
    in.tabellaTassi = 4;
    const Plan plan = Piano_Sviluppa(in, TassiRiferimento_Leggi(f.interno(), 4), engine::noProgress());
    EXPECT_TRUE(plan.rows.empty());
    EXPECT_FALSE(plan.saveRefusal().isEmpty());
}

// The Euribor 3 months series with values on three of its monthly dates: a plan of 48
// instalments from 31/01/2005 takes the rate of 01/05/2004 up to 09/2008, and says so once.
TEST(TassiRiferimento, DatesWithoutAValueThatThePlanCrossesAreNamedOnce) {
    fixture::AccountFixture f;
    const int id = f.addRateTable(fixture::Internal, QStringLiteral("TASSO_14"),
                                  {{d(2004, 3, 1), 2.066}, {d(2004, 5, 1), 2.113}, {d(2008, 10, 1), 5.226}});
    PlanInput in = variable();
    in.mesi = 48;
    in.tabellaTassi = 2;
    const std::vector<vb::Date> valued = {d(2004, 3, 1), d(2004, 5, 1), d(2008, 10, 1)};
    {
        // The list of expected dates applies while this object lives, so each block sets its own.
        // The last call of the test runs after both blocks, with no list in force.
        fixture::ListedDates listed({{id, fixture::monthly(QStringLiteral("TASSO_14"), d(2004, 1, 1), d(2008, 12, 1), valued)}});
        const Plan plan = Piano_Sviluppa(in, TassiRiferimento_Leggi(f.interno(), 2), engine::noProgress());
        // The rate in force on 31/01/2005 is the 2.113 of 01/05/2004, plus the spread of 1.
        EXPECT_FLOAT_EQ(*plan.rows[0].interesse, 3.113f);
        EXPECT_FLOAT_EQ(*plan.rows[43].interesse, 3.113f);  // due 30/08/2008
        // Listed dates without a value count from the one after the rate the plan starts with: 52
        // from 01/06/2004 to 01/09/2008, then 01/11 and 01/12/2008, 54 in all. The empty dates
        // before 01/05/2004 are left out, as the plan never depends on them.
        EXPECT_EQ(plan.avviso, QStringLiteral("Tabelle Tassi Standard incomplete\r\n"
                                              "TASSO_14: 54 date senza valore dal 01/06/2004\r\n"
                                              "Da quelle date resta in vigore il tasso della data precedente"));
        // A plan within the month of a value crosses none.
        in.mesi = 1;
        // The single instalment takes the value of 01/10/2008, and the next listed date, 01/11,
        // comes after its due date.
        in.primaScadenza = d(2008, 10, 31);
        EXPECT_EQ(Piano_Sviluppa(in, TassiRiferimento_Leggi(f.interno(), 2), engine::noProgress()).avviso, QString());
    }
    // Every date with its value, or no file read: nothing to say.
    in.mesi = 48;
    in.primaScadenza = d(2005, 1, 31);
    std::vector<vb::Date> all;
    for (vb::Date day = d(2004, 1, 1); day <= d(2008, 12, 1); day = vb::DateAddMonths(day, 1)) all.push_back(day);
    {
        fixture::ListedDates listed({{id, fixture::monthly(QStringLiteral("TASSO_14"), d(2004, 1, 1), d(2008, 12, 1), all)}});
        EXPECT_EQ(Piano_Sviluppa(in, TassiRiferimento_Leggi(f.interno(), 2), engine::noProgress()).avviso, QString());
    }
    EXPECT_EQ(Piano_Sviluppa(in, TassiRiferimento_Leggi(f.interno(), 2), engine::noProgress()).avviso, QString());
}

}  // namespace

namespace {

// ---- what the readers of a stored plan take ----

// A plan whose instalments run past 2099 is refused at its development, with the words
// the readers of the stored plan would use, and may not be saved; one ending on
// 31/12/2099, or beginning on 01/01/1900, develops. The plan was developed and saved,
// then refused by the plan editor, the payments and the late interest.
TEST(SviluppoPiano, APlanTheReadersWouldRefuseIsRefusedAtDevelopment) {
    // Sixty months after 31/01/2095 is 31/01/2100, so the sixty-first instalment is the first one
    // out of range. The plans starting on 31/01/2090 end exactly on the limit, 119 months later.
    const QString past2099 = QStringLiteral("Rata n. 61: Data Scadenza 31/01/2100 fuori limiti (01/01/1900-31/12/2099)");
    const struct {
        const char* name;
        vb::Date first;
        int mesi;
        bool variable;
        QString refusal;
    } cases[] = {
        {"fixed, past 2099", d(2095, 1, 31), 120, false, past2099},
        {"variable, past 2099", d(2095, 1, 31), 120, true, past2099},
        {"fixed, ending 31/12/2099", d(2090, 1, 31), 120, false, {}},
        {"variable, ending 31/12/2099", d(2090, 1, 31), 120, true, {}},
        {"fixed, from 01/01/1900", d(1900, 1, 1), 12, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlanInput in = c.variable ? variable() : fixed(12000, 5, c.mesi);
        // variable() always builds twelve instalments, so the count of the case has to be set
        // again here.
        in.mesi = c.mesi;
        in.primaScadenza = c.first;
        // The series starts on 01/01/1900, the earliest first due date among the cases, so every
        // variable instalment finds a rate and a refusal can only come from the date limits.
        const Plan plan = Piano_Sviluppa(in, series({{d(1900, 1, 1), 2.0f}}), engine::noProgress());
        EXPECT_EQ(plan.refusal, c.refusal);
        EXPECT_EQ(plan.saveRefusal(), c.refusal);
        // A refused plan keeps its rows, unlike a cancelled one or one without a series. Callers
        // must therefore ask developed() or saveRefusal() and not judge by whether rows is empty.
        EXPECT_EQ(plan.developed(), c.refusal.isEmpty());
        ASSERT_EQ(plan.rows.size(), static_cast<std::size_t>(c.mesi) + 1);  // shown, with the row refused
    }
}

}  // namespace
