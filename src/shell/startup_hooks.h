#pragma once

// The services of other subsystems that the launcher and its start-up checks call.
// The shell cannot link those subsystems, so each registers its procedure here from
// app::wireSubsystems(). An empty hook is skipped, as if the service had nothing to do.

#include <QString>

#include <functional>

class QWidget;

namespace shell {

struct StartupHooks {
    // Replaces the update-list program by a new copy left beside it. Never fails.
    std::function<void()> Nubex_Rurirido;

    // Brings folder/file from the recorded version (major, minor, date "dd/mm/yyyy")
    // to the target one. Shows its own errors and always returns 0; may set
    // shared().bRitenuteRicreate when it re-created the withholding-tax table.
    std::function<long(const QString& cartella, const QString& file, const QString& major,
                       const QString& minor, const QString& data, const QString& majorNuovo,
                       const QString& minorNuovo, const QString& dataNuova, bool mostra)>
        DB_Ruriridomento;

    // Reload of the standard reference data through the internal connection. A failure
    // of its own statements raises vb::Error to the caller.
    std::function<void()> Tabelle_Standard;
    // Reload of the two standard withholding-tax rows; shows its own errors.
    std::function<void()> Ritenute_Standard;
    // Registration of the standard annex titles; shows its own errors.
    std::function<void()> Allegati_Carica;

    // Windows the launcher shows modeless. Each returns the window shown, or nullptr
    // when it could not be shown (the launcher then stays as it is).
    std::function<QWidget*()> frmZELMain;     // mortgage side; its unload shows the launcher
    std::function<QWidget*()> frmVORServizi;  // services; its unload shows the launcher
};

StartupHooks& startupHooks();

}  // namespace shell
