#pragma once

// The reason codes (VOR_Causali of the internal database) as the reason-code editor
// holds them: a work area of the active rows, read in description order and written
// back in one go according to each row's work-area status (new, read, changed,
// deleted).
//
// Sign rule: a debit reason code ("D") never counts from the value date, so its
// TMB_Operazione is read and kept false whatever is stored.

#include "platform/db.h"
#include "platform/vb.h"
#include "platform/workarea.h"

#include <QString>

#include <memory>

namespace causali {

// Fields of the work area, in order (the layout beside them in causali_store.cpp).
enum Field { Codice, Descrizione, TMB_Segno, TMB_Operazione, TMB_ID, TMB_Codice, FieldCount };

// The sign of a debit ("D", any case, possibly followed by more).
bool isDebit(const QString& segno);

// An empty work area with the editor's fields.
std::shared_ptr<wa::WorkArea> newWorkArea();

// The active reason codes ordered by description, each Read. Every stored row goes
// through its declaration (schema::Causali_Leggi): a row it refuses raises vb::Error
// naming it, and nothing is loaded.
std::shared_ptr<wa::WorkArea> load(db::Connection& interno);

// The ledger's reason-code list: the active codes with their flags as stored, ordered by
// quick code (TMB_Codice as listed by quickCode), then description.
std::shared_ptr<wa::WorkArea> loadForLedger(db::Connection& interno);
// The quick code a list shows: the stored one trimmed and padded to three characters, or
// the description's first three characters when it is blank.
QString quickCode(const QString& stored, const QString& descrizione);

// The code of a row added at that moment: yymmddhhmmss.
QString newCode(vb::DateTime now);

// Saves the editor's rows. Rows whose code, description or sign is blank are dropped
// from the work area first and never written. Then, in one transaction, Deleted rows
// that were stored are deleted, New rows inserted and Changed rows rewritten (Attivo
// true, DataRuriridomento today). On failure the transaction is rolled back and
// vb::Error raised: the remaining rows keep their values and statuses, so the save can
// be retried. A changed row no longer in the table is a failure, and so is a table that
// another copy of the program changed since the load (a row this save updates or
// deletes changed, or a row added): ErrorCode::DatabaseChanged, and only a new load goes
// on. Codes are not checked for uniqueness.
void save(db::Connection& interno, wa::WorkArea& area, vb::Date today);

// Deletes the stored reason code with that id, active or not. Raises vb::Error.
void remove(db::Connection& interno, long long id);

}  // namespace causali
