// A run on a mortgage database: the plan, the payments and the late-interest rates
// read afresh, and a read that fails ending the run as failed with its operation.

#include "common/hostile_dates.h"
#include "common/mortgage_file.h"
#include "mortgage/mora_readers.h"
#include "platform/db.h"
#include "platform/error.h"
#include "schema/databases.h"
#include "schema/keystore.h"

#include <QTemporaryDir>

#include <utility>

#include <gtest/gtest.h>

namespace {

using namespace mortgage::mora;

vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }

struct MortgageDb : fixture::MortgageFile {
    MortgageDb() {
        // Three instalments of 1,000.00 (980.00 capital) at 5 %, stored out of order.
        for (const auto& [rata, due] : {std::pair{3, "2005-03-31"}, {1, "2005-01-31"}, {2, "2005-02-28"}})
            conn->exec(QStringLiteral("INSERT INTO ZEL_Rate (RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, "
                                      "RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale) "
                                      "VALUES (?, ?, 5, 1936270, 1000, 1897544.6, 980)"),
                       {rata, QString::fromLatin1(due)});
        payment(2, "2005-03-30", 1000);
        payment(1, "2005-01-31", 1000);
    }
    void payment(long long id, const char* on, double euro) {
        conn->exec(QStringLiteral("INSERT INTO ZEL_Pagamenti (PAG_ID, PAG_NumeroRata, PAG_DataPagamento, PAG_VLImporto, "
                                  "PAG_VEImporto, Descrizione, Attivo) VALUES (?, 0, ?, 0, ?, ' ', 0)"),
                   {id, QString::fromLatin1(on), euro});
    }
    void rate(const char* from, double percent) {
        conn->exec(QStringLiteral("INSERT INTO ZEL_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse) "
                                  "VALUES (1, ?, ?)"),
                   {QString::fromLatin1(from), percent});
    }
};

Settings settings() {
    Settings s;
    s.financed = 2940;
    s.tassoMora = 10;
    s.situation = d(2005, 4, 30);
    return s;
}

double unpaidLateInterest(Result& r) {
    r.rows.moveLast();
    return r.rows.getDouble(fields().quotaMora.ve);
}

TEST(MortgageElaborationOnDatabase, ReadsPlanPaymentsAndRates) {
    MortgageDb m;
    Result r = runOn(*m.conn, settings());
    ASSERT_TRUE(r.completed()) << r.message().toStdString();
    EXPECT_EQ(r.totals.instalments, 3);
    EXPECT_DOUBLE_EQ(r.totals.totaleRateEuro, 3000);
    EXPECT_DOUBLE_EQ(r.totals.interessiEuro, 60);
    EXPECT_NEAR(unpaidLateInterest(r), 8.1232, 1e-9);  // 10 % from the parameters

    m.rate("2005-01-01", 10);
    m.rate("2005-03-15", 12);
    Settings s = settings();
    s.moraPiuTasso = true;
    r = runOn(*m.conn, s);  // the table read afresh by the next run
    ASSERT_TRUE(r.completed());
    EXPECT_NEAR(unpaidLateInterest(r), 13.8792, 1e-9);
}

TEST(MortgageElaborationOnDatabase, LateRatesFromTheTableOrTheDefaultForAnEmptyOne) {
    MortgageDb m;
    auto rates = readLateRates(*m.conn, 7.3);
    ASSERT_EQ(rates.size(), 1u);
    EXPECT_EQ(rates[0].data, d(1900, 12, 31));
    EXPECT_EQ(rates[0].data.serial(), 366);
    EXPECT_EQ(rates[0].tasso, 7.3f);

    m.rate("2005-03-15", 12);
    m.rate("2004-01-01", 9);
    rates = readLateRates(*m.conn, 7.3);
    ASSERT_EQ(rates.size(), 2u);
    EXPECT_EQ(rates[0].data, d(2004, 1, 1));
    EXPECT_EQ(rates[1].tasso, 12.0f);
}

// Two rates on one date stand in the order entered, whatever order SQLite scans the
// table in: the later one is in force from that date.
TEST(MortgageElaborationOnDatabase, TwoLateRatesOnOneDateInTheOrderEntered) {
    MortgageDb m;
    // An index that hands the rows of one date over newest first.
    m.conn->exec(QStringLiteral("CREATE INDEX by_date_desc ON ZEL_InteressiR (TIR_DataRuriridomento DESC)"));
    m.rate("2005-01-01", 9);
    m.rate("2005-01-01", 10);
    m.rate("2005-03-15", 12);
    const auto rates = readLateRates(*m.conn, 7.3);
    ASSERT_EQ(rates.size(), 3u);
    EXPECT_EQ(rates[0].tasso, 9.0f);
    EXPECT_EQ(rates[1].tasso, 10.0f);
    EXPECT_EQ(rates[2].tasso, 12.0f);
    Settings s = settings();
    s.moraPiuTasso = true;
    Result r = runOn(*m.conn, s);
    ASSERT_TRUE(r.completed());
    EXPECT_NEAR(unpaidLateInterest(r), 13.8792, 1e-9);  // as with 10 alone on 01/01
}

TEST(MortgageElaborationOnDatabase, AFailedReadFailsTheRunNamingTheOperation) {
    struct Case {
        const char* name;
        const char* sql;
        bool recalculation;
        const char* operation;
    };
    const Case cases[] = {
        {"no late-interest table", "DROP TABLE ZEL_InteressiR", false, kOperationRates},
        {"no recalculated plan", "DROP TABLE ZEL_RateRic", true, kOperationRun},
        {"an instalment without its amount", "UPDATE ZEL_Rate SET RAT_VLImporto = NULL WHERE RAT_Rata = 2", false,
         kOperationRun},
        {"no payments table", "DROP TABLE ZEL_Pagamenti", false, kOperationRun},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MortgageDb m;
        m.conn->exec(QString::fromLatin1(c.sql));
        Settings s = settings();
        s.recalculation = c.recalculation;
        Result r = runOn(*m.conn, s);
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_EQ(r.operation, QString::fromLatin1(c.operation));
        EXPECT_TRUE(r.message().startsWith(QStringLiteral("Errore: ")));
        EXPECT_TRUE(r.message().endsWith(QStringLiteral("Operazione: ") + QString::fromLatin1(c.operation) +
                                         QStringLiteral("\r\n")));
    }
}

// A date stored millions of days away, or outside the years the mortgage windows take
// (a damaged or hostile file), is refused by name before the run builds anything.
TEST(MortgageElaborationOnDatabase, AStoredDateOutsideTheAcceptedRangeFailsTheRun) {
    const struct {
        const char* table;
        const char* column;
        const char* key;
        long long id;
        const char* row;
        const char* field;
        const char* operation;
    } places[] = {
        {"ZEL_Rate", "RAT_DataScadenza", "RAT_Rata", 2, "Rata n. 2", "Data Scadenza", kOperationRun},
        {"ZEL_Pagamenti", "PAG_DataPagamento", "PAG_ID", 2, "Pagamento n. 2", "Data Pagamento", kOperationRun},
        {"ZEL_InteressiR", "TIR_DataRuriridomento", "TIR_IDTestata", 1, "Tasso di Mora", "Data", kOperationRates},
    };
    for (const auto& p : places)
        for (const test::HostileDate& h : test::kHostileMortgageDates) {
            SCOPED_TRACE(p.column);
            SCOPED_TRACE(h.stored);
            MortgageDb m;
            m.rate("2005-01-01", 12);
            test::storeRaw(*m.conn, p.table, p.column, p.key, p.id, h.stored);
            const test::ChildResult child = test::underMemoryLimit([&] {
                Result r = runOn(*m.conn, settings());
                return (r.outcome == Outcome::Failed ? r.message() : QStringLiteral("ran")).toStdString();
            });
            ASSERT_TRUE(child.finished);
            EXPECT_EQ(child.text, (test::refusalBox(QLatin1String(p.row), QLatin1String(p.field), h.shown,
                                       QLatin1String(p.operation), QStringLiteral("01/01/1900-31/12/2099"))).toStdString());
        }
}

// A date that is absent or no date is refused by name in the run's box, as a date out
// of range is: the run never reads it as 30/12/1899.
TEST(MortgageElaborationOnDatabase, AnUnreadableDateStopsTheRun) {
    const struct {
        const char *table, *column, *key;
        long long id;
        const char *row, *field, *operation;
    } places[] = {
        {"ZEL_Rate", "RAT_DataScadenza", "RAT_Rata", 2, "Rata n. 2", "Data Scadenza", kOperationRun},
        {"ZEL_Pagamenti", "PAG_DataPagamento", "PAG_ID", 2, "Pagamento n. 2", "Data Pagamento", kOperationRun},
        {"ZEL_InteressiR", "TIR_DataRuriridomento", "TIR_IDTestata", 1, "Tasso di Mora", "Data", kOperationRates},
    };
    for (const auto& p : places)
        for (const test::UnreadableValue& v : test::kUnreadableDates) {
            SCOPED_TRACE(p.column);
            SCOPED_TRACE(v.stored);
            MortgageDb m;
            m.rate("2005-01-01", 12);
            test::storeRaw(*m.conn, p.table, p.column, p.key, p.id, v.stored);
            const Result r = runOn(*m.conn, settings());
            EXPECT_EQ(r.outcome == Outcome::Failed ? r.message() : QStringLiteral("ran"),
                      test::unreadableBox(QLatin1String(p.row), QLatin1String(p.field), v.fault,
                                          QLatin1String(p.operation)));
        }
}

// A payment's amount that is absent, no number or infinite is refused by name: the run
// never settles a payment of 0 or of infinity.
TEST(MortgageElaborationOnDatabase, AnUnreadablePaymentAmountStopsTheRun) {
    for (const auto& [column, field] : {std::pair{"PAG_VEImporto", "Importo Euro"}, {"PAG_VLImporto", "Importo Lire"}})
        for (const test::UnreadableValue& v : test::kUnreadableAmounts) {
            SCOPED_TRACE(column);
            SCOPED_TRACE(v.stored);
            MortgageDb m;
            m.rate("2005-01-01", 12);
            test::storeRaw(*m.conn, "ZEL_Pagamenti", column, "PAG_ID", 2, v.stored);
            const Result r = runOn(*m.conn, settings());
            EXPECT_EQ(r.outcome == Outcome::Failed ? r.message() : QStringLiteral("ran"),
                      test::unreadableBox(QStringLiteral("Pagamento n. 2"), QLatin1String(field), v.fault,
                                          QLatin1String(kOperationRun)));
        }
}

// The run's failure box on a mortgage with one late rate from 01/01/2005, after the case's
// literal is written into the row `id` of `table`; "ran" when it completed.
QString outcomeWith(const char* table, const char* key, long long id, const test::UnreadableCase& c) {
    MortgageDb m;
    m.rate("2005-01-01", 12);
    test::storeRaw(*m.conn, table, c.column, key, id, c.stored);
    const Result r = runOn(*m.conn, settings());
    return r.outcome == Outcome::Failed ? r.message() : QStringLiteral("ran");
}

// An instalment's rate or amount that is absent, no number or infinite is refused by
// name in the run's box: the run stopped on "Utilizzo non valido di Null" or "Tipo non
// corrispondente" without naming the instalment, and an infinite one ran to "inf".
TEST(MortgageElaborationOnDatabase, AnUnreadableInstalmentFigureStopsTheRunNamingIt) {
    for (const test::UnreadableCase& c : test::unreadableInstalmentCases()) {
        SCOPED_TRACE(c.column);
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(outcomeWith("ZEL_Rate", "RAT_Rata", 2, c),
                  test::unreadableBox(QStringLiteral("Rata n. 2"), QLatin1String(c.campo), c.fault,
                                      QLatin1String(kOperationRun)));
    }
    // The Lire capital share a run in Euro does not sum may be absent.
    MortgageDb m;
    test::storeRaw(*m.conn, "ZEL_Rate", "RAT_VLQCapitale", "RAT_Rata", 2, "NULL");
    EXPECT_TRUE(runOn(*m.conn, settings()).completed());
}

// A late rate that is absent, no number or beyond a float is refused by name, as its date
// is: the run took a Null for a rate of 0 and ran to "inf" on an infinite one. Its
// amounts may be absent, but a text there is refused too.
TEST(MortgageElaborationOnDatabase, AnUnreadableLateRateStopsTheRunNamingIt) {
    std::vector<test::UnreadableCase> cases;
    for (const test::UnreadableValue& v : test::kUnreadableAmounts)
        cases.push_back({"TIR_PInteresse", "Tasso", v.stored, v.fault});
    cases.push_back({"TIR_PInteresse", "Tasso", "1e300", "non valido"});
    cases.push_back({"TIR_VEInteresse", "Importo Euro", "'abc'", "non valido"});
    cases.push_back({"TIR_VLInteresse", "Importo Lire", "9e999", "non valido"});
    for (const test::UnreadableCase& c : cases) {
        SCOPED_TRACE(c.column);
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(outcomeWith("ZEL_InteressiR", "TIR_IDTestata", 1, c),
                  test::unreadableBox(QStringLiteral("Tasso di Mora"), QLatin1String(c.campo), c.fault,
                                      QLatin1String(kOperationRates)));
    }
}

TEST(MortgageElaborationOnDatabase, RecalculationRunsOnTheRecalculatedPlan) {
    MortgageDb m;
    Settings s = settings();
    s.recalculation = true;
    Result r = runOn(*m.conn, s);
    EXPECT_EQ(r.outcome, Outcome::EmptyPlan);
    m.conn->exec(QStringLiteral("INSERT INTO ZEL_RateRic (RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, "
                                "RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale) VALUES (1, '2005-01-31', 5, 0, 500, 0, 490)"));
    r = runOn(*m.conn, s);
    ASSERT_TRUE(r.completed());
    EXPECT_EQ(r.totals.instalments, 1);
    EXPECT_DOUBLE_EQ(r.totals.totaleRateEuro, 500);
}

}  // namespace

namespace {

struct ParameterCase {
    const char* name;
    const char* importo;  // MUTUO01 text
    bool lire;
    const char* mora;     // MUTUO10 text; nullptr: no MUTUO10
    bool aggiunta;
    double financed, tassoMora;
    bool moraPiuTasso;
};

}  // namespace

TEST(MortgageElaborationSettings, ReadFromTheParameterRecord) {
    const ParameterCase cases[] = {
        {"euro", "150.000,50", false, "7,25", true, 150000.5, 7.25, true},
        {"lire", "290.405.000", true, "10", false, 290405000, 10, false},
        {"no late-interest key", "1.000,00", false, nullptr, false, 1000, 0, false},
    };
    for (const ParameterCase& c : cases) {
        SCOPED_TRACE(c.name);
        MortgageDb m;
        ASSERT_TRUE(modVORComune::Chiave_Scrivi(*m.conn, QStringLiteral("MUTUO01"), QString::fromLatin1(c.importo),
                                                modVORComune::KeyText));
        ASSERT_TRUE(modVORComune::Chiave_Scrivi(*m.conn, QStringLiteral("MUTUO01"), c.lire, modVORComune::KeyBoolean));
        m.conn->exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice = 'MUTUO10'"));
        if (c.mora) {
            ASSERT_TRUE(modVORComune::Chiave_Scrivi(*m.conn, QStringLiteral("MUTUO10"), QString::fromLatin1(c.mora),
                                                    modVORComune::KeyText));
            ASSERT_TRUE(
                modVORComune::Chiave_Scrivi(*m.conn, QStringLiteral("MUTUO10"), c.aggiunta, modVORComune::KeyBoolean));
        }
        const Settings s = readSettings(*m.conn);
        EXPECT_DOUBLE_EQ(s.financed, c.financed);
        EXPECT_EQ(s.mortgageLire, c.lire);
        EXPECT_EQ(s.lire, c.lire);  // the run starts in the mortgage's currency
        EXPECT_DOUBLE_EQ(s.tassoMora, c.tassoMora);
        EXPECT_EQ(s.moraPiuTasso, c.moraPiuTasso);
    }
}

TEST(MortgageElaborationSettings, AnAmountThatIsNoNumberRaises) {
    MortgageDb m;
    ASSERT_TRUE(modVORComune::Chiave_Scrivi(*m.conn, QStringLiteral("MUTUO01"), QStringLiteral("abc"),
                                            modVORComune::KeyText));
    EXPECT_THROW(readSettings(*m.conn), vb::Error);
}

// A run asked to read the amount financed reads it once the plan is counted, in the
// mortgage's currency: one that is no number stops the run with the count alone, and an
// empty plan stops first with its own box.
TEST(MortgageElaborationSettings, TheRunReadsTheAmountFinancedAfterCountingThePlan) {
    const struct {
        const char* name;
        const char* importo;
        bool emptyPlan;
        Outcome outcome;
    } cases[] = {
        {"a Lire amount, run in Euro", "5.692.633,8", false, Outcome::Completed},
        {"no number", "abc", false, Outcome::Failed},
        {"no number, empty plan", "abc", true, Outcome::EmptyPlan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MortgageDb m;
        ASSERT_TRUE(modVORComune::Chiave_Scrivi(*m.conn, QStringLiteral("MUTUO01"), QString::fromLatin1(c.importo),
                                                modVORComune::KeyText));
        ASSERT_TRUE(modVORComune::Chiave_Scrivi(*m.conn, QStringLiteral("MUTUO01"), true, modVORComune::KeyBoolean));
        if (c.emptyPlan) m.conn->exec(QStringLiteral("DELETE FROM ZEL_Rate"));
        Settings s = settings();
        s.financed = 1;  // stands in for the amount: the key's is the one taken
        s.financingFromKeys = true;
        const Result r = runOn(*m.conn, s);
        EXPECT_EQ(r.outcome, c.outcome) << r.message().toStdString();
        if (c.outcome == Outcome::Completed) {
            EXPECT_NEAR(r.totals.capitaleEuro, 2940, 1e-9);
            EXPECT_NEAR(r.totals.interessiEuro, 60, 1e-9);
        } else if (c.outcome == Outcome::Failed) {
            EXPECT_EQ(r.operation, QString::fromLatin1(kOperationRun));
            EXPECT_EQ(r.totals.instalments, 3);
            EXPECT_FALSE(r.totals.figures);
        }
    }
}
