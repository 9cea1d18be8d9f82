/*
 * Drives the mail send window against a local SMTP server and checks both what the user is told
 * and what the server receives. The window takes its address, subject, text and attachments from
 * the shared state, so a test must change that state before it builds the window. A modal dialog
 * is answered by a handler registered before the click that opens it, while message boxes are
 * recorded by the scripted prompt. The password is followed through its possible homes: the
 * running process, the keyring and the files on disk.
 */
#include "common/fresh_registry.h"
#include "common/modal.h"
#include "common/smtp_server.h"
#include "platform/mail_dialogs_qt.h"
#include "platform/mail_keyring.h"
#include "platform/net.h"
#include "platform/prompt_double.h"
#include "shell/modVORRegistry.h"
#include "shell/shared_state.h"
#include "update/frmVORMailSend.h"
#include "update/mail_session.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

// The server, the logon answers and the search through the files use this same constant, so a
// leaked password is found by its exact UTF-8 bytes.
const QString kPassword = QStringLiteral("Pw-7f3c91");

// An in-memory keyring, absent until a test sets answers. Only available() looks at that flag;
// lookup and store work either way.
class FakeKeyring : public mail::Keyring {
public:
    bool available() override { return answers; }
    std::optional<QString> lookup(const QString& server, const QString& user) override {
        // Server and user are joined with "|", so "studio" on two servers has two entries, and
        // storing again for the same pair replaces the password.
        const auto it = stored.find(server + "|" + user);
        return it == stored.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    bool store(const QString& server, const QString& user, const QString& password) override {
        stored[server + "|" + user] = password;
        return true;
    }
    bool answers = false;
    std::map<QString, QString> stored;
};

// A configured account against the local SMTP server, and the hand-over of one archive.
class MailSendWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.started());
        modVORMain::resetShared();
        posta::forgetSignOns();
        // The keyring is a member of the fixture, so TearDown must withdraw the pointer before the
        // fixture is destroyed.
        mail::setKeyring(&keyring);
        net::setDefaultLimits({2, 2});
        auto& s = modVORMain::shared();
        s.sRegKey = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\") + dir.path();
        posta::saveAccount({server.url(), QString(), QStringLiteral("studio"), QStringLiteral("studio@example.org"), {}});
        archive = dir.filePath("KXK170315.ZIP");
        QFile f(archive);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK\x03\x04 archive");
        f.close();
        // The empty second entry must not become an attachment: the first test expects one
        // attachment from this list of two.
        s.aMailAllegati = QStringList{archive, QString()};
        s.sMailIndirizzo = QStringLiteral("assistenza@example.org");
        s.sMailOggetto = QStringLiteral("VOR Archivi");
        s.sMailTesto = QStringLiteral("VOR_ROSSI.MDB");
    }
    void TearDown() override {
        posta::forgetSignOns();
        mail::setKeyring(nullptr);
        net::setDefaultLimits({});
        modVORMain::resetShared();
    }

    // The logon dialog answered with this password (and the keyring choice).
    void answerLogon(const QString& password, bool remember = false, bool* ricordaShown = nullptr) {
        // This only registers the answer, so call it before the click that opens the dialog. The
        // lambda copies the pointer ricordaShown, whose target must still exist when the dialog
        // appears.
        fixture::onModal<mail::LogonDialog>([=](mail::LogonDialog& d) {
            // isHidden() tells whether the box itself was hidden, whatever the state of its
            // parents.
            if (ricordaShown)
                *ricordaShown = !d.chkRicorda->isHidden();
            d.txtPassword->setText(password);
            d.chkRicorda->setChecked(remember);
            d.cmdOK->click();
        });
    }
    QStringList boxes() const {
        QStringList out;
        for (const auto& c : scripted.messages())
            out << c.text;
        return out;
    }
    // Every file of the settings folders and the program folder that holds the password.
    QStringList filesHoldingThePassword() const {
        QStringList found;
        for (const QString& root : {fresh.path(), dir.path()}) {
            // Hidden files and subfolders are searched too; a file that can't be opened is passed
            // over.
            QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                QFile f(it.next());
                if (f.open(QIODevice::ReadOnly) && f.readAll().contains(kPassword.toUtf8()))
                    found << f.fileName();
            }
        }
        return found;
    }

    fixture::SmtpServer server{QStringLiteral("studio"), kPassword};
    fixture::FreshRegistry fresh;
    QTemporaryDir tmp;
    // Built from tmp.path(), so tmp has to be declared before it.
    QDir dir{tmp.path()};
    QString archive;
    FakeKeyring keyring;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer usePrompt{scripted};
};

const QString kSent = QStringLiteral("Attenzione !! \r\nAccodamento di 1 Messaggi di Posta Elettronica Eseguito");

TEST_F(MailSendWindow, TheHandOverIsSentAfterOneLogonAndCountedAsOneMessage) {
    frmVORMailSend w;
    EXPECT_EQ(w.txtEMailAddress->text(), QStringLiteral("assistenza@example.org"));
    EXPECT_EQ(w.txtOggetto->text(), QStringLiteral("VOR Archivi"));
    // Starts as true, so a false below can only have been written by the handler.
    bool ricorda = true;
    answerLogon(kPassword, false, &ricorda);
    w.cmdSend->click();
    EXPECT_FALSE(ricorda);  // no keyring answers
    ASSERT_EQ(server.received(), 1);
    EXPECT_EQ(boxes(), QStringList{kSent});
    EXPECT_EQ(server.envelope(0), QStringList({"studio@example.org", "assistenza@example.org"}));
    mail::Parsed p;
    ASSERT_TRUE(mail::parseMessage(server.message(0), p));
    EXPECT_EQ(p.subject, QStringLiteral("VOR Archivi"));
    // With an attachment the body opens with a space and then a line break; without one, as the
    // next test checks, it opens with the break itself.
    EXPECT_EQ(p.text, QStringLiteral(" \nVOR_ROSSI.MDB\n"));
    ASSERT_EQ(p.attachments.size(), 1u);
    EXPECT_EQ(p.attachments[0].fileName, QStringLiteral("KXK170315.ZIP"));

    // Again: a session of its own, the password kept for the run, no second logon.
    w.cmdSend->click();
    EXPECT_EQ(server.received(), 2);
    // The one logon handler was used up by the first click, so the second send found its password
    // without a dialog.
    EXPECT_EQ(fixture::waitingWindowHandlers(), 0);
    EXPECT_TRUE(filesHoldingThePassword().isEmpty()) << filesHoldingThePassword().join(' ').toStdString();
}

TEST_F(MailSendWindow, NoAttachmentsABlankAddressAndEnterMovingOn) {
    modVORMain::shared().aMailAllegati = QStringList{QString()};
    modVORMain::shared().sMailIndirizzo = QStringLiteral("  ");
    frmVORMailSend w;
    w.show();
    // Qt reports a focus widget only for the active window, and the checks on Return below depend
    // on it.
    QApplication::setActiveWindow(&w);
    EXPECT_FALSE(w.cmdSend->isEnabled());
    w.txtEMailAddress->setFocus();
    // The field accepts the "SMTP:" prefix, and the envelope below must hold the bare address.
    QTest::keyClicks(w.txtEMailAddress, QStringLiteral("SMTP:a@example.org"));
    EXPECT_TRUE(w.cmdSend->isEnabled());
    QTest::keyClick(w.txtEMailAddress, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.txtOggetto);
    QTest::keyClick(w.txtOggetto, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.txtTesto);

    answerLogon(kPassword);
    w.cmdSend->click();
    ASSERT_EQ(server.received(), 1);
    EXPECT_EQ(server.envelope(0), QStringList({"studio@example.org", "a@example.org"}));
    mail::Parsed p;
    ASSERT_TRUE(mail::parseMessage(server.message(0), p));
    EXPECT_TRUE(p.attachments.empty());
    EXPECT_TRUE(p.text.startsWith(u'\n'));
    EXPECT_EQ(boxes(), QStringList{kSent});
}

TEST_F(MailSendWindow, ACancelledLogonAWrongPasswordAndAServerDownSendNothing) {
    frmVORMailSend w;
    fixture::onModal<mail::LogonDialog>([](mail::LogonDialog& d) { d.cmdAnnulla->click(); });
    w.cmdSend->click();
    EXPECT_EQ(boxes(), QStringList{"Attenzione !! \r\nLogon Posta Elettronica Rifiutata"});

    scripted.clear();
    answerLogon(QStringLiteral("sbagliata"));
    w.cmdSend->click();
    ASSERT_EQ(boxes().size(), 1);
    // Only the head with the error number and the closing operation are fixed; the description
    // between them is left open.
    EXPECT_TRUE(boxes()[0].startsWith("Attenzione !! \r\nErrore: 7D04\r\n")) << boxes()[0].toStdString();
    EXPECT_TRUE(boxes()[0].endsWith("\r\nOperazione: Accodamento Messaggi di Posta Elettronica"));

    // The refused password is asked again at the next sign-on.
    scripted.clear();
    answerLogon(kPassword);
    w.cmdSend->click();
    EXPECT_EQ(boxes(), QStringList{kSent});
    EXPECT_EQ(server.received(), 1);

    scripted.clear();
    // The same window is used again, so this also checks that a changed account is taken up at the
    // next click.
    posta::saveAccount({QStringLiteral("smtp://127.0.0.1:1"), QString(), QStringLiteral("studio"),
                        QStringLiteral("studio@example.org"), {}});
    answerLogon(kPassword);
    w.cmdSend->click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].startsWith("Attenzione !! \r\nErrore: 7D17\r\n")) << boxes()[0].toStdString();
    EXPECT_EQ(server.received(), 1);
    EXPECT_EQ(w.txtOggetto->text(), QStringLiteral("VOR Archivi"));  // fields kept for another try
}

TEST_F(MailSendWindow, ARememberedPasswordGoesToTheKeyringOnly) {
    keyring.answers = true;
    frmVORMailSend w;
    bool ricorda = false;
    answerLogon(kPassword, true, &ricorda);
    w.cmdSend->click();
    EXPECT_TRUE(ricorda);
    EXPECT_EQ(server.received(), 1);
    EXPECT_EQ(keyring.stored.size(), 1u);

    // A later run: the keyring's password, no logon dialog.
    posta::forgetSignOns();
    // forgetSignOns leaves the map of FakeKeyring alone and no logon handler is registered, so
    // this send depends on lookup().
    w.cmdSend->click();
    EXPECT_EQ(server.received(), 2);
    EXPECT_TRUE(filesHoldingThePassword().isEmpty());
}

}  // namespace
