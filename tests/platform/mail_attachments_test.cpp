/*
 * Checks that file names taken from a mail cannot steer where an attachment lands on disk. Names
 * first go through safeFileName alone, then attachments with the same kinds of names are saved and
 * the surrounding tree is searched. The checks look paths up by index, so saveAttachments must
 * return them in the order of its input.
 */
#include "platform/mail_attachments.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(MailAttachments, HostileNamesBecomeBaseNamesInsideTheFolder) {
    // 304 characters; the table expects 200 back, 196 letters plus ".zip", so the cut falls before
    // the extension.
    const QString long300 = QString(300, u'a') + QStringLiteral(".zip");
    struct Case {
        QString name, saved;
    } cases[] = {
        {"KXK170315.ZIP", "KXK170315.ZIP"},
        {"../../x", "x"},
        {"/x", "x"},
        {"a\\b", "b"},
        {"C:\\Windows\\evil.exe", "evil.exe"},
        {"..", "allegato"},
        {".", "allegato"},
        {"", "allegato"},
        {"dir/", "allegato"},
        {QStringLiteral("a\nb\tc\x01.txt"), "abc.txt"},
        {QStringLiteral("perché.zip"), QStringLiteral("perché.zip")},
        {long300, QString(196, u'a') + ".zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.left(40).toStdString());
        EXPECT_EQ(mail::safeFileName(c.name), c.saved);
    }

    QTemporaryDir outer;
    const QString folder = QDir(outer.path()).filePath("posta");
    ASSERT_TRUE(QDir().mkpath(folder));
    std::vector<mail::Attachment> attachments;
    for (const char* name : {"../../x", "/x", "x", "..", "", "a.zip", "a.zip"})
        attachments.push_back({QString::fromLatin1(name), QByteArray(name) + "-data"});
    attachments.push_back({long300, "long"});
    const QStringList paths = mail::saveAttachments(attachments, folder);
    ASSERT_EQ(paths.size(), 8);
    EXPECT_EQ(QFileInfo(paths[0]).fileName(), "x");
    // Clashes are settled on cleaned names: "../../x", "/x" and "x" all reduce to "x", so the
    // second and third get a number.
    EXPECT_EQ(QFileInfo(paths[1]).fileName(), "x (2)");
    EXPECT_EQ(QFileInfo(paths[2]).fileName(), "x (3)");
    EXPECT_EQ(QFileInfo(paths[3]).fileName(), "allegato");
    EXPECT_EQ(QFileInfo(paths[4]).fileName(), "allegato (2)");
    EXPECT_EQ(QFileInfo(paths[6]).fileName(), "a (2).zip");
    QFile first(paths[0]);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("../../x-data"));

    // Nothing was written anywhere but the folder.
    QStringList everything;
    QDirIterator it(outer.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        everything << QFileInfo(it.next()).path();
    // A file that escaped beyond outer would leave this total short of 8.
    EXPECT_EQ(everything.size(), 8);
    EXPECT_EQ(everything.count(folder), 8);
}

}  // namespace
