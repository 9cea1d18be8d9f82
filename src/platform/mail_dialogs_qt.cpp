#include "platform/mail_dialogs_qt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mail {

namespace {

QLineEdit* field(QWidget* parent, const char* name, const QString& text) {
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QLatin1String(name));
    e->setMinimumWidth(320);
    return e;
}

}  // namespace

LogonDialog::LogonDialog(const Account& account, bool keyringAvailable, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      txtSmtp(field(this, "txtSmtp", account.smtp)),
      txtImap(field(this, "txtImap", account.imap)),
      txtUtente(field(this, "txtUtente", account.user)),
      txtMittente(field(this, "txtMittente", account.sender)),
      txtPassword(field(this, "txtPassword", QString())),
      chkRicorda(new QCheckBox(QStringLiteral("Ricorda la password"), this)) {
    setObjectName(QStringLiteral("LogonDialog"));
    setWindowTitle(QStringLiteral("VOR - Logon Posta Elettronica"));
    txtPassword->setEchoMode(QLineEdit::Password);
    chkRicorda->setObjectName(QStringLiteral("chkRicorda"));
    chkRicorda->setVisible(keyringAvailable);
    txtSmtp->setPlaceholderText(QStringLiteral("smtps://server:465"));
    txtImap->setPlaceholderText(QStringLiteral("imaps://server:993"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Server posta in uscita (SMTP)"), txtSmtp);
    form->addRow(QStringLiteral("Server posta in arrivo (IMAP)"), txtImap);
    form->addRow(QStringLiteral("Utente"), txtUtente);
    form->addRow(QStringLiteral("Indirizzo del mittente"), txtMittente);
    form->addRow(QStringLiteral("Password"), txtPassword);
    form->addRow(QString(), chkRicorda);

    auto* buttons = new QDialogButtonBox(this);
    cmdOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdAnnulla = buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    (account.smtp.isEmpty() ? txtSmtp : txtPassword)->setFocus();
}

Account LogonDialog::account() const {
    Account a;
    a.smtp = txtSmtp->text().trimmed();
    a.imap = txtImap->text().trimmed();
    a.user = txtUtente->text().trimmed();
    a.sender = txtMittente->text().trimmed();
    a.password = txtPassword->text();
    return a;
}

bool LogonDialog::remember() const {
    return !chkRicorda->isHidden() && chkRicorda->isChecked();
}

Result logon(QWidget* parent, Account& account, bool keyringAvailable, bool& remember) {
    LogonDialog dlg(account, keyringAvailable, parent);
    if (dlg.exec() != QDialog::Accepted)
        return {Cancelled, QStringLiteral("Logon annullato dall'utente")};
    account = dlg.account();
    remember = dlg.remember();
    return {};
}

}  // namespace mail
