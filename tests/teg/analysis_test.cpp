/*
 * Checks the engine that recalculates an account's interest from its movements and splits the
 * booked interest into components. context() builds an account for 2005 with movements, rate
 * tables, periods and quarters, and runPass() turns it into day rows closed by a totals row. The
 * decomposition repeats such passes, leaving out more movement types step by step, and takes
 * components as differences between their interest. Phases share one AnalysisResults, so phaseD
 * has to follow the phase whose totals it reads. Expected figures are worked out by hand as
 * balance x days x rate / 365.
 */
#include "platform/prompt_double.h"
#include "teg/analysis.h"
#include "teg_fixture.h"
#include "common/message_box.h"

#include <gtest/gtest.h>

using namespace teg;
using namespace tegtest;

namespace {

// Builds a rate table from pairs of start date and percentage. Ids run from 1 in the order given;
// the percentage goes into the first of the four rates and the others stay 0.
engine::RateTable table(std::initializer_list<std::pair<vb::Date, double>> rows) {
    engine::RateTable t;
    long long id = 1;
    for (const auto& [from, rate] : rows) {
        engine::RateRow r;
        r.id = id++;
        r.from = from;
        r.terms.rate = {rate, 0, 0, 0};
        t.rows.push_back(r);
    }
    return t;
}

// Debit 10 % from 01/01/2005 (band 1 open), credit 0 %, no withholding, year 2005.
AnalysisContext context(wa::WorkArea movements, engine::RateTable debito = table({{d(1, 1, 2005), 10}})) {
    AnalysisContext ctx;
    ctx.rstMovimenti = std::move(movements);
    ctx.tipi = {{1, "MGE", ""}, {2, "COB", ""}, {3, "SPE", ""}, {4, "AIN", ""},
                {5, "SAI", ""}, {6, "COC", ""}, {7, "CMS", ""}};
    ctx.tassiCredito = table({{d(1, 1, 2005), 0}});
    ctx.tassiDebito = std::move(debito);
    ctx.bancaDal = ctx.tegDal = d(1, 1, 2005);
    ctx.bancaAl = ctx.tegAl = d(31, 12, 2005);
    // The quarters are built last because they need the movements and periods set above. A test
    // that changes a period on the returned context keeps the quarters made here. The prompt is
    // local, so a box shown during this step does not reach the test's own prompt.
    prompt::ScriptedPrompt p;
    ctx.trimestri = quarterTable(quarterSpan(ctx.rstMovimenti), ctx, p);
    return ctx;
}

// Plan of a pass by value date over the bank period. typeMask names the types to leave out, not
// those to keep: with 2, 5 and 6 given, types such as 1, 3, 4, 7 and 19 still count.
PassPlan byValueWithRates(const AnalysisContext& ctx, bool capitalise) {
    return {ctx.bancaDal, ctx.bancaAl, typeMask({2, 5, 6}), DateBasis::Value, false, true, capitalise};
}

}  // namespace

// The first quarter has 81 days, 10/01 to 31/03 with both ends counted: 10,000 x 81 x 10 % / 365 =
// 221.92. The second earns on 10,221.92 for 91 days (254.85), the third on 10,476.77 for 92 days
// (264.07), which leads to the 10,740.84 of the last quarter.
TEST(TegBankRecalculation, CapitalisesEveryQuarterOnTheBalanceInForce) {
    AnalysisContext ctx = context(movements({{d(10, 1, 2005), d(10, 1, 2005), -10000},
                                             {d(15, 10, 2005), d(15, 10, 2005), 10000}}));
    prompt::ScriptedPrompt p;
    const PassRun run = runPass(ctx, byValueWithRates(ctx, true), engine::noProgress(), p);
    ASSERT_TRUE(run.ok);
    // Collects the days on which interest was capitalised, without the totals row. Amounts are
    // compared as displayed text with a decimal comma, so they must agree to the cent.
    std::vector<std::pair<vb::Date, QString>> capitalised;
    for (const GiornoTEG& g : run.rows)
        if (!g.isTotal && g[G::XXX_Capitalizzazione] != 0) capitalised.push_back({g.date, g.veInteressiCap});
    // The last quarter runs to 31/12: 10,740.84 for 14 days (41.20), 740.84 from 15/10
    // for 77 days (15.63) and on 31/12 (0.20).
    const std::vector<std::pair<vb::Date, QString>> expected = {{d(31, 3, 2005), "-221,92"},
                                                               {d(30, 6, 2005), "-254,85"},
                                                               {d(30, 9, 2005), "-264,07"},
                                                               {d(31, 12, 2005), "-57,03"}};
    EXPECT_EQ(capitalised, expected);
    // The totals row is the last one: 221.92 + 254.85 + 264.07 + 57.03 = 797.87.
    EXPECT_NEAR(run.rows.back()[G::XXX_VEInteresseD], 797.87, 1e-9);
    EXPECT_TRUE(p.calls().empty());
}

// The first debt lasts 59 days, 10/01 to 09/03, and earns 16.16. The balance is zero when the
// quarter ends, so from April the capitalised interest is the whole balance and needs a day row of
// its own, though no movement falls on 01/04.
TEST(TegBankRecalculation, InterestCapitalisedOnAZeroBalanceEarnsFromTheNextDay) {
    AnalysisContext ctx = context(movements({{d(10, 1, 2005), d(10, 1, 2005), -1000},
                                             {d(10, 3, 2005), d(10, 3, 2005), 1000},
                                             {d(10, 5, 2005), d(10, 5, 2005), -500}}));
    prompt::ScriptedPrompt p;
    const PassRun run = runPass(ctx, byValueWithRates(ctx, true), engine::noProgress(), p);
    ASSERT_TRUE(run.ok);
    // 16.16 capitalised on 31/03 earns from 01/04 to 09/05 (39 days): 0.17.
    const auto april = std::find_if(run.rows.begin(), run.rows.end(), [](const GiornoTEG& g) { return g.date == d(1, 4, 2005); });
    // Fatal, because the iterator is dereferenced next.
    ASSERT_NE(april, run.rows.end());
    EXPECT_DOUBLE_EQ((*april)[G::XXX_VESaldi], -16.16);
    EXPECT_EQ((*april)[G::XXX_Giorni], 39);
    // The row keeps its interest unrounded, about 0.1727. The quarter adds cents instead: 0.17 +
    // 7.21 + 0.14 = 7.52, where the unrounded figures would come to 7.53.
    EXPECT_NEAR((*april)[G::XXX_VEInteresseD], 16.16 * 39 * 0.1 / 365, 1e-9);
    // Then 516.16 from 10/05 for 51 days (7.21) and on 30/06 (0.14); 523.68 for 91 days
    // (13.06) and on 30/09 (0.14); 536.88 for 91 days (13.39) and on 31/12 (0.15).
    std::vector<std::pair<vb::Date, QString>> capitalised;
    for (const GiornoTEG& g : run.rows)
        if (!g.isTotal && g[G::XXX_Capitalizzazione] != 0) capitalised.push_back({g.date, g.veInteressiCap});
    const std::vector<std::pair<vb::Date, QString>> expected = {
        {d(31, 3, 2005), "-16,16"}, {d(30, 6, 2005), "-7,52"}, {d(30, 9, 2005), "-13,20"}, {d(31, 12, 2005), "-13,54"}};
    EXPECT_EQ(capitalised, expected);
}

// The rate rises on 01/03, while the balance is zero between 10/02 and 10/04, so the change must
// add no interest. The total sums amounts already rounded to the cent, 8.49 + 43.56 + 0.16 =
// 52.21; unrounded they would give 52.219.
TEST(TegDecomposition, RateChangeAfterABalanceBroughtToZeroEarnsNothing) {
    AnalysisContext ctx = context(movements({{d(10, 1, 2005), d(10, 1, 2005), -1000},
                                             {d(10, 2, 2005), d(10, 2, 2005), 1000},
                                             {d(10, 4, 2005), d(10, 4, 2005), -500}}),
                                  table({{d(1, 1, 2005), 10}, {d(1, 3, 2005), 12}}));
    prompt::ScriptedPrompt p;
    const PassRun run = runPass(ctx, byValueWithRates(ctx, false), engine::noProgress(), p);
    ASSERT_TRUE(run.ok);
    // 1,000.00 for 31 days at 10 % (8.49); then 500.00 from 10/04 for 265 days at 12 %
    // (43.56) and on 31/12 (0.16).
    EXPECT_NEAR(run.rows.back()[G::XXX_VEInteresseD], 52.21, 1e-9);
}

// bankCheck takes the recalculated and the booked interest, and d is their difference as a
// percentage of the recalculated one: for 99.98 it is (100 - 99.98) / 100 x 100 = 0.02. A
// difference of 0.01 passes, 0.02 asks the user, and 100 is refused with either sign.
TEST(TegDecomposition, BankCheckThresholds) {
    const struct {
        double booked;
        double d;
        BankVerdict verdict;
    } cases[] = {{99.99, 0.01, BankVerdict::Pass},
                 {99.98, 0.02, BankVerdict::Ask},
                 {0, 100, BankVerdict::Refuse},
                 {200, -100, BankVerdict::Refuse},
                 {100, 0, BankVerdict::Pass}};
    for (const auto& c : cases) {
        const BankCheck b = bankCheck(100, c.booked);
        // This match needs a rounded d: in double precision 100 - 99.99 is 0.01 plus about 5e-15,
        // too far off for EXPECT_DOUBLE_EQ.
        EXPECT_DOUBLE_EQ(b.d, c.d) << c.booked;
        EXPECT_EQ(b.verdict, c.verdict) << c.booked;
    }
    // The recalculated interest is the divisor of the percentage, so 0 needs a case of its own.
    EXPECT_EQ(bankCheck(0, 50).verdict, BankVerdict::Pass) << "nothing recalculated: d stays 0";
}

// The components form a chain: the first is booked less recalculated interest, the following ones
// are the drops from one variant to the next, and the last is the interest left by booking date.
// The intermediate figures cancel out, so the sum is the booked interest whatever the movements
// are.
TEST(TegDecomposition, ComponentsAddUpToTheBookedInterestMemberByMember) {
    for (bool lire : {false, true}) {
        SCOPED_TRACE(lire ? "Lire run" : "Euro run");
        // A movement is given as booking date, value date, amount and type. Type 3 feeds the other
        // fees, 19 the quarterly charges and 4 another kind that stays in through the variants;
        // type 7, the CMS, is absent on purpose.
        AnalysisContext ctx = context(movements({{d(10, 1, 2005), d(12, 1, 2005), -5000, 1},
                                                 {d(20, 2, 2005), d(20, 2, 2005), -50, 3},
                                                 {d(31, 3, 2005), d(31, 3, 2005), -20, 19},
                                                 {d(5, 4, 2005), d(1, 4, 2005), 2000, 4}}));
        ctx.lire = lire;
        AnalysisResults r;
        r.interessiDE = 100;
        r.interessiDL = 193627;
        // The booked debit interest in the currency of the run. The Euro and Lire members are both
        // set in either run, 100 x 1936.27 = 193,627, and both sets of components are checked.
        r.tInteressiD = lire ? r.interessiDL : r.interessiDE;
        r.tassi.tTEG = 10;
        prompt::ScriptedPrompt p;
        p.queueAnswer(prompt::Yes);
        ASSERT_TRUE(TEG_Scomposizione(ctx, r, engine::noProgress(), p));
        const Decomposition& s = r.scomposizione;
        EXPECT_TRUE(s.Check1);
        EXPECT_NEAR(s.QuotaTotaleE, 100, 1e-9);
        EXPECT_NEAR(s.QuotaTotaleL, 193627, 1e-6);
        EXPECT_DOUBLE_EQ(s.QuotaAnatocisticiE, 100 - s.IntRicValutaE) << "Euro booked less Euro recalculated";
        EXPECT_DOUBLE_EQ(s.QuotaAnatocisticiL, 193627 - s.IntRicValutaL);
        EXPECT_DOUBLE_EQ(s.QuotaCMSE, 0) << "no CMS movement";
        EXPECT_GT(s.QuotaSpeseTrimestraliE, 0);
        EXPECT_GT(s.QuotaSpeseVarieE, 0);
        // By value date the debt of 5,000 starts two days later and the credit of 2,000 counts
        // four days earlier; both lower the interest, so the component turns negative.
        EXPECT_LT(s.QuotaGiorniValutaE, 0) << "value dates later than booking dates earn less";
        // The shares split the TEG in proportion to the booked interest, so the full 100 gives
        // back the whole 10.
        EXPECT_DOUBLE_EQ(s.TEGQuotaTotale, 10);
    }
}

// One movement of each kind, each alone behind one component, worked out by hand at 10 %
// (365.00 owed earns 0.10 a day, every day to 31/12 counted): a variant that took the
// wrong types, dates or period, or a component formed from the wrong results, moves a
// figure.
TEST(TegDecomposition, EachComponentAndShareOnAnAccountWorkedByHand) {
    // At 10 % the 3,650 earns 1.00 a day, so 365 value days give 365 and the 355 days from the
    // booking date give 355. The 730 earns 0.20 a day, 6.20 in 31 days.
    AnalysisContext ctx = context(movements({{d(11, 1, 2005), d(1, 1, 2005), -3650, 1},  // 10 value days
                                             {d(1, 7, 2005), d(1, 7, 2005), -365, 7},     // 184 days
                                             {d(1, 10, 2005), d(1, 10, 2005), -365, 19},  // 92 days
                                             {d(1, 12, 2005), d(1, 12, 2005), -730, 3}}));  // 31 days
    AnalysisResults r;
    r.interessiDE = r.tInteressiD = 420;
    r.interessiDL = 420 * 1936.27;
    r.tassi.tTEG = 11.5;
    prompt::ScriptedPrompt p;
    p.queueAnswer(prompt::Yes);  // the bank's capitalised recalculation differs
    ASSERT_TRUE(TEG_Scomposizione(ctx, r, engine::noProgress(), p));
    const Decomposition& s = r.scomposizione;
    // The chain runs 420, 398.80, 380.40, 371.20, 365, 355, and A to E are its successive drops,
    // with F the 355 that remains. A wrong figure inside the chain therefore shows up in two
    // neighbouring components.
    const struct {
        const char* what;
        double got, expected;
    } euro[] = {
        {"by value date, types 1 3 4 7 19: 365 + 18.40 + 9.20 + 6.20", s.IntRicValutaE, 398.8},
        {"without the CMS", s.IntRicNoCMSE, 380.4},
        {"without the quarterly charges", s.IntRicNoSPTE, 371.2},
        {"without the other fees", s.IntRicNoSPVE, 365},
        {"A: booked less by value date", s.QuotaAnatocisticiE, 21.2},
        {"B: the CMS", s.QuotaCMSE, 18.4},
        {"C: the quarterly charges", s.QuotaSpeseTrimestraliE, 9.2},
        {"D: the other fees", s.QuotaSpeseVarieE, 6.2},
        {"E: the ten value days", s.QuotaGiorniValutaE, 10},
        {"F: by booking date from 11/01", s.QuotaDataOperazioneE, 355},
        {"total", s.QuotaTotaleE, 420},
    };
    for (const auto& c : euro) EXPECT_NEAR(c.got, c.expected, 1e-9) << c.what;
    // Each share: component / booked x TEG, to 3 decimals.
    const struct {
        const char* what;
        double got, expected;
    } shares[] = {{"A 0.58048", s.TEGQuotaAnatocistici, 0.58},   {"B 0.50381", s.TEGQuotaCMS, 0.504},
                  {"C 0.25190", s.TEGQuotaSpeseTrimestrali, 0.252}, {"D 0.16976", s.TEGQuotaSpeseVarie, 0.17},
                  {"E 0.27381", s.TEGQuotaGiorniValuta, 0.274},     {"F 9.72024", s.TEGQuotaDataOperazione, 9.72},
                  {"total", s.TEGQuotaTotale, 11.5}};
    // Worked for A: 21.20 / 420 x 11.5 = 0.58048, rounded to 0.58. The label holds the figure
    // before rounding, the table the one expected.
    for (const auto& c : shares) EXPECT_DOUBLE_EQ(c.got, c.expected) << c.what;
    // The Lire members from each row's interest in whole Lire, a row running to the next
    // movement's day: 181.00 (350,465), 101.20 (195,951), 73.20 (141,735), 42.00 (81,323)
    // and 1.40 on 31/12 (2,711); without the CMS 273.00, 67.10, 39.00 and 1.30.
    EXPECT_DOUBLE_EQ(s.IntRicValutaL, 350465 + 195951 + 141735 + 81323 + 2711);
    // 772,185 less 736,558 leaves 35,627 Lire. Without the type 7 movement no row starts on 01/07,
    // so the 181 and 92 days merge into one row of 273 and the rounding to whole Lire falls on
    // different amounts. Converting the Euro component would not reproduce this sum.
    EXPECT_DOUBLE_EQ(s.QuotaCMSL, s.IntRicValutaL - (528602 + 129924 + 75515 + 2517));
    EXPECT_DOUBLE_EQ(s.QuotaAnatocisticiL, 420 * 1936.27 - s.IntRicValutaL);
    // The first component is taken from the booked figure, so it absorbs the rounding of the rows
    // and the Lire total still equals the interest booked.
    EXPECT_NEAR(s.QuotaTotaleL, 420 * 1936.27, 1e-6);
}

// A variant without rows must stop the chain and not count as zero interest, which would credit
// the whole amount to the CMS.
TEST(TegDecomposition, AFailedVariantStopsWithTheFlagCleared) {
    // Only CMS debits: the variant without CMS has no day rows.
    AnalysisContext ctx = context(movements({{d(10, 1, 2005), d(10, 1, 2005), -1000, 7}}));
    AnalysisResults r;
    r.interessiDE = r.tInteressiD = 0.27;  // one day on 1000.00 at 10 %
    prompt::ScriptedPrompt p;
    EXPECT_FALSE(TEG_Scomposizione(ctx, r, engine::noProgress(), p));
    const Decomposition& s = r.scomposizione;
    EXPECT_FALSE(s.Check1);
    // The value date variant had already run and its result stays, while the components below were
    // not formed and keep their 0.
    EXPECT_GT(s.IntRicValutaE, 0);
    EXPECT_EQ(s.QuotaCMSE, 0);
    EXPECT_EQ(s.QuotaGiorniValutaE, 0);
    EXPECT_EQ(s.QuotaTotaleE, 0);
}

TEST(TegDecomposition, RefusalAndQuestionBoxes) {
    const wa::WorkArea mov = movements({{d(10, 1, 2005), d(10, 1, 2005), -1000},
                                        {d(10, 4, 2005), d(10, 4, 2005), 1000}});
    // The bank's recalculation, 1,000.00 at 10 % from 10/01 with the quarters' interest
    // capitalised, against the interest booked; the difference as a share of the
    // recalculation: 100 - 5 / 26.50 x 100.
    const QString head = QStringLiteral("Attenzione !!\r\nRilevata una differenza del \t%1% tra\r\n"
                                        "Interessi Netti Ricalcolati \t26,50\r\n"
                                        "Interessi Netti Registrati  \t%2\r\n"
                                        "Controllare le 'Tabelle Tassi a Credito e Debito del C/C'\r\n");
    const QString question = QStringLiteral("Proseguire Comunque nella Scomposizione ?");
    // With nothing booked the difference is 100 % and the decomposition is refused: the box asks
    // nothing, and the Yes queued for that case does not change the result. With 5.00 booked the
    // same box ends in a question, and the answer decides.
    const struct {
        double booked;
        size_t boxes;
        bool answerYes, result;
        QString box;
    } cases[] = {{0, 1, true, false, head.arg("100,000", "0,00") + QStringLiteral("Impossibile eseguire la scomposizione ")},
                 {5, 1, false, false, head.arg("81,132", "5,00") + question},
                 {5, 1, true, true, head.arg("81,132", "5,00") + question}};
    for (const auto& c : cases) {
        AnalysisContext ctx = context(mov);
        AnalysisResults r;
        r.tInteressiD = c.booked;
        prompt::ScriptedPrompt p;
        // Queued before the call, which consumes it when the question is asked.
        p.queueAnswer(c.answerYes ? prompt::Yes : prompt::No);
        EXPECT_EQ(TEG_ScomposizioneBanca(ctx, r, engine::noProgress(), p), c.result) << c.booked;
        ASSERT_EQ(p.calls().size(), c.boxes);
        EXPECT_EQ(p.calls()[0].text.toStdString(), c.box.toStdString());
        EXPECT_EQ(p.calls()[0].icon, prompt::Icon::Exclamation);
    }
}

// A run-time error of the bank's recalculation (here in showing its figures) ends it with
// its own box, without a line break after the operation, and stops the decomposition.
TEST(TegDecomposition, AnErrorOfTheBanksRecalculationShowsItsOwnBox) {
    AnalysisContext ctx = context(movements({{d(10, 1, 2005), d(10, 1, 2005), -1000}}));
    // Stands in for the caller's display of the two interest figures, the last argument of the
    // error being the description that the box repeats.
    ctx.mostraRicalcolo = [](double, double) { throw vb::Error(13, QStringLiteral("Tipo non corrispondente")); };
    AnalysisResults r;
    r.tInteressiD = 5;
    prompt::ScriptedPrompt p;
    EXPECT_FALSE(TEG_ScomposizioneBanca(ctx, r, engine::noProgress(), p));
    // A single box: the error ends the step before the difference is judged. Otherwise 5.00 booked
    // against interest on 1,000.00 for most of a year would bring up the difference box.
    ASSERT_EQ(p.calls().size(), 1u);
    EXPECT_EQ(p.calls()[0].text.toStdString(),
              "Errore: D\r\nTipo non corrispondente\r\nOperazione: Ricalcolo Interessi secondo la Banca");
    EXPECT_EQ(p.calls()[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(p.calls()[0].title, "VOR");
}

TEST(TegPhases, CreditDifferenceToTheCent) {
    // The tolerance is one unit of the currency's smallest amount: 1 Lira or 0.01 Euro. A
    // difference equal to it gives no notice, a larger one does, in either direction as the last
    // case shows.
    const struct {
        double c, v;
        bool lire, notice;
    } cases[] = {{101.5, 100, true, true}, {101, 100, true, false}, {100.02, 100, false, true},
                 {100.01, 100, false, false}, {100, 100.02, false, true}};
    // 100.01 - 100 comes out slightly above 0.01 in double precision, so a plain comparison with
    // 0.01 would wrongly give a notice.
    for (const auto& c : cases) EXPECT_EQ(creditDifference(c.c, c.v, c.lire), c.notice) << c.c << " " << c.v;
}

TEST(TegPhases, QuarterColumnsSumToThePassTotalsWithValueDaysBeforeTheFirstBooking) {
    // The debt counts from 28/03 by value date but is booked on 03/04. Its first four days, worth
    // 4,000, belong to the first quarter, and they would be missing from the columns if the
    // quarter table began with the quarter of the first booking.
    AnalysisContext ctx = context(movements({{d(3, 4, 2005), d(28, 3, 2005), -1000},
                                             {d(20, 4, 2005), d(20, 4, 2005), 1000}}));
    AnalysisResults r;
    prompt::ScriptedPrompt p;
    ASSERT_TRUE(phaseC(ctx, r, engine::noProgress(), p));
    double quarters = 0;
    // salvati stores four figures for each pass side by side, so the pass number times 4 plus the
    // figure's index picks one column.
    for (const Trimestre& q : ctx.trimestri.rows()) quarters += q.salvati[static_cast<int>(Passaggio::ABDV) * 4 + VENumeriD];
    EXPECT_DOUBLE_EQ(quarters, r.banca.numeriDE);
    // 1,000 for the 23 days from 28/03 to 19/04; the credit of 20/04 brings the balance to zero.
    EXPECT_DOUBLE_EQ(r.banca.numeriDE, 23000);
}

TEST(TegPhases, PhaseDReadsTheChargesOfTheLastTotals) {
    // The amounts differ from type to type, so a charge read from the wrong type changes a figure.
    // Type 2 occurs as a debit of 30 and as a credit of 1, which must stay apart.
    AnalysisContext ctx = context(movements({{d(10, 1, 2005), d(10, 1, 2005), -1000, 1},
                                             {d(31, 3, 2005), d(31, 3, 2005), -30, 2},
                                             {d(31, 3, 2005), d(31, 3, 2005), -4, 7},
                                             {d(31, 3, 2005), d(31, 3, 2005), -15, 19},
                                             {d(31, 3, 2005), d(31, 3, 2005), -2, 3},
                                             {d(31, 3, 2005), d(31, 3, 2005), 1, 2}}));
    AnalysisResults r;
    prompt::ScriptedPrompt p;
    ASSERT_TRUE(phaseC(ctx, r, engine::noProgress(), p));
    phaseD(ctx, r);
    EXPECT_DOUBLE_EQ(r.tInteressiD, 30);
    EXPECT_DOUBLE_EQ(r.tInteressiC, 1);
    EXPECT_DOUBLE_EQ(r.tCMS, 4);
    EXPECT_DOUBLE_EQ(r.tSpeseTrimestrali, 15);
    EXPECT_DOUBLE_EQ(r.tSpeseVarie, 2);
    // 30 + 4 + 15 + 2: the interest credited is not deducted here, while the debits below are
    // reduced by it.
    EXPECT_DOUBLE_EQ(r.tCompetenzeTotali, 51);
    EXPECT_DOUBLE_EQ(r.tAddebitiV, 1000 + 30 + 4 + 15 + 2 - 1);
}

// Phase C reaches no totals: phase D reads phase A's, and no credit difference is noticed,
// since this run has no bank credits to set against phase A's 500.
TEST(TegPhases, WithoutPhaseCTotalsPhaseDReadsPhaseAsAndNoCreditDifferenceIsNoticed) {
    AnalysisContext ctx = context(movements({{d(10, 1, 2005), d(10, 1, 2005), -1000, 1},
                                             {d(20, 2, 2005), d(20, 2, 2005), -250, 4},
                                             {d(31, 3, 2005), d(31, 3, 2005), -30, 2},
                                             {d(5, 4, 2005), d(5, 4, 2005), 500, 1}}));
    // Changed after context() returned, so only the bank period moves to 2006; phase A works on
    // the unchanged TEG period and still finds its movements.
    ctx.bancaDal = d(1, 1, 2006);  // no movement has a value date in the bank period
    ctx.bancaAl = d(31, 12, 2006);
    AnalysisResults r;
    prompt::ScriptedPrompt p;
    ASSERT_TRUE(phaseA(ctx, r, engine::noProgress(), p));
    EXPECT_TRUE(r.totaliA);
    EXPECT_DOUBLE_EQ(r.tAccreditiC, 500);
    // One digit for each type, counted from 1, with 1 marking a type left out. Here 2, 3, 5, 6, 7
    // and 19 are out, so phase A works on types 1 and 4.
    EXPECT_EQ(r.sTipiMovimento, "01101110000000000010");
    EXPECT_FALSE(phaseC(ctx, r, engine::noProgress(), p));
    // Phase C leaves out just types 5 and 6. The changed text proves that it set its own types
    // before it failed, so the missing totals come from its lack of rows.
    EXPECT_EQ(r.sTipiMovimento, "00001100000000000000") << "phase C was reached";
    EXPECT_FALSE(r.totaliC);
    EXPECT_EQ(r.tAccreditiV, 0) << "not this run's figure";
    EXPECT_FALSE(r.differenzaAccrediti);
    // Looks through the boxes of both phases, since other boxes may be shown and only the one on
    // credits is excluded.
    for (const auto& call : p.calls()) EXPECT_FALSE(call.text.contains("Totale Accrediti")) << call.text.toStdString();
    phaseD(ctx, r);
    EXPECT_DOUBLE_EQ(r.tCompetenzeAltriRapporti, 250) << "phase A's totals";
    EXPECT_DOUBLE_EQ(r.tCompetenzeTotali, 250);
    // The 30 of type 2 is among the types phase A leaves out, so it cannot reach these totals.
    EXPECT_EQ(r.tInteressiD, 0) << "phase A keeps no debit interest";
}

TEST(TegDecomposition, AVariantRunAgainAloneGivesTheSameComponentAndItsRows) {
    AnalysisContext ctx = context(movements({{d(10, 1, 2005), d(12, 1, 2005), -5000, 1},
                                             {d(20, 2, 2005), d(20, 2, 2005), -50, 3},
                                             {d(5, 4, 2005), d(1, 4, 2005), 2000, 4}}));
    AnalysisResults r;
    r.interessiDE = r.tInteressiD = 100;
    r.tassi.tTEG = 10;
    prompt::ScriptedPrompt p;
    ASSERT_TRUE(TEG_Scomposizione(ctx, r, engine::noProgress(), p));
    // A copy, because the second run writes into the same r.scomposizione.
    const Decomposition before = r.scomposizione;
    ASSERT_TRUE(TEG_ScomposizioneNoSPV(ctx, r, engine::noProgress(), p));
    EXPECT_DOUBLE_EQ(r.scomposizione.QuotaSpeseVarieE, before.QuotaSpeseVarieE);
    // Without this check the equality above would also hold if both runs gave 0.
    EXPECT_GT(before.QuotaSpeseVarieE, 0);
    ASSERT_FALSE(r.ultimiGiorni.empty());
    EXPECT_TRUE(r.ultimiGiorni.back().isTotal);
    // ultimiGiorni holds the day rows of the latest run, so its totals row has to carry the
    // interest of this variant and not that of the last one in the full decomposition.
    EXPECT_DOUBLE_EQ(r.ultimiGiorni.back()[G::XXX_VEInteresseD], before.IntRicNoSPVE) << "the rows shown are its own";
}

TEST(TegPasses, TheBalanceCountsToThePeriodsLastDay) {
    AnalysisContext ctx = context(movements({{d(1, 1, 2005), d(1, 1, 2005), -1000},
                                             {d(20, 2, 2005), d(20, 2, 2005), 400}}));
    // Shortens the period after the context is built; the plan below takes this date as its end.
    ctx.tegAl = d(31, 3, 2005);
    prompt::ScriptedPrompt p;
    const PassRun run =
        runPass(ctx, {ctx.tegDal, ctx.tegAl, typeMask({5, 6}), DateBasis::Booking}, engine::noProgress(), p);
    ASSERT_TRUE(run.ok);
    const struct {
        vb::Date date;
        int giorni;
        double saldo;
    } expected[] = {{d(1, 1, 2005), 50, -1000}, {d(20, 2, 2005), 39, -600}, {d(31, 3, 2005), 1, -600}};
    // A row counts the days up to the next row's date, so 01/01 has 50 and 20/02 has 39. The
    // closing row adds the last day itself, which would otherwise be lost.
    ASSERT_EQ(run.rows.size(), std::size(expected) + 1) << "and the totals row";
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(run.rows[i].date, expected[i].date);
        EXPECT_EQ(run.rows[i][G::XXX_Giorni], expected[i].giorni) << i;
        EXPECT_DOUBLE_EQ(run.rows[i][G::XXX_VESaldi], expected[i].saldo) << i;
    }
    // 1,000.00 x 50 + 600.00 x 40.
    EXPECT_DOUBLE_EQ(run.numeri.numeriDE, 74000);
    // 50 + 39 + 1, the days from 01/01 to 31/03 with both ends counted.
    EXPECT_EQ(run.numeri.giorniD, 90);
}

// The balance stays negative from the first movement to the end in these passes, so the days in
// debit must cover the whole stretch. That makes giorniD a direct test that no day is dropped or
// counted twice.
TEST(TegPasses, EveryPassEndsOnItsPeriodsLastDay) {
    // Owed from 10/01 (value 12/01) to the end; the last movement on 20/05 (value 18/05).
    AnalysisContext ctx = context(movements({{d(10, 1, 2005), d(12, 1, 2005), -5000, 1},
                                             {d(20, 2, 2005), d(20, 2, 2005), -50, 3},
                                             {d(31, 3, 2005), d(31, 3, 2005), -20, 19},
                                             {d(31, 3, 2005), d(31, 3, 2005), -10, 7},
                                             {d(20, 5, 2005), d(18, 5, 2005), 2000, 4}}));
    // With equal ends, a pass that took the other period's last day would go unnoticed.
    ctx.bancaAl = d(30, 11, 2005);  // the two periods end apart
    // The letters are those of the components. E has no pass of its own, being the difference
    // between the results of D and F.
    const struct {
        const char* pass;
        PassPlan plan;
    } passes[] = {
        {"booking date, MGE+AIN", {ctx.tegDal, ctx.tegAl, typeMask({2, 3, 5, 6, 7, 19}), DateBasis::Booking, true}},
        {"value date, MGE+AIN", {ctx.bancaDal, ctx.bancaAl, typeMask({2, 3, 5, 6, 7, 19}), DateBasis::Value}},
        {"value date, all movements", {ctx.bancaDal, ctx.bancaAl, typeMask({5, 6}), DateBasis::Value, true}},
        {"booking date, all movements", {ctx.tegDal, ctx.tegAl, typeMask({5, 6}), DateBasis::Booking}},
        {"the bank", variantPlan(ctx, Variant::Banca)},
        {"A", variantPlan(ctx, Variant::Valuta)},
        {"B", variantPlan(ctx, Variant::NoCMS)},
        {"C", variantPlan(ctx, Variant::NoSPT)},
        {"D", variantPlan(ctx, Variant::NoSPV)},
        {"F", variantPlan(ctx, Variant::Contabile)},
    };
    for (const auto& c : passes) {
        SCOPED_TRACE(c.pass);
        prompt::ScriptedPrompt p;
        const PassRun run = runPass(ctx, c.plan, engine::noProgress(), p);
        ASSERT_TRUE(run.ok);
        // The closing day is the last row but one, before the totals row; with fewer than two rows
        // the unsigned index would wrap around.
        ASSERT_GE(run.rows.size(), 2u);
        const GiornoTEG& closing = run.rows[run.rows.size() - 2];
        EXPECT_EQ(closing.date, c.plan.al);
        EXPECT_EQ(closing[G::XXX_Giorni], 1);
        const vb::Date first = c.plan.basis == DateBasis::Value ? d(12, 1, 2005) : d(10, 1, 2005);
        // By booking date to 31/12 this is 356 days from 10/01; by value date to 30/11 it is 323
        // days from 12/01. The + 1 counts both ends.
        EXPECT_EQ(run.numeri.giorniD, c.plan.al - first + 1) << "every day from the first movement";
    }
}
