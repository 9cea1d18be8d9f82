#pragma once

// The IMAP server of tests/common/imap_server.py, with one user and password, on a free
// port of 127.0.0.1. Its INBOX is folder(): put() adds a message, read() tells whether a
// client fetched it whole, commands() lists what clients sent.

#include "common/python_server.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace fixture {

class ImapServer : public PythonServer {
public:
    ImapServer(const QString& user, const QString& password) : PythonServer("imap_server.py", user, password) {}

    QString url() const { return QStringLiteral("imap://127.0.0.1:%1").arg(port()); }

    // Message uid, already read when seen; received sets the arrival date.
    void put(int uid, const QByteArray& mime, bool seen = false, const QDateTime& received = QDateTime()) {
        QFile f(path(uid, "eml"));
        if (f.open(QIODevice::WriteOnly)) {
            f.write(mime);
            f.close();
            if (received.isValid() && f.open(QIODevice::ReadWrite))
                f.setFileTime(received, QFileDevice::FileModificationTime);
        }
        if (seen) {
            QFile s(path(uid, "seen"));
            (void)s.open(QIODevice::WriteOnly);
        }
    }
    bool read(int uid) const { return QFile::exists(path(uid, "seen")); }
    QStringList commands() const {
        QFile f(QDir(m_folder.path()).filePath(QStringLiteral("commands.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }

private:
    QString path(int uid, const char* ext) const {
        return QDir(m_folder.path()).filePath(QStringLiteral("%1.%2").arg(uid).arg(QLatin1String(ext)));
    }
};

}  // namespace fixture
