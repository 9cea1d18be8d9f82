// A save of the rate-table schedule or of the capitalisation spans killed part way
// leaves the account database sound and the table as it was.

#include "common/account_fixture.h"
#include "common/kill_harness.h"
#include "recalculation/capitalisation_store.h"
#include "recalculation/schedule_store.h"

#include <QFile>
#include <QThread>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// Two tests share the work as parent and child. The parent puts one row in each settings table,
// reads the table under test and has the harness start the child, with the account path, table
// name and marker path in environment variables. The child opens the same account and starts a
// save of ten rows, which a trigger stops for good at the fifth, so the kill falls inside it. The
// parent then reads the file through a new connection and compares the table with what it held
// before.
constexpr int kRows = 10;

// Called by the child's trigger halfway through the rows: marks the moment, then waits
// for the kill.
void holdForKill(sqlite3_context* ctx, int, sqlite3_value**) {
    // The marker must exist before the endless wait starts: it is how the parent learns that the
    // save had reached the trigger.
    QFile marker(qEnvironmentVariable("VOR_KILL_MARKER"));
    if (marker.open(QIODevice::WriteOnly)) marker.close();
    for (;;) QThread::msleep(50);
    sqlite3_result_null(ctx);
}

// One string for each row, its cells joined by bars. Sorting on the first three columns lets two
// reads be compared whatever order the rows are stored in.
QStringList rows(db::Connection& conn, const QString& table) {
    QStringList out;
    db::Query q = conn.query(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3").arg(table));
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.columnCount(); ++i) cells << q.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

TEST(RecalcSettingsKill, Child) {
    if (!test::isKillChild()) GTEST_SKIP() << "runs only as the child of a kill test";
    const auto conto = db::Connection::open(qEnvironmentVariable("VOR_KILL_ACCOUNT"));
    const QString table = qEnvironmentVariable("VOR_KILL_TABLE");
    // SQLite keeps such functions per connection, so it is registered on the handle that does the
    // save, and before an insert can fire the trigger.
    ASSERT_EQ(sqlite3_create_function(conto->handle(), "vor_hold", 0, SQLITE_UTF8, nullptr, holdForKill, nullptr,
                                      nullptr),
              SQLITE_OK);
    // A TEMP trigger belongs to this connection and is not stored in the account file, so the
    // parent's connections never meet it. With kRows at 10 it fires on the insert that brings the
    // table to 5 rows.
    conto->exec(QStringLiteral("CREATE TEMP TRIGGER hold AFTER INSERT ON %1 WHEN (SELECT count(*) FROM %1) = %2 "
                               "BEGIN SELECT vor_hold(); END")
                    .arg(table)
                    .arg(kRows / 2));
    if (table == QLatin1String("VOR_Ricalcolo")) {
        namespace P = recalc::periodi;
        auto w = P::Periodi_CreaWorkArea();
        for (int i = 0; i < kRows; ++i) {
            w->addNew();
            w->setDate(P::XXX_DataInizio, vb::Date::fromYmd(2010 + i, 1, 1));
            w->setText(P::XXX_CodTabellaD, QStringLiteral("TASSO_08"));
            w->setText(P::XXX_CodTabellaC, QStringLiteral("TASSO_08"));
        }
        test::childReady();
        P::Periodi_Scrivi(*conto, *w);
    } else {
        namespace K = recalc::capitalizzazione;
        K::Editor e = K::Cap_Apri(*conto, 2000, 1, 2010, 12);
        for (int i = 0; i < kRows; ++i) K::Cap_Conferma(e, i);
        test::childReady();
        K::Update(*conto, e);
    }
    FAIL() << "the save ended before the kill";
}

TEST(RecalcSettingsKill, KilledSaveLeavesTheTableAsBefore) {
    for (const char* table : {"VOR_Ricalcolo", "VOR_Capitalizzazione"}) {
        fixture::AccountFixture f;
        // Both tables start with a row: an empty one could not show that a killed save had lost
        // the old contents.
        f.conto().exec(QStringLiteral("INSERT INTO VOR_Ricalcolo (DataRuriridomento, RIC_IDTassiA, RIC_IDTassiP, "
                                      "RIC_CodTassiP, RIC_CodTassiA) VALUES ('1997-04-01', 1, 1, 'TASSO_08', "
                                      "'TASSO_08')"));
        f.conto().exec(QStringLiteral("INSERT INTO VOR_Capitalizzazione (VOC_MesePartenza, VOC_AnnoPartenza, "
                                      "VOC_NCapitalizzazione) VALUES (12, 1999, 3)"));
        const QStringList before = rows(f.conto(), QLatin1String(table));
        const QString marker = f.folder() + QStringLiteral("/held");
        ASSERT_TRUE(test::killChildAfter(QStringLiteral("RecalcSettingsKill.Child"), 1500,
                                         {{QStringLiteral("VOR_KILL_ACCOUNT"), f.contoPath()},
                                          {QStringLiteral("VOR_KILL_TABLE"), QLatin1String(table)},
                                          {QStringLiteral("VOR_KILL_MARKER"), marker}}));
        // Without this check a child killed too early would pass for the wrong reason, as the
        // table would be untouched anyway.
        ASSERT_TRUE(QFile::exists(marker)) << table << ": the kill did not fall inside the save";
        const auto conto = db::Connection::open(f.contoPath());
        EXPECT_EQ(conto->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok")) << table;
        EXPECT_EQ(rows(*conto, QLatin1String(table)), before) << table;
    }
}
