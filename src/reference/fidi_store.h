#pragma once

// The account's credit lines (VOR_FIDI) as the credit-line editor holds them: a work
// area of dated rows in date order, each with its amount in Lire and in Euro, written
// back by id (dated_store).
//
// Amounts: committing either amount of a row writes its twin at once, unrounded. At the
// save a row the user typed in stores the amount of the entry currency and derives the
// other from it; a row nobody typed since the load is stored as read. A new row nobody
// typed with no Euro amount is not stored; one the user typed is (a revoked credit line
// of 0 is real data).

#include "platform/db.h"
#include "platform/vb.h"
#include "platform/workarea.h"

#include <memory>

namespace fidi {

enum Field { XXX_DataRuriridomento, XXX_VLFido, XXX_VEFido, ID, Digitata, FieldCount };

std::shared_ptr<wa::WorkArea> newArea();

// Every credit line in date order (then id), each Read, with the table's stamp.
// Raises vb::Error.
std::shared_ptr<wa::WorkArea> load(db::Connection& conto);

// The date of a row appended: 01/01 of today's year for the first, else one calendar
// year after the last confirmed date.
vb::Date newRowDate(bool empty, vb::Date lastConfirmed, vb::Date today);

// Appends a New row dated `from` with both amounts 0; it becomes current.
void appendRow(wa::WorkArea& area, vb::Date from);

// Writes the rows (see dated::saveById); lire: the entry currency. Raises vb::Error,
// the area untouched.
void save(db::Connection& conto, const wa::WorkArea& area, bool lire);

}  // namespace fidi
