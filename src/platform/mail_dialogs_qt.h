#pragma once

// The mail system's own dialogs: the logon dialog that asks for the account settings and
// the password.

#include "platform/mail.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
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

}  // namespace mail
