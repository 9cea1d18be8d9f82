// The late-interest table: header found or created, rows replaced in date order with
// the amount of the currency in force, the save checked against what the load read.

#include "mortgage_db.h"

#include "mortgage/late_rates.h"
#include "platform/currency.h"
#include "platform/error.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace mortgage::late;
using paytest::MortgageDb;
using fixture::d;

// Each stored row is compared as one line of text with its columns joined by a bar, so the column
// order here fixes the expected strings, and the id comes first.
const QString kHeaders = QStringLiteral("SELECT TIN_ID, Codice, Descrizione, Attivo, DataRuriridomento, TIN_Tipo FROM ZEL_InteressiT ORDER BY TIN_ID");
// Reading by TIR_ID rather than by date lets a comparison show the order in which the save
// numbered the rows.
const QString kRows = QStringLiteral(
    "SELECT TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse, TIR_VEInteresse, TIR_VLInteresse, TIR_PCMS, "
    "TIR_PInteresse3, TIR_VLInteresse1 FROM ZEL_InteressiR ORDER BY TIR_ID");

// The setters work on the current row, which is the one propose has just added. The state is set
// last, since editing a field can change it.
void addRow(wa::WorkArea& a, vb::Date when, double rate, double euro, double lire, wa::RowStatus state) {
    propose(a, {}, when);
    a.setDouble(XXX_PMora, rate);
    a.setDouble(XXX_VEMora, euro);
    a.setDouble(XXX_VLMora, lire);
    a.setStatus(state);
}

TEST(LateRates, FirstSaveCreatesTheHeaderAndWritesConfirmedRowsByDate) {
    MortgageDb m;
    Loaded l = load(*m.conn);
    EXPECT_FALSE(l.header.stored);
    EXPECT_EQ(l.header.codice, QStringLiteral("TASSO_MORA"));
    EXPECT_EQ(l.area->recordCount(), 0);

    // The dates are entered out of order on purpose. Of the five rows only the three marked
    // changed are stored, as 8, 8.25 and 7.5.
    addRow(*l.area, d(2024, 3, 1), 7.5, 10, 1, wa::StatusChanged);
    addRow(*l.area, d(2024, 1, 1), 9, 0, 0, wa::StatusNew);  // never confirmed
    addRow(*l.area, d(2024, 2, 1), 8, 20, 2, wa::StatusChanged);
    addRow(*l.area, d(2024, 2, 1), 8.5, 0, 0, wa::StatusDeleted);
    addRow(*l.area, d(2024, 2, 1), 8.25, 30, 3, wa::StatusChanged);  // same date: both kept, in order
    // The last argument ends up in the header as its DataRuriridomento, here 18/12/2026.
    save(*m.conn, *l.area, false, d(2026, 12, 18));

    const QStringList headers = m.rows(kHeaders);
    ASSERT_EQ(headers.size(), 1);
    EXPECT_TRUE(headers[0].endsWith(QStringLiteral("|TASSO_MORA|Tabella Tassi di Mora|True|18/12/2026|3")));
    // The save picks the id of a new header, so the test reads it back and expects it in each
    // stored row.
    const QString id = headers[0].section(QLatin1Char('|'), 0, 0);
    // TIR_VLInteresse is left out because it holds a converted amount, which is compared as a
    // number further down.
    EXPECT_EQ(m.rows(QStringLiteral("SELECT TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse, TIR_VEInteresse, "
                                    "TIR_PCMS, TIR_PInteresse3, TIR_VLInteresse1 FROM ZEL_InteressiR ORDER BY TIR_ID")),
              QStringList({id + QStringLiteral("|01/02/2024|8|20|0|0|0"), id + QStringLiteral("|01/02/2024|8,25|30|0|0|0"),
                           id + QStringLiteral("|01/03/2024|7,5|10|0|0|0")}));
    EXPECT_DOUBLE_EQ(readRates(*m.conn)[0].vlMora, currency::EuroInLire(20));  // the Lire typed is replaced
    // The save sorts the area itself: the 1 January proposal, added second, now stands at position
    // 0.
    EXPECT_EQ(l.area->rowAt(0).status(), wa::StatusNew);  // sorted, states kept

    const Loaded again = load(*m.conn);
    EXPECT_TRUE(again.header.stored);
    ASSERT_EQ(again.area->recordCount(), 3);
    // The two rows of 1 February keep their order through the reload too, 8 and then 8.25.
    EXPECT_EQ(again.area->rowAt(1).getDouble(XXX_PMora), 8.25);
    EXPECT_EQ(readRates(*m.conn).size(), 3u);
}

TEST(LateRates, TheCurrencyInForceDecidesTheAmountKept) {
    for (bool lire : {false, true}) {
        SCOPED_TRACE(lire);
        MortgageDb m;
        Loaded l = load(*m.conn);
        // With Euro in force 100 stays and the Lire become 193627; with Lire in force 5000 stays
        // and the Euro become about 2.58.
        addRow(*l.area, d(2024, 1, 1), 5, 100, 5000, wa::StatusChanged);  // the twins disagree
        save(*m.conn, *l.area, lire, d(2026, 1, 1));
        const std::vector<Rate> rates = readRates(*m.conn);
        ASSERT_EQ(rates.size(), 1u);
        EXPECT_DOUBLE_EQ(rates[0].veMora, lire ? currency::LireInEuro(5000) : 100);
        EXPECT_DOUBLE_EQ(rates[0].vlMora, lire ? 5000 : currency::EuroInLire(100));
    }
}

// A rate the run would refuse is never stored: the save names it in the run's words and
// writes nothing.
TEST(LateRates, ARateTheRunWouldRefuseIsNeverStored) {
    MortgageDb m;
    Loaded l = load(*m.conn);
    addRow(*l.area, d(2024, 1, 1), 5, 1, 1, wa::StatusChanged);
    save(*m.conn, *l.area, false, d(2026, 1, 1));
    // A valid rate is stored first, so that "nothing written" is checked against filled tables and
    // not empty ones.
    const QStringList headers = m.rows(kHeaders), rows = m.rows(kRows);
    const struct {
        vb::Date when;
        double rate;
        const char* refusal;
    } cases[] = {
        {d(2150, 1, 1), 5, "Tasso di Mora: Data 01/01/2150 fuori limiti (01/01/1900-31/12/2099)"},
        {d(2024, 6, 1), HUGE_VAL, "Tasso di Mora: Tasso non valido"},
    };
    for (const auto& c : cases) {
        // A fresh load for each case drops the refused row, which would otherwise still be in the
        // area and be refused again.
        l = load(*m.conn);
        addRow(*l.area, c.when, c.rate, 1, 1, wa::StatusChanged);
        try {
            // The date is one day after the first save, so a header rewritten before the refusal
            // would show in the comparison.
            save(*m.conn, *l.area, false, d(2026, 1, 2));
            ADD_FAILURE() << "stored";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.description(), QString::fromUtf8(c.refusal));
        }
        EXPECT_EQ(m.rows(kHeaders), headers);
        EXPECT_EQ(m.rows(kRows), rows);
    }
}

TEST(LateRates, SaveReplacesRowsOfEveryHeaderAndKeepsTheExistingOne) {
    MortgageDb m;
    m.conn->exec(QStringLiteral("INSERT INTO ZEL_InteressiT (TIN_ID, Codice, Descrizione, Attivo, TIN_Tipo) VALUES (4, 'TASSO_MORA', 'vecchia', 1, 3)"));
    m.conn->exec(QStringLiteral("INSERT INTO ZEL_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse) VALUES (4, '2020-05-01', 0)"));
    // No header has the id 99: this row is not loaded, yet the next save must remove it as well.
    m.conn->exec(QStringLiteral("INSERT INTO ZEL_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse) VALUES (99, '2020-01-01', 3)"));
    Loaded l = load(*m.conn);
    EXPECT_EQ(l.header.id, 4);
    EXPECT_EQ(l.header.descrizione, QStringLiteral("vecchia"));
    ASSERT_EQ(l.area->recordCount(), 1);  // the header's rows only; Null amounts read 0
    EXPECT_EQ(l.area->rowAt(0).getDouble(XXX_PMora), 0);
    EXPECT_FALSE(l.area->rowAt(0).isNull(XXX_VLMora));
    save(*m.conn, *l.area, true, d(2026, 1, 1));
    // The header keeps its id 4, while its description and date are rewritten.
    EXPECT_EQ(m.rows(kHeaders), QStringList({QStringLiteral("4|TASSO_MORA|Tabella Tassi di Mora|True|01/01/2026|3")}));
    EXPECT_EQ(m.rows(kRows), QStringList({QStringLiteral("4|01/05/2020|0|0|0|0|0|0")}));

    // Nothing but proposals and deletions: the rows go, the header stays.
    l = load(*m.conn);
    // With the only stored row deleted and the other a mere proposal, the save has no row to
    // write.
    l.area->setStatusAt(0, wa::StatusDeleted);
    addRow(*l.area, d(2024, 1, 1), 1, 1, 1, wa::StatusNew);
    save(*m.conn, *l.area, true, d(2026, 1, 2));
    EXPECT_TRUE(m.rows(kRows).isEmpty());
    EXPECT_EQ(m.rows(kHeaders).size(), 1);
}

TEST(LateRates, AFailedOrOutdatedSaveLeavesBothTables) {
    MortgageDb m;
    Loaded l = load(*m.conn);
    addRow(*l.area, d(2024, 1, 1), 5, 1, 1, wa::StatusChanged);
    save(*m.conn, *l.area, false, d(2026, 1, 1));
    const QStringList headers = m.rows(kHeaders), rows = m.rows(kRows);

    l = load(*m.conn);
    addRow(*l.area, d(2024, 2, 1), 6, 1, 1, wa::StatusChanged);
    // The bad row has the latest date, so in date order valid rows come before it and a failure
    // there must undo them too.
    addRow(*l.area, d(2024, 3, 1), -1, 1, 1, wa::StatusChanged);
    m.conn->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ZEL_InteressiR WHEN NEW.TIR_PInteresse < 0 "
                                "BEGIN SELECT RAISE(ABORT, 'negative'); END"));
    EXPECT_THROW(save(*m.conn, *l.area, false, d(2026, 6, 1)), vb::Error);
    EXPECT_EQ(m.rows(kHeaders), headers);
    EXPECT_EQ(m.rows(kRows), rows);
    // The area still holds its rows and states after the failure, so the user's edits are not
    // lost.
    ASSERT_EQ(l.area->recordCount(), 3);
    EXPECT_EQ(l.area->rowAt(2).status(), wa::StatusChanged);

    // Another window saved meanwhile: refused, nothing written.
    m.conn->exec(QStringLiteral("DROP TRIGGER refuse"));
    // From here the area in l is out of date. The trigger is gone, so it can't be what refuses the
    // -1 still in l.
    Loaded other = load(*m.conn);
    other.area->setDouble(XXX_PMora, 4);
    save(*m.conn, *other.area, false, d(2026, 6, 1));
    const QStringList saved = m.rows(kRows);
    try {
        save(*m.conn, *l.area, false, d(2026, 6, 1));
        ADD_FAILURE() << "saved over another window's table";
    } catch (const vb::Error& e) {
        // The error number tells this refusal apart from the other errors a save can raise.
        EXPECT_EQ(e.number(), vb::ErrorCode::DatabaseChanged);
    }
    EXPECT_EQ(m.rows(kRows), saved);
}

}  // namespace
