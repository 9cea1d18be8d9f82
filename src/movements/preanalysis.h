#pragma once

// The pre-analysis of a bank statement's interest scale, without windows: the numbers
// rows (numbers of each value date, with the days, balances and movements derived from
// them) and the charge rows (interest, CMS and charges of each closing), their reading
// from and saving to VOR_Preanalisi, and the movements of the account generated from
// them. A row's state is its work area's row status. Failures raise vb::Error.

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/workarea.h"

#include <memory>

namespace preanalisi {

// Fields of the numbers work area.
namespace Num {
enum Field : int {
    XXX_DataRuriridomento = 0,  // Date: from which the numbers run
    XXX_VLNumeri,               // Double
    XXX_VENumeri,               // Double
    XXX_VLSaldo,                // Double: value balance
    XXX_VESaldo,                // Double
    XXX_Giorni,                 // Int32: days the numbers cover
    Descrizione,                // Text(32), may be Null
    XXX_VLImporto,              // Double: change of the balance since the previous row
    XXX_VEImporto,              // Double
    XXX_ID,                     // Int64: the stored MvA_ID
    FieldCount
};
}  // namespace Num

// Fields of the charge work area (one closing a row).
namespace Cbx {
enum Field : int {
    XXX_DataRuriridomento = 0,  // Date of the closing
    XXX_ID,                     // Int64
    XXX_VEInteressiD,           // Double: debit interest
    XXX_VLInteressiD,
    XXX_VEInteressiA,           // Double: credit interest
    XXX_VLInteressiA,
    XXX_VESpese,                // Double: charges
    XXX_VLSpese,
    XXX_VECms,                  // Double: CMS
    XXX_VLCms,
    Descrizione,                // Text(32), may be Null
    FieldCount
};
}  // namespace Cbx

struct Aree {
    wa::WorkArea numeri;
    wa::WorkArea cbx;
    // What the reading saw of the stored rows, checked by the save.
    std::shared_ptr<const db::TableStamp> stamp;
};

// Two empty work areas.
Aree WorkAreaPreanalisi();

// The stored rows of both kinds by date and MvA_ID, every row read (status Read). Each
// date and figure is read through the one reader (schema/record_fields.h): a value that
// is missing, no date or number, infinite or a date outside the movements' range raises
// vb::Error as "Preanalisi n. <MvA_ID>: <campo> mancante" (or "non valido/a", "fuori
// limiti"), and nothing is read.
Aree Movimenti_Leggi(db::Connection& conto, engine::ProgressSink& progress);

// A row with no real date: never entered, or the zero date.
bool senzaData(const wa::WorkArea& area, int pos, int dateField);

enum class Esito { Fatto, NessunMovimento };

// Sorts both work areas by date and drops the rows without a real date; then, for each
// numbers row not deleted, the days to the next row's date (0 counts 1), the balance
// numbers × divisor ÷ days and the movement from the previous balance, each currency
// from its own numbers; such rows become new rows. NessunMovimento when the numbers
// rows were all dateless: the charge rows are then left alone.
Esito Elabora(Aree& aree, int divisore, engine::ProgressSink& progress);

// The current row's other currency from the one typed (Lire when `lire`): the numbers of
// a numbers row; credit and debit interest, CMS and charges of a charge row.
void Rurirido(wa::WorkArea& numeri, bool lire);
void RuriridoCBX(wa::WorkArea& cbx, bool lire);

// The other currency of the amount `campo` of the current row, just typed, as its exact
// conversion; other fields are left alone. Called whenever a cell is written, however it
// is left, so that no amount is stored without its twin.
void Gemello(wa::WorkArea& numeri, int campo);
void GemelloCBX(wa::WorkArea& cbx, int campo);

// Rewrites, in one transaction, the stored rows of each kind whose work area holds rows
// with its rows not deleted and with a date, numbered by MvA_ID from 1 (numbers rows
// first); other kinds are left alone. Raises DatabaseChanged when another copy changed
// the stored rows since the reading, so the rows are read again after each save. On
// failure nothing is stored and the work areas keep their rows and states (sorted by
// date). Each kind written reports its rows on its own, deleted ones included, and
// ends with finished().
void Salva(db::Connection& conto, Aree& aree, engine::ProgressSink& progress = engine::noProgress());

// Replaces, in one transaction, every movement and breakdown of the account with the
// ones the rows give (a movement per numbers row; per charge row a closing of type 8
// with its breakdown and a reversal of type 1) and rebuilds the monthly balances.
// Returns the number of movements written. A row with an amount whose other currency was
// never computed (0 beside it) is refused by name first ("Preanalisi n. 2: Numeri Euro non
// calcolato da Numeri Lire"). On failure nothing changes. The sink is
// finished after the charge rows only: without any, the caller ends its bar.
long long CreaMovimenti(db::Connection& conto, Aree& aree, engine::ProgressSink& progress);

}  // namespace preanalisi
