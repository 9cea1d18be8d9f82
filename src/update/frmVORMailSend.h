#pragma once

// The compose window: one message with the files of the mail hand-over attached, sent
// through the mail account once the user presses "&Invia". It fills its fields from the
// hand-over of the shared state (aMailAllegati, sMailIndirizzo, sMailOggetto,
// sMailTesto) and stays open after sending, so a message can be sent again.

#include "platform/focus_watch.h"
#include "platform/mail.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmVORMailSend : public QDialog {
    Q_OBJECT

public:
    explicit frmVORMailSend(QWidget* parent = nullptr);

    // Signs on unless signed on already; false after a box.
    bool Posta_Logon();
    // Builds and sends the message; true when sent.
    bool Posta_Accoda(bool dialogo);

    QLineEdit* txtEMailAddress;
    QLineEdit* txtOggetto;
    QPlainTextEdit* txtTesto;
    QPushButton* cmdSend;
    QPushButton* cmdEMailAddress;
    QLabel* lblSessionID;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdSend_Click();
    void cmdEMailAddress_Click();
    void signOff();

    bool m_newSession = false;  // signed on
    mail::Account m_account;
    focuswatch::Watch m_focusWatch;  // the highlight rule, stopped before the widgets go
};

namespace posta {
// Shows a new compose window modally over parent (the compose service of the shell).
void showCompose(QWidget* parent);
}  // namespace posta
