/*
 * Starts the desktop program: wires windows and services, runs the start procedure, and enters the
 * event loop only if that reports itself running.
 */
#include "app/program_start.h"
#include "platform/application_qt.h"
#include "app/wiring.h"
#include "shell/modVORMain.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTranslator>
#include <QScreen>

int main(int argc, char** argv) {
    prompt::GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VOR"));
    QTranslator qtTexts;
    app::startDesktopProgram(qtTexts);
    app::wireSubsystems();

    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, Main receives the invalid default QSize, -1 by -1.
    const QSize pixels = screen ? screen->size() : QSize();
    const modVORMain::StartResult start = modVORMain::Main(QCoreApplication::applicationDirPath(), pixels);
    if (!start.running)
        return start.exitCode;
    return app.exec();
}
