// The check's results as named work areas, and the two details of a staircase row.

#include "common/account_fixture.h"
#include "elaboration/viste.h"
#include "platform/currency.h"
#include "platform/prompt_double.h"
#include "statementcheck/aree.h"

#include <gtest/gtest.h>

namespace {

using controlloec::Controllo;
using fixture::d;
namespace D = engine::Day;
using engine::Day::Stem;

// Runs the first-quarter 2005 check on a fixture account and reads the results back through named
// fields. Each test adds its movements, and any rate tables, before `run()`, which takes the
// settings in `s` as they stand at that moment. The resulting `Controllo` feeds the staircase and
// movement areas and the movements of one day. The band detail is built from the staircase area
// instead, so its row numbers are those of `c.scalare`.
struct Aree : ::testing::Test {
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;
    controlloec::Impostazioni s{.trimestre = QStringLiteral("1/2005")};

    Controllo run() { return controlloec::Esegui(s, f.conto(), engine::noProgress(), prompt); }
    int pos(const Controllo& c, vb::Date day) {
        for (int i = 0; i < static_cast<int>(c.scalare.size()); ++i)
            if (!c.scalare[i].day.isTotal && c.scalare[i].day.date == day) return i;
        // ADD_FAILURE records the failure without leaving the function, so the caller goes on with
        // -1 as its row.
        ADD_FAILURE() << "no row";
        return -1;
    }
};

TEST_F(Aree, StaircaseLayoutAndRows) {
    f.addMovement({.booked = d(2004, 12, 10), .euro = 500});
    f.addMovement({.booked = d(2005, 1, 15), .euro = 200, .segno = "A"});
    const Controllo c = run();
    const auto area = controlloec::scalareArea(c);
    ASSERT_EQ(area->fieldCount(), 83);
    // The positions pin the field order: seven fields a band (25 - 18) and four bands a side put
    // the first debit band at 18 + 28 = 46 and the end of the fourth at 73.
    EXPECT_EQ(area->fieldDef(18).name, "XXX_PInteresseC1");
    EXPECT_EQ(area->fieldDef(25).name, "XXX_PInteresseC2");
    EXPECT_EQ(area->fieldDef(46).name, "XXX_PInteresseD1");
    EXPECT_EQ(area->fieldDef(73).name, "XXX_VENumeriD4");
    EXPECT_EQ(area->fieldDef(81).name, "XXX_GiornoSeriale");
    ASSERT_EQ(area->recordCount(), 4);  // 31/12, 15/01, 31/03, TOTALI
    const auto row = [&](int i) { return area->rowAt(i); };
    EXPECT_EQ(row(0).getText(controlloec::Scalare::XXX_DataValuta), "31/12/2004");
    EXPECT_EQ(row(0).getDouble(controlloec::Scalare::XXX_VESaldi), -500);
    EXPECT_EQ(row(0).getInt(controlloec::Scalare::XXX_Giorni), 15);
    EXPECT_EQ(row(0).getInt(controlloec::Scalare::XXX_GiornoSeriale), d(2004, 12, 31).serial());
    // The progressive numbers are signed and carried from row to row: 500 x 15 / 100 = 75, then
    // 300 x 75 / 100 = 225. The totals row holds the same 300 unsigned on the debit side.
    EXPECT_DOUBLE_EQ(row(1).getDouble(controlloec::Scalare::XXX_VENumeriP), -75 - 225);
    EXPECT_EQ(row(3).getText(controlloec::Scalare::XXX_DataValuta), "TOTALI");
    EXPECT_DOUBLE_EQ(row(3).getDouble(controlloec::Scalare::XXX_VENumeriD), 300);

    const auto movimenti = controlloec::movimentiArea(c);
    // The December movement has no row of its own: it is folded into the opening balance, which
    // comes first with type 5.
    ASSERT_EQ(movimenti->recordCount(), 2);
    EXPECT_EQ(movimenti->rowAt(0).getText(controlloec::Movimenti::MvB_TipoM), "SAI");
    EXPECT_EQ(movimenti->rowAt(0).getInt(controlloec::Movimenti::MvB_TipoOperazione), 5);
}

TEST_F(Aree, MovementDetail) {
    f.addMovement({.booked = d(2004, 12, 10), .euro = 500});
    f.addMovement({.booked = d(2005, 1, 20), .euro = 200, .segno = "A", .descrizione = " BONIFICO "});
    f.addMovement({.booked = d(2005, 1, 20), .euro = 50});
    for (int i = 0; i < 9; ++i) f.addMovement({.booked = d(2005, 2, 3), .euro = 1});
    const Controllo c = run();
    namespace G = controlloec::MoviGiorno;
    int n = 0;
    const auto day = controlloec::movimentiDelGiorno(c, pos(c, d(2005, 1, 20)), n);
    ASSERT_TRUE(day);
    // `n` counts the day's movements alone, while the area also holds the opening and closing
    // balance rows, hence 2 against 4.
    EXPECT_EQ(n, 2);
    ASSERT_EQ(day->recordCount(), 4);
    EXPECT_EQ(day->rowAt(0).getText(G::Descrizione), "SALDO INIZIALE");
    EXPECT_EQ(day->rowAt(0).getDouble(G::XXX_VETotaleD), 500);
    EXPECT_EQ(day->rowAt(0).getDate(G::XXX_DataOperazione), d(2004, 12, 31));
    EXPECT_EQ(day->rowAt(1).getDouble(G::XXX_VETotaleA), 200);
    EXPECT_EQ(day->rowAt(1).getText(G::Descrizione), "BONIFICO");
    const auto fine = day->rowAt(3);
    EXPECT_EQ(fine.getText(G::Descrizione), "SALDO FINALE");
    // -500 + 200 - 50 = -350: a debit balance fills the D column unsigned and leaves the A column
    // null, not 0.
    EXPECT_NEAR(fine.getDouble(G::XXX_VETotaleD), 350, 1e-9);
    EXPECT_NEAR(fine.getDouble(G::XXX_VLTotaleD), currency::EuroInLire(350), 1e-6);
    EXPECT_TRUE(fine.isNull(G::XXX_VETotaleA));

    // The first row lists the opening row without a balance before it.
    const auto first = controlloec::movimentiDelGiorno(c, 0, n);
    ASSERT_TRUE(first);
    // Here the opening row counts as the day's one movement, and the closing balance follows it
    // directly.
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(first->rowAt(0).getText(G::Descrizione).startsWith("SALDO INIZIALE (£ "));
    EXPECT_EQ(first->rowAt(1).getDouble(G::XXX_VETotaleD), 500);

    controlloec::movimentiDelGiorno(c, pos(c, d(2005, 2, 3)), n);
    EXPECT_EQ(n, 9);
    // A row without movements to list gives a null result, so callers must test it before reading
    // rows.
    EXPECT_FALSE(controlloec::movimentiDelGiorno(c, static_cast<int>(c.scalare.size()) - 1, n));  // TOTALI
    EXPECT_FALSE(controlloec::movimentiDelGiorno(c, pos(c, d(2005, 3, 31)), n));  // no movement of its own
}

TEST_F(Aree, BandDetailOfAStaircaseRow) {
    // Limits are cumulative: a debit of 3,000 puts 1,000 in each of the bands at 8, 10 and 12 %.
    // The last pair, all zeros, yields no band row.
    const int debito = f.addRateTable(fixture::Account, "D", {{d(2004, 1, 1), 8, 1000, {{10, 2000}, {12, 0}, {0, 0}}}});
    const int credito = f.addRateTable(fixture::Account, "C", {{d(2004, 1, 1), 0.5, 0}});
    f.addMovement({.booked = d(2004, 12, 10), .euro = 3000});
    f.addMovement({.booked = d(2005, 2, 1), .euro = 1});
    s.tabellaDebito = debito;
    s.tabellaCredito = credito;
    const Controllo c = run();
    const auto area = controlloec::scalareArea(c);
    namespace B = elaborazione::Fascia;
    const auto bands = elaborazione::fasceDelGiorno(*area, 0);
    ASSERT_EQ(bands->recordCount(), 4);  // 1 (both sides), 2, 3, T
    const auto t = bands->rowAt(3);
    EXPECT_EQ(t.getText(B::XXX_Numero), "T");
    // (8 + 10 + 12) / 3 = 10; with equal amounts in the bands, a plain and a weighted average
    // agree here.
    EXPECT_FLOAT_EQ(t.getDouble(B::XXX_PInteresseD), 10);
    EXPECT_FLOAT_EQ(t.getDouble(B::XXX_PInteresseC), 0.5);
    // The total adds the limits as they stand, cumulative ones included, so it reaches 4,000 on a
    // balance of 3,000.
    EXPECT_DOUBLE_EQ(t.getDouble(B::XXX_VELimiteD), 1000 + 2000 + 1000);  // the open band's part
    EXPECT_NEAR(t.getDouble(B::XXX_VEInteresseD), c.scalare[0].day[D::XXX_VEInteresseD], 1e-9);
    EXPECT_FLOAT_EQ(bands->rowAt(0).getDouble(B::XXX_PInteresseC), 0.5);
    // Unlike the movement detail, the band detail of the totals row is an area with no records,
    // not null.
    EXPECT_EQ(elaborazione::fasceDelGiorno(*area, area->recordCount() - 1)->recordCount(), 0);  // TOTALI
}

}  // namespace
