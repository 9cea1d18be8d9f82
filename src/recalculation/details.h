#pragma once

// What the recalculation window shows under a day row, computed from a run's results
// without widgets: the movements that made the day's balance, between the previous
// day row's balance and the day's own.

#include "platform/workarea.h"

#include <memory>

namespace recalc {

namespace MoviGiorno {
enum Field : int {
    XXX_DataOperazione,  // Date
    XXX_TipoM,           // Text(12)
    XXX_VLTotaleD,
    XXX_VETotaleD,
    XXX_VLTotaleA,
    XXX_VETotaleA,
    Descrizione,  // Text(65)
    XXX_Status,   // Int32: 0 a movement, 2 a balance row
    XXX_ID,       // Int64: 0 the previous balance, 9999999 the day's
    FieldCount
};
}

// The movements counted on the day row at visible position `pos` of `giorni` (the day
// table, filtered or not), in id order, framed by "SALDO PRECEDENTE" (the day row before
// it in date order, left out when its balance is 0) and "SALDO CORRENTE". `movimenti`
// are the run's movements, `tipi` the active movement types (TIM_ID, Codice). nullptr
// for the totals row.
std::shared_ptr<wa::WorkArea> RIC_DettaglioMovimenti(const wa::WorkArea& giorni, int pos, const wa::WorkArea& movimenti,
                                                    const wa::WorkArea* tipi);

}  // namespace recalc
