#pragma once

// What both programs do first: the program's boxes and processes, and Qt's own texts
// (dialog buttons, file and print dialogs) in Italian, like the program's.

#include "platform/process_desktop.h"
#include "platform/prompt_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

inline void startDesktopProgram(QTranslator& qtTexts) {
    prompt::useQtDialogs();
    process::useDesktop();
    if (qtTexts.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
}

}  // namespace app
