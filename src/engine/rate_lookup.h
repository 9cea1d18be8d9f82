#pragma once

// The two ways a rate table is named: the signed reference the engines use (> 0 a
// general table of the internal database with that TIN_ID, < 0 a table of the account
// database with TIN_ID = the absolute value) and the code kept in the account's keys.
// Codes that begin with "TASSO_" (exactly, before any trimming) are the general tables.

#include "platform/db.h"
#include "platform/prompt.h"

#include <QString>

namespace engine {

// conto: the open account database, nullptr when none is open.
// The header's Codice; "" for reference 0 or a missing header. A failure shows the
// standard error box ("Apertura Tabella Tassi ") and gives "".
QString TabellaTassi_Codice(db::Connection* conto, db::Connection& interno, int riferimento,
                            prompt::Prompt& prompt);

// The TIN_ID of the header whose Codice is the trimmed code, in decimal; "0" for a
// blank code, a missing header or any failure (no message).
QString TabellaTassi_ID(db::Connection* conto, db::Connection& interno, const QString& codice);

}  // namespace engine
