#pragma once

// The message reader: one message of the mailbox shown as plain text (HTML is never
// rendered and nothing remote is loaded), with its attachments, already saved into the
// private folder of the run, offered for copying where the user chooses.

#include "platform/mail.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QToolBar;
class QToolButton;

class frmVORMailRead : public QDialog {
    Q_OBJECT

public:
    explicit frmVORMailRead(QWidget* parent = nullptr);

    // The message shown: its header, its text, and its attachments as saved (paths in the
    // private folder; empty for one not written).
    void setMessage(const mail::Parsed& message, const QString& fromName, const QStringList& saved);
    void setAttachments(const QStringList& paths);
    QStringList attachments() const { return m_attachments; }

    void tbrRead_ButtonClick(const QString& key);
    QToolButton* button(const QString& key) const;

    QToolBar* tbrRead;
    QLabel* lblFrom;
    QLabel* lblTo;
    QLabel* lblCC;
    QLabel* lblSubject;
    QLabel* lblAttachment;
    QPlainTextEdit* txtRead;

private:
    void copyAttachments();
    void answer(const mail::Message& message);

    mail::Parsed m_message;  // without the attachments' contents
    QStringList m_attachments;
};
