#pragma once

// What both programs do first: the program's boxes and processes, Qt's own texts (dialog
// buttons, file and print dialogs) in Italian, like the program's, and the windows' font
// before the first window is built.

#include "platform/process_desktop.h"
#include "platform/prompt_qt.h"
#include "platform/report_font.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace app {

inline void startDesktopProgram(QTranslator& qtTexts) {
    prompt::useQtDialogs();
    process::useDesktop();
    report::loadWindowFont();
    if (qtTexts.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
}

}  // namespace app
