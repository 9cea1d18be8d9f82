/*
 * Runs the mail window, its message reader and the compose dialog against local IMAP and SMTP
 * servers. A typical test puts raw messages on the server, signs on through tbrMail_ButtonClick,
 * reads the rows from the model rsMessaggi, and makes a row current in grdMess before
 * Messaggio_Apri opens it. The reader and the dialogs are modal, so their handlers must be
 * registered before the call that opens them and must close them again. SetUp keeps the account's
 * password for the run, so signing on needs no logon dialog until posta::forgetSignOns drops it.
 */
#include "common/accessible_names.h"
#include "common/fresh_registry.h"
#include "common/imap_server.h"
#include "common/modal.h"
#include "common/smtp_server.h"
#include "platform/mail_attachments.h"
#include "platform/mail_dialogs_qt.h"
#include "platform/mail_keyring.h"
#include "platform/net.h"
#include "platform/prompt_double.h"
#include "shell/modVORRegistry.h"
#include "shell/shared_state.h"
#include "update/frmVORMail.h"
#include "update/frmVORMailRead.h"
#include "update/mail_session.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kPassword = QStringLiteral("Pw-4e1a77");

// A keyring that is never there, so a password can come only from the running process or from the
// logon dialog.
class NoKeyring : public mail::Keyring {
public:
    bool available() override { return false; }
    std::optional<QString> lookup(const QString&, const QString&) override { return std::nullopt; }
    bool store(const QString&, const QString&, const QString&) override { return false; }
};

// Builds a raw message in one of two shapes. Without attachments it is plain text and has no Cc;
// with them it is multipart, with an HTML body and two Cc addresses. A test that needs Cc
// recipients must therefore pass at least one part.
QByteArray message(const QByteArray& subject, const QByteArray& attachments = {}) {
    if (attachments.isEmpty())
        return "From: Anna Neri <anna@example.org>\r\nTo: studio@example.org\r\nSubject: " + subject +
               "\r\n\r\nTesto del messaggio\r\n";
    // The picture in the HTML must add nothing to the text the reader shows: the tests expect just
    // "Vedi allegati".
    return "From: Anna Neri <anna@example.org>\r\nTo: studio@example.org\r\nCc: b@example.org, c@example.org\r\n"
           "Subject: " + subject + "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
           "--b\r\nContent-Type: text/html\r\n\r\n<p>Vedi <img src=\"http://x.example/t.png\">allegati</p>\r\n" +
           attachments + "--b--\r\n";
}

// Each part starts with its own boundary line and ends with a line break, so parts can be joined
// with +, and message() adds the closing "--b--". The name goes into the header unescaped, which
// lets a test send a backslash or an empty name as it stands. The body must already be base64.
QByteArray part(const QByteArray& name, const QByteArray& body = "UEsFBg==") {
    return "--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"" + name +
           "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + body + "\r\n";
}

// A configured account against the local IMAP server, its password given earlier in the run.
class MailWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.started());
        modVORMain::resetShared();
        posta::forgetSignOns();
        mail::setKeyring(&keyring);
        net::setDefaultLimits({2, 2});
        modVORMain::shared().sRegKey = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\") + tmp.path();
        // The SMTP address is a local port where the fixture starts no server, so a test that
        // wants its messages to arrive must save another account.
        const mail::Account a{QStringLiteral("smtp://127.0.0.1:1"), server.url(), QStringLiteral("studio"),
                              QStringLiteral("studio@example.org"), {}};
        posta::saveAccount(a);
        // The password is kept under the SMTP address and the user, though these tests sign on to
        // IMAP. A test that changes the SMTP address has to keep it again for the new one;
        // changing only the IMAP address needs no new logon.
        mail::keepPassword(a.smtp, a.user, kPassword, false);
    }
    void TearDown() override {
        posta::forgetSignOns();
        mail::setKeyring(nullptr);
        net::setDefaultLimits({});
        modVORMain::resetShared();
    }
    QStringList boxes() const {
        QStringList out;
        // calls() includes the file dialogs as well as the message boxes, so the tests that copy
        // attachments sort them by kind themselves.
        for (const auto& c : scripted.calls())
            out << c.text;
        return out;
    }
    // What a screen reader reads in each row of the column.
    static QStringList spoken(const frmVORMail& w, int c) {
        // Reads the accessible text instead of the displayed one, because the attachment column
        // shows its state as an icon.
        QStringList out;
        for (int r = 0; r < w.rsMessaggi->rowCount(); ++r)
            out << w.rsMessaggi->item(r, c)->data(Qt::AccessibleTextRole).toString();
        return out;
    }
    // Gives the cells in their present row order, so comparing the list checks the sorting as well
    // as the contents.
    static QStringList column(const frmVORMail& w, int c) {
        QStringList out;
        for (int r = 0; r < w.rsMessaggi->rowCount(); ++r)
            out << w.rsMessaggi->item(r, c)->text();
        return out;
    }

    fixture::ImapServer server{QStringLiteral("studio"), kPassword};
    fixture::FreshRegistry fresh;
    QTemporaryDir tmp;
    NoKeyring keyring;
    prompt::ScriptedPrompt scripted;
    // Declared after scripted, which it refers to, and so destroyed before it.
    prompt::ScriptedPrompt::Installer usePrompt{scripted};
};

TEST_F(MailWindow, SignOnListsTheUnreadThenAllOrVorMessagesSortedByDate) {
    // Fixed UTC times on different days give one possible order by date. Newest first, the four
    // messages below come out as 2, 3, 4, 1.
    auto day = [](int d) { return QDateTime(QDate(2017, 3, d), QTime(10, 0), QTimeZone::utc()); };
    // The flag after the text says whether the message is already read: 1 and 3 are unread, 2 and
    // 4 are read.
    server.put(1, message("VOR Archivi", part("KXK.ZIP")), false, day(1));
    server.put(2, message("vor archivi"), true, day(4));
    server.put(3, message("R: VOR Archivi"), false, day(3));
    server.put(4, message("Altro"), true, day(2));

    frmVORMail w;
    EXPECT_TRUE(w.button("LogOn")->isEnabled());
    for (const char* k : {"logOff", "fetch", "address", "compose"})
        EXPECT_FALSE(w.button(k)->isEnabled()) << k;
    EXPECT_FALSE(w.mnuLogOff->isEnabled());
    EXPECT_FALSE(w.mnuCheck->isEnabled());
    EXPECT_EQ(fixture::namelessButtons(w), "");
    // Each button's description and tip.
    const std::pair<const char*, std::pair<const char*, const char*>> texts[] = {
        {"LogOn", {"Connette", "Connetti"}},
        {"logOff", {"Disconnette", "Disconnetti"}},
        {"fetch", {"Recupera i mesaggi non letti", "Recupera i mesaggi non letti"}},
        {"compose", {"Nuovo messaggio", "Scrivi nuovo messaggio"}},
    };
    for (const auto& [key, t] : texts) {
        EXPECT_EQ(w.button(key)->accessibleDescription(), QString::fromUtf8(t.first)) << key;
        EXPECT_EQ(w.button(key)->toolTip(), QString::fromUtf8(t.second)) << key;
    }

    w.tbrMail_ButtonClick("LogOn");
    ASSERT_TRUE(w.signedOn()) << boxes().join('\n').toStdString();
    EXPECT_FALSE(w.button("LogOn")->isEnabled());
    for (const char* k : {"logOff", "fetch", "address", "compose"})
        EXPECT_TRUE(w.button(k)->isEnabled()) << k;
    EXPECT_TRUE(w.buttonMenu("global")->isEnabled());
    EXPECT_TRUE(w.mnuCheck->isEnabled());
    // Signing on lists the unread messages alone, newest first: message 3 of the third day, then
    // message 1 of the first.
    EXPECT_EQ(column(w, frmVORMail::Subject), QStringList({"R: VOR Archivi", "VOR Archivi"}));
    EXPECT_EQ(w.panelMsgCnt->text(), QStringLiteral("2 messaggi"));
    EXPECT_EQ(column(w, frmVORMail::From), QStringList({"Anna Neri", "Anna Neri"}));
    EXPECT_EQ(spoken(w, frmVORMail::Attach), QStringList({"Nessun allegato", "Allegati"}));
    EXPECT_TRUE(w.rsMessaggi->item(0, frmVORMail::Attach)->icon().isNull());
    EXPECT_FALSE(w.rsMessaggi->item(1, frmVORMail::Attach)->icon().isNull());  // a picture: no font lacks it
    for (const QString& when : column(w, frmVORMail::DateReceived))  // the program's date, not the system's words
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$")).match(when).hasMatch())
            << when.toStdString();
    EXPECT_EQ(column(w, frmVORMail::Read), QStringList({"", ""}));

    w.tbrMail_ButtonMenuClick("tutti");
    EXPECT_EQ(column(w, frmVORMail::Subject), QStringList({"vor archivi", "R: VOR Archivi", "Altro", "VOR Archivi"}));
    EXPECT_EQ(column(w, frmVORMail::ID), QStringList({"2", "3", "4", "1"}));
    w.tbrMail_ButtonMenuClick("VOR");
    // The filter compares the whole subject without regard to case, so "vor archivi" stays and the
    // reply "R: VOR Archivi" drops out.
    EXPECT_EQ(column(w, frmVORMail::Subject), QStringList({"vor archivi", "VOR Archivi"}));
    // The panel counts the messages fetched, not the rows left by the filter: 4 here, with 2 rows
    // listed.
    EXPECT_EQ(w.panelMsgCnt->text(), QStringLiteral("4 messaggi"));

    // The first click on a header sorts ascending, even on the date the load sorted descending.
    w.Colonna_Ordina(frmVORMail::DateReceived);
    EXPECT_EQ(column(w, frmVORMail::ID), QStringList({"1", "2"}));
    w.Colonna_Ordina(frmVORMail::DateReceived);
    EXPECT_EQ(column(w, frmVORMail::ID), QStringList({"2", "1"}));
    // A click on another column starts ascending again, although the date column was last sorted
    // descending.
    w.Colonna_Ordina(frmVORMail::ID);
    EXPECT_EQ(column(w, frmVORMail::ID), QStringList({"1", "2"}));
    w.Colonna_Ordina(9);
    EXPECT_EQ(column(w, frmVORMail::ID), QStringList({"1", "2"}));

    // A box that is empty.
    w.tbrMail_ButtonClick("logOff");
    EXPECT_FALSE(w.signedOn());
    EXPECT_EQ(w.rsMessaggi->rowCount(), 0);
    EXPECT_TRUE(w.button("LogOn")->isEnabled());
    EXPECT_FALSE(w.button("fetch")->isEnabled());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();
}

TEST_F(MailWindow, AnEmptyBoxAndClosingSignsOff) {
    frmVORMail w;
    w.tbrMail_ButtonClick("LogOn");
    ASSERT_TRUE(w.signedOn());
    EXPECT_EQ(w.rsMessaggi->rowCount(), 0);
    EXPECT_EQ(w.panelMsgCnt->text(), QStringLiteral("0 messaggi"));
    w.tbrMail_ButtonClick("LogOn");  // disabled on screen; called anyway it refuses
    EXPECT_EQ(boxes(), QStringList{"Sessione già creata."});
    // Closing ends the session but leaves the window object usable, as the new sign-on below
    // shows.
    w.close();
    EXPECT_FALSE(w.signedOn());
    EXPECT_TRUE(w.button("LogOn")->isEnabled());
    w.tbrMail_ButtonClick("LogOn");
    ASSERT_TRUE(w.signedOn());
    // Esc ends a QDialog through reject(), so signing off is checked on this path as well as on
    // close().
    w.reject();  // Esc
    EXPECT_FALSE(w.signedOn());
}

// A refresh empties the list row by row under the progress bar, then fills it under it.
TEST_F(MailWindow, ARefreshShowsTheProgressWhileItEmptiesTheListAndWhileItFillsIt) {
    // Messages 121 to 150 are already read, so signing on lists 120 rows and fetching everything
    // gives 150. The two totals tell the emptying phase from the filling phase below.
    for (int i = 1; i <= 150; ++i)
        server.put(i, message("Estratto " + QByteArray::number(i)), i > 120);
    frmVORMail w;
    w.tbrMail_ButtonClick("LogOn");
    ASSERT_TRUE(w.signedOn());
    ASSERT_EQ(w.rsMessaggi->rowCount(), 120);  // the unread
    EXPECT_FALSE(w.ProgressBar1->isVisible());

    // This fetches all 150 messages but leaves the 120 old rows in place; Lista_Carica then has
    // those rows to remove before it fills the list.
    ASSERT_TRUE(w.Posta_RecuperaTutti());
    std::vector<std::pair<int, int>> seen;  // the bar's maximum and the rows left, each time events ran
    // A timer with interval 0 fires whenever the event loop runs, so each entry in seen marks a
    // moment when Lista_Carica let events through.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // The window was never shown, so isVisible() would be false throughout; isHidden() follows
        // the bar's own setting.
        if (!w.ProgressBar1->isHidden())
            seen.emplace_back(w.ProgressBar1->maximum(), w.rsMessaggi->rowCount());
    });
    probe.start(0);
    w.Lista_Carica(QString());
    probe.stop();
    EXPECT_EQ(w.rsMessaggi->rowCount(), 150);
    EXPECT_TRUE(w.ProgressBar1->isHidden());
    ASSERT_GE(seen.size(), 2u);
    // The maximum is the number of rows to remove, and events first run when one row is gone: 120
    // at most, 119 left.
    EXPECT_EQ(seen.front(), std::make_pair(120, 119));  // emptying: events run after every row
    EXPECT_EQ(seen.back().first, 150);                  // filling: the messages fetched
    // Filling, events run after every message too.
    const auto filled = std::count_if(seen.begin(), seen.end(), [](const auto& s) { return s.first == 150; });
    EXPECT_GE(filled, 149);

    // Closed while it fills: the window signs off and the fill ends with nothing listed.
    ASSERT_TRUE(w.Posta_RecuperaTutti());
    QTimer closing;
    // The old list already has more than ten rows, so the row count alone would close the window
    // while the list empties. Waiting until it has been seen at 0 puts the close inside the
    // filling phase.
    bool emptied = false;
    QObject::connect(&closing, &QTimer::timeout, [&] {
        if (w.rsMessaggi->rowCount() == 0) emptied = true;
        if (emptied && !w.ProgressBar1->isHidden() && w.rsMessaggi->rowCount() > 10) w.close();
    });
    closing.start(0);
    // The window closes while this call is still running, so the call must notice the lost session
    // and leave no rows behind.
    w.Lista_Carica(QString());
    closing.stop();
    EXPECT_FALSE(w.signedOn());
    EXPECT_EQ(w.rsMessaggi->rowCount(), 0);

    // A command given while the list fills waits for nothing: it is not run, and the list
    // holds each message once.
    w.tbrMail_ButtonClick("LogOn");
    ASSERT_TRUE(w.signedOn());
    ASSERT_TRUE(w.Posta_RecuperaTutti());
    QTimer again;
    // Lets the timer give the command just once, at the first pass with the bar shown and more
    // than ten rows listed.
    bool asked = false;
    QObject::connect(&again, &QTimer::timeout, [&] {
        if (!asked && !w.ProgressBar1->isHidden() && w.rsMessaggi->rowCount() > 10) {
            asked = true;
            w.tbrMail_ButtonMenuClick("tutti");
        }
    });
    again.start(0);
    w.tbrMail_ButtonMenuClick("tutti");
    again.stop();
    EXPECT_TRUE(asked);
    // If the nested command had also loaded the list, messages would appear twice and the count
    // would pass 150.
    EXPECT_EQ(w.rsMessaggi->rowCount(), 150);
}

TEST_F(MailWindow, OpeningShowsTheTextMarksItReadAndKeepsAttachmentsInsideThePrivateFolder) {
    // Names that could lead out of the folder, clash or be too long. The first two both reduce to
    // "x", so the second becomes "x (2)"; ".." and the empty name both become "allegato", numbered
    // in the same way; the two "dup.txt" have different contents and must both be kept.
    const QByteArray hostile = part("../../x") + part("/x") + part("a\\b") + part("..") + part("") +
                               part(QByteArray(300, 'n') + ".zip") + part("dup.txt", "QQ==") + part("dup.txt", "Qg==");
    server.put(5, message("VOR Archivi", hostile));
    frmVORMail w;
    w.tbrMail_ButtonClick("LogOn");
    ASSERT_EQ(w.rsMessaggi->rowCount(), 1);
    // Messaggio_Apri opens the current row of the grid, so the row must be set first.
    w.grdMess->setCurrentIndex(w.rsMessaggi->index(0, 0));

    QStringList saved;
    QString text, cc, from, shown;
    bool copyEnabled = false;
    // The values are copied out here because the reader is only at hand while the handler runs.
    // Closing it at the end lets Messaggio_Apri return.
    fixture::onModal<frmVORMailRead>([&](frmVORMailRead& r) {
        saved = r.attachments();
        text = r.txtRead->toPlainText();
        cc = r.lblCC->text();
        from = r.lblFrom->text();
        shown = r.lblAttachment->text();
        copyEnabled = r.button("attachment")->isEnabled();
        r.close();
    });
    w.Messaggio_Apri();
    // No handler left waiting means that the reader really opened and the captured values were
    // filled in.
    EXPECT_EQ(fixture::waitingWindowHandlers(), 0);
    EXPECT_EQ(from, QStringLiteral("Anna Neri"));
    EXPECT_EQ(cc, QStringLiteral("b@example.org; c@example.org"));
    EXPECT_EQ(text.simplified(), QStringLiteral("Vedi allegati"));
    EXPECT_TRUE(copyEnabled);
    // Opening marks the message as read in both places: on the server and in the row already
    // listed.
    EXPECT_TRUE(server.read(5));
    EXPECT_EQ(w.rsMessaggi->item(0, frmVORMail::Read)->text(), QStringLiteral("✓"));

    ASSERT_EQ(saved.size(), 8);
    // Canonical paths have links and ".." resolved, so the comparison below is between real
    // folders. For a file that does not exist the result is empty, so the check also shows that
    // each attachment was written.
    const QString folder = QDir(mail::runFolder()).canonicalPath();
    QStringList names;
    for (const QString& p : saved) {
        ASSERT_FALSE(p.isEmpty());
        EXPECT_EQ(QFileInfo(p).canonicalPath(), folder) << p.toStdString();
        names << QFileInfo(p).fileName();
    }
    EXPECT_EQ(names.mid(0, 5), QStringList({"x", "x (2)", "ab", "allegato", "allegato (2)"})) << names.join(u'|').toStdString();
    // The limit is counted in UTF-8 bytes, not characters; the name sent has 300 letters before
    // its extension.
    EXPECT_LE(names[5].toUtf8().size(), 200);
    EXPECT_EQ(names.mid(6), QStringList({"dup.txt", "dup (2).txt"}));
    EXPECT_EQ(shown, names.join(u' ') + u' ');
}

TEST_F(MailWindow, FailuresOfSignOnAndFetchAreReportedWithTheirNumbers) {
    // A cancelled logon: nothing changes.
    posta::forgetSignOns();
    // SetUp's password has just been dropped, so signing on has to show the logon dialog.
    fixture::onModal<mail::LogonDialog>([](mail::LogonDialog& d) { d.cmdAnnulla->click(); });
    frmVORMail w;
    w.tbrMail_ButtonClick("LogOn");
    EXPECT_FALSE(w.signedOn());
    EXPECT_EQ(boxes(), QStringList{"Accesso annullato"});
    EXPECT_TRUE(w.button("LogOn")->isEnabled());

    // A wrong password: its number and description, the session closed, the next sign-on asks.
    fixture::onModal<mail::LogonDialog>([](mail::LogonDialog& d) {
        d.txtPassword->setText(QStringLiteral("sbagliata"));
        d.cmdOK->click();
    });
    w.tbrMail_ButtonClick("LogOn");
    // The boxes are not cleared in this test, so the count grows from step to step and the newest
    // box is the last one.
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes()[1].startsWith(QStringLiteral("32004: "))) << boxes()[1].toStdString();
    // The prefix "32004: " is 7 characters long, so a longer text proves that a description
    // follows the number.
    EXPECT_GT(boxes()[1].size(), 7);
    EXPECT_FALSE(w.signedOn());
    EXPECT_TRUE(w.button("LogOn")->isEnabled());

    // The dialog must come up again here: had the refused password been kept, the sign-on would
    // use it and fail.
    fixture::onModal<mail::LogonDialog>([](mail::LogonDialog& d) {
        d.txtPassword->setText(kPassword);
        d.cmdOK->click();
    });
    w.tbrMail_ButtonClick("LogOn");
    ASSERT_TRUE(w.signedOn());
    EXPECT_EQ(boxes().size(), 2);

    // The server gone: the fetch says why, whichever command ran it.
    posta::saveAccount({QStringLiteral("smtp://127.0.0.1:1"), QStringLiteral("imap://127.0.0.1:1"),
                        QStringLiteral("studio"), QStringLiteral("studio@example.org"), {}});
    // A drop-down command gives the normal pointer back before its box; a button keeps the
    // hourglass until it is done; a menu item never sets it.
    QList<bool> hourglassAtBox;
    scripted.atBox = [&] {
        hourglassAtBox << (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
    };
    // Signing off first makes the next sign-on open a new session with the changed account. The
    // SMTP address is the same, so the kept password still applies and no logon dialog appears.
    w.tbrMail_ButtonClick("logOff");
    w.tbrMail_ButtonClick("LogOn");
    ASSERT_EQ(boxes().size(), 3);
    EXPECT_TRUE(boxes()[2].startsWith(QStringLiteral("32023: "))) << boxes()[2].toStdString();
    w.tbrMail_ButtonMenuClick("tutti");
    ASSERT_EQ(boxes().size(), 4);
    EXPECT_TRUE(boxes()[3].startsWith(QStringLiteral("32023: ")));
    w.tbrMail_ButtonMenuClick("VOR");
    ASSERT_EQ(boxes().size(), 5);
    w.mnuCheck->trigger();
    EXPECT_EQ(boxes().size(), 6);
    // One value for each failing command, in order: the LogOn button, "tutti", "VOR" and the menu
    // item. Only the button still shows the hourglass when its box appears.
    EXPECT_EQ(hourglassAtBox, (QList<bool>{true, false, false, false}));
    // Qt stacks override cursors, so a null pointer here shows that every hourglass set was also
    // taken back, on the failing paths too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The callback refers to a local list of this test, while scripted lives on in the fixture, so
    // it is removed before the list goes away.
    scripted.atBox = nullptr;

    for (const QString& root : {fresh.path(), tmp.path()}) {
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            EXPECT_FALSE(f.open(QIODevice::ReadOnly) && f.readAll().contains(kPassword.toUtf8())) << f.fileName().toStdString();
        }
    }
}

TEST_F(MailWindow, ReplyReplyAllAndForwardGoThroughOneComposeDialogAndArriveWhole) {
    fixture::SmtpServer smtp(QStringLiteral("studio"), kPassword);
    ASSERT_TRUE(smtp.started());
    const mail::Account a{smtp.url(), server.url(), QStringLiteral("studio"), QStringLiteral("studio@example.org"), {}};
    posta::saveAccount(a);
    // SetUp kept the password for another SMTP address; without this call the first send would ask
    // for a logon.
    mail::keepPassword(a.smtp, a.user, kPassword, false);
    server.put(1, message("VOR Archivi", part("KXK170315.ZIP", "UEsFBgAA")));

    frmVORMail w;
    w.tbrMail_ButtonClick("LogOn");
    ASSERT_EQ(w.rsMessaggi->rowCount(), 1);
    w.grdMess->setCurrentIndex(w.rsMessaggi->index(0, 0));

    struct Seen {
        QString to, cc, subject;
        int attachments = 0;
    };
    // Holds what each compose dialog offered before the handler changed it, so the proposed fields
    // are checked apart from what was sent.
    std::vector<Seen> dialogs;
    auto answer = [&](const QString& addTo) {
        // The handler runs after answer() has returned, so it holds its own copy of addTo, which
        // may refer to a temporary as in answer({}). The vector dialogs outlives it and is taken
        // by reference.
        fixture::onModal<mail::ComposeDialog>([&dialogs, addTo](mail::ComposeDialog& d) {
            dialogs.push_back({d.txtTo->text(), d.txtCc->text(), d.txtSubject->text(), d.lstAttachments->count()});
            if (!addTo.isEmpty())
                d.txtTo->setText(addTo);
            d.txtText->setPlainText(QStringLiteral("Ricevuto.\n") + d.txtText->toPlainText());
            d.cmdSend->click();
        });
    };
    // The compose dialogs open on top of the reader, inside its handler. Each click blocks until
    // its dialog ends, so the matching answer is registered just before it.
    fixture::onModal<frmVORMailRead>([&](frmVORMailRead& r) {
        answer({});
        r.button("reply")->click();
        answer({});
        r.button("ReplyAll")->click();
        answer(QStringLiteral("assistenza@example.org"));
        r.button("forward")->click();
        // A cancelled dialog sends nothing and says nothing.
        fixture::onModal<mail::ComposeDialog>([](mail::ComposeDialog& d) { d.cmdAnnulla->click(); });
        r.button("reply")->click();
        r.close();
    });
    w.Messaggio_Apri();
    EXPECT_EQ(fixture::waitingWindowHandlers(), 0);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('\n').toStdString();

    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].to, QStringLiteral("anna@example.org"));
    EXPECT_EQ(dialogs[0].cc, QString());
    EXPECT_EQ(dialogs[0].subject, QStringLiteral("R: VOR Archivi"));
    EXPECT_EQ(dialogs[0].attachments, 0);
    EXPECT_EQ(dialogs[1].to, QStringLiteral("anna@example.org"));  // this account left out
    EXPECT_EQ(dialogs[1].cc, QStringLiteral("b@example.org; c@example.org"));
    // A forward leaves the recipient to the user and takes the attachment along; the replies above
    // have a recipient and no attachment.
    EXPECT_EQ(dialogs[2].to, QString());
    EXPECT_EQ(dialogs[2].subject, QStringLiteral("I: VOR Archivi"));
    EXPECT_EQ(dialogs[2].attachments, 1);

    // Four dialogs were opened and one was cancelled, so three messages arrive.
    ASSERT_EQ(smtp.received(), 3);
    EXPECT_EQ(smtp.envelope(0), QStringList({"studio@example.org", "anna@example.org"}));
    // The Cc addresses must be in the envelope too, because a server delivers by the envelope and
    // not by the headers.
    EXPECT_EQ(smtp.envelope(1), QStringList({"studio@example.org", "anna@example.org", "b@example.org", "c@example.org"}));
    EXPECT_EQ(smtp.envelope(2), QStringList({"studio@example.org", "assistenza@example.org"}));
    mail::Parsed p;
    ASSERT_TRUE(mail::parseMessage(smtp.message(0), p));
    EXPECT_EQ(p.subject, QStringLiteral("R: VOR Archivi"));
    EXPECT_TRUE(p.text.startsWith(QStringLiteral("Ricevuto.\n"))) << p.text.toStdString();
    EXPECT_TRUE(p.text.contains(QStringLiteral("Vedi allegati")));
    ASSERT_TRUE(mail::parseMessage(smtp.message(2), p));
    EXPECT_EQ(p.subject, QStringLiteral("I: VOR Archivi"));
    ASSERT_EQ(p.attachments.size(), 1u);
    EXPECT_EQ(p.attachments[0].fileName, QStringLiteral("KXK170315.ZIP"));
    // The attachment has gone from the IMAP server through the reader and the compose dialog to
    // the SMTP server, and its bytes must be unchanged.
    EXPECT_EQ(p.attachments[0].data, QByteArray::fromBase64("UEsFBgAA"));

    // A new message to a server that is gone: its number and why.
    posta::saveAccount({QStringLiteral("smtp://127.0.0.1:1"), server.url(), QStringLiteral("studio"),
                        QStringLiteral("studio@example.org"), {}});
    mail::keepPassword(QStringLiteral("smtp://127.0.0.1:1"), QStringLiteral("studio"), kPassword, false);
    fixture::onModal<mail::ComposeDialog>([](mail::ComposeDialog& d) {
        EXPECT_FALSE(d.cmdSend->isEnabled());
        // The blank entry before the semicolon must not block sending. A click on a disabled
        // button does nothing, so the box checked below also shows that the button became enabled.
        d.txtTo->setText(QStringLiteral(" ; a@example.org"));
        d.cmdSend->click();
    });
    w.tbrMail_ButtonClick("compose");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].startsWith(QStringLiteral("32023: "))) << boxes()[0].toStdString();
    EXPECT_EQ(smtp.received(), 3);
}

TEST_F(MailWindow, AttachmentsAreCopiedWhereTheUserChoosesOneByOneAndReplaceAFileOnlyWhenAsked) {
    server.put(1, message("VOR Archivi", part("a.zip", "QQ==") + part("b.txt", "Qg==") + part("noext", "Qw==")));
    const QDir out(tmp.path());
    for (const char* name : {"a.zip", "c"}) {
        QFile old(out.filePath(QLatin1String(name)));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old content is longer than the new one-byte content, so a replacement that did not
        // shorten the file would leave a tail behind.
        old.write("older and longer");
    }
    frmVORMail w;
    w.tbrMail_ButtonClick("LogOn");
    ASSERT_EQ(w.rsMessaggi->rowCount(), 1);
    w.grdMess->setCurrentIndex(w.rsMessaggi->index(0, 0));
    // Drops the calls recorded so far, so that the ones examined below come from opening the
    // message and copying.
    scripted.clear();
    scripted.queueFile(out.filePath("a.zip"));  // there already: kept on No
    scripted.queueAnswer(prompt::No);
    scripted.queueFile(QString());              // cancelled: the next one is still offered
    scripted.queueFile(out.filePath("c"));      // there already: replaced on Yes
    scripted.queueAnswer(prompt::Yes);
    fixture::onModal<frmVORMailRead>([](frmVORMailRead& r) {
        r.button("attachment")->click();
        r.close();
    });
    w.Messaggio_Apri();

    QStringList filters, proposed;
    std::vector<prompt::ScriptedPrompt::Call> boxes;
    for (const auto& c : scripted.calls()) {
        if (c.kind == prompt::ScriptedPrompt::Kind::SaveFile) {
            filters << c.extra;
            proposed << QFileInfo(c.text).fileName();
        } else {
            boxes.push_back(c);
        }
    }
    // The filter follows the extension of each attachment; a name without one gets "*.*".
    EXPECT_EQ(filters, QStringList({"Allegati (*.zip)", "Allegati (*.txt)", "Allegati (*.*)"}));
    EXPECT_EQ(proposed, QStringList({"a.zip", "b.txt", "noext"}));
    // Two questions and one report. The file kept on No and the cancelled one end without a
    // message.
    ASSERT_EQ(boxes.size(), 3u);
    for (int i : {0, 1}) {
        const QString path = QDir::toNativeSeparators(out.filePath(i == 0 ? "a.zip" : "c"));
        EXPECT_EQ(boxes[i].text, "Il file " + path + " esiste già.\r\nSostituirlo?");
        EXPECT_EQ(boxes[i].icon, prompt::Icon::Question);
        EXPECT_EQ(boxes[i].buttons, prompt::Buttons::YesNo);
        EXPECT_EQ(boxes[i].defaultButton, 1) << "No is the default";
    }
    EXPECT_EQ(boxes[2].text, "Attenzione !!\r\nnoext Copiato in " + out.filePath("c"));
    QFile a(out.filePath("a.zip")), c(out.filePath("c"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && c.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("older and longer"));
    // The third attachment, sent as "Qw==", decodes to "C" and has fully replaced the old text.
    EXPECT_EQ(c.readAll(), QByteArray("C"));
    EXPECT_FALSE(out.exists("b.txt"));
}

// The program finds an account's file whatever its case: a copy under the same name in
// another case is that file, asked about and replaced under its own name, never a twin.
TEST_F(MailWindow, AnAttachmentNamedAsAFileInAnotherCaseAsksAndNeverMakesATwin) {
    server.put(1, message("VOR Archivi", part("conto.mdb", "QQ==") + part("Vor_B.mdb", "Qg==")));
    const QDir out(tmp.path());
    for (const char* name : {"CONTO.MDB", "VOR_B.MDB"}) {
        QFile old(out.filePath(QLatin1String(name)));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("older and longer");
    }
    frmVORMail w;
    w.tbrMail_ButtonClick("LogOn");
    w.grdMess->setCurrentIndex(w.rsMessaggi->index(0, 0));
    scripted.clear();
    scripted.queueFile(out.filePath("conto.mdb"));  // CONTO.MDB: kept on No
    scripted.queueAnswer(prompt::No);
    // The chosen name differs from VOR_B.MDB only in case. The question and the report give the
    // name found on disk, and the new content goes into that file.
    scripted.queueFile(out.filePath("Vor_B.mdb"));  // VOR_B.MDB: replaced on Yes
    scripted.queueAnswer(prompt::Yes);
    fixture::onModal<frmVORMailRead>([](frmVORMailRead& r) {
        r.button("attachment")->click();
        r.close();
    });
    w.Messaggio_Apri();

    QStringList texts;
    for (const auto& c : scripted.calls())
        if (c.kind != prompt::ScriptedPrompt::Kind::SaveFile)
            texts << c.text;
    const QString conto = out.filePath("CONTO.MDB"), b = out.filePath("VOR_B.MDB");
    EXPECT_EQ(texts, QStringList({"Il file " + QDir::toNativeSeparators(conto) + " esiste già.\r\nSostituirlo?",
                                  "Il file " + QDir::toNativeSeparators(b) + " esiste già.\r\nSostituirlo?",
                                  "Attenzione !!\r\nVor_B.mdb Copiato in " + b}));
    // Name filters in QDir ignore case by default, so a twin in another case would be listed. The
    // final "*" and the Hidden flag also catch a leftover file with something added after ".mdb".
    EXPECT_EQ(out.entryList({"*.mdb*"}, QDir::Files | QDir::Hidden), QStringList({"CONTO.MDB", "VOR_B.MDB"}));
    QFile kept(conto), replaced(b);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly) && replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("older and longer"));
    EXPECT_EQ(replaced.readAll(), QByteArray("B"));
}

TEST_F(MailWindow, AMessageWithoutAttachmentsOffersNoCopy) {
    server.put(1, message("Altro"));
    frmVORMail w;
    w.tbrMail_ButtonClick("LogOn");
    w.grdMess->setCurrentIndex(w.rsMessaggi->index(0, 0));
    // Starts as true, so false below can only come from the reader's disabled button.
    bool enabled = true;
    QString text;
    QStringList texts;  // each button's description and tip
    fixture::onModal<frmVORMailRead>([&](frmVORMailRead& r) {
        enabled = r.button("attachment")->isEnabled();
        text = r.txtRead->toPlainText();
        EXPECT_EQ(fixture::namelessButtons(r), "");
        for (const char* key : {"reply", "ReplyAll", "forward", "attachment"})
            texts << r.button(key)->accessibleDescription() + u'|' + r.button(key)->toolTip();
        r.close();
    });
    w.Messaggio_Apri();
    EXPECT_FALSE(enabled);
    EXPECT_EQ(text.trimmed(), QStringLiteral("Testo del messaggio"));
    // The last entry begins with "|" because the copy button has a tip but no accessible
    // description.
    EXPECT_EQ(texts, QStringList({"Rispondi al mittente|Rispondi", "Rispondi a tutti|Rispondi a tutti",
                                  "Inoltra|Inoltra messaggio", "|Copia degli allegati"}));
}

TEST_F(MailWindow, TheAddressBookListsTheArchiveAddressAndTheSendersFetched) {
    // The book takes its first entry from this registry value under the program's key, so it is
    // written before the book is opened.
    modVORRegistry::Reg_Scrivi(modVORMain::shared().sRegKey, QStringLiteral("MAIL_ARCHIVI"),
                               QStringLiteral("archivi@example.org"), modVORRegistry::REG_SZ,
                               modVORRegistry::HKEY_CURRENT_USER);
    server.put(1, message("VOR Archivi"));
    server.put(2, "From: Luca <luca@example.org>\r\nSubject: x\r\n\r\ny\r\n");
    frmVORMail w;
    w.tbrMail_ButtonClick("LogOn");
    ASSERT_EQ(w.rsMessaggi->rowCount(), 2);
    auto book = [](QStringList& shown) {
        // The handler accepts a plain QDialog, so the second function narrows it to the one named
        // "Rubrica".
        fixture::onModal<QDialog>(
            [&shown](QDialog& d) {
                auto* list = d.findChild<QListWidget*>();
                // If the dialog held no list, shown would stay empty and the comparison in the
                // test would fail instead of the loop using a null pointer.
                for (int i = 0; list && i < list->count(); ++i)
                    shown << list->item(i)->text();
                d.reject();
            },
            [](QDialog& d) { return d.objectName() == QLatin1String("Rubrica"); });
    };
    QStringList all, one;
    book(all);
    w.tbrMail_ButtonMenuClick("global");
    EXPECT_EQ(all, QStringList({"archivi@example.org", "anna@example.org", "luca@example.org"}));
    w.grdMess->setCurrentIndex(w.rsMessaggi->index(0, 0));
    book(one);
    w.tbrMail_ButtonMenuClick("recepient");
    // This command offers the sender of the current row alone. The check covers only the end of
    // the text, which fits either sender, so it does not depend on which message is in the first
    // row.
    ASSERT_EQ(one.size(), 1);
    EXPECT_TRUE(one[0].endsWith(QStringLiteral("@example.org>"))) << one[0].toStdString();
    EXPECT_EQ(fixture::waitingWindowHandlers(), 0);
}

TEST_F(MailWindow, BrokenMessagesListAndOpenWithoutHarm) {
    // A subject of 100000 characters must still give a row and a message that opens.
    server.put(1, "From: x@example.org\r\nSubject: " + QByteArray(100000, 'S') + "\r\n\r\nlungo\r\n");
    // This one stops before its closing boundary, has a file name that climbs out of the folder,
    // and a body of "@@@", which is not base64.
    server.put(2, "From: y@example.org\r\nSubject: rotto\r\nMIME-Version: 1.0\r\n"
                  "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nmezzo"
                  "\r\n--b\r\nContent-Disposition: attachment; filename=\"../../../etc/x\"\r\n"
                  "Content-Transfer-Encoding: base64\r\n\r\n@@@");
    server.put(3, QByteArray("\0\1\2 not a message \xff\xfe", 22));
    frmVORMail w;
    w.tbrMail_ButtonClick("LogOn");
    ASSERT_EQ(w.rsMessaggi->rowCount(), 3);
    int shown = 0;
    for (int row = 0; row < 3; ++row) {
        w.grdMess->setCurrentIndex(w.rsMessaggi->index(row, 0));
        // The row is recognised by its ID, so the loop does not rely on the sort order. No handler
        // is registered for message 3, because no reader opens to use it.
        if (w.rsMessaggi->item(row, frmVORMail::ID)->text() == QLatin1String("3")) {
            w.Messaggio_Apri();  // no message at all: said so, no reader
            continue;
        }
        fixture::onModal<frmVORMailRead>(
            [&shown](frmVORMailRead& r) {
                for (const QString& p : r.attachments())
                    EXPECT_EQ(QFileInfo(p).canonicalPath(), QDir(mail::runFolder()).canonicalPath());
                ++shown;
                r.close();
            },
            {}, 5000);
        w.Messaggio_Apri();
    }
    // Counts the readers opened, so the test can't pass with a handler that never ran.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(boxes(), QStringList{"32002: Messaggio non leggibile"});
    // The unreadable message is marked as read as well, although it only produced a box.
    for (int uid = 1; uid <= 3; ++uid)
        EXPECT_TRUE(server.read(uid)) << uid;
}

}  // namespace

TEST_F(MailWindow, ToolbarBarAndGridStartAtTheLeftEdgeOneUnderTheOther) {
    frmVORMail w;
    w.show();
    // Both states are measured with one window: with the bar hidden the grid touches the toolbar,
    // and with the bar shown it must move down below it.
    for (bool bar : {false, true}) {
        SCOPED_TRACE(bar);
        w.ProgressBar1->setVisible(bar);
        // The layout reacts to the changed visibility through events, so they have to run before
        // positions are read.
        QApplication::processEvents();
        EXPECT_EQ(w.tbrMail->x(), 0);
        EXPECT_EQ(w.grdMess->x(), 0);
        const QWidget* above = bar ? static_cast<QWidget*>(w.ProgressBar1) : static_cast<QWidget*>(w.tbrMail);
        if (bar) {
            EXPECT_EQ(w.ProgressBar1->x(), 0);
            // In Qt a rectangle's bottom() is its last pixel row, so the next widget starts one
            // lower: a toolbar at 0 with height 30 has bottom 29, and the bar starts at 30.
            EXPECT_EQ(w.ProgressBar1->y(), w.tbrMail->geometry().bottom() + 1);
        }
        EXPECT_EQ(w.grdMess->y(), above->geometry().bottom() + 1);
        EXPECT_GE(w.grdMess->width(), w.width() - 8);
        EXPECT_EQ(w.sbrMapi->y(), w.grdMess->geometry().bottom() + 1);
    }
}
