#pragma once

// The stored plan as the manual plan editor works on it: read into plan rows in due-date
// order (numbered 1, 2, 3, ... whatever the stored numbers, each currency's interest
// quota derived from its own stored amounts) with a total row at the end; recomputed
// after every change from the quotas typed in the plan's currency (instalments,
// capital still owed, totals; nothing rounded); the checks on a cell the user leaves;
// one capital or interest quota set on every instalment; the capital check before a
// save; the save itself, numbering the rows it stores.
//
// Row status is the work area's: read, changed, deleted. A row marked deleted takes no
// part in the capital still owed, the totals or the capital repaid, and is not stored.

#include "mortgage/plan_store.h"
#include "platform/prompt.h"
#include "platform/workarea.h"
#include "schema/columns.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace mortgage::plan {

// The plan an editor works on: 0 the mortgage's plan, any other value the recalculation plan.
const schema::Table& editedTable(int operazione);

// An empty work area with the plan fields.
wa::WorkArea editorWorkArea();

// Reads the stored plan into a new work area and recomputes it. Returns false, the work
// area then empty, when the table holds no row. Raises vb::Error on a failing read.
bool Piano_Leggi(db::Connection& conn, const schema::Table& table, wa::WorkArea& rows, double capitale, bool lire,
                 double* capitaleRimborsato = nullptr);
inline const QString kEmptyPlanMessage = QStringLiteral(
    "Attenzione !!\r\nLa funzione è attivabile solo in presenza di un Piano di Ammortamento memorizzato");

// Recomputes every instalment, the capital still owed after each and the total row (the
// last row); returns the capital repaid (the plan currency's sum of capital quotas).
// Row statuses are left as they are.
double Piano_Ricalcola(wa::WorkArea& rows, double capitale, bool lire);

// What leaving a cell of an instalment row gives: refused (with a message, or silently
// for a text that is not a number), or accepted with the cells to rewrite. A due date is
// refused as the plan's readers refuse it (schema::tracciatoRate), in their words.
struct CellCheck {
    bool accepted = true;
    QString message;                                // empty: refused without a word
    std::vector<std::pair<int, QString>> rewrites;  // column, text
    bool recompute = false;                         // columns 11 and 12
};
// Grid columns: 0 number, 1 due date, 2 rate, 3-10 the amount pairs (Lire, Euro) in the
// field order, 11 paid, 12 status. cellText gives another cell's text of the same row.
template <class CellText>
CellCheck checkLeavingCell(int column, const QString& text, CellText cellText);
CellCheck checkLeavingCell(int column, const QString& text, const QString& interestLire, const QString& interestEuro);

// The question of a constant quota, its value shown in the plan's currency.
QString constantQuotaQuestion(bool capital, double value, bool lire);
// Gives every instalment row the quota (the other currency the conversion); statuses unchanged.
void setConstantQuota(wa::WorkArea& rows, bool capital, double value, bool lire);

// The question before saving a plan whose capital repaid differs, rounded to the plan
// currency's unit (halves to even), from the capital financed; none when they agree.
std::optional<QString> capitalCheckQuestion(double financed, double repaid, bool lire);

// A double click on a row: a deleted row becomes changed, any other deleted.
void toggleDeletion(wa::WorkArea& rows);
// A value accepted into the current row: a read or deleted row becomes changed.
void markEdited(wa::WorkArea& rows);

// The instalments to store: rows not deleted, numbered 1, 2, 3, ... in plan order.
std::vector<StoredInstalment> editedInstalments(const wa::WorkArea& rows);

template <class CellText>
CellCheck checkLeavingCell(int column, const QString& text, CellText cellText) {
    if (column == 7 || column == 8) return checkLeavingCell(column, text, cellText(5), cellText(6));
    return checkLeavingCell(column, text, QString(), QString());
}

}  // namespace mortgage::plan
