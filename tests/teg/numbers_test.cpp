/*
 * Checks the arithmetic on day rows: the days each row stands for, the balance multiplied by those
 * days and spread over four rate bands, the interest that follows, and an amount net of
 * withholding. TEG_GiorniValuta drops empty days and writes the day count that TEG_NumeriFasce
 * later multiplies by, so the band tests set that count by hand. Both change their rows in place
 * and report failure through the prompt, whose calls are checked along with the cells.
 */
#include "teg/numbers.h"

#include "platform/currency.h"
#include "platform/prompt_double.h"
#include "teg_fixture.h"

#include <gtest/gtest.h>

#include <array>

using namespace teg;
using namespace tegtest;
using currency::EuroInLire;

namespace {

struct BandCase {
    const char* note;
    double saldo;
    std::array<double, 4> limits, rates;
    std::array<double, 4> numbers;  // expected band numbers (0: untouched)
    // A band with a rate but no limit is open: it takes what is left and its limit is set to that
    // amount. For 25000 over a first limit of 10000, band 2 gets 15000, not 25000, and its number
    // is 15000 * 30 = 450000. Given limits are cumulative: 10000 to 40000 make four bands of
    // 10000, and the last 10000 of a balance of 50000 earns nothing.
    std::array<double, 4> limitsAfter;
};

// 30 days, 365-day year, divisor 1.
const BandCase kBands[] = {
    {"debit -25000 over 10000 and open band 2", -25000, {10000, 0, 0, 0}, {12, 15, 0, 0},
     {300000, 450000, 0, 0}, {10000, 15000, 0, 0}},
    {"5000 stays in band 1", 5000, {10000, 0, 0, 0}, {12, 15, 0, 0}, {150000, 0, 0, 0}, {10000, 0, 0, 0}},
    {"exactly on limit 1", 10000, {10000, 0, 0, 0}, {12, 15, 0, 0}, {300000, 0, 0, 0}, {10000, 0, 0, 0}},
    {"above the fourth limit gets nothing", 50000, {10000, 20000, 30000, 40000}, {1, 1, 1, 1},
     {300000, 300000, 300000, 300000}, {10000, 20000, 30000, 40000}},
    {"no limits and no rates: all in band 1", 2000, {0, 0, 0, 0}, {0, 0, 0, 0}, {60000, 0, 0, 0}, {2000, 0, 0, 0}},
    {"a falling limit stops after band 1", 15000, {10000, 5000, 0, 0}, {1, 1, 0, 0}, {300000, 0, 0, 0},
     {10000, 5000, 0, 0}},
};

}  // namespace

TEST(TegNumeriFasce, SpreadsTheBalanceOverTheBandsOfItsSide) {
    prompt::ScriptedPrompt p;
    for (const BandCase& c : kBands) {
        SCOPED_TRACE(c.note);
        const QChar side = c.saldo < 0 ? u'D' : u'C';
        GiornoTEG r = day(d(1, 1, 2005), c.saldo);
        r[G::XXX_Giorni] = 30;
        double expectedInterest = 0, expectedNumbers = 0;
        for (int k = 1; k <= 4; ++k) {
            r[G::band(G::Stem::VELimite, side, k)] = c.limits[k - 1];
            r[G::band(G::Stem::PInteresse, side, k)] = c.rates[k - 1];
            expectedNumbers += c.numbers[k - 1];
            // Interest is the number times the yearly rate over the days of the year: 300000 * 12
            // / 100 / 365 = 98.63.
            expectedInterest += c.numbers[k - 1] * c.rates[k - 1] / 100 / 365;
        }
        const int sideNumbers = side == u'D' ? G::XXX_VENumeriD : G::XXX_VENumeriC;
        const int sideInterest = side == u'D' ? G::XXX_VEInteresseD : G::XXX_VEInteresseC;
        r[sideNumbers] = 7;  // side totals are added to
        TEG_NumeriFasce(r, side, 1, p);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_DOUBLE_EQ(r[G::band(G::Stem::VENumeri, side, k)], c.numbers[k - 1]) << k;
            EXPECT_DOUBLE_EQ(r[G::band(G::Stem::VELimite, side, k)], c.limitsAfter[k - 1]) << k;
        }
        EXPECT_DOUBLE_EQ(r[sideNumbers], 7 + expectedNumbers);
        // The Lire total sits in the cell just before the Euro one, so this check depends on the
        // order of the columns in G. It converts the whole new total, the 7 already there
        // included.
        EXPECT_DOUBLE_EQ(r[sideNumbers - 1], EuroInLire(7 + expectedNumbers));
        EXPECT_NEAR(r[sideInterest], expectedInterest, 1e-9);
    }
    EXPECT_TRUE(p.calls().empty());
}

TEST(TegNumeriFasce, FirstExampleInterestFigures) {
    prompt::ScriptedPrompt p;
    GiornoTEG r = day(d(1, 1, 2005), -25000);
    r[G::XXX_Giorni] = 30;
    r[G::band(G::Stem::VELimite, u'D', 1)] = 10000;
    r[G::band(G::Stem::PInteresse, u'D', 1)] = 12;
    r[G::band(G::Stem::PInteresse, u'D', 2)] = 15;
    TEG_NumeriFasce(r, u'D', 1, p);
    EXPECT_DOUBLE_EQ(r[G::band(G::Stem::VEInteresse, u'D', 1)], 98.63013698630137);
    EXPECT_DOUBLE_EQ(r[G::band(G::Stem::VEInteresse, u'D', 2)], 184.93150684931507);
    EXPECT_DOUBLE_EQ(r[G::XXX_VEInteresseD], 283.56164383561645);
    // The limit set for the open band is written in Lire as well as in Euro.
    EXPECT_DOUBLE_EQ(r[G::band(G::Stem::VLLimite, u'D', 2)], EuroInLire(15000));
}

TEST(TegNumeriFasce, ZeroYearLengthShowsTheErrorAndWritesNothing) {
    prompt::ScriptedPrompt p;
    GiornoTEG r = day(d(1, 1, 2005), -100);
    // The year length divides the interest, not the numbers; the numbers must stay at 0 all the
    // same, so that no half-computed row is left.
    r[G::XXX_GiorniAnno] = 0;
    r[G::XXX_Giorni] = 3;
    TEG_NumeriFasce(r, u'D', 1, p);
    ASSERT_EQ(p.calls().size(), 1u);
    EXPECT_EQ(p.calls()[0].text.toStdString(), "Errore: B\r\nDivisione per zero\r\nOperazione: Elaborazione Numeri");
    EXPECT_EQ(r[G::XXX_VENumeriD], 0);
}

TEST(TegNettoRitenuta, RateInForceOnTheFirstOfTheMonth) {
    // The rate is looked up for the first day of the date's month. For 25/06/1996 that is 01/06,
    // before the start on 20/06, so 30% still applies: 1000 - 300 = 700. From 01/07 it is 27%,
    // which gives 730.
    const std::vector<Ritenuta> rows = {{d(1, 1, 1974).serial(), 30}, {d(20, 6, 1996).serial(), 27}};
    struct Case {
        const char* note;
        vb::Date date;
        double amount, expected;
    } cases[] = {
        {"before the mid-month start", d(15, 6, 1996), 1000, 700},
        {"mid-month start applies next month", d(25, 6, 1996), 1000, 700},
        {"next month", d(1, 7, 1996), 1000, 730},
        {"before the first row", d(31, 12, 1973), 1000, 1000},
        {"amount 0", d(1, 7, 1996), 0, 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(TEG_NettoRitenuta(rows, c.amount, c.date), c.expected) << c.note;
    EXPECT_DOUBLE_EQ(TEG_NettoRitenuta({{1, 27}, {1, 20}}, 1000, d(1, 1, 2000)), 800) << "last of equal starts";
    EXPECT_DOUBLE_EQ(TEG_NettoRitenuta({{1, -5}}, 1000, d(1, 1, 2000)), 1000) << "negative rate";
    EXPECT_DOUBLE_EQ(TEG_NettoRitenuta({}, 1000, d(1, 1, 2000)), 1000) << "no rows";
}

TEST(TegGiorniValuta, RemovesEmptyDaysAndCountsDaysToTheNextRow) {
    prompt::ScriptedPrompt p;
    // The third argument marks a day with movements, and such a day stays even at balance 0. The
    // days 2 and 3 March go, so the row of 1 March counts 3 days, up to the 4th. The last row
    // stays although it is empty.
    GiorniTEG rows = {day(d(1, 3, 2005), 0, 1), day(d(2, 3, 2005), 0), day(d(3, 3, 2005), 0),
                      day(d(4, 3, 2005), -500, 1), day(d(5, 3, 2005), 0, 1), day(d(6, 3, 2005), 0)};
    // The last row has no next row to count to, so its own count is set here and must come through
    // unchanged.
    rows.back()[G::XXX_Giorni] = 1;
    ASSERT_TRUE(TEG_GiorniValuta(rows, engine::noProgress(), p));
    ASSERT_EQ(rows.size(), 4u);
    const int days[] = {3, 1, 1, 1};
    const vb::Date dates[] = {d(1, 3, 2005), d(4, 3, 2005), d(5, 3, 2005), d(6, 3, 2005)};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].date, dates[i]);
        EXPECT_EQ(rows[i][G::XXX_Giorni], days[i]) << i;
    }
    GiorniTEG again = rows;
    ASSERT_TRUE(TEG_GiorniValuta(again, engine::noProgress(), p));
    EXPECT_EQ(again.size(), rows.size()) << "a second call removes nothing";
    EXPECT_TRUE(p.calls().empty());
}

TEST(TegGiorniValuta, KeepsCapitalisationRowsAndTheRowThatReceivesTheInterest) {
    prompt::ScriptedPrompt p;
    // 30/03 and 02/04 are empty and go. 31/03 stays for its mark, and 01/04 because it follows a
    // marked row; with 02/04 gone it counts 9 days, up to 10/04.
    GiorniTEG rows = {day(d(30, 3, 2005), 0), day(d(31, 3, 2005), 0), day(d(1, 4, 2005), 0),
                      day(d(2, 4, 2005), 0), day(d(10, 4, 2005), -500, 1)};
    rows[1][G::XXX_Capitalizzazione] = 1;
    ASSERT_TRUE(TEG_GiorniValuta(rows, engine::noProgress(), p));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].date, d(31, 3, 2005));
    EXPECT_EQ(rows[1].date, d(1, 4, 2005));
    EXPECT_EQ(rows[1][G::XXX_Giorni], 9);
}

TEST(TegGiorniValuta, RefusesWhenNoRowIsLeft) {
    struct Case {
        const char* note;
        GiorniTEG rows;
        bool ok;
        size_t left;
    } cases[] = {
        {"single empty row", {day(d(1, 3, 2005), 0)}, false, 0},
        {"single row with a balance", {day(d(1, 3, 2005), 5)}, true, 1},
        {"two empty rows keep the last", {day(d(1, 3, 2005), 0), day(d(2, 3, 2005), 0)}, true, 1},
    };
    // Not const, because the pass removes rows from the case's own list, whose size is then
    // checked.
    for (Case& c : cases) {
        prompt::ScriptedPrompt p;
        EXPECT_EQ(TEG_GiorniValuta(c.rows, engine::noProgress(), p), c.ok) << c.note;
        EXPECT_EQ(c.rows.size(), c.left) << c.note;
        EXPECT_EQ(p.calls().size(), c.ok ? 0u : 1u) << c.note;
        if (!c.ok) {
            EXPECT_EQ(p.calls()[0].text, QStringLiteral("Attenzione !!\r\nNessun Record Disponibile per "
                                                        "l'Elaborazione\r\nImpossibile Proseguire"));
        }
    }
}

// A lone day with nothing on it is no day to count, marked for capitalisation or not:
// the pass has no record to work on.
TEST(TegGiorniValuta, ALoneEmptyDayIsRefusedEvenWhenMarkedForCapitalisation) {
    for (const int marked : {0, 1}) {  // 0: the control
        SCOPED_TRACE(marked);
        prompt::ScriptedPrompt p;
        GiorniTEG rows = {day(d(31, 3, 2005), 0)};
        // In a longer list this mark would keep an empty row; on a single row it must make no
        // difference.
        rows[0][G::XXX_Capitalizzazione] = marked;
        EXPECT_FALSE(TEG_GiorniValuta(rows, engine::noProgress(), p));
        EXPECT_TRUE(rows.empty());
        ASSERT_EQ(p.calls().size(), 1u);
        EXPECT_EQ(p.calls()[0].icon, prompt::Icon::Exclamation);
    }
}
