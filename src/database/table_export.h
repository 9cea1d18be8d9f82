#pragma once

// Export of one table of the open account database to a text file: a line of the
// field names, then one line per row, values separated by ";", lines ended by CR LF,
// UTF-8. A value holding ";", a double quote or a line break is written between double
// quotes with its quotes doubled, so every line keeps its columns. Null is written
// as nothing; every other value in the database layer's text form.

#include <QString>

namespace modVORDBUpdate {

// Writes every row of `table` of the open account database (read on a read-only
// connection of its own) to fileName; an empty fileName becomes the table's name in
// the current folder and is handed back. Only a table of the account database is
// accepted (compared without regard to case). A table without rows writes no file and
// leaves one of that name as it was. The file is written beside its place and put
// there only once complete, so a failure leaves any earlier file whole.
// Returns 0, or the error number of the failure (nothing is shown).
long Tabella_Esporta(const QString& table, QString& fileName);

}  // namespace modVORDBUpdate
