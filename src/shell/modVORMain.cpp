/*
 * Carries the program's start through a fixed series of steps, leaving what it builds in the
 * shared state for the windows that follow. The registry object and the environment come first,
 * then the screen question, the registry key and its values, the internal database, the other
 * support objects and the first window. A step that stops the start returns at once, so nothing
 * after it has run. The outcome goes back as a StartResult.
 */
#include "shell/modVORMain.h"

#include "platform/clock.h"
#include "platform/error.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "platform/workarea.h"
#include "shell/frmVORSplash.h"
#include "shell/modVORRegistry.h"
#include "support/ambiente.h"
#include "support/chiavi.h"
#include "support/messaggi.h"
#include "support/registro.h"
#include "support/utilita.h"

namespace modVORMain {

// Eight characters are enough for the separator and the name: "D:\vor\Project" ends in "\PROJECT"
// and matches, while "D:\MyProject" gives "YPROJECT" and is kept as it is.
QString ProgramFolder(const QString& executableFolder) {
    const QString tail = executableFolder.right(8).toUpper();
    if (tail == QLatin1String("\\PROJECT") || tail == QLatin1String("/PROJECT"))
        return DevelopmentFolder;
    return executableFolder;
}

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Step 2: true to go on.
bool screenAccepted(QSize screen) {
    // Both sides must be larger, so a screen of exactly 800x600 asks, and so does one of 1280x600.
    if (screen.width() > 800 && screen.height() > 600)
        return true;
    const QString text = QStringLiteral("Attenzione !!") + CrLf +
                         QStringLiteral("Rilevata una risoluzione dello schermo di %1x%2 pixel")
                             .arg(screen.width())
                             .arg(screen.height()) +
                         CrLf + QStringLiteral("La Risoluzione ottimale richiesta dal programma è 1024x768 pixel") +
                         CrLf + QStringLiteral("Si vuole proseguire comunque ?");
    return prompt::message(prompt::Icon::Exclamation, prompt::Buttons::YesNo, QStringLiteral("VOR"), text) ==
           prompt::Yes;
}

// FL_UPDATEDB as the number its text begins with; missing: written as 0.
std::int16_t readFlUpdateDB(const QString& key) {
    using namespace modVORRegistry;
    const QString text = Reg_Leggi(key, QStringLiteral("FL_UPDATEDB"), HKEY_CURRENT_USER).toString();
    if (text.trimmed().isEmpty()) {
        Reg_Scrivi(key, QStringLiteral("FL_UPDATEDB"), 0, REG_DWORD, HKEY_CURRENT_USER);
        return 0;
    }
    try {
        // Val takes the leading number, so "2 x" gives 2 and a text without one gives 0; "40000"
        // does not fit and goes to the catch.
        return vb::CInt(vb::Val(text));
    } catch (const vb::Error&) {
        return 1;  // beyond 16 bits: still not 0, so the upgrade is forced
    }
}

}  // namespace

StartResult Main(const QString& executableFolder, QSize screenPixels) {
    using namespace modVORRegistry;
    SharedState& s = shared();

    s.oRegistro = std::make_shared<support::Registro>();
    s.oAmbiente = std::make_shared<support::Ambiente>();

    if (!screenAccepted(screenPixels))
        return {false, 0};

    s.bAvvioCompleto = false;
    const QString folder = ProgramFolder(executableFolder);
    // The folder is part of the key, so copies of the program in different folders keep separate
    // values.
    s.sRegKey = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\") + folder;
    s.helpFile = folder + QStringLiteral("/VORHELP.CHM");

    // Both keys must exist before the writes below, since Reg_Scrivi stores nothing under a
    // missing key. The results are ignored, so a refused write does not stop the start.
    Reg_CreaChiave(s.sRegKey, HKEY_CURRENT_USER);
    Reg_CreaChiave(s.sRegKey, HKEY_LOCAL_MACHINE);
    Reg_Scrivi(s.sRegKey, QStringLiteral("LASTRUN"), vb::Today().toString(), REG_SZ, HKEY_LOCAL_MACHINE);
    s.nFlUpdateDB = readFlUpdateDB(s.sRegKey);
    Reg_Scrivi(s.sRegKey, QStringLiteral("DB_PATH"), folder, REG_SZ, HKEY_CURRENT_USER);

    s.oAmbiente->setPathProgramma(folder);
    if (s.oAmbiente->DB_ApriInterno() != 0) {
        prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                        QStringLiteral("Errori in avvio VOR (Controllare il DataBase Interno VOR_DB) in") + CrLf +
                            folder);
        return {false, 1};
    }

    s.oMessaggi = std::make_shared<support::Messaggi>();
    s.oUtilita = std::make_shared<support::Utilita>();
    s.oChiavi = std::make_shared<support::Chiavi>();

    // The launcher's activation may already end the program (an installation pending).
    if (!frmVORSplash::Show())
        return {false, 0};
    return {true, 0};
}

}  // namespace modVORMain
