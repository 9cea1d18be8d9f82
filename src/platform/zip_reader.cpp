/*
 * Reads zip archives held whole in memory and places their files in a folder. load brings in the
 * bytes, openArchive hands them to libzip, survey checks the entries' names, kinds and count, and
 * only then does inflate turn entries into files. The same buffer backs the library handle and the
 * separate reading of the central directory, so it must outlive the handle. extractAll goes
 * through a staging folder and renames from there, while extractOne writes a single file through
 * QSaveFile. removeLeftovers clears staging folders that a killed run could not delete itself.
 */
#include "platform/zip_reader.h"

#include "platform/error.h"
#include "platform/folder_removal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <zip.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zipfile {

namespace {

// The private folder an extraction inflates into, beside the destination's files.
const QString kStaging = QStringLiteral(".estrazione-");

// A refusal carries the same error code as the failed reads and writes below, so a caller can tell
// them apart only by the text.
vb::Error refused(const QString& archive, const QString& cause) {
    return vb::Error(vb::ErrorCode::PathNotFound,
                     QStringLiteral("Archivio %1 rifiutato: %2").arg(QDir::toNativeSeparators(archive), cause));
}

// zip_discard closes without writing anything back, which suits an archive opened read-only, and
// it also frees the source the archive took over.
struct ArchiveCloser {
    void operator()(::zip* z) const { zip_discard(z); }
};
using ArchivePtr = std::unique_ptr<::zip, ArchiveCloser>;

// An entry handle depends on its archive, so an EntryPtr must be gone before the ArchivePtr it
// came from; inflate keeps its own local for that reason.
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using EntryPtr = std::unique_ptr<zip_file_t, EntryCloser>;

struct Entry {
    // The library's own position for the entry; inflate opens by it, so a name is never looked up
    // a second time.
    zip_uint64_t index = 0;
    QString name;  // backslashes made slashes; a folder keeps its trailing "/"
    bool folder = false;
    // Stays 0 when the headers give no compressed size; the ratio check in inflate then counts it
    // as 1.
    qint64 compressed = 0;
    qint64 declared = -1;  // the size its headers give; -1 when they give none
};

// The source reads straight from bytes without copying them (the 0 argument also means the library
// does not free them), so the caller must keep bytes alive and unchanged as long as the returned
// handle. ZIP_CHECKCONS makes the library compare the directory with the local headers and refuse
// an archive where they disagree.
ArchivePtr openArchive(const QByteArray& bytes, const QString& path) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    ::zip* z = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!z) {
        // An opened archive owns its source, but after a failed open it is still ours to free.
        if (source)
            zip_source_free(source);
        // The text belongs to the error object, so it is copied into a QString before
        // zip_error_fini releases it.
        const QString cause = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw refused(path, cause);
    }
    zip_error_fini(&error);
    return ArchivePtr(z);
}

// ---- the names as the central directory stores them ----
// The library hands names out as C strings, so a name holding a NUL reaches it cut
// short ("p\0wn.RPT" reads "p"). The directory is read here to see them whole.

struct StoredName {
    QByteArray name;
    QByteArray unicodeName;  // of an Info-ZIP Unicode Path field (0x7075), which the library prefers
    bool hasUnicodeName = false;
};

// Reads width bytes at position at, lowest byte first, as zip stores its numbers. The loop starts
// from the highest byte: 34 12 with width 2 gives 0x12, then 0x1234. There is no range check here,
// so callers make sure the field lies inside b.
quint64 little(const QByteArray& b, qint64 at, int width) {
    quint64 v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// The central directory's records from the one whose end record starts at eocd;
// nothing when they do not read as records.
std::optional<std::vector<StoredName>> recordsOf(const QByteArray& b, qint64 eocd) {
    // eocd must leave room for the 22 fixed bytes of an end record, which storedNames ensures.
    // Within it the entry count stands at 10, the directory's size at 12 and its offset at 16.
    const qint64 size = b.size();
    quint64 count = little(b, eocd + 10, 2);
    quint64 offset = little(b, eocd + 16, 4);
    // A field filled with ones means that the real value did not fit and stands in the ZIP64
    // record; one such field among the three is enough to go there.
    if (count == 0xFFFF || offset == 0xFFFFFFFF || little(b, eocd + 12, 4) == 0xFFFFFFFF) {
        // ZIP64: its locator stands just before the end record
        const qint64 locator = eocd - 20;
        if (locator < 0 || b.mid(locator, 4) != QByteArrayLiteral("PK\x06\x07"))
            return std::nullopt;
        // The locator holds the ZIP64 end record's position at byte 8. That record has 56 fixed
        // bytes, with the entry count at 32 and the directory offset at 48.
        const quint64 record = little(b, locator + 8, 8);
        if (record + 56 > static_cast<quint64>(size) ||
            b.mid(static_cast<qint64>(record), 4) != QByteArrayLiteral("PK\x06\x06"))
            return std::nullopt;
        count = little(b, static_cast<qint64>(record) + 32, 8);
        offset = little(b, static_cast<qint64>(record) + 48, 8);
    }
    // A directory record takes at least 46 bytes, so a count beyond size / 46 cannot be true: 1000
    // bytes hold 21 records at most. Checking this first keeps a false count from driving the
    // reserve below.
    if (offset > static_cast<quint64>(size) || count > static_cast<quint64>(size) / 46)
        return std::nullopt;
    std::vector<StoredName> names;
    names.reserve(static_cast<std::size_t>(count));
    auto at = static_cast<qint64>(offset);
    for (quint64 i = 0; i < count; ++i) {
        // The fixed 46 bytes must be present before the three lengths inside them are read.
        if (at + 46 > size || b.mid(at, 4) != QByteArrayLiteral("PK\x01\x02"))
            return std::nullopt;
        const auto nameLength = static_cast<qint64>(little(b, at + 28, 2));
        const auto extraLength = static_cast<qint64>(little(b, at + 30, 2));
        const auto commentLength = static_cast<qint64>(little(b, at + 32, 2));
        // With the variable parts known to lie in the buffer, the copies below are whole; mid
        // would otherwise shorten them silently.
        if (at + 46 + nameLength + extraLength + commentLength > size)
            return std::nullopt;
        StoredName n;
        n.name = b.mid(at + 46, nameLength);
        // Extra fields follow one another, each a 2-byte id, a 2-byte length and then its data.
        // One that claims to run past the block ends the walk but not the record, whose plain name
        // is still kept.
        for (qint64 field = at + 46 + nameLength, end = field + extraLength; field + 4 <= end;) {
            const quint64 id = little(b, field, 2);
            const auto length = static_cast<qint64>(little(b, field + 2, 2));
            if (field + 4 + length > end)
                break;
            // The data opens with one version byte and a 4-byte CRC, hence at least 5; with the
            // 4-byte field header the name starts at field + 9. A length of 12 leaves a name of 7
            // bytes. If the field occurs twice, the later one wins.
            if (id == 0x7075 && length >= 5) {
                n.unicodeName = b.mid(field + 9, length - 5);  // after its version and CRC
                n.hasUnicodeName = true;
            }
            field += 4 + length;
        }
        names.push_back(std::move(n));
        at += 46 + nameLength + extraLength + commentLength;
    }
    return names;
}

// The names of the last end record, within the comment's reach of the end, whose
// directory reads; nothing when none does.
std::optional<std::vector<StoredName>> storedNames(const QByteArray& b) {
    // An end record has 22 fixed bytes and a comment of up to 0xFFFF after them. Fewer than 22
    // bytes make last negative, so the loop does not run and nothing is returned.
    const qint64 last = b.size() - 22;
    // Goes from the end towards the start, since the comment's length is not known beforehand. The
    // signature can also turn up inside a comment or data, so a match whose directory does not
    // read lets the search go on. The test of a single byte spares building a QByteArray at every
    // position.
    for (qint64 at = last; at >= 0 && at >= last - 0xFFFF; --at)
        if (b[at] == 'P' && b.mid(at, 4) == QByteArrayLiteral("PK\x05\x06"))
            if (auto names = recordsOf(b, at))
                return names;
    return std::nullopt;
}

// Judges decoded code points: the ASCII controls (tab and newline among them), DEL with C1, then
// the two ranges of direction controls. storedFault holds the same ranges as UTF-8 bytes, so a
// change to one belongs in the other too.
bool forbidden(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// A control character in the bytes as stored, or the UTF-8 of one (C1, direction
// override): the guessed conversion turns bytes below 0x20 into printable signs (0x01
// becomes a smiley), so the name is judged before it.
bool storedFault(const QByteArray& raw) {
    // Read as unsigned because char may be signed: a byte such as 0xC3 would then be negative and
    // pass for one below 0x20.
    const auto* p = reinterpret_cast<const unsigned char*>(raw.constData());
    const qsizetype n = raw.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] < 0x20 || p[i] == 0x7F)
            return true;
        // C1 characters are C2 followed by 80 to 9F in UTF-8; U+0085, for instance, is C2 85.
        if (p[i] == 0xC2 && i + 1 < n && p[i + 1] >= 0x80 && p[i + 1] <= 0x9F)
            return true;
        // U+202A to U+202E are E2 80 AA to E2 80 AE, and U+2066 to U+2069 are E2 81 A6 to E2 81
        // A9.
        if (p[i] == 0xE2 && i + 2 < n &&
            ((p[i + 1] == 0x80 && p[i + 2] >= 0xAA && p[i + 2] <= 0xAE) ||
             (p[i + 1] == 0x81 && p[i + 2] >= 0xA6 && p[i + 2] <= 0xA9)))
            return true;
    }
    return false;
}

// Why a name may not be written under the destination; empty when it may.
QString nameFault(const QString& raw) {
    if (raw.isEmpty())
        return QStringLiteral("nome vuoto");
    // Whole code points are tested, not UTF-16 halves, because forbidden takes a char32_t.
    for (const char32_t c : raw.toUcs4())
        if (forbidden(c))
            return QStringLiteral("carattere di controllo nel nome");
    if (raw.startsWith(u'/') || raw.startsWith(u'\\'))
        return QStringLiteral("nome assoluto %1").arg(raw);
    // A colon in second place refuses the name whatever stands before it, so "C:x" and "C:\x" both
    // stop here.
    if (raw.size() >= 2 && raw[1] == u':')
        return QStringLiteral("nome con unità %1").arg(raw);
    QString name = raw;
    // With one separator left, a single split finds ".." behind either kind: "a\..\b" is refused
    // as "a/../b" is. Only a part that is exactly ".." counts, so "a..b" passes.
    name.replace(u'\\', u'/');
    for (const QString& part : name.split(u'/'))
        if (part == QLatin1String(".."))
            return QStringLiteral("nome fuori dalla cartella %1").arg(raw);
    return {};
}

// Every entry checked by name, kind and count; a refusal raises.
std::vector<Entry> survey(::zip* z, const QByteArray& bytes, const QString& path, const Limits& limits) {
    const zip_int64_t count = zip_get_num_entries(z, 0);
    // Comes before any list is built, so the limit also bounds the memory used below.
    if (count < 0 || count > limits.maxEntries)
        throw refused(path, QStringLiteral("troppe voci (%1)").arg(count));
    const auto names = storedNames(bytes);
    // The directory read here is paired with the library's entries by position, which makes sense
    // only when both count the same number.
    if (!names || names->size() != static_cast<std::size_t>(count))
        throw refused(path, QStringLiteral("indice dell'archivio non leggibile"));
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    // seen holds the key of every entry; files holds those of plain files alone, for the second
    // pass.
    QSet<QString> seen;
    QSet<QString> files;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const StoredName& whole = (*names)[static_cast<std::size_t>(i)];
        if (storedFault(whole.name) || (whole.hasUnicodeName && storedFault(whole.unicodeName)))
            throw refused(path, QStringLiteral("carattere di controllo nel nome"));
        // the library's name is one of them, whole: not cut, not of another directory
        const char* stored = zip_get_name(z, index, ZIP_FL_ENC_RAW);
        // A null name is a library error, and the comparison below needs a real string.
        if (!stored)
            throw refused(path, QString::fromUtf8(zip_strerror(z)));
        // The QByteArray is compared at its full length, so "p\0wn.RPT" (8 bytes) differs from the
        // library's "p" and is refused. It also catches a library that settled on another
        // directory than storedNames did.
        if (whole.name != stored && !(whole.hasUnicodeName && whole.unicodeName == stored))
            throw refused(path, QStringLiteral("indice dell'archivio non leggibile"));
        // This form is converted to UTF-8 whatever the stored encoding, and it is the one that
        // becomes the path. The check on stored bytes does not replace nameFault, which sees the
        // converted result.
        const char* raw = zip_get_name(z, index, ZIP_FL_ENC_GUESS);
        if (!raw)
            throw refused(path, QString::fromUtf8(zip_strerror(z)));
        const QString original = QString::fromUtf8(raw);
        if (const QString fault = nameFault(original); !fault.isEmpty())
            throw refused(path, fault);
        Entry e;
        e.index = index;
        e.name = original;
        // Done before the folder test, so a name ending in a backslash counts as a folder as well.
        e.name.replace(u'\\', u'/');
        e.folder = e.name.endsWith(u'/');

        // For archives made on Unix the upper 16 bits of the attributes are the file's mode. A
        // link has 0xA1FF there, whose type 0xA000 is neither file nor folder, and is refused.
        // Type 0 means that none was recorded, and the trailing slash alone decides.
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(z, index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
            const unsigned type = (attributes >> 16) & S_IFMT;
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                throw refused(path, QStringLiteral("%1 non è un file né una cartella").arg(original));
            if (type == S_IFDIR)
                e.folder = true;
        }
        // A zip_stat_t field means something only when its bit in valid is set, so each one is
        // tested before use.
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, index, 0, &st) < 0)
            throw refused(path, QString::fromUtf8(zip_strerror(z)));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw refused(path, QStringLiteral("%1 è cifrato").arg(original));
        e.compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? static_cast<qint64>(st.comp_size) : 0;
        if (st.valid & ZIP_STAT_SIZE)
            e.declared = static_cast<qint64>(st.size);

        // The key ignores case and trailing slashes, so "Dati/" and "dati" count as a repetition
        // even though one is a folder.
        QString key = e.name.toLower();
        while (key.endsWith(u'/'))
            key.chop(1);
        if (key.isEmpty())
            throw refused(path, QStringLiteral("nome vuoto"));
        if (seen.contains(key))
            throw refused(path, QStringLiteral("nome ripetuto %1").arg(original));
        seen.insert(key);
        if (!e.folder)
            files.insert(key);
        entries.push_back(e);
    }
    // a file may not stand where another entry needs a folder
    for (const Entry& e : entries) {
        // Needs a pass of its own since the file may be listed after the entry it collides with.
        // For "A/b.txt" the key is "a/b.txt", the first cut gives "a", and a file "a" anywhere in
        // the archive refuses it. The bound on cut leaves out a trailing slash, so "dir/" is not
        // tested against itself.
        QString key = e.name.toLower();
        for (qsizetype cut = key.indexOf(u'/'); cut > 0 && cut < key.size() - 1; cut = key.indexOf(u'/', cut + 1))
            if (files.contains(key.left(cut)))
                throw refused(path, QStringLiteral("nome ripetuto %1").arg(key.left(cut)));
    }
    return entries;
}

// Inflates one entry into out, counting what comes out against the limits.
void inflate(::zip* z, const Entry& e, QIODevice& out, qint64& total, const QString& path, const Limits& limits,
             QCryptographicHash* digest = nullptr) {
    // A failed open covers a compression method the library cannot handle as well as damaged
    // headers.
    EntryPtr file(zip_fopen_index(z, e.index, 0));
    if (!file)
        throw refused(path, QStringLiteral("%1: %2").arg(e.name, QString::fromUtf8(zip_strerror(z))));
    std::vector<char> buffer(1 << 16);
    qint64 written = 0;
    for (;;) {
        // Reading goes on until 0 rather than stopping at the declared size, because the library
        // compares the CRC on reaching the end and reports a mismatch as a negative result.
        const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
        if (n < 0)
            throw refused(path, QStringLiteral("%1: %2").arg(e.name, QString::fromUtf8(zip_file_strerror(file.get()))));
        if (n == 0)
            break;
        // written belongs to this entry, while total is the caller's and runs on over all the
        // entries of one extraction. The checks that follow come before the write, so the block
        // that breaks a limit does not reach out.
        written += n;
        total += n;
        // more than the headers promise is a damaged or forged entry: stop at once rather
        // than at the size limit
        if (e.declared >= 0 && written > e.declared)
            throw refused(path, QStringLiteral("%1 supera la dimensione dichiarata").arg(e.name));
        if (written > limits.maxEntryBytes)
            throw refused(path, QStringLiteral("%1 supera la dimensione ammessa").arg(e.name));
        if (total > limits.maxTotalBytes)
            throw refused(path, QStringLiteral("il contenuto supera la dimensione ammessa"));
        // With the default limits an entry of 2000 compressed bytes is refused once it passes
        // 2,000,000 inflated ones. The floor lets small, very regular files through: 100 bytes
        // growing to 500,000 stay under 1 MiB and are not judged. The minimum of 1 keeps an
        // unknown compressed size from making the allowance zero.
        if (written > limits.ratioFloorBytes &&
            static_cast<double>(written) > limits.maxRatio * static_cast<double>(std::max<qint64>(e.compressed, 1)))
            throw refused(path, QStringLiteral("%1 ha un rapporto di compressione anomalo").arg(e.name));
        if (digest)
            digest->addData(QByteArrayView(buffer.data(), n));
        // A short write, as on a full disk, counts as a failure too.
        if (out.write(buffer.data(), n) != n)
            throw vb::Error(vb::ErrorCode::PathNotFound,
                            QStringLiteral("Impossibile scrivere %1: %2").arg(e.name, out.errorString()));
    }
}

}  // namespace

QByteArray load(const QString& archive, const Limits& limits) {
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        throw vb::Error(vb::ErrorCode::PathNotFound, QStringLiteral("Impossibile leggere %1: %2")
                                                         .arg(QDir::toNativeSeparators(archive), file.errorString()));
    // Refuses an oversized file before any of it is in memory; the check after the read is the one
    // that counts.
    if (file.size() > limits.maxArchiveBytes)
        throw refused(archive, QStringLiteral("supera la dimensione ammessa"));
    // one byte past the limit tells a file that grew meanwhile
    QByteArray bytes = file.read(limits.maxArchiveBytes + 1);
    // read returns what it managed to get without raising, so a failure part way shows only here.
    if (file.error() != QFileDevice::NoError)
        throw vb::Error(vb::ErrorCode::PathNotFound, QStringLiteral("Impossibile leggere %1: %2")
                                                         .arg(QDir::toNativeSeparators(archive), file.errorString()));
    if (bytes.size() > limits.maxArchiveBytes)
        throw refused(archive, QStringLiteral("supera la dimensione ammessa"));
    return bytes;
}

// The loaded bytes are a temporary that lasts until the inner call returns, long enough for the
// archive handle that reads from them.
QStringList extractAll(const QString& archive, const QString& folder, const Limits& limits) {
    return extractAll(load(archive, limits), archive, folder, limits);
}

// Works in three stages: survey of all entries, inflation into staging, then the moves. Until the
// moves begin, a raise leaves the destination's existing files untouched, because bad CRCs and
// broken limits show up during inflation.
QStringList extractAll(const QByteArray& bytes, const QString& archive, const QString& folder, const Limits& limits,
                       QHash<QString, QByteArray>* digests) {
    ArchivePtr z = openArchive(bytes, archive);
    const std::vector<Entry> entries = survey(z.get(), bytes, archive, limits);
    if (!QDir().mkpath(folder))
        throw vb::Error(vb::ErrorCode::PathNotFound,
                        QStringLiteral("Impossibile creare la cartella %1").arg(QDir::toNativeSeparators(folder)));
    // inflated whole into a private folder beside the destination's files first
    QTemporaryDir staging(QDir(folder).filePath(kStaging + QStringLiteral("XXXXXX")));
    if (!staging.isValid())
        throw vb::Error(vb::ErrorCode::PathNotFound, staging.errorString());
    // Lying inside the destination puts staging on the same file system, which rename needs.
    // QTemporaryDir deletes it with whatever is left in it on the way out, also when something
    // raises.
    const QDir stage(staging.path());
    qint64 total = 0;
    QStringList written;
    for (const Entry& e : entries) {
        // Folder entries have no data to inflate; the folders that files need are made from the
        // files' own names.
        if (e.folder)
            continue;
        const QString target = stage.filePath(e.name);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            throw vb::Error(vb::ErrorCode::PathNotFound, QStringLiteral("Impossibile creare %1").arg(e.name));
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            throw vb::Error(vb::ErrorCode::PathNotFound,
                            QStringLiteral("Impossibile scrivere %1: %2").arg(e.name, out.errorString()));
        QCryptographicHash digest(QCryptographicHash::Sha256);
        inflate(z.get(), e, out, total, archive, limits, digests ? &digest : nullptr);
        out.close();
        written << e.name;
        if (digests)
            digests->insert(e.name, digest.result());
    }
    // then moved into place, each file replacing its namesake at once
    const QDir destination(folder);
    // Makes the listed folders too, so that an empty one in the archive also exists in the
    // destination.
    for (const Entry& e : entries)
        if (e.folder && !destination.mkpath(e.name))
            throw vb::Error(vb::ErrorCode::PathNotFound, QStringLiteral("Impossibile creare %1").arg(e.name));
    for (const QString& name : std::as_const(written)) {
        const QString target = destination.filePath(name);
        // The result is not tested because a missing folder makes the rename below fail, and that
        // is reported. For a name without folders the path is "." and there is nothing to make.
        destination.mkpath(QFileInfo(name).path());
        std::error_code ec;
        // On POSIX systems rename replaces an existing file in one step, so a reader sees the old
        // file or the new one. The error_code form keeps the failure from arriving as a
        // std::filesystem exception instead of a vb::Error.
        std::filesystem::rename(QFile::encodeName(stage.filePath(name)).toStdString(),
                                QFile::encodeName(target).toStdString(), ec);
        if (ec)
            throw vb::Error(vb::ErrorCode::PathNotFound,
                            QStringLiteral("Impossibile scrivere %1: %2")
                                .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(ec.message().c_str())));
    }
    return written;
}

// survey still covers the whole archive, so a bad name in any entry refuses it; damage in the data
// of the other entries goes unnoticed, as only the wanted one is inflated.
bool extractOne(const QString& archive, const QString& entryName, const QString& folder, const Limits& limits) {
    const QByteArray bytes = load(archive, limits);
    ArchivePtr z = openArchive(bytes, archive);
    const std::vector<Entry> entries = survey(z.get(), bytes, archive, limits);
    const Entry* wanted = nullptr;
    for (const Entry& e : entries)
        if (!e.folder && e.name.compare(entryName, Qt::CaseInsensitive) == 0)
            wanted = &e;
    // Leaves before the folder is made, so asking for an entry that is not there changes nothing
    // on disk.
    if (!wanted)
        return false;
    if (!QDir().mkpath(folder))
        throw vb::Error(vb::ErrorCode::PathNotFound,
                        QStringLiteral("Impossibile creare la cartella %1").arg(QDir::toNativeSeparators(folder)));
    // The file takes the caller's spelling, not the archive's: asking for "report.rpt" when
    // "REPORT.RPT" is stored writes "report.rpt". QSaveFile writes to a temporary file until
    // commit, so a raise from inflate leaves an earlier file as it was.
    QSaveFile out(QDir(folder).filePath(entryName));
    if (!out.open(QIODevice::WriteOnly))
        throw vb::Error(vb::ErrorCode::PathNotFound,
                        QStringLiteral("Impossibile scrivere %1: %2").arg(wanted->name, out.errorString()));
    qint64 total = 0;
    inflate(z.get(), *wanted, out, total, archive, limits);
    if (!out.commit())
        throw vb::Error(vb::ErrorCode::PathNotFound,
                        QStringLiteral("Impossibile scrivere %1: %2").arg(wanted->name, out.errorString()));
    return true;
}

void removeLeftovers(const QString& folder) {
    // The folder is opened once and entries are removed relative to this descriptor, so renaming
    // or replacing the path meanwhile cannot redirect the removal. Failing to open it is not an
    // error: there is simply nothing to clear.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // On success the stream owns fd and closedir closes it; after a failure fd is still ours and
    // is closed by hand.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    const QByteArray prefix = QFile::encodeName(kStaging);
    // Names are collected first because removing entries while readdir is running leaves it
    // unspecified what later calls return.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir))
        if (std::strncmp(e->d_name, prefix.constData(), static_cast<std::size_t>(prefix.size())) == 0)
            names.emplace_back(e->d_name);
    for (const std::string& n : names)
        files::removeEntryAt(::dirfd(dir), n.c_str());
    ::closedir(dir);
}

}  // namespace zipfile
