#pragma once

// The services of other subsystems that the shell calls, each provided from
// app::wireSubsystems() (see service.h). The working windows are not here: the window
// table registers them (window_registry.h).

#include "shell/service.h"

#include <QString>

class QWidget;

namespace shell {

// ---- the folder and database chooser ----

// What the caller sets before showing the chooser.
struct DriveDirRequest {
    QString Titolo;     // caption text; empty keeps the design caption
    QString Disk;       // drive to show first
    QString Path;       // folder to show first
    QString File;       // file mode: name part of the pattern, wildcards allowed ("VOR_*")
    QString Fext;       // file mode: extension part, without the point ("MDB")
    bool dbW5 = false;  // preview the heading of the selected database
    bool bFile = true;  // true: a file is chosen; false: a folder
};

// What the caller reads after it has closed.
struct DriveDirResult {
    bool bSelected = false;  // the user confirmed a choice
    QString Disk;
    QString Path;  // the chosen folder, without a closing separator
    QString File;  // the chosen file name with its extension (file mode)
};

namespace services {

// ---- the launcher's choices: each shows its window modeless and returns it, or
// nullptr when it could not be shown (the launcher then stays as it is) ----
inline Service<QWidget*()> frmVORMain;     // bank side; closing it shows the launcher again
inline Service<QWidget*()> frmZELMain;     // mortgage side; its unload shows the launcher
inline Service<QWidget*()> frmVORServizi;  // services; its unload shows the launcher

// ---- the start-up checks ----

// Replaces the update-list program by a new copy left beside it. Never fails.
inline Service<void()> Nubex_Rurirido;
// Where no update-list program is installed: stores the version file at address into
// file in the background, whole or not at all. Never blocks; fails silently.
inline Service<void(const QString& address, const QString& file)> fetchVersionFile;
// Brings folder/file from the recorded version (major, minor, date "dd/mm/yyyy") to the
// target one. Shows its own errors and always returns 0; may set
// shared().bRitenuteRicreate when it re-created the withholding-tax table.
inline Service<long(const QString& cartella, const QString& file, const QString& major, const QString& minor,
                    const QString& data, const QString& majorNuovo, const QString& minorNuovo,
                    const QString& dataNuova, bool mostra)>
    DB_Ruriridomento;
// Reload of the standard reference data through the internal connection. A failure of
// its own statements raises vb::Error to the caller.
inline Service<void()> Tabelle_Standard;
// True when the shipped standard data file differs from the one the standard tables
// were loaded from.
inline Service<bool()> Tabelle_Standard_Diverse;
// Reload of the two standard withholding-tax rows; shows its own errors.
inline Service<void()> Ritenute_Standard;
// Registration of the standard annex titles; shows its own errors.
inline Service<void()> Allegati_Carica;

// ---- the print choosers ----

// The annex title editor of an application ("VOR"), shown modally over parent; what the
// user saved is in the annex catalogue when it returns.
inline Service<void(QWidget* parent, const QString& applicazione)> frmVORAllegatiSet;

// ---- the main window ----

// Shows the chooser modally and returns what the user chose; unprovided, nothing is selected.
inline Service<DriveDirResult(const DriveDirRequest&)> frmVORDriveDir;
// The mail compose window, shown modally over parent; it reads the mail hand-over of
// the shared state (aMailAllegati, sMailIndirizzo, sMailOggetto, sMailTesto).
inline Service<void(QWidget* parent)> frmVORMailSend;
// Run when the main window is activated: reads the version file of the update folder
// and offers a newer update (modal); may set bRurirido, bRicordaDopo or
// bRicordaProssima. Handles its own errors.
inline Service<void()> Ruriridomenti_Verifica;

}  // namespace services

}  // namespace shell
