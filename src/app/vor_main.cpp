#include "app/wiring.h"
#include "platform/process_desktop.h"
#include "platform/prompt_qt.h"
#include "shell/modVORMain.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <QScreen>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VOR"));
    prompt::useQtDialogs();
    process::useDesktop();
    // Qt's own texts (dialog buttons, file and print dialogs) in Italian, like the program's.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    app::wireSubsystems();

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize pixels = screen ? screen->size() : QSize();
    const modVORMain::StartResult start = modVORMain::Main(QCoreApplication::applicationDirPath(), pixels);
    if (!start.running)
        return start.exitCode;
    return app.exec();
}
