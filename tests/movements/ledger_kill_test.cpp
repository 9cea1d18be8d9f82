// A ledger save killed at any moment leaves the month wholly as it was or wholly saved.

#include "common/account_fixture.h"
#include "common/kill_harness.h"
#include "engine/movement_types.h"
#include "movements/ledger_store.h"
#include "platform/db.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using fixture::d;
using namespace movimenti;

namespace {

// A month of 3000 stored rows, 300 of them with a breakdown, to which 1000 more are added. The
// size gives the save a length that a timed kill can fall inside.
constexpr int kStored = 3000;
constexpr int kNew = 1000;

// The month of the fixture: thousands of movements, every tenth a complex one with its
// breakdown.
void fillAccount(fixture::AccountFixture& f) {
    db::Transaction t(f.conto());
    for (int i = 0; i < kStored; ++i) {
        const bool cbx = i % 10 == 0;
        // June has 30 days, so the day stays in the month that editedMonth reads: i = 29 gives the
        // 30th and i = 30 starts again at the 1st.
        const auto id = f.addMovement({.booked = d(2010, 6, 1 + i % 30), .euro = 1.0 + i % 97,
                                       .segno = i % 2 ? "A" : "D", .tipo = cbx ? 8 : 1,
                                       .descrizione = QStringLiteral("M%1").arg(i)});
        if (cbx)
            f.addBreakdown(id, {.interessiD = 1, .spese = 1.0 * (i % 7)});
    }
    t.commit();
}

// The same edits in the child and in the reference save: changed, deleted and new rows,
// complex ones among them.
Mese editedMonth(db::Connection& conto, const Tipi& tipi) {
    // The result must depend on nothing but the month read: the child's finished save is compared
    // as text with the reference save, so a clock or a random value here would make the two
    // differ.
    Mese m = Movimenti_Leggi(conto, tipi, 2010, 6);
    wa::WorkArea& r = m.rstMovi;
    for (int i = 0; i < r.recordCount(); ++i) {
        r.setAbsolutePosition(i);
        // Deletion is tested first, so a position divisible by both is deleted: of positions 0 to
        // 14, three are deleted (0, 5, 10), four are changed (3, 6, 9, 12) and eight stay as read.
        if (i % 5 == 0) {
            deletionToggle(m);
        } else if (i % 3 == 0) {
            r.setText(Movi::Descrizione, QStringLiteral("CAMBIATO %1").arg(i));
            r.setText(Movi::XXX_TipoM, i % 2 ? QStringLiteral("CBX") : QStringLiteral("SPE"));
            cellaConfermata(m);
        }
    }
    for (int i = 0; i < kNew; ++i) {
        r.addNew();
        r.setInt(Movi::XXX_IDTemp, r.recordCount());
        r.setInt(Movi::XXX_Giorno, 1 + i % 30);
        r.setInt(Movi::XXX_GiornoV, 1 + i % 28);
        r.setInt(Movi::XXX_MeseV, 5);
        r.setInt(Movi::XXX_AnnoV, 2010);
        // One side is left at 0, as the save refuses a row with both amounts: i = 0 is a debit of
        // 3, i = 1 a credit of 5.
        r.setDouble(Movi::XXX_VETotaleD, i % 2 ? 0 : 3 + i);
        r.setDouble(Movi::XXX_VETotaleA, i % 2 ? 4 + i : 0);
        r.setText(Movi::XXX_TipoM, i % 4 == 0 ? QStringLiteral("CBX") : QStringLiteral("MGE"));
        r.setText(Movi::Descrizione, QStringLiteral("NUOVO %1").arg(i));
        if (i % 4 == 0) {
            m.rstMoviCBX.addNew();
            m.rstMoviCBX.setInt(MoviCBX::XXX_IDTemp, r.getInt(Movi::XXX_IDTemp));
            m.rstMoviCBX.setDouble(MoviCBX::XXX_VEInteressiD, 3 + i);
        }
        // Confirming marks the row as changed; a new row still untouched would be skipped by the
        // save.
        Rurirido(m, false);
    }
    return m;
}

Tipi standardTipi(const QString& internoPath) {
    const auto interno = db::Connection::open(internoPath);
    wa::WorkArea lista = engine::TipoMovimenti_Carica(*interno);
    return tipiDaLista(lista);
}

// The month's movements, breakdowns and monthly rows, as text.
QString snapshot(db::Connection& conto) {
    QString s;
    // Sorting by id makes the text independent of the order in which the rows are stored. The ids
    // are part of it, so a finished save must also hand out the same ones.
    for (const char* sql : {"SELECT * FROM VOR_Movimenti ORDER BY MvB_ID", "SELECT * FROM VOR_CBX ORDER BY CBX_ID",
                            "SELECT * FROM VOR_Saldi ORDER BY SAL_ID"}) {
        auto q = conto.query(QString::fromLatin1(sql));
        while (q.next()) {
            for (int c = 0; c < q.columnCount(); ++c)
                s += q.value(c).toString() + QLatin1Char('|');
            s += QLatin1Char('\n');
        }
        s += QStringLiteral("--\n");
    }
    return s;
}

}  // namespace

// The child: prepares the edited month, then saves it once and waits to be killed.
TEST(LedgerKill, Child) {
    if (!test::isKillChild()) GTEST_SKIP() << "runs only as the child of a kill test";
    const Tipi tipi = standardTipi(qEnvironmentVariable("VOR_KILL_INTERNAL"));
    const auto conto = db::Connection::open(qEnvironmentVariable("VOR_KILL_ACCOUNT"));
    const Mese m = editedMonth(*conto, tipi);
    // Signalled with the edits already in memory, so that what follows the signal is the save
    // alone.
    test::childReady();
    Movimenti_Salva(*conto, tipi, m, {});
    // Staying alive lets a late kill find a finished save rather than a process that has already
    // gone.
    for (;;)
        QThread::msleep(1000);
}

TEST(LedgerKill, EveryKilledSaveLeavesTheMonthBeforeOrAfter) {
    fixture::AccountFixture f;
    fillAccount(f);
    const Tipi tipi = standardTipi(f.internoPath());
    const QString before = snapshot(f.conto());

    // The outcome of a save left alone, and how long it takes.
    const QString reference = f.folder() + QStringLiteral("/reference.MDB");
    f.conto().backupTo(reference);
    QString after;
    qint64 saveMs = 0;
    {
        const auto conto = db::Connection::open(reference);
        const Mese m = editedMonth(*conto, tipi);
        QElapsedTimer timer;
        timer.start();
        Movimenti_Salva(*conto, tipi, m, {});
        saveMs = std::max<qint64>(timer.elapsed(), 1);
        after = snapshot(*conto);
    }
    ASSERT_NE(before, after);

    const QString copy = f.folder() + QStringLiteral("/killed.MDB");
    bool sawBefore = false, sawAfter = false, killedInside = false;
    // At least 8 runs are made even if the three outcomes come early, and 30 at the most if one of
    // them stays away.
    for (int run = 0; run < 30 && !(run >= 8 && sawBefore && sawAfter && killedInside); ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run << ", save " << saveMs << " ms");
        QFile::remove(copy);
        // An old journal beside a fresh copy could be taken by SQLite for the copy's own and
        // rolled back into it.
        QFile::remove(copy + QStringLiteral("-journal"));
        f.conto().backupTo(copy);
        const int afterMs = test::killDelayMs(saveMs, run, sawAfter);
        ASSERT_TRUE(test::killChildAfter(
            QStringLiteral("LedgerKill.Child"), afterMs,
            {{QStringLiteral("VOR_KILL_ACCOUNT"), copy}, {QStringLiteral("VOR_KILL_INTERNAL"), f.internoPath()}}));
        // A journal left behind is a transaction cut short; opening rolls it back.
        if (QFileInfo(copy + QStringLiteral("-journal")).size() > 0)
            killedInside = true;
        // Opened after the journal has been looked at, because recovery would remove that
        // evidence.
        const auto conn = db::Connection::open(copy);
        ASSERT_EQ(conn->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const QString now = snapshot(*conn);
        ASSERT_TRUE(now == before || now == after);
        (now == before ? sawBefore : sawAfter) = true;
    }
    // Without these three checks a series of kills that missed the save would pass and prove
    // nothing.
    EXPECT_TRUE(sawBefore) << "no kill fell before the save ended";
    EXPECT_TRUE(sawAfter) << "no kill fell after the save";
    EXPECT_TRUE(killedInside) << "no kill fell inside the open transaction";
}
