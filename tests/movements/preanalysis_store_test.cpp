// The pre-analysis writes all or nothing: its save and its replacement of the account's
// movements under failing disks, a refused row and a kill.

#include "common/account_fixture.h"
#include "common/fault_vfs.h"
#include "common/kill_harness.h"
#include "movements/preanalysis.h"
#include "platform/currency.h"
#include "platform/db.h"
#include "platform/error.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

using fixture::d;
using namespace preanalisi;

namespace {

// Checks that Salva and CreaMovimenti leave the account either as it was or fully rewritten, by
// comparing text dumps of its four tables taken before and after. The helpers build an account,
// fill it and prepare an edited set of rows; the tests then interrupt the writing with injected
// faults, with a trigger that refuses a row, and by killing a child process. Wherever an operation
// may complete, an undisturbed run first supplies the dump that counts as "after".
QString snapshot(db::Connection& conto) {
    QString s;
    for (const char* sql : {"SELECT * FROM VOR_Preanalisi ORDER BY MvA_TipoOperazione, MvA_ID",
                            "SELECT * FROM VOR_Movimenti ORDER BY MvB_ID", "SELECT * FROM VOR_CBX ORDER BY CBX_ID",
                            "SELECT * FROM VOR_Saldi ORDER BY DataRuriridomento"}) {
        // Every query has a fixed order, so two dumps differ only when the contents do, not
        // because rows were rewritten in another sequence.
        auto q = conto.query(QString::fromLatin1(sql));
        while (q.next()) {
            for (int c = 0; c < q.columnCount(); ++c)
                s += q.value(c).toString() + QLatin1Char('|');
            s += QLatin1Char('\n');
        }
        // Closes each table's part even when it is empty, so the dump shows which table a row
        // belongs to.
        s += QStringLiteral("--\n");
    }
    return s;
}

// A statement's scale: numbers rows day by day from 2001 on, a closing every 25 rows.
Aree scala(int numeri, int chiusure) {
    Aree a = WorkAreaPreanalisi();
    for (int i = 0; i < numeri; ++i) {
        a.numeri.addNew();
        a.numeri.setDate(Num::XXX_DataRuriridomento, d(2001, 1, 1) + i);
        // Runs from -150 (i = 0) to 246 (i = 36) and then starts over, giving amounts of both
        // signs and never zero.
        a.numeri.setDouble(Num::XXX_VENumeri, (i % 37) * 11.0 - 150);
        a.numeri.setDouble(Num::XXX_VLNumeri, currency::EuroInLire((i % 37) * 11.0 - 150));
        a.numeri.setText(Num::Descrizione, QStringLiteral("R%1").arg(i));
    }
    for (int i = 0; i < chiusure; ++i) {
        a.cbx.addNew();
        // The first closing falls on the date of row 24, the next on that of row 49. With 10000
        // rows and 400 closings the last one meets the last row, 9999; with 60 and 3 the third
        // lies after the last row.
        a.cbx.setDate(Cbx::XXX_DataRuriridomento, d(2001, 1, 25) + 25 * i);
        a.cbx.setDouble(Cbx::XXX_VEInteressiD, 10 + i % 5);
        a.cbx.setDouble(Cbx::XXX_VLInteressiD, currency::EuroInLire(10 + i % 5));
        a.cbx.setDouble(Cbx::XXX_VECms, 1);
        a.cbx.setDouble(Cbx::XXX_VLCms, currency::EuroInLire(1));
    }
    Elabora(a, 1000, engine::noProgress());
    return a;
}

// What the account holds before: saved rows, movements, breakdowns and months.
void riempi(db::Connection& conto) {
    Aree a = scala(60, 3);
    Salva(conto, a);
    // The movements are generated from the rows as read back, so Salva has to come first.
    Aree b = Movimenti_Leggi(conto, engine::noProgress());
    CreaMovimenti(conto, b, engine::noProgress());
}

// Read back, one row changed, one deleted, one added: what the user saves next.
Aree modificata(db::Connection& conto) {
    Aree a = Movimenti_Leggi(conto, engine::noProgress());
    a.numeri.setAbsolutePosition(3);
    a.numeri.setDouble(Num::XXX_VENumeri, 999);
    a.numeri.setAbsolutePosition(7);
    // The row stays in the work area with a deleted status and still counts in recordCount; the
    // refused-row test looks for it at position 7.
    a.numeri.markDeleted();
    a.numeri.addNew();
    // Later than any date riempi stores, so the trigger in the refused-row test can single out
    // this row by its date.
    a.numeri.setDate(Num::XXX_DataRuriridomento, d(2002, 1, 1));
    Elabora(a, 10, engine::noProgress());
    return a;
}

TEST(PreanalysisFaults, SaveAndGenerationWriteAllOrNothing) {
    fixture::AccountFixture f;
    riempi(f.conto());
    const QString original = f.folder() + QStringLiteral("/original.MDB");
    f.conto().backupTo(original);
    const QString work = f.folder() + QStringLiteral("/work.MDB");
    const QString before = snapshot(f.conto());

    // The expected results come from one run without faults on a copy; the block ends by closing
    // the connection, so the file can be removed afterwards.
    QString salvata, generata;
    {
        QFile::copy(original, work);
        auto c = db::Connection::open(work);
        Aree a = modificata(*c);
        Salva(*c, a);
        salvata = snapshot(*c);
        Aree b = Movimenti_Leggi(*c, engine::noProgress());
        CreaMovimenti(*c, b, engine::noProgress());
        generata = snapshot(*c);
    }
    QFile::remove(work);
    // If a step changed nothing, "before" and "after" would be the same dump and the fault runs
    // would prove nothing.
    ASSERT_NE(before, salvata);
    ASSERT_NE(salvata, generata);

    auto contents = [](db::Connection& c) { return snapshot(c); };
    {
        SCOPED_TRACE("save");
        test::expectAllOrNothingAtEveryFault(original, work, before, salvata, contents, [](db::Connection& c) {
            // The outer function reads and edits, the returned one only writes, which keeps the
            // preparation apart from the save under test. The shared pointer keeps the areas alive
            // until the returned function has run.
            auto a = std::make_shared<Aree>(modificata(c));
            return [&c, a] { Salva(c, *a); };
        });
    }
    // The generation from the saved rows, over the saved file.
    const QString saved = f.folder() + QStringLiteral("/saved.MDB");
    {
        // Repeats the save of the reference run on a fresh copy of the same original, so this
        // file's dump equals salvata, the "before" of the generation.
        QFile::copy(original, saved);
        auto c = db::Connection::open(saved);
        Aree a = modificata(*c);
        Salva(*c, a);
    }
    {
        SCOPED_TRACE("generation");
        test::expectAllOrNothingAtEveryFault(saved, work, salvata, generata, contents, [](db::Connection& c) {
            auto a = std::make_shared<Aree>(Movimenti_Leggi(c, engine::noProgress()));
            return [&c, a] { CreaMovimenti(c, *a, engine::noProgress()); };
        });
    }
}

TEST(PreanalysisFaults, ARefusedRowKeepsTheTableTheRowsAndTheirStates) {
    fixture::AccountFixture f;
    riempi(f.conto());
    const QString before = snapshot(f.conto());
    Aree a = modificata(f.conto());
    // Only the row added by modificata matches, so other rows can still be inserted. ABORT undoes
    // just the failing statement in SQLite; earlier changes of the same transaction go only if
    // Salva rolls it back.
    f.conto().execScript(QStringLiteral(
        "CREATE TRIGGER rifiuta BEFORE INSERT ON VOR_Preanalisi WHEN NEW.DataRuriridomento = '2002-01-01' "
        "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END"));
    const int righe = a.numeri.recordCount();
    EXPECT_THROW(Salva(f.conto(), a), vb::Error);
    EXPECT_EQ(snapshot(f.conto()), before);
    ASSERT_EQ(a.numeri.recordCount(), righe);
    // A failed save must leave the areas as they were: the deletion still pending, and the edited
    // row still new and holding 999, although it was read from the account.
    EXPECT_EQ(a.numeri.rowAt(7).status(), wa::StatusDeleted);
    EXPECT_EQ(a.numeri.rowAt(3).status(), wa::StatusNew);
    EXPECT_DOUBLE_EQ(a.numeri.rowAt(3).getDouble(Num::XXX_VENumeri), 999);

    // The same for a movement the account refuses: no movement, breakdown or month lost.
    f.conto().execScript(QStringLiteral("DROP TRIGGER rifiuta; CREATE TRIGGER rifiuta BEFORE INSERT ON VOR_CBX "
                                        "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END"));
    // The refused save changed nothing, so this reads the rows riempi stored and the dump to
    // compare with is still the first one.
    Aree b = Movimenti_Leggi(f.conto(), engine::noProgress());
    EXPECT_THROW(CreaMovimenti(f.conto(), b, engine::noProgress()), vb::Error);
    EXPECT_EQ(snapshot(f.conto()), before);
}

}  // namespace

// The child: reads the saved rows, then replaces the movements once and waits to be killed.
TEST(PreanalysisKill, Child) {
    // In an ordinary run of the suite there is no account path to open and nobody to end the
    // endless loop below.
    if (!test::isKillChild()) GTEST_SKIP() << "runs only as the child of a kill test";
    const auto conto = db::Connection::open(qEnvironmentVariable("VOR_KILL_ACCOUNT"));
    Aree a = Movimenti_Leggi(*conto, engine::noProgress());
    // Signals only after the reading, just as the parent's timer starts after Movimenti_Leggi and
    // covers CreaMovimenti alone.
    test::childReady();
    CreaMovimenti(*conto, a, engine::noProgress());
    // Keeps the process alive once the generation is done, so a late kill still finds it and shows
    // the "after" state.
    for (;;)
        QThread::msleep(1000);
}

TEST(PreanalysisKill, AKilledGenerationLeavesTheMovementsBeforeOrAfter) {
    fixture::AccountFixture f;
    riempi(f.conto());
    {
        // Replaces the saved rows but generates nothing, so the account still holds the movements
        // of the small statement until the generation swaps them.
        Aree a = scala(10000, 400);
        Salva(f.conto(), a);
    }
    const QString before = snapshot(f.conto());

    const QString reference = f.folder() + QStringLiteral("/reference.MDB");
    f.conto().backupTo(reference);
    QString after;
    qint64 runMs = 0;
    {
        const auto conto = db::Connection::open(reference);
        Aree a = Movimenti_Leggi(*conto, engine::noProgress());
        QElapsedTimer timer;
        timer.start();
        CreaMovimenti(*conto, a, engine::noProgress());
        // At least 1 ms, since a zero would make every delay below zero.
        runMs = std::max<qint64>(timer.elapsed(), 1);
        after = snapshot(*conto);
    }
    ASSERT_NE(before, after);

    const QString copy = f.folder() + QStringLiteral("/killed.MDB");
    bool sawBefore = false, sawAfter = false, killedInside = false;
    // Makes at least 8 runs and at most 30, stopping in between as soon as all three outcomes have
    // been seen.
    for (int run = 0; run < 30 && !(run >= 8 && sawBefore && sawAfter && killedInside); ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run << ", generation " << runMs << " ms");
        QFile::remove(copy);
        // SQLite would take a journal left by the previous kill as belonging to the new copy and
        // could roll its old pages into it.
        QFile::remove(copy + QStringLiteral("-journal"));
        f.conto().backupTo(copy);
        // Up to three times the run alone: a busy machine slows the child down.
        const int afterMs = static_cast<int>((runMs * 3) * ((run * 7) % 11) / 10);
        // The factor (run * 7) % 11 scatters the delays: for a generation of 100 ms they are 0,
        // 210, 90, 300, 180 and so on, and eleven runs use each step from 0 to 10 once.
        ASSERT_TRUE(test::killChildAfter(QStringLiteral("PreanalysisKill.Child"), afterMs,
                                         {{QStringLiteral("VOR_KILL_ACCOUNT"), copy}}));
        // Has to be looked at before the copy is opened, because SQLite then rolls the interrupted
        // transaction back and clears the journal. A missing file has size 0.
        if (QFileInfo(copy + QStringLiteral("-journal")).size() > 0)
            killedInside = true;
        const auto conn = db::Connection::open(copy);
        ASSERT_EQ(conn->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const QString now = snapshot(*conn);
        ASSERT_TRUE(now == before || now == after);
        (now == before ? sawBefore : sawAfter) = true;
    }
    // Without these three, the loop could pass with every kill falling on the same side of the
    // generation.
    EXPECT_TRUE(sawBefore) << "no kill fell before the generation ended";
    EXPECT_TRUE(sawAfter) << "no kill fell after the generation";
    EXPECT_TRUE(killedInside) << "no kill fell inside the open transaction";
}
