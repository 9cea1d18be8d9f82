#pragma once

// The mail account of the installation and the sign-on that the mail windows share.
// The settings MAIL_SMTP, MAIL_IMAP (URLs), MAIL_UTENTE and MAIL_MITTENTE live in the
// installation key; the password never does (platform/mail_keyring.h).

#include "platform/mail.h"

class QWidget;

namespace posta {

mail::Account accountFromSettings();
// Writes the four settings; never the password.
void saveAccount(const mail::Account& account);

// The account with its password: from the settings and the password given earlier in
// the run or kept in the keyring; the logon dialog asks when a setting or the password
// is missing, or when the server refused the last one. Cancelled when the user cancels.
mail::Result signOn(QWidget* parent, mail::Account& account);
// After the server refused the password: forgotten for the run, and the next sign-on asks.
void passwordRefused(const mail::Account& account);
// The compose dialog with message filled in; once the user sends, signs on and sends it.
// Cancelled when the user cancels the dialog or the logon.
mail::Result composeAndSend(QWidget* parent, const mail::Message& message);
// The address book: a read-only list of the senders' addresses fetched in the run and of
// the archive address (MAIL_ARCHIVI); only those given, when given.
void showAddressBook(QWidget* parent, const QStringList& only = {});
// Adds the senders' addresses of a fetch to the book.
void rememberAddresses(const QStringList& addresses);
// Forgets every password given in the run and that pending question.
void forgetSignOns();

}  // namespace posta
