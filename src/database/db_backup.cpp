/*
 * Copies an open database to a target path by way of a temporary file, renamed over the target
 * only once the backup is complete, so a failure part way leaves an earlier copy untouched.
 */
#include "database/db_backup.h"

#include "platform/db.h"
#include "platform/error.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>

namespace database {

namespace {

bool completeCopy(const QString& path) {
    if (!QFileInfo::exists(path))
        return false;
    try {
        const db::ConnectionPtr c = db::Connection::open(path, db::Connection::Mode::ReadOnly);
        // quick_check answers with the single text "ok" for a sound file and with descriptions of
        // the damage otherwise.
        return c->scalar(QStringLiteral("PRAGMA quick_check")).toString() == QLatin1String("ok");
    } catch (const vb::Error&) {
        return false;
    }
}

}  // namespace

void backupDatabase(db::Connection& conn, const QString& target, EarlierCopy earlier) {
    if (earlier == EarlierCopy::Keep && completeCopy(target))
        return;
    // Made beside the target so that the rename stays within one file system.
    QTemporaryFile temporary(target + QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        throw vb::Error(vb::ErrorCode::PathNotFound,
                        QStringLiteral("Impossibile creare la copia %1").arg(QDir::toNativeSeparators(target)));
    const QString name = temporary.fileName();
    temporary.close();
    conn.backupTo(name);
    std::error_code ec;
    std::filesystem::rename(name.toStdString(), target.toStdString(), ec);
    if (ec)
        throw vb::Error(vb::ErrorCode::PathNotFound, QStringLiteral("Impossibile scrivere la copia %1: %2")
                                                         .arg(QDir::toNativeSeparators(target),
                                                              QString::fromStdString(ec.message())));
    // Until here, every throw lets the destructor delete the temporary file; after the rename its
    // old name is no longer ours to remove.
    temporary.setAutoRemove(false);
}

}  // namespace database
