#include "platform/mail_keyring.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A session bus of the test's own with gnome-keyring's Secret Service on it, its
// keyring unlocked in a temporary home. The test process talks to that bus only.
class PrivateSecretService {
public:
    PrivateSecretService() : m_previousBus(qgetenv("DBUS_SESSION_BUS_ADDRESS")) {
        m_bus.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_bus.waitForReadyRead(10000))
            return;
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path());
        m_keyring.setProcessEnvironment(env);
        // The keyring's password on its standard input, then its end.
        m_keyring.start(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"), QStringLiteral("printf keyring-of-the-test | exec gnome-keyring-daemon "
                                                              "--foreground --unlock --components=secrets")});
        if (!m_keyring.waitForStarted(10000))
            return;
        // Ready once the service answers on the bus.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            QProcess probe;
            probe.setProcessEnvironment(env);
            probe.start(QStringLiteral("dbus-send"),
                        {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                         QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                         QStringLiteral("org.freedesktop.DBus.NameHasOwner"), QStringLiteral("string:org.freedesktop.secrets")});
            probe.waitForFinished(5000);
            if (probe.readAllStandardOutput().contains("boolean true")) {
                m_ready = true;
                break;
            }
            QThread::msleep(100);
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    }
    ~PrivateSecretService() {
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_previousBus);
        for (QProcess* p : {&m_keyring, &m_bus}) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    PrivateSecretService(const PrivateSecretService&) = delete;
    PrivateSecretService& operator=(const PrivateSecretService&) = delete;

    bool ready() const { return m_ready; }

private:
    QByteArray m_previousBus;
    QTemporaryDir m_home;
    QProcess m_bus, m_keyring;
    QString m_address;
    bool m_ready = false;
};

TEST(MailKeyring, ARememberedPasswordComesBackFromTheSecretServiceInALaterRun) {
    PrivateSecretService service;
    ASSERT_TRUE(service.ready());
    mail::setKeyring(nullptr);
    ASSERT_TRUE(mail::keyring().available());

    mail::keepPassword("smtps://mail.example.org", "studio", "Pw-remembered", true);
    mail::keepPassword("smtps://mail.example.org", "altro", "Pw-run-only", false);
    mail::forgetPasswords();  // as a new run
    EXPECT_EQ(mail::password("smtps://mail.example.org", "studio"), std::optional<QString>("Pw-remembered"));
    EXPECT_EQ(mail::password("smtps://mail.example.org", "altro"), std::nullopt);
    EXPECT_EQ(mail::password("smtps://other.example.org", "studio"), std::nullopt);
}

}  // namespace
