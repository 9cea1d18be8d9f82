// The calendar of a reference-date run: its range, serial days and quarters, the quarter
// closings, the terms in force on each day and the day table's layout.

#include "common/account_fixture.h"
#include "platform/prompt_double.h"
#include "refdate/day_table.h"

#include <gtest/gtest.h>

namespace {

using fixture::d;
using refdate::GiornoRD;

TEST(RefdateCalendar, SerialDaysAndQuarters) {
    EXPECT_EQ(d(2000, 1, 1).serial(), 36526);
    EXPECT_EQ(d(2005, 1, 1).serial(), 38353);
    struct Case {
        vb::Date day;
        int quarter;
    } cases[] = {{d(2005, 5, 15), 8017}, {d(2001, 12, 31), 8003}, {d(2002, 1, 1), 8004}, {d(2002, 3, 31), 8004},
                 {d(2002, 4, 1), 8005}};
    for (const Case& c : cases) EXPECT_EQ(refdate::trimestre(c.day), c.quarter) << c.day;
    const auto days = refdate::calendario(d(2004, 2, 27), d(2004, 3, 1));
    ASSERT_EQ(days.size(), 4u);  // 29 February included
    EXPECT_EQ(days[2].data, d(2004, 2, 29));
}

TEST(RefdateCalendar, QuarterClosingsByAccrualOption) {
    struct Case {
        const char* note;
        vb::Date first, last;
        int option;
        std::vector<vb::Date> marked;
    } cases[] = {
        {"quarter starts", d(2005, 2, 15), d(2005, 5, 20), 0, {d(2005, 4, 1), d(2005, 5, 20)}},
        {"quarter ends", d(2005, 2, 15), d(2005, 5, 20), 1, {d(2005, 3, 31), d(2005, 5, 20)}},
        {"a first day on 1 January", d(2005, 1, 1), d(2005, 1, 10), 0, {d(2005, 1, 1), d(2005, 1, 10)}},
        {"a last day on 31 December", d(2005, 12, 1), d(2005, 12, 31), 1, {d(2005, 12, 31)}},
        {"leap year", d(2004, 1, 1), d(2004, 12, 30), 1,
         {d(2004, 3, 31), d(2004, 6, 30), d(2004, 9, 30), d(2004, 12, 30)}},
        {"inside one quarter", d(2005, 2, 10), d(2005, 2, 20), 0, {d(2005, 2, 20)}},
        {"another option marks the last day only", d(2005, 1, 1), d(2005, 12, 31), 2, {d(2005, 12, 31)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        auto days = refdate::calendario(c.first, c.last);
        refdate::RICD_CapitalizzazioneFissa(days, c.option);
        std::vector<vb::Date> marked;
        for (const GiornoRD& g : days)
            if (g.capitalizzazione == 1) marked.push_back(g.data);
        EXPECT_EQ(marked, c.marked);
    }
}

TEST(RefdateCalendar, RangeOfTheActiveReferenceDatesWhateverTheOrder) {
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;
    // Booking-date mode with a debit's dates exchanged: the set is in the order of the
    // value date, while the debit counts from its booking date.
    f.addMovement({.booked = d(2005, 3, 10), .value = d(2005, 3, 1), .euro = 100});
    f.addMovement({.booked = d(2005, 3, 5), .euro = 50, .segno = "A"});
    const auto closing = f.addMovement({.booked = d(2005, 4, 30), .euro = 5, .tipo = 8});
    f.addBreakdown(closing, {.interessiA = 1});  // without a mask only its interest parts, which take no part
    const auto e = refdate::RIC_Movimenti_Estrai(f.conto(), QString(), {0, 1, 1}, engine::noProgress(), prompt);
    ASSERT_EQ(e.rows.front().riferimento, d(2005, 3, 10));
    const auto range = refdate::activeRange(e.rows);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, d(2005, 3, 5));
    EXPECT_EQ(range->second, d(2005, 3, 10));
    EXPECT_FALSE(refdate::activeRange({}));
}

TEST(RefdateCalendar, TermsInForceOnEachDay) {
    recalc::TabellaTassiPeriodo p;
    p.data = d(2005, 1, 1);
    p.dataSeriale = p.data.serial();
    p.idC = -1;
    p.idD = -2;
    const std::vector<recalc::TabellaTassiPeriodo> schedule{p};
    recalc::TabelleTassiLette lette;
    engine::RateRow credit, debit1, debit2;
    credit.from = d(2005, 1, 1);
    debit1.from = d(2005, 1, 1);
    debit2.from = d(2005, 4, 1);
    lette.tables[-1].rows = {credit};
    lette.tables[-2].rows = {debit1, debit2};
    std::vector<recalc::FidoData> fidi{{d(2005, 1, 1), d(2005, 1, 1).serial(), 1, 0, 1000},
                                      {d(2005, 7, 1), d(2005, 7, 1).serial(), 2, 0, 2000}};
    std::vector<refdate::CmsData> cms{{{}, d(2005, 2, 1).serial()}};

    auto days = refdate::calendario(d(2004, 12, 31), d(2005, 7, 1));
    refdate::assegnaCondizioni(days, schedule, lette, fidi, cms);
    const GiornoRD& before = days.front();
    EXPECT_FALSE(before.periodo);
    EXPECT_FALSE(before.rate[1]);
    EXPECT_EQ(before.veFido(), 0);
    EXPECT_FALSE(before.cms);
    auto on = [&](vb::Date day) -> const GiornoRD& { return days[std::size_t(day - days.front().data)]; };
    EXPECT_EQ(on(d(2005, 3, 31)).rate[1], &lette.tables[-2].rows[0]);
    EXPECT_EQ(on(d(2005, 4, 1)).rate[1], &lette.tables[-2].rows[1]);
    EXPECT_EQ(on(d(2005, 4, 1)).rate[0], &lette.tables[-1].rows[0]);
    EXPECT_EQ(on(d(2005, 1, 31)).cms, nullptr);
    EXPECT_EQ(on(d(2005, 2, 1)).cms, &cms[0]);
    EXPECT_EQ(on(d(2005, 6, 30)).veFido(), 1000);
    EXPECT_EQ(on(d(2005, 7, 1)).veFido(), 2000);  // the day a new line starts takes it
}

TEST(RefdateCalendar, DayTableLayout) {
    const auto t = refdate::RICD_CreaWorkArea();
    ASSERT_EQ(t->fieldCount(), 148);
    namespace R = refdate::Rdd;
    struct Case {
        int field;
        const char* name;
    } cases[] = {{R::XXX_DataValuta, "XXX_DataValuta"},
                 {R::band(false, 1, R::PInteresse), "XXX_PInteresseD2"},
                 {R::band(false, 1, R::VENumeri), "XXX_VENumeriD2"},
                 {R::XXX_VEInteressiNC, "XXX_VEInteressiNC"},
                 {R::XXX_Trimestre, "XXX_Trimestre"},
                 {R::XXX_VEFido, "XXX_VEFido"},
                 {R::XXX_VEPagamenti, "XXX_VEPagamenti"},
                 {R::XXX_DataRiferimento, "XXX_DataRiferimento"},
                 {R::XXX_VLInteresseExtraP, "XXX_VLInteresseExtraP"},
                 {R::XXX_VECMSRes, "XXX_VECMSRes"},
                 {R::cms(0, R::PCMS), "XXX_PCMS1"},
                 {R::cms(3, R::VELimiteCMS), "XXX_VELimiteCMS4"}};
    for (const Case& c : cases) EXPECT_EQ(t->fieldDef(c.field).name, c.name) << c.field;
    EXPECT_EQ(R::band(false, 1, R::PInteresse), 59);  // fields 60 to 66 counted from 1
    EXPECT_EQ(R::XXX_DataRiferimento, 117);
}

}  // namespace
