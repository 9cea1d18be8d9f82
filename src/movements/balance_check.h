#pragma once

// The balance check, without windows: a period's movements totalled by sign and by type
// in Lire and Euro, the movements whose Lire and Euro amounts disagree, their correction,
// and the monthly balances rebuilt. Failures raise vb::Error.

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/workarea.h"

namespace saldi {

// Fields of WorkAreaControlloSaldi: one row per disagreeing movement.
namespace Controllo {
enum Field : int {
    XXX_Data = 0,   // Date: booking date
    XXX_Segno,      // Text(1)
    XXX_VLImporto,  // Double, as stored
    XXX_VLOK,       // Bool: the Lire amount is the right one
    XXX_VEImporto,  // Double, as stored
    XXX_VEOK,       // Bool: the Euro amount is the right one
    XXX_VLDelta,    // Double: Lire in whole euros minus the Euro amount
    XXX_ID,         // Int64: MvB_ID
    XXX_Stato,      // Int32: 2 when the delta is above half a euro, else 1
    FieldCount
};
}  // namespace Controllo

wa::WorkArea WorkAreaControlloSaldi();

struct Saldo {
    int nMovimentiDare = 0;
    int nMovimentiAvere = 0;
    double nTotaleDareLire = 0;
    double nTotaleAvereLire = 0;
    double nTotaleDareEuro = 0;
    double nTotaleAvereEuro = 0;
    wa::WorkArea controllo = WorkAreaControlloSaldi();
    int nErrori() const { return controllo.recordCount(); }
};

// The first and last booking date of every movement of the account; false when none.
bool Estrazione_Date(db::Connection& conto, vb::Date& prima, vb::Date& ultima);

// Whether a movement's amounts disagree: the Lire converted and rounded to cents more
// than a cent away from the Euro. With `delta` and `stato` the row's figures.
bool discorde(double lire, double euro, double* delta = nullptr, int* stato = nullptr);

// The movements booked from `inizio` to `fine` (both included) of types 1 to 30 not
// ticked in `tipi` (a WorkAreaTipiMovimento, whose counts and totals are rewritten).
// "D" is a debit, "A" a credit; a booking date, sign, amount or type the reader refuses
// (schema/record_fields.h), a type none of the program's too, raises its error naming the
// movement, before the balances are rebuilt. With no type ticked the monthly balances of the whole account are
// rebuilt from every movement, whatever the period, in one transaction. A run that stops
// leaves the counts and totals reached in `tipi`.
Saldo Elaborazione_Saldo(db::Connection& conto, vb::Date inizio, vb::Date fine, wa::WorkArea& tipi,
                         engine::ProgressSink& progress);

// Rewrites every marked row of `controllo` (whatever its view shows) from its stored
// movement: a Lire mark sets the Euro to the Lire's conversion to cents, a Euro mark the
// Lire to the Euro's conversion to whole Lire, halves to even; the months of the
// movements rebuilt, all in one transaction. Returns the movements rewritten.
int Correzione_Valori(db::Connection& conto, const wa::WorkArea& controllo);

}  // namespace saldi
