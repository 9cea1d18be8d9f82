#pragma once

// The mail system's own dialogs: the logon dialog that asks for the account settings and
// the password, and the compose dialog every message written by hand goes through.

#include "platform/mail.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace mail {

// The four settings and the password; "Ricorda la password" shows only when the
// keyring answers. The password field never shows what is typed.
class LogonDialog : public QDialog {
    Q_OBJECT

public:
    LogonDialog(const Account& account, bool keyringAvailable, QWidget* parent = nullptr);

    // The settings as edited and the password typed.
    Account account() const;
    bool remember() const;

    QLineEdit* txtSmtp;
    QLineEdit* txtImap;
    QLineEdit* txtUtente;
    QLineEdit* txtMittente;
    QLineEdit* txtPassword;
    QCheckBox* chkRicorda;
    QPushButton* cmdOK;
    QPushButton* cmdAnnulla;
};

// Shows the logon dialog over parent, modally. Cancelled when the user cancels;
// otherwise account holds the settings and the password, and remember the choice.
Result logon(QWidget* parent, Account& account, bool keyringAvailable, bool& remember);

// A message to complete: To and Cc (addresses separated by ";" or ","), subject, text and
// the files attached, which the user may take off. "&Invia" is enabled while To holds
// an address.
class ComposeDialog : public QDialog {
    Q_OBJECT

public:
    ComposeDialog(const Message& message, QWidget* parent = nullptr);

    Message message() const;

    QLineEdit* txtTo;
    QLineEdit* txtCc;
    QLineEdit* txtSubject;
    QPlainTextEdit* txtText;
    QListWidget* lstAttachments;
    QPushButton* cmdRemove;
    QPushButton* cmdSend;
    QPushButton* cmdAnnulla;
};

// Shows the compose dialog over parent, modally; Cancelled when the user cancels,
// otherwise message holds what the user completed.
Result compose(QWidget* parent, Message& message);

}  // namespace mail
