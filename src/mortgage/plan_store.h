#pragma once

// The stored plan of a mortgage database (ZEL_Rate, or the recalculation plan
// ZEL_RateRic, which has the same columns) and the payments a saved plan records for
// its instalments paid normally (ZEL_Pagamenti rows with Attivo true). Payments typed
// by hand (Attivo false) are never touched.
//
// A save replaces the stored plan and the plan-made payments in one transaction, and
// only when neither table changed since the store was opened; otherwise nothing is
// written. All or nothing: a failure halfway would leave the old plan deleted and the
// new one in part, which the mortgage's interest runs would then read as the plan. The store keeps the connection it was opened on, so a save goes to that
// database whatever is open by then.

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "platform/workarea.h"
#include "schema/columns.h"

#include <functional>
#include <optional>
#include <vector>

namespace mortgage::plan {

struct PlanRow;

// One instalment as ZEL_Rate keeps it (no interest quota, no capital still owed).
struct StoredInstalment {
    int rata = 0;
    vb::Date scadenza;
    float interesse = 0;
    double vlImporto = 0, veImporto = 0;
    double vlQCapitale = 0, veQCapitale = 0;
    bool pagata = false;
    int source = -1;  // the row's place in the work area it came from, when it came from one
};

// The instalment rows of a plan (rows numbered above 0: never the total row).
std::vector<StoredInstalment> instalmentsOf(const std::vector<PlanRow>& rows);
// The same from plan rows in a work area with the fields of planWorkArea.
std::vector<StoredInstalment> instalmentsOf(const wa::WorkArea& rows);

// Why an instalment may not be stored: what the plan's readers would refuse of it, in
// their words ("Rata n. 61: Data Scadenza 31/01/2100 fuori limiti (01/01/1900-31/12/2099)",
// the row named by its number); empty when it may. One rule with the readers, the
// declaration of the plan's fields (schema::tracciatoRate); an empty due date (day 0)
// is "mancante".
QString Rata_Rifiuto(const StoredInstalment& s);
// The first instalment's refusal, or nothing.
QString Piano_Rifiuto(const std::vector<StoredInstalment>& instalments);

// Numbers new ZEL_Pagamenti rows after the highest PAG_ID stored when made, in the order
// asked: every writer of payments takes its ids here, inside its save's transaction.
class PaymentIds {
public:
    explicit PaymentIds(db::Connection& conn);
    long long next() { return ++m_last; }

private:
    long long m_last = 0;
};

class PlanStore {
public:
    enum class Result { Saved, NotConfirmed };

    // Takes the stamps of the plan table and ZEL_Pagamenti on the open mortgage database.
    PlanStore(db::ConnectionPtr conn, const schema::Table& planTable = schema::ZEL_Rate::table);

    // How many stored instalments are marked paid.
    int paidCount();

    // Replaces the stored plan by these instalments and, for ZEL_Rate only, the plan-made
    // payments by one per instalment marked paid (the recalculation plan has no
    // payments). A table holding rows is overwritten only after a Yes to the question.
    // `alsoWrite` runs inside the same transaction, after the rows. Raises vb::Error
    // (ErrorCode::DatabaseChanged when a table it rewrites changed since the store was
    // opened or last saved), and ErrorCode::InvalidArgument naming the first instalment
    // Rata_Rifiuto refuses; nothing is then written. The progress follows the plan rows
    // written and ends with finished(); given the work area's row count, it counts the
    // work area's rows instead, those not stored (the totals, rows deleted) included.
    Result Piano_Scrivi(const std::vector<StoredInstalment>& instalments, prompt::Prompt& prompt,
                        const std::function<void(db::Connection&)>& alsoWrite = {},
                        engine::ProgressSink& progress = engine::noProgress(), int sourceRows = -1);

    bool writesPayments() const;
    const schema::Table& table() const { return m_table; }
    db::Connection& connection() const { return *m_conn; }

private:
    void takeStamps();

    db::ConnectionPtr m_conn;
    const schema::Table& m_table;
    std::optional<db::TableStamp> m_planStamp;
    std::optional<db::TableStamp> m_paymentStamp;
};

}  // namespace mortgage::plan
