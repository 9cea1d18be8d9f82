#pragma once

// The structure upgrade of a database file, as the start-up checks and the
// database-open operations call it. The kind of file comes from its name, the steps
// from the pair of versions (db_upgrade_steps.h). The run is all or nothing: a copy
// "<file>.<major>_<minor>.BAK" is made beside the file first, then the steps and the
// version stamp run in one transaction, committed only when the deciding step
// finished, no fill failed and (for the current version) every table and column of
// the kind is there; otherwise nothing changes and one box says so.

#include <QString>

namespace modVORDBUpdate {

// "VOR_DB.MDB" in any case is the internal database, a name beginning with "VOR" an
// account database, with "ZEL" a mortgage database; any other name does nothing.
// Returns 0 when the file was upgraded and stamped; otherwise non-zero (no steps for
// the versions, a failure, the run undone, no version row to stamp).
long DB_Ruriridomento(const QString& cartella, const QString& file, const QString& major, const QString& minor,
                      const QString& data, const QString& majorNuovo, const QString& minorNuovo,
                      const QString& dataNuova, bool mostra);

}  // namespace modVORDBUpdate
