#include "database/database_archive.h"

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/folder_removal.h"
#include "platform/zip_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

namespace database {

namespace {

const QString CrLf = QStringLiteral("\r\n");

vb::Error pathError(const QString& text, const QString& path) {
    return vb::Error(vb::ErrorCode::PathNotFound, text + QDir::toNativeSeparators(path));
}

const QString kWork = QStringLiteral(".VOR-archivio-");
const QString kLock = QStringLiteral(".lock");

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the folder open on fd: emptied through the descriptor, wherever it is now,
// and its name removed only while the name is still that folder.
void removeFolder(const QByteArray& path, int fd) {
    struct stat held {}, named {};
    if (::fstat(fd, &held) != 0)
        return;
    files::emptyFolderAt(fd);
    if (::lstat(path.constData(), &named) == 0 && S_ISDIR(named.st_mode) && sameFile(named, held))
        ::rmdir(path.constData());
}

// The lock of a run's private folder: a file beside it, locked (flock) while the run
// lasts. The system lets go of the lock when the process ends, however it ends, so a
// folder whose lock nobody holds is a killed run's.
class RunLock {
public:
    RunLock() = default;
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;
    ~RunLock() { release(); }

    // False when another process holds it, when the name is not a plain file, or when
    // fresh and the file is there already. A link is never followed.
    bool take(const QString& path, bool fresh) {
        release();
        m_name = QFile::encodeName(path);
        m_fd = ::open(m_name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (fresh ? O_EXCL : 0),
                      0600);
        if (m_fd < 0)
            return false;
        // Still the file of that name once locked: another run's cleanup may have removed
        // it between the open and the lock.
        struct stat held {}, named {};
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(m_fd, &held) != 0 || !S_ISREG(held.st_mode) ||
            ::lstat(m_name.constData(), &named) != 0 || !sameFile(held, named)) {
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

// The private folder of one run, readable by this user only. Its lock is taken before
// the folder is made and let go after the folder is removed; the folder is held open
// from its making, so that only it is ever emptied.
class WorkFolder {
public:
    explicit WorkFolder(const QString& folder) {
        const QDir dir(folder);
        for (int attempt = 0; attempt < 16 && m_fd < 0; ++attempt) {
            const QString name = kWork + QString::number(QRandomGenerator::global()->generate(), 16);
            if (!m_lock.take(dir.filePath(name + kLock), true))
                continue;
            m_path = dir.filePath(name);
            const QByteArray path = QFile::encodeName(m_path);
            if (::mkdir(path.constData(), 0700) != 0) {
                m_lock.removeAndRelease();
                break;
            }
            m_fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat st {};
            if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || st.st_uid != ::geteuid()) {
                // Not the folder just made: left to the next cleanup, which never enters it.
                if (m_fd >= 0)
                    ::close(m_fd);
                m_fd = -1;
                m_lock.removeAndRelease();
                break;
            }
        }
        if (m_fd < 0)
            throw pathError(QStringLiteral("Impossibile creare la cartella di lavoro in "), folder);
    }
    ~WorkFolder() {
        removeFolder(QFile::encodeName(m_path), m_fd);
        ::close(m_fd);
        m_lock.removeAndRelease();
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    QString filePath(const QString& name) const { return QDir(m_path).filePath(name); }

private:
    RunLock m_lock;
    QString m_path;
    int m_fd = -1;
};

// The mode a new file takes: 0666 less the process's umask, read without changing it where
// the system tells it (setting it to read it back would race with other threads' files).
mode_t newFileMode() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return 0666 & ~static_cast<mode_t>(mask);
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Makes an empty file readable by this user only: the one the archive is written over
// until it is complete, or a database's copy. Returns the mode a new file made there takes
// (the umask's), the archive's once complete. `archive` names it in the message.
mode_t createPrivateFile(const QString& path, const QString& archive) {
    const QByteArray name = QFile::encodeName(path);
    // Created private: made with the umask's mode and changed after, a run killed between
    // the two would leave a database's copy readable by others.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        throw pathError(QStringLiteral("Impossibile creare il file "), archive);
    return newFileMode();
}

// False when the file is not there (an archive with no entry is not written).
bool setMode(const QString& path, mode_t mode) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool ok = fd >= 0 && ::fchmod(fd, mode) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok;
}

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
        // A run's lock is always a plain file: any other lock name is no run's.
        const QByteArray lockPath = QFile::encodeName(dir.filePath(name + kLock));
        struct stat st {};
        if (::lstat(lockPath.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
            if (S_ISDIR(st.st_mode))
                ::rmdir(lockPath.constData());
            else
                ::unlink(lockPath.constData());
        }
        RunLock lock;
        // Held: an archive running now, here or in another process.
        if (!lock.take(dir.filePath(name + kLock), false))
            continue;
        files::removeEntry(dir.filePath(name));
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
                               const QString& archivePath, engine::ProgressSink& progress) {
    ArchiveResult result;
    std::optional<vb::Error> stopped;
    result.added.assign(items.size(), false);
    QStringList paths;
    ArchiveResult::Stage stage = ArchiveResult::Stage::Folder;
    try {
        const QFileInfo target(archivePath);
        const QString archiveFolder = target.absolutePath();
        if (!QFileInfo(archiveFolder).isDir() && !QDir().mkdir(archiveFolder))
            throw pathError(QStringLiteral("Impossibile creare la cartella "), archiveFolder);
        stage = ArchiveResult::Stage::Create;
        removeStaleArchives(archiveFolder);
        const WorkFolder work(archiveFolder);
        const QString partial = work.filePath(target.fileName());
        const mode_t finished = createPrivateFile(partial, archivePath);

        // Written over the private file, the archive keeps its mode until complete.
        zipfile::Writer writer(partial);
        const int total = static_cast<int>(items.size());
        for (int i = 0; i < total; ++i) {
            const ArchiveItem& item = items[i];
            const QString source = QDir(folder).filePath(item.fileName);
            try {
                const QString copy = work.filePath(QString::number(i) + QStringLiteral(".copia"));
                // Made first, this user's alone: the copy and the journal SQLite makes beside
                // it take its mode, and a killed run may leave either.
                createPrivateFile(copy, source);
                db::Connection::open(source, db::Connection::Mode::ReadOnly)->backupTo(copy);
                writer.add(copy, item.fileName, item.descrizione);
                result.added[i] = true;
                paths << QDir::toNativeSeparators(source);
            } catch (const vb::Error& e) {
                stopped = e;
                result.failedItem = i;
                break;
            }
            progress.progress(i + 1, total, {});
        }
        // Stopped before any database went in: no archive, and none of that name replaced.
        if (stopped && paths.isEmpty()) throw *stopped;
        stage = ArchiveResult::Stage::Close;
        writer.close();
        std::error_code ec;
        if (!setMode(partial, finished))
            throw pathError(QStringLiteral("Impossibile scrivere il file "), archivePath);
        std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(archivePath).toStdString(),
                                ec);
        if (ec)
            throw pathError(QStringLiteral("Impossibile scrivere il file "), archivePath);
    } catch (const vb::Error& e) {
        result.failure = e.description();
        result.failureNumber = e.number();
        result.stage = stopped && stage == ArchiveResult::Stage::Create ? ArchiveResult::Stage::Add : stage;
        result.added.assign(items.size(), false);
        return result;
    }
    result.count = static_cast<int>(paths.size());
    result.elenco = archiveList(paths);
    if (stopped) {
        result.failure = stopped->description();
        result.failureNumber = stopped->number();
        result.stage = ArchiveResult::Stage::Add;
    }
    return result;
}

}  // namespace database
