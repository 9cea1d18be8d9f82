#pragma once

// The opening balance of an elaboration: the intermediate balance (a "SAI" movement,
// type 5) booked on the period's first day becomes an active row of the extracted
// movements, described "SALDO INIZIALE". By value date its amount is corrected by the
// movements booked before the first day and valued on it or later (their money is in
// the stored balance but takes value inside the period, where their own rows count
// it); those movements are kept for the movements view. By booking date such
// movements belong to the period already, so the stored amount stands as it is.

#include "platform/db.h"
#include "platform/vb.h"
#include "platform/workarea.h"

#include <memory>

namespace elaborazione {

struct SaldoIniziale {
    // The movements taken out of the stored balance (all columns of the movement
    // record); nullptr when no balance was booked on the first day.
    std::shared_ptr<wa::WorkArea> precedenti;
    bool scritto = false;  // the opening-balance row is in the movements
    double saldo = 0;      // the corrected balance, Euro, credit positive
};

// Fields of the list of earlier movements, in order.
namespace Prec {
enum Field : int { DataRuriridomento = 0, MvB_DataValuta, MvB_VLImporto, MvB_VEImporto, MvB_Segno, Descrizione,
                   MvB_ID };
}

// Writes the opening-balance row into `movimenti` (WorkAreaMovimenti layout): the row of
// the same MvB_ID when the extraction brought it, else a new one. Of two balances on the
// first day the one with the lowest MvB_ID counts. A corrected balance of exactly 0
// writes nothing. `lire`: the description shows the stored Lire amount. A row written
// leaves `movimenti` without a filter (the caller filters it to the active rows again).
// Every movement it reads goes through schema::Movimento_Controlla (the balance's value
// date may be Null): what cannot be read raises vb::Error(InvalidArgument) naming the
// movement, before `movimenti` is touched. Raises vb::Error.
SaldoIniziale scriviSaldoIniziale(db::Connection& conto, wa::WorkArea& movimenti, vb::Date primoGiorno,
                                  int tipoElaborazione, bool lire);

}  // namespace elaborazione
