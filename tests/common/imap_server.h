#pragma once

// The IMAP server of tests/common/imap_server.py, with one user and password, on a free
// port of 127.0.0.1. Its INBOX is folder(): put() adds a message, read() tells whether a
// client fetched it whole, commands() lists what clients sent.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

namespace fixture {

class ImapServer {
public:
    ImapServer(const QString& user, const QString& password) {
        m_server.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(VOR_SOURCE_DIR "/tests/common/imap_server.py"), m_folder.path(), user, password});
        static const QRegularExpression port(QStringLiteral("port (\\d+)"));
        QByteArray said;
        while (m_port == 0 && m_server.waitForReadyRead(10000)) {
            said += m_server.readAllStandardOutput();
            const auto m = port.match(QString::fromLatin1(said));
            if (m.hasMatch())
                m_port = m.captured(1).toInt();
        }
    }
    ~ImapServer() {
        m_server.closeWriteChannel();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    ImapServer(const ImapServer&) = delete;
    ImapServer& operator=(const ImapServer&) = delete;

    bool started() const { return m_port != 0; }
    QString url() const { return QStringLiteral("imap://127.0.0.1:%1").arg(m_port); }
    QString folder() const { return m_folder.path(); }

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

    QTemporaryDir m_folder;
    QProcess m_server;
    int m_port = 0;
};

}  // namespace fixture
