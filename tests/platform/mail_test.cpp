#include "common/smtp_server.h"
#include "platform/mail.h"
#include "platform/net.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(Mail, AnAddressInTheClearOnlyToLoopback) {
    using mail::Transport;
    struct Case {
        const char* url;
        Transport expected;
    } cases[] = {
        {"smtps://mail.example.org", Transport::Tls},
        {"imaps://mail.example.org:993", Transport::Tls},
        {"smtp://mail.example.org:587", Transport::StartTls},
        {"imap://mail.example.org", Transport::StartTls},
        {"smtp://127.0.0.1:2525", Transport::Plain},
        {"imap://[::1]:1143", Transport::Plain},
        {"smtp://localhost", Transport::StartTls},  // a name, not an address
        {"smtp://127.0.0.1.example.org", Transport::StartTls},
        {"http://mail.example.org", Transport::Refused},
        {"mail.example.org", Transport::Refused},
        {"", Transport::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(mail::transportFor(QString::fromLatin1(c.url)), c.expected);
    }
    EXPECT_EQ(mail::bareAddress(" SMTP:a@b.it "), QStringLiteral("a@b.it"));
    EXPECT_EQ(mail::bareAddress("smtp:a@b.it"), QStringLiteral("a@b.it"));
    EXPECT_EQ(mail::bareAddress("a@b.it"), QStringLiteral("a@b.it"));
}

class MailSend : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.started());
        account.smtp = server.url();
        account.user = QStringLiteral("studio");
        account.password = QStringLiteral("s3greta");
        account.sender = QStringLiteral("studio@example.org");
        net::setDefaultLimits({2, 2});
    }
    void TearDown() override { net::setDefaultLimits({}); }

    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    fixture::SmtpServer server{QStringLiteral("studio"), QStringLiteral("s3greta")};
    mail::Account account;
    QTemporaryDir dir;
};

TEST_F(MailSend, MessagesArriveWholeAndReadBackAsSent) {
    QByteArray binary;
    for (int i = 0; i < 70000; ++i)
        binary += char(i % 256);
    const QString a1 = file(QStringLiteral("KXK170315.ZIP"), binary);
    const QString a2 = file(QStringLiteral("perché più.txt"), "testo\r\n");
    const QString a3 = file(QStringLiteral("empty.bin"), QByteArray());

    struct Case {
        QStringList to, cc;
        QString subject, text;
        QStringList attachments;
        const char* note;
    } cases[] = {
        {{"SMTP:assistenza@example.org"}, {}, "VOR Archivi", "Archivio dei conti", {}, "no attachment, SMTP: type"},
        {{"assistenza@example.org"}, {}, "VOR Archivi", "Un archivio", {a1}, "one attachment"},
        {{"a@example.org"}, {"SMTP:b@example.org", "c@example.org"}, "Perché è già così", "Città: Forlì\nSaluti",
         {a1, a2, a3}, "three attachments, accented subject, text and file name"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        mail::Message m{c.to, c.cc, c.subject, c.text, c.attachments};
        const mail::Result r = mail::send(account, m);
        ASSERT_TRUE(r.ok()) << r.number << " " << r.description.toStdString();
        ASSERT_EQ(server.received(), k + 1);

        QStringList recipients;
        for (const QString& a : c.to + c.cc)
            recipients << mail::bareAddress(a);
        EXPECT_EQ(server.envelope(k), QStringList{"studio@example.org"} + recipients);

        const QByteArray raw = server.message(k);
        for (char ch : raw)
            ASSERT_LT(static_cast<unsigned char>(ch), 128) << "every header and part is encoded for transport";
        mail::Parsed p;
        ASSERT_TRUE(mail::parseMessage(raw, p));
        EXPECT_EQ(p.from, QStringLiteral("studio@example.org"));
        EXPECT_EQ(p.subject, c.subject);
        EXPECT_EQ(p.text.trimmed(), c.text);
        ASSERT_EQ(p.attachments.size(), static_cast<size_t>(c.attachments.size()));
        for (int i = 0; i < c.attachments.size(); ++i) {
            QFile f(c.attachments[i]);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(p.attachments[size_t(i)].fileName, QFileInfo(c.attachments[i]).fileName());
            EXPECT_EQ(p.attachments[size_t(i)].data, f.readAll());
        }
        ++k;
    }
}

TEST_F(MailSend, FailuresCarryTheirNumbersAndSendNothing) {
    const mail::Message m{{"a@example.org"}, {}, "x", "y", {}};

    mail::Account wrong = account;
    wrong.password = QStringLiteral("sbagliata");
    const mail::Result denied = mail::send(wrong, m);
    EXPECT_EQ(denied.number, mail::LoginDenied) << denied.description.toStdString();
    EXPECT_FALSE(denied.description.isEmpty());

    const mail::Result missing =
        mail::send(account, {{"a@example.org"}, {}, "x", "y", {QDir(dir.path()).filePath("none.zip")}});
    EXPECT_EQ(missing.number, mail::AttachmentMissing);

    mail::Account other = account;
    other.smtp = QStringLiteral("http://127.0.0.1:1");
    EXPECT_EQ(mail::send(other, m).number, mail::NotSecure);
    other.smtp = QStringLiteral("smtp://127.0.0.1:1");  // nobody listens
    const mail::Result down = mail::send(other, m);
    EXPECT_EQ(down.number, mail::Unreachable) << down.description.toStdString();

    EXPECT_EQ(server.received(), 0);
}

TEST(Mail, HostileMessagesParseWithoutHarm) {
    mail::Parsed p;
    EXPECT_TRUE(mail::parseMessage("Subject: only html\r\nContent-Type: text/html\r\n\r\n"
                                   "<html><img src=\"http://x.example/t.png\">Ciao <b>mondo</b></html>\r\n",
                                   p));
    EXPECT_EQ(p.text, QStringLiteral("Ciao mondo"));

    const QByteArray broken = "Subject: " + QByteArray(100000, 'S') +
                              "\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
                              "Content-Disposition: attachment; filename=\"../../x\"\r\n"
                              "Content-Transfer-Encoding: base64\r\n\r\n@@@not base64";
    EXPECT_TRUE(mail::parseMessage(broken, p));
    EXPECT_EQ(p.subject.size(), 100000);
    ASSERT_EQ(p.attachments.size(), 1u);
    EXPECT_EQ(p.attachments[0].fileName, QStringLiteral("../../x"));  // as named: the reader cleans it
    mail::parseMessage(QByteArray(), p);
    mail::parseMessage(QByteArray("\0\1\2\3", 4), p);
}

}  // namespace
