#pragma once

// The structure upgrade of a database file, as the start-up checks and the
// database-open operations call it. The files this program makes are created at
// their current structure, so the upgrade recognises a file whose tables and columns
// are all there and stamps the target version into its BADSI08 row; it changes no
// structure. A file whose structure is really older is left exactly as it is, so a
// later upgrade still finds it old.

#include <QString>

namespace modVORDBUpdate {

// Kind of file by its name: "VOR_DB.MDB" the internal database, a name beginning with
// "VOR" an account database, one beginning with "ZEL" a mortgage database; any other
// name does nothing. Failures show a box titled "VOR Update". Always returns 0.
long DB_Ruriridomento(const QString& cartella, const QString& file, const QString& major, const QString& minor,
                      const QString& data, const QString& majorNuovo, const QString& minorNuovo,
                      const QString& dataNuova, bool mostra);

}  // namespace modVORDBUpdate
