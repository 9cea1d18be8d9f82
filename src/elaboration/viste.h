#pragma once

// The two detail views of a day row of the elaboration: the movements behind its date,
// framed by the balance before it and the balance they make, and the breakdown of its
// interest by band. Both read only the results in memory and build a new work area.

#include "platform/workarea.h"

#include <memory>

namespace elaborazione {

// Fields of the movements of one date (WorkAreaMoviGiorno), in order.
namespace Giorno {
enum Field : int { XXX_DataOperazione = 0, XXX_TipoM, XXX_VLTotaleD, XXX_VETotaleD, XXX_VLTotaleA, XXX_VETotaleA,
                   Descrizione, XXX_Status, XXX_ID };
// XXX_Status: a movement that takes part, one listed only, a balance row.
inline constexpr int kInElaborazione = 0, kEscluso = 1, kSaldo = 2;
inline constexpr long long kIdSaldoCorrente = 9999999;
}  // namespace Giorno

// The movements of the day row at `pos` of `days` (by value date with tipoElaborazione
// 1, else by booking date): "SALDO PRECEDENTE" with the previous row's balance (when it
// is not 0, id 0), every movement of the date (status 0 when it takes part, 1 when not)
// and "SALDO CORRENTE" (id 9999999), the previous balance moved by the movements that
// take part; all in order of id, so an id of 9999999 or more comes at or after it.
// nullptr for the total row. Leaves `movimenti` without a filter.
std::shared_ptr<wa::WorkArea> movimentiDelGiorno(const wa::WorkArea& days, int pos, wa::WorkArea& movimenti,
                                                 int tipoElaborazione);

// Fields of the band detail (WorkAreaScaglioni), in order.
namespace Fascia {
enum Field : int { XXX_Numero = 0, XXX_DataOperazione, XXX_PInteresseD, XXX_VLInteresseD, XXX_VEInteresseD,
                   XXX_VLLimiteD, XXX_VELimiteD, XXX_VLNumeriD, XXX_VENumeriD, XXX_PInteresseC, XXX_VLInteresseC,
                   XXX_VEInteresseC, XXX_VLLimiteC, XXX_VELimiteC, XXX_VLNumeriC, XXX_VENumeriC };
}

// The bands of the day row at `pos`: rows "1" to "4", filtered to those with a positive
// rate on either side, then "T" when more than one shows (mean of the rates copied,
// sums of the Euro limits, numbers and interest, Lire converted from them; a side
// without bands shows 0). The rows shown are the work area's visible rows.
std::shared_ptr<wa::WorkArea> fasceDelGiorno(const wa::WorkArea& days, int pos);

}  // namespace elaborazione
