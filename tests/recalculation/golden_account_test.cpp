// A year worked out by hand: two schedule periods (the credit rate goes from 2 % to 3 %
// on 01/07/2005, a day without movements), a debit rate change on 01/09/2005 while the
// balance is in credit, quarterly capitalisation on the quarters' last days and 27 %
// withheld from the capitalised credit interest.

#include "recalc_fixture.h"
#include "recalculation/settings_store.h"
#include "schema/keystore.h"
#include "common/message_box.h"

using namespace recalctest;
using recalc::RecalcOutcome;
namespace Ric = recalc::Ric;

TEST(RecalcGolden, OneYearTwoPeriodsQuarterlyWithWithholding) {
    Recalc t;
    constexpr int kCredit2 = -3;
    t.move(d(2005, 1, 1), 10000, "A");
    t.move(d(2005, 4, 15), 4000, "D");
    t.credit({rate(d(2000, 1, 1), 2)});
    t.in.givenTables[kCredit2].rows = {rate(d(2000, 1, 1), 3)};
    t.debit({rate(d(2000, 1, 1), 10), rate(d(2005, 9, 1), 12)});
    recalc::TabellaTassiPeriodo second = t.in.tabelleTassi[0];
    second.data = d(2005, 7, 1);
    second.dataSeriale = second.data.serial();
    second.idC = kCredit2;
    t.in.tabelleTassi.push_back(second);
    t.quarterly();
    t.in.options.nRitenuta = 1;
    const auto r = t.run();
    ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
    const wa::WorkArea& tab = *r.rstRicalcolo;

    // Rows: the movement days, each quarter's last day and the day after, the two rate
    // changes, and the totals.
    EXPECT_EQ(dates(tab), (std::vector<QString>{"01/01/2005", "31/03/2005", "01/04/2005", "15/04/2005", "30/06/2005",
                                                "01/07/2005", "01/09/2005", "30/09/2005", "01/10/2005", "31/12/2005",
                                                "TOTALI"}));
    // Q1: 10,000.00 x 2 % x 90/365 = 49.315068; 27 % withheld: 36.00 capitalised.
    EXPECT_NEAR(at(tab, "31/03/2005", Ric::XXX_VERitenuta), 13.315068493, 1e-8);
    EXPECT_NEAR(at(tab, "31/03/2005", Ric::XXX_VEInteressi), 36.00, 1e-9);
    EXPECT_NEAR(at(tab, "01/04/2005", Ric::XXX_VESaldi), 10036.00, 1e-9);
    // Q2: 10,036.00 x 2 % x 14/365 + 6,036.00 x 2 % x 77/365 = 33.165808; net 24.21104.
    EXPECT_NEAR(at(tab, "15/04/2005", Ric::XXX_VEInteresseC), 6036.00 * 0.02 * 76 / 365, 1e-9);
    EXPECT_NEAR(at(tab, "30/06/2005", Ric::XXX_VEInteressi), 24.21104, 1e-8);
    // Q3 at 3 % on 6,060.21104 for 92 days (01/07 - 30/09): 45.825157; net 33.452365.
    EXPECT_FLOAT_EQ(at(tab, "01/07/2005", Ric::XXX_PInteresseC), 3);
    EXPECT_EQ(at(tab, "01/07/2005", Ric::XXX_Giorni), 62);
    EXPECT_FLOAT_EQ(at(tab, "01/09/2005", Ric::XXX_PInteresseD), 12);
    EXPECT_NEAR(at(tab, "01/09/2005", Ric::XXX_VESaldi), 6060.21104, 1e-8);
    EXPECT_NEAR(at(tab, "30/09/2005", Ric::XXX_VEInteressi), 33.452364941, 1e-8);
    // Q4 at 3 % on 6,093.663405 for 92 days: 46.078112; net 33.637022.
    EXPECT_NEAR(at(tab, "31/12/2005", Ric::XXX_VEInteressi), 33.637021995, 1e-8);
    EXPECT_EQ(textAt(tab, "31/12/2005", Ric::XXX_VEInteressiCap), "33,64");
    // Totals: 174.384146 of credit interest, 127.300427 capitalised, final 6,127.300427.
    EXPECT_NEAR(at(tab, "TOTALI", Ric::XXX_VEInteresseC), 174.384146488, 1e-8);
    EXPECT_EQ(at(tab, "TOTALI", Ric::XXX_VEInteresseD), 0);
    EXPECT_EQ(textAt(tab, "TOTALI", Ric::XXX_VEInteressiCap), "127,30");
    EXPECT_NEAR(at(tab, "TOTALI", Ric::XXX_VESaldi), 6127.300426936, 1e-8);
    EXPECT_NEAR(at(tab, "TOTALI", Ric::XXX_VENumeriC), 6127.300426936, 1e-8);
    EXPECT_EQ(textAt(tab, "01/07/2005", Ric::TabellaTassiC), "ATTIVI");
    EXPECT_EQ(r.nRegistrazioni, 2);
}

TEST(RecalcGolden, NumbersTotalsRoundHalvesToEven) {
    // Lire numbers are the conversion of the Euro ones, rounded on their own: 50.00 and
    // 150.00 convert to exact halves (96,813.5 and 290,440.5).
    struct Case {
        double balance, roundedNumbers, lireNumbers;
    } cases[] = {{0.125, 0.12, 242}, {0.375, 0.38, 726}, {50, 50, 96814}, {150, 150, 290440}};
    for (const auto& c : cases) {
        Recalc t;
        t.period(d(2005, 1, 1), d(2005, 1, 1));
        t.move(d(2005, 1, 1), c.balance, "A");
        const auto r = t.run();
        ASSERT_EQ(r.outcome, RecalcOutcome::Completed);
        // One day of numbers, rounded, then the final balance on the totals row.
        EXPECT_NEAR(r.tVENumeriC - c.balance, c.roundedNumbers, 1e-12) << c.balance;
        EXPECT_EQ(r.tVLNumeriC, c.lireNumbers) << c.balance;
    }
}

// The marks' own box, then the run's with no error left: the caller is told between the two.
TEST(RecalcGolden, FailedCapitalisationMarksShowTheirBoxThenTheRuns) {
    Recalc t;
    t.move(d(2005, 1, 1), 100);
    t.f.conto().exec(QStringLiteral("DROP TABLE VOR_Capitalizzazione"));
    t.in.options.nCapitalizzazione = 4;
    std::vector<std::size_t> toldAfter;
    t.in.beforeExitBox = [&](const recalc::RecalcResults& r) {
        EXPECT_EQ(r.outcome, RecalcOutcome::Failed);
        toldAfter.push_back(t.prompt.messages().size());
    };
    const auto r = t.run();
    EXPECT_EQ(r.outcome, RecalcOutcome::Failed);
    ASSERT_EQ(t.prompt.messages().size(), 2u);
    EXPECT_TRUE(fixture::isErrorBox(
        t.prompt.messages()[0], QStringLiteral("Errore: 80040E14\r\nno such table: VOR_Capitalizzazione"),
        QStringLiteral("\r\nOperazione: Elaborazione Movimenti - Periodicità Capitalizzazione (Variabile)\r\n")));
    EXPECT_EQ(toldAfter, std::vector<std::size_t>{1});
    const auto run = t.prompt.messages()[1];
    EXPECT_EQ(run.icon, prompt::Icon::Critical);
    EXPECT_EQ(run.title, QStringLiteral("VOR"));
    EXPECT_EQ(run.text, QStringLiteral("Errore: 0\r\n\r\nOperazione: Elaborazione Movimenti\r\n"));
    EXPECT_EQ(r.phase, "Creazione Periodi di Capitalizzazione");
}

TEST(RecalcGolden, DivisorNotAboveZeroRefusedBeforeTheRun) {
    // BARICELA03 stored as 0, read as empty (no number) or below 0: the numbers' box once,
    // nothing computed, a failed run.
    const std::pair<const char*, vb::Variant> cases[] = {
        {"stored 0", 0.0}, {"read as empty", vb::Variant()}, {"below 0", -10.0}};
    for (const auto& [note, stored] : cases) {
        Recalc t;
        t.move(d(2005, 1, 10), 100);
        ASSERT_TRUE(modVORComune::Chiave_Scrivi(t.f.conto(), QStringLiteral("BARICELA03"), stored, modVORComune::KeyNumber));
        t.in.options.nDivisoreRic = recalc::Opzioni_Leggi(t.f.conto()).nDivisoreRic;
        const auto r = t.run();
        EXPECT_EQ(r.outcome, RecalcOutcome::Failed) << note;
        EXPECT_EQ(r.rstRicalcolo->recordCount(), 0) << note;
        ASSERT_EQ(t.prompt.messages().size(), 1u) << note;
        EXPECT_EQ(t.prompt.messages()[0].text, t.in.options.nDivisoreRic == 0
                                                   ? "Errore: B\r\nDivisione per zero\r\nOperazione: Elaborazione Numeri\r\n"
                                                   : "Errore: 5\r\nDivisore dei numeri non valido: -10\r\n"
                                                     "Operazione: Elaborazione Numeri\r\n")
            << note;
    }
}
