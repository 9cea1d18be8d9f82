// The stores of the account's dated condition tables (credit lines, conditions, CMS
// bands) over fresh account databases: what each save writes for each row state, the
// twins of limit pairs, the row left out, a failing row rolling everything back, a
// table changed by another copy, and the dates of new rows.

#include "common/account_fixture.h"
#include "platform/currency.h"
#include "platform/error.h"
#include "platform/workarea.h"
#include "reference/cms_store.h"
#include "reference/dated_store.h"
#include "reference/fidi_store.h"
#include "reference/parametri_store.h"
#include "schema/columns.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using fixture::d;
using fixture::queryRows;

// Goes by position through rowAt instead of moving the current row with setAbsolutePosition. The
// tests compare the list taken before a save with the one taken after it.
std::vector<int> statuses(const wa::WorkArea& area) {
    std::vector<int> out;
    for (int pos = 0; pos < area.recordCount(); ++pos) out.push_back(area.rowAt(pos).status());
    return out;
}

// Makes every insert into `table` whose `column` equals `value` fail.
void failInsert(db::Connection& conn, const char* table, const char* column, const QString& value) {
    // The value goes into the SQL unquoted, so "99" is compared as a number. ABORT undoes just the
    // failing INSERT and leaves an open transaction open, so the rows written before it disappear
    // only if the save itself rolls back. The trigger's name is fixed: a database holds one at a
    // time, until it is dropped.
    conn.exec(QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON %1 WHEN NEW.%2 = %3 "
                             "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END")
                  .arg(table, column, value));
}

// GoogleTest builds a new object for each test, and with it a new account. Cases looped inside one
// test share that account, which is why some loops below make a fixture of their own.
class ConditionsStore : public ::testing::Test {
protected:
    fixture::AccountFixture f;
    db::Connection& conto() { return f.conto(); }
};

// ---- credit lines ------------------------------------------------------------------------

const QString kFidi = QStringLiteral("SELECT FID_DataRuriridomento, FID_VEFido, FID_VLFido FROM VOR_FIDI "
                                     "ORDER BY FID_DataRuriridomento, FID_ID");

TEST_F(ConditionsStore, CreditLinesSavedByStateAndId) {
    for (int y = 2020; y <= 2023; ++y) f.addCreditLine(d(y, 1, 1), 1000.0 * (y - 2019));
    auto area = fidi::load(conto());
    ASSERT_EQ(area->recordCount(), 4);
    // The states as numbers, here and in the CMS test below: 0 is New, 1 Read, 2 Changed, 3
    // Deleted.
    EXPECT_EQ(statuses(*area), (std::vector<int>{1, 1, 1, 1}));

    // 2020 untouched; 2021 typed in Euro; 2022 deleted; 2023 deleted and restored.
    area->setAbsolutePosition(1);
    // Only the Euro side is set. The Lire expected below, 2500 x 1936.27 = 4,840,675, has to come
    // from the save, which is told by its last argument that Euro is the currency in force.
    area->setDouble(fidi::XXX_VEFido, 2500);
    area->setBool(fidi::Digitata, true);
    area->setStatusAt(2, wa::StatusDeleted);
    // A restored row comes back as Changed, not as Read. Its amounts were not edited, so it must
    // be stored again with the same 4000.
    area->setStatusAt(3, wa::StatusChanged);
    // New rows: a typed 0 (a revoked line), an untouched 0, a deleted one, a restored one.
    const struct {
        vb::Date date;
        double euro;
        // Tells a 0 that was typed, which is stored, from the 0 of a row merely offered, which is
        // left out: the 2024 and 2025 rows differ in this alone.
        bool typed;
        // Changed on a row that was not stored before, as for 2027, must still lead to an insert;
        // a row both added and deleted, as for 2026, must leave no trace.
        wa::RowStatus state;
    } added[] = {{d(2024, 1, 1), 0, true, wa::StatusNew},
                 {d(2025, 1, 1), 0, false, wa::StatusNew},
                 {d(2026, 1, 1), 900, true, wa::StatusDeleted},
                 {d(2027, 1, 1), 700, true, wa::StatusChanged}};
    for (const auto& a : added) {
        fidi::appendRow(*area, a.date);
        area->setDouble(fidi::XXX_VEFido, a.euro);
        area->setBool(fidi::Digitata, a.typed);
        // Set after the fields, so that the state of the case is the one the save sees, whatever
        // the edits above did to it.
        area->setStatus(a.state);
    }
    const auto before = statuses(*area);
    fidi::save(conto(), *area, false);
    EXPECT_EQ(statuses(*area), before);  // the window reads the table again
    const auto lire = [](double e) { return vb::Variant(currency::EuroInLire(e)).toString(); };
    // Five of the eight rows remain: 2022 was deleted, 2025 was an untouched 0 and 2026 was
    // deleted before it was stored.
    EXPECT_EQ(queryRows(conto(), kFidi),
              (QStringList{"01/01/2020|1000|" + lire(1000), "01/01/2021|2500|" + lire(2500),
                           "01/01/2023|4000|" + lire(4000), "01/01/2024|0|0", "01/01/2027|700|" + lire(700)}));
}

TEST_F(ConditionsStore, CreditLineTwinsFollowTheEntryCurrencyOnlyWhenTyped) {
    // Stored in Lire era: 10,000,000 Lire and its Euro rounded to the cent.
    f.insert(conto(), "VOR_FIDI",
                                    {{"FID_DataRuriridomento", d(2000, 1, 1)},
                                     {"FID_VLFido", 10'000'000.0},
                                     {"FID_VEFido", 5164.57}});
    auto area = fidi::load(conto());
    fidi::appendRow(*area, d(2001, 1, 1));
    area->setDouble(fidi::XXX_VLFido, 20'000'000.0);
    area->setDouble(fidi::XXX_VEFido, currency::LireInEuro(20'000'000.0));
    area->setBool(fidi::Digitata, true);
    // The row is Changed but its Digitata flag is not set, so it goes through the save without its
    // twins being worked out again, although the save runs in Lire.
    area->setStatusAt(0, wa::StatusChanged);  // passed through, nothing typed
    fidi::save(conto(), *area, true);
    db::Query q = conto().query(kFidi);
    ASSERT_TRUE(q.next());
    // In kFidi column 1 is the Euro amount and column 2 the Lire one.
    EXPECT_EQ(q.getDouble(2), 10'000'000.0);
    EXPECT_EQ(q.getDouble(1), 5164.57);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.getDouble(2), 20'000'000.0);
    EXPECT_EQ(q.getDouble(1), currency::LireInEuro(20'000'000.0));
}

TEST_F(ConditionsStore, NewRowDates) {
    const struct {
        vb::Date from, expected;
    } years[] = {{d(2004, 2, 29), d(2005, 2, 28)}, {d(2005, 3, 15), d(2006, 3, 15)}, {d(2003, 2, 28), d(2004, 2, 28)}};
    for (const auto& c : years) {
        // With false the new date is one year after the given one and today plays no part.
        // 29/02/2004 falls back to 28/02/2005, while 28/02/2003 gives 28/02/2004 and does not
        // slide to the 29th.
        EXPECT_EQ(fidi::newRowDate(false, c.from, d(2030, 6, 1)), c.expected);
        parametri::Memoria m;
        m.date = c.from;
        auto area = parametri::newArea();
        // On an empty area the date in the memory is ignored.
        parametri::appendRow(*area, m, d(2030, 6, 1));  // the first: 01/01 of this year
        EXPECT_EQ(area->getDate(parametri::XXX_DataRuriridomento), d(2030, 1, 1));
        // Set again so that the second append starts from the date of the case, whatever the first
        // one left in the memory.
        m.date = c.from;
        // The area now has a row, so the date follows the memory: the result is a year after
        // m.date, not a year after the 01/01/2030 of the row just added.
        parametri::appendRow(*area, m, d(2030, 6, 1));
        EXPECT_EQ(area->getDate(parametri::XXX_DataRuriridomento), c.expected);
    }
    // With true the same starting date is disregarded and the result is 1 January of today's year,
    // as for the first row of the conditions.
    EXPECT_EQ(fidi::newRowDate(true, d(2004, 2, 29), d(2030, 6, 1)), d(2030, 1, 1));
}

// ---- conditions --------------------------------------------------------------------------

const QString kParametri =
    QStringLiteral("SELECT SPE_DataRuriridomento, SPE_PEntroFido, SPE_PMassScoperto, SPE_PFuoriFido, "
                   "SPE_PMassScopertoFF, SPE_PRitenutaFiscale, SPE_VLSpeseOperazioni, SPE_VESpeseOperazioni, "
                   "SPE_VLSpeseConto, SPE_VESpeseConto FROM VOR_Parametri ORDER BY SPE_DataRuriridomento, SPE_ID");

TEST_F(ConditionsStore, ConditionsRatesStoredAsFloatAndNewRowsCarryTheMemory) {
    auto area = parametri::load(conto());
    parametri::Memoria m;
    parametri::appendRow(*area, m, d(2024, 5, 17));  // untouched, stored all the same
    // 4.1 has no exact binary form, so single and double precision differ; 27 and 12.5 are exact
    // in both and can be compared as they are.
    area->setDouble(parametri::XXX_PEntroFido, 4.1);
    area->setDouble(parametri::XXX_PRitenutaFiscale, 27);
    area->setDouble(parametri::XXX_VESpeseConto, 12.5);
    // The memory is taken after the figures are typed, so the second row starts with them, and
    // with a date one year after this row's.
    m = parametri::remember(*area);
    parametri::appendRow(*area, m, d(2024, 5, 17));
    parametri::save(conto(), *area);
    db::Query q = conto().query(kParametri);
    for (const vb::Date date : {d(2024, 1, 1), d(2025, 1, 1)}) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.getDate(0), date);
        EXPECT_EQ(q.getDouble(1), static_cast<double>(4.1f));
        // Proves that the check above can fail: 4.1f widened to double is about 4.0999999, so a
        // rate stored in double precision would not pass it.
        EXPECT_NE(q.getDouble(1), 4.1);
        EXPECT_EQ(q.getDouble(5), 27.0);
        EXPECT_EQ(q.getDouble(9), 12.5);
    }
    // Two rows were appended and two must be stored.
    EXPECT_FALSE(q.next());
}

TEST_F(ConditionsStore, ConditionsSavedByStateAndId) {
    for (int y = 2020; y <= 2022; ++y)
        f.insert(conto(), "VOR_Parametri",
                                        {{"SPE_DataRuriridomento", d(y, 1, 1)}, {"SPE_PEntroFido", double(y - 2010)}});
    auto area = parametri::load(conto());
    area->setAbsolutePosition(0);
    area->setDouble(parametri::XXX_PEntroFido, 1.5);
    // The state is put back after the edit, so the area holds 1.5 while the table must keep its
    // 10.
    area->setStatus(wa::StatusRead);  // a read row is never rewritten
    area->setAbsolutePosition(1);
    area->setDouble(parametri::XXX_PEntroFido, 2.5);  // changed
    area->setStatusAt(2, wa::StatusDeleted);
    parametri::Memoria m = parametri::remember(*area);
    parametri::appendRow(*area, m, d(2024, 5, 17));
    // An appended row that is deleted before the save is not written, so the result has no date
    // after 2021.
    area->setStatus(wa::StatusDeleted);
    parametri::save(conto(), *area);
    EXPECT_EQ(queryRows(conto(), QStringLiteral("SELECT SPE_DataRuriridomento, SPE_PEntroFido FROM VOR_Parametri "
                                                "ORDER BY SPE_DataRuriridomento")),
              (QStringList{"01/01/2020|10", "01/01/2021|2,5"}));
}

// ---- every store: failures ---------------------------------------------------------------

// Per store: a table with rows, a change that writes one failing row among others, the
// save, and the query of the stored rows.
struct FailingSave {
    const char* name;
    // Puts one row in the table, so that a rollback has something to bring back.
    std::function<void(fixture::AccountFixture&)> fill;
    // Edits the loaded row and appends three more, the failing one in the middle. It touches the
    // area alone; the table is left to the save.
    std::function<std::shared_ptr<wa::WorkArea>(db::Connection&)> loadAndChange;
    std::function<void(db::Connection&, wa::WorkArea&)> save;
    const char* table;
    const char* column;  // the failing row holds 99 there
    QString query;
};

TEST_F(ConditionsStore, AFailingRowRollsEachSaveBackAndARetryWritesOnce) {
    const FailingSave cases[] = {
        {"credit lines", [](fixture::AccountFixture& f) { f.addCreditLine(d(2020, 1, 1), 1000); },
         [](db::Connection& c) {
             auto a = fidi::load(c);
             a->setDouble(fidi::XXX_VEFido, 1500);
             a->setBool(fidi::Digitata, true);
             // The 99 stands between two good amounts, so there is work to undo when it fails and
             // a row still to write on the retry.
             for (const double euro : {200.0, 99.0, 300.0}) {
                 // Spreads the dates: 200 % 7 = 4 gives 2025, 99 % 7 = 1 gives 2022 and 300 % 7 =
                 // 6 gives 2027. They are distinct and not in the order of entry.
                 fidi::appendRow(*a, d(2021 + int(euro) % 7, 1, 1));
                 a->setDouble(fidi::XXX_VEFido, euro);
                 a->setBool(fidi::Digitata, true);
             }
             return a;
         },
         [](db::Connection& c, wa::WorkArea& a) { fidi::save(c, a, false); }, "VOR_FIDI", "FID_VEFido", kFidi},
        {"conditions",
         [](fixture::AccountFixture& f) {
             f.insert(f.conto(), "VOR_Parametri",
                                             {{"SPE_DataRuriridomento", d(2020, 1, 1)}, {"SPE_PEntroFido", 5.0}});
         },
         [](db::Connection& c) {
             auto a = parametri::load(c);
             a->setDouble(parametri::XXX_PEntroFido, 6);
             parametri::Memoria m = parametri::remember(*a);
             for (const double rate : {7.0, 99.0, 8.0}) {
                 parametri::appendRow(*a, m, d(2024, 1, 1));
                 // Overwrites the rate carried by the memory. The last row is appended with the 99
                 // of the row before it and then set to 8, so a single row holds 99.
                 a->setDouble(parametri::XXX_PEntroFido, rate);
                 m = parametri::remember(*a);
             }
             return a;
         },
         [](db::Connection& c, wa::WorkArea& a) { parametri::save(c, a); }, "VOR_Parametri", "SPE_PEntroFido",
         kParametri},
        {"CMS bands",
         [](fixture::AccountFixture& f) {
             f.insert(f.conto(), "VOR_CMS",
                                             {{"CMS_DataRuriridomento", d(2020, 1, 1)}, {"CMS_PCMS1", 0.5}});
         },
         [](db::Connection& c) {
             auto a = cms::load(c);
             a->setDouble(cms::XXX_PCMS, 0.75);
             for (const double rate : {1.0, 99.0, 2.0}) {
                 // The three bands share one date, which the store must accept; the query
                 // therefore sorts by id.
                 cms::appendRow(*a, d(2021, 1, 1));
                 a->setDouble(cms::XXX_PCMS, rate);
             }
             return a;
         },
         [](db::Connection& c, wa::WorkArea& a) { cms::save(c, a, false); }, "VOR_CMS", "CMS_PCMS1",
         QStringLiteral("SELECT CMS_DataRuriridomento, CMS_PCMS1, CMS_VELimite1 FROM VOR_CMS ORDER BY CMS_ID")},
    };
    for (const auto& c : cases) {
        // A database for each store, so the rows and the trigger of one case do not meet those of
        // the next.
        fixture::AccountFixture fresh;
        c.fill(fresh);
        // Read before anything is edited, this is what the table must look like again after the
        // failure.
        const QStringList before = queryRows(fresh.conto(), c.query);
        auto area = c.loadAndChange(fresh.conto());
        const auto states = statuses(*area);
        failInsert(fresh.conto(), c.table, c.column, QStringLiteral("99"));
        EXPECT_THROW(c.save(fresh.conto(), *area), vb::Error) << c.name;
        EXPECT_EQ(queryRows(fresh.conto(), c.query), before) << c.name;
        // The states must outlive the failed save, because the retry uses the same area and
        // decides from them what to write.
        EXPECT_EQ(statuses(*area), states) << c.name;
        EXPECT_EQ(area->recordCount(), 4) << c.name;

        fresh.conto().exec(QStringLiteral("DROP TRIGGER fail"));
        c.save(fresh.conto(), *area);
        const QStringList after = queryRows(fresh.conto(), c.query);
        // One stored row and three new ones. Rows left behind by the failed attempt would make the
        // count larger than 4.
        EXPECT_EQ(after.size(), 4) << c.name << " " << after.join(" / ").toStdString();
        // The refused row is stored by the retry, and once. The bar in the filter ties 99 to the
        // start of a column's value.
        EXPECT_EQ(after.filter(QStringLiteral("|99")).size(), 1) << c.name;
    }
}

TEST_F(ConditionsStore, ATableChangedByAnotherCopyRefusesTheSave) {
    // The id is kept so that the other copy's DELETE can aim at this row.
    const long long gone = f.addCreditLine(d(2020, 1, 1), 1000);
    f.addCreditLine(d(2021, 1, 1), 2000);
    f.insert(conto(), "VOR_CMS", {{"CMS_DataRuriridomento", d(2020, 1, 1)}, {"CMS_PCMS1", 1.0}});
    // Both areas are loaded before the table is touched, so they hold the picture that the next
    // statements make out of date.
    auto credit = fidi::load(conto());
    auto bands = cms::load(conto());
    // Another copy removes a credit line this area holds as read, and adds a CMS row.
    conto().exec(QStringLiteral("DELETE FROM VOR_FIDI WHERE FID_ID = ?"), {gone});
    f.insert(conto(), "VOR_CMS", {{"CMS_DataRuriridomento", d(2022, 1, 1)}, {"CMS_PCMS1", 2.0}});
    // With all columns, ids included, the comparison would also show a table that was rewritten
    // with the same values.
    const QStringList cmsBefore = queryRows(conto(), QStringLiteral("SELECT * FROM VOR_CMS ORDER BY CMS_ID"));
    try {
        // Nothing was edited in this area: its rows are all as read, and the save must refuse all
        // the same because one of them is gone.
        fidi::save(conto(), *credit, false);
        ADD_FAILURE() << "credit lines saved over another copy's change";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), vb::ErrorCode::DatabaseChanged);
    }
    // The line deleted by the other copy is not put back, and the one it left is still there.
    EXPECT_EQ(conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_FIDI")).toInt(), 1);
    // The area knows one band and the table has two. Since this save rewrites the table, going on
    // would lose the row dated 2022.
    EXPECT_THROW(cms::save(conto(), *bands, false), vb::Error);
    EXPECT_EQ(queryRows(conto(), QStringLiteral("SELECT * FROM VOR_CMS ORDER BY CMS_ID")), cmsBefore);
}

// ---- CMS bands ---------------------------------------------------------------------------

const QString kCms = QStringLiteral(
    "SELECT CMS_DataRuriridomento, CMS_PCMS1, CMS_VELimite1, CMS_VLLimite1, CMS_PCMS2 FROM VOR_CMS ORDER BY CMS_ID");

TEST_F(ConditionsStore, CmsTableRewrittenInWorkAreaOrder) {
    for (const auto& [date, rate] : {std::pair{d(2020, 1, 1), 1.0}, {d(2021, 1, 1), 2.0}, {d(2022, 1, 1), 3.0}})
        f.insert(conto(), "VOR_CMS", {{"CMS_DataRuriridomento", date}, {"CMS_PCMS1", rate}});
    auto area = cms::load(conto());
    ASSERT_EQ(area->recordCount(), 3);
    // Marked Changed with its values as read, so it must come out of the rewriting unaltered.
    area->setStatusAt(0, wa::StatusChanged);
    area->setStatusAt(1, wa::StatusDeleted);
    cms::appendRow(*area, d(2019, 6, 1));  // typed after the others, dated before
    area->setDouble(cms::XXX_PCMS, 0.1);
    area->setBool(cms::Digitata, true);
    cms::save(conto(), *area, false);
    // Sorted by id, which here shows the order of writing: the row of 2019 comes last because it
    // stands last in the area. Its rate goes through single precision, hence 0.1f in the expected
    // text.
    EXPECT_EQ(queryRows(conto(), kCms), (QStringList{"01/01/2020|1|0|0|0", "01/01/2022|3|0|0|0",
                                                     "01/06/2019|" + vb::Variant(double(0.1f)).toString() + "|0|0|0"}));
    // Every row keeps its state, the new one too, under its new id: a second save writes
    // the same rows.
    EXPECT_EQ(statuses(*area), (std::vector<int>{2, 3, 1, 0}));
    cms::save(conto(), *area, false);
    // Three rows and not six: the second save replaces the rows of the first instead of adding to
    // them.
    EXPECT_EQ(queryRows(conto(), kCms).size(), 3);
    // Every row marked deleted: the table is emptied.
    for (int pos = 0; pos < area->recordCount(); ++pos) area->setStatusAt(pos, wa::StatusDeleted);
    cms::save(conto(), *area, false);
    EXPECT_EQ(queryRows(conto(), kCms).size(), 0);
}

// A stored row without a date cannot be read into the editor, whose dates hold no Null:
// the reading fails instead of showing the row dated 30/12/1899, which the save that
// rewrites the whole table would then store as that day.
TEST_F(ConditionsStore, CmsRowWithoutADateFailsTheReading) {
    f.insert(conto(), "VOR_CMS", {{"CMS_DataRuriridomento", d(2020, 1, 1)}, {"CMS_PCMS1", 1.0}});
    ASSERT_EQ(cms::load(conto())->recordCount(), 1);  // control: a dated row reads
    // An empty Variant stores a Null date. The id is kept because the message must name the row
    // that stopped the reading.
    const long long id = f.insert(conto(), "VOR_CMS", {{"CMS_DataRuriridomento", vb::Variant()}, {"CMS_PCMS1", 2.0}});
    try {
        cms::load(conto());
        ADD_FAILURE() << "read";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.description(), QStringLiteral("CMS n. %1: Data Variazione mancante").arg(id));
    }
}

TEST_F(ConditionsStore, CmsTrailingZeroRowAndTwins) {
    const struct {
        const char* note;
        int rows;          // rows before the trailing one
        // This flag alone separates the first two cases: the same zero row after another is
        // dropped when untouched and stored when confirmed.
        bool typed;        // the trailing zero row was typed in (or confirmed)
        // Deleted rows do not count when the last row is looked for, so the zero row before one is
        // still the trailing row.
        bool lastDeleted;  // a deleted row after it
        int stored;
    } cases[] = {
        {"appended, untouched, after a row: left out", 1, false, false, 1},
        {"confirmed: kept", 1, true, false, 2},
        {"alone: kept", 0, false, false, 1},
        {"followed by a deleted row: still left out", 1, false, true, 1},
    };
    for (const auto& c : cases) {
        fixture::AccountFixture fresh;
        auto area = cms::newArea();
        for (int i = 0; i < c.rows; ++i) {
            cms::appendRow(*area, d(2020 + i, 1, 1));
            area->setDouble(cms::XXX_PCMS, 1);
        }
        cms::appendRow(*area, d(2030, 1, 1));
        // The rate is not set, so the row stays at zero and the flag decides, unless the row is
        // alone, which is kept even untouched.
        area->setBool(cms::Digitata, c.typed);
        if (c.lastDeleted) {
            cms::appendRow(*area, d(2031, 1, 1));
            area->setDouble(cms::XXX_PCMS, 5);
            area->setStatus(wa::StatusDeleted);
        }
        cms::save(fresh.conto(), *area, false);
        EXPECT_EQ(queryRows(fresh.conto(), kCms).size(), c.stored) << c.note;
    }

    // A pair read stays as read in either currency; a typed one follows the currency in
    // force from its unrounded twin.
    f.insert(conto(), "VOR_CMS",
                                    {{"CMS_DataRuriridomento", d(2000, 1, 1)},
                                     {"CMS_PCMS1", 1.0},
                                     {"CMS_VLLimite1", 10'000'000.0},
                                     {"CMS_VELimite1", 5164.57},
                                     {"CMS_PCMS2", 2.0}});
    auto area = cms::load(conto());
    cms::appendRow(*area, d(2001, 1, 1));
    area->setDouble(cms::XXX_PCMS, 1);
    area->setDouble(cms::XXX_VLLimite, 20'000'000.0);
    // The Euro twin is left unrounded, about 10329.13798. The cent value 10329.14 would turn back
    // into 20,000,003.91 Lire.
    area->setDouble(cms::XXX_VELimite, currency::LireInEuro(20'000'000.0));
    area->setInt(cms::LatoDigitato, 2);
    area->setDouble(cms::XXX_PCMS1, 2);
    // The same area is saved twice, first in Euro and then in Lire, so the second pass also shows
    // that saving does not wear the amounts away.
    for (const bool lire : {false, true}) {
        cms::save(conto(), *area, lire);
        db::Query q = conto().query(kCms);
        ASSERT_TRUE(q.next());
        // In kCms column 3 is the Lire limit and column 2 the Euro one. This pair was only read,
        // so it is compared exactly.
        EXPECT_EQ(q.getDouble(3), 10'000'000.0) << lire;
        EXPECT_EQ(q.getDouble(2), 5164.57) << lire;
        ASSERT_TRUE(q.next());
        // The tolerance covers floating-point noise and nothing more: Lire worked out from a Euro
        // amount rounded to the cent would miss by almost 4.
        EXPECT_NEAR(q.getDouble(3), 20'000'000.0, 1e-6) << lire;
        // Wide enough for the Euro limit to be stored either rounded to the cent or not.
        EXPECT_NEAR(q.getDouble(2), 10329.14, 0.01) << lire;
    }
}

}  // namespace
