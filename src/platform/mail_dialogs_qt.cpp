#include "platform/mail_dialogs_qt.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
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

namespace {

QStringList splitAddresses(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    QStringList out;
    for (const QString& a : text.split(separators, Qt::SkipEmptyParts))
        if (!a.trimmed().isEmpty())
            out << a.trimmed();
    return out;
}

}  // namespace

ComposeDialog::ComposeDialog(const Message& message, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      txtTo(field(this, "txtTo", message.to.join(QStringLiteral("; ")))),
      txtCc(field(this, "txtCc", message.cc.join(QStringLiteral("; ")))),
      txtSubject(field(this, "txtSubject", message.subject)),
      txtText(new QPlainTextEdit(message.text, this)),
      lstAttachments(new QListWidget(this)),
      cmdRemove(new QPushButton(QStringLiteral("&Togli allegato"), this)) {
    setObjectName(QStringLiteral("ComposeDialog"));
    setWindowTitle(QStringLiteral("VOR - Nuovo Messaggio"));
    txtText->setObjectName(QStringLiteral("txtText"));
    txtText->setAccessibleName(QStringLiteral("Testo del messaggio"));  // it stands without a label
    lstAttachments->setObjectName(QStringLiteral("lstAttachments"));
    lstAttachments->addItems(message.attachments);
    lstAttachments->setMaximumHeight(90);
    cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    cmdRemove->setEnabled(!message.attachments.isEmpty());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("A:"), txtTo);
    form->addRow(QStringLiteral("CC:"), txtCc);
    form->addRow(QStringLiteral("Oggetto:"), txtSubject);
    form->addRow(QStringLiteral("Allegati:"), lstAttachments);
    form->addRow(QString(), cmdRemove);

    auto* buttons = new QDialogButtonBox(this);
    cmdSend = buttons->addButton(QStringLiteral("&Invia"), QDialogButtonBox::AcceptRole);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdAnnulla = buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(txtTo, &QLineEdit::textChanged, this,
            [this](const QString& t) { cmdSend->setEnabled(!splitAddresses(t).isEmpty()); });
    cmdSend->setEnabled(!splitAddresses(txtTo->text()).isEmpty());
    connect(cmdRemove, &QPushButton::clicked, this, [this] {
        if (lstAttachments->currentItem())
            delete lstAttachments->takeItem(lstAttachments->currentRow());
        cmdRemove->setEnabled(lstAttachments->count() > 0);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(txtText, 1);
    layout->addWidget(buttons);
    resize(600, 480);
    (message.to.isEmpty() ? txtTo : static_cast<QWidget*>(txtText))->setFocus();
}

Message ComposeDialog::message() const {
    Message m;
    m.to = splitAddresses(txtTo->text());
    m.cc = splitAddresses(txtCc->text());
    m.subject = txtSubject->text();
    m.text = txtText->toPlainText();
    for (int i = 0; i < lstAttachments->count(); ++i)
        m.attachments << lstAttachments->item(i)->text();
    return m;
}

Result compose(QWidget* parent, Message& message) {
    ComposeDialog dlg(message, parent);
    if (dlg.exec() != QDialog::Accepted)
        return {Cancelled, QStringLiteral("Messaggio annullato dall'utente")};
    message = dlg.message();
    return {};
}

}  // namespace mail
