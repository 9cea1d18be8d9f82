#pragma once

// The standard reference data the program supplies to the internal database: the
// eight movement types and the two withholding-tax rates. Both are written through
// the environment's internal connection; the tables exist already.

namespace db {
class Connection;
}

namespace modVORTabelle {

// Empties and refills VOR_TipoMovimenti and VOR_Ritenute in one transaction. A
// failure leaves both tables as they were and raises vb::Error to the caller.
void Tabelle_Standard();
// The same on the given internal database (the build writes a fresh one this way).
void writeStandardTables(db::Connection& interno);

// Empties and refills VOR_Ritenute alone; a failure is shown (message 2025) and
// leaves the table as it was.
void Ritenute_Standard();

}  // namespace modVORTabelle
