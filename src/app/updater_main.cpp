// The updater VOR_Rurirido: started by the launcher when an installation is pending,
// or from the services window; installs update archives into its program folder.

#include "app/program_start.h"
#include "platform/application_qt.h"
#include "shell/modVORMain.h"
#include "updater/frmVORRuriridomenti.h"
#include "updater/install.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char** argv) {
    prompt::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(modVORMain::UpdaterFile);
    QTranslator qtTexts;
    app::startDesktopProgram(qtTexts);

    const updater::Cartelle cartelle{modVORMain::ProgramFolder(QCoreApplication::applicationDirPath())};
    // Before anything else: an installation cut short puts back every file it replaced,
    // unless another updater is installing now.
    updater::Avvio(cartelle);

    auto* list = new frmVORRuriridomenti(cartelle, updater::FirmaDelProduttore);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->show();
    return app.exec();
}
