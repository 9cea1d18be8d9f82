/*
 * Deletes a directory tree through descriptors and single entry names rather than full paths. Two
 * functions call each other: one removes an entry, the other lists a folder and hands each name
 * back with the depth reached. Failures don't stop the walk; they come back as false.
 */
#include "platform/folder_removal.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace files {

namespace {

// Deeper than any folder a run makes; what lies deeper stays.
constexpr int kMaxDepth = 32;

bool emptyFolder(int fd, int depth);

bool removeEntry(int parent, const char* name, int depth) {
    struct stat seen {};
    // An entry that has already gone counts as removed.
    if (::fstatat(parent, name, &seen, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(seen.st_mode))
        return ::unlinkat(parent, name, 0) == 0;
    if (seen.st_uid == ::geteuid() && depth < kMaxDepth) {
        const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat opened {};
        // The name may have been given to another folder since fstatat, so device and inode must
        // match before anything inside is deleted.
        const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino;
        if (same)
            emptyFolder(fd, depth + 1);
        ::close(fd);
        if (!same)
            return false;
    }
    // The result of emptying is not needed: rmdir refuses a folder that still holds something,
    // which gives false here.
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

bool emptyFolder(int fd, int depth) {
    // The listing reads through a descriptor of its own, so fd stays open for the caller.
    const int listing = ::dup(fd);
    if (listing < 0)
        return false;
    // On success the stream owns listing and closedir closes it. The dup shares its read offset
    // with fd, hence the rewind.
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return false;
    }
    ::rewinddir(dir);
    // Names are collected first, so nothing is unlinked while readdir is still running.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    ::closedir(dir);
    bool ok = true;
    // removeEntry stands left of &&, so it still runs after an earlier failure.
    for (const std::string& n : names)
        ok = removeEntry(fd, n.c_str(), depth) && ok;
    return ok;
}

}  // namespace

bool removeEntryAt(int parent, const char* name) { return removeEntry(parent, name, 0); }

bool emptyFolderAt(int fd) { return emptyFolder(fd, 0); }

bool removeEntry(const QString& path) {
    const QFileInfo info(path);
    const int parent = ::open(QFile::encodeName(info.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return false;
    const bool ok = removeEntryAt(parent, QFile::encodeName(info.fileName()).constData());
    ::close(parent);
    return ok;
}

}  // namespace files
