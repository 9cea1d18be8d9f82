#include "database/database_archive.h"

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/zip_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <filesystem>

namespace database {

namespace {

const QString CrLf = QStringLiteral("\r\n");

vb::Error pathError(const QString& text, const QString& path) {
    return vb::Error(vb::ErrorCode::PathNotFound, text + QDir::toNativeSeparators(path));
}

}  // namespace

QString archiveList(const QStringList& paths) {
    QString lines;
    for (const QString& p : paths)
        lines += p + CrLf;
    return paths.size() <= 1 ? QStringLiteral("Archivo VOR: ") + lines : QStringLiteral("Archivi VOR: ") + CrLf + lines;
}

ArchiveResult archiveDatabases(const QString& folder, const std::vector<ArchiveItem>& items,
                               const QString& archivePath, engine::ProgressSink& progress,
                               const NotArchived& notArchived) {
    ArchiveResult result;
    result.added.assign(items.size(), false);
    QStringList paths;
    try {
        const QFileInfo target(archivePath);
        const QString archiveFolder = target.absolutePath();
        if (!QFileInfo(archiveFolder).isDir() && !QDir().mkdir(archiveFolder))
            throw pathError(QStringLiteral("Impossibile creare la cartella "), archiveFolder);
        QTemporaryFile privateFile(archivePath + QStringLiteral(".XXXXXX"));
        if (!privateFile.open())
            throw pathError(QStringLiteral("Impossibile creare il file "), archivePath);
        privateFile.close();
        QTemporaryDir copies;
        if (!copies.isValid())
            throw pathError(QStringLiteral("Impossibile creare la cartella temporanea "), QDir::tempPath());

        zipfile::Writer writer(privateFile.fileName());
        const int total = static_cast<int>(items.size());
        for (int i = 0; i < total; ++i) {
            const ArchiveItem& item = items[i];
            const QString source = QDir(folder).filePath(item.fileName);
            try {
                const QString copy = copies.filePath(QString::number(i));
                db::Connection::open(source, db::Connection::Mode::ReadOnly)->backupTo(copy);
                writer.add(copy, item.fileName, item.descrizione);
                result.added[i] = true;
                paths << QDir::toNativeSeparators(source);
            } catch (const vb::Error& e) {
                if (notArchived)
                    notArchived(item.fileName, e);
            }
            progress.progress(i + 1, total, {});
        }
        writer.close();
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(privateFile.fileName()).toStdString(),
                                QFile::encodeName(archivePath).toStdString(), ec);
        if (ec)
            throw pathError(QStringLiteral("Impossibile scrivere il file "), archivePath);
        privateFile.setAutoRemove(false);
    } catch (const vb::Error& e) {
        result.failure = e.description();
        result.added.assign(items.size(), false);
        return result;
    }
    result.count = static_cast<int>(paths.size());
    result.elenco = archiveList(paths);
    return result;
}

}  // namespace database
