#pragma once

// The update check run at each activation of the bank side's main window, and the
// version file it reads: the first line of RURIRIDO.TXT in the list folder names the
// newest update archive (update_core/version_file.h).

#include "update_core/version_file.h"

#include <QString>

#include <optional>

namespace modVORVersione {

// The archive the version file announces when it is newer than the program and not in
// the update log VOR_Patch; creates the update folder RURIRIDO of the program folder
// first when it is missing. Raises on a file or database error.
std::optional<update::Announcement> Ruriridomento_Annunciato();

// Offers the announced archive (frmVORCheckUpdate, modal), which may set bRurirido or
// bRicordaProssima. Silent: any error ends the check without a word.
void Ruriridomenti_Verifica();

// Stores the version file at address into file on a thread of its own, whole or not at
// all; one at a time, a call while one runs does nothing. Stopped at the program's end.
void fetchVersionFile(const QString& address, const QString& file);
// Waits for the fetch under way, if any.
void waitForVersionFile();

}  // namespace modVORVersione
