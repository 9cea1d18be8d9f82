#pragma once

// The SMTP server of tests/common/smtp_server.py (aiosmtpd, Debian's python3), with one
// user and password, on a free port of 127.0.0.1. Messages received land in folder().

#include "common/python_server.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace fixture {

class SmtpServer : public PythonServer {
public:
    SmtpServer(const QString& user, const QString& password) : PythonServer("smtp_server.py", user, password) {}

    QString url() const { return QStringLiteral("smtp://127.0.0.1:%1").arg(port()); }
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
};

}  // namespace fixture
