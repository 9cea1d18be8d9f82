#include "platform/zip_reader.h"

#include "platform/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

#include <zip.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace zipfile {

namespace {

vb::Error refused(const QString& archive, const QString& cause) {
    return vb::Error(vb::ErrorCode::PathNotFound,
                     QStringLiteral("Archivio %1 rifiutato: %2").arg(QDir::toNativeSeparators(archive), cause));
}

struct ArchiveCloser {
    void operator()(::zip* z) const { zip_discard(z); }
};
using ArchivePtr = std::unique_ptr<::zip, ArchiveCloser>;

struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using EntryPtr = std::unique_ptr<zip_file_t, EntryCloser>;

struct Entry {
    zip_uint64_t index = 0;
    QString name;  // backslashes made slashes; a folder keeps its trailing "/"
    bool folder = false;
    qint64 compressed = 0;
    qint64 declared = -1;  // the size its headers give; -1 when they give none
};

ArchivePtr openArchive(const QString& path) {
    int code = 0;
    ::zip* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString cause = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw refused(path, cause);
    }
    return ArchivePtr(z);
}

// Why a name may not be written under the destination; empty when it may.
QString nameFault(const QString& raw) {
    if (raw.isEmpty())
        return QStringLiteral("nome vuoto");
    for (const QChar c : raw)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("carattere di controllo nel nome");
    if (raw.startsWith(u'/') || raw.startsWith(u'\\'))
        return QStringLiteral("nome assoluto %1").arg(raw);
    if (raw.size() >= 2 && raw[1] == u':')
        return QStringLiteral("nome con unità %1").arg(raw);
    QString name = raw;
    name.replace(u'\\', u'/');
    for (const QString& part : name.split(u'/'))
        if (part == QLatin1String(".."))
            return QStringLiteral("nome fuori dalla cartella %1").arg(raw);
    return {};
}

// Every entry checked by name, kind and count; a refusal raises.
std::vector<Entry> survey(::zip* z, const QString& path, const Limits& limits) {
    const zip_int64_t count = zip_get_num_entries(z, 0);
    if (count < 0 || count > limits.maxEntries)
        throw refused(path, QStringLiteral("troppe voci (%1)").arg(count));
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    QSet<QString> seen;
    QSet<QString> files;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        // The bytes as stored are checked for control characters: the guessed
        // conversion turns them into printable signs (0x01 becomes a smiley).
        const char* stored = zip_get_name(z, index, ZIP_FL_ENC_RAW);
        if (!stored)
            throw refused(path, QString::fromUtf8(zip_strerror(z)));
        for (const char* b = stored; *b; ++b)
            if (static_cast<unsigned char>(*b) < 0x20 || *b == 0x7F)
                throw refused(path, QStringLiteral("carattere di controllo nel nome"));
        const char* raw = zip_get_name(z, index, ZIP_FL_ENC_GUESS);
        if (!raw)
            throw refused(path, QString::fromUtf8(zip_strerror(z)));
        const QString original = QString::fromUtf8(raw);
        if (const QString fault = nameFault(original); !fault.isEmpty())
            throw refused(path, fault);
        Entry e;
        e.index = index;
        e.name = original;
        e.name.replace(u'\\', u'/');
        e.folder = e.name.endsWith(u'/');

        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(z, index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
            const unsigned type = (attributes >> 16) & S_IFMT;
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                throw refused(path, QStringLiteral("%1 non è un file né una cartella").arg(original));
            if (type == S_IFDIR)
                e.folder = true;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, index, 0, &st) < 0)
            throw refused(path, QString::fromUtf8(zip_strerror(z)));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            throw refused(path, QStringLiteral("%1 è cifrato").arg(original));
        e.compressed = (st.valid & ZIP_STAT_COMP_SIZE) ? static_cast<qint64>(st.comp_size) : 0;
        if (st.valid & ZIP_STAT_SIZE)
            e.declared = static_cast<qint64>(st.size);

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
        QString key = e.name.toLower();
        for (qsizetype cut = key.indexOf(u'/'); cut > 0 && cut < key.size() - 1; cut = key.indexOf(u'/', cut + 1))
            if (files.contains(key.left(cut)))
                throw refused(path, QStringLiteral("nome ripetuto %1").arg(key.left(cut)));
    }
    return entries;
}

// Inflates one entry into out, counting what comes out against the limits.
void inflate(::zip* z, const Entry& e, QIODevice& out, qint64& total, const QString& path, const Limits& limits) {
    EntryPtr file(zip_fopen_index(z, e.index, 0));
    if (!file)
        throw refused(path, QStringLiteral("%1: %2").arg(e.name, QString::fromUtf8(zip_strerror(z))));
    std::vector<char> buffer(1 << 16);
    qint64 written = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
        if (n < 0)
            throw refused(path, QStringLiteral("%1: %2").arg(e.name, QString::fromUtf8(zip_file_strerror(file.get()))));
        if (n == 0)
            break;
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
        if (written > limits.ratioFloorBytes &&
            static_cast<double>(written) > limits.maxRatio * static_cast<double>(std::max<qint64>(e.compressed, 1)))
            throw refused(path, QStringLiteral("%1 ha un rapporto di compressione anomalo").arg(e.name));
        if (out.write(buffer.data(), n) != n)
            throw vb::Error(vb::ErrorCode::PathNotFound,
                            QStringLiteral("Impossibile scrivere %1: %2").arg(e.name, out.errorString()));
    }
}

}  // namespace

QStringList extractAll(const QString& archive, const QString& folder, const Limits& limits) {
    ArchivePtr z = openArchive(archive);
    const std::vector<Entry> entries = survey(z.get(), archive, limits);
    if (!QDir().mkpath(folder))
        throw vb::Error(vb::ErrorCode::PathNotFound,
                        QStringLiteral("Impossibile creare la cartella %1").arg(QDir::toNativeSeparators(folder)));
    // inflated whole into a private folder beside the destination's files first
    QTemporaryDir staging(QDir(folder).filePath(QStringLiteral(".estrazione-XXXXXX")));
    if (!staging.isValid())
        throw vb::Error(vb::ErrorCode::PathNotFound, staging.errorString());
    const QDir stage(staging.path());
    qint64 total = 0;
    QStringList written;
    for (const Entry& e : entries) {
        if (e.folder)
            continue;
        const QString target = stage.filePath(e.name);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            throw vb::Error(vb::ErrorCode::PathNotFound, QStringLiteral("Impossibile creare %1").arg(e.name));
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            throw vb::Error(vb::ErrorCode::PathNotFound,
                            QStringLiteral("Impossibile scrivere %1: %2").arg(e.name, out.errorString()));
        inflate(z.get(), e, out, total, archive, limits);
        out.close();
        written << e.name;
    }
    // then moved into place, each file replacing its namesake at once
    const QDir destination(folder);
    for (const Entry& e : entries)
        if (e.folder && !destination.mkpath(e.name))
            throw vb::Error(vb::ErrorCode::PathNotFound, QStringLiteral("Impossibile creare %1").arg(e.name));
    for (const QString& name : std::as_const(written)) {
        const QString target = destination.filePath(name);
        destination.mkpath(QFileInfo(name).path());
        std::error_code ec;
        std::filesystem::rename(QFile::encodeName(stage.filePath(name)).toStdString(),
                                QFile::encodeName(target).toStdString(), ec);
        if (ec)
            throw vb::Error(vb::ErrorCode::PathNotFound,
                            QStringLiteral("Impossibile scrivere %1: %2")
                                .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(ec.message().c_str())));
    }
    return written;
}

bool extractOne(const QString& archive, const QString& entryName, const QString& folder, const Limits& limits) {
    ArchivePtr z = openArchive(archive);
    const std::vector<Entry> entries = survey(z.get(), archive, limits);
    const Entry* wanted = nullptr;
    for (const Entry& e : entries)
        if (!e.folder && e.name.compare(entryName, Qt::CaseInsensitive) == 0)
            wanted = &e;
    if (!wanted)
        return false;
    if (!QDir().mkpath(folder))
        throw vb::Error(vb::ErrorCode::PathNotFound,
                        QStringLiteral("Impossibile creare la cartella %1").arg(QDir::toNativeSeparators(folder)));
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

}  // namespace zipfile
