#pragma once

// The span of the account's movements: first and last date and how many there are,
// by booking date or by value date, over the whole table whatever the type.

#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/vb.h"

#include <optional>

namespace engine {

// conto: the open account database, nullptr when none is open.
// With no movement the three outputs keep the caller's values. The first and last date
// are those inside the accepted range (schema/date_bounds.h): a date outside it, which
// the runs refuse, never becomes a period's end; with none inside they keep the
// caller's values. With a period (both ends given) only the number of the movements
// booked in it is written.
// A failure (no database, a movement without the date) shows the standard error box
// (its operation `operazione`, "Estrazione Date Limite Contabili" when empty) and
// returns false; the outputs not yet written keep what they held (a movement without
// the date still gives the count, not the dates).
bool DateLimite_Contabili(db::Connection* conto, prompt::Prompt& prompt, vb::Date& primo, vb::Date& ultimo,
                          long& numero, std::optional<vb::Date> dal = {}, std::optional<vb::Date> al = {},
                          const QString& operazione = QString());
bool DateLimite_Valuta(db::Connection* conto, prompt::Prompt& prompt, vb::Date& primo, vb::Date& ultimo,
                       long& numero);

}  // namespace engine
