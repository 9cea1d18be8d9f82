#pragma once

// A test server written in Python (Debian's python3), run from tests/common with a
// folder of its own, a user and a password; it prints "port N" once it listens on
// 127.0.0.1 and runs until its standard input closes.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

namespace fixture {

class PythonServer {
public:
    PythonServer(const char* script, const QString& user, const QString& password) {
        m_server.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral(VOR_SOURCE_DIR "/tests/common/") + QLatin1String(script), m_folder.path(), user,
                        password});
        static const QRegularExpression port(QStringLiteral("port (\\d+)"));
        QByteArray said;
        while (m_port == 0 && m_server.waitForReadyRead(10000)) {
            said += m_server.readAllStandardOutput();
            const auto m = port.match(QString::fromLatin1(said));
            if (m.hasMatch())
                m_port = m.captured(1).toInt();
        }
    }
    ~PythonServer() {
        m_server.closeWriteChannel();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    PythonServer(const PythonServer&) = delete;
    PythonServer& operator=(const PythonServer&) = delete;

    bool started() const { return m_port != 0; }
    QString folder() const { return m_folder.path(); }

protected:
    int port() const { return m_port; }

    QTemporaryDir m_folder;

private:
    QProcess m_server;
    int m_port = 0;
};

}  // namespace fixture
