#pragma once

// Where the mail password lives: never in the settings store, a log, a box or a command
// line. The desktop keyring holds it when a Secret Service answers and the user asked
// for it to be remembered; otherwise it is asked at each sign-on and kept in memory
// until the program ends.

#include <QString>

#include <optional>

namespace mail {

class Keyring {
public:
    virtual ~Keyring() = default;
    // A Secret Service answers on the session bus.
    virtual bool available() = 0;
    virtual std::optional<QString> lookup(const QString& server, const QString& user) = 0;
    virtual bool store(const QString& server, const QString& user, const QString& password) = 0;
};

// The desktop's keyring through libsecret, asked once a run whether it answers.
Keyring& desktopKeyring();

// The keyring in use: the desktop's unless a test installed another (not owned;
// nullptr restores the desktop's).
Keyring& keyring();
void setKeyring(Keyring* k);

// The password for that server and user: the one given earlier in this run, else the
// keyring's.
std::optional<QString> password(const QString& server, const QString& user);
// Keeps the password for the run and, when asked and the keyring answers, in the keyring.
void keepPassword(const QString& server, const QString& user, const QString& password, bool remember);
// Forgets the password kept for the run, after the server refused it.
void forgetPassword(const QString& server, const QString& user);
// Forgets every password kept for the run (tests).
void forgetPasswords();

}  // namespace mail
