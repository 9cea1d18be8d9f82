#include "database/database_archive.h"

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/zip_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace database {

namespace {

const QString CrLf = QStringLiteral("\r\n");

vb::Error pathError(const QString& text, const QString& path) {
    return vb::Error(vb::ErrorCode::PathNotFound, text + QDir::toNativeSeparators(path));
}

const QString kWork = QStringLiteral(".VOR-archivio-");
const QString kLock = QStringLiteral(".lock");

// The lock of a run's private folder: a file beside it, locked (flock) while the run
// lasts. The system lets go of the lock when the process ends, however it ends, so a
// folder whose lock nobody holds is a killed run's.
class RunLock {
public:
    RunLock() = default;
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    ~RunLock() { release(); }

    // False when another process holds it, or when fresh and the file is there already.
    bool take(const QString& path, bool fresh) {
        release();
        m_name = QFile::encodeName(path);
        m_fd = ::open(m_name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | (fresh ? O_EXCL : 0), 0600);
        if (m_fd < 0)
            return false;
        // Still the file of that name once locked: another run's cleanup may have removed
        // it between the open and the lock.
        struct stat held {}, named {};
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(m_fd, &held) != 0 ||
            ::stat(m_name.constData(), &named) != 0 || held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
            release();
            return false;
        }
        return true;
    }
    // Removes the file, then lets go of the lock.
    void removeAndRelease() {
        if (m_fd >= 0)
            ::unlink(m_name.constData());
        release();
    }

private:
    void release() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    QByteArray m_name;
    int m_fd = -1;
};

// The private folder of one run. Its lock is taken before the folder is made and let go
// after the folder is removed.
class WorkFolder {
public:
    explicit WorkFolder(const QString& folder) {
        const QDir dir(folder);
        for (int attempt = 0; attempt < 16 && m_path.isEmpty(); ++attempt) {
            const QString name = kWork + QString::number(QRandomGenerator::global()->generate(), 16);
            if (!m_lock.take(dir.filePath(name + kLock), true))
                continue;
            if (!dir.mkdir(name)) {
                m_lock.removeAndRelease();
                break;
            }
            m_path = dir.filePath(name);
        }
        if (m_path.isEmpty())
            throw pathError(QStringLiteral("Impossibile creare la cartella di lavoro in "), folder);
    }
    ~WorkFolder() {
        QDir(m_path).removeRecursively();
        m_lock.removeAndRelease();
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    QString filePath(const QString& name) const { return QDir(m_path).filePath(name); }

private:
    RunLock m_lock;
    QString m_path;
};

}  // namespace

void removeStaleArchives(const QString& folder) {
    const QDir dir(folder);
    QStringList names;
    for (QString name : dir.entryList({kWork + QLatin1Char('*')},
                                      QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name.endsWith(kLock))
            name.chop(kLock.size());
        if (!names.contains(name))
            names << name;
    }
    for (const QString& name : names) {
        RunLock lock;
        // Held: an archive running now, here or in another process.
        if (!lock.take(dir.filePath(name + kLock), false))
            continue;
        QDir(dir.filePath(name)).removeRecursively();
        lock.removeAndRelease();
    }
}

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
        removeStaleArchives(archiveFolder);
        const WorkFolder work(archiveFolder);
        const QString partial = work.filePath(target.fileName());

        zipfile::Writer writer(partial);
        const int total = static_cast<int>(items.size());
        for (int i = 0; i < total; ++i) {
            const ArchiveItem& item = items[i];
            const QString source = QDir(folder).filePath(item.fileName);
            try {
                const QString copy = work.filePath(QString::number(i) + QStringLiteral(".copia"));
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
        std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(archivePath).toStdString(),
                                ec);
        if (ec)
            throw pathError(QStringLiteral("Impossibile scrivere il file "), archivePath);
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
