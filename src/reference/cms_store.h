#pragma once

// The account's CMS bands (VOR_CMS) as the CMS band editor holds them: dated rows of up
// to four bands, each a rate and an upper limit in Euro and in Lire (0: no limit).
// The save rewrites the whole table in work-area order, in one transaction.
//
// Limits are held twice, the twin unrounded. Each limit pair remembers which side the
// user typed last since the load: at the save a typed pair stores the side of the
// currency in force and derives the other, a pair nobody typed is stored as read.
// Rates are single-precision values stored in DOUBLE columns: the float's value.

#include "platform/db.h"
#include "platform/vb.h"
#include "platform/workarea.h"
#include "reference/band_rows.h"

#include <memory>

namespace cms {

// Per band (0-3) three fields from XXX_VELimite + 3 x band: Euro limit, Lire limit, rate.
// Digitata marks a row typed in (or confirmed) since the load; LatoDigitato (one per
// band) the side of the limit typed last: 0 none, 1 Euro, 2 Lire.
enum Field {
    XXX_DataRuriridomento, XXX_Giorno, XXX_Mese, XXX_Anno,
    XXX_VELimite, XXX_VLLimite, XXX_PCMS,
    XXX_VELimite1, XXX_VLLimite1, XXX_PCMS1,
    XXX_VELimite2, XXX_VLLimite2, XXX_PCMS2,
    XXX_VELimite3, XXX_VLLimite3, XXX_PCMS3,
    XXX_ID, Digitata, LatoDigitato, LatoDigitato1, LatoDigitato2, LatoDigitato3,
    FieldCount
};
enum BandCell { EuroLimit = 0, LireLimit = 1, Rate = 2 };
constexpr int bandField(int band, BandCell cell) { return XXX_VELimite + 3 * band + cell; }

std::shared_ptr<wa::WorkArea> newArea();

// Every row in date order (then id), each Read; Null bands read as 0. Raises vb::Error.
std::shared_ptr<wa::WorkArea> load(db::Connection& conto);

// Appends a New row dated `from` with every rate and limit 0; it becomes current.
void appendRow(wa::WorkArea& area, vb::Date from);

// Rewrites VOR_CMS with the rows not marked deleted, in work-area order; lire: the
// currency in force. A last row of four zero rates is left out when the window
// appended it, nobody typed in it and other rows are written. Before writing, the table
// is checked against the stamp of the load (or of the last save): a table another copy
// of the program changed refuses the save (ErrorCode::DatabaseChanged). On failure
// (vb::Error) the table and the area stand as before; on success the area's rows take
// their new ids and the stamp is taken again; every row keeps its state.
void save(db::Connection& conto, wa::WorkArea& area, bool lire);

}  // namespace cms
