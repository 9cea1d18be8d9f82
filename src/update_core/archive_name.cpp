#include "update_core/archive_name.h"

#include <QDir>

namespace update {

ArchiveName readArchiveName(const QString& name, int currentYear) {
    ArchiveName a;
    a.version = name.mid(2, 1) + u'.' + name.mid(3, 1);
    if (name.size() == 14) {
        a.recognised = true;
        a.date = vb::ParseDate(QString(name.mid(8, 2) + u'/' + name.mid(6, 2) + u'/' + name.mid(4, 2)));
    } else if (name.size() == 12) {
        a.recognised = true;
        a.date = vb::ParseDate(QString(name.mid(6, 2) + u'/' + name.mid(4, 2) + u'/' + QString::number(currentYear)));
    }
    return a;
}

QStringList archivesIn(const QString& folder) {
    QDir dir(folder);
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    dir.setNameFilters({QStringLiteral("KX*.ZIP")});
    // Name filters of QDir ignore case by default, as the folder search of the archives does.
    QStringList names;
    for (const QString& e : dir.entryList())
        names << e.toUpper();
    names.sort();
    return names;
}

}  // namespace update
