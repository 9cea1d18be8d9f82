// Rows and settlements of the elaboration: the row order, the carried credit, long
// delays, the contract rate added per interval, the Lire twin and the early stops.

#include "mortgage/mora_engine.h"
#include "platform/currency.h"

#include <gtest/gtest.h>

namespace {

using namespace mortgage::mora;

vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }

Instalment instalment(int rata, vb::Date due, float rate = 5) {
    Instalment i;
    i.id = rata;
    i.rata = rata;
    i.scadenza = due;
    i.tasso = rate;
    i.veImporto = 1000;
    i.veQCapitale = 980;
    i.vlImporto = currency::EuroInLire(1000);
    i.vlQCapitale = currency::EuroInLire(980);
    return i;
}

Inputs plan3() {
    Inputs in;
    in.plan = {instalment(1, d(2005, 1, 31)), instalment(2, d(2005, 2, 28)), instalment(3, d(2005, 3, 31))};
    in.financed = 2940;
    in.tassoMora = 10;
    in.rates = {{d(1900, 12, 31), 10.0f}};
    in.situation = d(2005, 4, 30);
    return in;
}

void pay(Inputs& in, vb::Date on, double euro, long long id = 0) {
    if (id == 0) id = static_cast<long long>(in.payments.size() + 1);
    in.payments.push_back({id, on, currency::EuroInLire(euro), euro});
}

const Fields& F = fields();

// The rows as "date kind" texts, in the order of the result.
std::vector<std::string> layoutOf(const Result& r) {
    std::vector<std::string> out;
    for (int pos = 0; pos < r.rows.recordCount(); ++pos) {
        const wa::RowRef row = r.rows.rowAt(pos);
        const vb::Date on = row.getDate(F.dataScadenza);
        std::string what = row.getText(F.descrizione).toStdString();
        if (what == "Versamento") what += " " + std::to_string(static_cast<long long>(row.getDouble(F.importoPagamento.ve)));
        out.push_back(std::to_string(on.day()) + "/" + std::to_string(on.month()) + " " + what + " #" +
                      row.getText(F.numeroRata).toStdString());
    }
    return out;
}

// Moves to the position and returns the work area.
wa::WorkArea& at(Result& r, int pos) {
    r.rows.setAbsolutePosition(pos);
    return r.rows;
}

TEST(MortgageElaboration, RowsInDateOrderWithTheSituationRowOnlyWhenNoInstalmentFallsDue) {
    Inputs in = plan3();
    in.situation = d(2005, 3, 15);
    pay(in, d(2005, 3, 15), 20, 9);
    pay(in, d(2005, 3, 15), 10, 4);
    pay(in, d(2005, 2, 28), 1000);
    pay(in, d(2005, 1, 10), 50);
    pay(in, d(2005, 6, 30), 5);  // after the situation date: settled like the others
    Result r = run(in);
    ASSERT_TRUE(r.completed());
    EXPECT_EQ(layoutOf(r), (std::vector<std::string>{
                               "10/1 Versamento 50 #",  // before the first instalment: no number
                               "31/1 Scadenza Rata #1",
                               "28/2 Scadenza Rata #2",
                               "28/2 Versamento 1000 #2",
                               "15/3   #2",
                               "15/3 Versamento 10 #2",
                               "15/3 Versamento 20 #2",
                               "31/3 Scadenza Rata #3",
                               "30/6 Versamento 5 #3",
                           }));
    EXPECT_FLOAT_EQ(static_cast<float>(at(r, 4).getDouble(F.pTasso)), 5.0f);  // the last instalment's rate

    in.situation = d(2005, 2, 28);  // an instalment falls due that day: no situation row
    r = run(in);
    ASSERT_TRUE(r.completed());
    EXPECT_EQ(r.rows.recordCount(), 8);
}

TEST(MortgageElaboration, CarriedCreditSettlesTheNextInstalmentAndCountsInItsRowAndResiduals) {
    Inputs in = plan3();
    in.situation = d(2005, 3, 1);
    pay(in, d(2005, 1, 31), 1500);
    pay(in, d(2005, 2, 28), 500);
    Result r = run(in);
    ASSERT_TRUE(r.completed());
    // 31/01 instalment, 31/01 payment, 28/02 instalment, 28/02 payment, situation, 31/03.
    wa::WorkArea& w = at(r, 2);
    ASSERT_EQ(w.getText(F.descrizione), QStringLiteral("Scadenza Rata"));
    EXPECT_DOUBLE_EQ(w.getDouble(F.quotaCapitaleR.ve), 480);
    EXPECT_DOUBLE_EQ(w.getDouble(F.quotaInteressiR.ve), 20);
    EXPECT_DOUBLE_EQ(w.getDouble(F.importoTotaleR.ve), 500);
    EXPECT_DOUBLE_EQ(w.getDouble(F.saldo.ve), 500);
    EXPECT_DOUBLE_EQ(w.getDouble(F.quotaCapitale.ve), 500);
    EXPECT_DOUBLE_EQ(w.getDouble(F.quotaInteressi.ve), 0);
    EXPECT_DOUBLE_EQ(w.getDouble(F.capitaleResiduo.ve), 1480);
    EXPECT_DOUBLE_EQ(w.getDouble(F.interessiResiduo.ve), 20);
    at(r, 3);
    EXPECT_DOUBLE_EQ(w.getDouble(F.capitaleResiduo.ve), 980);
    EXPECT_DOUBLE_EQ(w.getDouble(F.interessiResiduo.ve), 20);
    EXPECT_DOUBLE_EQ(w.getDouble(F.saldo.ve), 0);
    // No late interest while nothing is owed.
    at(r, 4);
    EXPECT_EQ(w.getInt(F.giorni), 0);
    EXPECT_DOUBLE_EQ(w.getDouble(F.importoMora.ve), 0);
}

TEST(MortgageElaboration, PaymentsSettleLateInterestThenInterestThenCapital) {
    // Instalment 1 unpaid for 59 days at 10 % on 980.00: 15.8411 of late interest.
    struct Case {
        double payment;
        double moraR, interessiR, capitaleR, moraP, saldo;
    };
    const double mora = 15.8411;
    const Case cases[] = {
        {10, 10, 0, 0, mora - 10, 1000 + mora - 10},        // late interest only, the rest shown
        {mora, mora, 0, 0, 0, 1000},                        // exactly the late interest
        {mora + 15, mora, 15, 0, 0, 1000 - 15},             // then interest
        {1100, mora, 20, 980, 0, 1000 + mora - 1100},       // everything, a credit left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payment);
        Inputs in = plan3();
        in.plan.resize(1);
        in.situation = d(2005, 3, 31);
        pay(in, d(2005, 3, 31), c.payment);
        Result r = run(in);
        ASSERT_TRUE(r.completed());
        ASSERT_EQ(r.rows.recordCount(), 3);
        wa::WorkArea& w = at(r, 1);  // the situation row charges the delay
        EXPECT_EQ(w.getInt(F.giorni), 59);
        EXPECT_DOUBLE_EQ(w.getDouble(F.importoMora.ve), mora);
        at(r, 2);
        EXPECT_NEAR(w.getDouble(F.quotaMoraR.ve), c.moraR, 1e-9);
        EXPECT_NEAR(w.getDouble(F.quotaInteressiR.ve), c.interessiR, 1e-9);
        EXPECT_NEAR(w.getDouble(F.quotaCapitaleR.ve), c.capitaleR, 1e-9);
        EXPECT_NEAR(w.getDouble(F.importoMoraP.ve), c.moraP, 1e-9);
        EXPECT_NEAR(w.getDouble(F.importoTotaleR.ve), c.moraR + c.interessiR + c.capitaleR, 1e-9);
        EXPECT_NEAR(w.getDouble(F.saldo.ve), c.saldo, 1e-9);
        EXPECT_NEAR(w.getDouble(F.quotaMoraR.vl), currency::EuroInLire(c.moraR), 1e-6);
    }
}

TEST(MortgageElaboration, EveryPeriodOfALongDelayCountsBeyondTheTwentyGroups) {
    Inputs in = plan3();
    in.plan.resize(1);
    in.rates = {{d(2004, 1, 1), 8.0f}};
    for (int step = 0; step <= 23; ++step)
        in.rates.push_back({vb::DateAddMonths(d(2005, 1, 1), step), 8.25f + 0.25f * static_cast<float>(step)});
    in.situation = d(2007, 1, 31);
    pay(in, d(2007, 1, 31), 10);
    Result r = run(in);
    ASSERT_TRUE(r.completed());
    wa::WorkArea& w = at(r, 1);
    ASSERT_EQ(w.getText(F.descrizione), QStringLiteral(" "));
    EXPECT_EQ(w.getInt(F.giorni), 730);
    const auto& periods = r.periodsOf(w.bookmark());
    ASSERT_EQ(periods.size(), 24u);
    EXPECT_NEAR(w.getDouble(F.importoMora.ve), 222.8091, 1e-9);
    EXPECT_FLOAT_EQ(periods[0].tasso, 8.25f);
    EXPECT_EQ(periods[0].giorni, 1);
    EXPECT_FLOAT_EQ(periods[23].tasso, 14.0f);
    EXPECT_EQ(periods[23].fine, d(2007, 1, 31));
    EXPECT_EQ(w.getInt(F.group[19].giorni), periods[19].giorni);
    EXPECT_DOUBLE_EQ(w.getDouble(F.group[19].mora.ve), periods[19].veMora);
    EXPECT_NEAR(w.getDouble(F.saldo.ve), 1000 + 222.8091, 1e-9);
    at(r, 2);  // the payment settles late interest first
    EXPECT_NEAR(w.getDouble(F.quotaMora.ve), 212.8091, 1e-9);
}

TEST(MortgageElaboration, ContractRateAddedIsThatOfTheLatestInstalmentDueByTheIntervalStart) {
    Inputs in = plan3();
    in.plan[1].tasso = 6;
    in.plan[2].tasso = 7;
    in.moraPiuTasso = true;
    in.situation = d(2005, 3, 31);
    pay(in, d(2005, 3, 15), 1000);
    Result r = run(in);
    ASSERT_TRUE(r.completed());
    std::vector<float> rates;
    for (int pos = 0; pos < r.rows.recordCount(); ++pos)
        for (const Period& p : r.periodsOf(r.rows.storageRow(pos))) rates.push_back(p.tasso);
    EXPECT_EQ(rates, (std::vector<float>{15, 16, 16}));
}

TEST(MortgageElaboration, RatesOnTheEndDayAndOnOneDate) {
    struct Case {
        const char* name;
        std::vector<LateRate> rates;
        std::vector<std::pair<long long, float>> periods;  // days, rate
    };
    const Case cases[] = {
        {"rate on the end day", {{d(2005, 1, 1), 10.0f}, {d(2005, 3, 30), 12.0f}}, {{30, 10.0f}}},
        {"two rates on one day",
         {{d(2005, 1, 1), 10.0f}, {d(2005, 3, 15), 11.0f}, {d(2005, 3, 15), 12.0f}},
         {{15, 10.0f}, {0, 11.0f}, {15, 12.0f}}},
        {"a change the day after the start", {{d(2005, 1, 1), 10.0f}, {d(2005, 3, 1), 12.0f}}, {{1, 10.0f}, {29, 12.0f}}},
        {"before every dated rate: the default", {{d(2005, 3, 10), 12.0f}}, {{10, 10.0f}, {20, 12.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inputs in = plan3();
        in.rates = c.rates;
        pay(in, d(2005, 1, 31), 1000);
        pay(in, d(2005, 3, 30), 1000);
        Result r = run(in);
        ASSERT_TRUE(r.completed());
        wa::WorkArea& w = at(r, 3);  // the 30/03 payment
        ASSERT_EQ(w.getText(F.descrizione), QStringLiteral("Versamento"));
        const auto& p = r.periodsOf(w.bookmark());
        std::vector<std::pair<long long, float>> got;
        double sum = 0;
        for (const Period& period : p) {
            got.emplace_back(period.giorni, period.tasso);
            EXPECT_DOUBLE_EQ(period.veMora, vb::Round(980.0 * period.tasso / 100 * static_cast<double>(period.giorni) / 365, 4));
            sum += period.veMora;
        }
        EXPECT_EQ(got, c.periods);
        EXPECT_NEAR(w.getDouble(F.importoMora.ve), sum, 1e-9);
    }
}

TEST(MortgageElaboration, LireRunLeavesLateInterestUnroundedAndDropsPeriodsWithoutAny) {
    Inputs in = plan3();
    in.lire = true;  // a Euro mortgage run in Lire: the amount financed converted
    in.rates = {{d(2005, 1, 1), 10.0f}, {d(2005, 2, 28), 12.0f}};
    pay(in, d(2005, 1, 31), 1000);
    pay(in, d(2005, 3, 30), 1000);
    Result r = run(in);
    ASSERT_TRUE(r.completed());
    EXPECT_DOUBLE_EQ(r.totals.capitaleLire, currency::EuroInLire(2940));
    EXPECT_DOUBLE_EQ(r.totals.capitaleEuro, currency::LireInEuro(currency::EuroInLire(2940)));
    wa::WorkArea& w = at(r, 3);
    const double base = currency::EuroInLire(980);
    const double expected = base * 12 / 100 * 30 / 365;
    // The 0-day period at 10 % is overwritten by the next one.
    const auto& p = r.periodsOf(w.bookmark());
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(w.getInt(F.group[0].giorni), 30);
    EXPECT_FLOAT_EQ(static_cast<float>(w.getDouble(F.group[0].pMora)), 12.0f);
    EXPECT_DOUBLE_EQ(w.getDouble(F.group[0].mora.vl), expected);
    EXPECT_DOUBLE_EQ(w.getDouble(F.importoMora.vl), expected);
    EXPECT_DOUBLE_EQ(w.getDouble(F.importoMora.ve), currency::LireInEuro(expected));
    EXPECT_EQ(w.getInt(F.group[1].giorni), 0);  // the default of a new row
    // The snapshot carries its twin, for a print in the other currency.
    EXPECT_DOUBLE_EQ(w.getDouble(F.quotaMoraM.vl), w.getDouble(F.importoMora.vl));
    EXPECT_DOUBLE_EQ(w.getDouble(F.quotaMoraM.ve), currency::LireInEuro(w.getDouble(F.quotaMoraM.vl)));
}

TEST(MortgageElaboration, AnIntervalWithoutLateInterestLeavesTheBalanceAndStateZero) {
    for (bool lire : {false, true}) {
        SCOPED_TRACE(lire);
        Inputs in = plan3();
        in.lire = lire;
        in.rates = {{d(1900, 12, 31), 0.0f}};
        in.situation = d(2005, 3, 1);
        pay(in, d(2005, 2, 28), 1000);
        Result r = run(in);
        ASSERT_TRUE(r.completed());
        wa::WorkArea& w = at(r, 1);  // the 28/02 instalment, 28 days after the unpaid first one
        EXPECT_EQ(w.getInt(F.stato), 0);
        EXPECT_EQ(w.getInt(F.giorni), 28);
        EXPECT_EQ(w.getInt(F.group[0].giorni), 28);  // kept in its group, without late interest
        EXPECT_DOUBLE_EQ(w.getDouble(F.saldo.ve), 2000);
        at(r, 2);  // the payment of the same day: no interval
        EXPECT_EQ(w.getInt(F.stato), 0);
        EXPECT_EQ(w.getInt(F.giorni), 0);
    }
}

// Instalment rows in plan order (number, due date, id) within a day, each from the run's
// currency with its twin converted, a capital quota above the instalment left as a negative
// interest quota; the situation row takes the rate of the plan's last row. A mortgage in
// Lire run in Euro has its amount financed converted before the totals are formed.
TEST(MortgageElaboration, InstalmentRowsInPlanOrderAndTotalsInTheRunsCurrency) {
    Inputs in = plan3();
    in.plan = {instalment(2, d(2005, 1, 31), 6), instalment(1, d(2005, 1, 31), 5), instalment(1, d(2005, 1, 31), 4)};
    in.plan[0].id = 1;
    in.plan[1].id = 5;
    in.plan[2].id = 3;
    in.plan[2].veQCapitale = 1200;
    in.mortgageLire = true;
    in.financed = 5692633;
    in.lire = false;
    pay(in, d(2005, 2, 10), 3000);
    Result r = run(in, engine::noProgress());
    ASSERT_EQ(r.outcome, Outcome::Completed) << r.message().toStdString();
    const struct {
        const char* rata;
        double tasso, capitale;
    } rows[] = {{"1", 4, 1200}, {"1", 5, 980}, {"2", 6, 980}};
    for (int pos = 0; pos < 3; ++pos) {
        SCOPED_TRACE(pos);
        const wa::WorkArea& w = at(r, pos);
        EXPECT_EQ(w.getText(F.numeroRata).toStdString(), rows[pos].rata);
        EXPECT_FLOAT_EQ(static_cast<float>(w.getDouble(F.pTasso)), static_cast<float>(rows[pos].tasso));
        EXPECT_DOUBLE_EQ(w.getDouble(F.importoCapitale.ve), rows[pos].capitale);
        EXPECT_DOUBLE_EQ(w.getDouble(F.importoCapitale.vl), currency::EuroInLire(rows[pos].capitale));
        EXPECT_DOUBLE_EQ(w.getDouble(F.importoInteressi.ve), 1000 - rows[pos].capitale);
        EXPECT_DOUBLE_EQ(w.getDouble(F.importoInteressi.vl), currency::EuroInLire(1000 - rows[pos].capitale));
    }
    EXPECT_EQ(at(r, 4).getDate(F.dataScadenza), in.situation);
    EXPECT_FLOAT_EQ(static_cast<float>(at(r, 4).getDouble(F.pTasso)), 6.0f);

    const Totals& t = r.totals;
    EXPECT_EQ(t.instalments, 3);
    EXPECT_DOUBLE_EQ(t.capitaleEuro, currency::LireInEuro(5692633));
    EXPECT_DOUBLE_EQ(t.totaleRateEuro, 3000);
    EXPECT_DOUBLE_EQ(t.totaleRateLire, 3 * currency::EuroInLire(1000));
    EXPECT_DOUBLE_EQ(t.interessiEuro, 3000 - currency::LireInEuro(5692633));
    EXPECT_DOUBLE_EQ(t.interessiLire, currency::EuroInLire(t.interessiEuro));
    EXPECT_DOUBLE_EQ(t.capitaleLire, currency::EuroInLire(t.capitaleEuro));
}

TEST(MortgageElaboration, EarlyStopsKeepTheRowsMadeAndEndTheProgress) {
    struct Sink : engine::ProgressSink {
        int ends = 0;
        void finished() override { ++ends; }
    };
    Sink sink;
    Inputs in = plan3();
    in.plan.clear();
    pay(in, d(2005, 1, 31), 1000);
    Result r = run(in, sink);
    EXPECT_EQ(r.outcome, Outcome::EmptyPlan);
    EXPECT_EQ(r.message(), QStringLiteral("Attenzione !!\r\nPiano di Ammortamento Vuoto \r\nImpossibile Proseguire"));
    EXPECT_EQ(sink.ends, 1);

    in = plan3();
    in.situation = d(2004, 12, 1);
    r = run(in, sink);
    EXPECT_EQ(r.outcome, Outcome::NoPayment);
    EXPECT_EQ(r.message(), QStringLiteral("Attenzione !!\r\nNessun Pagamento Registrato \r\nImpossibile Proseguire"));
    EXPECT_EQ(r.rows.recordCount(), 4);  // the instalments and the situation row
    EXPECT_EQ(sink.ends, 2);
}

// The settlement's bar: back to 0 over all the rows, one step a row, ending on the last but one.
TEST(MortgageElaboration, TheSettlementBarRunsOverTheRowsFromZero) {
    struct Sink : engine::ProgressSink {
        std::vector<std::pair<int, int>> calls;
        void progress(int value, int max, const QString&) override { calls.emplace_back(value, max); }
    };
    Sink sink;
    Inputs in = plan3();
    pay(in, d(2005, 2, 10), 500);
    const Result r = run(in, sink);
    ASSERT_EQ(r.outcome, Outcome::Completed);
    const int rows = r.rows.recordCount();
    ASSERT_EQ(rows, 5);  // three instalments, the payment, the situation row
    std::vector<std::pair<int, int>> settlement;
    for (auto it = sink.calls.rbegin(); it != sink.calls.rend() && it->second == rows; ++it)
        settlement.insert(settlement.begin(), *it);
    const std::vector<std::pair<int, int>> expected = {{0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}};
    EXPECT_EQ(settlement, expected);
}

TEST(MortgageElaboration, WorkAreaLayout) {
    wa::WorkArea w = createWorkArea();
    EXPECT_EQ(w.fieldCount(), kFieldCount);
    EXPECT_EQ(w.fieldDef(214).name, QStringLiteral("Descrizione"));
    EXPECT_EQ(w.fieldDef(8).name, QStringLiteral("XXX_VEQuotaInteressi"));
    EXPECT_EQ(w.fieldDef(54).name, QStringLiteral("XXX_DataInizio0"));
    EXPECT_GE(w.fieldIndex(u"XXX_VEMora19"), 0);
    EXPECT_EQ(w.fieldIndex(u"XXX_Giorni20"), -1);
    addRow(w);
    EXPECT_EQ(w.getInt(F.stato), 2);
    EXPECT_EQ(w.getText(F.descrizione), QStringLiteral(" "));
    EXPECT_TRUE(w.isNull(F.numeroRata));
    EXPECT_TRUE(w.isNull(F.saldo.ve));
    EXPECT_FALSE(w.isNull(F.group[9].mora.ve));
    EXPECT_TRUE(w.isNull(F.group[9].capitale.ve));
    EXPECT_TRUE(w.isNull(F.group[10].giorni));
}

}  // namespace

namespace {

// A payment of everything owed leaves nothing outstanding and nothing accrues till the next
// instalment; an early payment is a credit that the first instalment takes, interest first,
// and late interest then runs on what is left of it.
TEST(MortgageElaboration, NothingAccruesOnceEverythingIsPaidAndAnEarlyCreditLeavesTheRestDue) {
    // A payment that settles everything owed; then nothing accrues till the next instalment.
    {
        Inputs in = plan3();
        in.plan.resize(2);
        in.situation = d(2005, 2, 20);
        const double mora = vb::Round(980.0 * 10 / 100 * 10 / 365, 4);
        pay(in, d(2005, 2, 10), 1000 + mora);
        Result r = run(in);
        ASSERT_TRUE(r.completed());
        // 31/1 instalment, 10/2 payment, 20/2 situation, 28/2 instalment
        wa::WorkArea& w = at(r, 1);
        EXPECT_EQ(w.getInt(F.giorni), 10);
        EXPECT_DOUBLE_EQ(w.getDouble(F.importoMora.ve), mora);
        EXPECT_EQ(w.getDouble(F.quotaMora.ve), 0);
        EXPECT_EQ(w.getDouble(F.quotaInteressi.ve), 0);
        EXPECT_EQ(w.getDouble(F.quotaCapitale.ve), 0);
        EXPECT_EQ(w.getDouble(F.saldo.ve), 0);
        EXPECT_DOUBLE_EQ(w.getDouble(F.importoTotaleR.ve), 1000 + mora);
        at(r, 2);
        EXPECT_EQ(w.getInt(F.giorni), 0);
        EXPECT_EQ(w.getInt(F.stato), 2);
        EXPECT_EQ(w.getDouble(F.importoMora.ve), 0);
        at(r, 3);
        EXPECT_EQ(w.getInt(F.giorni), 0);
        EXPECT_EQ(w.getDouble(F.importoMora.ve), 0);
        EXPECT_DOUBLE_EQ(w.getDouble(F.saldo.ve), 1000);
        EXPECT_DOUBLE_EQ(w.getDouble(F.saldo.vl), currency::EuroInLire(1000));
        EXPECT_DOUBLE_EQ(w.getDouble(F.debito.vl), currency::EuroInLire(1000));
        EXPECT_DOUBLE_EQ(w.getDouble(F.capitaleResiduo.vl), currency::EuroInLire(w.getDouble(F.capitaleResiduo.ve)));
        EXPECT_DOUBLE_EQ(w.getDouble(F.capitaleResiduo.ve), 2940 - 980);
        EXPECT_DOUBLE_EQ(w.getDouble(F.interessiResiduo.ve), (2000.0 - 2940) - 20);
    }
    // A payment before the first due date: a credit; the first instalment takes it,
    // interest first; late interest from then on on the capital left.
    {
        Inputs in = plan3();
        in.plan.resize(2);
        in.situation = d(2005, 2, 20);
        pay(in, d(2005, 1, 10), 100);
        Result r = run(in);
        ASSERT_TRUE(r.completed());
        wa::WorkArea& w = at(r, 0);
        EXPECT_TRUE(w.isNull(F.numeroRata));
        EXPECT_DOUBLE_EQ(w.getDouble(F.saldo.ve), -100);
        EXPECT_EQ(w.getDouble(F.importoTotaleR.ve), 0);
        at(r, 1);
        EXPECT_EQ(w.getInt(F.giorni), 0);
        EXPECT_DOUBLE_EQ(w.getDouble(F.quotaInteressiR.ve), 20);
        EXPECT_DOUBLE_EQ(w.getDouble(F.quotaCapitaleR.ve), 80);
        EXPECT_DOUBLE_EQ(w.getDouble(F.saldo.ve), 900);
        EXPECT_DOUBLE_EQ(w.getDouble(F.quotaCapitale.ve), 900);
        EXPECT_DOUBLE_EQ(w.getDouble(F.quotaInteressi.ve), 0);
        at(r, 2);  // situation row, 20 days later
        EXPECT_EQ(w.getInt(F.giorni), 20);
        EXPECT_DOUBLE_EQ(w.getDouble(F.importoMora.ve), vb::Round(900.0 * 10 / 100 * 20 / 365, 4));
        EXPECT_EQ(w.getText(F.numeroRata), QStringLiteral("1"));
    }
}
}  // namespace
