#include "app/wiring.h"

#include "database/db_upgrade.h"
#include "database/frmVORServizi.h"
#include "mortgage/frmZELMain.h"
#include "reference/frmVORCausali.h"
#include "reference/standard_data.h"
#include "reports/annex_registration.h"
#include "shell/startup_hooks.h"
#include "shell/window_registry.h"
#include "update/nubex.h"
#include "database/frmVORDriveDir.h"

namespace app {

void wireSubsystems() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // One line per subsystem that offers windows or services to the shell.
    database::registerChooser();
    shell::registerWindow(shell::windowKey::CAUSALI, [](QWidget* parent) { return new frmVORCausali(parent); });

    // The services the launcher and its start-up checks call.
    shell::StartupHooks& startup = shell::startupHooks();
    startup.Nubex_Rurirido = modVORVersione::Nubex_Rurirido;                 // update
    startup.DB_Ruriridomento = modVORDBUpdate::DB_Ruriridomento;             // database
    startup.Tabelle_Standard = modVORTabelle::Tabelle_Standard;              // reference
    startup.Ritenute_Standard = modVORTabelle::Ritenute_Standard;            // reference
    startup.Allegati_Carica = modVORTabelle::Allegati_Carica;                // reports
    startup.frmZELMain = &frmZELMain::open;                                  // mortgage
    startup.frmVORServizi = &frmVORServizi::open;                            // database
}

}  // namespace app
