#pragma once

// The maker's site for a test: python3's http.server serving a temporary folder on a
// free port of 127.0.0.1. Files put into folder() are published at url().

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

namespace fixture {

class PythonSite {
public:
    PythonSite() {
        m_server.setProcessChannelMode(QProcess::MergedChannels);
        m_server.start(QStringLiteral("python3"), {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                                                  QStringLiteral("0"), QStringLiteral("--bind"),
                                                  QStringLiteral("127.0.0.1"), QStringLiteral("--directory"),
                                                  m_folder.path()});
        static const QRegularExpression port(QStringLiteral("port (\\d+)"));
        QByteArray said;
        while (m_port == 0 && m_server.waitForReadyRead(10000)) {
            said += m_server.readAll();
            const auto m = port.match(QString::fromLatin1(said));
            if (m.hasMatch())
                m_port = m.captured(1).toInt();
        }
    }
    ~PythonSite() {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    PythonSite(const PythonSite&) = delete;
    PythonSite& operator=(const PythonSite&) = delete;

    bool started() const { return m_port != 0; }
    QString folder() const { return m_folder.path(); }
    // scheme and host, as the site setting holds it
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }

private:
    QTemporaryDir m_folder;
    QProcess m_server;
    int m_port = 0;
};

}  // namespace fixture
