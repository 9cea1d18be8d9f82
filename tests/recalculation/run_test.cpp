// The recalculation run over small accounts: capitalisation compounded into later
// balances, the marks of each periodicity, rates that change on days without
// movements, withholding, the capitalisation movements and the totals row.

#include "recalc_fixture.h"
#include "common/engine_words.h"
#include "common/listed_dates.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "recalculation/extraction.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using namespace recalctest;
using recalc::RecalcOutcome;
namespace Ric = recalc::Ric;
namespace Mov = engine::Mov;

namespace {

using test::engineWords;
using test::kEmptyCondition;

std::vector<QString> texts(std::initializer_list<const char*> l) {
    std::vector<QString> out;
    for (const char* s : l) out.push_back(QLatin1String(s));
    return out;
}

struct CapMovement {
    vb::Date data;
    QString segno;
    double ve;
    long long id;
};
std::vector<CapMovement> capMovements(const wa::WorkArea& m) {
    std::vector<CapMovement> out;
    for (int pos = 0; pos < m.recordCount(); ++pos) {
        const wa::RowRef r = m.rowAt(pos);
        if (r.getText(Mov::Descrizione) == QLatin1String("CAPITALIZZAZIONE INTERESSI"))
            out.push_back({r.getDate(Mov::DataRuriridomento), r.getText(Mov::MvB_Segno), r.getDouble(Mov::MvB_VEImporto),
                           r.getInt(Mov::MvB_ID)});
    }
    return out;
}

}  // namespace

TEST(RecalcRun, QuarterlyCapitalisationCompoundsAfterTheLastMovement) {
    Recalc t;
    t.move(d(2005, 1, 1), 10000);
    t.debit({rate(d(2000, 1, 1), 10)});
    t.quarterly();
    const auto r = t.run();
    ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
    const wa::WorkArea& tab = *r.rstRicalcolo;
    // Each quarter's interest is charged on the balance raised by the previous ones:
    // 10,000.00 x 10 % x 90/365 = 246.58; 10,246.58 x 91/365 = 255.46; 10,502.04 x 92/365
    // = 264.71; 10,766.75 x 92/365 = 271.38.
    EXPECT_EQ(marked(tab), texts({"31/03/2005", "30/06/2005", "30/09/2005", "31/12/2005", "TOTALI"}));
    const std::pair<const char*, double> caps[] = {
        {"31/03/2005", -246.58}, {"30/06/2005", -255.46}, {"30/09/2005", -264.71}, {"31/12/2005", -271.38}};
    for (auto [date, amount] : caps) {
        EXPECT_NEAR(at(tab, date, Ric::XXX_VEInteressi), amount, 0.005) << date;
        EXPECT_EQ(textAt(tab, date, Ric::XXX_VEInteressiCap), vb::Format(at(tab, date, Ric::XXX_VEInteressi), u"#,##0.00"));
    }
    EXPECT_NEAR(at(tab, "01/04/2005", Ric::XXX_VESaldi), -10246.58, 0.005);
    EXPECT_EQ(at(tab, "01/04/2005", Ric::XXX_VESaldiNC), -10000);  // the balance without capitalised interest
    EXPECT_NEAR(at(tab, "TOTALI", Ric::XXX_VESaldi), -11038.13, 0.005);
    EXPECT_NEAR(at(tab, "TOTALI", Ric::XXX_VENumeriD), 11038.13, 0.005);  // debit numbers as an absolute value
    EXPECT_EQ(at(tab, "TOTALI", Ric::XXX_Giorni), 365);
    EXPECT_EQ(textAt(tab, "TOTALI", Ric::XXX_VEInteressiCap), "-1.038,13");
    // One movement per capitalisation, the next day, debit for debit interest.
    const auto moves = capMovements(*r.rstMovimenti);
    ASSERT_EQ(moves.size(), 4u);
    EXPECT_EQ(moves[3].data, d(2006, 1, 1));
    EXPECT_EQ(moves[3].segno, "D");
    EXPECT_NEAR(moves[3].ve, 271.38, 0.005);
    EXPECT_EQ(moves[0].id, 1);  // no movement on 31/03
}

TEST(RecalcRun, CapitalisationMarksOfEachChoice) {
    struct Case {
        int mode, disponibilita;
        std::vector<QString> marked;
    } cases[] = {
        {3, 1, texts({"31/03/2005", "30/06/2005", "30/09/2005", "31/12/2005", "TOTALI"})},
        {3, 0, texts({"01/01/2005", "01/04/2005", "01/07/2005", "01/10/2005", "31/12/2005", "TOTALI"})},
        {3, 2, texts({"31/12/2005", "TOTALI"})},
        {2, 1, texts({"30/06/2005", "31/12/2005", "TOTALI"})},
        {1, 0, texts({"01/01/2005", "31/12/2005", "TOTALI"})},
        {0, 1, texts({"TOTALI"})},
    };
    for (const auto& c : cases) {
        Recalc t;
        t.move(d(2005, 1, 1), 100, "A");
        t.move(d(2005, 9, 12), 1600);
        t.in.options.nCapitalizzazione = c.mode;
        t.in.options.nDisponibilita = c.disponibilita;
        const auto r = t.run();
        ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
        EXPECT_EQ(marked(*r.rstRicalcolo), c.marked) << c.mode << "/" << c.disponibilita;
        // Boundary rows after the last movement carry its balance and totals.
        if (c.mode == 3) {
            for (const char* date : {"30/09/2005", "01/10/2005"}) {
                const int pos = rowOf(*r.rstRicalcolo, QLatin1String(date));
                if (pos < 0) continue;  // pruned when not marked
                EXPECT_EQ(r.rstRicalcolo->rowAt(pos).getDouble(Ric::XXX_VESaldi), -1500) << date;
                EXPECT_EQ(r.rstRicalcolo->rowAt(pos).getDouble(Ric::XXX_VETotaliD), 1600) << date;
            }
        }
    }
}

TEST(RecalcRun, VariableSpans) {
    struct Case {
        std::vector<recalc::CapitalisationSpan> spans;
        std::vector<QString> marked2006to2008;
    } cases[] = {
        {{{12, 2000, 1}, {12, 2005, 3}},
         texts({"31/03/2006", "30/06/2006", "30/09/2006", "31/12/2006", "31/03/2007", "30/06/2007", "30/09/2007",
                "31/12/2007", "31/03/2008", "30/06/2008", "30/09/2008", "31/12/2008"})},
        {{{12, 2000, 1}, {12, 2005, 3}, {6, 2007, 2}},
         texts({"30/06/2006", "31/12/2006", "30/06/2007", "31/12/2007", "30/06/2008", "31/12/2008"})},
    };
    for (const auto& c : cases) {
        Recalc t;
        t.period(d(2000, 1, 1), d(2008, 12, 31));
        t.move(d(2000, 1, 1), 100);
        t.in.options.nCapitalizzazione = 4;
        t.in.options.nDisponibilita = 1;
        t.in.spans = c.spans;
        const auto r = t.run();
        ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
        std::vector<QString> got;
        for (const QString& m : marked(*r.rstRicalcolo))
            if (m.endsWith(QLatin1String("2006")) || m.endsWith(QLatin1String("2007")) || m.endsWith(QLatin1String("2008")))
                got.push_back(m);
        EXPECT_EQ(got, c.marked2006to2008);
        EXPECT_EQ(marked(*r.rstRicalcolo).front(), "31/12/2000");  // yearly in the first span
        EXPECT_EQ(at(*r.rstRicalcolo, "31/12/2000", Ric::XXX_NCapitalizzazione), 3);  // records the next span's code
    }
}

TEST(RecalcRun, RateChangeOnADayWithoutMovementsGetsItsRow) {
    for (int tutti : {0, 1}) {
        Recalc t;
        t.period(d(2005, 1, 1), d(2005, 3, 31));
        t.move(d(2005, 1, 1), 1000, "A");
        t.credit({rate(d(2000, 1, 1), 2), rate(d(2005, 2, 15), 4)});
        t.in.options.nTuttiGiorni = tutti;
        const auto r = t.run();
        ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
        const wa::WorkArea& tab = *r.rstRicalcolo;
        if (tutti == 0) {
            EXPECT_EQ(dates(tab), texts({"01/01/2005", "15/02/2005", "31/03/2005", "TOTALI"}));
        }
        EXPECT_EQ(at(tab, "15/02/2005", Ric::XXX_VESaldi), 1000);
        EXPECT_FLOAT_EQ(at(tab, "15/02/2005", Ric::XXX_PInteresseC), 4);
        // 1000 x 2 % x 45/365 + 1000 x 4 % x 45/365 (15/02 to 31/03 and the last day).
        EXPECT_NEAR(at(tab, "TOTALI", Ric::XXX_VEInteresseC), 1000 * 0.02 * 45 / 365 + 1000 * 0.04 * 45 / 365, 1e-9);
    }
}

// A day is a rate change only when a band's rate to three decimals or its Lire limit to the
// lira differs from the day before: a Euro limit alone or a fourth decimal gets no row.
TEST(RecalcRun, OnlyRatesToTheThousandthAndLireLimitsToTheLiraMakeARateChange) {
    struct Case {
        const char* what;
        engine::RateRow from15Feb;
        bool ownRow;
    };
    const engine::RateRow before = rate(d(2000, 1, 1), 5.1231, 1000);
    engine::RateRow euroOnly = before;
    euroOnly.terms.limit[0] = 1000.4;
    engine::RateRow lireWithinHalf = before;
    lireWithinHalf.lireLimit[0] += 0.4;
    engine::RateRow lireByOne = before;
    lireByOne.lireLimit[0] += 1;
    const Case cases[] = {
        {"a fourth decimal", rate(d(2005, 2, 15), 5.1234, 1000), false},
        {"the Euro limit alone", euroOnly, false},
        {"the Lire limit within half a lira", lireWithinHalf, false},
        {"a third decimal", rate(d(2005, 2, 15), 5.124, 1000), true},
        {"the Lire limit by a lira", lireByOne, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recalc t;
        t.period(d(2005, 1, 1), d(2005, 3, 31));
        t.move(d(2005, 1, 1), 1000, "A");
        engine::RateRow later = c.from15Feb;
        later.from = d(2005, 2, 15);
        t.credit({before, later});
        const auto r = t.run();
        ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
        EXPECT_EQ(rowOf(*r.rstRicalcolo, QStringLiteral("15/02/2005")) >= 0, c.ownRow);
    }
}

TEST(RecalcRun, ValueDaysAndARowNettingToZero) {
    Recalc t;
    t.period(d(2004, 12, 1), d(2005, 3, 31));
    t.move(d(2004, 12, 1), 500);       // -500
    t.move(d(2004, 12, 31), 500, "A");  // 0: the row keeps its own balance
    t.move(d(2005, 1, 1), 100, "A");
    t.move(d(2005, 3, 15), 100, "A");
    t.debit({rate(d(2000, 1, 1), 10), rate(d(2004, 12, 31), 12)});
    const auto r = t.run();
    ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
    const wa::WorkArea& tab = *r.rstRicalcolo;
    EXPECT_EQ(at(tab, "01/12/2004", Ric::XXX_Giorni), 30);
    EXPECT_EQ(at(tab, "31/12/2004", Ric::XXX_Giorni), 1);  // across the year's end
    EXPECT_EQ(at(tab, "15/03/2005", Ric::XXX_Giorni), 16);
    EXPECT_EQ(at(tab, "31/03/2005", Ric::XXX_Giorni), 1);
    EXPECT_EQ(at(tab, "31/12/2004", Ric::XXX_VESaldi), 0);
    EXPECT_EQ(at(tab, "31/12/2004", Ric::XXX_VEInteresseD), 0);
    EXPECT_EQ(at(tab, "01/12/2004", Ric::XXX_VESaldiNC), 0);  // the first row has none
}

TEST(RecalcRun, WithholdingIsTakenFromCapitalisedCreditInterest) {
    Recalc t;
    t.period(d(2005, 1, 1), d(2005, 12, 31));
    t.move(d(2005, 1, 1), 3650, "A");
    t.credit({rate(d(2000, 1, 1), 10)});
    t.in.options.nCapitalizzazione = 1;
    t.in.options.nDisponibilita = 1;
    t.in.options.nRitenuta = 1;
    const auto r = t.run();
    ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
    const wa::WorkArea& tab = *r.rstRicalcolo;
    // 3650 x 10 % = 365.00 over the year, 27 % withheld: 98.55; 266.45 capitalised.
    EXPECT_NEAR(at(tab, "31/12/2005", Ric::XXX_VERitenuta), 98.55, 1e-9);
    EXPECT_NEAR(at(tab, "31/12/2005", Ric::XXX_VEInteressi), 266.45, 1e-9);
    EXPECT_NEAR(at(tab, "TOTALI", Ric::XXX_VESaldi), 3916.45, 1e-9);
    EXPECT_EQ(textAt(tab, "TOTALI", Ric::XXX_VEInteressiCap), "266,45");
    EXPECT_NEAR(at(tab, "TOTALI", Ric::XXX_VEInteresseC), 365, 1e-9);
    const auto moves = capMovements(*r.rstMovimenti);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].segno, "A");
    EXPECT_NEAR(moves[0].ve, 266.45, 1e-9);
}

TEST(RecalcRun, CapitalisationMovementIdFollowsTheMovementsOfItsDate) {
    Recalc t;
    t.period(d(2005, 10, 1), d(2005, 12, 31));
    for (int i = 0; i < 39; ++i) t.move(d(2005, 10, 1), 1, "A");
    t.move(d(2005, 12, 31), 1, "A");  // id 40
    t.move(d(2005, 12, 31), 1, "A");  // id 41
    t.quarterly();
    const auto r = t.run();
    ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
    const auto moves = capMovements(*r.rstMovimenti);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].id, 42);
    EXPECT_EQ(moves[0].data, d(2006, 1, 1));
    EXPECT_EQ(moves[0].ve, 0);  // no rates: nothing capitalised, still a movement
    EXPECT_EQ(moves[0].segno, "D");
}

TEST(RecalcRun, EveryExitIsToldFromACompletedRun) {
    struct Case {
        const char* name;
        std::function<void(Recalc&)> setup;
        RecalcOutcome outcome;
    };
    const Case cases[] = {
        {"no movement at all", [](Recalc&) {}, RecalcOutcome::NoMovementExtracted},
        {"a mask keeping none of the types 1-8",
         [](Recalc& t) {
             t.move(d(2005, 1, 1), 1);
             t.in.mask.replace(0, 8, QStringLiteral("11111111"));
         },
         RecalcOutcome::NoMovementExtracted},
        {"every movement after the period's end",
         [](Recalc& t) {
             t.move(d(2006, 1, 2), 1);
             t.move(d(2006, 3, 1), 5, "A");
         },
         RecalcOutcome::NoMovementExtracted},
        {"the last day before the first",
         [](Recalc& t) {
             t.move(d(2005, 1, 1), 1);
             t.period(d(2005, 6, 1), d(2005, 5, 1));
         },
         RecalcOutcome::NoMovementExtracted},
        {"only a composite's interest parts: extracted, none takes part",
         [](Recalc& t) {
             const long long id = t.move(d(2005, 3, 31), 50, "D", 8);
             t.f.addBreakdown(id, {.interessiD = 30});
             t.in.mask[6] = QLatin1Char('1');
             t.in.mask[18] = QLatin1Char('1');
         },
         RecalcOutcome::NoMovementTakesPart},
        {"one row, with an unknown sign only: refused, not pruned away as a credit that never was",
         [](Recalc& t) {
             t.period(d(2005, 1, 1), d(2005, 1, 1));
             t.move(d(2005, 1, 1), 1, "X");
         },
         RecalcOutcome::Failed},
        {"variable capitalisation spans that cannot be read",
         [](Recalc& t) {
             t.move(d(2005, 1, 1), 1);
             t.in.options.nCapitalizzazione = 4;
             t.f.conto().exec(QStringLiteral("DROP TABLE VOR_Capitalizzazione"));
         },
         RecalcOutcome::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recalc t;
        c.setup(t);
        const recalc::RecalcResults r = t.run();
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_NE(r.outcome, RecalcOutcome::Completed);
        EXPECT_FALSE(r.completed());
        ASSERT_FALSE(t.prompt.messages().empty());
        if (c.outcome == RecalcOutcome::NoMovementExtracted) {
            EXPECT_EQ(t.prompt.messages().back().title, QStringLiteral("VOR"));
            EXPECT_EQ(t.prompt.messages().back().text,
                      QStringLiteral("Attenzione !!\r\nNessun Movimento Estratto nel periodo ") +
                          vb::Format(t.in.dal, t.in.formatoData).left(10) + QStringLiteral(" - ") +
                          vb::Format(t.in.al, t.in.formatoData).left(10) +
                          QStringLiteral("\r\nElaborazione Impossibile"));
        }
    }
    {
        // No type kept: the database refuses the empty condition, its box comes first,
        // then the run ends as for no movement.
        Recalc t;
        t.move(d(2005, 1, 1), 1);
        t.in.mask.replace(0, 8, QStringLiteral("11111111"));
        const auto r = t.run();
        EXPECT_EQ(r.outcome, RecalcOutcome::NoMovementExtracted);
        ASSERT_EQ(t.prompt.messages().size(), 2u);
        const auto refusal = t.prompt.messages()[0];
        EXPECT_EQ(refusal.icon, prompt::Icon::Critical);
        EXPECT_EQ(refusal.title, "VOR");
        EXPECT_EQ(refusal.text, QStringLiteral("Errore: 80040E14\r\n") + engineWords(t.f.conto(), kEmptyCondition) + QStringLiteral("\nIstruzione: ") + kEmptyCondition +
                                    QStringLiteral("\r\nOperazione: Estrazione Movimenti\r\n"));
        EXPECT_EQ(t.prompt.messages()[1].text,
                  "Attenzione !!\r\nNessun Movimento Estratto nel periodo 01/01/2005 - 31/12/2005\r\nElaborazione Impossibile");
    }
    {
        Recalc t;
        t.run();
        EXPECT_EQ(t.prompt.messages()[0].text,
                  "Attenzione !!\r\nNessun Movimento Estratto nel periodo 01/01/2005 - 31/12/2005\r\nElaborazione Impossibile");
    }
    {
        Recalc t;
        t.period(d(2005, 1, 1), d(2005, 1, 1));
        const long long id = t.move(d(2005, 1, 1), 1, "X");
        t.run();
        EXPECT_EQ(test::boxesAfter(QString(), t.prompt),
                  (QLatin1Char('\n') + test::unreadableBox(QStringLiteral("Movimento n. %1").arg(id), QStringLiteral("Segno"),
                                                           "non valido", QStringLiteral("Estrazione Movimenti")))
                      .toStdString());
    }
}

TEST(RecalcRun, BoundaryRowNettingToZeroKeepsItsOwnBalance) {
    Recalc t;
    t.period(d(2005, 1, 1), d(2005, 6, 30));
    t.move(d(2005, 1, 1), 100);
    t.move(d(2005, 3, 31), 100, "A");
    t.quarterly();
    const auto r = t.run();
    ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
    EXPECT_EQ(at(*r.rstRicalcolo, "31/03/2005", Ric::XXX_VESaldi), 0);
    EXPECT_EQ(at(*r.rstRicalcolo, "31/03/2005", Ric::XXX_VETotaliD), 0);
    EXPECT_EQ(at(*r.rstRicalcolo, "31/03/2005", Ric::XXX_VETotaliC), 100);
    EXPECT_EQ(at(*r.rstRicalcolo, "30/06/2005", Ric::XXX_VESaldi), 0);
}

TEST(RecalcRun, ConsecutiveCapitalisationRows) {
    Recalc t;
    t.period(d(2005, 1, 1), d(2005, 4, 1));
    t.move(d(2005, 1, 1), 10000);
    t.debit({rate(d(2000, 1, 1), 10)});
    t.quarterly();
    const auto r = t.run();
    ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
    const wa::WorkArea& tab = *r.rstRicalcolo;
    // 31/03 capitalises the quarter; 01/04, the last row, only its own day on the raised balance.
    const double q1 = 10000 * 0.10 * 90 / 365;
    EXPECT_NEAR(at(tab, "31/03/2005", Ric::XXX_VEInteressi), -q1, 1e-9);
    EXPECT_NEAR(at(tab, "01/04/2005", Ric::XXX_VEInteressi), -(10000 + q1) * 0.10 / 365, 1e-9);
    const auto moves = capMovements(*r.rstMovimenti);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].id, 1);
    EXPECT_EQ(moves[1].id, 2);  // after the first capitalisation movement, dated 01/04
    EXPECT_EQ(moves[1].data, d(2005, 4, 2));
}

TEST(RecalcRun, InterestOfACodeZeroSpanIsNeverCapitalised) {
    for (int tutti : {0, 1}) {
        Recalc t;
        t.move(d(2005, 1, 1), 3650, "A");
        t.credit({rate(d(2000, 1, 1), 10)});  // 1.00 a day on 3,650.00
        t.in.options.nCapitalizzazione = 4;
        t.in.options.nDisponibilita = 1;
        t.in.options.nTuttiGiorni = tutti;
        t.in.spans = std::vector<recalc::CapitalisationSpan>{{6, 2005, 0}, {12, 2005, 3}};
        const auto r = t.run();
        ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
        const wa::WorkArea& tab = *r.rstRicalcolo;
        EXPECT_EQ(marked(tab), texts({"30/09/2005", "31/12/2005", "TOTALI"}));
        // 01/07 - 30/09: 92.00; 01/10 - 31/12 on 3,742.00: 94.318904. The 181.00 of the
        // first half stays out of the balances and joins the final one.
        EXPECT_NEAR(at(tab, "30/09/2005", Ric::XXX_VEInteressi), 92, 1e-9);
        const double q4 = 3742 * 0.10 * 92 / 365;
        EXPECT_NEAR(at(tab, "31/12/2005", Ric::XXX_VEInteressi), q4, 1e-9);
        EXPECT_NEAR(at(tab, "TOTALI", Ric::XXX_VESaldi), 3742 + q4 + 181, 1e-9);
        EXPECT_EQ(textAt(tab, "TOTALI", Ric::XXX_VEInteressiCap), vb::Format(92 + q4, u"#,##0.00"));
        EXPECT_NEAR(at(tab, "TOTALI", Ric::XXX_VEInteresseC), 181 + 92 + q4, 1e-9);
    }
}

// The whole run's bar as the run last set it.
struct OverallBar : engine::ProgressSink {
    int value = -1, max = -1;
    void overall(int v, int m) override {
        value = v;
        max = m;
    }
};

TEST(RecalcRun, NoTableOnASideAndTheWholeRunBar) {
    OverallBar bars;
    Recalc t;
    t.move(d(2005, 1, 1), 1000);
    t.debit({rate(d(2000, 1, 1), 10)});
    t.in.tabelleTassi[0].idD = 0;  // no debit table in this period
    const auto r = recalc::RIC_Elabora(t.in, bars, t.prompt);
    ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
    EXPECT_EQ(at(*r.rstRicalcolo, "TOTALI", Ric::XXX_VEInteresseD), 0);
    EXPECT_EQ(at(*r.rstRicalcolo, "01/01/2005", Ric::XXX_PInteresseD), 0);
    EXPECT_EQ(bars.max, 11);  // one schedule row plus 10
    EXPECT_EQ(bars.value, 9);  // eight steps and the schedule row
    EXPECT_TRUE(r.testoCompletamento().startsWith(QLatin1String("Ricalcolo Periodo 01/01/2005-31/12/2005 Eseguita in ")));
}

// The balances' bar ends at the number of movements, the capitalisation marks' at the
// number of day rows.
TEST(RecalcRun, BalancesAndCapitalisationMarksBarsReachTheirCounts) {
    struct Log : engine::ProgressSink {
        std::vector<QString> lines;
        void progress(int v, int m, const QString& label) override {
            lines.push_back((label.isEmpty() ? QString() : label + QLatin1Char(' ')) + QStringLiteral("%1/%2").arg(v).arg(m));
        }
    } log;
    Recalc t;
    t.in.options.nCapitalizzazione = 3;
    t.move(d(2005, 1, 1), 1000, "A");
    t.move(d(2005, 2, 1), 500);
    t.move(d(2005, 7, 1), 100);
    ASSERT_EQ(recalc::RIC_Elabora(t.in, log, t.prompt).outcome, RecalcOutcome::Completed);
    // The last line of a phase, before the next caption.
    auto lastOf = [&](const QString& caption) {
        auto it = std::find_if(log.lines.begin(), log.lines.end(), [&](const QString& l) { return l.startsWith(caption); });
        if (it == log.lines.end()) return QString();
        QString last = *it;
        for (++it; it != log.lines.end() && (it->at(0).isDigit() || it->startsWith(caption)); ++it) last = *it;
        return last;
    };
    EXPECT_EQ(lastOf(QStringLiteral("Elaborazione Saldi")), "3/3");
    EXPECT_EQ(lastOf(QStringLiteral("Creazione Periodi di Capitalizzazione")), "365/365");
}

// Every phase that counts rows moves its bar by one after each row, letting the window's
// events in at each move (the window paces them): a run of a few rows shows its bar
// stepping, not jumping from empty to full. The balances start without a yield.
TEST(RecalcRun, EachRowStepsItsPhasesBarByOneAndYields) {
    struct Log : engine::ProgressSink {
        QString caption;
        int quiet = 0;
        std::map<QString, std::vector<int>> values;  // by caption; -1 for a move without a yield
        void progress(int v, int, const QString& label) override {
            if (!label.isEmpty()) caption = label;
            values[caption].push_back(quiet > 0 ? -1 : v);
        }
        void label(const QString& text) override { caption = text; }
        void setYielding(bool on) override { quiet += on ? -1 : 1; }
    };
    struct Case {
        const char* name;
        int capitalizzazione;
    } cases[] = {{"quarterly", 3}, {"by spans", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recalc t;
        t.period(d(2005, 1, 1), d(2005, 3, 31));
        t.in.options.nCapitalizzazione = c.capitalizzazione;
        t.in.spans = std::vector<recalc::CapitalisationSpan>{{3, 2000, 1}};
        t.move(d(2005, 1, 1), 1000, "A");
        t.move(d(2005, 1, 1), 300);
        t.move(d(2005, 2, 10), 200);
        Log log;
        const auto r = recalc::RIC_Elabora(t.in, log, t.prompt);
        ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
        const int days = 90, rows = r.rstRicalcolo->recordCount() - 1;  // the totals row aside
        const auto steps = [](int first, int last) {
            std::vector<int> v;
            for (int i = first; i <= last; ++i) v.push_back(i);
            return v;
        };
        std::vector<int> saldi = steps(1, 3);
        saldi.insert(saldi.begin(), -1);
        const std::pair<QString, std::vector<int>> phases[] = {
            {QStringLiteral("Elaborazione Saldi"), saldi},
            {QStringLiteral("Creazione Periodi di Capitalizzazione"), steps(0, days)},
            {QStringLiteral("Controllo Giorni Var.Tassi"), steps(0, days - 1)},
            {QStringLiteral("Calcolo Giorni Valuta"), steps(0, rows - 1)},
            {QStringLiteral("Calcolo dei Numeri e degli Interessi"), steps(0, rows)},
        };
        for (const auto& [caption, expected] : phases) EXPECT_EQ(log.values[caption], expected) << caption.toStdString();
    }
}

// The rate loading's two captions name the phase alone: the bar stays where the
// capitalisation marks left it, and only the schedule's own step sets it again.
TEST(RecalcRun, RateLoadingCaptionsLeaveTheBar) {
    struct Log : engine::ProgressSink {
        QStringList lines;
        void progress(int v, int m, const QString& label) override {
            lines << (label.isEmpty() ? QString() : label + QLatin1Char(' ')) + QStringLiteral("%1/%2").arg(v).arg(m);
        }
        void label(const QString& text) override { lines << text; }
    } log;
    Recalc t;
    t.move(d(2005, 1, 1), 1000);
    t.debit({rate(d(2000, 1, 1), 10)});
    ASSERT_EQ(recalc::RIC_Elabora(t.in, log, t.prompt).outcome, RecalcOutcome::Completed);
    const qsizetype at = log.lines.indexOf(QStringLiteral("Caricamento Tabelle Tassi"));
    ASSERT_GT(at, 0);
    EXPECT_EQ(log.lines.mid(at, 4).join(u'|'),
              "Caricamento Tabelle Tassi|Assegnazione Tabelle Tassi 0/1|1/1|Assegnazione Tassi");
}

// The last phases: the rate-change search by day row from the second, the value days by
// kept row from the second, then the whole run's bar; the numbers by kept row, then the
// whole run's bar at the completion.
TEST(RecalcRun, LastPhasesBarsStepByRow) {
    struct Log : engine::ProgressSink {
        std::vector<QString> lines;
        void progress(int v, int m, const QString& label) override {
            lines.push_back((label.isEmpty() ? QString() : label + QLatin1Char(' ')) + QStringLiteral("%1/%2").arg(v).arg(m));
        }
        void overall(int v, int m) override { lines.push_back(QStringLiteral("run %1/%2").arg(v).arg(m)); }
    } log;
    struct Case {
        const char* name;
        int tuttiGiorni;
        vb::Date al;
        std::vector<std::pair<vb::Date, double>> moves;
    };
    const Case cases[] = {
        {"pruned", 0, d(2005, 12, 31), {{d(2005, 1, 1), 1000}, {d(2005, 2, 1), 500}, {d(2005, 7, 1), 100}}},
        {"every day", 1, d(2005, 12, 31), {{d(2005, 1, 1), 1000}, {d(2005, 7, 1), 100}}},
        {"every day over four years", 1, d(2008, 12, 31), {{d(2005, 1, 1), 1000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        Recalc t;
        t.in.options.nTuttiGiorni = c.tuttiGiorni;
        t.period(d(2005, 1, 1), c.al);
        for (const auto& [when, euro] : c.moves) t.move(when, euro, "A");
        const auto r = recalc::RIC_Elabora(t.in, log, t.prompt);
        ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
        const int days = t.in.al - d(2005, 1, 1) + 1;
        const int rows = r.rstRicalcolo->recordCount() - 1;  // the totals row aside
        const QString n = QString::number(days), k = QString::number(rows);
        const auto from = std::find(log.lines.begin(), log.lines.end(), "Controllo Giorni Var.Tassi 0/" + n);
        ASSERT_NE(from, log.lines.end());
        std::vector<QString> expected;
        auto drawn = [&](int total, int last) {
            for (int i = 1; i <= last; ++i) expected.push_back(QStringLiteral("%1/%2").arg(i).arg(total));
        };
        drawn(days, days - 1);
        expected.push_back("Calcolo Giorni Valuta 0/" + k);
        drawn(rows, rows - 1);
        expected.push_back(QStringLiteral("run 8/11"));
        expected.push_back("Calcolo dei Numeri e degli Interessi 0/" + k);
        drawn(rows, rows);
        expected.push_back(QStringLiteral("run 9/11"));
        EXPECT_EQ(std::vector<QString>(from + 1, log.lines.end()), expected);
    }
}

// The table assignment advances its bar by schedule row; the rate assignment names each
// side's table and advances its bar by rate row; the whole run's bar by schedule row. Each period's days take their own credit table.
TEST(RecalcRun, RateAssignmentShowsEachTableAndItsRateRows) {
    struct Log : engine::ProgressSink {
        std::vector<QString> lines;
        int quiet = 0;  // steps that let no event in: their lines end in " still"
        void setYielding(bool on) override { quiet += on ? -1 : 1; }
        void progress(int v, int m, const QString& label) override {
            lines.push_back((label.isEmpty() ? QString() : label + QLatin1Char(' ')) + QStringLiteral("%1/%2").arg(v).arg(m) +
                            (quiet > 0 ? QStringLiteral(" still") : QString()));
        }
        void overall(int, int) override { lines.push_back(QStringLiteral("run")); }
        void label(const QString& text) override { lines.push_back(text); }
    } log;
    Recalc t;
    t.credit({rate(d(2000, 1, 1), 1), rate(d(2005, 3, 1), 2)});
    t.debit({rate(d(2000, 1, 1), 10)});
    recalc::TabellaTassiPeriodo second = t.in.tabelleTassi[0];
    second.data = d(2005, 7, 1);
    second.dataSeriale = second.data.serial();
    second.idC = -3;
    second.descrizioneC = QStringLiteral("ALTRI");
    t.in.tabelleTassi.push_back(second);
    t.in.givenTables[-3].rows = {rate(d(2000, 1, 1), 3)};
    t.move(d(2005, 1, 10), 1000, "A");
    t.move(d(2005, 4, 10), 1000, "A");
    t.move(d(2005, 8, 10), 1000, "A");
    const auto r = recalc::RIC_Elabora(t.in, log, t.prompt);
    ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
    const auto tables =
        std::find(log.lines.begin(), log.lines.end(), QStringLiteral("Assegnazione Tabelle Tassi 0/2 still"));
    ASSERT_NE(tables, log.lines.end());
    EXPECT_EQ(std::vector<QString>(tables + 1, tables + 4), texts({"1/2 still", "2/2 still", "run"}));  // by schedule row
    const auto from = std::find(log.lines.begin(), log.lines.end(), QStringLiteral("Assegnazione Tassi"));
    ASSERT_NE(from, log.lines.end());
    const auto to = std::find_if(from, log.lines.end(), [](const QString& l) { return l.startsWith(u"Controllo"); });
    EXPECT_EQ(std::vector<QString>(from + 1, to),
              texts({"Tassi Attivi ATTIVI 0/2", "1/2", "2/2", "Tassi Passivi PASSIVI 0/1", "1/1", "run",
                     "Tassi Attivi ALTRI 0/1", "1/1", "Tassi Passivi PASSIVI 0/1", "1/1", "run", "run"}));
    EXPECT_FLOAT_EQ(at(*r.rstRicalcolo, "10/01/2005", Ric::XXX_PInteresseC), 1);
    EXPECT_FLOAT_EQ(at(*r.rstRicalcolo, "10/04/2005", Ric::XXX_PInteresseC), 2);
    EXPECT_FLOAT_EQ(at(*r.rstRicalcolo, "10/08/2005", Ric::XXX_PInteresseC), 3);
    EXPECT_FLOAT_EQ(at(*r.rstRicalcolo, "10/08/2005", Ric::XXX_PInteresseD), 10);
}

TEST(RecalcRun, BandRatesOfAGeneralTableEnterInSinglePrecision) {
    // Bands 2-4 of the internal database are stored at double precision: 4.35 still
    // enters as the single-precision value nearest to it.
    Recalc t;
    t.in.tabelleTassi[0].idC = t.f.addRateTable(fixture::Internal, "TASSO_01", {{d(2000, 1, 1), 1.0, 10000, {{4.35, 0}}}});
    t.move(d(2005, 1, 1), 20000, "A");
    const auto r = t.run();
    ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
    const double expected = 10000 * 1.0 / 100 + 10000 * static_cast<double>(4.35f) / 100;
    EXPECT_NEAR(at(*r.rstRicalcolo, "TOTALI", Ric::XXX_VEInteresseC), expected, 1e-9);
    EXPECT_NEAR(at(*r.rstRicalcolo, "TOTALI", Ric::XXX_VEInteresseC), 534.999990463, 1e-9);
}

// A general table whose file lists months without a value: the run keeps the rate before
// them and says once which it crossed; nothing when every month has its value.
TEST(RecalcRun, MonthsWithoutAValueOfAGeneralTableAreNamedOnce) {
    Recalc t;
    t.in.tabelleTassi[0].idD = t.f.addRateTable(fixture::Internal, "TASSO_09", {{d(2004, 12, 1), 10.0}});
    t.move(d(2005, 1, 1), 10000);
    std::vector<vb::Date> valued = {d(2004, 12, 1)};
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "every month valued" : "one month valued");
        if (complete)
            for (int m = 1; m <= 12; ++m) valued.push_back(d(2005, m, 1));
        fixture::ListedDates reader({{t.in.tabelleTassi[0].idD,
                                      fixture::monthly(QStringLiteral("TASSO_09"), d(2004, 12, 1), d(2005, 12, 1), valued)}});
        t.prompt.clear();
        const auto r = t.run();
        ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
        if (complete) {
            EXPECT_TRUE(t.prompt.messages().empty());
            continue;
        }
        ASSERT_EQ(t.prompt.messages().size(), 1u);
        EXPECT_EQ(t.prompt.messages()[0].icon, prompt::Icon::Information);
        EXPECT_EQ(t.prompt.messages()[0].title, "VOR");
        EXPECT_EQ(t.prompt.messages()[0].text, "Tabelle Tassi Standard incomplete\r\n"
                                               "TASSO_09: 12 date senza valore dal 01/01/2005\r\n"
                                               "Da quelle date resta in vigore il tasso della data precedente");
    }
}

// A debit valued, in a damaged or hostile file, millions of days before the period comes
// first by value date: the run refuses it by name before it builds a day row for each of
// those days (under a memory limit, where such a table could not be built).
TEST(RecalcRun, AStoredDateOutsideTheAcceptedRangeStopsTheRunWithOneBox) {
    for (const char* field : {"MvB_DataValuta", "DataRuriridomento"})
        for (const test::HostileDate& h : test::kHostileDates) {
            SCOPED_TRACE(field);
            SCOPED_TRACE(h.stored);
            Recalc t;
            t.move(d(2005, 1, 10), 100, "A");
            const long long id = t.move(d(2005, 2, 1), 50);
            test::storeRaw(t.f.conto(), "VOR_Movimenti", field, "MvB_ID", id, h.stored);
            t.credit({rate(d(2000, 1, 1), 1)});
            t.debit({rate(d(2000, 1, 1), 10)});
            const test::ChildResult child = test::underMemoryLimit([&] {
                const recalc::RecalcResults r = t.run();
                return test::boxesAfter(r.outcome == RecalcOutcome::Failed ? QStringLiteral("Failed") : QString(), t.prompt);
            });
            ASSERT_TRUE(child.finished);
            const QString campo = QString::fromLatin1(field) == u"MvB_DataValuta" ? QStringLiteral("Data Valuta")
                                                                                  : QStringLiteral("Data Contabile");
            EXPECT_EQ(child.text, (QStringLiteral("Failed\n") + test::refusalBox(QStringLiteral("Movimento n. %1").arg(id), campo,
                                                                    h.shown, QStringLiteral("Estrazione Movimenti"))).toStdString());
        }
}

// A date that is absent or no date, an amount that is no number, a sign other than "D"
// or "A" or a type none of the program's is refused by name with the same one box, before
// any day row; the file is left as it was.
TEST(RecalcRun, AnUnreadableDateOrAmountStopsTheRunWithOneBox) {
    for (const test::UnreadableCase& c : test::everyUnreadableMovementCase()) {
        SCOPED_TRACE(c.column);
        SCOPED_TRACE(c.stored);
        Recalc t;
        t.move(d(2005, 1, 10), 100, "A");
        const long long id = t.move(d(2005, 2, 1), 50);
        test::storeRaw(t.f.conto(), "VOR_Movimenti", c.column, "MvB_ID", id, c.stored);
        t.credit({rate(d(2000, 1, 1), 1)});
        t.debit({rate(d(2000, 1, 1), 10)});
        const QString all = QStringLiteral("SELECT * FROM VOR_Movimenti ORDER BY MvB_ID");
        const QStringList before = fixture::queryRows(t.f.conto(), all);
        const recalc::RecalcResults r = t.run();
        EXPECT_EQ(r.outcome, RecalcOutcome::Failed);
        EXPECT_EQ(test::boxesAfter(QString(), t.prompt),
                  (QLatin1Char('\n') + test::unreadableBox(QStringLiteral("Movimento n. %1").arg(id),
                                                           QLatin1String(c.campo), c.fault,
                                                           QStringLiteral("Estrazione Movimenti")))
                      .toStdString());
        EXPECT_EQ(fixture::queryRows(t.f.conto(), all), before);
    }
}

// A breakdown amount that is absent, no number or infinite is named in its closing
// movement's box ("Dettaglio n. ..."), where it was read as 0 or infinity; the closing
// then enters the run whole, and the file is left as it was.
TEST(RecalcRun, AnUnreadableBreakdownIsNamedAndItsClosingEntersWhole) {
    Recalc t;
    t.move(d(2005, 1, 10), 100, "A");
    const long long closing = t.move(d(2005, 3, 31), 50, "D", 8);
    const long long cbx = t.f.addBreakdown(closing, {.interessiD = 40, .spese = 10});
    t.credit({rate(d(2000, 1, 1), 1)});
    t.debit({rate(d(2000, 1, 1), 10)});
    t.f.conto().exec(QStringLiteral("CREATE TEMP TABLE SanoCBX AS SELECT * FROM VOR_CBX"));
    for (const test::UnreadableCase& c : test::unreadableBreakdownCases()) {
        SCOPED_TRACE(std::string(c.column) + " " + c.stored);
        test::storeRaw(t.f.conto(), "VOR_CBX", c.column, "CBX_ID", cbx, c.stored);
        const QByteArray bytes = fixture::checksum(t.f.contoPath());
        t.prompt.clear();
        const recalc::RecalcResults r = t.run();
        EXPECT_EQ(r.outcome, RecalcOutcome::Completed);
        ASSERT_FALSE(t.prompt.messages().empty());
        EXPECT_EQ(t.prompt.messages()[0].text,
                  test::unreadableBox(QStringLiteral("Dettaglio n. %1").arg(cbx), QLatin1String(c.campo), c.fault,
                                      QStringLiteral("Estrazione Movimenti Complessi")));
        EXPECT_EQ(fixture::checksum(t.f.contoPath()), bytes);
        test::restoreRaw(t.f.conto(), "VOR_CBX", c.column, "CBX_ID", cbx, "SanoCBX");
    }
}

// An error of the run itself: its box comes after the caller was told the run ended failed,
// naming the phase it reached.
TEST(RecalcRun, AnErrorOfTheRunTellsTheCallerBeforeItsBox) {
    static const vb::Error injected(vb::ErrorCode::InvalidArgument, QStringLiteral("guasto"));
    struct Failing : engine::ProgressSink {
        void progress(int, int, const QString& label) override {
            if (label == QLatin1String("Assegnazione Tassi")) throw injected;
        }
        void label(const QString& text) override { progress(0, 0, text); }
    } sink;
    Recalc t;
    t.move(d(2005, 1, 10), 100);
    t.credit({rate(d(2000, 1, 1), 1)});
    t.debit({rate(d(2000, 1, 1), 10)});
    std::vector<std::string> told;
    t.in.beforeExitBox = [&](const recalc::RecalcResults& r) {
        told.push_back(std::to_string(t.prompt.messages().size()) + " " + r.phase.toStdString() +
                       (r.outcome == RecalcOutcome::Failed ? " failed" : " other"));
    };
    const recalc::RecalcResults r = recalc::RIC_Elabora(t.in, sink, t.prompt);
    EXPECT_EQ(r.outcome, RecalcOutcome::Failed);
    EXPECT_EQ(told, std::vector<std::string>{"0 Assegnazione Tassi failed"});
    ASSERT_EQ(t.prompt.messages().size(), 1u);
    EXPECT_EQ(t.prompt.messages()[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(t.prompt.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(t.prompt.messages()[0].text, QStringLiteral("Errore: ") + vb::Hex(injected.number()) +
                                               QStringLiteral("\r\nguasto\r\nOperazione: Elaborazione Movimenti\r\n"));
}

TEST(RecalcRun, ACapitalisationOfNothingStillBooksItsMovement) {
    // A credit balance without a credit rate: each quarter capitalises 0, and still books
    // its movement (as a debit of 0) and shows the formatted zero.
    Recalc t;
    t.move(d(2005, 1, 1), 500, "A");
    t.quarterly();
    const auto r = t.run();
    ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
    const wa::WorkArea& tab = *r.rstRicalcolo;
    EXPECT_EQ(at(tab, "31/03/2005", Ric::XXX_VEInteressi), 0);
    EXPECT_EQ(textAt(tab, "31/03/2005", Ric::XXX_VEInteressiCap), vb::Format(0.0, u"#,##0.00"));
    EXPECT_EQ(at(tab, "01/04/2005", Ric::XXX_VESaldi), 500);
    const auto moves = capMovements(*r.rstMovimenti);
    ASSERT_EQ(moves.size(), 4u);
    for (const CapMovement& m : moves) {
        EXPECT_EQ(m.segno, "D");
        EXPECT_EQ(m.ve, 0);
    }
    EXPECT_EQ(moves[3].data, d(2006, 1, 1));
}

TEST(RecalcRun, ALeapYearStillCountsThreeHundredSixtyFiveDays) {
    Recalc t;
    t.period(d(2004, 1, 1), d(2004, 12, 31));
    t.move(d(2004, 1, 1), 10000);
    t.debit({rate(d(2000, 1, 1), 10)});
    const auto r = t.run();
    ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
    // 10,000.00 x 10 % x 366 / 365, the last day included.
    EXPECT_NEAR(at(*r.rstRicalcolo, "TOTALI", Ric::XXX_VEInteresseD), 10000 * 0.1 * 366 / 365, 1e-6);
}

TEST(RecalcRun, AnEmptyScheduleRunsWithoutRatesAndTheWholeRunBarOfTen) {
    OverallBar bars;
    Recalc t;
    t.move(d(2005, 1, 1), 1000);
    t.debit({rate(d(2000, 1, 1), 10)});
    t.in.tabelleTassi.clear();
    const auto r = recalc::RIC_Elabora(t.in, bars, t.prompt);
    ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
    EXPECT_EQ(at(*r.rstRicalcolo, "TOTALI", Ric::XXX_VEInteresseD), 0);
    EXPECT_EQ(bars.max, 10);
    EXPECT_EQ(bars.value, 8);
    EXPECT_TRUE(t.prompt.messages().empty());
}
