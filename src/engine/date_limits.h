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
// are read through the movements' declaration (schema::dateEnds): a Null, a date out of
// the accepted range, of another form or of no day that would end the span is refused
// by name, never taken as a period's end nor passed over. With a period (both ends
// given) only the number of the movements booked in it is written, after every stored
// booking date is checked (schema::Tracciato_ControllaColonna).
// A failure (no database, a date refused) shows the standard error box (its operation
// `operazione`, "Estrazione Date Limite Contabili" when empty) and returns false; the
// outputs not yet written keep what they held (a date refused still gives the count,
// not the dates).
bool DateLimite_Contabili(db::Connection* conto, prompt::Prompt& prompt, vb::Date& primo, vb::Date& ultimo,
                          long& numero, std::optional<vb::Date> dal = {}, std::optional<vb::Date> al = {},
                          const QString& operazione = QString());
bool DateLimite_Valuta(db::Connection* conto, prompt::Prompt& prompt, vb::Date& primo, vb::Date& ultimo,
                       long& numero);

}  // namespace engine
