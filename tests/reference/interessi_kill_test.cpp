// A rate-table save killed part way (after its header and half its rows are written)
// leaves the account database sound and its rate tables as they were.

#include "common/account_fixture.h"
#include "common/kill_harness.h"
#include "platform/workarea.h"
#include "reference/interessi_store.h"

#include <gtest/gtest.h>

namespace {

using namespace interessi;

// Keep this at 12 or less: row i is dated the first of month 1 + i, so 10 rows run from January to
// October 2024.
constexpr int kRows = 10;

// One line per rate row, in id order so two snapshots compare directly. The LEFT JOIN keeps a
// header that has no rows, so one left behind alone would still show.
QStringList tables(db::Connection& conn) {
    QStringList out;
    db::Query q = conn.query(QStringLiteral(
        "SELECT t.Codice, t.Descrizione, r.TIR_DataRuriridomento, r.TIR_PInteresse FROM VOR_InteressiT t "
        "LEFT JOIN VOR_InteressiR r ON r.TIR_IDTestata = t.TIN_ID ORDER BY t.TIN_ID, r.TIR_ID"));
    while (q.next()) out << QStringLiteral("%1|%2|%3|%4").arg(q.getText(0), q.getText(1), q.getText(2), q.getText(3));
    return out;
}

}  // namespace

TEST(InteressiKill, Child) {
    // An ordinary run of the suite skips this body; the test below passes its name as a string, so
    // rename both together.
    if (!test::isKillChild()) GTEST_SKIP() << "runs only as the child of a kill test";
    const auto conto = db::Connection::open(qEnvironmentVariable("VOR_KILL_ACCOUNT"));
    // Halfway through the new table's rows.
    ASSERT_TRUE(test::holdAfterInsert(
        *conto, QStringLiteral("VOR_InteressiR"),
        QStringLiteral("(SELECT count(*) FROM VOR_InteressiR WHERE TIR_IDTestata = NEW.TIR_IDTestata) = %1")
            .arg(kRows / 2)));
    auto headers = loadHeaders(*conto, 0, vb::Date::fromYmd(2024, 5, 17));
    // Changing the existing table's description too makes the comparison catch a surviving header
    // update, not just leftover new rows.
    headers->setAbsolutePosition(0);
    headers->setText(Descrizione, QStringLiteral("Cambiata"));
    addHeader(*headers, QStringLiteral("0002"));
    headers->setText(Descrizione, QStringLiteral("Nuova"));
    auto rows = newRows();
    for (int i = 0; i < kRows; ++i)
        appendRow(*rows, vb::Date::fromYmd(2024, 1 + i, 1), bandrows::BandValues{{float(i + 1)}, {}, {}, {}});
    test::childReady();
    QString writing;
    // Position 1 is the header just added, after "0001" at 0; the hold comes at its fifth row.
    save(*conto, *headers, 1, rows.get(), vb::Date::fromYmd(2024, 5, 17), writing);
    FAIL() << "the save ended before the kill";
}

TEST(InteressiKill, KilledSaveLeavesTheTablesAsBefore) {
    fixture::AccountFixture f;
    f.addRateTable(fixture::Account, "0001", {{fixture::d(2023, 1, 1), 2.5}, {fixture::d(2023, 6, 1), 3.5}});
    const QStringList before = tables(f.conto());
    ASSERT_TRUE(test::killHeldSave(QStringLiteral("InteressiKill.Child"), f.contoPath(), f.folder()));
    // A second connection reads the file as the killed child left it.
    const auto conto = db::Connection::open(f.contoPath());
    EXPECT_EQ(tables(*conto), before);
}
