#include "update/mail_session.h"

#include "platform/mail_dialogs_qt.h"
#include "platform/mail_keyring.h"
#include "shell/modVORRegistry.h"
#include "shell/shared_state.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace posta {

namespace {

bool g_askNext = false;
QStringList g_addresses;  // senders fetched in the run

QString setting(const char* name) {
    return modVORRegistry::Reg_Leggi(modVORMain::shared().sRegKey, QLatin1String(name),
                                     modVORRegistry::HKEY_CURRENT_USER)
        .toString()
        .trimmed();
}

void write(const char* name, const QString& value) {
    modVORRegistry::Reg_Scrivi(modVORMain::shared().sRegKey, QLatin1String(name), value, modVORRegistry::REG_SZ,
                               modVORRegistry::HKEY_CURRENT_USER);
}

}  // namespace

mail::Account accountFromSettings() {
    mail::Account a;
    a.smtp = setting("MAIL_SMTP");
    a.imap = setting("MAIL_IMAP");
    a.user = setting("MAIL_UTENTE");
    a.sender = setting("MAIL_MITTENTE");
    return a;
}

void saveAccount(const mail::Account& account) {
    modVORRegistry::Reg_CreaChiave(modVORMain::shared().sRegKey, modVORRegistry::HKEY_CURRENT_USER);
    write("MAIL_SMTP", account.smtp);
    write("MAIL_IMAP", account.imap);
    write("MAIL_UTENTE", account.user);
    write("MAIL_MITTENTE", account.sender);
}

mail::Result signOn(QWidget* parent, mail::Account& account) {
    account = accountFromSettings();
    if (!g_askNext && !account.smtp.isEmpty() && !account.sender.isEmpty()) {
        if (const auto known = mail::password(account.smtp, account.user)) {
            account.password = *known;
            return {};
        }
    }
    bool remember = false;
    const mail::Result r = mail::logon(parent, account, mail::keyring().available(), remember);
    if (!r.ok())
        return r;
    saveAccount(account);
    mail::keepPassword(account.smtp, account.user, account.password, remember);
    g_askNext = false;
    return {};
}

void passwordRefused(const mail::Account& account) {
    mail::forgetPassword(account.smtp, account.user);
    g_askNext = true;
}

mail::Result composeAndSend(QWidget* parent, const mail::Message& message) {
    mail::Message m = message;
    if (const mail::Result r = mail::compose(parent, m); !r.ok())
        return r;
    mail::Account account;
    if (const mail::Result r = signOn(parent, account); !r.ok())
        return r;
    const mail::Result r = mail::send(account, m);
    if (r.number == mail::LoginDenied)
        passwordRefused(account);
    account.password.fill(u'\0');
    return r;
}

void rememberAddresses(const QStringList& addresses) {
    for (const QString& a : addresses)
        if (!a.isEmpty() && !g_addresses.contains(a, Qt::CaseInsensitive))
            g_addresses << a;
}

void showAddressBook(QWidget* parent, const QStringList& only) {
    QStringList shown = only;
    if (shown.isEmpty()) {
        if (const QString archives = setting("MAIL_ARCHIVI"); !archives.isEmpty())
            shown << archives;
        shown << g_addresses;
    }
    QDialog book(parent);
    book.setObjectName(QStringLiteral("Rubrica"));
    book.setWindowTitle(QStringLiteral("VOR - Rubrica"));
    auto* list = new QListWidget(&book);
    list->setObjectName(QStringLiteral("lstIndirizzi"));
    list->addItems(shown);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &book);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &book, &QDialog::reject);
    auto* layout = new QVBoxLayout(&book);
    layout->addWidget(list);
    layout->addWidget(buttons);
    book.exec();
}

void forgetSignOns() {
    mail::forgetPasswords();
    g_askNext = false;
    g_addresses.clear();
}

}  // namespace posta
