#include "app/wiring.h"
#include "shell/modVORMain.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VOR"));
    app::wireSubsystems();

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize pixels = screen ? screen->size() : QSize();
    const modVORMain::StartResult start = modVORMain::Main(QCoreApplication::applicationDirPath(), pixels);
    if (!start.running)
        return start.exitCode;
    return app.exec();
}
