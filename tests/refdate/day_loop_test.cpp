// The walk over the days: postings, payments, intervals valued at the terms that open
// them, quarter closings with their CMS.

#include "common/account_fixture.h"
#include "common/message_box.h"
#include "platform/prompt_double.h"
#include "refdate/change_days.h"
#include "refdate/day_loop.h"

#include <gtest/gtest.h>

namespace {

using fixture::d;

// Runs movements through the day walk and checks balances, payments, interest, CMS and withholding
// against figures worked by hand. Most tests fill an Account with terms and movements and call
// run(), which reads the movements back, lays a calendar over their dates, gives the days their
// closings and terms, finds the change days and then walks. Each of these steps uses what the one
// before wrote into the days, so their order is fixed. The tests of the movement count and of
// posting call the walk directly, on a single day without terms.
engine::RateRow openBand(vb::Date from, float rate) {
    engine::RateRow r;
    r.from = from;
    r.terms.rate[0] = static_cast<double>(rate);
    return r;
}

// An account under one schedule period, its movements in the fixture's database.
struct Account {
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;
    recalc::TabelleTassiLette lette;
    std::vector<recalc::TabellaTassiPeriodo> schedule;
    std::vector<recalc::FidoData> fidi;
    std::vector<refdate::CmsData> cms;
    refdate::OpzioniCiclo options;
    int accrual = 1;  // quarter ends close

    // The days point into the schedule, rate tables and credit lines above, so those must not
    // change between the assignment of terms and the end of the walk. Each run() builds both lists
    // anew.
    std::vector<refdate::GiornoRD> days;
    std::vector<refdate::MovimentoRD> movements;

    Account(vb::Date from, float debit, float credit) {
        recalc::TabellaTassiPeriodo p;
        p.data = from;
        p.dataSeriale = from.serial();
        // The two ids tie the period to its tables in lette: -1 holds the credit rate, -2 the
        // debit rate. Days before the start date get neither.
        p.idC = -1;
        p.idD = -2;
        schedule = {p};
        lette.tables[-1].rows = {openBand(from, credit)};
        lette.tables[-2].rows = {openBand(from, debit)};
    }
    void line(vb::Date from, double euro) { fidi.push_back({from, from.serial(), 0, 0, euro}); }
    // All limits are 0, so the first bracket is open and the rate applies to the whole overdraft.
    void cmsRate(vb::Date from, float rate) {
        cms.push_back({{0, from, {rate, 0, 0, 0}, {}, {}}, from.serial()});
    }
    // Goes after the constructor's row, so a test adds its changes in date order and before run():
    // growing the list can move the rows that days point to.
    void debitRate(vb::Date from, float rate) { lette.tables[-2].rows.push_back(openBand(from, rate)); }

    refdate::CicloRD run() {
        movements = refdate::RIC_Movimenti_Estrai(f.conto(), QString(32, '0'), {}, engine::noProgress(), prompt).rows;
        // The range is used directly, so an account needs at least one movement before run().
        const auto range = refdate::activeRange(movements);
        days = refdate::calendario(range->first, range->second);
        // Closings are marked before the search for change days, which leaves a quarter closing's
        // mark of 1 in place and puts 2 on other change days. The terms must be there too, since
        // that search compares each day with the one before.
        refdate::RICD_CapitalizzazioneFissa(days, accrual);
        refdate::assegnaCondizioni(days, schedule, lette, fidi, cms);
        const auto markers = refdate::RICD_GiorniVariazione(days, refdate::movimentiPerGiorno(days, movements));
        return refdate::RICD_CicloGiorni(days, movements, markers, options, engine::noProgress(), prompt);
    }
    // The calendar has one entry per day without gaps, so the distance from the first day is the
    // index. A date outside the range makes at() throw.
    const refdate::ChiusuraGiorno& on(const refdate::CicloRD& r, vb::Date day) const {
        return r.giorni.at(std::size_t(day - days.front().data));
    }
    // Days that count at least one operation: a movement taking part, or a marker for a closing or
    // change of terms without one.
    std::vector<vb::Date> closing(const refdate::CicloRD& r) const {
        std::vector<vb::Date> out;
        for (std::size_t i = 0; i < r.giorni.size(); ++i)
            if (r.giorni[i].operazioni > 0) out.push_back(days[i].data);
        return out;
    }
};

TEST(RefdateDayLoop, GoldenAccount) {
    // Line 1,000; debit 10 %, credit 1 %, one open band; CMS 0.5 %; quarter ends close;
    // the whole availability pays.
    Account a(d(2005, 1, 1), 10, 1);
    a.line(d(2005, 1, 1), 1000);
    a.cmsRate(d(2005, 1, 1), 0.5f);
    a.f.addMovement({.booked = d(2005, 1, 12), .value = d(2005, 1, 10), .euro = 1500});  // "Valuta": from 10/01
    // Type 3 is a charge: it joins what is outstanding and leaves the balance at -1,500 until
    // 15/02.
    a.f.addMovement({.booked = d(2005, 1, 20), .euro = 10, .tipo = 3});
    a.f.addMovement({.booked = d(2005, 2, 15), .euro = 600, .segno = "A"});
    a.f.addMovement({.booked = d(2005, 4, 15), .euro = 1000, .segno = "A"});
    const auto r = a.run();
    EXPECT_EQ(a.closing(r), (std::vector<vb::Date>{d(2005, 1, 10), d(2005, 1, 20), d(2005, 2, 15), d(2005, 3, 31),
                                                    d(2005, 4, 15)}));
    const double rate = static_cast<double>(10.0f) / 100 / 365;  // a Euro-day at 10 %
    // 15/02: the credit pays the charges.
    const auto& feb = a.on(r, d(2005, 2, 15));
    EXPECT_DOUBLE_EQ(feb.pagamenti, 10);
    // The 600 lifts the balance from -1,500 to -900. The line of 1,000 then leaves 100 available,
    // enough for the charge of 10, hence -910.
    EXPECT_DOUBLE_EQ(feb.saldo, -910);
    EXPECT_NEAR(feb.numeri.interesse, 26 * 1000 * rate, 1e-9);       // 26 days at -1,500: the line's part
    EXPECT_NEAR(feb.numeri.interesseExtra, 26 * 500 * rate, 1e-9);   // and beyond it
    // 31/03 closes the quarter without a movement of its own.
    const auto& mar = a.on(r, d(2005, 3, 31));
    EXPECT_EQ(mar.operazioni, 1);
    EXPECT_EQ(mar.giorni, 44);
    ASSERT_TRUE(mar.interessiCap);
    EXPECT_NEAR(*mar.interessiCap, 20.83, 0.005);  // 10 and 26 days at -1,500 within the line, 44 at -910
    // 36 days at 500 beyond the line make 18,000 Euro-days, at 10 % over 365 days 4.93. It is kept
    // apart from the interest within the line.
    EXPECT_NEAR(mar.pendenze.item[refdate::Pendenze::InteresseExtra].outstanding, 4.93, 0.005);
    EXPECT_NEAR(mar.cms, 7.50, 1e-9);  // 0.5 % of 1,500
    // 15/04: the credit pays what the quarter left outstanding.
    const auto& apr = a.on(r, d(2005, 4, 15));
    // The 4.93 of interest beyond the line and the 7.50 of CMS. The 20.83 within the line is not
    // among the payments: the balance goes from -910 to 90 and then to 77.57.
    EXPECT_NEAR(apr.pagamenti, 12.43, 0.005);
    EXPECT_NEAR(*apr.interessiCap, 3.74, 0.005);  // 15 days at -910
    EXPECT_NEAR(apr.cms, 4.55, 1e-9);
    EXPECT_NEAR(r.saldo, 77.57, 0.005);
    EXPECT_NEAR(r.pagamenti, 22.43, 0.005);
    // The progressive debit interest adds 20.83 and 3.74, without the 4.93 beyond the line.
    EXPECT_NEAR(r.interesseDProg, 24.57, 0.005);
    EXPECT_NEAR(r.saldo, 1600 - 1500 - r.pagamenti, 1e-9);
    EXPECT_TRUE(a.prompt.messages().empty());
}

TEST(RefdateDayLoop, IntervalsTakeTheTermsThatOpenThem) {
    const double rate = static_cast<double>(10.0f) / 100 / 365;
    {
        SCOPED_TRACE("a debit repaid after 30 days bears 30 days' interest");
        Account a(d(2005, 1, 1), 10, 0);
        a.f.addMovement({.booked = d(2005, 1, 10), .euro = 1000, .operazione = true});
        a.f.addMovement({.booked = d(2005, 2, 9), .euro = 1000, .segno = "A"});
        const auto r = a.run();
        EXPECT_NEAR(a.on(r, d(2005, 2, 9)).numeri.interesse, 30 * 1000 * rate, 1e-9);
        EXPECT_NEAR(r.interesseDProg, 30 * 1000 * rate, 1e-9);
    }
    {
        SCOPED_TRACE("a debit after 60 quiet days bears nothing for them");
        Account a(d(2005, 1, 1), 10, 0);
        // A movement of 0 posts nothing but starts the calendar on 1 January, so that the 60 days
        // before the debit are part of the walk. They are valued at the balance that opened them,
        // which is 0.
        a.f.addMovement({.booked = d(2005, 1, 1), .euro = 0, .segno = "A"});
        a.f.addMovement({.booked = d(2005, 3, 2), .euro = 1000, .operazione = true});
        const auto r = a.run();
        EXPECT_EQ(a.on(r, d(2005, 3, 2)).giorni, 60);
        EXPECT_EQ(r.interesseDProg, 0);
    }
    {
        SCOPED_TRACE("the old rate up to a change");
        Account a(d(2005, 1, 1), 10, 0);
        a.debitRate(d(2005, 1, 21), 20);
        a.f.addMovement({.booked = d(2005, 1, 1), .euro = 1000, .operazione = true});
        a.f.addMovement({.booked = d(2005, 1, 31), .euro = 1000, .segno = "A"});
        const auto r = a.run();
        EXPECT_EQ(a.on(r, d(2005, 1, 21)).operazioni, 1);  // the change day closes an interval
        // 20 days at 10 % and 10 days at 20 % give 5.48 each, 10.96 in all. Valuing the whole
        // interval at the closing day's rate would give 16.44.
        const double expected = 20 * 1000 * rate + 10 * 1000 * static_cast<double>(20.0f) / 100 / 365;
        EXPECT_NEAR(r.interesseDProg, expected, 1e-9);
    }
}

TEST(RefdateDayLoop, IntervalsBeforeTheFirstRateTableShowTheNumbersBoxAndBearNothing) {
    const double rate = static_cast<double>(10.0f) / 100 / 365;
    // The schedule starts on 01/02: the first day's own figures and the intervals opened
    // by 10/01 (debit) and 20/01 (credit) have no bands; those from 01/02, when the terms
    // change, are valued.
    Account a(d(2005, 2, 1), 10, 1);
    // The CMS has a rate from January on, so the overdraft of 10/01 has its brackets and the boxes
    // counted below are those of the numbers alone.
    a.cmsRate(d(2005, 1, 1), 1);
    a.f.addMovement({.booked = d(2005, 1, 10), .euro = 1000, .operazione = true});
    a.f.addMovement({.booked = d(2005, 1, 20), .euro = 1500, .segno = "A"});
    a.f.addMovement({.booked = d(2005, 2, 10), .euro = 1000, .operazione = true});
    a.f.addMovement({.booked = d(2005, 3, 12), .euro = 600, .segno = "A"});
    const auto r = a.run();
    const QString box = QStringLiteral("Errore: 5E\r\nUtilizzo non valido di Null\r\nOperazione: Elaborazione Numeri\r\n");
    ASSERT_EQ(a.prompt.messages().size(), 3u);
    for (const auto& m : a.prompt.messages())
        EXPECT_EQ(fixture::shown(m), fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR", box));
    for (vb::Date day : {d(2005, 1, 10), d(2005, 1, 20), d(2005, 2, 1)}) {  // 01/02 changes the terms
        EXPECT_EQ(a.on(r, day).numeri.side, -1);
        EXPECT_EQ(a.on(r, day).numeri.numeri, 0);
    }
    // The balance goes from -1,000 to 500 and on 10/02 to -500, which stands for 30 days up to
    // 12/03. The days in credit before that add nothing to the debit interest.
    EXPECT_NEAR(a.on(r, d(2005, 3, 12)).numeri.interesse, 30 * 500 * rate, 1e-9);
    EXPECT_NEAR(r.interesseDProg, 30 * 500 * rate, 1e-9);
}

TEST(RefdateDayLoop, CmsOfEachQuarter) {
    {
        SCOPED_TRACE("two quarters split by a closing without movements: two CMS");
        // Both interest rates are 0, which leaves the CMS as the only charge in the figures.
        Account a(d(2005, 1, 1), 0, 0);
        a.cmsRate(d(2005, 1, 1), 1);
        a.f.addMovement({.booked = d(2005, 3, 1), .euro = 1000, .operazione = true});
        a.f.addMovement({.booked = d(2005, 4, 10), .euro = 2000, .operazione = true});
        a.f.addMovement({.booked = d(2005, 5, 10), .euro = 3000, .segno = "A"});
        const auto r = a.run();
        EXPECT_DOUBLE_EQ(a.on(r, d(2005, 3, 31)).cms, 10);  // the first quarter's -1,000
        // The quarter opens at -1,000 and falls to -3,000; the CMS takes the deepest point, 1 % of
        // 3,000. The last day of the walk settles it, though the quarter has not ended.
        EXPECT_DOUBLE_EQ(a.on(r, d(2005, 5, 10)).cms, 30);  // the second's -3,000
    }
    {
        SCOPED_TRACE("an overdraft carried into a quarter and repaid there");
        Account a(d(2005, 1, 1), 0, 0);
        a.cmsRate(d(2005, 1, 1), 1);
        a.f.addMovement({.booked = d(2005, 3, 1), .euro = 500, .operazione = true});
        a.f.addMovement({.booked = d(2005, 4, 5), .euro = 500, .segno = "A"});
        // This credit carries the walk past the repayment, to a last day whose balance is no
        // longer an overdraft. The CMS must therefore come from the quarter's lowest balance and
        // not from the closing one.
        a.f.addMovement({.booked = d(2005, 5, 1), .euro = 1, .segno = "A"});
        const auto r = a.run();
        EXPECT_DOUBLE_EQ(a.on(r, d(2005, 3, 31)).cms, 5);
        EXPECT_DOUBLE_EQ(a.on(r, d(2005, 5, 1)).cms, 5);  // 01/04 to 05/04 at -500
    }
}

}  // namespace

namespace {

TEST(RefdateDayLoop, WithholdingOnTheNetCreditInterestShownNotPosted) {
    Account a(d(2005, 1, 1), 10, 1);
    // Each rate holds from its date until the next, so days in 2005 take the 27 %.
    a.options.ritenute = {{d(1974, 1, 1).serial(), 30}, {d(1996, 6, 20).serial(), 27}};
    a.f.addMovement({.booked = d(2005, 1, 1), .euro = 10000, .segno = "A"});
    a.f.addMovement({.booked = d(2005, 2, 1), .euro = 100, .operazione = true});
    // Takes the calendar one day past 31/03, so the quarter closing falls inside the walk and not
    // on its last day.
    a.f.addMovement({.booked = d(2005, 4, 1), .euro = 0, .segno = "A"});
    auto r = a.run();
    EXPECT_FALSE(a.on(r, d(2005, 3, 31)).ritenuta);  // not asked for

    a.options.nRitenutaFiscale = 1;
    r = a.run();
    const double credit = static_cast<double>(1.0f) / 100 / 365;
    // 31 days at 10,000 and 58 at 9,900 give about 24.22 of credit interest, of which 27 % is
    // 6.54.
    const double net = 31 * 10000 * credit + 58 * 9900 * credit;
    ASSERT_TRUE(a.on(r, d(2005, 3, 31)).ritenuta);
    EXPECT_NEAR(*a.on(r, d(2005, 3, 31)).ritenuta, net * 27 / 100, 1e-9);
    EXPECT_NEAR(*a.on(r, d(2005, 2, 1)).ritenuta, 31 * 10000 * credit * 27 / 100, 1e-9);  // the period so far
    EXPECT_DOUBLE_EQ(r.saldo, 9900);  // never posted
}

}  // namespace

namespace {

TEST(RefdateDayLoop, YearLengthFromTheCivilYearOption) {
    // -1,000 at 10 % from the first day to the second; each interval at the length of
    // the year it ends in. Quarter ends that close (accrual 1) end an interval on 31/12;
    // quarter starts (0) on 01/01, so December falls in the next year's interval.
    struct Case {
        // The last two columns split the expected days by the year length they are divided by.
        // Their sum is the whole span, whatever the options.
        vb::Date from, to;
        bool civil;
        int accrual;
        double days365, days366;
    };
    // From 1 December 2003 to 1 February 2004 with closings on 31/12, 30 days count over 365 and
    // 32 over 366. With closings on 01/01 the first interval ends in 2004, so all 62 count over
    // 366.
    const Case cases[] = {
        {d(2004, 2, 1), d(2004, 3, 1), false, 1, 29, 0},
        {d(2004, 2, 1), d(2004, 3, 1), true, 1, 0, 29},
        {d(2003, 12, 1), d(2004, 2, 1), false, 1, 62, 0},
        {d(2003, 12, 1), d(2004, 2, 1), true, 1, 30, 32},    // to 31/12 at 365, then at 366
        {d(2003, 12, 1), d(2004, 2, 1), true, 0, 0, 62},     // to 01/01 at 366 too
        {d(2003, 12, 31), d(2004, 1, 10), true, 1, 0, 10},   // 2.7322404
        {d(2004, 12, 1), d(2005, 2, 1), true, 1, 32, 30},    // to 31/12 at 366, then at 365
        {d(2004, 12, 1), d(2005, 2, 1), true, 0, 62, 0},     // December of a leap year at 365
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString().toStdString() + (c.civil ? " civil" : "") + " accrual " +
                     std::to_string(c.accrual));
        Account a(d(2003, 1, 1), 10, 0);
        a.options.annoCivile = c.civil;
        a.accrual = c.accrual;
        a.f.addMovement({.booked = c.from, .euro = 1000, .operazione = true});
        a.f.addMovement({.booked = c.to, .euro = 1000, .segno = "A"});
        // A full year's interest, 100, which the days of each year length then share out.
        const double rate = 1000 * static_cast<double>(10.0f) / 100;
        EXPECT_NEAR(a.run().interesseDProg, rate * (c.days365 / 365 + c.days366 / 366), 1e-9);
    }
    Account a(d(2003, 1, 1), 10, 0);
    a.options.annoCivile = true;
    a.f.addMovement({.booked = d(2003, 12, 31), .euro = 1000, .operazione = true});
    a.f.addMovement({.booked = d(2004, 1, 10), .euro = 1000, .segno = "A"});
    // 100 x 10 / 366, written as a number so that this check does not rest on the formula used
    // above.
    EXPECT_NEAR(a.run().interesseDProg, 2.7322404, 5e-8);
}

}  // namespace

namespace {

// A day's count is a 16-bit one: 32,767 movements are walked, one more overflows it.
TEST(RefdateDayLoop, ADayOfMoreThan32767MovementsOverflows) {
    auto days = refdate::calendario(d(2005, 1, 3), d(2005, 1, 3));
    refdate::MovimentoRD m;
    m.riferimento = d(2005, 1, 3);
    m.status = true;
    m.tipo = 1;
    m.segno = QStringLiteral("A");
    m.ve = 1;
    std::vector<refdate::MovimentoRD> movements(32767, m);
    prompt::ScriptedPrompt prompt;
    // The markers hold one entry per day, here a single false, so the count comes from the
    // movements alone.
    const auto r = refdate::RICD_CicloGiorni(days, movements, {false}, {}, engine::noProgress(), prompt);
    EXPECT_EQ(r.giorni[0].operazioni, 32767);
    EXPECT_DOUBLE_EQ(r.saldo, 32767);
    movements.push_back(m);
    // Caught by hand, since the test must see which error it is: the one more movement has to end
    // in Visual Basic's Overflow.
    try {
        refdate::RICD_CicloGiorni(days, movements, {false}, {}, engine::noProgress(), prompt);
        ADD_FAILURE() << "no overflow";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), vb::ErrorCode::Overflow);
    }
}

// What each movement of a day posts: only an exact "A" credits; charges go to what is
// outstanding whatever their sign; the other types and a movement not taking part post
// nothing, and only the latter is not counted.
TEST(RefdateDayLoop, PostingByTypeAndSign) {
    struct Case {
        int tipo;
        const char* segno;
        double ve;
        bool status;
        int operazioni;
        double dare, avere, spese, saldo;
    };
    // In the second row a small "a" is no credit, so its 10 is a debit and the balance goes to
    // -10. In the type 19 row a charge of -5 makes the outstanding charges -5 and leaves the
    // balance at 0.
    const Case cases[] = {
        {1, "A", 10, true, 1, 0, 10, 0, 10},   {1, "a", 10, true, 1, 10, 0, 0, -10},
        {1, "", 10, true, 1, 10, 0, 0, -10},   {3, "A", 10, true, 1, 0, 0, 10, 0},
        {19, "D", -5, true, 1, 0, 0, -5, 0},   {2, "A", 10, true, 1, 0, 0, 0, 0},
        {4, "D", 10, true, 1, 0, 0, 0, 0},     {5, "A", 10, true, 1, 0, 0, 0, 0},
        {6, "D", 10, true, 1, 0, 0, 0, 0},     {7, "A", 10, true, 1, 0, 0, 0, 0},
        {1, "A", 10, false, 0, 0, 0, 0, 0},
    };
    const auto days = refdate::calendario(d(2005, 1, 3), d(2005, 1, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.tipo << " sign '" << c.segno << "'");
        refdate::MovimentoRD m;
        m.riferimento = d(2005, 1, 3);
        m.status = c.status;
        m.tipo = c.tipo;
        m.segno = QString::fromLatin1(c.segno);
        m.ve = c.ve;
        // The day has no rate tables, so the walk may raise boxes about its numbers. The prompt
        // takes them, and this test looks only at what was posted.
        prompt::ScriptedPrompt prompt;
        const auto r = refdate::RICD_CicloGiorni(days, {m}, {false}, {}, engine::noProgress(), prompt);
        const auto& g = r.giorni[0];
        EXPECT_EQ(g.operazioni, c.operazioni);
        EXPECT_DOUBLE_EQ(g.dare, c.dare);
        EXPECT_DOUBLE_EQ(g.avere, c.avere);
        EXPECT_DOUBLE_EQ(g.spese, c.spese);
        EXPECT_DOUBLE_EQ(r.saldo, c.saldo);
        // A charge day ends at balance 0 with no credit line, so nothing is available to pay with
        // and the charge stays outstanding in full.
        EXPECT_DOUBLE_EQ(g.pendenze.item[refdate::Pendenze::Spese].outstanding, c.spese);
    }
}

}  // namespace
