// The saves of the quarter rows and the CMS copy leave the account whole: a save fails
// all or nothing, and a copy that fails or is killed leaves the source untouched and the
// copy absent, as it was, or complete.

#include "common/account_fixture.h"
#include "common/fault_vfs.h"
#include "common/kill_harness.h"
#include "overdraft/accordato.h"
#include "overdraft/cms_recalc.h"
#include "overdraft/quarters.h"
#include "overdraft_ui/cms_copy.h"
#include "platform/error.h"
#include "schema/movement_record.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <set>

namespace {

using fixture::d;
using namespace overdraft;

// Quarters of several years, each with a debit, a credit, a CMS movement and a closing
// movement with its breakdown; every fifth quarter's closing movement has none.
void fillAccount(fixture::AccountFixture& f, int quarters, int perQuarter) {
    // One transaction covers the whole fill; the balances are rebuilt from the movements only
    // after it is committed.
    db::Transaction t(f.conto());
    for (int q = 0; q < quarters; ++q) {
        // Quarter 5, for example, gives 2000 + 5 / 4 = 2001 and 5 % 4 * 3 + 1 = 4, so it starts in
        // April 2001.
        const int anno = 2000 + q / 4, mese = q % 4 * 3 + 1;
        // Days run from 1 to 28, so the date exists in February too. Index i % 3 picks the month
        // and the sign together: the credits fall in the quarter's first month, the debits in the
        // other two.
        for (int i = 0; i < perQuarter; ++i)
            f.addMovement({.booked = d(anno, mese + i % 3, 1 + i % 28), .euro = 10.0 + i % 13, .segno = i % 3 ? "D" : "A"});
        f.addMovement({.booked = d(anno, mese, 5), .euro = 7, .tipo = 7});
        const long long c = f.addMovement({.booked = d(anno, mese + 2, 28), .euro = 0, .tipo = 8});
        if (q % 5 != 4) f.addBreakdown(c, {.interessiD = 2, .cms = 3});
    }
    t.commit();
    schema::Saldi_Ricostruisci(f.conto());
}

// Builds in memory the rows that a CMS run would leave, ready for CMS_Memorizza or CMS_Copia. The
// single band is dated 1990, before fillAccount's first quarter in January 2000, so no quarter
// precedes it.
std::shared_ptr<wa::WorkArea> recalculated(db::Connection& conto) {
    auto w = Accordato_Apri(conto, Layout::CMS);
    Trimestri_Unisci(*w, Scoperto_Calcola(conto, {QString(32, QLatin1Char('0'))}));
    std::vector<cms::RigaCMS> bande;
    cms::RigaCMS r;
    r.data = d(1990, 1, 1);
    r.rate = {1, 0, 0, 0};
    bande.push_back(r);
    CMS_Ricalcola(*w, bande);
    return w;
}

// Turns what the saves may touch into one text, so that two states of an account compare with a
// plain string comparison. Each query has a fixed order; without it, equal contents could give
// different texts.
QString snapshot(db::Connection& c) {
    QStringList rows;
    for (const char* sql : {"SELECT * FROM VOR_Accordato ORDER BY rowid", "SELECT Codice, BAS_Testo FROM VOR_TabKeys ORDER BY Codice",
                            "SELECT MvB_ID, MvB_VEImporto, MvB_VLImporto FROM VOR_Movimenti ORDER BY MvB_ID",
                            "SELECT * FROM VOR_CBX ORDER BY CBX_ID", "SELECT * FROM VOR_Saldi ORDER BY SAL_ID"})
        rows += fixture::queryRows(c, QString::fromLatin1(sql));
    return rows.join(u'\n');
}

TEST(OverdraftFaults, QuarterSaveAndWriteBackAreAllOrNothing) {
    fixture::AccountFixture f;
    fillAccount(f, 6, 12);
    const QString original = f.folder() + QStringLiteral("/original.MDB");
    f.conto().backupTo(original);
    const QString work = f.folder() + QStringLiteral("/work.MDB");
    const QString before = snapshot(f.conto());
    auto contents = [](db::Connection& c) { return snapshot(c); };

    // Reads, computes and edits at once, but returns the write as a function still to be called,
    // so a fault can be aimed at the write alone. The function shares ownership of the rows but
    // holds the connection by reference, so the connection must outlive it.
    auto save = [](db::Connection& c) {
        auto w = Accordato_Apri(c, Layout::Accordato);
        Trimestri_Unisci(*w, Scoperto_Calcola(c, {QString(32, QLatin1Char('0'))}));
        w->setValueAt(1, XXX_VEAccordato, 5000.0);
        return [&c, w] { Update(c, *w, false, Maschera_Costruisci({true, false, false, true})); };
    };
    auto writeBack = [](db::Connection& c) {
        auto w = recalculated(c);
        return [&c, w] { CMS_Memorizza(c, *w); };
    };
    for (const auto& [name, arm] : {std::pair{"save", std::function<test::ArmedSave(db::Connection&)>(save)},
                                    std::pair{"write-back", std::function<test::ArmedSave(db::Connection&)>(writeBack)}}) {
        SCOPED_TRACE(name);
        QString after;
        {
            // QFile::copy does not overwrite, so a work file left from the previous round has to
            // go first.
            QFile::remove(work);
            QFile::copy(original, work);
            auto c = db::Connection::open(work);
            arm(*c)();
            after = snapshot(*c);
        }
        QFile::remove(work);
        // If the write changed nothing, "all" and "nothing" would look the same and the fault
        // check would prove nothing.
        ASSERT_NE(before, after);
        test::expectAllOrNothingAtEveryFault(original, work, before, after, contents, arm);
    }
}

QByteArray bytes(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

TEST(CmsCopy, AFailingWriteBackLeavesNoCopyAndTheSourceAsItWas) {
    fixture::AccountFixture f;
    fillAccount(f, 4, 3);
    const auto w = recalculated(f.conto());
    // The trigger lets the copying itself go ahead and refuses the first breakdown given a CMS
    // above 0, so the failure comes in the write-back.
    f.conto().execScript(QStringLiteral("CREATE TRIGGER rifiuta BEFORE UPDATE OF CBX_VECMS ON VOR_CBX WHEN NEW.CBX_VECMS > 0 "
                                        "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END"));
    const QString source = f.contoPath(), target = f.folder() + QStringLiteral("/CONTO_RICMS.MDB");
    const QByteArray prima = bytes(source);
    EXPECT_THROW(CMS_Copia(source, target, *w), vb::Error);
    EXPECT_FALSE(QFileInfo::exists(target));
    // Names starting with a dot are hidden on Unix, so without QDir::Hidden a leftover would go
    // unnoticed.
    EXPECT_EQ(QDir(f.folder()).entryList({QStringLiteral(".*creazione*")}, QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_EQ(bytes(source), prima);
    // Four quarters with one type 7 movement of 7 each: the zeroing done for the copy must not
    // reach the source.
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Movimenti WHERE MvB_TipoOperazione=7 AND MvB_VEImporto=7")).toInt(), 4);
}

TEST(CmsCopy, NamesOfTheCopy) {
    EXPECT_EQ(CMS_NomeCopia(QStringLiteral("VOR_A001")), QStringLiteral("VOR_A001_RICMS"));
    EXPECT_TRUE(CMS_ECopia(QStringLiteral("VOR_A001_RICMS")));
    EXPECT_FALSE(CMS_ECopia(QStringLiteral("VOR_A001_ricms")));
    EXPECT_FALSE(CMS_ECopia(QStringLiteral("VOR_A001")));
}

constexpr int kQuarters = 120;

// The child: copies and writes back, then waits for the kill.
TEST(CmsCopyKill, Child) {
    if (!test::isKillChild()) GTEST_SKIP() << "runs only as the child of a kill test";
    const QString source = qEnvironmentVariable("VOR_KILL_SOURCE");
    std::shared_ptr<wa::WorkArea> w;
    {
        const auto conto = db::Connection::open(source);
        w = recalculated(*conto);
    }
    // The signal comes after the recalculation, whose connection is already closed, so that only
    // the copy is left to interrupt.
    test::childReady();
    CMS_Copia(source, qEnvironmentVariable("VOR_KILL_TARGET"), *w);
    // Keeps the process alive after a finished copy, so that it still ends by the kill.
    for (;;) QThread::msleep(50);
}

TEST(CmsCopyKill, TheCopyIsAbsentAsItWasOrComplete) {
    fixture::AccountFixture f;
    fillAccount(f, kQuarters, 60);
    const QString source = f.contoPath(), target = f.folder() + QStringLiteral("/CONTO_RICMS.MDB");
    f.conto().exec(QStringLiteral("PRAGMA synchronous=FULL"));
    const QByteArray prima = bytes(source);
    // The breakdowns expected to carry a CMS in a complete copy: quarters with an overdraft, less
    // those fillAccount leaves without a breakdown. Row i is quarter i because no rows were stored
    // beforehand.
    const int overdrawn = [&] {
        auto w = recalculated(f.conto());
        int n = 0;
        for (int i = 0; i < w->recordCount(); ++i) n += w->rowAt(i).getDouble(XXX_VEScoperto) > 0 && i % 5 != 4;
        return n;
    }();
    std::set<QString> seen;
    // Even runs start without a copy, odd ones with an earlier one, and each pair shares a delay:
    // 0 for runs 0 and 1, 15 for runs 2 and 3, up to 285 for the last two. The loop stops once all
    // three outcomes have been seen.
    for (int run = 0; run < 40 && seen.size() < 3; ++run) {
        const bool earlier = run % 2 == 1;
        QFile::remove(target);
        if (earlier) {
            f.conto().backupTo(target);
            auto c = db::Connection::open(target);
            c->exec(QStringLiteral("UPDATE VOR_Movimenti SET Descrizione='EARLIER'"));
        }
        ASSERT_TRUE(test::killChildAfter(QStringLiteral("CmsCopyKill.Child"), (run / 2) * 15,
                                         {{QStringLiteral("VOR_KILL_SOURCE"), source}, {QStringLiteral("VOR_KILL_TARGET"), target}}));
        ASSERT_EQ(bytes(source), prima) << run;
        if (!QFileInfo::exists(target)) {
            // Only a run that started without a copy may end without one; an earlier copy must not
            // vanish while it is being replaced.
            ASSERT_FALSE(earlier) << run;
            seen.insert(QStringLiteral("absent"));
            continue;
        }
        auto c = db::Connection::open(target);
        ASSERT_EQ(c->scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok")) << run;
        // The mark was set on the movements of the earlier copy alone, so finding it means the
        // replacement had not taken place.
        if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Movimenti WHERE Descrizione='EARLIER'")).toInt() > 0) {
            ASSERT_TRUE(earlier) << run;
            seen.insert(QStringLiteral("earlier"));
            continue;
        }
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Movimenti WHERE MvB_TipoOperazione=7 AND "
                                           "(MvB_VEImporto<>0 OR MvB_VLImporto<>0)")).toInt(), 0) << run;
        // Breakdowns start with a CMS of 3, so one not rewritten in a quarter without overdraft
        // would raise this count.
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_CBX WHERE CBX_VECMS<>0")).toInt(), overdrawn) << run;
        seen.insert(QStringLiteral("complete"));
    }
    // Fails when the delays missed one of the outcomes, since that case would then have gone
    // untested.
    EXPECT_EQ(seen.size(), 3u) << QStringList(seen.begin(), seen.end()).join(u' ').toStdString();
}

}  // namespace
