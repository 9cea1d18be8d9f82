#include "update/nubex.h"

#include "platform/process.h"
#include "shell/modVORComune.h"
#include "support/ambiente.h"

#include <QDir>
#include <QFile>

namespace modVORVersione {

namespace {

// The folder's entry named like `name` without regard to case, or name as given.
QString onDisk(const QDir& dir, const QString& name) {
    for (const QString& e : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return dir.filePath(name);
}

}  // namespace

void Nubex_Rurirido() {
    try {
        const QDir p(support::Ambiente().PathProgramma());
        if (!modVORComune::File_Esiste(p.path(), QStringLiteral("NUBEX.NEW")))
            return;
        const QString fresh = onDisk(p, QStringLiteral("NUBEX.NEW"));
        const QString program = onDisk(p, QStringLiteral("NUBEX.EXE"));
        // Every running copy of this folder's program is stopped, the one an earlier run
        // left running too: found by its executable, only this user's.
        process::stopAll(program);
        // The old program goes first; after a failed copy the new one stays for the next
        // start, which tries again.
        QFile::remove(program);
        if (modVORComune::File_Copia(fresh, program) == 0)
            QFile::remove(fresh);
    } catch (...) {
    }
}

}  // namespace modVORVersione
