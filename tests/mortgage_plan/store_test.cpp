// Saving a plan into a mortgage database: the stored plan, the plan-made payments, the
// question before overwriting, and the save as one transaction checked against what
// was there when the store was opened.

#include "common/mortgage_file.h"
#include "common/account_fixture.h"
#include "mortgage/plan_builder.h"
#include "mortgage/plan_store.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt_double.h"
#include "schema/databases.h"

#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace mortgage::plan;
using fixture::d;
using fixture::queryRows;

// Tests PlanStore, which replaces the plan and the payments made from it in a mortgage database.
// Piano_Scrivi first refuses instalments that could not be read back, asks before overwriting
// stored rows, and then writes plan and payments together or not at all. The store remembers the
// tables as they were when it was opened or last saved, and refuses to write if they have changed
// since. Payments are told apart by Attivo: 0 for those typed by hand, which are kept, and nonzero
// for those made from a plan.
const QString kQuestion = QStringLiteral("Attenzione !!\r\nIl Piano di Ammortamento sarà sovrascritto\r\nConferma ? ");

// The row texts returned by plan() and payments() include all columns, so comparing them before
// and after an action shows a change in any field.
struct MortgageDb : fixture::MortgageFile {
    // A payment typed by hand in the payments window.
    void handPayment(long long id, int rata) {
        conn->exec(QStringLiteral("INSERT INTO ZEL_Pagamenti (PAG_ID, PAG_NumeroRata, PAG_DataPagamento, PAG_VEImporto, "
                                  "Descrizione, Attivo) VALUES (?, ?, '2005-02-10', 99.5, 'a mano', 0)"),
                   {id, rata});
    }
    QStringList plan() { return queryRows(*conn, QStringLiteral("SELECT * FROM ZEL_Rate ORDER BY RAT_ID")); }
    QStringList payments() { return queryRows(*conn, QStringLiteral("SELECT * FROM ZEL_Pagamenti ORDER BY PAG_ID")); }
};

// Six monthly instalments at 4.5 %, the first ones marked as paid according to the argument. Tests
// change the capital to make a plan that differs in its amounts.
std::vector<StoredInstalment> planOf(int paid, double capital = 6000) {
    PlanInput in;
    in.capitale = capital;
    in.interesse = 4.5f;
    in.mesi = 6;
    in.primaScadenza = d(2005, 1, 31);
    in.pagate = paid;
    return instalmentsOf(Piano_SviluppoFisso(in).rows);
}

TEST(PlanStore, EmptyTableSavedWithoutAQuestionAndOnePaymentPerPaidInstalment) {
    for (int paid : {0, 2, 6}) {
        SCOPED_TRACE(paid);
        MortgageDb m;
        // Number 7 makes the next free payment number 8. The payment is also for instalment 1, so
        // the store must add its own payment for that instalment beside the typed one.
        m.handPayment(7, 1);
        prompt::ScriptedPrompt p;
        PlanStore store(m.conn);
        const auto plan = planOf(paid);
        ASSERT_EQ(plan.size(), 6u);  // the total row is never stored
        EXPECT_EQ(store.Piano_Scrivi(plan, p), PlanStore::Result::Saved);
        EXPECT_TRUE(p.calls().empty());
        EXPECT_EQ(store.paidCount(), paid);

        auto q = m.conn->query(QStringLiteral(
            "SELECT RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VEImporto, RAT_VEQCapitale, RAT_Stato, Descrizione, "
            "Attivo, DataRuriridomento, RAT_VLImporto, RAT_VLQCapitale FROM ZEL_Rate ORDER BY RAT_ID"));
        for (const StoredInstalment& s : plan) {
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.getInt(0), s.rata);
            EXPECT_EQ(q.getDate(1), s.scadenza);
            // 4.5 is exact in both float and double, so the stored rate can be compared without a
            // tolerance.
            EXPECT_EQ(q.getDouble(2), 4.5);
            EXPECT_EQ(q.getDouble(3), s.veImporto);
            EXPECT_EQ(q.getDouble(4), s.veQCapitale);
            // A paid instalment is stored as -1, the number Visual Basic uses for True, and not as
            // 1.
            EXPECT_EQ(q.getInt(5), s.rata <= paid ? -1 : 0);
            EXPECT_EQ(q.getText(6), QStringLiteral(" "));
            EXPECT_TRUE(q.value(7).toBool());
            EXPECT_EQ(q.getDate(8), s.scadenza);
            EXPECT_EQ(q.getDouble(9), s.vlImporto);
            EXPECT_EQ(q.getDouble(10), s.vlQCapitale);
        }
        EXPECT_FALSE(q.next());

        // The filter leaves out the typed payment, so the rows left must match the paid
        // instalments one to one. The date and both amounts of a payment are copied from its
        // instalment.
        auto pay = m.conn->query(QStringLiteral(
            "SELECT PAG_ID, PAG_NumeroRata, PAG_DataPagamento, PAG_VLImporto, PAG_VEImporto, PAG_VLSpese, PAG_VESpese, "
            "PAG_PMORA, Descrizione, DataRuriridomento FROM ZEL_Pagamenti WHERE Attivo<>0 ORDER BY PAG_ID"));
        for (int k = 0; k < paid; ++k) {
            const StoredInstalment& s = plan[static_cast<std::size_t>(k)];
            ASSERT_TRUE(pay.next());
            EXPECT_EQ(pay.getInt(0), 8 + k);  // after the highest stored, in instalment order
            EXPECT_EQ(pay.getInt(1), s.rata);
            EXPECT_EQ(pay.getDate(2), s.scadenza);
            EXPECT_EQ(pay.getDouble(3), s.vlImporto);
            EXPECT_EQ(pay.getDouble(4), s.veImporto);
            EXPECT_EQ(pay.getDouble(5) + pay.getDouble(6) + pay.getDouble(7), 0.0);
            EXPECT_EQ(pay.getText(8), QStringLiteral(" "));
            EXPECT_EQ(pay.getDate(9), s.scadenza);
        }
        EXPECT_FALSE(pay.next());
        // The typed payment is still there after the save, whatever the number of paid
        // instalments.
        EXPECT_EQ(m.conn->scalar(QStringLiteral("SELECT COUNT(*) FROM ZEL_Pagamenti WHERE Attivo=0")).toLongLong(), 1);
    }
}

TEST(PlanStore, AStoredPlanIsOverwrittenOnlyAfterYes) {
    MortgageDb m;
    m.handPayment(3, 1);
    prompt::ScriptedPrompt p;
    PlanStore store(m.conn);
    // The table is empty at this point, so no question is asked. The one message counted further
    // on therefore belongs to the second save.
    store.Piano_Scrivi(planOf(4), p);
    const QStringList plan = m.plan(), payments = m.payments();

    p.queueAnswer(prompt::No);
    EXPECT_EQ(store.Piano_Scrivi(planOf(1, 9000), p), PlanStore::Result::NotConfirmed);
    ASSERT_EQ(p.messages().size(), 1u);
    EXPECT_EQ(p.messages()[0].text, kQuestion);
    EXPECT_EQ(p.messages()[0].title, QStringLiteral("ZEL"));
    EXPECT_EQ(p.messages()[0].buttons, prompt::Buttons::YesNo);
    EXPECT_EQ(m.plan(), plan);
    EXPECT_EQ(m.payments(), payments);

    // Yes: the plan and the plan-made payments replaced, the typed one kept; new
    // payment numbers never reuse those of the payments just replaced.
    p.queueAnswer(prompt::Yes);
    EXPECT_EQ(store.Piano_Scrivi(planOf(1, 9000), p), PlanStore::Result::Saved);
    // The rounded capital quotas add up to the capital exactly, with no cent lost, and the sum
    // shows that no row of the 6000 plan was left.
    EXPECT_EQ(m.conn->scalar(QStringLiteral("SELECT SUM(RAT_VEQCapitale) FROM ZEL_Rate")).toDouble(), 9000.0);
    // The first save gave its four payments the numbers 4 to 7. They are deleted, yet the new
    // payment gets 8, so the highest number has to be taken before the deletion.
    EXPECT_EQ(queryRows(*m.conn, QStringLiteral("SELECT PAG_ID, PAG_NumeroRata, Attivo FROM ZEL_Pagamenti ORDER BY PAG_ID")),
              (QStringList{QStringLiteral("3|1|False"), QStringLiteral("8|1|True")}));
}

// The store refuses what the readers of a stored plan would refuse, before its question
// and with nothing written, naming the instalment: the next opening would refuse it.
TEST(PlanStore, AnInstalmentTheReadersWouldRefuseIsNeverStored) {
    const struct {
        const char* name;
        void (*spoil)(StoredInstalment&);
        const char* refusal;
    } cases[] = {
        {"due past 2099", [](StoredInstalment& s) { s.scadenza = d(2100, 1, 31); },
         "Rata n. 3: Data Scadenza 31/01/2100 fuori limiti (01/01/1900-31/12/2099)"},
        {"no due date", [](StoredInstalment& s) { s.scadenza = vb::Date(); }, "Rata n. 3: Data Scadenza mancante"},
        {"infinite amount", [](StoredInstalment& s) { s.veImporto = HUGE_VAL; }, "Rata n. 3: Importo Euro non valido"},
        {"rate beyond a float", [](StoredInstalment& s) { s.interesse = HUGE_VALF; }, "Rata n. 3: Tasso non valido"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MortgageDb m;
        prompt::ScriptedPrompt p;
        PlanStore store(m.conn);
        store.Piano_Scrivi(planOf(2), p);
        const QStringList plan = m.plan(), payments = m.payments();
        auto spoilt = planOf(2);
        // Index 2 is instalment 3, the number that the refusals name. The instalments before it
        // are valid, so the check must go through the whole plan and not stop at the first row.
        c.spoil(spoilt[2]);
        try {
            store.Piano_Scrivi(spoilt, p);
            // Reached only if the save did not throw, in which case the test has to fail here.
            ADD_FAILURE() << "stored";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.description(), QString::fromUtf8(c.refusal));
        }
        // Covers both saves: the first found an empty table, and the second was refused before it
        // came to asking.
        EXPECT_TRUE(p.calls().empty());  // refused before the question
        EXPECT_EQ(m.plan(), plan);
        EXPECT_EQ(m.payments(), payments);
    }
}

TEST(PlanStore, AFailingWriteLeavesBothTables) {
    MortgageDb m;
    m.handPayment(1, 1);
    prompt::ScriptedPrompt p;
    PlanStore store(m.conn);
    store.Piano_Scrivi(planOf(2), p);
    const QStringList plan = m.plan(), payments = m.payments();
    // Instalment 3 was unpaid in the stored plan and is paid in the new one, so its payment is the
    // one refused. The payments of instalments 1 and 2 do not set off the trigger.
    m.conn->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ZEL_Pagamenti WHEN NEW.PAG_NumeroRata = 3 "
                                "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    PlanStore again(m.conn);
    EXPECT_THROW(again.Piano_Scrivi(planOf(5, 7000), p), vb::Error);
    // Plan and payments must both be as before. If they were saved in separate transactions, a
    // failure among the payments would leave a new plan beside old payments.
    EXPECT_EQ(m.plan(), plan);
    EXPECT_EQ(m.payments(), payments);
}

TEST(PlanStore, RefusedWhenAnotherCopyChangedEitherTable) {
    // The update changes a value but not the number of rows, so comparing counts would miss it.
    // The other two touch typed payments, which the store never replaces but must still compare:
    // number 40 is a new one, and number 1 is the one typed at the start.
    const QString changes[] = {
        QStringLiteral("UPDATE ZEL_Rate SET RAT_Stato = -1 WHERE RAT_Rata = 6"),
        QStringLiteral("INSERT INTO ZEL_Pagamenti (PAG_ID, PAG_NumeroRata, Attivo) VALUES (40, 2, 0)"),
        QStringLiteral("DELETE FROM ZEL_Pagamenti WHERE PAG_ID = 1"),
    };
    for (const QString& change : changes) {
        SCOPED_TRACE(change.toStdString());
        MortgageDb m;
        m.handPayment(1, 1);
        prompt::ScriptedPrompt p;
        // A temporary store makes the first save, so the store opened next starts from a database
        // that already holds a plan and payments.
        PlanStore(m.conn).Piano_Scrivi(planOf(2), p);
        PlanStore store(m.conn);
        // The store's own saves do not count as another copy's.
        p.queueAnswer(prompt::Yes);
        // After its own save the store must take the new contents as its point of comparison, or
        // the next save would be refused even without an outside change.
        store.Piano_Scrivi(planOf(3), p);
        m.conn->exec(change);
        const QStringList plan = m.plan(), payments = m.payments();
        p.queueAnswer(prompt::Yes);
        try {
            store.Piano_Scrivi(planOf(4), p);
            ADD_FAILURE() << "saved over another copy's change";
        } catch (const vb::Error& e) {
            // The error number identifies the refusal as a changed database, which tells it apart
            // from a failed write.
            EXPECT_EQ(e.number(), vb::ErrorCode::DatabaseChanged);
        }
        EXPECT_EQ(m.plan(), plan);
        EXPECT_EQ(m.payments(), payments);
    }
}

TEST(PlanStore, RecalculationPlanTableAndWorkAreaRows) {
    MortgageDb m;
    prompt::ScriptedPrompt p;
    PlanInput in;
    in.capitale = 3000;
    in.interesse = 3;
    in.mesi = 3;
    in.primaScadenza = d(2006, 3, 31);
    in.pagate = 1;
    const Plan plan = Piano_SviluppoFisso(in);
    // The grid's rows give the same instalments as the plan's.
    const auto fromArea = instalmentsOf(planWorkArea(plan.rows));
    const auto fromRows = instalmentsOf(plan.rows);
    ASSERT_EQ(fromArea.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(fromArea[k].scadenza, fromRows[k].scadenza);
        EXPECT_EQ(fromArea[k].interesse, fromRows[k].interesse);
        EXPECT_EQ(fromArea[k].veQCapitale, fromRows[k].veQCapitale);
        EXPECT_EQ(fromArea[k].pagata, fromRows[k].pagata);
    }
    PlanStore store(m.conn, schema::ZEL_RateRic::table);
    store.Piano_Scrivi(fromArea, p);
    // The dates are counted from the first one and not from the one before: after 30/04 comes
    // 31/05, where adding a month to 30/04 would give 30/05.
    EXPECT_EQ(queryRows(*m.conn, QStringLiteral("SELECT RAT_Rata, RAT_DataScadenza, RAT_Stato FROM ZEL_RateRic")),
              (QStringList{QStringLiteral("1|31/03/2006|-1"), QStringLiteral("2|30/04/2006|0"),
                           QStringLiteral("3|31/05/2006|0")}));
    // The two plans live in separate tables, so storing a recalculation leaves ZEL_Rate empty.
    EXPECT_TRUE(m.plan().isEmpty());
}

}  // namespace
