// An edited plan stored with its payments, the program killed part way through the
// store: the file is sound and holds both tables as before the save.

#include "common/account_fixture.h"
#include "common/kill_harness.h"
#include "mortgage/plan_builder.h"
#include "mortgage/plan_editor.h"
#include "mortgage/plan_store.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "schema/databases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace mortgage::plan;

// Expands a fixed-rate plan and stores it with its payments. Integer division marks the first half
// paid: 120 instalments give 60 paid.
void storePlan(const db::ConnectionPtr& conn, int instalments) {
    PlanInput in;
    in.capitale = 24000;
    in.interesse = 4.5f;
    in.mesi = instalments;
    in.primaScadenza = vb::Date::fromYmd(2005, 1, 31);
    in.pagate = instalments / 2;
    prompt::ScriptedPrompt p;
    PlanStore store(conn);
    store.Piano_Scrivi(instalmentsOf(Piano_SviluppoFisso(in).rows), p);
}

// Reads both tables as one list, payments ("P") before instalments ("R"), each by number. The
// fixed order lets two snapshots be compared directly.
QStringList tables(db::Connection& conn) {
    return fixture::queryRows(conn, QStringLiteral("SELECT 'R', RAT_Rata, RAT_VEImporto, RAT_Stato FROM ZEL_Rate "
                                                   "UNION ALL SELECT 'P', PAG_NumeroRata, PAG_VEImporto, Attivo "
                                                   "FROM ZEL_Pagamenti ORDER BY 1, 2"));
}

}  // namespace

// The child: the editor's read, a row marked deleted, the store held once half the
// payments are written.
TEST(PlanEditorKill, Child) {
    if (!test::isKillChild()) GTEST_SKIP() << "runs only as the child of a kill test";
    const auto conn = db::Connection::open(qEnvironmentVariable("VOR_KILL_ACCOUNT"));
    wa::WorkArea rows;
    PlanStore store(conn, editedTable(0));
    // 24000 is the capital storePlan built the plan with.
    ASSERT_TRUE(Piano_Leggi(*conn, editedTable(0), rows, 24000, false));
    // Positions count from 0, so this is the third instalment, one of the paid ones. Its deletion
    // makes the edited plan differ from the stored one in both tables.
    rows.setAbsolutePosition(2);
    toggleDeletion(rows);
    // About 60 payments are due, so number 30 falls midway, and the hold must be set before the
    // store starts.
    ASSERT_TRUE(test::holdAfterInsert(*conn, QStringLiteral("ZEL_Pagamenti"), QStringLiteral("NEW.PAG_NumeroRata = 30")));
    test::childReady();
    prompt::ScriptedPrompt yes;
    store.Piano_Scrivi(editedInstalments(rows), yes);
    ADD_FAILURE() << "the store was not held";
}

TEST(PlanEditorKill, KilledStoreLeavesBothTablesAsTheyWere) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZEL_KILL.MDB"));
    schema::createDatabase(path, schema::DatabaseKind::Mortgage);
    {
        // The block drops this connection before the child opens the same file.
        const auto conn = db::Connection::open(path);
        storePlan(conn, 120);
    }
    QStringList before;
    {
        const auto conn = db::Connection::open(path);
        before = tables(*conn);
    }
    // The name must match the Child test above.
    ASSERT_TRUE(test::killHeldSave(QStringLiteral("PlanEditorKill.Child"), path, dir.path()));
    // A new connection reads what the file itself holds after the kill.
    const auto conn = db::Connection::open(path);
    EXPECT_EQ(tables(*conn), before);
}
