#pragma once

// The day table of a recalculation (rstRicalcolo): one row per day kept, then the
// totals row "TOTALI". Field order is fixed: the window's grid, panels and reports
// address the fields by these positions and names.

#include "platform/workarea.h"

#include <memory>

namespace recalc {

namespace Ric {
enum Field : int {
    XXX_DataValuta = 0,  // Text(10): the row's date in the date mask; "TOTALI"
    XXX_VLTotali,
    XXX_VETotali,
    XXX_VLSaldiNC,
    XXX_VESaldiNC,
    XXX_VLInteressi,
    XXX_VEInteressi,
    XXX_VLInteressiCap,  // Text(18), may be Null
    XXX_VEInteressiCap,  // Text(18), may be Null
    XXX_VLSaldi,
    XXX_VESaldi,
    XXX_Giorni,  // Int64
    XXX_VLNumeriD,
    XXX_VENumeriD,
    XXX_VLNumeriC,
    XXX_VENumeriC,
    XXX_PInteresseD,  // Float
    XXX_PInteresseC,  // Float
    XXX_VLInteresseD,
    XXX_VEInteresseD,
    XXX_VLInteresseC,
    XXX_VEInteresseC,
    XXX_VLRitenuta,
    XXX_VERitenuta,
    BandsC,  // 4 bands x 7 fields (BandField order), credit side
    BandsD = BandsC + 28,
    XXX_VLNumeriS = BandsD + 28,
    XXX_VENumeriS,
    XXX_DataOperazione,  // Text(10)
    XXX_VLTotaliD,
    XXX_VETotaliD,
    XXX_VLTotaliC,
    XXX_VETotaliC,
    XXX_GiornoSeriale,    // Int64
    XXX_IDTabellaTassiC,  // Int64
    TabellaTassiC,        // Text(64)
    XXX_IDTabellaTassiD,  // Int64
    TabellaTassiD,        // Text(64)
    XXX_Capitalizzazione,   // Int32
    XXX_Operazioni,         // Int32
    XXX_NCapitalizzazione,  // Int32
    XXX_VLInteresseDProg,
    XXX_VEInteresseDProg,
    XXX_VLInteresseCProg,
    XXX_VEInteresseCProg,
    XXX_VEInteressiNC,
    FieldCount
};

// The seven fields of a band, in order; band k (0-based) of side s starts at
// (s == 'C' ? BandsC : BandsD) + 7 * k.
enum BandField : int { PInteresse = 0, VLInteresse, VEInteresse, VLLimite, VELimite, VLNumeri, VENumeri };

constexpr int band(bool credit, int k, BandField f) { return (credit ? BandsC : BandsD) + 7 * k + f; }
}  // namespace Ric

static_assert(Ric::FieldCount == 100);

// A new, empty day table with the fields above (RIC_CreaWorkArea).
std::shared_ptr<wa::WorkArea> RIC_CreaWorkArea();

}  // namespace recalc
