#include "platform/report_font.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFontDatabase>
#include <QStringList>

namespace report {

namespace {

// Arimo: the widths of Arial, figures of one width, SIL Open Font License (fonts/LICENCE.txt).
constexpr const char* kFontFiles[] = {"Arimo-Regular.ttf", "Arimo-Bold.ttf", "Arimo-Italic.ttf",
                                      "Arimo-BoldItalic.ttf"};

struct FontState {
    QString folder;
    QString family;
    bool loaded = false;
};

FontState& state() {
    static FontState s;
    return s;
}

}  // namespace

QString loadFontFamily(const QString& folder) {
    QString family;
    QStringList missing;
    for (const char* name : kFontFiles) {
        const QString path = QDir(folder).filePath(QLatin1String(name));
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            missing << path;
        else if (family.isEmpty())
            family = families.first();
    }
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
        const QString folder = s.folder.isEmpty()
                                   ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts"))
                                   : s.folder;
        s.family = loadFontFamily(folder);
        s.loaded = true;
    }
    return s.family;
}

void setFontFolder(const QString& folder) {
    FontState& s = state();
    if (!s.loaded)
        s.folder = folder;
}

}  // namespace report
