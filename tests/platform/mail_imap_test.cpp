/*
 * Runs the mail client against an IMAP server fixture and checks listing, opening, failure numbers
 * and behaviour under oversized answers. Tests fill the mailbox with put, call listInbox or
 * fetchMessage with the fixture's account, then compare the results with the server's flags and
 * command log. For misbehaving answers, a text written into the server's folder tells it what to
 * send. Network and size limits are set apart from the account, so the fixture sets the former
 * before each test and resets both after it.
 */
#include "common/imap_server.h"
#include "platform/mail.h"
#include "platform/net.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

namespace {

// Large blocks are mapped separately by glibc and are missing from uordblks, so hblkhd is added;
// without it, big receive buffers would go unseen. The figure covers the whole process, not one
// thread.
qint64 heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<qint64>(m.uordblks + m.hblkhd);
}

// The most heap f held above what was in use before it, sampled every millisecond.
qint64 peakHeapDuring(const std::function<void()>& f) {
    // Taken before the sampler thread exists, so the cost of starting it counts towards the peak.
    const qint64 before = heapInUse();
    std::atomic<bool> done{false};
    std::atomic<qint64> peak{0};
    std::thread sampler([&] {
        while (!done) {
            // Only this thread writes peak, so a separate load and store lose no update. Starting
            // from 0, the result is never negative, even if f frees more than it allocates.
            peak = std::max(peak.load(), heapInUse() - before);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    f();
    done = true;
    // The join comes before peak is read, so the last sample is included. f must not throw:
    // leaving with the thread still joinable would end the process.
    sampler.join();
    return peak;
}

QByteArray withAttachment(const QByteArray& from, const QByteArray& subject, const QByteArray& fileName) {
    return "From: " + from + "\r\nSubject: " + subject +
           "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
           "--b\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nVedi allegato\r\n"
           "--b\r\nContent-Type: application/zip\r\nContent-Disposition: attachment; filename=\"" +
           fileName + "\"\r\nContent-Transfer-Encoding: base64\r\n\r\nUEsFBg==\r\n--b--\r\n";
}

class MailImap : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.started());
        account.imap = server.url();
        account.user = QStringLiteral("studio");
        account.password = QStringLiteral("s3greta");
        net::setDefaultLimits({2, 2});
    }
    // Runs after a failed assertion too, so the short stall limit or a 1 MB ceiling does not carry
    // over into the next test.
    void TearDown() override {
        net::setDefaultLimits({});
        mail::setLimits({});
    }
    // Opening for writing truncates, so each call replaces the previous instruction. The file is
    // closed on return, which puts the text on disk before the next mail call. A failed ASSERT
    // here leaves only this helper, not the test that called it.
    void hostile(const QByteArray& how) {
        QFile f(server.folder() + QStringLiteral("/hostile"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(how);
    }

    fixture::ImapServer server{QStringLiteral("studio"), QStringLiteral("s3greta")};
    mail::Account account;
};

TEST_F(MailImap, ListsTheInboxWithoutBodiesAndMarksAMessageReadOnlyWhenOpened) {
    const QDateTime when(QDate(2017, 3, 15), QTime(9, 30, 0), Qt::UTC);
    // In the encoded name "_" stands for a space and "=C3=AC" for the two UTF-8 bytes of "ì",
    // hence "Mario Rosì" below.
    server.put(3, withAttachment("=?utf-8?q?Mario_Ros=C3=AC?= <mario@example.org>", "VOR Archivi", "KXK170315.ZIP"),
               false, when);
    server.put(7, "From: anna@example.org\r\nSubject: =?utf-8?b?UGVyY2jDqSDDqCBnacOg?=\r\n\r\nciao\r\n", true);
    // Subject and name in literals (quotes and a line break), an inline part with a name.
    server.put(9, "From: \"Studio \\\"Bianchi\\\"\" <b@example.org>\r\nSubject: a \"quoted\"\r\n folded subject\r\n"
                  "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
                  "--b\r\nContent-Type: text/plain\r\n\r\nx\r\n--b\r\nContent-Type: image/png; name=\"a\\\"b.png\"\r\n\r\nzz\r\n--b--\r\n");

    std::vector<mail::Summary> all;
    mail::Result r = mail::listInbox(account, false, all);
    ASSERT_TRUE(r.ok()) << r.number << " " << r.description.toStdString();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].uid, 3);
    EXPECT_FALSE(all[0].read);
    EXPECT_TRUE(all[0].attachments);
    EXPECT_EQ(all[0].from, QStringLiteral("Mario Rosì"));
    EXPECT_EQ(all[0].subject, QStringLiteral("VOR Archivi"));
    EXPECT_EQ(all[0].received, when);
    EXPECT_EQ(all[1].uid, 7);
    EXPECT_TRUE(all[1].read);
    EXPECT_FALSE(all[1].attachments);
    // With no display name in the header, the bare address is shown.
    EXPECT_EQ(all[1].from, QStringLiteral("anna@example.org"));
    EXPECT_EQ(all[1].subject, QStringLiteral("Perché è già"));
    EXPECT_EQ(all[2].from, QStringLiteral("Studio \"Bianchi\""));
    // The line break of the folded header goes and a single space remains.
    EXPECT_EQ(all[2].subject, QStringLiteral("a \"quoted\" folded subject"));
    // The image part has a name but no Content-Disposition, and still counts as an attachment.
    EXPECT_TRUE(all[2].attachments);
    EXPECT_FALSE(server.read(3)) << "listing leaves the flags alone";

    std::vector<mail::Summary> unread;
    ASSERT_TRUE(mail::listInbox(account, true, unread).ok());
    ASSERT_EQ(unread.size(), 2u);
    EXPECT_EQ(unread[0].uid, 3);
    EXPECT_EQ(unread[1].uid, 9);

    QByteArray mime;
    r = mail::fetchMessage(account, 3, mime);
    ASSERT_TRUE(r.ok()) << r.description.toStdString();
    mail::Parsed p;
    ASSERT_TRUE(mail::parseMessage(mime, p));
    EXPECT_EQ(p.text.trimmed(), QStringLiteral("Vedi allegato"));
    ASSERT_EQ(p.attachments.size(), 1u);
    EXPECT_EQ(p.attachments[0].fileName, QStringLiteral("KXK170315.ZIP"));
    EXPECT_TRUE(server.read(3));
    // Opening message 3 marked it read, so only 9 is left. The vector still held two entries, so a
    // size of 1 also shows that listInbox replaces the old content instead of appending.
    ASSERT_TRUE(mail::listInbox(account, true, unread).ok());
    ASSERT_EQ(unread.size(), 1u);
    EXPECT_EQ(unread[0].uid, 9);
}

TEST_F(MailImap, OneCommandListsAnyNumberOfMessagesAndAnEmptyBoxListsNothing) {
    // The test server takes a while over 2,100 messages on a loaded machine: no stall here.
    net::setDefaultLimits({10, 10});
    std::vector<mail::Summary> list;
    ASSERT_TRUE(mail::listInbox(account, false, list).ok());
    EXPECT_TRUE(list.empty());
    // Past the 300 KB libcurl allows the answer of a command of its own.
    for (int uid = 1; uid <= 2100; ++uid)
        server.put(uid, "From: a@example.org\r\nSubject: n" + QByteArray::number(uid) + "\r\n\r\nx\r\n");
    // Counted from here so that the commands of the empty listing above are left out.
    const qsizetype before = server.commands().size();
    const mail::Result r = mail::listInbox(account, false, list);
    ASSERT_TRUE(r.ok()) << r.description.toStdString();
    EXPECT_EQ(list.size(), 2100u);
    EXPECT_EQ(list.back().subject, QStringLiteral("n2100"));
    // Five commands cover the whole session for 2,100 messages; one fetch per message would add
    // thousands. On failure the log is printed.
    EXPECT_EQ(server.commands().size() - before, 5) << server.commands().join(u'\n').toStdString();
}

TEST_F(MailImap, FailuresCarryTheirNumbers) {
    std::vector<mail::Summary> list;
    mail::Account wrong = account;
    wrong.password = QStringLiteral("sbagliata");
    const mail::Result denied = mail::listInbox(wrong, false, list);
    EXPECT_EQ(denied.number, mail::LoginDenied) << denied.description.toStdString();
    EXPECT_FALSE(denied.description.isEmpty());
    // The password must not appear in the command log in plain form, even when the login is
    // refused.
    for (const QString& line : server.commands())
        EXPECT_FALSE(line.contains(QStringLiteral("sbagliata")));

    mail::Account other = account;
    other.imap = QStringLiteral("http://127.0.0.1:1");
    // Host and port are the same as in the next case and only the scheme differs, so the refusal
    // comes from the scheme and not from a failed connection.
    EXPECT_EQ(mail::listInbox(other, false, list).number, mail::NotSecure);
    other.imap = QStringLiteral("imap://127.0.0.1:1");
    EXPECT_EQ(mail::listInbox(other, false, list).number, mail::Unreachable);
    QByteArray mime;
    EXPECT_EQ(mail::fetchMessage(other, 1, mime).number, mail::Unreachable);
    EXPECT_TRUE(mime.isEmpty());
}

}  // namespace

namespace {

// Ceilings of 1 MB here; the server stops sending after its hostile part, so a client that
// waited for more would fail only at the stall limit (2 s).
TEST_F(MailImap, HostileAnswersStopAtTheCeilingSoonAndGiveTheMemoryBack) {
    constexpr qint64 MB = 1 << 20;
    mail::setLimits({MB, MB});
    server.put(1, "From: a@example.org\r\nSubject: uno\r\n\r\nx\r\n");
    // The text goes to the server, listing picks listInbox or fetchMessage, and number is the
    // expected result, 0 being success. The first literal is 7 below the largest signed 64-bit
    // value, so adding any position above 7 overflows. The last case, 1000000, stays just under
    // the ceiling of 1048576.
    struct Case {
        const char* hostile;
        bool listing;
        long number;
    } cases[] = {
        {"literal 9223372036854775800", true, mail::TooLarge},  // overflows a position added to it
        {"literal 99999999999999999999", true, mail::TooLarge},  // more than 64 bits hold
        {"literal 4000000", true, mail::TooLarge},
        {"endless 67108864", true, mail::TooLarge},
        {"message 16777216", false, mail::TooLarge},
        {"message 1000000", false, 0},  // under the ceiling: whole
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostile);
        hostile(c.hostile);
        mail::Result r;
        std::vector<mail::Summary> list;
        QByteArray mime;
        QElapsedTimer clock;
        clock.start();
        const qint64 before = heapInUse();
        const qint64 peak = peakHeapDuring([&] {
            r = c.listing ? mail::listInbox(account, false, list) : mail::fetchMessage(account, 1, mime);
        });
        EXPECT_EQ(r.number, c.number) << r.description.toStdString();
        // Below the 2 s stall limit, so a client that noticed the excess only by timing out fails
        // here.
        EXPECT_LT(clock.elapsed(), 1500);
        // Leaves room for buffers above the 1 MB ceiling, yet holding the whole 16 MB message or
        // the 64 MB answer would exceed it.
        EXPECT_LT(peak, 8 * MB);
        if (r.number == mail::TooLarge) {
            EXPECT_TRUE(r.description.endsWith(QStringLiteral(" supera il limite di 1 MB")))
                << r.description.toStdString();
            EXPECT_TRUE(list.empty());
            EXPECT_TRUE(mime.isEmpty());
            // list and mime are still in scope, so an emptied buffer that kept its capacity would
            // count against this quarter of a megabyte.
            EXPECT_LT(heapInUse() - before, MB / 4) << "what came is let go";
        } else if (!c.listing && r.ok()) {
            EXPECT_EQ(mime.size(), 1000000);
            EXPECT_TRUE(mime.startsWith("From: a@example.org\r\n"));
        }
    }
}

// A line of 64 MB arrives in many reads; the search for its end goes on from where the
// last read stopped, so the listing takes about as long as the same bytes in short lines.
TEST_F(MailImap, AVeryLongLineIsScannedOnce) {
    server.put(1, "From: a@example.org\r\nSubject: uno\r\n\r\nx\r\n");
    qint64 ms[2] = {};
    // The first round sends the bytes as short lines and gives the baseline for the second, so the
    // limit adapts to the speed of the machine.
    for (int i : {0, 1}) {
        hostile(i == 0 ? "lines 67108864" : "line 67108864");
        std::vector<mail::Summary> list;
        QElapsedTimer clock;
        clock.start();
        const mail::Result r = mail::listInbox(account, false, list);
        ms[i] = clock.elapsed();
        EXPECT_TRUE(r.ok()) << r.description.toStdString();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].subject, QStringLiteral("uno"));
    }
    // Twice the baseline plus a second for noise: 300 ms allows anything under 1600 ms. Searching
    // from the start after every read would grow with the square of the length; with reads of 16
    // KB, 64 MB means 4096 searches averaging 32 MB, about 128 GB in all.
    EXPECT_LT(ms[1], 2 * ms[0] + 1000) << "short lines " << ms[0] << " ms";
}

}  // namespace
