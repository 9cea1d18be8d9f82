// The check's printouts in the report table.

#include "common/account_fixture.h"
#include "platform/currency.h"
#include "platform/prompt_double.h"
#include "statementcheck/stampe.h"

#include <gtest/gtest.h>

namespace {

using fixture::d;

// One printed row read back from VOR_Elaborazione. The comparison is exact on the doubles, which
// holds for the whole Euro amounts used here; the Lire figure is compared with a tolerance
// instead.
struct Line {
    QString date, descrizione;
    // importo is signed, a debit below zero; saldi is the balance after the row.
    double importo, saldi;
    // Days until the next date of the staircase, or -1 on a movement followed by another of the
    // same date.
    long long giorni;
    bool operator==(const Line&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Line.
void PrintTo(const Line& l, std::ostream* os) {
    *os << l.date.toStdString() << " [" << l.descrizione.toStdString() << "] " << l.importo << " " << l.saldi << " x"
        << l.giorni;
}

struct Stampe : ::testing::Test {
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;
    controlloec::Controllo c;

    void SetUp() override {
        f.addMovement({.booked = d(2004, 12, 10), .euro = 500});
        f.addMovement({.booked = d(2005, 1, 20), .euro = 100, .segno = "A", .descrizione = "VERSAMENTO"});
        f.addMovement({.booked = d(2005, 1, 20), .euro = 30, .descrizione = "ASSEGNO"});
        f.addMovement({.booked = d(2005, 1, 20), .euro = 999, .tipo = 6});       // left out by the check
        // Its value date lies in the quarter but it must not count: 20/01 closes at -500 + 100 -
        // 30 = -430, not -437.
        f.addMovement({.booked = d(2005, 4, 2), .value = d(2005, 1, 20), .euro = 7});  // booked after the quarter
        f.addMovement({.booked = d(2005, 2, 10), .euro = 20, .segno = "A", .descrizione = "BONIFICO"});
        c = controlloec::Esegui({.trimestre = QStringLiteral("1/2005")}, f.conto(), engine::noProgress(), prompt);
        // A fatal failure here keeps the test body from running on an incomplete result.
        ASSERT_TRUE(c.completo);
    }
    // Rows come back in VOE_ID order, and the tests pick them by position.
    std::vector<Line> lines() {
        auto q = f.conto().query(QStringLiteral(
            "SELECT VOE_DataValuta, Descrizione, VOE_VImporto, VOE_VSaldi, VOE_Giorni FROM VOR_Elaborazione "
            "ORDER BY VOE_ID"));
        std::vector<Line> out;
        while (q.next())
            out.push_back({vb::Format(q.value(0).toDate(), u"dd/mm/yyyy"), q.getText(1), q.getDouble(2), q.getDouble(3),
                           q.getInt(4)});
        return out;
    }
};

TEST_F(Stampe, SyntheticLinePerRowAndTotal) {
    ASSERT_EQ(c.scalare.size(), 5u);  // 31/12, 20/01, 10/02, 31/03, TOTALI
    EXPECT_EQ(controlloec::scriviSintetica(f.conto(), c, false), 5);
    const auto v = lines();
    EXPECT_EQ(v[1], (Line{"20/01/2005", " ", 0, -430, 21}));
    EXPECT_EQ(v[4].date, "31/12/9999");
    // 20 + 21 + 49 days, from 31/12 to 31/03.
    EXPECT_EQ(v[4].giorni, 90);

    // Row 1 now being in Lire also shows that a second printout replaces the rows of the first.
    controlloec::scriviSintetica(f.conto(), c, true);  // the program in Lire
    EXPECT_NEAR(lines()[1].saldi, currency::EuroInLire(-430), 1e-6);
}

TEST_F(Stampe, AnalyticBalanceMeetsTheStaircaseOnEachDate) {
    controlloec::scriviAnalitica(f.conto(), c, false);
    // The opening text is taken from the run itself; the other descriptions are printed after a
    // blank.
    const QString apertura = c.movimenti.front().descrizione;
    EXPECT_EQ(lines(), (std::vector<Line>{{"31/12/2004", apertura, -500, -500, 20},
                                          {"20/01/2005", " VERSAMENTO", 100, -400, -1},
                                          {"20/01/2005", " ASSEGNO", -30, -430, 21},
                                          {"10/02/2005", " BONIFICO", 20, -410, 49},
                                          {"31/03/2005", " ", 0, -410, 0},
                                          {"31/12/9999", " ", 0, -410, 90}}));
}

// Under a date the movements stand by booking date, then by id, whatever order the
// check read them in; the running total follows them.
TEST_F(Stampe, AnalyticMovementsOfADateByBookingDate) {
    f.addMovement({.booked = d(2005, 2, 16), .value = d(2005, 2, 10), .euro = 5, .descrizione = "TARDIVO"});
    // Added last but booked first, so insertion order alone would put it in the wrong place.
    f.addMovement({.booked = d(2005, 2, 8), .value = d(2005, 2, 10), .euro = 3, .segno = "A", .descrizione = "ANTICIPATO"});
    // c holds the result of the earlier run, so the check must run again to take in the two new
    // movements.
    c = controlloec::Esegui({.trimestre = QStringLiteral("1/2005")}, f.conto(), engine::noProgress(), prompt);
    ASSERT_TRUE(c.completo);
    controlloec::scriviAnalitica(f.conto(), c, false);
    const auto v = lines();
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[3], (Line{"10/02/2005", " ANTICIPATO", 3, -427, -1}));
    EXPECT_EQ(v[4], (Line{"10/02/2005", " BONIFICO", 20, -407, -1}));
    // -430 + 3 + 20 - 5 = -412; only the last movement of the date carries its 49 days.
    EXPECT_EQ(v[5], (Line{"10/02/2005", " TARDIVO", -5, -412, 49}));
}

}  // namespace
