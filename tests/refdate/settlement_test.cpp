// What a day's funds pay of the outstanding interest beyond the line, charges and CMS.

#include "refdate/settlement.h"

#include <gtest/gtest.h>

namespace {

using refdate::Pendenze;
using refdate::RICD_Liquida;

Pendenze outstanding(double extra, double spese, double cms) {
    Pendenze p;
    p.item[Pendenze::InteresseExtra].outstanding = extra;
    p.item[Pendenze::Spese].outstanding = spese;
    p.item[Pendenze::CMS].outstanding = cms;
    return p;
}

struct Expected {
    std::array<double, 3> outstanding, paid, residual;
};

void expect(const Pendenze& p, const Expected& e) {
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(p.item[i].outstanding, e.outstanding[i]);
        EXPECT_DOUBLE_EQ(p.item[i].paid, e.paid[i]);
        EXPECT_DOUBLE_EQ(p.item[i].residual, e.residual[i]);
    }
}

TEST(RefdateSettlement, ACreditPaysInOrder) {
    // Outstanding 30 / 50 / 20; balance -500 before a credit of 60 (-440), line 1,000.
    struct Case {
        const char* note;
        bool saldoAttivo;
        double payments;
        Expected e;
    } cases[] = {
        {"the day's credits pay", false, 60, {{0, 20, 20}, {30, 30, 0}, {0, 20, 20}}},
        {"the whole availability pays", true, 100, {{0, 0, 0}, {30, 50, 20}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        Pendenze p = outstanding(30, 50, 20);
        const double paid = RICD_Liquida(p, -440, 1000, 60, c.saldoAttivo);
        EXPECT_DOUBLE_EQ(paid, c.payments);
        EXPECT_DOUBLE_EQ(-440 - paid, c.saldoAttivo ? -540 : -500);
        EXPECT_DOUBLE_EQ(60 - paid, c.saldoAttivo ? -40 : 0);  // the day's credits less payments
        expect(p, c.e);
    }
}

TEST(RefdateSettlement, WhenNothingOrPartIsPaid) {
    // Beyond the line: nothing settled, the residuals of the last payment stay.
    Pendenze p = outstanding(0, 50, 20);
    p.item[Pendenze::Spese].residual = 7;
    p.item[Pendenze::Spese].paid = 3;  // an earlier day's
    EXPECT_EQ(RICD_Liquida(p, -1200, 1000, 100, true), 0);
    expect(p, {{0, 50, 20}, {0, 0, 0}, {0, 7, 0}});

    // A debit day with the day's credits paying: all owed, nothing paid.
    p = outstanding(10, 0, 5);
    EXPECT_EQ(RICD_Liquida(p, 100, 0, 0, false), 0);
    expect(p, {{10, 0, 5}, {0, 0, 0}, {10, 0, 5}});

    // Funds equal to the first amount: paid in full, nothing for the next.
    p = outstanding(40, 10, 0);
    EXPECT_EQ(RICD_Liquida(p, 40, 0, 100, true), 40);
    expect(p, {{0, 10, 0}, {40, 0, 0}, {0, 10, 0}});

    // Refunded charges below 0 are never paid nor reset.
    p = outstanding(0, -15, 5);
    EXPECT_EQ(RICD_Liquida(p, 100, 0, 100, true), 5);
    EXPECT_EQ(p.item[Pendenze::Spese].outstanding, -15);

    // The payments never take the balance below minus the line.
    p = outstanding(500, 500, 500);
    const double paid = RICD_Liquida(p, -700, 1000, 0, true);
    EXPECT_DOUBLE_EQ(-700 - paid, -1000);
}

}  // namespace
