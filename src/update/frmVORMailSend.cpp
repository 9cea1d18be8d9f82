/*
 * Composes one message and sends it. The constructor fills address, subject and text from the
 * shared state, so a caller must set that before opening the window; the attachment list is read
 * from the same place only when sending. Each press of the send button signs on, sends and signs
 * off again, so the account is held just for that attempt. The window stays open afterwards,
 * whatever the outcome.
 */
#include "update/frmVORMailSend.h"

#include "platform/prompt.h"
#include "platform/vb.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "shell/modVORRegistry.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"
#include "support/utilita.h"
#include "update/mail_session.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUuid>

namespace {

const QString CrLf = QStringLiteral("\r\n");
// Reaching this count is refused, so at most 200 attachments can go with a message.
constexpr int kMaxAttachments = 201;

// Puts the same heading line before each text, so callers pass only what follows it.
void box(const QString& text) {
    prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                    QStringLiteral("Attenzione !! ") + CrLf + text);
}

// Three lines: the number in hexadecimal, the description and the operation that failed. Number 26
// reads "Errore: 1A".
QString errorText(long number, const QString& description, const QString& operation) {
    return QStringLiteral("Errore: ") + vb::Hex(number) + CrLf + description + CrLf + QStringLiteral("Operazione: ") +
           operation;
}

}  // namespace

// Sizable, without minimise and maximise buttons, centred on the screen at load.
constexpr shell::WindowFrame kFrame{.widthTwips = 8400,
                                    .heightTwips = 6300,
                                    .minimizeButton = false,
                                    .maximizeButton = false,
                                    .place = shell::WindowFrame::Place::CentredOnScreen};

// No tab order is set, so Tab, and Enter through eventFilter, follow the order in which the
// widgets are created.
frmVORMailSend::frmVORMailSend(QWidget* parent)
    : QDialog(parent),
      txtEMailAddress(new QLineEdit(this)),
      txtOggetto(new QLineEdit(this)),
      txtTesto(new QPlainTextEdit(this)),
      cmdSend(new QPushButton(QStringLiteral("&Invia"), this)),
      cmdEMailAddress(new QPushButton(QStringLiteral("&Rubrica"), this)),
      lblSessionID(new QLabel(this)) {
    setObjectName(QStringLiteral("frmVORMailSend"));
    setWindowTitle(QStringLiteral("VOR - Posta Elettronica"));
    txtEMailAddress->setObjectName(QStringLiteral("txtEMailAddress"));
    txtOggetto->setObjectName(QStringLiteral("txtOggetto"));
    txtTesto->setObjectName(QStringLiteral("txtTesto"));
    txtTesto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtTesto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdSend->setToolTip(QStringLiteral("Invia il Messaggio"));
    cmdEMailAddress->setObjectName(QStringLiteral("cmdEMailAddress"));
    cmdEMailAddress->setToolTip(QStringLiteral("Apre la rubrica di Outlook "));
    lblSessionID->setObjectName(QStringLiteral("lblSessionID"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Indirizzo eMail "), this), 0, 0);
    grid->addWidget(txtEMailAddress, 1, 0);
    grid->addWidget(cmdEMailAddress, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Oggetto"), this), 2, 0);
    grid->addWidget(txtOggetto, 3, 0);
    grid->addWidget(cmdSend, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Testo del Messaggio"), this), 4, 0);
    grid->addWidget(txtTesto, 5, 0, 1, 2);
    auto* session = new QHBoxLayout;
    session->addWidget(new QLabel(QStringLiteral("ID Sessione"), this));
    session->addWidget(lblSessionID, 1);
    grid->addLayout(session, 6, 0, 1, 2);
    shell::applyFrame(this, kFrame);

    // Only the two single-line fields are filtered; in the message text Enter has to start a new
    // line.
    txtEMailAddress->installEventFilter(this);
    txtOggetto->installEventFilter(this);
    // An address of spaces alone counts as empty and keeps the button disabled.
    connect(txtEMailAddress, &QLineEdit::textChanged, this,
            [this](const QString& t) { cmdSend->setEnabled(!t.trimmed().isEmpty()); });
    connect(cmdSend, &QPushButton::clicked, this, [this] { cmdSend_Click(); });
    connect(cmdEMailAddress, &QPushButton::clicked, this, [this] { cmdEMailAddress_Click(); });
    // Highlights only when one of the three text fields gains the focus. Moving to a button, or
    // out of the program, where now is null, changes nothing here.
    m_focusWatch.start([this](QWidget*, QWidget* now) {
        if (now == txtEMailAddress || now == txtOggetto || now == txtTesto) {
            const support::Ambiente ambiente;
            support::Utilita().FocusEvidenzia(this, ambiente.FocusColore1(), ambiente.FocusColore2());
        }
    });

    const modVORMain::SharedState& s = modVORMain::shared();
    txtEMailAddress->setText(s.sMailIndirizzo);
    txtOggetto->setText(s.sMailOggetto);
    txtTesto->setPlainText(s.sMailTesto);
    // Needed besides the textChanged connection: setting an empty address on an empty field emits
    // no signal, and the button would stay enabled.
    cmdSend->setEnabled(!s.sMailIndirizzo.trimmed().isEmpty());
}


// Enter in the address and the subject moves on, as the tab key does.
bool frmVORMailSend::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // The key is consumed here. Passed on, it would reach the dialog, which answers Enter
            // by pressing its default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// True when signed on, at once if that was already so. On failure the box has been shown and
// m_newSession stays false.
bool frmVORMailSend::Posta_Logon() {
    if (m_newSession)
        return true;
    const mail::Result r = posta::signOn(this, m_account);
    // Tested before the general failure because a cancelled sign-on has its own wording, without
    // number or description.
    if (r.number == mail::Cancelled) {
        box(QStringLiteral("Logon Posta Elettronica Rifiutata"));
        return false;
    }
    if (!r.ok()) {
        box(errorText(r.number, r.description, QStringLiteral("Logon Posta Elettronica")));
        return false;
    }
    m_newSession = true;
    // A label for display: the first eight digits of a random identifier. With braces left in, the
    // first character would be "{". signOff does not clear it, so the last one stays visible.
    lblSessionID->setText(QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper());
    return true;
}

// Sends with m_account, so Posta_Logon must have succeeded first. False means nothing was reported
// as sent and a box has told why.
bool frmVORMailSend::Posta_Accoda(bool dialogo) {
    const QStringList& list = modVORMain::shared().aMailAllegati;
    // The hand-over has 201 places; those the caller left out are blank.
    qsizetype n = 0;
    // The first blank entry ends the list, even if others follow: "a", "", "b" gives n = 1.
    while (n < list.size() && n < kMaxAttachments && !list[n].trimmed().isEmpty())
        ++n;
    if (n >= kMaxAttachments) {
        box(errorText(vb::ErrorCode::InvalidArgument, QStringLiteral("Elenco degli allegati senza termine"),
                      QStringLiteral("Accodamento Messaggi di Posta Elettronica")));
        return false;
    }
    mail::Message m;
    m.subject = txtOggetto->text().trimmed();
    // The body starts with a line of one space per attachment: with two attachments, two spaces, a
    // line break, the trimmed text and a final line break.
    m.text = QString(n, u' ') + CrLf + txtTesto->toPlainText().trimmed() + CrLf;
    QString address = txtEMailAddress->text().trimmed();
    // The prefix is added only where it was not typed, so it is not doubled. The field is taken
    // whole as a single recipient.
    if (!address.left(5).startsWith(QLatin1String("SMTP:")))
        address = QStringLiteral("SMTP:") + address;
    m.to = QStringList{address};
    for (qsizetype i = 0; i < n; ++i)
        m.attachments << list[i].trimmed();
    // The compose dialog of the mail system is not there for a message without an
    // address: the button that sends stays disabled until one is typed.
    Q_UNUSED(dialogo);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const mail::Result r = mail::send(m_account, m);
    // Restored straight after sending, before either outcome is reported, so that the boxes come
    // with the normal pointer.
    QApplication::restoreOverrideCursor();
    if (!r.ok()) {
        if (r.number == mail::LoginDenied)
            posta::passwordRefused(m_account);
        box(errorText(r.number, r.description, QStringLiteral("Accodamento Messaggi di Posta Elettronica")));
        return false;
    }
    // The count of messages sent: one. The attachments' count would report 0 messages
    // queued for a message sent without an attachment, 2 for one sent with two.
    box(QStringLiteral("Accodamento di ") + QString::number(1) + QStringLiteral(" Messaggi di Posta Elettronica Eseguito"));
    return true;
}

void frmVORMailSend::cmdSend_Click() {
    if (!Posta_Logon())
        return;
    Posta_Accoda(false);
    // Runs whether or not the message went out, so a second press signs on afresh.
    signOff();
}

void frmVORMailSend::signOff() {
    m_newSession = false;
    // Overwritten before the account is replaced; replacing it first would let go of the string
    // with its characters still in it.
    m_account.password.fill(u'\0');
    m_account = mail::Account();
}

// The address book, read-only: nothing is copied back into the address field.
void frmVORMailSend::cmdEMailAddress_Click() {
    posta::showAddressBook(this);
}

namespace posta {

// Returns only when the window is closed, and tells the caller nothing about whether a message was
// sent.
void showCompose(QWidget* parent) {
    frmVORMailSend w(parent);
    w.exec();
}

}  // namespace posta
