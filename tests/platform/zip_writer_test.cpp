/*
 * Exercises zipfile::Writer on real files in a temporary folder and judges the result with libzip,
 * an independent reader, rather than with the writer's own code. A test creates source files, adds
 * them under entry names and closes the writer; readBack then turns the archive into a map to
 * compare. Errors are expected from two places: add refuses a bad name or source at once, while
 * close reports what went wrong after the adds. Where close fails or is not called, the archive's
 * path must be empty.
 */
#include "platform/error.h"
#include "platform/zip_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <map>

namespace {

// A failed open returns from this helper only and the calling test runs on. The file is closed
// when f goes out of scope, so the bytes are on disk by the time a writer looks for them.
void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct Entry {
    QByteArray data;
    QString comment;
};

// The archive read back: each entry's content and comment, by name.
std::map<QString, Entry> readBack(const QString& path) {
    std::map<QString, Entry> entries;
    int code = 0;
    ::zip* archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    // An archive that is absent or fails libzip's consistency check gives an empty map, which the
    // callers' size assertions catch.
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, i, 0, &st);
        Entry e;
        e.data.resize(static_cast<qsizetype>(st.size));
        zip_file_t* f = zip_fopen_index(archive, i, 0);
        zip_fread(f, e.data.data(), st.size);
        zip_fclose(f);
        zip_uint32_t length = 0;
        // The text belongs to the archive, so it is copied into a QString before zip_close.
        const char* comment = zip_file_get_comment(archive, i, &length, ZIP_FL_ENC_GUESS);
        e.comment = QString::fromUtf8(comment, length);
        entries[QString::fromUtf8(st.name)] = e;
    }
    zip_close(archive);
    return entries;
}

}  // namespace

TEST(ZipWriter, WritesTheFilesUnderTheirNamesWithTheirDescriptions) {
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a.tmp")), b = dir.filePath(QStringLiteral("b.tmp"));
    write(a, QByteArray(100000, 'x'));
    write(b, "due");
    const QString path = dir.filePath(QStringLiteral("ARCHIVIO UNO.ZIP"));
    // The target already exists and is no archive, so close has to replace it rather than extend
    // it.
    write(path, "an older archive, replaced");
    zipfile::Writer w(path);
    w.add(a, QStringLiteral("VOR_A.MDB"), QStringLiteral("Rossi Mario"));
    w.add(b, QStringLiteral("VOR_B.MDB"), QString());
    w.close();
    const auto entries = readBack(path);
    // Fatal on a wrong count, because at() below would throw for a missing name.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at(QStringLiteral("VOR_A.MDB")).data, QByteArray(100000, 'x'));
    EXPECT_EQ(entries.at(QStringLiteral("VOR_A.MDB")).comment, QStringLiteral("Rossi Mario"));
    EXPECT_EQ(entries.at(QStringLiteral("VOR_B.MDB")).data, QByteArray("due"));
}

TEST(ZipWriter, RefusesBadNamesLinksAndMissingFilesAndKeepsTheRest) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.tmp"));
    write(good, "ok");
    const QString link = dir.filePath(QStringLiteral("link.tmp"));
    ASSERT_TRUE(QFile::link(good, link));
    const QString path = dir.filePath(QStringLiteral("A.ZIP"));
    zipfile::Writer w(path);
    // This entry has two uses: the "twice" case collides with it, and it must survive all the
    // refusals.
    w.add(good, QStringLiteral("VOR_A.MDB"), {});
    // A case breaks one thing at a time: the name cases use the good file, the file cases a good
    // name. "twice" differs from VOR_A.MDB only in case, so names are compared without regard to
    // case.
    struct Case {
        const char* what;
        QString file, name;
    } cases[] = {
        {"absolute", good, QStringLiteral("/etc/VOR_X.MDB")},
        {"folder", good, QStringLiteral("sub/VOR_X.MDB")},
        {"backslash", good, QStringLiteral("..\\VOR_X.MDB")},
        {"parent", good, QStringLiteral("..")},
        {"empty", good, QString()},
        {"padded", good, QStringLiteral(" VOR_X.MDB")},
        {"twice", good, QStringLiteral("vor_a.mdb")},
        {"link", link, QStringLiteral("VOR_L.MDB")},
        {"missing", dir.filePath(QStringLiteral("none.tmp")), QStringLiteral("VOR_N.MDB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(w.add(c.file, c.name, {}), vb::Error);
    }
    w.close();
    const auto entries = readBack(path);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.begin()->first, QStringLiteral("VOR_A.MDB"));
}

TEST(ZipWriter, AnArchiveThatCannotBeWrittenLeavesNothing) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f.tmp"));
    write(file, "dati");
    {
        // its folder gone before the close
        const QString folder = dir.filePath(QStringLiteral("out"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/A.ZIP");
        zipfile::Writer w(path);
        w.add(file, QStringLiteral("VOR_A.MDB"), {});
        ASSERT_TRUE(QDir(folder).removeRecursively());
        // The add had succeeded while the folder existed, so the loss can only surface here.
        EXPECT_THROW(w.close(), vb::Error);
        EXPECT_FALSE(QFile::exists(path));
    }
    {
        // its file gone before the close
        const QString path = dir.filePath(QStringLiteral("B.ZIP"));
        zipfile::Writer w(path);
        w.add(file, QStringLiteral("VOR_A.MDB"), {});
        // Removing the source after add still makes close fail: a source file must stay in place
        // until close.
        QFile::remove(file);
        EXPECT_THROW(w.close(), vb::Error);
        EXPECT_FALSE(QFile::exists(path));
    }
    {
        // never closed
        const QString path = dir.filePath(QStringLiteral("C.ZIP"));
        // The block above deleted this file, and add refuses a missing one.
        write(file, "dati");
        zipfile::Writer w(path);
        w.add(file, QStringLiteral("VOR_A.MDB"), {});
    }
    // Checked outside the block, once the writer's destructor has run.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("C.ZIP"))));
}
