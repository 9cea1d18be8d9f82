#pragma once

// The check's results at the boundary of grids and reports: the staircase
// (WorkAreaControlloEC, 83 fields) and the movement list (WorkAreaMovimentiEC, 16
// fields) as named work areas, and the movement detail of a staircase row.

#include "statementcheck/controllo.h"
#include "platform/workarea.h"

#include <memory>

namespace controlloec {

namespace Scalare {
// The fields the window and the printouts address by position.
enum Field : int { XXX_DataValuta = 0, XXX_VLTotali, XXX_VETotali, XXX_VLSaldi, XXX_VESaldi, XXX_Giorni,
                   XXX_VLNumeriD, XXX_VENumeriD, XXX_VLNumeriC, XXX_VENumeriC, XXX_VLNumeriP, XXX_VENumeriP,
                   XXX_PInteresseD, XXX_PInteresseC, XXX_VLInteresseD, XXX_VEInteresseD, XXX_VLInteresseC,
                   XXX_VEInteresseC, FirstBandField,
                   XXX_VLNumeriS = FirstBandField + 56, XXX_VENumeriS, XXX_DataOperazione, XXX_VLTotaliD,
                   XXX_VETotaliD, XXX_VLTotaliC, XXX_VETotaliC, XXX_GiornoSeriale, XXX_Capitalizzazione,
                   FieldCount };
static_assert(FieldCount == 83);
}  // namespace Scalare

// The staircase rows in order, the totals row with "TOTALI"; left on the first row.
std::shared_ptr<wa::WorkArea> scalareArea(const Controllo& c);

namespace Movimenti {
enum Field : int { DataRuriridomento = 0, Descrizione, Attivo, MvB_VLImporto, MvB_VEImporto, MvB_DataValuta,
                   MvB_Operazione, MvB_Segno, MvB_TipoOperazione, MvB_ID, MvB_IDCausale, MvB_TipoM, MvB_Status,
                   MvB_Elaborato, MvB_Stato, MvB_CBX, FieldCount };
}

// The opening row and the quarter's movements, in the check's order.
std::shared_ptr<wa::WorkArea> movimentiArea(const Controllo& c);

namespace MoviGiorno {
enum Field : int { XXX_DataOperazione = 0, XXX_VLTotaleD, XXX_VETotaleD, XXX_VLTotaleA, XXX_VETotaleA, Descrizione };
}

// The movements valued on the date of staircase row `pos`: "SALDO INIZIALE" with the
// previous row's balance (none on the first row), each movement by booking date,
// "SALDO FINALE" with that balance moved by them. `count` gets the movements listed;
// nullptr for the totals row or a date without movements of its own.
std::shared_ptr<wa::WorkArea> movimentiDelGiorno(const Controllo& c, int pos, int& count);

}  // namespace controlloec
