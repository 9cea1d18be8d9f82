#pragma once

// The component rows of a complex closing movement (type 8, "CBX"): one row of
// rstMovimenti for each non-zero part of its VOR_CBX breakdown - debit and credit
// interest as type 2, charges as type 3, CMS as type 7 - carrying the movement's
// dates and MvB_ID. A component takes part in the computation only when type 8 is left
// out and its own type is not; so either the whole movement counts or its parts do.

#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/workarea.h"

#include <QString>

namespace engine {

// Called with the complex movement's own row current in rstMovimenti. Appends the
// component rows and counts each in rstTotaliTipo (charges under types 3 and 19).
// A failure shows the run-time error message ("Crea Righe CBX ") and returns; rows
// completed before it stay.
void RigheCBX_Crea(db::Connection& conto, long long mvbId, wa::WorkArea& rstMovimenti, wa::WorkArea& rstTotaliTipo,
                   const QString& sTipiMovimento, prompt::Prompt& prompt);

// Agrees the Lire and Euro amounts of a row booked on `booked`: when they differ by more
// than 0.0001 Euro, before 2002 the Euro becomes the converted Lire (4 decimals), from
// 2002 the Lire becomes the converted Euro (whole Lire), halves to even. Returns true
// when it changed one of them.
bool agreeLireEuro(vb::Date booked, double& lire, double& euro);

}  // namespace engine
