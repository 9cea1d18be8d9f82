/*
 * Shows one received message in a dialog and lets the user answer it, forward it or copy its
 * attachments to disk. setMessage keeps the message without its attachment contents, while
 * setAttachments keeps the paths of the saved files. Every toolbar button arrives at
 * tbrRead_ButtonClick with its key, which works from that kept state, so setMessage has to run
 * before a button can do anything useful. Replies and forwards go through answer to the compose
 * dialog; copying stays here and reports the outcome file by file.
 */
#include "update/frmVORMailRead.h"

#include "platform/prompt.h"
#include "platform/vb.h"
#include "shell/modVORComune.h"
#include "shell/window_frame.h"
#include "support/ambiente.h"
#include "update/mail_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Builds one header field. Plain text has to be forced because a QLabel otherwise guesses the
// format and would render a subject such as "<b>x</b>" in bold. The object name lets the label be
// found by name.
QLabel* value(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);  // what the message says is never markup
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setWordWrap(true);
    return l;
}

}  // namespace

// Sizable, without minimise and maximise buttons, where the mailbox shows it.
constexpr shell::WindowFrame kFrame{.widthTwips = 9600,
                                    .heightTwips = 7200,
                                    .minimizeButton = false,
                                    .maximizeButton = false};

// The buttons are made before setAttachments runs at the end, since that call looks one of them up
// and uses it without a null check.
frmVORMailRead::frmVORMailRead(QWidget* parent)
    : QDialog(parent),
      tbrRead(new QToolBar(this)),
      lblFrom(value(this, "lblFrom")),
      lblTo(value(this, "lblTo")),
      lblCC(value(this, "lblCC")),
      lblSubject(value(this, "lblSubject")),
      lblAttachment(value(this, "lblAttachment")),
      txtRead(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("frmVORMailRead"));
    setWindowTitle(QStringLiteral("VOR - Mail Lettura Messaggio"));
    tbrRead->setObjectName(QStringLiteral("tbrRead"));
    tbrRead->setToolButtonStyle(Qt::ToolButtonTextOnly);
    struct Def {
        const char* key;
        const char* caption;
        const char* description;
        const char* tip;
    } defs[] = {
        {"reply", "&Rispondi", "Rispondi al mittente", "Rispondi"},
        {"ReplyAll", "Rispondi a &Tutti", "Rispondi a tutti", "Rispondi a tutti"},
        {"forward", "&Inoltra", "Inoltra", "Inoltra messaggio"},
        {"attachment", "&Allegati", "", "Copia degli allegati"},
    };
    // The key serves twice: as the object name that button() searches for, and as the value
    // tbrRead_ButtonClick compares. A key changed here must change in both places, with the same
    // capitals.
    for (const Def& d : defs) {
        auto* b = new QToolButton(tbrRead);
        b->setObjectName(QLatin1String(d.key));
        b->setText(QString::fromUtf8(d.caption));
        b->setToolTip(QString::fromUtf8(d.tip));
        // The ampersand only marks the shortcut letter, so "Rispondi a &Tutti" is announced as
        // "Rispondi a Tutti".
        b->setAccessibleName(QString(QString::fromUtf8(d.caption)).remove(u'&'));
        b->setAccessibleDescription(QString::fromUtf8(d.description));
        tbrRead->addWidget(b);
        const QString key = QLatin1String(d.key);
        // The key is captured by value because the local string is gone by the time the button is
        // clicked.
        connect(b, &QToolButton::clicked, this, [this, key] { tbrRead_ButtonClick(key); });
    }
    txtRead->setObjectName(QStringLiteral("txtRead"));
    txtRead->setReadOnly(true);
    txtRead->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("Da:"), lblFrom);
    form->addRow(QStringLiteral("A:"), lblTo);
    form->addRow(QStringLiteral("CC:"), lblCC);
    form->addRow(QStringLiteral("Oggetto:"), lblSubject);
    form->addRow(QStringLiteral("Allegati:"), lblAttachment);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tbrRead);
    layout->addWidget(frame);
    // The stretch of 1 gives the text the extra height when the window grows; toolbar and header
    // keep theirs.
    layout->addWidget(txtRead, 1);
    shell::applyFrame(this, kFrame);
    // The arrow Qt adds when the bar is too narrow shows a picture only.
    for (QToolButton* b : tbrRead->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        b->setAccessibleName(QStringLiteral("Altri comandi"));
    // Starts with no attachments, so the copy button is disabled until setMessage or
    // setAttachments brings some.
    setAttachments({});
}

// Null for a key that no button carries.
QToolButton* frmVORMailRead::button(const QString& key) const {
    return tbrRead->findChild<QToolButton*>(key);
}

// Replaces the whole list. Blank paths stay in m_attachments, so positions still match the
// message's attachments, but they add no name: "/t/a.pdf", "", "/t/b.txt" shows "a.pdf b.txt ".
void frmVORMailRead::setAttachments(const QStringList& paths) {
    m_attachments = paths;
    QString names;
    for (const QString& p : paths)
        if (!p.isEmpty())
            names += QFileInfo(p).fileName() + u' ';
    lblAttachment->setText(names);
    button(QStringLiteral("attachment"))->setEnabled(!paths.isEmpty());
}

void frmVORMailRead::setMessage(const mail::Parsed& message, const QString& fromName, const QStringList& saved) {
    m_message = message;
    // The files are already on disk and are reached by path from here on, so their contents need
    // not stay in memory while the window is open.
    m_message.attachments.clear();
    // The name is for display only; replies and the quoted header use the sender held in
    // m_message.
    lblFrom->setText(fromName);
    lblTo->setText(message.to.join(QStringLiteral("; ")));
    lblCC->setText(message.cc.join(QStringLiteral("; ")));
    lblSubject->setText(message.subject);
    txtRead->setPlainText(message.text);
    setAttachments(saved);
}

void frmVORMailRead::tbrRead_ButtonClick(const QString& key) {
    // The quotation opens with two line breaks, leaving room above it for the new text. It is
    // built before the key is looked at, because the two replies and the forward share it.
    const QString quoted = QStringLiteral("\n\n----- Messaggio originale -----\nDa: ") + m_message.from +
                           QStringLiteral("\nOggetto: ") + m_message.subject + QStringLiteral("\n\n") + m_message.text;
    if (key == QLatin1String("reply")) {
        // The braces fill recipients, copies, subject, text and attachments in that order. A reply
        // carries no files, and "Prova" becomes "R: Prova".
        answer({{m_message.from}, {}, QStringLiteral("R: ") + m_message.subject, quoted, {}});
    } else if (key == QLatin1String("ReplyAll")) {
        // Everyone the message went to but this account.
        const QString self = mail::bareAddress(posta::accountFromSettings().sender);
        // The sender goes first and is kept without comparing it with this account. Further
        // recipients are added only if they are neither this account nor already listed, ignoring
        // case: sender A, recipients Me and B give A and B.
        QStringList to{m_message.from}, cc;
        for (const QString& a : m_message.to)
            if (a.compare(self, Qt::CaseInsensitive) != 0 && !to.contains(a, Qt::CaseInsensitive))
                to << a;
        // Runs after the recipients are complete, so that someone already among them is not copied
        // as well: with A and B as recipients, copies b and C leave only C.
        for (const QString& a : m_message.cc)
            if (a.compare(self, Qt::CaseInsensitive) != 0 && !to.contains(a, Qt::CaseInsensitive))
                cc << a;
        answer({to, cc, QStringLiteral("R: ") + m_message.subject, quoted, {}});
    } else if (key == QLatin1String("forward")) {
        // An attachment that was not written has a blank path and nothing to send, so it is left
        // out and the forward goes on with the others.
        QStringList files;
        for (const QString& p : m_attachments)
            if (!p.isEmpty())
                files << p;
        answer({{}, {}, QStringLiteral("I: ") + m_message.subject, quoted, files});
    } else if (key == QLatin1String("attachment")) {
        copyAttachments();
    }
}

// The reply or forward completed in the compose dialog and sent; the reader stays open.
void frmVORMailRead::answer(const mail::Message& message) {
    // Giving up in the compose dialog is a choice, not a failure, and shows no box. Other failures
    // show number and description; success is silent here.
    const mail::Result r = posta::composeAndSend(this, message);
    if (!r.ok() && r.number != mail::Cancelled)
        prompt::message(prompt::Icon::None, prompt::Buttons::OK, QCoreApplication::applicationName(),
                        QString::number(r.number) + QStringLiteral(": ") + r.description);
}

// Each attachment offered for copying in turn; cancelling one goes on with the next.
void frmVORMailRead::copyAttachments() {
    const support::Ambiente ambiente;
    for (const QString& path : m_attachments) {
        if (path.isEmpty())
            continue;
        const QString name = QFileInfo(path).fileName();
        // Only the part after the last dot counts: "dati.tar.gz" gives the filter "*.gz". A name
        // without a dot, or ending in one, gives "*.*".
        const QString extension = name.contains(u'.') ? name.section(u'.', -1) : QString();
        const QString filter = extension.isEmpty()
                                   ? QStringLiteral("Allegati (*.*)")
                                   : QStringLiteral("Allegati (*.") + extension + QStringLiteral(")");
        QString chosen =
            prompt::current().saveFile(windowTitle(), QDir(ambiente.PathDati()).filePath(name), filter);
        if (chosen.isEmpty())
            continue;
        // The program finds its files whatever their case: a name alike in another case is
        // the same file to it, replaced under its own name rather than given a twin.
        if (const QFileInfo target(chosen); !target.exists()) {
            // Looks in the chosen folder for the name as it is really written there. If
            // "Report.PDF" was chosen and "report.pdf" exists, chosen becomes the latter. This
            // must come before the overwrite question, which otherwise would ask about a name that
            // is not on disk.
            const QString onDisk = modVORComune::File_NomeSuDisco(target.absolutePath(), target.fileName());
            if (!onDisk.isEmpty())
                chosen = target.absoluteDir().filePath(onDisk);
        }
        // The proposed folder holds the accounts: a name alike must not replace one unasked.
        if (!prompt::confirmOverwrite(chosen))
            continue;
        // Zero means copied; another value is shown in hexadecimal, and the loop still goes on to
        // the next attachment.
        const long err = modVORComune::File_Copia(path, chosen);
        if (err == 0) {
            prompt::message(prompt::Icon::Information, prompt::Buttons::OK, QCoreApplication::applicationName(),
                            QStringLiteral("Attenzione !!") + CrLf + name + QStringLiteral(" Copiato in ") + chosen);
        } else {
            prompt::message(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                            QStringLiteral("Attenzione !! Errore: ") + vb::Hex(err) + CrLf + QStringLiteral("Impossibile copiare il file") + CrLf +
                                QStringLiteral("Operazione: Copia di ") + name + QStringLiteral(" in ") + chosen);
        }
    }
}
