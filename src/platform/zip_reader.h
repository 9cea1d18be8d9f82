#pragma once

// The reading half of zip archives, for archives that come from outside: every entry is
// checked and inflated into a private folder first, and only a wholly good archive lands
// in the destination. An archive is refused whole, nothing written, when any entry
// - has an absolute name ("/x", "\x", a drive such as "C:x"), a ".." part with either
//   separator, or in its name as stored a control character: ASCII or C1 (U+0080 to
//   U+009F), a direction override (U+202A to U+202E, U+2066 to U+2069) or a NUL, which
//   the library would cut the name at;
// - is a link or anything but a file or a folder;
// - repeats another entry's name without regard to case;
// - is encrypted or damaged (bad CRC, truncated archive);
// - breaks a size limit: bytes per entry, bytes in all, number of entries, or the
//   inflation ratio, counted while inflating and never taken from the headers.
// Backslashes in names count as folder separators; entries in folders land in
// sub-folders of the destination. The archive is read once, whole: what is checked and
// what is written are the same bytes, whatever happens to the file meanwhile.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zipfile {

struct Limits {
    qint64 maxEntryBytes = qint64(1) << 30;  // 1 GiB
    qint64 maxTotalBytes = qint64(4) << 30;  // 4 GiB
    int maxEntries = 10000;
    // inflated bytes per compressed byte, once an entry passes ratioFloorBytes
    double maxRatio = 1000.0;
    qint64 ratioFloorBytes = qint64(1) << 20;
    qint64 maxArchiveBytes = qint64(1) << 30;  // the archive file itself
};

// The bytes of an archive file, read at one open, for a caller that checks them (a
// signature) before extracting them. Raises vb::Error when the file cannot be read or
// is larger than maxArchiveBytes.
QByteArray load(const QString& archive, const Limits& limits = {});

// Extracts every entry of the archive into folder (made when missing), replacing files
// of the same name. Returns the entries' names as written (folders with "/"), files
// only. Raises vb::Error naming the archive and the cause; then nothing was written.
QStringList extractAll(const QString& archive, const QString& folder, const Limits& limits = {});
// The same from the archive's bytes (see load); archive names it in messages. digests,
// when given, receives the SHA-256 of each file's bytes as inflated, by its name as
// written: what a caller checks the files against before it uses them.
QStringList extractAll(const QByteArray& bytes, const QString& archive, const QString& folder,
                       const Limits& limits = {}, QHash<QString, QByteArray>* digests = nullptr);

// Extracts the one entry whose name (a file name alone) matches, without regard to
// case, into folder, written whole or not at all. The other entries are checked for
// names only. Returns false when the archive holds no such entry; raises vb::Error on a
// refused archive or a failed write.
bool extractOne(const QString& archive, const QString& entryName, const QString& folder,
                const Limits& limits = {});

// Removes the private folders that extractions into folder left when they were killed
// part way, never following a link: a leftover that is a link, or a file, is unlinked;
// a folder is emptied and removed only when it is this user's. Only while no
// extraction into folder runs.
void removeLeftovers(const QString& folder);

}  // namespace zipfile
