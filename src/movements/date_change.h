#pragma once

// Two operations of the ledger on stored movements, without windows: moving a
// movement to another booking date and finding a movement by its registration number.

#include "movements/ledger_store.h"

#include <optional>

namespace movimenti {

// What a date change left: the month read again, and the failure of the move when the
// pending changes were saved but the move itself failed (then nothing was moved).
struct CambioData {
    Mese mese;
    std::optional<vb::Error> errore;
};

// Moves the movement of the row `mvbId` of the month `m` to booking date `nuova`:
//   1. when the month has pending changes (daSalvare), they are saved first, without
//      asking (Movimenti_Salva); when that save fails it raises and nothing is written:
//      the caller's month, with its pending rows, stands;
//   2. in one transaction the movement takes the new date and the VOR_Saldi rows of the
//      month it leaves and of the month it enters are rebuilt (a move within the month
//      changes no balance row); a row not stored yet (mvbId 0) moves nothing, but moved
//      to another month it has both months rebuilt all the same;
//   3. the month shown is read again and returned.
// The pending save comes first because it writes every changed row's booking date from
// its day cell: after the move it would bring the movement back into this month.
// A date outside schema::kFirstAcceptedDate..kLastAcceptedDate is refused (vb::Error,
// nothing written). Raises vb::Error also when the month cannot be read again.
CambioData Movimenti_CambiaData(db::Connection& conto, const Tipi& tipi, const Mese& m, bool daSalvare,
                                const SaveOptions& options, long long mvbId, vb::Date nuova);

// The booking date of the movement with registration number (MvB_ID) `numero`; nothing
// when there is none, which is the case of 0, negative numbers and numbers beyond the
// counter's range. Raises vb::Error on a database failure, and when its booking date can
// be read as none (named as the readers name it).
std::optional<vb::Date> Movimenti_Cerca(db::Connection& conto, long long numero);

// The number a search text stands for: the number it begins with, rounded to a whole
// number, halves to even; 0 when it begins with no number.
long long numeroRegistrazione(const QString& testo);

}  // namespace movimenti
