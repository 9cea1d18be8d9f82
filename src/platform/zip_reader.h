#pragma once

// The reading half of zip archives, for archives that come from outside: every entry is
// checked and inflated into a private folder first, and only a wholly good archive lands
// in the destination. An archive is refused whole, nothing written, when any entry
// - has an absolute name ("/x", "\x", a drive such as "C:x"), a ".." part with either
//   separator, or a control character in its name;
// - is a link or anything but a file or a folder;
// - repeats another entry's name without regard to case;
// - is encrypted or damaged (bad CRC, truncated archive);
// - breaks a size limit: bytes per entry, bytes in all, number of entries, or the
//   inflation ratio, counted while inflating and never taken from the headers.
// Backslashes in names count as folder separators; entries in folders land in
// sub-folders of the destination.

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
};

// Extracts every entry of the archive into folder (made when missing), replacing files
// of the same name. Returns the entries' names as written (folders with "/"), files
// only. Raises vb::Error naming the archive and the cause; then nothing was written.
QStringList extractAll(const QString& archive, const QString& folder, const Limits& limits = {});

// Extracts the one entry whose name (a file name alone) matches, without regard to
// case, into folder, written whole or not at all. The other entries are checked for
// names only. Returns false when the archive holds no such entry; raises vb::Error on a
// refused archive or a failed write.
bool extractOne(const QString& archive, const QString& entryName, const QString& folder,
                const Limits& limits = {});

}  // namespace zipfile
