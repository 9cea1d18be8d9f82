#pragma once

// The mail system the program talks to: messages built as MIME and sent through SMTP,
// the mailbox read through IMAP. Every address of the account is a URL: smtps:// and
// imaps:// use TLS from the start; smtp:// and imap:// must switch to TLS with STARTTLS.
// Certificates are always verified. Plain text goes only to a loopback address, where
// the test servers run. Failures carry a stable number and libcurl's description.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace mail {

// Stable failure numbers.
inline constexpr long Failure = 32002;            // refused by the server, or any other failure
inline constexpr long Cancelled = 32003;          // the logon dialog was cancelled
inline constexpr long LoginDenied = 32004;        // user name or password refused
inline constexpr long AttachmentMissing = 32011;  // an attachment cannot be read
inline constexpr long Unreachable = 32023;        // the server cannot be reached, or stopped answering
inline constexpr long NotSecure = 32024;          // an address that would carry the mail in the clear
inline constexpr long TooLarge = 32025;           // an answer or a message beyond its ceiling (Limits)

struct Result {
    long number = 0;  // 0: done
    QString description;
    bool ok() const { return number == 0; }
};

struct Account {
    QString smtp;      // smtps://host[:port] or smtp://host[:port]
    QString imap;      // imaps://host[:port] or imap://host[:port]
    QString user;
    QString sender;    // the From address
    QString password;  // held in memory only
};

struct Message {
    QStringList to, cc;       // addresses; a leading "SMTP:" is dropped
    QString subject, text;
    QStringList attachments;  // paths of files, attached under their file names
};

// How an address may be reached.
enum class Transport { Tls, StartTls, Plain, Refused };
// Tls for smtps/imaps; StartTls for smtp/imap; Plain for smtp/imap to a loopback
// address; Refused for any other scheme or an address without a host.
Transport transportFor(const QString& url);

// The address without a leading "SMTP:" (any case), trimmed.
QString bareAddress(const QString& address);

// The message as MIME text (CRLF lines): headers encoded where they need it, the text
// as UTF-8, attachments in base64 under their file names. AttachmentMissing when a file
// cannot be read.
Result buildMessage(const Message& message, const QString& from, QByteArray& mime);

// Builds and sends the message through the account's SMTP server.
Result send(const Account& account, const Message& message);

// A received message, decoded.
struct Attachment {
    QString fileName;  // as the message names it: outside input, never a path to use
    QByteArray data;
};
struct Parsed {
    QString from, subject, text;
    QStringList to, cc;
    std::vector<Attachment> attachments;
};
// Parses MIME text; false when it is no message at all. Parts it cannot decode are left out.
bool parseMessage(const QByteArray& mime, Parsed& parsed);
// The sender's display name (the address when it has none), the subject and the sender's
// address of a block of header lines, decoded.
void parseHeaders(const QByteArray& headers, QString& fromName, QString& subject, QString* fromAddress = nullptr);

// One message of the mailbox, listed without its body.
struct Summary {
    qint64 uid = 0;
    bool read = false;
    QDateTime received;  // when the server received it
    QString from;        // the sender's display name
    QString address;     // the sender's address
    QString subject;
    bool attachments = false;
};
// Ceilings on what the server may send: the answer of one listing and one whole message.
// Beyond them the transfer stops with TooLarge and what came is let go, so a broken or
// hostile server cannot fill the memory.
struct Limits {
    qint64 listingBytes = qint64(128) << 20;
    qint64 messageBytes = qint64(128) << 20;
};
Limits limits();
// Tests lower them; Limits() restores the defaults.
void setLimits(const Limits& limits);

// The messages of INBOX in the server's order, in one command whatever their number; only
// those not yet read when unreadOnly.
Result listInbox(const Account& account, bool unreadOnly, std::vector<Summary>& messages);
// The whole message as MIME text; the server marks it read.
Result fetchMessage(const Account& account, qint64 uid, QByteArray& mime);

}  // namespace mail
