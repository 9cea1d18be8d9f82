#pragma once

// The deepest overdraft of every calendar quarter of a recalculation: one row per
// quarter from the first day row's to the last's (quarters without day rows too), the
// lowest balance below zero with the date it began and the days it held, the quarter
// of each year with the deepest overdraft marked 3 and that of the whole period 1.
// Balances are compared in Lire whatever the currency shown; ties keep the earlier.
//
// Quarters are numbered by engine::Trimestre_Seriale.

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/vb.h"
#include "platform/workarea.h"

#include <memory>

namespace recalc {

namespace Msc {
enum Field : int {
    XXX_Trimestre = 0,   // Text(10): " 2005/ 1"
    XXX_DataValuta,      // Text(10): the deepest balance's date as the day row has it
    XXX_DataValutaFine,  // Text(10): that date plus XXX_NGiorni, dd/mm/yyyy
    XXX_VLSaldiNC,
    XXX_VESaldiNC,
    XXX_VLSaldi,  // the deepest balance, Lire; 0 without overdraft
    XXX_VESaldi,  // Euro of the same day row
    XXX_NGiorni,  // Int64: days the balance held
    XXX_VLNumeriD,
    XXX_DataOperazione,
    XXX_NTrimestre,  // Int64: the quarter serial
    XXX_NMassimo,    // Int32: 0, 3 deepest of its year, 1 deepest of the period
    XXX_Anno,        // Int32: year of the deepest balance; Null without overdraft
    FieldCount
};
}  // namespace Msc

// The marks of XXX_NMassimo.
inline constexpr int kMassimoAnno = 3, kMassimoPeriodo = 1;

std::shared_ptr<wa::WorkArea> CreaWorkAreaMassimoScoperto();

// The year and the quarter number, each with vb::Str's leading blank, joined by "/".
QString etichettaTrimestre(int serial);

// Builds the quarters from a recalculation's day table (its "TOTALI" row ends the
// walk). Raises vb::Error when the table has no day row before its totals row.
// Progress: one step per day row (of as many as the table's rows, "TOTALI" included).
std::shared_ptr<wa::WorkArea> RICT_CalcolaSaldoMassimo(const wa::WorkArea& giorni,
                                                       engine::ProgressSink& progress = engine::noProgress());

// The printout's rows: empties VOR_ElabTrimestrale and writes one row per quarter of
// `trimestri` (its visible rows) that held an overdraft for at least one day; a failed
// write raises and leaves the table empty. Returns the rows written.
// Progress: 0 of the quarters once the table is emptied (when there are any), then one
// step per quarter.
int ScriviElabTrimestrale(db::Connection& conto, const wa::WorkArea& trimestri,
                          engine::ProgressSink& progress = engine::noProgress());

}  // namespace recalc
