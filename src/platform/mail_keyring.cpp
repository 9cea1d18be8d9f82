// libsecret's headers pull GLib, so they stay in this file.

#include "platform/mail_keyring.h"

#include <QHash>

#include <libsecret/secret.h>

#include <mutex>

namespace mail {

namespace {

const SecretSchema* schema() {
    static const SecretSchema s = [] {
        SecretSchema made{};
        made.name = "org.vor.Mail";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {"server", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"user", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &s;
}

class SecretServiceKeyring : public Keyring {
public:
    bool available() override {
        std::call_once(m_checked, [this] {
            GError* error = nullptr;
            // Opening a session makes the service answer: a proxy alone is made even
            // where no Secret Service runs.
            SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
            m_available = service != nullptr;
            if (service) {
                // The shared session bus ends the whole process by default when it
                // closes: the program, with whatever is being typed, would go with it.
                g_dbus_connection_set_exit_on_close(g_dbus_proxy_get_connection(G_DBUS_PROXY(service)), FALSE);
                g_object_unref(service);
            }
            if (error)
                g_error_free(error);
        });
        return m_available;
    }

    std::optional<QString> lookup(const QString& server, const QString& user) override {
        if (!available())
            return std::nullopt;
        GError* error = nullptr;
        gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "server", server.toUtf8().constData(),
                                                   "user", user.toUtf8().constData(), nullptr);
        if (error)
            g_error_free(error);
        if (!found)
            return std::nullopt;
        const QString password = QString::fromUtf8(found);
        secret_password_free(found);
        return password;
    }

    bool store(const QString& server, const QString& user, const QString& password) override {
        if (!available())
            return false;
        GError* error = nullptr;
        const QByteArray label = QStringLiteral("VOR: %1 (%2)").arg(user, server).toUtf8();
        const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                                       password.toUtf8().constData(), nullptr, &error, "server",
                                                       server.toUtf8().constData(), "user", user.toUtf8().constData(),
                                                       nullptr);
        if (error)
            g_error_free(error);
        return ok;
    }

private:
    std::once_flag m_checked;
    bool m_available = false;
};

Keyring* g_keyring = nullptr;
std::mutex g_mutex;
QHash<QString, QString> g_passwords;  // for the run, by server and user

QString slot(const QString& server, const QString& user) {
    return server + QChar(u'\n') + user;
}

}  // namespace

Keyring& desktopKeyring() {
    static SecretServiceKeyring k;
    return k;
}

Keyring& keyring() {
    return g_keyring ? *g_keyring : desktopKeyring();
}

void setKeyring(Keyring* k) {
    g_keyring = k;
}

std::optional<QString> password(const QString& server, const QString& user) {
    {
        std::lock_guard lock(g_mutex);
        const auto it = g_passwords.constFind(slot(server, user));
        if (it != g_passwords.constEnd())
            return *it;
    }
    return keyring().lookup(server, user);
}

void keepPassword(const QString& server, const QString& user, const QString& password, bool remember) {
    {
        std::lock_guard lock(g_mutex);
        g_passwords.insert(slot(server, user), password);
    }
    if (remember)
        keyring().store(server, user, password);
}

void forgetPassword(const QString& server, const QString& user) {
    std::lock_guard lock(g_mutex);
    g_passwords.remove(slot(server, user));
}

void forgetPasswords() {
    std::lock_guard lock(g_mutex);
    g_passwords.clear();
}

}  // namespace mail
