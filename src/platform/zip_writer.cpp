/*
 * Builds a new zip archive through libzip, holding one open handle from the constructor to close.
 * add checks the name and the file and queues the entry; the data is read and written only in
 * zip_close. A null m_archive marks a closed writer, after which add and close raise and the
 * destructor does nothing.
 */
#include "platform/zip_writer.h"

#include "platform/error.h"

#include <QDir>
#include <QFileInfo>

#include <zip.h>

namespace zipfile {

namespace {

vb::Error failure(const QString& what, const QString& path, const QString& cause) {
    return vb::Error(vb::ErrorCode::PathNotFound,
                     QStringLiteral("%1 %2: %3").arg(what, QDir::toNativeSeparators(path), cause));
}

QString archiveError(::zip* archive) { return QString::fromUtf8(zip_strerror(archive)); }

}  // namespace

Writer::Writer(const QString& path) : m_path(path) {
    int code = 0;
    // The library reports a failed open only as a number, since no archive exists to ask; the
    // block below turns it into text.
    m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString cause = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw failure(QStringLiteral("Impossibile creare l'archivio"), path, cause);
    }
}

Writer::~Writer() {
    if (m_archive)
        zip_discard(m_archive);
}

void Writer::add(const QString& file, const QString& name, const QString& comment) {
    if (!m_archive)
        throw failure(QStringLiteral("Archivio già chiuso"), m_path, name);
    const QString trimmed = name.trimmed();
    // Comparing with the trimmed form refuses outer spaces instead of quietly removing them.
    if (trimmed.isEmpty() || trimmed.contains(u'/') || trimmed.contains(u'\\') || trimmed == QLatin1String(".") ||
        trimmed == QLatin1String("..") || trimmed != name)
        throw failure(QStringLiteral("Nome non valido nell'archivio"), m_path, name);
    if (m_names.contains(name, Qt::CaseInsensitive))
        throw failure(QStringLiteral("Nome ripetuto nell'archivio"), m_path, name);
    const QFileInfo info(file);
    // isFile follows links, so a link to a file would pass without the first test.
    if (info.isSymLink() || !info.isFile())
        throw failure(QStringLiteral("File non utilizzabile"), file, QStringLiteral("non è un file ordinario"));
    zip_source_t* source = zip_source_file(m_archive, QFile::encodeName(file).constData(), 0, 0);
    if (!source)
        throw failure(QStringLiteral("File non aggiunto all'archivio"), file, archiveError(m_archive));
    const QByteArray entry = name.toUtf8();
    const zip_int64_t index = zip_file_add(m_archive, entry.constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // The archive takes the source over only when the add succeeds.
        zip_source_free(source);
        throw failure(QStringLiteral("File non aggiunto all'archivio"), file, archiveError(m_archive));
    }
    const QByteArray text = comment.toUtf8();
    if (zip_file_set_comment(m_archive, static_cast<zip_uint64_t>(index), text.constData(),
                             static_cast<zip_uint16_t>(std::min<qsizetype>(text.size(), 0xFFFF)), ZIP_FL_ENC_UTF_8) < 0) {
        // The text is copied before zip_delete can change the archive's error; the delete takes
        // the queued entry out again.
        const QString cause = archiveError(m_archive);
        zip_delete(m_archive, static_cast<zip_uint64_t>(index));
        throw failure(QStringLiteral("File non aggiunto all'archivio"), file, cause);
    }
    // Recorded last, so a name whose add failed can be used again.
    m_names << name;
}

void Writer::close() {
    if (!m_archive)
        throw failure(QStringLiteral("Archivio già chiuso"), m_path, QString());
    if (zip_close(m_archive) < 0) {
        const QString cause = archiveError(m_archive);
        // A failed zip_close leaves the handle open. Clearing the pointer afterwards keeps the
        // destructor from discarding it twice.
        zip_discard(m_archive);
        m_archive = nullptr;
        QFile::remove(m_path);
        throw failure(QStringLiteral("Impossibile scrivere l'archivio"), m_path, cause);
    }
    m_archive = nullptr;
}

}  // namespace zipfile
