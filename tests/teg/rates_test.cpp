/*
 * Checks TEG_Tassi against hand-computed figures: each test starts from base(), changes a few
 * fields and compares the rates returned. An amount related to numbers gives amount x 36500 /
 * numbers, one related to the credit line amount x 100 / line. All input travels in the argument,
 * so the tests share no state.
 */
#include "teg/rates.h"

#include <gtest/gtest.h>

using namespace teg;

namespace {

TassiInput base() {
    TassiInput in;
    in.interessiD = 250;
    in.numeriDC = 900000;
    in.nettiA = 900000;
    in.debitiC = 950000;
    in.nettiC = 950000;
    in.cms = 30;
    in.speseTrimestrali = 15;
    in.speseVarie = 5;
    in.durataC = 90;
    in.durataV = 90;
    return in;
}

}  // namespace

TEST(TegTassi, OfficialFormulaOnNumbersOrCreditLine) {
    struct Case {
        const char* note;
        double accordato;
        bool ticked, onNumbers;
        double nt;
        double teg, cms, spt, spv, total;
    } cases[] = {
        {"no credit line", 0, true, false, 900000, 10.1388889, 1.2166667, 0.6083333, 0.2027778, 12.1666667},
        {"line 15,000, CMS ticked", 15000, false, false, 900000, 10.1388889, 0.2, 0.6083333, 0.2027778, 11.15},
        {"same, on its numbers", 15000, false, true, 900000, 10.1388889, 0.8111111, 0.6083333, 0.2027778,
         11.7611111},
        {"NT 0, line, all ticked", 15000, true, false, 0, 0, 0.2, 0.1, 0.0333333, 0.3333333},
    };
    // The first case is ticked but has no line to divide by, so its charges fall back to the
    // numbers: 30 x 36500 / 900,000 = 1.2166667. With the line, CMS is 30 x 100 / 15,000 = 0.2, or
    // 30 x 36500 / (15,000 x 90) = 0.8111111 when accordato is set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        TassiInput in = base();
        in.accordatoMedio = c.accordato;
        in.accCMS = true;
        in.accSPT = in.accSPV = c.ticked;
        in.accordato = c.onNumbers;
        in.numeriDC = c.nt;
        const Tassi t = TEG_Tassi(in);
        EXPECT_DOUBLE_EQ(t.tTEG, c.teg);
        EXPECT_DOUBLE_EQ(t.tTEGCMS, c.cms);
        EXPECT_DOUBLE_EQ(t.tTEGSpeseTrimestrali, c.spt);
        EXPECT_DOUBLE_EQ(t.tTEGSpeseVarie, c.spv);
        EXPECT_NEAR(t.tTEGTotale, c.total, 1e-9);
        EXPECT_NEAR(t.tTEGNettoCMS, c.total - c.cms, 1e-9);
    }
}

TEST(TegTassi, BankRateAndAverageOverdrafts) {
    const Tassi t = TEG_Tassi(base());
    EXPECT_DOUBLE_EQ(t.tTAB, 9.6052632);
    EXPECT_DOUBLE_EQ(t.tScopertoMedioTEG, 10000);
    EXPECT_NEAR(t.tScopertoMedio, 10555.5555556, 1e-6);
    EXPECT_FALSE(t.depositoValuta || t.depositoContabile);

    TassiInput deposit = base();
    deposit.nettiA = -90000;
    deposit.nettiC = -1;
    const Tassi d = TEG_Tassi(deposit);
    EXPECT_TRUE(d.depositoValuta && d.depositoContabile);
    EXPECT_DOUBLE_EQ(d.tScopertoMedioTEG, -1000);

    TassiInput halves = base();
    halves.interessiD = 1;
    halves.numeriDC = 365 * 100 * 8;  // 0.125 at 2 decimals: halves to even
    halves.tabRound = 2;
    // 1 x 36500 / 292,000 is exactly 0.125 in binary, a true tie: rounding halves up would give
    // 0.13.
    EXPECT_DOUBLE_EQ(TEG_Tassi(halves).tTEG, 0.12);
}
