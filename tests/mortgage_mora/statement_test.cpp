// The two statement fills of the report table: rows, types, texts and the running
// balance from real runs and from small hand-made result rows, the period text limit,
// and a failing write that leaves the table empty.

#include "common/mortgage_file.h"
#include "mortgage/mora_statement.h"
#include "platform/currency.h"
#include "platform/db.h"
#include "platform/error.h"
#include "schema/databases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace mortgage::mora;

vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }
const Fields& F = fields();

// Rows come back as plain text, so a test can compare a whole table in one assertion and a
// mismatch prints legibly. The default columns are the row type, the amount, the running balance
// and the description.
struct MortgageDb : fixture::MortgageFile {
    // One text per stored row, in ZEL_ID order.
    std::vector<std::string> rows(const QString& columns = QStringLiteral(
                                      "ZEL_TipoRiga, ZEL_VImporto, ZEL_VSaldi, Descrizione")) {
        std::vector<std::string> out;
        // The column list goes into the SQL as it stands, and a test's expected cells must follow
        // the same order. Sorting by ZEL_ID gives insertion order, which lets tests pick a row by
        // index, such as [3].
        db::Query q = conn->query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ZEL_Elaborazione ORDER BY ZEL_ID"));
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i) {
                // NULL is tested before the column kind, so an unset date or number shows as
                // "Null" and cannot be mistaken for a zero. Doubles get four fixed decimals, which
                // hides binary noise: 8.0548 compares equal however the sum was formed.
                if (q.isNull(i))
                    cells << QStringLiteral("Null");
                else if (q.columnKind(i) == db::ColumnKind::Double)
                    cells << QString::number(q.getDouble(i), 'f', 4);
                else if (q.columnKind(i) == db::ColumnKind::Date)
                    cells << vb::Format(q.getDate(i), u"dd/mm/yy");
                else
                    cells << q.getText(i);
            }
            out.push_back(cells.join(QStringLiteral("|")).toStdString());
        }
        return out;
    }
};

// Each instalment is 1000.00 with 980.00 of capital, so the interest share is the remaining 20.00.
// Both currencies are filled because a run may be asked for in either one.
Instalment instalment(int rata, vb::Date due) {
    Instalment i;
    i.id = rata;
    i.rata = rata;
    i.scadenza = due;
    i.tasso = 5;
    i.veImporto = 1000;
    i.veQCapitale = 980;
    i.vlImporto = currency::EuroInLire(1000);
    i.vlQCapitale = currency::EuroInLire(980);
    return i;
}

// The plan of three instalments, paid on 31/01 and 30/03, at 10 % on the capital.
Result plan3Run(bool lire = false) {
    Inputs in;
    in.plan = {instalment(1, d(2005, 1, 31)), instalment(2, d(2005, 2, 28)), instalment(3, d(2005, 3, 31))};
    in.financed = 2940;
    in.tassoMora = 10;
    // A single rate dated long before the plan covers every interval, so each delay gives one
    // period at 10 %.
    in.rates = {{d(1900, 12, 31), 10.0f}};
    in.situation = d(2005, 4, 30);
    // The first payment meets instalment 1 on its due day, so no late interest arises there. The
    // second comes 30 days after instalment 2 and one day before instalment 3, which leaves a
    // small remainder to accrue for a single day.
    in.payments = {{1, d(2005, 1, 31), currency::EuroInLire(1000), 1000}, {2, d(2005, 3, 30), currency::EuroInLire(1000), 1000}};
    in.lire = lire;
    Result r = run(in);
    // An EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a Result.
    EXPECT_TRUE(r.completed());
    return r;
}

TEST(MortgageStatements, AnalyticRowsOfARunWithTheRunningBalance) {
    MortgageDb m;
    Result r = plan3Run();
    // Six result rows become eight: the 30/03 payment and the 31/03 instalment each bring a
    // late-interest row of their own, written before them, and the situation row yields only late
    // interest.
    EXPECT_EQ(writeAnalytic(*m.conn, r.rows, false), 8);
    // The second column is signed and the third adds it up. Late interest on 30/03 is 980 * 10 /
    // 100 * 30 / 365 = 8.0548, so the balance goes 1000, 1008.0548 and, after the payment, 8.0548.
    // One day on that remainder gives 0.0022.
    EXPECT_EQ(m.rows(), (std::vector<std::string>{
                            "1|1000.0000|1000.0000|Addebito Rata Numero 1",
                            "4|-1000.0000|0.0000|Versamento",
                            "1|1000.0000|1000.0000|Addebito Rata Numero 2",
                            "3|8.0548|1008.0548|Addebito Interessi di Mora ",
                            "4|-1000.0000|8.0548|Versamento",
                            "3|0.0022|8.0570|Addebito Interessi di Mora ",
                            "1|1000.0000|1008.0570|Addebito Rata Numero 3",
                            "3|8.1210|1016.1780|Addebito Interessi di Mora ",
                        }));
    // The late-interest row of the 30/03 payment: its period, and what was owed once it was charged.
    EXPECT_EQ(m.rows(QStringLiteral("ZEL_DataValuta, ZEL_NumeroRata, ZEL_Giorni, ZEL_NumeroMore, ZEL_VImportoC, "
                                    "ZEL_VImportoI, ZEL_VImportoM, ZEL_VImportoV, ZEL_DataInizioM0, ZEL_DataFineM0, "
                                    "ZEL_GiorniM0, ZEL_PInteresseM0, VOE_VDebitoM0, ZEL_VInteresseM0, ZEL_DataInizioM1"))[3],
              "30/03/05|2|30|1|980.0000|20.0000|8.0548|1000.0000|28/02/05|30/03/05|30|10.0000|980.0000|8.0548|Null");
}

TEST(MortgageStatements, SummaryRowsSplitInstalmentsAndGiveARowPerPeriod) {
    MortgageDb m;
    Result r = plan3Run();
    // Three instalments give two rows each, two payments one each and three late-interest periods
    // one each: 6 + 2 + 3 = 11.
    EXPECT_EQ(writeSummary(*m.conn, r.rows, r.periods, false), 11);
    const auto rows = m.rows(QStringLiteral("ZEL_DataValuta, ZEL_TipoRiga, ZEL_VImporto, ZEL_VSaldi, ZEL_VImportoC, "
                                            "ZEL_VImportoM, Descrizione"));
    // The capital and late-interest columns hold what is owed after each row. The 30/03 payment
    // takes 8.0548 of late interest, 20 of interest and 971.9452 of capital, so 8.0548 of capital
    // remains, equal to the late interest just paid. With no payment after that, late interest
    // builds up: 0.0022 + 8.1210 = 8.1232.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "31/01/05|1|20.0000|20.0000|0.0000|0.0000|Addebito Interessi Rata Numero 1",
                        "31/01/05|1|980.0000|1000.0000|980.0000|0.0000|Addebito Capitale Rata Numero 1",
                        "31/01/05|4|-1000.0000|0.0000|0.0000|0.0000|Versamento",
                        "28/02/05|1|20.0000|20.0000|0.0000|0.0000|Addebito Interessi Rata Numero 2",
                        "28/02/05|1|980.0000|1000.0000|980.0000|0.0000|Addebito Capitale Rata Numero 2",
                        "30/03/05|3|8.0548|1008.0548|980.0000|8.0548|Mora 10,000% su 980,00 da 28/02/05 a 30/03/05 (30) GG",
                        "30/03/05|4|-1000.0000|8.0548|8.0548|0.0000|Versamento",
                        "31/03/05|3|0.0022|8.0570|8.0548|0.0022|Mora 10,000% su 8,05 da 30/03/05 a 31/03/05 (1) GG",
                        "31/03/05|1|20.0000|28.0570|8.0548|0.0022|Addebito Interessi Rata Numero 3",
                        "31/03/05|1|980.0000|1008.0570|988.0548|0.0022|Addebito Capitale Rata Numero 3",
                        "30/04/05|3|8.1210|1016.1780|988.0548|8.1232|Mora 10,000% su 988,05 da 31/03/05 a 30/04/05 (30) GG",
                    }));
}

// The rate changes on the first of each month from January 2005 to December 2006, so the 730 days
// from 31/01/05 to 31/01/07 fall into 24 periods. That is more than the ten groups of an analytic
// row can show.
TEST(MortgageStatements, ADelayOverTenPeriods) {
    Inputs in;
    in.plan = {instalment(1, d(2005, 1, 31))};
    in.financed = 980;
    in.rates = {{d(2004, 1, 1), 8.0f}};
    for (int step = 0; step <= 23; ++step)
        in.rates.push_back({vb::DateAddMonths(d(2005, 1, 1), step), 8.25f + 0.25f * static_cast<float>(step)});
    in.situation = d(2007, 1, 31);
    in.payments = {{1, d(2007, 1, 31), currency::EuroInLire(10), 10}};
    Result r = run(in);
    ASSERT_TRUE(r.completed());

    MortgageDb m;
    // The tenth group is October 2005, hence its 31 days.
    writeAnalytic(*m.conn, r.rows, false);
    // Ten groups, the row's totals over all its periods.
    EXPECT_EQ(m.rows(QStringLiteral("ZEL_TipoRiga, ZEL_NumeroMore, ZEL_Giorni, ZEL_VImporto, ZEL_GiorniM9"))[1],
              "3|10|730|222.8091|31");

    // A row for every period: the progressive late interest ends at what was owed.
    writeSummary(*m.conn, r.rows, r.periods, false);
    const auto rows = m.rows(QStringLiteral("ZEL_TipoRiga, ZEL_VImportoM, ZEL_VSaldi, ZEL_DataValuta"));
    // Two rows for the instalment, 24 for the periods and one for the payment. The last period is
    // therefore at index 25 and the payment at 26, where its 10.00 lowers the late interest from
    // 222.8091 to 212.8091.
    ASSERT_EQ(rows.size(), 2u + 24u + 1u);
    EXPECT_EQ(rows[25], "3|222.8091|1222.8091|31/01/07");
    EXPECT_EQ(rows[26], "4|212.8091|1212.8091|31/01/07");
}

// One hand-made result row, with what the fixture writes into it.
wa::WorkArea oneRow(const std::function<void(wa::WorkArea&)>& set) {
    // The row starts from the defaults that addRow gives, with a due date set before the callback
    // runs, so a case may still replace it.
    wa::WorkArea w = createWorkArea();
    addRow(w);
    w.setDate(F.dataScadenza, d(2005, 3, 31));
    set(w);
    return w;
}

// Both twins are needed even for a Euro print, because a row with only its Euro amounts set
// produces nothing, as the third case below shows.
void both(wa::WorkArea& w, const Pair& p, double euro) {
    w.setDouble(p.ve, euro);
    w.setDouble(p.vl, currency::EuroInLire(euro));
}

TEST(MortgageStatements, HandMadeRows) {
    struct Case {
        const char* name;
        std::function<void(wa::WorkArea&)> set;
        std::vector<std::string> rows;  // type, amount, number, periods filled, group 1 start
    };
    // The expected texts also fix the order within one result row: late interest, then instalment,
    // then payment with its sign reversed. A result row without a number text is stored with
    // number 0.
    const Case cases[] = {
        {"late interest, instalment and payment on one row",
         [](wa::WorkArea& w) {
             w.setInt(F.tipo, 1);
             w.setText(F.numeroRata, QStringLiteral("12"));
             both(w, F.importoMora, 3);
             both(w, F.debito, 1000);
             both(w, F.importoPagamento, 500);
         },
         {"3|3.0000|12|0|Null", "1|1000.0000|12|0|Null", "4|-500.0000|12|0|Null"}},
        {"groups 0 and 2 filled",
         [](wa::WorkArea& w) {
             both(w, F.importoMora, 3);
             // Group 1 is left unset on purpose. The count of periods is 2, yet the start of group
             // 1 stays Null, so group 2 is not moved up into the gap.
             for (int k : {0, 2}) {
                 w.setInt(F.group[k].giorni, 5);
                 w.setDate(F.group[k].dataInizio, d(2005, 3, 1));
                 w.setDate(F.group[k].dataFine, d(2005, 3, 6));
             }
         },
         {"3|3.0000|0|2|Null"}},
        {"a Euro print goes by the Lire fields",
         [](wa::WorkArea& w) {
             w.setDouble(F.importoMora.ve, 3);
             w.setDouble(F.importoPagamento.ve, 500);
         },
         {}},
        {"a number text without digits, as a payment before the first instalment",
         [](wa::WorkArea& w) { both(w, F.importoPagamento, 500); },
         {"4|-500.0000|0|0|Null"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MortgageDb m;
        wa::WorkArea w = oneRow(c.set);
        // The fill returns the number of rows it wrote, which is 0 for the case that only has Euro
        // amounts.
        EXPECT_EQ(writeAnalytic(*m.conn, w, false), static_cast<int>(c.rows.size()));
        EXPECT_EQ(m.rows(QStringLiteral("ZEL_TipoRiga, ZEL_VImporto, ZEL_NumeroRata, ZEL_NumeroMore, ZEL_DataInizioM1")),
                  c.rows);
    }
}

TEST(MortgageStatements, PeriodTextKeepsItsDaysOnlyWithinSixtyFourCharacters) {
    Period p;
    p.tasso = 10;
    p.veCapitale = 12345678901.23;
    p.inizio = d(2005, 1, 1);
    p.fine = d(2005, 1, 31);
    p.giorni = 30;
    const QString kept = periodText(p, false);
    EXPECT_EQ(kept, QStringLiteral("Mora 10,000% su 12.345.678.901,23 da 01/01/05 a 31/01/05 (30) GG"));
    EXPECT_EQ(kept.size(), 64);
    // One more digit would make the text 65 characters, so the whole days part is dropped rather
    // than cut short.
    p.giorni = 100;
    EXPECT_EQ(periodText(p, false), QStringLiteral("Mora 10,000% su 12.345.678.901,23 da 01/01/05 a 31/01/05"));
    // A Lire text reads the Lire capital and prints it without decimals. The shorter amount and
    // rate leave room for the three-digit days again.
    p.vlCapitale = 1234567;
    p.tasso = 7.5f;
    EXPECT_EQ(periodText(p, true), QStringLiteral("Mora 7,500% su 1.234.567 da 01/01/05 a 31/01/05 (100) GG"));
}

TEST(MortgageStatements, AFailedFillAndAnEmptyViewEmptyTheTable) {
    MortgageDb m;
    Result r = plan3Run();
    ASSERT_EQ(writeAnalytic(*m.conn, r.rows, false), 8);
    writeSummary(*m.conn, r.rows, r.periods, false);
    const auto summary = m.rows();
    // The summary needs more than four rows, or the trigger below would never fire and the failing
    // fill would succeed.
    ASSERT_GT(summary.size(), 4u);
    // Puts a full print back in the table, so that the failing fill has earlier rows to remove.
    ASSERT_EQ(writeAnalytic(*m.conn, r.rows, false), 8);
    // The fifth row refused: the previous print is gone, and so are the four rows before it.
    m.conn->exec(QStringLiteral("CREATE TRIGGER fifth BEFORE INSERT ON ZEL_Elaborazione "
                                "WHEN (SELECT COUNT(*) FROM ZEL_Elaborazione) >= 4 BEGIN SELECT RAISE(ABORT, 'full'); END"));
    EXPECT_THROW(writeSummary(*m.conn, r.rows, r.periods, false), vb::Error);
    EXPECT_TRUE(m.rows().empty());
    m.conn->exec(QStringLiteral("DROP TRIGGER fifth"));
    // and the table left usable: the next fill writes it whole
    EXPECT_EQ(writeAnalytic(*m.conn, r.rows, false), 8);

    // The filter goes on a clone, leaving the run's own rows unfiltered. An empty view writes
    // nothing but still clears the eight rows of the previous fill.
    wa::WorkArea none = r.rows.clone();
    none.setFilter([](const wa::RowRef&) { return false; });
    EXPECT_EQ(writeAnalytic(*m.conn, none, false), 0);
    EXPECT_TRUE(m.rows().empty());
}

// A run printed after the currency was switched: the late-interest row of the 30/03
// payment keeps what was owed, in the currency shown.
TEST(MortgageStatements, EitherCurrencyPrintsTheLateInterestRowsOfARun) {
    // A Euro run rounds late interest to 8.0548 and then converts it, giving 15596.2676 Lire. A
    // Lire run keeps it unrounded, 1897544.60 * 10 / 100 * 30 / 365 = 15596.2570, which still
    // shows as 8.0548 in Euro. Only the Lire prints therefore depend on the currency of the run.
    const struct {
        bool runLire, printLire;
        const char* analytic;  // capital, interest, late interest owed; the period's base and late interest
        const char* summary;   // the period row: amount, capital and late interest owed
    } cases[] = {
        {false, true, "1897544.6000|38725.4000|15596.2676|1897544.6000|15596.2676",
         "15596.2676|1897544.6000|15596.2676"},
        {false, false, "980.0000|20.0000|8.0548|980.0000|8.0548", "8.0548|980.0000|8.0548"},
        {true, false, "980.0000|20.0000|8.0548|980.0000|8.0548", "8.0548|980.0000|8.0548"},
        {true, true, "1897544.6000|38725.4000|15596.2570|1897544.6000|15596.2570",
         "15596.2570|1897544.6000|15596.2570"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "run in " << (c.runLire ? "Lire" : "Euro") << ", printed in "
                                        << (c.printLire ? "Lire" : "Euro"));
        MortgageDb m;
        Result r = plan3Run(c.runLire);
        writeAnalytic(*m.conn, r.rows, c.printLire);
        EXPECT_EQ(m.rows(QStringLiteral("ZEL_VImportoC, ZEL_VImportoI, ZEL_VImportoM, VOE_VDebitoM0, "
                                        "ZEL_VInteresseM0"))[3],
                  c.analytic);
        writeSummary(*m.conn, r.rows, r.periods, c.printLire);
        // Index 5 is the period row of the 30/03 payment, since the summary puts five instalment
        // and payment rows before it. The analytic print has it at index 3.
        EXPECT_EQ(m.rows(QStringLiteral("ZEL_VImporto, ZEL_VImportoC, ZEL_VImportoM"))[5], c.summary);
    }
}

TEST(MortgageStatements, TheDateFilterOfTheViewLimitsTheRows) {
    MortgageDb m;
    Result r = plan3Run();
    wa::WorkArea view = r.rows.clone();
    view.setFilter([](const wa::RowRef& row) { return row.getDate(F.dataScadenza) <= d(2005, 2, 28); });
    // The two instalments due by 28/02 and the payment of 31/01 pass the filter. None of them
    // carries late interest, so each gives one row.
    EXPECT_EQ(writeAnalytic(*m.conn, view, true), 3);
    EXPECT_EQ(m.rows(QStringLiteral("ZEL_VImporto"))[0], QString::number(currency::EuroInLire(1000), 'f', 4).toStdString());
}

}  // namespace
