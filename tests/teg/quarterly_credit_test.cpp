/*
 * Checks how the credit granted in each quarter of a period is looked up in an account file, by
 * the method chosen. The quarters come from TEGT_Trimestri, and TEGT_Accordati returns one pair of
 * Lire and Euro amounts for each, in the same order. The typed credit and the overdraft are found
 * by the quarter's serial number, the band limit by the date of the rate row in force. A failed
 * reading shows one box, leaves the amounts at 0 and clears the optional flag, which lets a caller
 * tell it from a credit that really is 0.
 */
#include "teg/quarterly_credit.h"

#include "common/message_box.h"
#include "common/account_fixture.h"
#include "common/file_checksum.h"
#include "common/hostile_dates.h"
#include "platform/currency.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"
#include "schema/record_fields.h"
#include "teg_fixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using tegtest::d;
namespace A = schema::VOR_Accordato;

// The key is the quarter's serial, four times the year plus 0 to 3, and not a running number. The
// amounts are in Lire.
void addCredit(fixture::AccountFixture& f, int seriale, double accordato, double scoperto) {
    f.insert(f.conto(), A::name, {{A::VOA_ID, seriale}, {A::VOA_VLAccordato, accordato}, {A::VOA_VLScoperto, scoperto}});
}

// Keeps the Lire side alone, so that one comparison covers the values, their order and the number
// of quarters.
std::vector<double> lire(const std::vector<teg::Coppia>& c) {
    std::vector<double> out;
    for (const teg::Coppia& x : c) out.push_back(x.vl);
    return out;
}

TEST(QuarterlyCredit, TypedAndOverdraftByQuarterSerial) {
    fixture::AccountFixture f;
    addCredit(f, 4 * 2005 + 1, 1000000, 250000);  // second quarter of 2005
    addCredit(f, 4 * 2005 + 3, 3000000, 0);
    // The period touches all four quarters of 2005, though the first and last only in part. The
    // first and third have no stored credit and must come out as 0 without a box.
    const auto quarters = teg::TEGT_Trimestri(d(15, 2, 2005), d(10, 11, 2005));
    prompt::ScriptedPrompt p;
    EXPECT_EQ(lire(teg::TEGT_Accordati(f.conto(), teg::Accordato::Manuale, 0, quarters, p)),
              (std::vector<double>{0, 1000000, 0, 3000000}));
    // The same rows are read again for their other amount. The fourth quarter has a row, but its
    // overdraft is stored as 0.
    const auto scoperto = teg::TEGT_Accordati(f.conto(), teg::Accordato::Scoperto, 0, quarters, p);
    EXPECT_EQ(lire(scoperto), (std::vector<double>{0, 250000, 0, 0}));
    EXPECT_DOUBLE_EQ(scoperto[1].ve, currency::LireInEuro(250000));
    EXPECT_TRUE(p.messages().empty());
}

TEST(QuarterlyCredit, BandLimitInForceAtTheQuarterEnd) {
    fixture::AccountFixture f;
    // Euro limits: the fixture stores their Lire conversion.
    const int table = f.addRateTable(fixture::Account, QStringLiteral("EC"),
                                     {{d(1, 1, 2004), 10, 100}, {d(1, 7, 2005), 11, 0}, {d(1, 10, 2005), 12, 200}});
    // This row dates from before the end of 2003, so a lookup that ignored the table's number
    // would find 999 for that quarter.
    f.addRateTable(fixture::Account, QStringLiteral("ALTRA"), {{d(1, 1, 2003), 10, 999}});  // not read
    prompt::ScriptedPrompt p;
    const auto q2003 = teg::TEGT_Trimestri(d(1, 10, 2003), d(31, 12, 2003));
    const auto q2005 = teg::TEGT_Trimestri(d(1, 7, 2005), d(15, 11, 2005));
    const double l100 = currency::EuroInLire(100), l200 = currency::EuroInLire(200);
    // The chosen table starts on 01/01/2004, after the quarter's end on 31/12/2003, so no row is
    // in force and the limit is 0.
    EXPECT_EQ(lire(teg::TEGT_Accordati(f.conto(), teg::Accordato::Tassi, table, q2003, p)), (std::vector<double>{0}));
    const auto c = teg::TEGT_Accordati(f.conto(), teg::Accordato::Tassi, table, q2005, p);
    ASSERT_EQ(c.size(), 2u);
    // The third quarter ends on 30/09: the row of 01/07 has no limit, so the one of 2004 still
    // counts with 100. The fourth, ending on 31/12, takes the 200 of 01/10.
    EXPECT_NEAR(c[0].vl, l100, 1e-6);  // the row with limit 0 is passed over
    EXPECT_NEAR(c[1].vl, l200, 1e-6);
    EXPECT_NEAR(c[1].ve, 200, 1e-9);
    // A period ending on 15/08 still takes the row of 01/09, in force at the quarter's end.
    const int late = f.addRateTable(fixture::Account, QStringLiteral("TARDI"),
                                    {{d(1, 7, 2005), 10, 100}, {d(1, 9, 2005), 11, 300}});
    const auto agosto = teg::TEGT_Trimestri(d(1, 7, 2005), d(15, 8, 2005));
    EXPECT_NEAR(teg::TEGT_Accordati(f.conto(), teg::Accordato::Tassi, late, agosto, p)[0].vl,
                currency::EuroInLire(300), 1e-6);
    // No table chosen, or the credit used: nothing read, all 0.
    EXPECT_EQ(lire(teg::TEGT_Accordati(f.conto(), teg::Accordato::Tassi, 0, q2005, p)), (std::vector<double>{0, 0}));
    EXPECT_EQ(lire(teg::TEGT_Accordati(f.conto(), teg::Accordato::Utilizzato, table, q2005, p)),
              (std::vector<double>{0, 0}));
    EXPECT_TRUE(p.messages().empty());
}

// A lookup that fails shows its box once and ends the reading: no quarter is computed on
// credits that could not be read.
TEST(QuarterlyCredit, UnreadableTableStopsAtItsBox) {
    fixture::AccountFixture f;
    // Dropping the tables makes the query itself fail, which is a different case from a table
    // without a matching row.
    f.conto().exec(QStringLiteral("DROP TABLE VOR_Accordato"));
    f.conto().exec(QStringLiteral("DROP TABLE VOR_InteressiR"));
    const auto quarters = teg::TEGT_Trimestri(d(1, 1, 2005), d(30, 6, 2005));
    // The used credit is not among the cases because it reads no table. The rate lookup has no
    // fixed text here, since its statement lists columns taken from the schema.
    const struct {
        teg::Accordato metodo;
        const char* box;  // the whole text
    } cases[] = {
        {teg::Accordato::Manuale,
         "Errore: 80040E14\r\nno such table: VOR_Accordato\nIstruzione: SELECT VOA_VLAccordato FROM VOR_Accordato WHERE "
         "VOA_ID = ?\r\nOperazione: Ricerca Accordato da Tabella\r\n"},
        {teg::Accordato::Scoperto,
         "Errore: 80040E14\r\nno such table: VOR_Accordato\nIstruzione: SELECT VOA_VLScoperto FROM VOR_Accordato WHERE "
         "VOA_ID = ?\r\nOperazione: Ricerca Accordato da Movimenti\r\n"},
        {teg::Accordato::Tassi, nullptr}};
    // The rate rows are read whole, through their declaration.
    const std::string tassi = ("Errore: 80040E14\r\nno such table: VOR_InteressiR\nIstruzione: SELECT " +
                               schema::Tracciato_Colonne(schema::tracciatoTassi()) +
                               " FROM VOR_InteressiR WHERE TIR_IDTestata = ? ORDER BY TIR_DataRuriridomento ASC, "
                               "TIR_ID ASC\r\nOperazione: Ricerca Accordato da Tabella Interessi\r\n")
                                  .toStdString();
    for (const auto& c : cases) {
        prompt::ScriptedPrompt p;
        // The flag starts as true, so finding it false proves that the call wrote it.
        bool letti = true;
        // The table number 5 need not exist, but it must not be 0, which would skip the rate
        // lookup. Two quarters are asked for and one box is expected, so the reading ends at the
        // first failure.
        EXPECT_EQ(lire(teg::TEGT_Accordati(f.conto(), c.metodo, 5, quarters, p, &letti)), (std::vector<double>{0, 0}));
        EXPECT_FALSE(letti);
        const auto boxes = p.messages();
        ASSERT_EQ(boxes.size(), 1u) << (c.box ? c.box : tassi);
        EXPECT_EQ(boxes[0].icon, prompt::Icon::Critical);
        EXPECT_EQ(boxes[0].title, QStringLiteral("VOR"));
        EXPECT_EQ(boxes[0].text.toStdString(), c.box ? std::string(c.box) : tassi);
    }
}

// A granted credit stored without a value is reported by its lookup's box, a number is not.
TEST(QuarterlyCredit, ACreditStoredWithoutAValueShowsTheLookupsBox) {
    const struct {
        const char* name;
        std::optional<double> accordato;  // none: stored without a value
        size_t boxes;
    } cases[] = {
        {"a number", 1000000, 0},
        {"no value", std::nullopt, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::AccountFixture f;
        // The serial 4 x 2005 is the first quarter of 2005. The row is inserted directly because
        // addCredit takes a plain number and could not store a missing value.
        f.insert(f.conto(), A::name,
                 {{A::VOA_ID, 4 * 2005}, {A::VOA_VLAccordato, c.accordato ? vb::Variant(*c.accordato) : vb::Variant()}});
        prompt::ScriptedPrompt p;
        const auto credit =
            teg::TEGT_Accordati(f.conto(), teg::Accordato::Manuale, 0, teg::TEGT_Trimestri(d(1, 1, 2005), d(31, 3, 2005)), p);
        ASSERT_EQ(p.messages().size(), c.boxes);
        if (c.boxes) {
            EXPECT_TRUE(p.messages()[0].text.endsWith("\r\nOperazione: Ricerca Accordato da Tabella\r\n"));
        }
        EXPECT_EQ(credit.at(0).vl, c.accordato.value_or(0));
    }
}

// A rate row holding a value no writer stores: the lookup by the debit table's limit
// refuses it by name in its box, no quarter is computed and the file is left as it was.
TEST(QuarterlyCredit, AHostileRateRowIsRefusedByNameAndNoQuarterIsComputed) {
    fixture::AccountFixture f;
    const int table = f.addRateTable(fixture::Account, QStringLiteral("EC"), {{d(1, 1, 2004), 10, 100}, {d(1, 1, 2005), 11, 200}});
    // The highest number belongs to the row of 01/01/2005, inserted last and in force in both
    // quarters.
    const long long row = f.conto().scalar("SELECT MAX(TIR_ID) FROM VOR_InteressiR").toLongLong();
    // The intact row is copied before the first case damages it, so that each case can start from
    // it again. A temporary table lives outside the account file and does not affect its checksum.
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE sano AS SELECT * FROM VOR_InteressiR WHERE TIR_ID = %1").arg(row));
    const auto quarters = teg::TEGT_Trimestri(d(1, 1, 2005), d(30, 6, 2005));
    for (const test::MortgageCase& c : test::hostileRateCases()) {
        SCOPED_TRACE(c.column + std::string(" = ") + c.stored.substr(0, 40));
        test::storeRaw(f.conto(), c.table, c.column, "TIR_ID", row, c.stored.c_str());
        // Taken after the bad value is stored and before the lookup, so a difference could only
        // come from the lookup writing to the file.
        const QByteArray before = fixture::checksum(f.contoPath());
        prompt::ScriptedPrompt p;
        bool letti = true;
        EXPECT_EQ(lire(teg::TEGT_Accordati(f.conto(), teg::Accordato::Tassi, table, quarters, p, &letti)),
                  (std::vector<double>{0, 0}));
        EXPECT_FALSE(letti);
        ASSERT_EQ(p.messages().size(), 1u);
        // The row number is filled in first; the field and the fault then go in together, so a
        // percent sign in the field's name is not taken for a place marker.
        EXPECT_EQ(fixture::shown(p.messages()[0]),
                  fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                                 QStringLiteral("Errore: 5\r\nTasso n. %1: %2 %3\r\nOperazione: Ricerca Accordato da Tabella Interessi\r\n")
                                     .arg(row)
                                     .arg(QLatin1String(c.campo), QString::fromStdString(c.fault))));
        EXPECT_EQ(fixture::checksum(f.contoPath()), before);
        // Without this the next case would meet two bad values and the box might name the wrong
        // one.
        test::restoreRaw(f.conto(), c.table, c.column, "TIR_ID", row, "sano");
    }
    // A last reading after the final restore must succeed, which shows that the refusals came from
    // the stored values and not from the table or the period. Here the flag starts as false for
    // the same reason it started as true above.
    prompt::ScriptedPrompt p;
    bool letti = false;
    teg::TEGT_Accordati(f.conto(), teg::Accordato::Tassi, table, quarters, p, &letti);
    EXPECT_TRUE(letti);
    EXPECT_TRUE(p.messages().empty());
}

}  // namespace
