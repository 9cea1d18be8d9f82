#pragma once

// The program's start procedure, beside its shared state (shared_state.h).

#include "shell/shared_state.h"

#include <QSize>
#include <QString>

namespace modVORMain {

// ---- start ----

// The two executables of the program folder (the main program and the updater), found
// there without regard to case.
inline const QString ProgramFile = QStringLiteral("VOR");
inline const QString UpdaterFile = QStringLiteral("VOR_Rurirido");
// The updater a completed installation extracted into RURIRIDO\TEMP is known by the
// SHA-256 of the bytes it extracted, written in hexadecimal in this file of
// RURIRIDO\SALVA, beside the installation's journal. The start installs TEMP's updater
// only when its bytes have that hash.
inline const QString UpdaterRecord = QStringLiteral("AGGIORNATORE.SHA256");

// The fixed program folder used when the program runs from a development folder.
inline const QString DevelopmentFolder = QStringLiteral("C:\\Progetto_VOR");

// The program folder: the executable's folder as obtained, or DevelopmentFolder when
// that ends in "\PROJECT" (or "/PROJECT"), in any case.
QString ProgramFolder(const QString& executableFolder);

struct StartResult {
    bool running = false;  // the first window is shown: run the event loop
    int exitCode = 0;      // when not running: 0 the user chose to stop, 1 start-up failed
};

// The start procedure: screen check, program folder, installation key and values,
// the internal database, the support objects, the first window.
StartResult Main(const QString& executableFolder, QSize screenPixels);

}  // namespace modVORMain
