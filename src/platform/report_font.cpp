#include "platform/report_font.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFontDatabase>
#include <QStringList>

namespace report {

namespace {

// Arimo: the widths of Arial, figures of one width, SIL Open Font License (fonts/LICENCE.txt).
const QStringList kFontFiles = {QStringLiteral("Arimo-Regular.ttf"), QStringLiteral("Arimo-Bold.ttf"),
                                QStringLiteral("Arimo-Italic.ttf"), QStringLiteral("Arimo-BoldItalic.ttf")};
// Wine's Tahoma: Tahoma's widths, regular and bold, LGPL (fonts/LICENCE-Tahoma.txt).
const QStringList kWindowFontFiles = {QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf")};

struct FontState {
    QString folder;
    QString family;
    bool loaded = false;
};

FontState& state() {
    static FontState s;
    return s;
}

QString folderInUse() {
    const FontState& s = state();
    return s.folder.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts"))
                              : s.folder;
}

// Adds the files of a folder to the application's fonts: the family of the first loaded
// (empty when none is), and the paths of those that could not be loaded.
QString addFonts(const QString& folder, const QStringList& files, QStringList& missing) {
    QString family;
    for (const QString& name : files) {
        const QString path = QDir(folder).filePath(name);
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            missing << path;
        else if (family.isEmpty())
            family = families.first();
    }
    return family;
}

}  // namespace

QString loadFontFamily(const QString& folder) {
    QStringList missing;
    const QString family = addFonts(folder, kFontFiles, missing);
    if (family.isEmpty()) {
        qWarning().noquote() << QStringLiteral("The printouts' font was not found (%1): printing with the system's sans font.")
                                    .arg(missing.join(QStringLiteral(", ")));
        return QStringLiteral("Sans Serif");
    }
    if (!missing.isEmpty())
        qWarning().noquote() << QStringLiteral("Files of the printouts' font are missing: %1")
                                    .arg(missing.join(QStringLiteral(", ")));
    return family;
}

QString fontFamily() {
    FontState& s = state();
    if (!s.loaded) {
        s.family = loadFontFamily(folderInUse());
        s.loaded = true;
    }
    return s.family;
}

QString loadWindowFont() {
    QStringList missing;
    const QString family = addFonts(folderInUse(), kWindowFontFiles, missing);
    if (!missing.isEmpty())
        qWarning().noquote() << QStringLiteral("Files of the windows' font are missing: %1")
                                    .arg(missing.join(QStringLiteral(", ")));
    return family;
}

void setFontFolder(const QString& folder) {
    FontState& s = state();
    if (!s.loaded)
        s.folder = folder;
}

}  // namespace report
