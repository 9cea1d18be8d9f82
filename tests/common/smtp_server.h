#pragma once

// The SMTP server of tests/common/smtp_server.py (aiosmtpd, Debian's python3), with one
// user and password, on a free port of 127.0.0.1. Messages received land in folder().

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

namespace fixture {

class SmtpServer {
public:
    SmtpServer(const QString& user, const QString& password) {
        m_server.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(VOR_SOURCE_DIR "/tests/common/smtp_server.py"), m_folder.path(), user, password});
        static const QRegularExpression port(QStringLiteral("port (\\d+)"));
        QByteArray said;
        while (m_port == 0 && m_server.waitForReadyRead(10000)) {
            said += m_server.readAllStandardOutput();
            const auto m = port.match(QString::fromLatin1(said));
            if (m.hasMatch())
                m_port = m.captured(1).toInt();
        }
    }
    ~SmtpServer() {
        m_server.closeWriteChannel();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    bool started() const { return m_port != 0; }
    QString url() const { return QStringLiteral("smtp://127.0.0.1:%1").arg(m_port); }
    int received() const { return int(QDir(m_folder.path()).entryList({QStringLiteral("*.eml")}).size()); }
    // Message k as received, and its envelope (sender, then the recipients).
    QByteArray message(int k) const { return read(QStringLiteral("%1.eml").arg(k, 4, 10, QChar(u'0'))); }
    QStringList envelope(int k) const {
        return QString::fromUtf8(read(QStringLiteral("%1.env").arg(k, 4, 10, QChar(u'0')))).split(u'\n');
    }

private:
    QByteArray read(const QString& name) const {
        QFile f(QDir(m_folder.path()).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_folder;
    QProcess m_server;
    int m_port = 0;
};

}  // namespace fixture
