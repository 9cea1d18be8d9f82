// The rate-table store: header lists with their out-of-date marks, row loads, numbering
// of new account tables and the save of account tables.

#include "common/account_fixture.h"
#include "platform/currency.h"
#include "platform/prompt_double.h"
#include "reference/interessi_store.h"
#include "schema/columns.h"

#include <gtest/gtest.h>

#include <functional>

using fixture::d;
using namespace interessi;

namespace {

namespace H = schema::VOR_InteressiT;
namespace R = schema::VOR_InteressiR;

// The cases fit a count of calendar months, not days: from 1 October to 31 January is 122 days but
// three months, still in date, while 31 October to 1 February is only 93 days but four months, out
// of date. TASSO_16 and TASSO_17 turn between one month and two, TASSO_12 and TASSO_15 between one
// day and two.
TEST(InteressiOutOfDate, EdgesOfEachSeries) {
    const struct {
        const char* code;
        vb::Date latest, today;
        bool out;
    } cases[] = {
        {"TASSO_03", d(2009, 10, 1), d(2010, 1, 31), false},  // three months, however many days
        {"TASSO_03", d(2009, 10, 1), d(2010, 2, 1), true},
        {"TASSO_01", d(2009, 10, 31), d(2010, 1, 1), false},
        {"TASSO_07", d(2009, 10, 31), d(2010, 2, 1), true},
        {"TASSO_12", d(2010, 3, 9), d(2010, 3, 10), false},  // yesterday
        {"TASSO_15", d(2010, 3, 8), d(2010, 3, 10), true},   // the day before yesterday
        {"TASSO_16", d(2010, 1, 31), d(2010, 2, 28), false},
        {"TASSO_17", d(2010, 1, 1), d(2010, 3, 1), true},
        {"TASSO_08", d(1990, 1, 1), d(2010, 3, 1), false},  // never
        {"TASSO_09", d(1990, 1, 1), d(2010, 3, 1), false},
        {"TASSO_11", d(1990, 1, 1), d(2010, 3, 1), false},
        {"TASSO_25", d(1990, 1, 1), d(2010, 3, 1), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fuoriData(c.code, c.latest, c.today), c.out) << c.code << " " << c.latest << " " << c.today;
    EXPECT_FALSE(fuoriData("TASSO_01", std::nullopt, d(2010, 3, 1)));  // no rows
}

class InteressiStore : public ::testing::Test {
protected:
    fixture::AccountFixture f;
    prompt::ScriptedPrompt prompt;
    // Fixed so that the out-of-date marks do not depend on the day the tests run; save also stamps
    // it on the headers it writes.
    const vb::Date today = d(2010, 6, 15);

    // Adds a table to the internal database and then sets its type by id, as the fixture call
    // takes none. The fixture uses the code as description too, which later checks rely on.
    int general(const QString& code, int tipo, const std::vector<fixture::RateRow>& rows) {
        const int id = f.addRateTable(fixture::Internal, code, rows);
        f.interno().exec(QStringLiteral("UPDATE VOR_InteressiT SET TIN_Tipo = ? WHERE TIN_ID = ?"), {tipo, id});
        return id;
    }
    // The last argument of loadRows chooses between these two connections: 0 reads the account, 2
    // the internal database.
    engine::RateSources sources() { return {&f.interno(), &f.conto(), {}}; }
    // Counts in the account's database only. The -1 for a query without a row can never equal an
    // expected count.
    long long count(const QString& sql) {
        db::Query q = f.conto().query(sql);
        return q.next() ? q.getInt(0) : -1;
    }
    // Saves and expects success.
    void save(const wa::WorkArea& headers, int owner, const wa::WorkArea* rows) {
        // The name of the table being written is dropped here; tests that look at it call
        // interessi::save directly. An error thrown by the save goes through to the caller.
        QString writing;
        // owner is the position in headers of the table the rows belong to, not its id, because a
        // new table has no id before it is saved.
        interessi::save(f.conto(), headers, owner, rows, today, writing);
    }
    // A rows area with rows appended as the window appends them (New), with band 1 rates.
    std::shared_ptr<wa::WorkArea> rowsOf(std::initializer_list<std::pair<vb::Date, double>> rates) {
        auto rows = newRows();
        for (const auto& [from, rate] : rates) {
            rows->addNew();
            rows->setDate(XXX_DataRuriridomento, from);
            // Runs over the field numbers from the first band's rate to the last band's CMS, so it
            // depends on the band fields being numbered without gaps. The rate is set after it, or
            // it would be zeroed again.
            for (int field = XXX_PInteresse; field <= XXX_PCMS3; ++field) rows->setDouble(field, 0);
            rows->setDouble(XXX_PInteresse, rate);
            // Marks the row as typed by the user. Without it a last row with rate zero would count
            // as the one merely offered for typing and be left out by the save.
            rows->setBool(Digitata, true);
        }
        return rows;
    }
};

TEST_F(InteressiStore, HeaderListsByKindWithOutOfDateMarks) {
    general("TASSO_01", 2, {{d(2010, 1, 1), 5.0}});                        // 5 months old: out of date
    // The newer row is entered first, so the mark has to come from the latest date: going by the
    // last row entered, 01/01/2009, the table would be out of date.
    general("TASSO_02", 2, {{d(2010, 4, 1), 5.0}, {d(2009, 1, 1), 4.0}});  // latest 01/04: in date
    general("TASSO_03", 2, {});                                             // no rows: never
    general("TASSO_18", 1, {{d(2000, 1, 1), 5.0}});
    f.addRateTable(fixture::Account, "0001");
    // An inactive table of the type listed below; the count of 3 holds only if it is left out.
    f.interno().exec(QStringLiteral("INSERT INTO VOR_InteressiT (Codice, Descrizione, Attivo, TIN_Tipo) "
                                    "VALUES ('TASSO_04', 'spenta', 0, 2)"));

    // Window modes and stored types differ: mode 0 lists type 2, mode 1 type 1, and mode 2 the
    // account's tables, of type 0.
    auto list = loadHeaders(f.interno(), tipoOfMode(0), today);
    ASSERT_EQ(list->recordCount(), 3);
    const int expected[] = {1, 0, 0};
    for (int pos = 0; pos < 3; ++pos) {
        EXPECT_EQ(list->rowAt(pos).getInt(Update), expected[pos]) << pos;
        EXPECT_EQ(list->rowAt(pos).getInt(Tipo), 2);
        EXPECT_EQ(list->rowAt(pos).status(), wa::StatusRead);
    }
    EXPECT_EQ(loadHeaders(f.interno(), tipoOfMode(1), today)->recordCount(), 1);
    auto account = loadHeaders(f.conto(), tipoOfMode(2), today);
    ASSERT_EQ(account->recordCount(), 1);
    EXPECT_EQ(account->getText(Codice), "0001");
    // This table has no rows, and so no date to be judged by.
    EXPECT_EQ(account->getInt(Update), 0);

    // An unknown code puts the list on its first row. The list is moved to TASSO_02 first, so that
    // staying where it was would be noticed.
    placeOn(*list, "TASSO_02");
    EXPECT_EQ(list->getText(Codice), "TASSO_02");
    placeOn(*list, "TASSO_99");
    EXPECT_EQ(list->getText(Codice), "TASSO_01");
}

TEST_F(InteressiStore, RowLoadZeroesTheFourthLimitAndReadsNullsAsZero) {
    // Bands are numbered from 0, so the rate 8 with limit 4000 is band 3. Its rate is loaded, but
    // its limit reads 0 in both currencies: the last band has no upper end.
    const int id = f.addRateTable(fixture::Account, "0001", {{d(2010, 1, 1), 5.0, 1000, {{6.0, 2000}, {7.0, 3000}, {8.0, 4000}}}});
    // A row with only its date and rate: its other band values null.
    f.insert(f.conto(), R::name, {{R::TIR_IDTestata, id}, {R::TIR_DataRuriridomento, d(2010, 2, 1)}, {R::TIR_PInteresse, 0.0}});

    auto rows = loadRows(sources(), id, 0);
    ASSERT_EQ(rows->recordCount(), 2);
    const wa::RowRef first = rows->rowAt(0);
    EXPECT_EQ(first.getDouble(bandField(2, EuroLimit)), 3000);
    EXPECT_EQ(first.getDouble(bandField(3, Rate)), 8.0);
    EXPECT_EQ(first.getDouble(bandField(3, EuroLimit)), 0);
    EXPECT_EQ(first.getDouble(bandField(3, LireLimit)), 0);
    // Packs day, month and two-digit year into one number to check the three cells at once:
    // 1/1/2010 gives 10000 + 100 + 10 = 10110.
    EXPECT_EQ(first.getInt(XXX_Giorno) * 10000 + first.getInt(XXX_Mese) * 100 + first.getInt(XXX_Anno) % 100, 10110);
    for (int field = XXX_PInteresse; field <= XXX_PCMS3; ++field) {
        // Checked apart from the value, because a null could also read as 0 through getDouble.
        EXPECT_FALSE(rows->rowAt(1).isNull(field)) << field;
        EXPECT_EQ(rows->rowAt(1).getDouble(field), 0) << field;
    }
    // Id 0, a table not yet saved, gives an empty area and no error.
    EXPECT_EQ(loadRows(sources(), 0, 0)->recordCount(), 0);
    // The same TIN_ID in the internal database is another table.
    EXPECT_EQ(loadRows(sources(), id, 2)->recordCount(), 0);
}

// Each rate weighs by the days up to the next row's date, so the last row's rate has no weight: 10
// days at 2 and 20 at 5 give (20 + 100) / 30 = 4, whatever the final 1.0. When no days pass at
// all, the last row's rate is shown instead of a division by zero.
TEST_F(InteressiStore, AverageBox) {
    const struct {
        const char* note;
        std::vector<fixture::RateRow> rows;
        QString shown;
    } cases[] = {
        {"one row: its own rate", {{d(2010, 1, 1), 5.0}}, "5,0000"},
        {"rows all on one date: the last entered", {{d(2010, 1, 1), 2.0}, {d(2010, 1, 1), 4.0}}, "4,0000"},
        {"31 days at 4, then 2", {{d(2010, 1, 1), 4.0}, {d(2010, 2, 1), 2.0}}, "4,0000"},
        {"same-date rows add no days", {{d(2010, 1, 1), 2.0}, {d(2010, 1, 1), 4.0}, {d(2010, 1, 11), 9.0}}, "4,0000"},
        {"10 days at 2, 20 at 5", {{d(2010, 1, 1), 2.0}, {d(2010, 1, 11), 5.0}, {d(2010, 1, 31), 1.0}}, "4,0000"},
    };
    for (const auto& c : cases) {
        // The tables of all cases pile up under the same code, which does not matter because rows
        // are loaded by id.
        const int id = f.addRateTable(fixture::Account, "X", c.rows);
        auto rows = loadRows(sources(), id, 0);
        EXPECT_EQ(tassoMedio(*rows, prompt), c.shown) << c.note;
    }
    // No case may raise a box, including those with a total of zero days.
    EXPECT_TRUE(prompt.calls().empty());
}

// The next code is one more than the highest number among stored and unsaved codes, padded to at
// least four digits. The comparison must be numeric: as text "9999" sorts after "10000", and the
// last case would give 10000 a second time.
TEST_F(InteressiStore, NextCode) {
    const struct {
        const char* note;
        std::vector<QString> stored, unsaved;
        QString next;
    } cases[] = {
        {"none stored", {}, {}, "0001"},
        {"highest plus one", {"0001", "0002", "0010"}, {}, "0011"},
        {"an unsaved header counts", {"0001", "0002", "0010"}, {"0011"}, "0012"},
        {"a code without digits counts 0", {"ABC"}, {}, "0001"},
        {"beside numeric codes", {"ABC", "0007"}, {}, "0008"},
        {"past four digits", {"9999"}, {}, "10000"},
        {"five digits", {"9999", "10000"}, {}, "10001"},
    };
    for (const auto& c : cases) {
        // A fixture for each case, so that codes stored by one do not raise the numbers of the
        // next.
        fixture::AccountFixture g;
        for (const QString& code : c.stored) g.addRateTable(fixture::Account, code);
        auto headers = newHeaders();
        for (const QString& code : c.unsaved) addHeader(*headers, code);
        EXPECT_EQ(nextCode(g.conto(), *headers), c.next) << c.note;
    }
}

TEST_F(InteressiStore, SaveWritesDeletedNewAndChangedHeaders) {
    const int gone = f.addRateTable(fixture::Account, "0001", {{d(2010, 1, 1), 1.0}});
    const int renamed = f.addRateTable(fixture::Account, "0002", {{d(2010, 1, 1), 2.0}});
    const int kept = f.addRateTable(fixture::Account, "0003", {{d(2010, 1, 1), 3.0}});
    auto headers = loadHeaders(f.conto(), 0, today);
    headers->setAbsolutePosition(0);
    headers->markDeleted();
    // No status is set for this header, unlike in tests that change only rows: the edited text
    // alone has to get it written.
    headers->setAbsolutePosition(1);
    headers->setText(Codice, "9999");  // a stored code is never rewritten
    headers->setText(Descrizione, "Nuovo nome");
    // The area now shows 9999 on a stored header, yet the code expected is 0004: stored tables
    // count by their code in the database, where 0003 is the highest.
    addHeader(*headers, nextCode(f.conto(), *headers));
    headers->setText(Descrizione, "Tabella nuova");
    addHeader(*headers, "0005");  // never described: refused, never passed over
    const auto rates = rowsOf({{d(2010, 1, 1), 4.5}, {d(2010, 3, 1), 5.5}});
    // One header without a description refuses the whole save. The checks after it show that the
    // deletion and the new name, both valid, were not written either.
    try {
        save(*headers, 3, rates.get());
        ADD_FAILURE() << "a table without its description was saved";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.description(), QString::fromUtf8("Il campo 'Descrizione' non può essere vuoto"));
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VOR_InteressiT")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VOR_InteressiT WHERE Descrizione = 'Nuovo nome'")), 0);
    // The current row is still 0005, the last one added. A new header marked deleted has nothing
    // stored to remove and is simply passed over.
    headers->markDeleted();  // dropped by the user, it goes

    // The same areas are saved again without being reloaded, so the refused save must have left
    // them as they were. Position 3 is the new table 0004.
    save(*headers, 3, rates.get());

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VOR_InteressiT WHERE TIN_ID = %1").arg(gone)), 0);
    // Deleting a header must take its rows along, or they would remain without a table.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VOR_InteressiR WHERE TIR_IDTestata = %1").arg(gone)), 0);
    auto after = loadHeaders(f.conto(), 0, today);
    ASSERT_EQ(after->recordCount(), 3);
    EXPECT_EQ(after->rowAt(0).getInt(ID), renamed);
    EXPECT_EQ(after->rowAt(0).getText(Codice), "0002");
    EXPECT_EQ(after->rowAt(0).getText(Descrizione), "Nuovo nome");
    EXPECT_EQ(after->rowAt(1).getInt(ID), kept);
    EXPECT_EQ(after->rowAt(2).getText(Codice), "0004");
    // The changed header 0002 is not the owner of the rows area, so only its header is written and
    // its one row stays.
    EXPECT_EQ(loadRows(sources(), renamed, 0)->recordCount(), 1);  // rows of other headers untouched
    auto rows = loadRows(sources(), after->rowAt(2).getInt(ID), 0);
    ASSERT_EQ(rows->recordCount(), 2);
    EXPECT_EQ(rows->rowAt(1).getDouble(XXX_PInteresse), 5.5);
    db::Query q = f.conto().query(QStringLiteral("SELECT Attivo, DataRuriridomento, TIN_Tipo FROM VOR_InteressiT "
                                                 "WHERE Codice = '0004'"));
    ASSERT_TRUE(q.next());
    // Compared with zero only, as a true value need not be stored as 1.
    EXPECT_NE(q.getInt(0), 0);
    EXPECT_EQ(q.getDate(1), today);
    EXPECT_EQ(q.getInt(2), 0);
}

TEST_F(InteressiStore, SaveReplacesRowsAndStoresRatesAsSingles) {
    const int id = f.addRateTable(fixture::Account, "0001", {{d(2009, 1, 1), 1.0}, {d(2009, 6, 1), 2.0}});
    auto headers = loadHeaders(f.conto(), 0, today);
    // Only rows change in this test, so the header is marked by hand, as the window does when a
    // rate is typed under it.
    headers->setStatus(wa::StatusChanged);
    auto rows = loadRows(sources(), id, 0);
    rows->setAbsolutePosition(0);
    // Of the two stored rows and the added one, two remain: the deleted row is not written back,
    // and the query below finds 10.289 and then 3.
    rows->markDeleted();
    rows->setAbsolutePosition(1);
    rows->setDouble(XXX_PInteresse, 10.289);
    rows->setDouble(bandField(2, Cms), 0.135);
    rows->addNew();
    rows->setDate(XXX_DataRuriridomento, d(2009, 6, 1));  // same date: written after, read after
    rows->setDouble(XXX_PInteresse, 3.0);
    rows->setBool(Digitata, true);

    save(*headers, 0, rows.get());

    db::Query q = f.conto().query(QStringLiteral(
        "SELECT TIR_DataRuriridomento, TIR_PInteresse + 0, TIR_PCMS2 + 0 FROM VOR_InteressiR ORDER BY TIR_ID"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.getDouble(1), vb::Single(10.289));
    // 10.289 has no exact binary form, so its single and double values differ; this proves that
    // the rate was narrowed on the way in. The 3.0 below is exact in both and can be compared
    // directly.
    EXPECT_NE(q.getDouble(1), 10.289);
    EXPECT_EQ(q.getDouble(2), vb::Single(0.135));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.getDouble(1), 3.0);
    EXPECT_FALSE(q.next());
}

// The last row is left out only if it has no rate, was appended, was not typed, is not deleted and
// is not the table's only row. Each case breaks one of these conditions except the first, where 3
// rows become 2.
TEST_F(InteressiStore, TrailingZeroRowIsDroppedOnlyWhenAppendedAndUntouched) {
    const struct {
        const char* note;
        int rows;                // the last of them has no rate
        bool lastTyped, lastDeleted, lastRead;
        int stored;
    } cases[] = {
        {"appended, untouched: only the row offered for typing", 3, false, false, false, 2},
        {"typed or confirmed zero rate: real data", 3, true, false, false, 3},
        {"read from the table: kept", 3, false, false, true, 3},
        {"a lone zero row is stored", 1, false, false, false, 1},
        {"zero row last but deleted", 3, false, true, false, 2},
    };
    for (const auto& c : cases) {
        fixture::AccountFixture g;
        const int id = g.addRateTable(fixture::Account, "0001");
        auto headers = loadHeaders(g.conto(), 0, today);
        headers->setStatus(wa::StatusChanged);
        auto rows = newRows();
        for (int i = 0; i < c.rows; ++i) {
            // addLoaded gives the row the state of one read from the database, addNew that of one
            // appended in the window; this is the only difference between the first case and the
            // third.
            if (i == c.rows - 1 && c.lastRead) rows->addLoaded(); else rows->addNew();
            rows->setDate(XXX_DataRuriridomento, d(2010, 1 + i, 1));
            for (int field = XXX_PInteresse; field <= XXX_PCMS3; ++field) rows->setDouble(field, 0);
            const bool last = i == c.rows - 1;
            rows->setDouble(XXX_PInteresse, last ? 0.0 : 5.0);
            rows->setBool(Digitata, !last || c.lastTyped);
            // The deleted row accounts for the one missing from the 2 stored. The row before it,
            // now the last one left, has a rate and must not be dropped as well.
            if (last && c.lastDeleted) rows->markDeleted();
        }
        QString writing;
        interessi::save(g.conto(), *headers, 0, rows.get(), today, writing);
        db::Query q = g.conto().query(QStringLiteral("SELECT COUNT(*) FROM VOR_InteressiR WHERE TIR_IDTestata = ?"), {id});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.getInt(0), c.stored) << c.note;
    }
}

TEST_F(InteressiStore, TwinLimitFollowsOnlyTheSideTyped) {
    // 10,000,000 Lire typed (Euro twin derived unrounded) beside a pair read from the table.
    const int id = f.addRateTable(fixture::Account, "0001", {{d(2010, 1, 1), 5.0, 1000.0, {{6.0, 0}}}});
    // Gives the stored row an exact pair, 1000 x 1936.27 = 1936270. It is loaded without a typed
    // side, so the save must write both limits as they are.
    f.conto().exec(QStringLiteral("UPDATE VOR_InteressiR SET TIR_VLInteresse = 1936270"));
    auto headers = loadHeaders(f.conto(), 0, today);
    headers->setStatus(wa::StatusChanged);
    auto rows = loadRows(sources(), id, 0);
    rows->addNew();
    rows->setDate(XXX_DataRuriridomento, d(2010, 2, 1));
    for (int field = XXX_PInteresse; field <= XXX_PCMS3; ++field) rows->setDouble(field, 0);
    rows->setDouble(XXX_PInteresse, 5.0);
    rows->setDouble(XXX_PInteresse1, 6.0);
    rows->setDouble(XXX_VLInteresse, 10'000'000);
    // About 5164.56899, not rounded to cents; rounding it to 5164.57 and converting back would
    // turn the 10,000,000 typed into about 10,000,002.
    rows->setDouble(XXX_VEInteresse, currency::LireInEuro(10'000'000));
    // Tells the save which limit is the user's own: that one is stored as typed and the other is
    // worked out from it.
    rows->setInt(LatoDigitato, LatoLire);
    rows->setBool(Digitata, true);
    rows->addNew();  // a third row whose Euro limit was typed
    rows->setDate(XXX_DataRuriridomento, d(2010, 3, 1));
    for (int field = XXX_PInteresse; field <= XXX_PCMS3; ++field) rows->setDouble(field, 0);
    rows->setDouble(XXX_PInteresse, 5.0);
    rows->setDouble(XXX_PInteresse1, 6.0);
    rows->setDouble(XXX_VEInteresse, 5164.57);
    rows->setDouble(XXX_VLInteresse, 123);  // stale: follows the Euro typed
    rows->setInt(LatoDigitato, LatoEuro);
    rows->setBool(Digitata, true);

    save(*headers, 0, rows.get());

    auto back = loadRows(sources(), id, 0);
    ASSERT_EQ(back->recordCount(), 3);
    EXPECT_EQ(back->rowAt(0).getDouble(XXX_VEInteresse), 1000.0);  // read pair kept as it was
    EXPECT_EQ(back->rowAt(0).getDouble(XXX_VLInteresse), 1936270.0);
    // Typed limits must come back exactly, hence EXPECT_EQ; derived ones are compared with
    // EXPECT_DOUBLE_EQ, which allows for the last bits of the division or multiplication.
    EXPECT_EQ(back->rowAt(1).getDouble(XXX_VLInteresse), 10'000'000.0);
    EXPECT_DOUBLE_EQ(back->rowAt(1).getDouble(XXX_VEInteresse), 10'000'000 / 1936.27);
    EXPECT_DOUBLE_EQ(back->rowAt(2).getDouble(XXX_VLInteresse), 5164.57 * 1936.27);
}

TEST_F(InteressiStore, GeneralTablesAreNeverWritten) {
    general("TASSO_01", 2, {{d(2010, 1, 1), 5.0}});
    auto headers = loadHeaders(f.interno(), 2, today);
    headers->setText(Descrizione, "cambiata");
    headers->setStatus(wa::StatusChanged);
    auto rows = rowsOf({{d(2011, 1, 1), 9.0}});
    // The headers come from the internal database but save is given the account's connection. A
    // general table must therefore be skipped even when marked changed, or it would turn up among
    // the account's tables.
    save(*headers, 0, rows.get());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VOR_InteressiT")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VOR_InteressiR")), 0);
    EXPECT_EQ(loadHeaders(f.interno(), 2, today)->getText(Descrizione), "TASSO_01");
}

TEST_F(InteressiStore, FailingRowRollsBackAndLeavesTheAreasForARetry) {
    const int id = f.addRateTable(fixture::Account, "0001", {{d(2010, 1, 1), 1.0}});
    auto headers = loadHeaders(f.conto(), 0, today);
    headers->setStatus(wa::StatusChanged);
    headers->setText(Descrizione, "Prima");
    addHeader(*headers, "0002");
    headers->setText(Descrizione, "Seconda");
    auto rows = rowsOf({{d(2010, 1, 1), 2.0}, {d(2010, 2, 1), 66.0}, {d(2010, 3, 1), 3.0}});
    // Refuses the second of the three rows, so the save fails midway, with part of its work
    // already done inside the transaction.
    f.conto().exec(QStringLiteral("CREATE TRIGGER rifiuta BEFORE INSERT ON VOR_InteressiR "
                                  "WHEN NEW.TIR_PInteresse = 66 BEGIN SELECT RAISE(ABORT, 'rifiutata'); END"));

    QString writing;
    EXPECT_THROW(interessi::save(f.conto(), *headers, 1, rows.get(), today, writing), vb::Error);
    // Names the table the save had reached, so that the caller can tell the user which one failed.
    EXPECT_EQ(writing, "Seconda");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VOR_InteressiT")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VOR_InteressiR")), 1);
    // The first header's new description must be undone too, although the failing row belongs to
    // the second table.
    EXPECT_EQ(loadHeaders(f.conto(), 0, today)->getText(Descrizione), "0001");
    // The areas stand as before: the new header has no id, the states are unchanged.
    ASSERT_EQ(headers->recordCount(), 2);
    // An id given during the failed save would point at a record that was rolled back, and the
    // retry would then take the header for a stored one.
    EXPECT_TRUE(headers->rowAt(1).isNull(ID));
    EXPECT_EQ(headers->rowAt(1).status(), wa::StatusNew);
    EXPECT_EQ(headers->rowAt(0).status(), wa::StatusChanged);
    EXPECT_EQ(rows->recordCount(), 3);

    // The row with rate 66 is still in the area, so the retry can succeed only without the
    // trigger.
    f.conto().exec(QStringLiteral("DROP TRIGGER rifiuta"));
    save(*headers, 1, rows.get());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VOR_InteressiT")), 2);
    // The one row stored before plus the three of the new table.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM VOR_InteressiR")), 4);
    EXPECT_EQ(loadRows(sources(), id, 0)->recordCount(), 1);
}

// Another copy of the program changed the table after this one read it: this copy's save
// writes nothing and keeps its rows; a change to another table's rows does not stop it.
TEST_F(InteressiStore, ASaveOverAnotherCopysChangesIsRefused) {
    struct Case {
        const char* name;
        // Makes the competing change, after this copy has read its areas. The two cases that add a
        // row go through the fixture and not through the connection passed in, so the change has
        // to be noticed from the data, whoever wrote it.
        std::function<void(db::Connection&, int table, int otherTable)> other;
        // True unless a case says otherwise; only the last one, which changes another table's
        // rows, sets it to false.
        bool refused = true;
    };
    const Case cases[] = {
        {"its save of the same table",
         [this](db::Connection& c, int table, int) {
             auto headers = loadHeaders(c, 0, today);
             headers->setStatus(wa::StatusChanged);
             auto rows = loadRows({&f.interno(), &c, {}}, table, 0);
             rows->setDouble(XXX_PInteresse, 7.0);
             QString writing;
             interessi::save(c, *headers, 0, rows.get(), today, writing);
         }},
        {"row added to the table",
         [this](db::Connection&, int table, int) { f.addRateRow(fixture::Account, table, {d(2010, 5, 1), 8.0}); }},
        {"table renamed",
         [](db::Connection& c, int table, int) {
             c.exec(QStringLiteral("UPDATE VOR_InteressiT SET Descrizione = 'Sua' WHERE TIN_ID = ?"), {table});
         }},
        {"row added to another table",
         [this](db::Connection&, int, int otherTable) {
             f.addRateRow(fixture::Account, otherTable, {d(2010, 5, 1), 8.0});
         },
         false},
    };
    // Puts both tables into one text for a before and after comparison. The ids are included, so
    // rows deleted and written again under new ids would show even with the same rates.
    const QString stored = QStringLiteral(
        "SELECT group_concat(x, ' / ') FROM (SELECT TIN_ID || '|' || Descrizione || '|' || DataRuriridomento AS x "
        "FROM VOR_InteressiT UNION ALL SELECT TIR_ID || '|' || TIR_IDTestata || '|' || TIR_PInteresse FROM VOR_InteressiR)");
    for (const Case& c : cases) {
        // The cases share one account, so each starts by emptying both tables.
        f.conto().exec(QStringLiteral("DELETE FROM VOR_InteressiT"));
        f.conto().exec(QStringLiteral("DELETE FROM VOR_InteressiR"));
        const int table = f.addRateTable(fixture::Account, "0001", {{d(2009, 1, 1), 1.0}, {d(2009, 6, 1), 2.0}});
        const int otherTable = f.addRateTable(fixture::Account, "0002", {{d(2009, 1, 1), 3.0}});
        // A second connection to the same file plays the other copy of the program.
        const db::ConnectionPtr other = db::Connection::open(f.contoPath());
        auto headers = loadHeaders(f.conto(), 0, today);
        auto rows = loadRows(sources(), table, 0);
        headers->setStatus(wa::StatusChanged);
        rows->setAbsolutePosition(1);
        rows->setDouble(XXX_PInteresse, 9.0);
        // The order matters: this copy has read and edited its areas before the other change, so
        // its save works from data that is out of date.
        c.other(*other, table, otherTable);
        // Taken after the other copy's change, because it is that state which the refused save
        // must leave alone.
        const QString before = f.conto().scalar(stored).toString();
        QString writing;
        if (!c.refused) {
            EXPECT_NO_THROW(interessi::save(f.conto(), *headers, 0, rows.get(), today, writing)) << c.name;
            EXPECT_EQ(loadRows(sources(), table, 0)->rowAt(1).getDouble(XXX_PInteresse), 9.0) << c.name;
            continue;
        }
        try {
            interessi::save(f.conto(), *headers, 0, rows.get(), today, writing);
            ADD_FAILURE() << c.name << ": saved over the other copy";
        } catch (const vb::Error& e) {
            // The refusal has its own error number, which sets it apart from an ordinary database
            // failure.
            EXPECT_EQ(e.number(), vb::ErrorCode::DatabaseChanged) << c.name;
            EXPECT_TRUE(e.description().contains(u"altra copia del programma")) << c.name;
        }
        EXPECT_EQ(f.conto().scalar(stored).toString(), before) << c.name;
        // The header stays marked and the typed 9.0 stays in its row, so nothing the user entered
        // is lost by the refusal.
        EXPECT_EQ(headers->rowAt(0).status(), wa::StatusChanged) << c.name;
        ASSERT_EQ(rows->recordCount(), 2) << c.name;
        EXPECT_EQ(rows->rowAt(1).getDouble(XXX_PInteresse), 9.0) << c.name;
    }
}

}  // namespace
