#pragma once

// The standard annex titles of the printable reports, registered in the annex
// catalogue VOR_Allegati of the internal database at start-up.

namespace modVORTabelle {

// Registers every standard title through the internal connection: a missing row is
// added with the standard title and number as the user's own; an existing row (found
// by its code, without regard to case) gets the standard values again but keeps the
// title and number the user set. Each failure shows its box and the next title goes on.
void Allegati_Carica();

}  // namespace modVORTabelle
