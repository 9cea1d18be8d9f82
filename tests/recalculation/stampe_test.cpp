// The rows of the recalculation's printouts: the statement and the complete summary in
// VOR_Elaborazione, the capitalisation and interest summaries for VOR_Riepilogo.

#include "elaboration/riepilogo_tabella.h"
#include "recalculation/day_table.h"
#include "recalculation/stampe.h"
#include "recalculation/recalc_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace recalctest;
namespace Ric = recalc::Ric;

// A run with capitalisation every quarter, a debit rate that changes and two bands.
struct PrintRun : Recalc {
    // Filled by the test and not by the constructor, because a test may still change the input
    // before it calls run(), as the one with variable spans does.
    recalc::RecalcResults results;
    PrintRun(int mode = 3) {
        in.options.nCapitalizzazione = mode;
        in.options.nDisponibilita = 1;
        // The first debit rate has a second band at 12.25, while the rate from 01/07/2005 has
        // none. Days therefore occur both with and without values for the second band, which the
        // checks for empty cells need.
        credit({rate(d(1990, 1, 1), 1.5)});
        debit({rate(d(1990, 1, 1), 9.5, 5000, {{12.25, 0}}), rate(d(2005, 7, 1), 11)});
        // The movements must leave the account in credit on some days and in debit on others,
        // because expectTotalsLine requires both sums of numbers to be above zero.
        move(d(2005, 1, 10), 8000);
        move(d(2005, 5, 3), 5000, "A");
        move(d(2005, 9, 20), 6000, "A");
        move(d(2005, 11, 2), 1234.56);
    }
};

// The VOR_Elaborazione lines as written, in order.
struct Line {
    // Variants and not doubles, because an empty cell and a zero mean different things here: the
    // totals line has no balance at all, but a capitalisation mark of 0.
    vb::Variant data, operazione, cap, giorni, saldi, numeriD, numeriC, pd, pc, intD, intC, intDFF, intD1, numC2, pd2, dare, cms,
        importo;
};
std::vector<Line> lines(db::Connection& conto) {
    // The 18 columns stand in the same order as the cells array below, and the two must change
    // together. Ordering by VOE_ID gives the lines as they were written, so a line can be matched
    // to its row by position.
    db::Query q = conto.query(QStringLiteral(
        "SELECT VOE_DataValuta, VOE_DataOperazione, VOE_Capitalizzazione, VOE_Giorni, VOE_VSaldi, VOE_NumeriD, "
        "VOE_NumeriC, VOE_PInteresseD, VOE_PInteresseC, VOE_VInteresseD, VOE_VInteresseC, VOE_VInteresseDFF, "
        "VOE_VInteresseD1, VOE_VNumeriC2, VOE_PInteresseD2, VOE_VDare, VOE_VCMS, VOE_VImporto FROM VOR_Elaborazione "
        "ORDER BY VOE_ID"));
    std::vector<Line> out;
    while (q.next()) {
        Line l;
        vb::Variant* cells[] = {&l.data, &l.operazione, &l.cap,  &l.giorni, &l.saldi, &l.numeriD,
                                &l.numeriC, &l.pd,     &l.pc,    &l.intD,   &l.intC,  &l.intDFF,
                                &l.intD1, &l.numC2,    &l.pd2,   &l.dare,   &l.cms,  &l.importo};
        for (int i = 0; i < 18; ++i) *cells[i] = q.value(i);
        out.push_back(l);
    }
    return out;
}

// An empty cell becomes a value no test expects, so a check against 0 fails on it and does not
// pass by accident.
double num(const vb::Variant& v) { return v.isNull() ? -999999 : v.toDouble(); }

// The totals line as printed: the run's numbers (every row, whatever the view, each
// rounded as the run summed it), whose difference is the last day's balance of numbers;
// the final balance as the amount and not as the balance; no capitalisation mark.
void expectTotalsLine(const Line& l, const wa::WorkArea& t, bool lire) {
    // The clone does not take over the filter, so the sums cover every day even when the caller's
    // view shows only some rows.
    const wa::WorkArea all = t.clone();
    double numeri[2] = {}, numeriS = 0, saldoFinale = 0;
    for (int pos = 0; pos < all.recordCount(); ++pos) {
        const wa::RowRef row = all.rowAt(pos);
        // The totals row gives the final balance and must stay out of the sums, or its own numbers
        // would be counted on top of the days'.
        if (row.getText(Ric::XXX_DataValuta) == u"TOTALI") {
            saldoFinale = row.getDouble(lire ? Ric::XXX_VLSaldi : Ric::XXX_VESaldi);
            continue;
        }
        // Each row is rounded before it is added, to whole Lire or to cents. Three days of 0.126
        // Euro give 0.39 this way, while rounding their sum of 0.378 would give 0.38.
        numeri[0] += vb::Round(row.getDouble(lire ? Ric::XXX_VLNumeriD : Ric::XXX_VENumeriD), lire ? 0 : 2);
        numeri[1] += vb::Round(row.getDouble(lire ? Ric::XXX_VLNumeriC : Ric::XXX_VENumeriC), lire ? 0 : 2);
        // Overwritten on each day, so it ends as the last day's value. It is read from the Euro
        // column in both currencies, which is why the difference is compared for Euro only.
        numeriS = row.getDouble(Ric::XXX_VENumeriS);
    }
    // Without these two checks the comparisons below could pass with zeros on both sides.
    EXPECT_GT(numeri[0], 0);
    EXPECT_GT(numeri[1], 0);
    EXPECT_NEAR(num(l.numeriD), numeri[0], 1e-6);
    EXPECT_NEAR(num(l.numeriC), numeri[1], 1e-6);
    if (!lire) {
        EXPECT_NEAR(num(l.numeriC) - num(l.numeriD), numeriS, 1e-6);
    }
    EXPECT_DOUBLE_EQ(num(l.importo), saldoFinale);
    EXPECT_TRUE(l.saldi.isNull());
    EXPECT_EQ(num(l.cap), 0);
}

TEST(RecalcPrint, StatementCopiesTheVisibleRowsInTheCurrencyShown) {
    PrintRun r;
    r.results = r.run();
    ASSERT_TRUE(r.results.completed());
    wa::WorkArea& t = *r.results.rstRicalcolo;
    struct Case {
        const char* name;
        bool soloCapitalizzazioni, lire;
    } cases[] = {{"every row, Euro", false, false}, {"every row, Lire", false, true},
                 {"the capitalisation rows", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.soloCapitalizzazioni) {
            t.setFilter([](const wa::RowRef& row) { return row.getInt(Ric::XXX_Capitalizzazione) != 0; });
        } else {
            t.clearFilter();
        }
        // The three cases write to the same table one after the other. The line count must match
        // this case's rows alone, so each write has to replace the printout before it.
        ASSERT_EQ(recalc::RIC_ScriviScalare(r.f.conto(), t, c.lire), t.recordCount());
        const std::vector<Line> got = lines(r.f.conto());
        ASSERT_EQ(int(got.size()), t.recordCount());
        // The totals row passes the filter as well, so its capitalisation field is not zero in the
        // work area, although its printed line must show 0.
        if (c.soloCapitalizzazioni) { EXPECT_EQ(got.size(), 5u); }  // four quarters and the totals
        // Relies on the column layout: the Lire column of an amount stands just before its Euro
        // column. It holds for amounts only, so the interest rate is read without it.
        auto field = [&](int euro) { return c.lire ? euro - 1 : euro; };
        for (int pos = 0; pos < t.recordCount(); ++pos) {
            const wa::RowRef row = t.rowAt(pos);
            const Line& l = got[std::size_t(pos)];
            const bool total = pos == t.recordCount() - 1;
            // "TOTALI" cannot be read as a date. Its line takes 31/12/9999 here, while the
            // complete summary uses 01/01/9999.
            EXPECT_EQ(l.data.toDate(), total ? d(9999, 12, 31) : *vb::ParseDate(row.getText(Ric::XXX_DataValuta)));
            EXPECT_EQ(row.getText(Ric::XXX_DataValuta) == u"TOTALI", total);
            EXPECT_TRUE(l.operazione.isNull());
            EXPECT_EQ(l.giorni.toDouble(), double(row.getInt(Ric::XXX_Giorni)));
            if (total) {
                expectTotalsLine(l, t, c.lire);
            } else {
                EXPECT_EQ(l.cap.toDouble(), double(row.getInt(Ric::XXX_Capitalizzazione)));
                EXPECT_DOUBLE_EQ(num(l.saldi), row.getDouble(field(Ric::XXX_VESaldi)));
                EXPECT_DOUBLE_EQ(num(l.numeriD), row.getDouble(field(Ric::XXX_VENumeriD)));
                EXPECT_EQ(num(l.importo), 0);
            }
            EXPECT_DOUBLE_EQ(num(l.intC), row.getDouble(field(Ric::XXX_VEInteresseC)));
            EXPECT_DOUBLE_EQ(num(l.pd), row.getDouble(Ric::XXX_PInteresseD));
            // The first debit band of the row feeds VOE_VInteresseD1. A band the day does not use
            // must stay empty and not turn into 0, so emptiness is compared before the value.
            EXPECT_EQ(l.intD1.isNull(), row.isNull(Ric::band(false, 0, Ric::VEInteresse)));
            if (!row.isNull(Ric::band(false, 0, Ric::VEInteresse))) {
                EXPECT_DOUBLE_EQ(num(l.intD1), row.getDouble(field(Ric::band(false, 0, Ric::VEInteresse))));
            }
            EXPECT_EQ(num(l.intDFF), 0);
            EXPECT_EQ(num(l.dare), 0);
            EXPECT_EQ(num(l.cms), 0);
        }
    }
    // Lire and Euro differ, so the currency test above tells them apart.
    EXPECT_NE(at(t, QStringLiteral("TOTALI"), Ric::XXX_VLSaldi), at(t, QStringLiteral("TOTALI"), Ric::XXX_VESaldi));
}

TEST(RecalcPrint, CompleteSummaryCopiesEveryRowWithTheInterestCapitalised) {
    PrintRun r;
    r.results = r.run();
    ASSERT_TRUE(r.results.completed());
    wa::WorkArea& t = *r.results.rstRicalcolo;
    // The filter is set on purpose before the write: the summary must copy all rows although the
    // view shows five.
    t.setFilter([](const wa::RowRef& row) { return row.getInt(Ric::XXX_Capitalizzazione) != 0; });  // the view on
    const wa::WorkArea all = t.clone();
    for (bool lire : {false, true}) {
        SCOPED_TRACE(lire ? "Lire" : "Euro");
        EXPECT_EQ(recalc::RIC_ScriviRiepilogoCompleto(r.f.conto(), t, lire), all.recordCount());
        const std::vector<Line> got = lines(r.f.conto());
        ASSERT_EQ(int(got.size()), all.recordCount());
        int capitalised = 0;
        for (int pos = 0; pos < all.recordCount(); ++pos) {
            const wa::RowRef row = all.rowAt(pos);
            const Line& l = got[std::size_t(pos)];
            // The capitalised interest is kept as formatted text and is empty on days without
            // capitalisation.
            const QString cap = row.getText(lire ? Ric::XXX_VLInteressiCap : Ric::XXX_VEInteressiCap);
            if (row.getText(Ric::XXX_DataValuta) == u"TOTALI") {
                EXPECT_EQ(l.data.toDate(), d(9999, 1, 1));
                expectTotalsLine(l, t, lire);
            } else {
                EXPECT_DOUBLE_EQ(num(l.saldi), row.getDouble(lire ? Ric::XXX_VLSaldi : Ric::XXX_VESaldi));
            }
            // A value the row leaves empty is copied empty.
            EXPECT_EQ(l.pd2.isNull(), row.isNull(Ric::band(false, 1, Ric::PInteresse)));
            EXPECT_EQ(l.numC2.isNull(), row.isNull(Ric::band(true, 1, lire ? Ric::VLNumeri : Ric::VENumeri)));
            // Zero on every line, unlike in the statement; here a capitalisation shows through the
            // interest in the next check.
            EXPECT_EQ(l.cap.toDouble(), 0);
            // An empty text is written as 0, any other as its amount, in a column that the
            // statement leaves at 0.
            EXPECT_DOUBLE_EQ(num(l.intDFF), cap.isEmpty() ? 0 : *vb::ParseNumber(cap)) << cap.toStdString();
            if (!cap.isEmpty()) ++capitalised;
        }
        // Four quarters and the totals. The count also proves that the amounts compared above were
        // not all empty.
        EXPECT_EQ(capitalised, 5);
    }
    EXPECT_EQ(t.recordCount(), 5);  // the window's view is left as it was
}

TEST(RecalcPrint, CapitalisationSummaryNamesThePeriodicityOnlyUnderVariableCapitalisation) {
    const QString names[] = {"Nessuna", "Annuale", "Semestrale", "Trimestrale"};
    struct Case {
        int mode;
        std::size_t rows;  // capitalisation rows and the totals
    } cases[] = {{1, 2}, {2, 3}, {3, 5}, {4, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        PrintRun r(c.mode);
        // Must be set before run(). The spans use codes 3 and 2, so the names Trimestrale and
        // Semestrale both occur in the summary.
        if (c.mode == 4) r.in.spans = {{{9, 2005, 3}, {12, 2005, 2}}};
        r.results = r.run();
        ASSERT_TRUE(r.results.completed());
        const wa::WorkArea& t = *r.results.rstRicalcolo;  // no filter: rows without capitalisation never appear
        for (bool lire : {false, true}) {
            const auto righe = recalc::RIC_RigheRiepilogoCapitalizzazione(t, lire, c.mode);
            const std::vector<QString> dates = marked(t);
            ASSERT_EQ(righe.size(), c.rows);
            ASSERT_EQ(dates.size(), righe.size());
            std::set<QString> seen;
            for (std::size_t i = 0; i < righe.size(); ++i) {
                const bool total = i + 1 == righe.size();
                // The row's own code selects the name, so 3 gives "Trimestrale". Under modes 1 to
                // 3 the text stays empty, and so does that of the totals under mode 4.
                const QString name = c.mode == 4 && !total ? names[int(at(t, dates[i], Ric::XXX_NCapitalizzazione))] : QString();
                EXPECT_EQ(righe[i].descrizione, name) << i;
                seen.insert(righe[i].descrizione);
                EXPECT_EQ(righe[i].dataValuta, total ? d(9999, 1, 1) : *vb::ParseDate(dates[i]));
                EXPECT_EQ(righe[i].sezione, 0);
                // Serial 0 is an empty date: a capitalisation has no operation date of its own.
                EXPECT_EQ(righe[i].dataOperazione.serial(), 0);
                const QString text = textAt(t, dates[i], lire ? Ric::XXX_VLInteressiCap : Ric::XXX_VEInteressiCap);
                EXPECT_DOUBLE_EQ(righe[i].interesse, recalc::interessiCapitalizzati(text));
                EXPECT_NE(righe[i].interesse, 0);
            }
            EXPECT_EQ(seen.size(), c.mode == 4 ? 3u : 1u);  // under variable periods: two names and the totals' none
        }
    }
    // An empty text counts as no interest. Point and comma are read the Italian way, so
    // "-1.234,56" is -1234.56, and a text that is no number raises an error and is not taken as 0.
    EXPECT_EQ(recalc::interessiCapitalizzati(QString()), 0);
    EXPECT_DOUBLE_EQ(recalc::interessiCapitalizzati(QStringLiteral("-1.234,56")), -1234.56);
    EXPECT_THROW(recalc::interessiCapitalizzati(QStringLiteral("abc")), vb::Error);
}

// A hand-made day table: a debit rate change on 01/04, a credit table renamed on 01/07
// at the same rate, and halves that the rounding sends to the even neighbour.
TEST(RecalcPrint, InterestSummaryWalksEachSideByRateAndTable) {
    auto t = recalc::RIC_CreaWorkArea();
    struct Day {
        const char* date;
        double rateC;
        const char* tableC;
        double rateD;
        const char* tableD;
        // The names end in L for Lire and E for Euro. The two are independent numbers here and not
        // conversions of each other, so a value read from the wrong currency shows.
        double numCL, numCE, intCL, intCE, numDL, numDE, intDL, intDE, saldoL, saldoE;
    };
    // The fractions are exact in binary, so the halves are true ties: 0.125 becomes 0.12 and 0.375
    // becomes 0.38. In Lire, 2.5 becomes 2 and 3.5 becomes 4.
    const Day days[] = {
        {"01/01/2004", 1, "ATTIVI", 10, "PASSIVI", 2.5, 0.125, 1.5, 0.375, 0, 0, 0, 0, 10, 5},
        {"01/04/2004", 1, "ATTIVI", 12, "PASSIVI", 0, 0, 0, 0, 3.5, 0.625, 10.5, 1.125, 20, 6},
        {"01/07/2004", 1, "ATTIVI BIS", 12, "PASSIVI", 4.5, 0.875, 0.5, 0.25, 1, 0.5, 2, 1, 30, 7},
        // The totals: the final balance stands as debit numbers; neither they nor its
        // interest are added.
        {"TOTALI", 0, "", 0, "", 0, 0, 77, 77, 97051.5, 50.125, 99, 99, -97051.5, -50.125},
    };
    // addNew() opens a row and the setters that follow fill that one, so the call has to come
    // first in each turn.
    for (const Day& day : days) {
        t->addNew();
        t->setText(Ric::XXX_DataValuta, QString::fromLatin1(day.date));
        t->setDouble(Ric::XXX_PInteresseC, day.rateC);
        t->setText(Ric::TabellaTassiC, QString::fromLatin1(day.tableC));
        t->setDouble(Ric::XXX_PInteresseD, day.rateD);
        t->setText(Ric::TabellaTassiD, QString::fromLatin1(day.tableD));
        const std::pair<int, double> values[] = {
            {Ric::XXX_VLNumeriC, day.numCL}, {Ric::XXX_VENumeriC, day.numCE}, {Ric::XXX_VLInteresseC, day.intCL},
            {Ric::XXX_VEInteresseC, day.intCE}, {Ric::XXX_VLNumeriD, day.numDL}, {Ric::XXX_VENumeriD, day.numDE},
            {Ric::XXX_VLInteresseD, day.intDL}, {Ric::XXX_VEInteresseD, day.intDE}, {Ric::XXX_VLSaldi, day.saldoL},
            {Ric::XXX_VESaldi, day.saldoE}};
        for (auto [f, v] : values) t->setDouble(f, v);
    }
    // end closes the last period of each side, since no later row does so. nine is the date that
    // sorts the totals and the closing lines after the periods.
    const vb::Date nine = d(9999, 1, 1), end = d(2004, 12, 31);
    struct Row {
        int sezione;
        vb::Date from, to;
        const char* text;
        double rate;
        long long days;
        double numeri, interesse, saldi;  // Euro
        double numeriL, interesseL;
    };
    // Rounding comes before adding: the debit numbers in Lire are 3.5 and 1, which give 4 + 1 = 5,
    // while their sum of 4.5 would round to 4. The difference of the two sides is 1.00 - 1.12 =
    // -0.12 in numbers and 0.63 - 2.12 = -1.49 in interest. The balance is 0 on the first line
    // only; from the second credit period on, each line carries the final one.
    const Row euro[] = {
        // credit: one period to the day before the renamed table, one to the end
        {1, d(2004, 1, 1), d(2004, 6, 30), "ATTIVI", 1, 182, 0.12, 0.38, 0, 2, 2},
        {1, d(2004, 7, 1), end, "ATTIVI BIS", 1, 184, 0.88, 0.25, -50.12, 4, 0},
        {1, nine, nine, "TOTALI", 0, 366, 1.00, 0.63, -50.12, 6, 2},
        // debit: the rate change closes the first period; the totals row adds nothing, its
        // "numbers" being the final balance
        {2, d(2004, 1, 1), d(2004, 3, 31), "PASSIVI", 10, 91, 0, 0, -50.12, 0, 0},
        {2, d(2004, 4, 1), end, "PASSIVI", 12, 275, 1.12, 2.12, -50.12, 5, 12},
        {2, nine, nine, "TOTALI", 0, 366, 1.12, 2.12, -50.12, 5, 12},
        {4, end, nine, "Interessi a Credito", 0, 0, 1.00, 0.63, -50.12, 6, 2},
        {4, end, nine, "Interessi a Debito", 0, 0, 1.12, 2.12, -50.12, 5, 12},
        {4, end, nine, "Sbilancio Competenze", 0, 0, -0.12, -1.49, -50.12, 1, -10},
        {5, end, nine, "Saldo Finale del C/C", 0, 0, 0, -1.49, -50.12, 0, -10},
    };
    for (bool lire : {false, true}) {
        SCOPED_TRACE(lire ? "Lire" : "Euro");
        t->setFilter([](const wa::RowRef& r) { return r.getText(Ric::XXX_DataValuta) == u"TOTALI"; });  // ignored
        const auto righe = recalc::RIC_RigheRiepilogo(*t, lire, d(2004, 1, 1), end);
        // Stops the test on a wrong count, because the loop below indexes the result by the
        // expected lines.
        ASSERT_EQ(righe.size(), std::size(euro));
        for (std::size_t i = 0; i < righe.size(); ++i) {
            SCOPED_TRACE(i);
            const Row& e = euro[i];
            const riepilogo::RigaStampa& g = righe[i];
            EXPECT_EQ(g.sezione, e.sezione);
            EXPECT_EQ(g.dataValuta, e.from);
            EXPECT_EQ(g.dataOperazione, e.to);
            EXPECT_EQ(g.descrizione, QString::fromLatin1(e.text));
            EXPECT_EQ(g.pInteresse, e.rate);
            EXPECT_EQ(g.giorni, e.days);
            EXPECT_NEAR(g.numeri, lire ? e.numeriL : e.numeri, 1e-9);
            EXPECT_NEAR(g.interesse, lire ? e.interesseL : e.interesse, 1e-9);
            // The expected lines hold the balance in Euro only. For Lire the final -97051.5 goes
            // to the even neighbour, -97052, and a 0 stays 0.
            EXPECT_NEAR(g.saldi, e.saldi == 0 ? 0 : lire ? -97052 : e.saldi, 1e-9);
            EXPECT_EQ(g.importo, 0);
        }
    }
}

}  // namespace

namespace {

// A write that fails half way leaves the table empty: neither the rows saved before the
// failing one nor the previous printout's.
TEST(RecalcPrint, AFailedWriteLeavesTheTableEmpty) {
    PrintRun r;
    r.results = r.run();
    ASSERT_TRUE(r.results.completed());
    const wa::WorkArea& t = *r.results.rstRicalcolo;
    db::Connection& conto = r.f.conto();
    // Two cases for each table, one for each kind of printout written to it. Periodicity 3 in the
    // last one matches the default that PrintRun was built with.
    struct Case {
        const char* table;
        std::function<void()> write;
    } cases[] = {
        {"VOR_Elaborazione", [&] { recalc::RIC_ScriviScalare(conto, t, false); }},
        {"VOR_Elaborazione", [&] { recalc::RIC_ScriviRiepilogoCompleto(conto, t, true); }},
        {"VOR_Riepilogo", [&] { riepilogo::ScriviRiepilogo(conto, recalc::RIC_RigheRiepilogo(t, false, r.in.dal, r.in.al)); }},
        {"VOR_Riepilogo", [&] { riepilogo::ScriviRiepilogo(conto, recalc::RIC_RigheRiepilogoCapitalizzazione(t, false, 3)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QLatin1String(c.table);
        // The first two cases share a table, as do the last two, so the trigger of the previous
        // case must go before the first write here can succeed.
        conto.exec(QStringLiteral("DROP TRIGGER IF EXISTS pieno"));
        // A complete printout goes in first, so the failing write has old rows to clear as well as
        // its own.
        c.write();
        const QStringList before = fixture::queryRows(conto, QStringLiteral("SELECT * FROM ") + table);
        // The trigger refuses the third row, so a printout of fewer than three would go through
        // and test nothing.
        ASSERT_GE(before.size(), 3);
        // Two rows are let in and the next is refused, which puts the failure in the middle of the
        // write.
        conto.exec(QStringLiteral("CREATE TRIGGER pieno BEFORE INSERT ON %1 WHEN (SELECT COUNT(*) FROM %1) >= 2 "
                                  "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END")
                       .arg(table));
        EXPECT_THROW(c.write(), vb::Error);
        // The old printout must not come back either. This differs from the save of the schedule,
        // which restores the stored rows when it fails.
        EXPECT_EQ(fixture::queryRows(conto, QStringLiteral("SELECT COUNT(*) FROM ") + table), QStringList{"0"});
    }
}

}  // namespace
