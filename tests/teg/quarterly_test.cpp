/*
 * Checks the quarterly TEG calculation, from its single steps up to a whole run, against figures
 * worked out by hand. Movements are written to a test account, read back as typed movements and
 * passed to TEGT_Elabora or to the steps beneath it: opening balance, choice of movements, day
 * table, quarter rows, official average and one quarter's figures. Progress sinks record or cancel
 * the phases and a scripted prompt collects the message boxes, so the order of calls and the
 * absence of boxes are tested too. Dates need care: tegtest::d takes day, month, year, while
 * fixture::d takes year, month, day, and some tests bring the latter in locally.
 */
#include "teg/quarterly.h"

#include "common/account_fixture.h"
#include "common/message_box.h"
#include "engine/usury.h"
#include "platform/currency.h"
#include "platform/prompt_double.h"
#include "teg_fixture.h"
#include "teg/quarterly_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace {

using tegtest::CancelAfterQuarters;
using tegtest::CancelAtOnce;
using tegtest::WorkedAccount;
using tegtest::d;
namespace G = teg::G;

// Runs the worked account from 15/02 to 10/11/2011 and compares each quarter's own figures and the
// progressive ones. A percentage is amount * 36500 / debit numbers, so the third quarter's 600 of
// interest on 1,560,700 gives 14.0321651.
TEST(QuarterlyTeg, WorkedCaseByHand) {
    WorkedAccount a;
    prompt::ScriptedPrompt p;
    const teg::RisultatoTEGT r = teg::TEGT_Elabora(a.contesto(false), *a.movimenti, engine::noProgress(), p);
    ASSERT_EQ(r.stato, teg::RisultatoTEGT::Stato::Completo);
    ASSERT_EQ(r.trimestri.size(), 4u);
    // The names ending in P are progressive: they cover the period from its start to the end of
    // that quarter. In the second row the numbers are 450,000 + 190,100 = 640,100, the charges 180
    // + 10 = 190, and 190 * 36500 / 640100 = 10.8342446. The net figure leaves out the CMS of 20:
    // 170 * 36500 / 640100 = 9.6937978. The verdict is 0 within the threshold, 1 above it and 3
    // not determined.
    const struct {
        const char* label;
        int giorni;
        double numeri, scoperto, teg, interessi, cms, speseT, speseV;
        std::optional<double> soglia;
        int verdetto;
        double numeriP, tegP, nettoP, scopertoP, saldo;
    } expected[] = {
        {"1/2011", 45, 450000, 10000, 14.6, 12.1666667, 1.6222222, 0.8111111, 0, std::nullopt, 3, 450000, 14.6,
         12.9777778, 10000, -10000},
        {"2/2011", 91, 190100, 2089.010989, 1.9200421, 0, 0, 0, 1.9200421, 13.635, 0, 640100, 10.8342446, 9.6937978,
         4706.6176471, -10000},
        {"3/2011", 92, 1560700, 16964.1304348, 16.3708593, 14.0321651, 2.3386942, 0, 0, 15.588, 1, 2200800,
         14.7605417, 12.7703563, 9652.6315789, 0},
        {"4/2011", 41, 836800, 20409.7560976, 0, 0, 0, 0, 0, std::nullopt, 3, 3037600, 10.6942982, 9.2523704,
         11292.1933086, -20700},
    };
    for (size_t i = 0; i < 4; ++i) {
        const teg::TrimestreTEGT& q = r.trimestri[i];
        const auto& e = expected[i];
        SCOPED_TRACE(e.label);
        EXPECT_EQ(q.trimestre, QString::fromLatin1(e.label));
        EXPECT_EQ(q.giorniC, e.giorni);
        // The third quarter shows how the numbers build up: 20,000 for the 77 days from 15/07 to
        // 29/09, then 20,700 for 30/09, when interest and CMS are booked, gives 1,560,700.
        EXPECT_DOUBLE_EQ(q.numeriDV.ve, e.numeri);
        // The average overdraft divides by the days inside the period, not by those of the whole
        // quarter: 836,800 / 41 = 20,409.756 for the last one.
        EXPECT_NEAR(q.scopertoMedio.ve, e.scoperto, 1e-9);
        EXPECT_NEAR(q.pTEG, e.teg, 2e-7);
        // The expected figures have seven decimals, so this narrow tolerance holds because the
        // result is itself rounded to seven. The total TEG above is given room for a unit in the
        // last digit.
        EXPECT_NEAR(q.pTEGInteressiD, e.interessi, 1e-9);
        EXPECT_NEAR(q.pTEGCMS, e.cms, 1e-9);
        EXPECT_NEAR(q.pTEGSpeseT, e.speseT, 1e-9);
        EXPECT_NEAR(q.pTEGSpeseV, e.speseV, 1e-9);
        // Presence is compared first, so a quarter without an average must hold no threshold at
        // all rather than 0. The third quarter's 15.588 is 9.27 * 1.25 + 4, rounded to three
        // decimals; the second still uses 9.09 * 1.5.
        EXPECT_EQ(q.pTEGMedioGUSU.has_value(), e.soglia.has_value());
        if (e.soglia) { EXPECT_NEAR(*q.pTEGMedioGUSU, *e.soglia, 1e-9); }
        EXPECT_EQ(q.soglia, e.verdetto);
        EXPECT_DOUBLE_EQ(q.numeriDC.ve, e.numeriP);
        EXPECT_NEAR(q.pTEGP, e.tegP, 2e-7);
        EXPECT_NEAR(q.pTEGNettoP, e.nettoP, 2e-7);
        // The divisor is the running count of days: 640,100 / (45 + 91) = 4,706.6176471.
        EXPECT_NEAR(q.scopertoMedioP.ve, e.scopertoP, 1e-9);
        // This is the balance on the quarter's first day in the period, negative when overdrawn.
        // The third quarter opens at 0 since the overdraft was repaid in April, and the fourth at
        // -20,700.
        EXPECT_DOUBLE_EQ(q.saldo.ve, e.saldo);
    }
    // The quarters without an official average say so in their rows alone: no box.
    EXPECT_TRUE(p.messages().empty());
}

// Runs the same account once in each currency. Percentages and verdicts are ratios, so they must
// not depend on the switch, while amounts must agree after conversion.
TEST(QuarterlyTeg, CurrencySwitchWritesBothTwins) {
    WorkedAccount a;
    prompt::ScriptedPrompt p;
    const teg::RisultatoTEGT euro = teg::TEGT_Elabora(a.contesto(false), *a.movimenti, engine::noProgress(), p);
    const teg::RisultatoTEGT lire = teg::TEGT_Elabora(a.contesto(true), *a.movimenti, engine::noProgress(), p);
    ASSERT_EQ(lire.trimestri.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const teg::TrimestreTEGT& e = euro.trimestri[i];
        const teg::TrimestreTEGT& l = lire.trimestri[i];
        SCOPED_TRACE(qPrintable(l.trimestre));
        // The tolerance is wider here because Lire amounts are almost two thousand times larger
        // than the Euro ones they are compared with.
        EXPECT_NEAR(l.numeriDV.vl, currency::EuroInLire(e.numeriDV.ve), 1e-3);
        EXPECT_NEAR(l.pTEG, e.pTEG, 2e-7);
        EXPECT_EQ(l.soglia, e.soglia);
        // The twin of the other currency follows the run's own figure.
        EXPECT_DOUBLE_EQ(e.scopertoMedioP.vl, vb::Round(currency::EuroInLire(e.scopertoMedioP.ve), 7));
        // The rounding of the twin is not symmetric: Lire derived from Euro keep seven decimals,
        // but Euro derived from Lire are rounded to whole units. The second quarter's 2,089.01
        // thus becomes 2,089 in a Lire run.
        EXPECT_DOUBLE_EQ(l.scopertoMedioP.ve, vb::Round(currency::LireInEuro(l.scopertoMedioP.vl), 0));
        EXPECT_DOUBLE_EQ(l.scopertoMedio.ve, vb::Round(currency::LireInEuro(l.scopertoMedio.vl), 0));
    }
}

// Two years give eight quarters, and the sink stops the loop after three. The later rows must
// still be returned, with their numbers at 0.
TEST(QuarterlyTeg, CancelLeavesLaterQuartersPrepared) {
    fixture::AccountFixture f;
    f.addMovement({.booked = fixture::d(2010, 1, 1), .euro = 1000});
    f.addMovement({.booked = fixture::d(2011, 12, 30), .euro = 10, .tipo = 2});
    prompt::ScriptedPrompt p;
    const auto mov = teg::TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), p);
    teg::ContestoTEGT c;
    c.dal = d(1, 1, 2010);
    c.al = d(31, 12, 2011);
    // The sink counts bar steps above 0 once the quarter phase has been logged, so the request
    // before the fourth quarter is the first to be answered with a cancel.
    CancelAfterQuarters sink(3);
    const teg::RisultatoTEGT r = teg::TEGT_Elabora(c, *mov, sink, p);
    EXPECT_EQ(r.stato, teg::RisultatoTEGT::Stato::Interrotto);
    ASSERT_EQ(r.trimestri.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.trimestri[i].numeriDV.ve != 0, i < 3);
        // No official average is set in the context, so even the three computed quarters have no
        // verdict. The numbers are what tells them from the others.
        EXPECT_EQ(r.trimestri[i].soglia, teg::kSogliaNonDeterminata);
    }
}

// The quarter loop: the bar from 0 to the quarter count, the cancel asked before each
// quarter and the events served after each step of the bar.
TEST(QuarterlyTeg, TheQuarterLoopAsksMovesTheBarAndYieldsPerQuarter) {
    // Nine months make three quarters, enough to see the first, a middle and the last turn of the
    // loop.
    fixture::AccountFixture f;
    f.addMovement({.booked = fixture::d(2010, 1, 4), .euro = 1000});
    f.addMovement({.booked = fixture::d(2010, 8, 30), .euro = 10, .tipo = 2});
    prompt::ScriptedPrompt p;
    const auto mov = teg::TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), p);
    teg::ContestoTEGT c;
    c.dal = d(1, 1, 2010);
    c.al = d(30, 9, 2010);
    struct Steps : engine::ProgressSink {
        QStringList seen;
        bool trimestri = false;
        // The phase title switches recording on, and another log line switches it off again.
        // Without this the steps of the extraction and of the day table would land in the same
        // list.
        void log(const QString& line) override { trimestri = line == QStringLiteral("Elaborazione TEG Trimestrale"); }
        void progress(int v, int m, const QString&) override {
            if (trimestri) seen << QStringLiteral("%1/%2").arg(v).arg(m);
        }
        bool cancelled() override {
            if (trimestri) seen << QStringLiteral("ask");
            return false;
        }
        void yield() override {
            if (trimestri) seen << QStringLiteral("yield");
        }
    } steps;
    const teg::RisultatoTEGT r = teg::TEGT_Elabora(c, *mov, steps, p);
    ASSERT_EQ(r.stato, teg::RisultatoTEGT::Stato::Completo);
    // The cancel is asked before the bar moves, and there is no request after the last quarter. A
    // run whose last quarter is done can therefore no longer be cancelled in this phase.
    EXPECT_EQ(steps.seen.join(u' ').toStdString(), "0/3 ask 1/3 yield ask 2/3 yield ask 3/3 yield");
}

// The day table's movement pass: the bar from 0 over every movement kept, those booked
// outside the period's days (taken by their value date) stepped too.
TEST(QuarterlyTeg, TheDayTablesBarCountsEveryMovementKeptFromZero) {
    fixture::AccountFixture f;
    using fixture::d;
    // Interest is chosen by its value date, so this movement belongs to the period though it was
    // booked two days before it. The one of 05/10 below is the same case at the other end.
    f.addMovement({.booked = d(2009, 12, 30), .value = d(2010, 1, 2), .euro = 5, .tipo = 2});
    f.addMovement({.booked = d(2010, 1, 4), .euro = 1000});
    f.addMovement({.booked = d(2010, 8, 30), .euro = 10, .tipo = 2});
    f.addMovement({.booked = d(2010, 10, 5), .value = d(2010, 9, 29), .euro = 7, .tipo = 2});
    prompt::ScriptedPrompt p;
    const auto mov = teg::TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), p);
    teg::ContestoTEGT c;
    c.dal = tegtest::d(1, 1, 2010);
    c.al = tegtest::d(30, 9, 2010);
    struct Steps : engine::ProgressSink {
        QStringList seen;
        bool giorni = false;
        void log(const QString& line) override { giorni = line == QStringLiteral("Elaborazione Movimenti"); }
        void progress(int v, int m, const QString&) override {
            if (giorni) seen << QStringLiteral("%1/%2").arg(v).arg(m);
        }
    } steps;
    const teg::RisultatoTEGT r = teg::TEGT_Elabora(c, *mov, steps, p);
    ASSERT_EQ(r.stato, teg::RisultatoTEGT::Stato::Completo);
    // Guards the access to the fifth entry below, which is the first step of the pass that follows
    // the movements.
    ASSERT_GE(steps.seen.size(), 5);
    EXPECT_EQ(steps.seen.mid(0, 4).join(u' ').toStdString(), "0/4 2/4 3/4 4/4");
    // The bar goes back to 0 with a maximum of its own, so the passes do not share one running
    // count.
    EXPECT_TRUE(steps.seen[4].startsWith(QStringLiteral("0/"))) << steps.seen[4].toStdString();
}

// The opening balance counts the generic movements (a stored type 0 among them) and those
// of other accounts only, and moves the bar over them.
TEST(QuarterlyTeg, TheOpeningBalanceSumsTypesZeroOneAndFourOnItsBar) {
    // Surrounds the three amounts that count with two that do not: interest of type 2, and a
    // movement on 01/04/1997, the day from which the law period itself takes over.
    fixture::AccountFixture f;
    using fixture::d;
    f.addMovement({.booked = d(1996, 5, 1), .euro = 300});
    f.addMovement({.booked = d(1996, 6, 1), .euro = 7, .tipo = 0});
    f.addMovement({.booked = d(1996, 7, 1), .euro = 9, .tipo = 2});
    f.addMovement({.booked = d(1997, 3, 31), .euro = 50, .segno = "A", .tipo = 4});
    f.addMovement({.booked = d(1997, 4, 1), .euro = 11});
    prompt::ScriptedPrompt p;
    const auto mov = teg::TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), p);
    struct Bar : engine::ProgressSink {
        QStringList seen;
        void progress(int v, int m, const QString&) override { seen << QStringLiteral("%1/%2").arg(v).arg(m); }
    } bar;
    // 300 + 7 - 50 = 257. The result is positive for a debt, the opposite of the day table, where
    // an overdraft is negative. The maximum of 3 on the bar is the number of movements summed, not
    // of those in the account.
    EXPECT_DOUBLE_EQ(teg::TEGT_SaldoIniziale(*mov, d(1996, 1, 1), bar), 257);
    EXPECT_EQ(bar.seen.join(u' ').toStdString(), "0/3 1/3 2/3 3/3");
    bar.seen.clear();
    // The sum runs from the given date up to 31/03/1997, so a start on 01/04/1997 leaves no day to
    // look at: the balance is 0 and the bar is not touched.
    EXPECT_DOUBLE_EQ(teg::TEGT_SaldoIniziale(*mov, d(1997, 4, 1), bar), 0);
    EXPECT_TRUE(bar.seen.isEmpty());
}

// A law start after the period's end: the preparation reports its empty table once, and
// the run over it finds nothing to compute, without a box of its own.
TEST(QuarterlyTeg, LawPeriodEndingBeforeItsStartPreparesNoQuarter) {
    fixture::AccountFixture f;
    f.addMovement({.booked = fixture::d(1996, 5, 1), .euro = 1000});
    prompt::ScriptedPrompt p;
    const auto mov = teg::TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), p);
    // The second date is the boundary, the last day before the law period starts. One day more
    // would give a quarter.
    for (const vb::Date al : {d(31, 12, 1996), d(31, 3, 1997)}) {
        SCOPED_TRACE(al.serial());
        p.clear();
        // Called directly, the preparation reports its own failure. The run further down reaches
        // the same empty period but must stay silent, which is why the prompt is cleared in
        // between.
        EXPECT_TRUE(teg::TEGT_PreparaTabella(d(1, 4, 1997), al, p).empty());
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0].text,
                  QStringLiteral("Errore: BCD\r\nNessun record corrente\r\nOperazione: Preparazione Tabella\r\n"));
        p.clear();
        teg::ContestoTEGT c;
        c.dal = c.saldoDal = d(1, 1, 1996);
        c.al = al;
        // This flag moves the start of the run to 01/04/1997 whatever `dal` says, so both end
        // dates fall before the start.
        c.legge108 = true;
        const teg::RisultatoTEGT r = teg::TEGT_Elabora(c, *mov, engine::noProgress(), p);
        EXPECT_EQ(r.stato, teg::RisultatoTEGT::Stato::Vuoto);
        EXPECT_TRUE(r.trimestri.empty());
        EXPECT_TRUE(p.messages().empty());
    }
    // A period in order prepares its quarters without a box.
    p.clear();
    // The counter-check: from April to December 1997 there are three quarters, so the empty
    // results above come from the order of the dates and not from the start date.
    EXPECT_EQ(teg::TEGT_PreparaTabella(d(1, 4, 1997), d(31, 12, 1997), p).size(), 3u);
    EXPECT_TRUE(p.messages().empty());
}

// Follows a balance built up before the law period into its first quarter. The debt of 1,000 less
// the 200 from another account opens the quarter at 800, and the repayment of 01/05 ends it after
// the 30 days of April.
TEST(QuarterlyTeg, LawRunOpensOnItsStartWithTheEarlierBalance) {
    fixture::AccountFixture f;
    using fixture::d;
    f.addMovement({.booked = d(1996, 6, 1), .euro = 1000});
    f.addMovement({.booked = d(1997, 1, 10), .euro = 200, .segno = "A", .tipo = 4});
    f.addMovement({.booked = d(1997, 5, 1), .euro = 800, .segno = "A"});
    prompt::ScriptedPrompt p;
    const auto mov = teg::TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), p);
    teg::ContestoTEGT c;
    c.dal = c.saldoDal = d(1996, 1, 1);
    c.al = d(1997, 6, 30);
    c.legge108 = true;
    const teg::RisultatoTEGT r = teg::TEGT_Elabora(c, *mov, engine::noProgress(), p);
    ASSERT_EQ(r.stato, teg::RisultatoTEGT::Stato::Completo);
    // The result carries the start actually used, not the 01/01/1996 asked for.
    EXPECT_EQ(r.dal, d(1997, 4, 1));
    ASSERT_EQ(r.trimestri.size(), 1u);
    const teg::TrimestreTEGT& q = r.trimestri[0];
    EXPECT_EQ(q.trimestre, QStringLiteral("2/1997"));
    EXPECT_EQ(q.giorniC, 91);
    // The opening balance is handed over as a positive debt and shows up here with the sign of the
    // day table.
    EXPECT_DOUBLE_EQ(q.saldo.ve, -800);
    EXPECT_DOUBLE_EQ(q.numeriDV.ve, 800.0 * 30);
    EXPECT_TRUE(p.messages().empty());
}

TEST(QuarterlyTeg, ExtractionByDateOfEachType) {
    fixture::AccountFixture f;
    using fixture::d;
    // From the movement booked on 02/05 on, the amounts are powers of two, so a sum tells which
    // movements went into it: a debit total of 3 can only be 1 + 2. A new movement should keep to
    // this scheme.
    f.addMovement({.booked = d(1997, 2, 1), .euro = 300});  // opening balance
    f.addMovement({.booked = d(1997, 3, 1), .euro = 50, .segno = "A", .tipo = 4});
    f.addMovement({.booked = d(1997, 3, 31), .euro = 999, .tipo = 3});  // not in the opening balance
    f.addMovement({.booked = d(1997, 5, 2), .value = d(1997, 7, 20), .euro = 1});              // booked within
    f.addMovement({.booked = d(1997, 3, 20), .value = d(1997, 4, 5), .euro = 2, .tipo = 2});   // valued within
    f.addMovement({.booked = d(1997, 5, 3), .value = d(1997, 3, 30), .euro = 4, .tipo = 3});   // valued before
    // Types 5 and 6 and the closing movement of type 8 are read in the second phase but give no
    // row, since their amounts do not move the balance used here.
    f.addMovement({.booked = d(1997, 5, 4), .euro = 8, .tipo = 5});
    f.addMovement({.booked = d(1997, 5, 5), .euro = 16, .tipo = 6});
    f.addMovement({.booked = d(1997, 5, 6), .euro = 32, .segno = "A", .tipo = 4});
    const long long cbx = f.addMovement({.booked = d(1997, 5, 7), .euro = 64, .tipo = 8});
    f.addBreakdown(cbx, {.interessiD = 64});
    prompt::ScriptedPrompt p;
    const auto mov = teg::TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), p);

    // 300 - 50: the 999 of type 3 falls before the start too, but it is not a type the opening
    // balance takes.
    const double saldo = teg::TEGT_SaldoIniziale(*mov, d(1997, 1, 1));
    EXPECT_DOUBLE_EQ(saldo, 250);
    const teg::EstrazioneTrimestrale e =
        teg::TEGT_EstraiPeriodo(*mov, d(1997, 4, 1), d(1997, 6, 30), saldo, engine::noProgress(), p);
    // The count covers the period's movements alone, while the rows have the opening balance in
    // front of them, hence 3 against 4.
    EXPECT_EQ(e.count, 3);
    ASSERT_EQ(e.rows.size(), 4u);
    EXPECT_TRUE(e.apertura);
    EXPECT_EQ(e.rows[0].segno, 'D');
    EXPECT_DOUBLE_EQ(e.rows[0].ve, 250);
    // The opening row is dated on the period's first day and stays first, even though the next row
    // was booked earlier, on 20/03.
    EXPECT_EQ(e.rows[0].contabile, d(1997, 4, 1));
    // By booking date, whatever the date that chose them.
    EXPECT_DOUBLE_EQ(e.rows[1].ve, 2);
    EXPECT_DOUBLE_EQ(e.rows[2].ve, 1);
    EXPECT_DOUBLE_EQ(e.rows[3].ve, 32);
    // 1 + 2: the opening debt of 250 is a row but is not part of the period's totals.
    EXPECT_DOUBLE_EQ(e.veDare, 3);
    EXPECT_DOUBLE_EQ(e.veAvere, 32);

    // A credit balance opens on the credit side; none for 0.
    EXPECT_EQ(teg::TEGT_EstraiPeriodo(*mov, d(1997, 4, 1), d(1997, 6, 30), -5.0, engine::noProgress(), p).rows[0].segno,
              'A');
    EXPECT_FALSE(teg::TEGT_EstraiPeriodo(*mov, d(1997, 4, 1), d(1997, 6, 30), 0.0, engine::noProgress(), p).apertura);
    CancelAtOnce cancel;
    // With a cancel nothing is handed back as counted, even if a movement had already been read.
    EXPECT_EQ(teg::TEGT_EstraiPeriodo(*mov, d(1997, 4, 1), d(1997, 6, 30), saldo, cancel, p).count, 0);

    // One bar and one hourglass per phase, its count told and the events served before its
    // first movement: the generic movement booked within, then the five of the other types
    // valued within (the closing movement once); a cancel in the first phase is asked once
    // and leaves the second unread.
    struct Steps : engine::ProgressSink {
        // The callbacks share one list, so the expected text fixes their order among themselves
        // and not just how often each is made.
        QStringList seen;
        bool cancel = false;
        void progress(int v, int m, const QString&) override { seen << QStringLiteral("%1/%2").arg(v).arg(m); }
        void finished() override { seen << QStringLiteral("hidden"); }
        void hourglass(bool on) override { seen << (on ? QStringLiteral("busy") : QStringLiteral("arrow")); }
        void yield() override { seen << QStringLiteral("yield"); }
        bool cancelled() override {
            seen << QStringLiteral("ask");
            return cancel;
        }
    } steps;
    // This writes into the same list as the sink, which shows that the count is told after the bar
    // is set to 0 and before the first movement is stepped.
    const auto count = [&steps](int n) { steps.seen << QStringLiteral("read %1").arg(n); };
    teg::TEGT_EstraiPeriodo(*mov, d(1997, 4, 1), d(1997, 6, 30), saldo, steps, p, count);
    EXPECT_EQ(steps.seen.join(u' ').toStdString(),
              "0/1 busy read 1 yield 1/1 ask arrow 0/5 busy read 5 yield 1/5 ask 2/5 ask 3/5 ask 4/5 ask 5/5 ask "
              "arrow hidden");
    steps.seen.clear();
    steps.cancel = true;
    EXPECT_EQ(teg::TEGT_EstraiPeriodo(*mov, d(1997, 4, 1), d(1997, 6, 30), saldo, steps, p, count).count, 0);
    // The hourglass is put back and the bar hidden on this path too, so a cancel leaves no busy
    // cursor behind.
    EXPECT_EQ(steps.seen.join(u' ').toStdString(), "0/1 busy read 1 yield 1/1 ask arrow hidden");
}

// A stored type 0, which older files hold, is the generic movement: read by booking date
// in the first phase with type 1, no box.
TEST(QuarterlyTeg, AStoredTypeZeroIsReadAsTheGenericMovement) {
    using fixture::d;
    // The movement of type 0 is valued on 20/07, outside the period. It can be found only if it is
    // chosen by booking date, as type 1 is, so reading it in the wrong phase would lose it.
    fixture::AccountFixture f;
    f.addMovement({.booked = d(1997, 5, 2), .euro = 1});
    f.addMovement({.booked = d(1997, 4, 3), .euro = 2, .tipo = 2});
    f.addMovement({.booked = d(1997, 4, 20), .value = d(1997, 7, 20), .euro = 4, .tipo = 0});
    f.addMovement({.booked = d(1997, 5, 9), .euro = 8, .tipo = 3});
    prompt::ScriptedPrompt p;
    const auto mov = teg::TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), p);
    ASSERT_TRUE(p.messages().empty());
    struct Steps : engine::ProgressSink {
        QStringList seen;
        void progress(int v, int m, const QString&) override { seen << QStringLiteral("%1/%2").arg(v).arg(m); }
        void hourglass(bool on) override { seen << (on ? QStringLiteral("busy") : QStringLiteral("arrow")); }
    } steps;
    const teg::EstrazioneTrimestrale e =
        teg::TEGT_EstraiPeriodo(*mov, d(1997, 4, 1), d(1997, 6, 30), std::nullopt, steps, p);
    // No opening balance is passed, so the count and the number of rows agree, unlike in a run
    // that opens with one.
    EXPECT_EQ(e.count, 4);
    ASSERT_EQ(e.rows.size(), 4u);
    EXPECT_DOUBLE_EQ(e.rows[1].ve, 4);
    // The stored 0 comes out as 1, so the later steps need not know of the older value.
    EXPECT_EQ(e.rows[1].tipo, 1);
    // 1 + 2 + 4 + 8 = 15: each amount is present once.
    EXPECT_DOUBLE_EQ(e.veDare, 15);
    // Two movements in each phase: types 1 and 0 by booking date, then types 2 and 3 by value
    // date.
    EXPECT_EQ(steps.seen.join(u' ').toStdString(), "0/2 busy 1/2 2/2 arrow 0/2 busy 1/2 2/2 arrow");
    EXPECT_TRUE(p.messages().empty());
}

TEST(QuarterlyTeg, CompetencesByValueDateTotalsByBookingDate) {
    fixture::AccountFixture f;
    using fixture::d;
    // The parts of the breakdown add up to the movement: 40 - 5 + 10 + 10 = 55. It is booked in
    // the second quarter and valued on the last day of the first, so the two dates point to
    // different quarters.
    const long long cbx = f.addMovement({.booked = d(2005, 4, 2), .value = d(2005, 3, 31), .euro = 55, .tipo = 8});
    f.addBreakdown(cbx, {.interessiD = 40, .interessiA = 5, .spese = 10, .cms = 10});
    f.addMovement({.booked = d(2005, 3, 31), .value = d(2005, 4, 3), .euro = 7, .tipo = 2});
    f.addMovement({.booked = d(2005, 2, 1), .euro = 3, .segno = "A", .tipo = 2});
    f.addMovement({.booked = d(2005, 2, 2), .euro = 9, .tipo = 5});
    prompt::ScriptedPrompt p;
    const auto mov = teg::TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), p);

    // This call takes the parts of closing movements by value date, and the totals further down
    // take booked movements by type and booking date. Together they keep an amount from being
    // counted in both.
    const teg::CompetenzeTrimestre c = teg::TEGT_CompetenzeTrimestre(*mov, d(2005, 1, 1), d(2005, 3, 31));
    EXPECT_DOUBLE_EQ(c.interessiDE, 40);
    EXPECT_DOUBLE_EQ(c.interessiAE, 5);
    EXPECT_DOUBLE_EQ(c.cmsE, 10);
    EXPECT_DOUBLE_EQ(c.speseE, 10);
    EXPECT_DOUBLE_EQ(c.speseL, currency::EuroInLire(10));
    // The interest of 7 is valued in this quarter, yet it is not in the result: interest booked on
    // its own is left to the totals.
    EXPECT_DOUBLE_EQ(teg::TEGT_CompetenzeTrimestre(*mov, d(2005, 4, 1), d(2005, 6, 30)).interessiDE, 0);

    // The braces set the arrays to 0 first, so the types without a movement can be read as 0
    // afterwards.
    teg::TotaliTipo dare{}, avere{};
    teg::TEGT_TotaliTrimestre(*mov, d(2005, 1, 1), d(2005, 3, 31), dare, avere);
    EXPECT_DOUBLE_EQ(dare[2], 7);   // booked within, valued after
    EXPECT_DOUBLE_EQ(avere[2], 3);
    EXPECT_DOUBLE_EQ(dare[5], 9);   // every type
    EXPECT_DOUBLE_EQ(dare[7] + dare[19], 0);  // the breakdown is not a booked movement
}

// Day tables from typed movements in booking order.
teg::MovimentoTEG mov(vb::Date booked, double euro, bool altroSegno = false) {
    // Builds a complete movement without the database. A negative amount is a debit and a positive
    // one a credit; with `altroSegno` the movement has neither sign, so it takes a place on its
    // day but leaves the balance alone.
    teg::MovimentoTEG m;
    m.contabile = m.valuta = booked;
    // A field marked as Null is refused whatever its value, so the marks have to be cleared along
    // with setting the fields.
    m.contabileNull = m.valutaNull = m.tipoNull = m.veNull = false;
    m.tipo = 1;
    m.segno = altroSegno ? 0 : (euro < 0 ? 'D' : 'A');
    // The amount is kept positive, since the direction is already in the sign.
    m.ve = std::fabs(euro);
    m.vl = currency::EuroInLire(m.ve);
    return m;
}

TEST(QuarterlyTeg, DayTable) {
    // Each case lists the complete table. Operations are -1 on a row added for a quarter's end or
    // start, 0 where no signed movement falls on the day. Days run to the next row, so the last
    // row has 0: in the first case 15/03 to 31/03 gives 16 days and 1,600. The table goes on to
    // the end of the quarter that holds the last date, here 30/06 for a period ending on 20/04.
    const struct {
        const char* name;
        vb::Date dal, al;
        std::vector<teg::MovimentoTEG> movimenti;
        // date, balance, operations, days, debit numbers
        std::vector<std::tuple<vb::Date, double, int, int, double>> rows;
    } cases[] = {
        {"boundaries between movements",
         d(15, 3, 2005),
         d(20, 4, 2005),
         {mov(d(15, 3, 2005), -100), mov(d(20, 4, 2005), 100)},
         {{d(15, 3, 2005), -100, 1, 16, 1600},
          {d(31, 3, 2005), -100, -1, 1, 100},
          {d(1, 4, 2005), -100, -1, 19, 1900},
          {d(20, 4, 2005), 0, 1, 71, 0},
          {d(30, 6, 2005), 0, -1, 0, 0}}},
        {"a day of several movements; a first day without any",
         d(1, 2, 2005),
         d(15, 2, 2005),
         {mov(d(10, 2, 2005), -100), mov(d(10, 2, 2005), -100), mov(d(10, 2, 2005), 30),
          mov(d(10, 2, 2005), 5, true), mov(d(15, 2, 2005), 170)},
         {{d(1, 2, 2005), 0, 0, 9, 0},
          {d(10, 2, 2005), -170, 3, 5, 850},
          {d(15, 2, 2005), 0, 1, 44, 0},
          {d(31, 3, 2005), 0, -1, 0, 0}}},
        {"a balance back to 0 is carried to the boundary, not the overdraft before it",
         d(1, 4, 2005),
         d(31, 7, 2005),
         {mov(d(1, 4, 2005), -1000), mov(d(20, 6, 2005), 1000), mov(d(20, 7, 2005), -10)},
         {{d(1, 4, 2005), -1000, 1, 80, 80000},
          {d(20, 6, 2005), 0, 1, 10, 0},
          {d(30, 6, 2005), 0, -1, 1, 0},
          {d(1, 7, 2005), 0, -1, 19, 0},
          {d(20, 7, 2005), -10, 1, 72, 720},
          {d(30, 9, 2005), -10, -1, 0, 0}}},
        {"movements outside the table's days change nothing",
         d(1, 1, 2005),
         d(31, 3, 2005),
         {mov(d(31, 12, 2004), -500), mov(d(1, 1, 2005), -100), mov(d(1, 4, 2005), -500)},
         {{d(1, 1, 2005), -100, 1, 89, 8900}, {d(31, 3, 2005), -100, -1, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompt::ScriptedPrompt p;
        const teg::TabellaGiorniTEGT t = teg::TEGT_CalcolaPeriodo(c.movimenti, c.dal, c.al, engine::noProgress(), p);
        ASSERT_EQ(t.stato, teg::TabellaGiorniTEGT::Stato::Completa);
        // The size is checked before the rows are indexed, and an added or missing boundary row
        // shows up here first.
        ASSERT_EQ(t.rows.size(), c.rows.size());
        double progressivi = 0;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const auto& [date, saldo, operazioni, giorni, numeri] = c.rows[i];
            const teg::GiornoTEG& r = t.rows[i];
            SCOPED_TRACE(qPrintable(r.date.toString()));
            EXPECT_EQ(r.date, date);
            EXPECT_DOUBLE_EQ(r[G::XXX_VESaldi], saldo);
            // In the second case four movements fall on 10/02 but three are counted, as the one
            // without a sign is left out. The balance is -100 - 100 + 30 = -170.
            EXPECT_EQ(r[G::XXX_Operazioni], operazioni);
            EXPECT_EQ(r[G::XXX_Giorni], giorni);
            EXPECT_DOUBLE_EQ(r[G::XXX_VENumeriD], numeri);
            progressivi += numeri;
            // This sum runs through the whole table and does not start again at a quarter's
            // boundary, so a quarter's own numbers have to be found by difference.
            EXPECT_DOUBLE_EQ(r[G::XXX_VENumeriS], progressivi);
        }
        EXPECT_TRUE(p.messages().empty());
    }
    prompt::ScriptedPrompt p;
    // Three movements on a single day show that debits and credits are added up apart: 200 and 30,
    // with the net figure of -170 beside them.
    const teg::TabellaGiorniTEGT t =
        teg::TEGT_CalcolaPeriodo({mov(d(10, 2, 2005), -100), mov(d(10, 2, 2005), -100), mov(d(10, 2, 2005), 30)},
                                 d(10, 2, 2005), d(10, 2, 2005), engine::noProgress(), p);
    ASSERT_FALSE(t.rows.empty());
    EXPECT_DOUBLE_EQ(t.rows[0][G::XXX_VETotaliD], 200);
    EXPECT_DOUBLE_EQ(t.rows[0][G::XXX_VETotaliC], 30);
    EXPECT_DOUBLE_EQ(t.rows[0][G::XXX_VETotali], -170);
    // The quarter's last day carries the latest day's totals with its balance.
    EXPECT_EQ(t.rows.back().date, d(31, 3, 2005));
    EXPECT_DOUBLE_EQ(t.rows.back()[G::XXX_VETotaliD], 200);
    EXPECT_DOUBLE_EQ(t.rows.back()[G::XXX_VESaldi], -170);
}

// Each row names the value date of the last movement placed on its day, one of another
// sign included; the rows without movements of their own (a first day, a quarter's ends)
// name none and carry the balance in force with its Lire twin.
TEST(QuarterlyTeg, DayTableKeepsTheValueDateOfEachDaysLastMovement) {
    // The helper sets both dates to the booking date, so the value date is replaced afterwards to
    // tell the two apart.
    const auto valued = [](vb::Date booked, vb::Date valuta, double euro, bool altroSegno = false) {
        teg::MovimentoTEG m = mov(booked, euro, altroSegno);
        m.valuta = valuta;
        return m;
    };
    prompt::ScriptedPrompt p;
    const teg::TabellaGiorniTEGT t = teg::TEGT_CalcolaPeriodo(
        {valued(d(10, 2, 2005), d(12, 2, 2005), -100), valued(d(10, 2, 2005), d(8, 2, 2005), -50),
         valued(d(20, 3, 2005), d(25, 3, 2005), 5, true), valued(d(31, 3, 2005), d(2, 4, 2005), 30)},
        d(1, 2, 2005), d(10, 4, 2005), engine::noProgress(), p);
    ASSERT_EQ(t.stato, teg::TabellaGiorniTEGT::Stato::Completa);
    // On 10/02 the second movement is valued on 08/02, earlier than the first, and it still wins:
    // the last one placed counts, not the latest date. On 20/03 the movement without a sign gives
    // its date while the balance stays at -150 and the operations at 0. The row of 31/03 is a
    // quarter's end, but as it has a movement it counts 1 and not -1.
    const std::vector<std::tuple<vb::Date, std::optional<vb::Date>, double, int>> expected{
        {d(1, 2, 2005), std::nullopt, 0, 0},       {d(10, 2, 2005), d(8, 2, 2005), -150, 2},
        {d(20, 3, 2005), d(25, 3, 2005), -150, 0}, {d(31, 3, 2005), d(2, 4, 2005), -120, 1},
        {d(1, 4, 2005), std::nullopt, -120, -1},   {d(30, 6, 2005), std::nullopt, -120, -1}};
    ASSERT_EQ(t.rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& [date, valuta, saldo, operazioni] = expected[i];
        const teg::GiornoTEG& r = t.rows[i];
        SCOPED_TRACE(qPrintable(r.date.toString()));
        EXPECT_EQ(r.date, date);
        // Both sides are optional, so a row that names no date must be empty and cannot pass with
        // a default date.
        EXPECT_EQ(r.dataOperazione, valuta);
        EXPECT_DOUBLE_EQ(r[G::XXX_VESaldi], saldo);
        EXPECT_DOUBLE_EQ(r[G::XXX_VLSaldi], currency::EuroInLire(saldo));
        EXPECT_EQ(r[G::XXX_Operazioni], operazioni);
    }
}

// Three ways to get no table, told apart by their state and their box: no movements, a cancel, and
// a period whose start lies after its end.
TEST(QuarterlyTeg, DayTableWithoutMovementsOrCancelled) {
    prompt::ScriptedPrompt p;
    EXPECT_EQ(teg::TEGT_CalcolaPeriodo({}, d(1, 1, 2005), d(31, 3, 2005), engine::noProgress(), p).stato,
              teg::TabellaGiorniTEGT::Stato::Vuota);
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].text,
              QStringLiteral("Nessun Movimento Estratto nel Periodo 01/01/2005-31/03/2005\r\nElaborazione Impossibile"));
    CancelAtOnce cancel;
    EXPECT_EQ(teg::TEGT_CalcolaPeriodo({mov(d(1, 1, 2005), -1)}, d(1, 1, 2005), d(31, 3, 2005), cancel, p).stato,
              teg::TabellaGiorniTEGT::Stato::Interrotta);
    // Still the box of the first call, so a cancel ends without one.
    EXPECT_EQ(p.messages().size(), 1u);
    // A period with no day quotes the last elaboration's title in capitals.
    EXPECT_EQ(teg::TEGT_CalcolaPeriodo({mov(d(1, 1, 2005), -1)}, d(1, 7, 2005), d(31, 3, 2005), engine::noProgress(), p,
                                       QStringLiteral(" Elaborazione Periodo 01/01/2005 - 31/12/2005 "))
                  .stato,
              teg::TabellaGiorniTEGT::Stato::Vuota);
    // The prompt was not cleared, so the new box is the second. Its text quotes the title passed
    // in with the outer blanks removed and in capitals.
    ASSERT_EQ(p.messages().size(), 2u);
    EXPECT_EQ(p.messages()[1].icon, prompt::Icon::Exclamation);
    EXPECT_EQ(p.messages()[1].title, QStringLiteral("VOR"));
    EXPECT_EQ(p.messages()[1].text, QStringLiteral("Attenzione !!\r\nNessun Record Disponibile per l'Elaborazione\r\n"
                                                   "'ELABORAZIONE PERIODO 01/01/2005 - 31/12/2005'\r\n"
                                                   "Elaborazione Impossibile"));
}

// The bar: the movement pass over the movements, then the boundary pass over every
// calendar day of the table, then the numbers pass over the rows left, each from 0.
TEST(QuarterlyTeg, DayTableMovesTheBarOverEachPass) {
    // The steps are kept as pairs because the maximum tells the passes apart: 2 movements, 45
    // days, 3 rows.
    struct Bar : engine::ProgressSink {
        std::vector<std::pair<int, int>> steps;  // value, maximum
        void progress(int value, int max, const QString&) override { steps.emplace_back(value, max); }
    } bar;
    prompt::ScriptedPrompt p;
    // 15/02 to 31/03/2005: 45 calendar days; rows 15/02, 20/02 and 31/03 remain.
    const teg::TabellaGiorniTEGT t = teg::TEGT_CalcolaPeriodo(
        {mov(d(20, 2, 2005), -100), mov(d(20, 2, 2005), 40)}, d(15, 2, 2005), d(15, 2, 2005), bar, p);
    ASSERT_EQ(t.stato, teg::TabellaGiorniTEGT::Stato::Completa);
    // The movement of 20/02 lies after the end of the period but before the end of its quarter, so
    // it has a row of its own.
    ASSERT_EQ(t.rows.size(), 3u);
    // The movement pass contributes 1 and 2, while the other two begin with a step at 0 and so
    // contribute 46 and 4 entries.
    std::vector<std::pair<int, int>> expected{{1, 2}, {2, 2}};
    for (int i = 0; i <= 45; ++i) expected.emplace_back(i, 45);
    for (int i = 0; i <= 3; ++i) expected.emplace_back(i, 3);
    EXPECT_EQ(bar.steps, expected);
}

// An error while the day table is built (a Euro amount read as Null, which the reader
// of the file refuses first) ends the run at the box of the movements' elaboration,
// before any quarter is computed.
TEST(QuarterlyTeg, DayTableErrorStopsTheRun) {
    fixture::AccountFixture f;
    f.addMovement({.booked = fixture::d(2010, 1, 4), .euro = 1000});
    f.addMovement({.booked = fixture::d(2010, 2, 1), .euro = 10});
    prompt::ScriptedPrompt p;
    // The extraction returns its movements as read-only, so they are copied to let the test spoil
    // one of them.
    teg::MovimentiTEG mov = *teg::TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), p);
    for (teg::MovimentoTEG& m : mov.rows)
        if (m.contabile == fixture::d(2010, 2, 1)) m.veNull = true;
    // Makes sure the extraction was silent, so the box counted below belongs to the run.
    ASSERT_TRUE(p.messages().empty());
    teg::ContestoTEGT c;
    c.dal = d(1, 1, 2010);
    c.al = d(30, 6, 2010);
    const teg::RisultatoTEGT r = teg::TEGT_Elabora(c, mov, engine::noProgress(), p);
    EXPECT_EQ(r.stato, teg::RisultatoTEGT::Stato::Interrotto);
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(p.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(p.messages()[0].text,
              QStringLiteral("Errore: 5E\r\nUtilizzo non valido di Null\r\nOperazione: Elaborazione Movimenti\r\n"));
    // The quarters may already be prepared at this point, but none may hold numbers from a day
    // table that was not finished.
    for (const teg::TrimestreTEGT& q : r.trimestri) EXPECT_EQ(q.numeriDC.ve, 0);
}

// Each row has two spans: the days inside the period and those of the whole calendar quarter. They
// differ in the first and last quarter alone, as in 45 against 90 days when the period starts on
// 15/02.
TEST(QuarterlyTeg, QuarterRows) {
    const auto rows = teg::TEGT_Trimestri(d(15, 2, 2005), d(10, 11, 2005));
    ASSERT_EQ(rows.size(), 4u);
    const int giorniC[] = {45, 91, 92, 41}, giorniV[] = {90, 91, 92, 92};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].giorniC, giorniC[i]);
        EXPECT_EQ(rows[i].giorniA, giorniC[i]);
        EXPECT_EQ(rows[i].giorniV, giorniV[i]);
        EXPECT_EQ(rows[i].id, static_cast<long long>(i + 1));
        EXPECT_EQ(rows[i].soglia, teg::kSogliaNonDeterminata);
    }
    EXPECT_EQ(rows[0].dataInizioC, d(15, 2, 2005));
    EXPECT_EQ(rows[0].dataInizioV, d(1, 1, 2005));
    EXPECT_EQ(rows[3].dataFineC, d(10, 11, 2005));
    EXPECT_EQ(rows[3].dataFineV, d(31, 12, 2005));
    // A period across two turns of the year: one quarter of 2004, four of 2005 and one of 2006.
    // The label has to take the year from the quarter, not from the start.
    const auto anni = teg::TEGT_Trimestri(d(1, 11, 2004), d(31, 1, 2006));
    ASSERT_EQ(anni.size(), 6u);
    EXPECT_EQ(anni.front().trimestre, QStringLiteral("4/2004"));
    EXPECT_EQ(anni.back().trimestre, QStringLiteral("1/2006"));
    // Both dates lie in the same quarter but in the wrong order, which must give no row rather
    // than one with negative days.
    EXPECT_EQ(teg::TEGT_Trimestri(d(20, 5, 2005), d(10, 5, 2005)).size(), 0u);
}

// The last quarter's days and numbers both run to the period's last day: a steady overdraft
// averages to itself in every quarter, the last one too.
TEST(QuarterlyTeg, TheLastQuarterCountsItsDaysAsItsNumbers) {
    fixture::AccountFixture f;
    // The amount never changes after the first day, so a quarter that counted one day more or less
    // in its numbers than in its divisor would not average exactly 100.
    f.addMovement({.booked = fixture::d(2005, 2, 15), .euro = 100});
    prompt::ScriptedPrompt p;
    const auto mov = teg::TEG_EstraiMovimentiTipizzati(f.conto(), engine::noProgress(), p);
    teg::ContestoTEGT c;
    c.dal = c.saldoDal = d(15, 2, 2005);
    c.al = d(10, 11, 2005);
    const teg::RisultatoTEGT r = teg::TEGT_Elabora(c, *mov, engine::noProgress(), p);
    ASSERT_EQ(r.stato, teg::RisultatoTEGT::Stato::Completo);
    const int giorni[] = {45, 91, 92, 41};
    ASSERT_EQ(r.trimestri.size(), std::size(giorni));
    for (size_t i = 0; i < r.trimestri.size(); ++i) {
        SCOPED_TRACE(i);
        const teg::TrimestreTEGT& q = r.trimestri[i];
        EXPECT_EQ(q.giorniC, giorni[i]);
        // For the last quarter this is 100 * 41 = 4,100. The last row of a day table counts 0
        // days, so the period's closing day has to be added when the quarter is computed.
        EXPECT_DOUBLE_EQ(q.numeriDV.ve, 100.0 * giorni[i]);
        EXPECT_DOUBLE_EQ(q.scopertoMedio.ve, 100);
    }
}

// A rate row has a start but no end of its own: it holds until the next row or, where the dates
// are listed, until a date listed without a value.
engine::RateRow riga(vb::Date from, double rate) {
    engine::RateRow r;
    r.from = from;
    r.terms.rate[0] = rate;
    return r;
}

TEST(QuarterlyTeg, OfficialAverageOfAQuarter) {
    teg::MediaUfficiale serie;
    serie.tabella.rows = {riga(d(1, 1, 2002), 12.04), riga(d(1, 7, 2002), 11.5), riga(d(1, 1, 2003), 11)};
    teg::MediaUfficiale nelFile = serie;
    // The list separates two kinds of gap. 01/04/2002 is not listed, so the rate of January goes
    // on; 01/10/2002 is listed without a value, so that quarter has none. A series without a list
    // cannot tell them apart and accepts a quarter only if a row falls within it.
    nelFile.elenco = std::vector<teg::DataElencata>{
        {d(1, 1, 2002)}, {d(1, 7, 2002)}, {d(1, 10, 2002), false}, {d(1, 1, 2003)}};
    const struct {
        const char* name;
        const teg::MediaUfficiale* media;
        vb::Date dal, al;
        std::optional<double> rate;
    } cases[] = {
        {"skipped on purpose: the rate in force", &nelFile, d(1, 4, 2002), d(30, 6, 2002), 12.04},
        {"listed without value", &nelFile, d(1, 10, 2002), d(31, 12, 2002), std::nullopt},
        {"before the first row", &nelFile, d(1, 10, 2001), d(31, 12, 2001), std::nullopt},
        {"not in the file, a row within", &serie, d(1, 7, 2002), d(30, 9, 2002), 11.5},
        {"not in the file, no row within", &serie, d(1, 4, 2002), d(30, 6, 2002), std::nullopt},
        {"not in the file, no row within, later", &serie, d(1, 10, 2002), d(31, 12, 2002), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is a float, so the expected rate is narrowed to the same type before it is
        // compared.
        const std::optional<float> r = teg::mediaTrimestre(*c.media, c.dal, c.al);
        ASSERT_EQ(r.has_value(), c.rate.has_value());
        if (c.rate) { EXPECT_FLOAT_EQ(*r, static_cast<float>(*c.rate)); }
    }
    // The rate carried over from January also feeds the threshold: 12.04 * 1.5 = 18.06.
    EXPECT_DOUBLE_EQ(engine::SogliaUsura_Calcola(*teg::mediaTrimestre(nelFile, d(1, 4, 2002), d(30, 6, 2002)),
                                                 d(1, 4, 2002)),
                     18.06);
}

// One rule for a span of any length: a date listed without a value ends the row before
// it; its days, up to the next row, have no rate.
TEST(OfficialAverage, ListedDatesWithoutAValueEndTheRowBefore) {
    // The list holds three empty dates in a row in 2009, one inside a quarter in 2010, and one in
    // 2011 on which the table has a row all the same. In that last case the row wins.
    teg::MediaUfficiale serie;
    serie.tabella.rows = {riga(d(1, 7, 2002), 12.30), riga(d(1, 10, 2009), 11.76), riga(d(1, 1, 2010), 12.85),
                          riga(d(1, 1, 2011), 11)};
    serie.elenco = std::vector<teg::DataElencata>{{d(1, 7, 2002)},        {d(1, 1, 2009), false}, {d(1, 4, 2009), false},
                                                  {d(1, 7, 2009), false}, {d(1, 10, 2009)},       {d(1, 1, 2010)},
                                                  {d(15, 2, 2010), false}, {d(1, 1, 2011), false}};
    teg::MediaUfficiale senzaFile = serie;
    // The same rows without the list: nothing ends the row of 2002 any more, so it runs on until
    // October 2009.
    senzaFile.elenco.reset();
    const struct {
        const char* name;
        const teg::MediaUfficiale* media;
        vb::Date dal, al;  // the end not counted
        std::optional<double> rate;
        int days, span;
    } cases[] = {
        {"a year: only the last quarter has a rate", &serie, d(2, 1, 2009), d(31, 12, 2009), 11.76, 91, 363},
        {"without the file the old row runs on", &senzaFile, d(2, 1, 2009), d(31, 12, 2009),
         static_cast<float>((12.30 * 272 + 11.76 * 91) / 363), 363, 363},
        {"a quarter listed without value", &serie, d(1, 4, 2009), d(1, 7, 2009), std::nullopt, 0, 91},
        {"a date without value within a span", &serie, d(1, 1, 2010), d(1, 4, 2010), 12.85, 45, 90},
        {"a row on a date listed without value still starts", &serie, d(1, 1, 2011), d(1, 2, 2011), 11, 31, 31},
        {"a span of no day in a gap", &serie, d(15, 2, 2009), d(15, 2, 2009), std::nullopt, 0, 0},
        {"a span of no day with a rate", &serie, d(15, 10, 2009), d(15, 10, 2009), 11.76, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // From 02/01 to 31/12/2009 the span is 363 days, of which the 91 from 01/10 have a rate.
        // The average is taken over those 91 alone and stays 11.76. Without the list 272 days at
        // 12.30 join in, weighted by their number.
        const engine::AverageInForce a = teg::mediaInVigore(*c.media, c.dal, c.al);
        ASSERT_EQ(a.rate.has_value(), c.rate.has_value());
        if (c.rate) { EXPECT_FLOAT_EQ(*a.rate, static_cast<float>(*c.rate)); }
        // The days with a rate are reported beside the span, so a caller can see how much of it
        // the average stands for. A span of no day still gives a rate if one is in force.
        EXPECT_EQ(a.days, c.days);
        EXPECT_EQ(a.span, c.span);
    }
    // The quarterly average keeps the rule: a quarter partly without a rate averages the rest.
    EXPECT_FLOAT_EQ(*teg::mediaTrimestre(serie, d(1, 1, 2010), d(31, 3, 2010)), 12.85f);
    EXPECT_FALSE(teg::mediaTrimestre(serie, d(1, 7, 2009), d(30, 9, 2009)));
}

// The period 01/01-31/03/2005 over a hand-made staircase: its 90 days at `saldo` Euro.
struct OneQuarter {
    // Stands in for the extraction and the day table, so that a test can set balance and CMS
    // directly and compute one quarter from them.
    teg::GiorniTEG giorni;
    teg::MovimentiTEG movimenti;
    teg::TrimestreTEGT q;
    OneQuarter(double saldo, double cms) {
        teg::GiornoTEG r = tegtest::day(d(1, 1, 2005), saldo, 1);
        // The first row counts 89 days, up to 31/03, and the closing row has none, as in a real
        // day table. Computing the quarter adds the last day: a balance of -100 gives 8,900 here
        // and 9,000 in the end.
        r[G::XXX_Giorni] = 89;
        // The balance is negative in debit while debit numbers are positive, hence the minus sign.
        // With a single span the running sum equals the row's own figure.
        r[G::XXX_VENumeriD] = r[G::XXX_VENumeriS] = -saldo * 89;
        r[G::XXX_VLNumeriD] = r[G::XXX_VLNumeriS] = currency::EuroInLire(-saldo * 89);
        giorni = {r, tegtest::day(d(31, 3, 2005), saldo, -1)};
        // An amount of 0 leaves the list of movements empty, which is how a quarter without any
        // charge is set up.
        if (cms != 0) movimenti = teg::movimentiTEG(tegtest::movements({{d(31, 3, 2005), d(31, 3, 2005), -cms, 7}}));
        q = teg::TEGT_Trimestri(d(1, 1, 2005), d(31, 3, 2005)).front();
    }
};

TEST(QuarterlyTeg, ComponentsOnTheCredit) {
    using teg::Accordato;
    // The same 500 of CMS is set against different credits. On a granted 1,000,000 it is taken by
    // the year over 90 days, 500 * 36500 / 90,000,000 = 0.2027778. On the credit used it is a
    // plain share, 500 / 100,000 = 0.5%. A negative credit counts by its size, and a credit of 0
    // gives 0 instead of a division by zero.
    const struct {
        const char* name;
        bool lire;
        Accordato base;
        double accordato;  // in the run's currency
        double teg;
    } cases[] = {
        {"credit used, Lire", true, Accordato::Utilizzato, 0, 0.5},
        {"granted credit", false, Accordato::Manuale, 1000000, 0.2027778},
        {"negative granted credit", false, Accordato::Scoperto, -1000000, 0.2027778},
        {"no granted credit", false, Accordato::Tassi, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 9,000,000 Lire-days of debit over 90 days: 100,000 Lire used.
        OneQuarter one(-currency::LireInEuro(100000), c.lire ? currency::LireInEuro(500) : 500);
        // Just the figure in the run's own currency is filled in, so the result shows that this is
        // the one being read.
        if (c.lire) one.q.accordato.vl = c.accordato;
        else one.q.accordato.ve = c.accordato;
        teg::OpzioniTEGT o;
        o.lire = c.lire;
        o.base = c.base;
        // Both switches are needed for the case: they turn the credit on as a base and have the
        // CMS measured on it.
        o.accordato = o.accCMS = true;
        // The progressive totals start empty here; in a whole run the same object is carried from
        // one quarter to the next.
        teg::ProgressiviTEGT p;
        teg::TEGT_CalcolaTrimestre(one.q, one.giorni, one.movimenti, nullptr, o, p);
        EXPECT_NEAR(one.q.pTEGCMS, c.teg, 1e-9);
        EXPECT_NEAR(one.q.pTEG, c.teg, 1e-9);
        // The progressive TEG stays on the debit numbers.
        EXPECT_NEAR(one.q.pTEGCMSP, vb::Round(500.0 * 36500 / (c.lire ? 9000000 : currency::LireInEuro(9000000)), 7),
                    1e-9);
        // With the credit used as the base, none is given beforehand. The computed one, 9,000,000
        // / 90 days, is written back into the row in both currencies.
        if (c.base == Accordato::Utilizzato) {
            EXPECT_NEAR(one.q.accordato.vl, 100000, 1e-6);
            EXPECT_DOUBLE_EQ(one.q.accordato.ve, currency::LireInEuro(one.q.accordato.vl));
        }
    }
}

TEST(QuarterlyTeg, Verdict) {
    // 9,000 Euro-days against a threshold of 15 (an average of 10).
    const struct {
        const char* name;
        double cms;
        bool soglia;
        int verdetto;
    } cases[] = {
        {"above", 4, true, teg::kSopraSoglia},
        {"equal", 15.0 * 9000 / 36500, true, teg::kEntroSoglia},
        {"below", 3, true, teg::kEntroSoglia},
        {"no TEG", 0, true, teg::kSogliaNonDeterminata},
        {"no threshold", 4, false, teg::kSogliaNonDeterminata},
    };
    teg::MediaUfficiale media;
    media.tabella.rows = {riga(d(1, 1, 2005), 10)};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OneQuarter one(-100, c.cms);
        teg::ProgressiviTEGT p;
        // Default options leave the CMS measured on the debit numbers, so the credit plays no part
        // in these verdicts.
        teg::TEGT_CalcolaTrimestre(one.q, one.giorni, one.movimenti, c.soglia ? &media : nullptr, {}, p);
        // The comparison is with the optional itself, so a missing threshold fails here instead of
        // being read.
        if (c.soglia) { EXPECT_EQ(one.q.pTEGMedioGUSU, 15.0); }
        EXPECT_EQ(one.q.soglia, c.verdetto);
    }
}

}  // namespace
