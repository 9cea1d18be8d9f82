/*
 * Runs zip extraction against archives built on the spot with libzip. makeZip() writes the
 * entries, and a test that needs headers the library would not produce patches the finished file,
 * so patching has to come after makeZip(). Archives and destinations live in a QTemporaryDir,
 * which removes them when it goes out of scope. For a refused archive an exception alone is not
 * enough: the large table of cases also checks that the destination holds the same files with the
 * same content. The last test covers cleaning up after an interrupted extraction.
 */
#include "platform/error.h"
#include "platform/zip_reader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

#include <sys/stat.h>

#include <functional>
#include <vector>

namespace {

// The name is kept as raw bytes so that a test can store sequences that are not valid text. A
// trailing slash makes the entry a folder, and its data is then ignored.
struct Item {
    QByteArray name;
    QByteArray data;
    unsigned unixType = 0;  // S_IFLNK and the like; 0 leaves the library's default
};

// A file that cannot be opened gives empty bytes, so a missing file fails a comparison with
// expected content instead of stopping the test.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because the ASSERT macros need it. They leave only this function, not the calling
// test. The parent folder must already exist, since opening a file does not create it.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void makeZip(const QString& path, const std::vector<Item>& items) {
    int code = 0;
    ::zip* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (const Item& item : items) {
        // The last argument, 0, leaves the buffer with the caller: libzip reads it during
        // zip_close(), so the items must live until then.
        zip_source_t* s = zip_source_buffer(z, item.data.constData(), static_cast<zip_uint64_t>(item.data.size()), 0);
        // ZIP_FL_ENC_RAW stores the name bytes unchanged, without checking or converting them.
        const zip_int64_t i = item.name.endsWith('/') ? zip_dir_add(z, item.name.constData(), ZIP_FL_ENC_RAW)
                                                      : zip_file_add(z, item.name.constData(), s, ZIP_FL_ENC_RAW);
        ASSERT_GE(i, 0) << item.name.constData() << ": " << zip_strerror(z);
        // A successful zip_file_add() takes over the source, but zip_dir_add() never receives it,
        // so here it has to be freed by hand.
        if (item.name.endsWith('/'))
            zip_source_free(s);
        // Unix archives keep the file mode in the upper 16 bits of the external attributes, hence
        // the shift. A link or device is recognised by these bits alone.
        if (item.unixType)
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                             (item.unixType | 0777u) << 16);
    }
    // The archive is written to disk only here; without a successful close there would be no file
    // to patch or extract.
    ASSERT_EQ(zip_close(z), 0);
}

// Patches a little-endian field of the first entry's local header and of its
// central-directory record, so both agree.
void patchFirstEntry(const QString& path, int localOffset, int centralOffset, quint32 value, int width) {
    // localOffset counts from the start of the file, because the first local header begins at byte
    // 0. centralOffset counts from the signature found below. The lowest byte goes first: 1024 in
    // four bytes becomes 00 04 00 00.
    QByteArray bytes = readAll(path);
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GE(central, 0);
    for (int b = 0; b < width; ++b) {
        bytes[localOffset + b] = static_cast<char>((value >> (8 * b)) & 0xFF);
        bytes[central + centralOffset + b] = static_cast<char>((value >> (8 * b)) & 0xFF);
    }
    writeAll(path, bytes);
}

// Turns the X of name into a NUL wherever the archive stores it (its local header and
// its central-directory record), as a hostile tool would write it.
void nulForX(const QString& path, const QByteArray& name) {
    QByteArray bytes = readAll(path);
    QByteArray cut = name;
    cut[name.indexOf('X')] = '\0';
    // Exactly two hits prove that the name occurs in the two headers and nowhere else. The
    // replacement has the same length, so the offsets stored in the archive stay valid.
    ASSERT_EQ(bytes.count(name), 2);
    bytes.replace(name, cut);
    writeAll(path, bytes);
}

// Lists folders as well as files, and includes hidden and system entries, so that a stray
// temporary folder or dangling link would show up too. Sorting makes the result independent of the
// order on disk.
QStringList filesUnder(const QString& folder) {
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

}  // namespace

TEST(ZipReader, ExtractsFoldersAndReplacesFilesOfTheSameName) {
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("a.zip"));
    // The backslash in the third name must act as a folder separator, and "doc" has no entry of
    // its own, so it has to be created for its file.
    makeZip(archive, {{"VOR", "programma"}, {"sub/", ""}, {"sub\\x.rpt", "rapporto"}, {"doc/leggi.txt", "testo"}});
    const QString out = dir.filePath(QStringLiteral("TEMP"));
    QDir().mkpath(out);
    writeAll(QDir(out).filePath(QStringLiteral("VOR")), "vecchio");

    const QStringList written = zipfile::extractAll(archive, out);
    // The result lists files in archive order with forward slashes; the entry for the folder "sub"
    // is not reported.
    EXPECT_EQ(written, (QStringList{QStringLiteral("VOR"), QStringLiteral("sub/x.rpt"), QStringLiteral("doc/leggi.txt")}));
    EXPECT_EQ(readAll(QDir(out).filePath(QStringLiteral("VOR"))), QByteArray("programma"));
    EXPECT_EQ(readAll(QDir(out).filePath(QStringLiteral("sub/x.rpt"))), QByteArray("rapporto"));
    EXPECT_EQ(filesUnder(out), (QStringList{QStringLiteral("VOR"), QStringLiteral("doc"), QStringLiteral("doc/leggi.txt"),
                                            QStringLiteral("sub"), QStringLiteral("sub/x.rpt")}));
}

// Every hostile archive is refused whole: the destination keeps exactly what it held.
TEST(ZipReader, RefusesHostileArchivesWritingNothing) {
    const QByteArray zeros(32 << 20, '\0');  // deflates more than 1000 to 1
    struct Case {
        const char* what;
        std::vector<Item> items;
        // Runs on the finished archive, for faults that cannot be expressed as items; empty when
        // the items are enough.
        std::function<void(const QString&)> damage;
        zipfile::Limits limits;
    };
    // The ratio limit is raised out of reach so that the 32 MiB of zeros can only be refused for
    // exceeding 8 MiB.
    zipfile::Limits small;
    small.maxEntryBytes = 8 << 20;
    small.maxRatio = 1e9;
    zipfile::Limits fewEntries;
    fewEntries.maxEntries = 3;
    // Two entries of six bytes make 12, over the limit of 10, though each alone would pass.
    zipfile::Limits smallTotal;
    smallTotal.maxTotalBytes = 10;
    // Many cases put a harmless ok.txt first. The destination already holds a file of that name,
    // so an extraction that wrote entries as it went would overwrite it before reaching the bad
    // one, and the test would notice.
    const std::vector<Case> cases = {
        {"parent", {{"ok.txt", "x"}, {"../x", "x"}}, {}, {}},
        {"parent, backslash", {{"ok.txt", "x"}, {"..\\x", "x"}}, {}, {}},
        {"nested parent", {{"ok.txt", "x"}, {"a/../../x", "x"}}, {}, {}},
        {"nested parent, backslash", {{"ok.txt", "x"}, {"a\\..\\..\\x", "x"}}, {}, {}},
        {"absolute", {{"ok.txt", "x"}, {"/abs", "x"}}, {}, {}},
        {"absolute, backslash", {{"ok.txt", "x"}, {"\\abs", "x"}}, {}, {}},
        {"drive", {{"ok.txt", "x"}, {"C:\\x", "x"}}, {}, {}},
        {"drive, relative", {{"ok.txt", "x"}, {"C:x", "x"}}, {}, {}},
        {"link", {{"ok.txt", "x"}, {"lnk", "/etc/passwd", S_IFLNK}}, {}, {}},
        {"file through a link", {{"lnk", "..", S_IFLNK}, {"lnk/evil", "x"}}, {}, {}},
        {"device", {{"ok.txt", "x"}, {"dev", "", S_IFCHR}}, {}, {}},
        {"same name, other case", {{"A.RPT", "x"}, {"a.rpt", "y"}}, {}, {}},
        {"file where a folder goes", {{"a", "x"}, {"A/b", "y"}}, {}, {}},
        {"newline in name", {{"ok.txt", "x"}, {"a\nb", "x"}}, {}, {}},
        {"control character in name", {{"ok.txt", "x"}, {"p\x01wn.txt", "x"}}, {}, {}},
        {"escape in name", {{"ok.txt", "x"}, {"a\x1b[2Jb", "x"}}, {}, {}},
        // the library hands the name out cut at the NUL: "p"
        {"NUL in name", {{"ok.txt", "x"}, {"pXwn.txt", "x"}}, [](const QString& p) { nulForX(p, "pXwn.txt"); }, {}},
        {"NUL in a folder's name", {{"ok.txt", "x"}, {"dX/pwn.txt", "x"}},
         [](const QString& p) { nulForX(p, "dX/pwn.txt"); }, {}},
        {"C1 control U+009B", {{"ok.txt", "x"}, {"p\xC2\x9Bwn.txt", "x"}}, {}, {}},
        {"C1 control U+0080", {{"ok.txt", "x"}, {"a\xC2\x80" "b.txt", "x"}}, {}, {}},
        {"C1 control U+009F", {{"ok.txt", "x"}, {"a\xC2\x9F" "b.txt", "x"}}, {}, {}},
        {"DEL", {{"ok.txt", "x"}, {"a\x7F" "b.txt", "x"}}, {}, {}},
        {"embedding U+202A", {{"ok.txt", "x"}, {"a\xE2\x80\xAA" "b.txt", "x"}}, {}, {}},
        {"override U+202E", {{"ok.txt", "x"}, {"exe.\xE2\x80\xAEtxt", "x"}}, {}, {}},
        {"isolate U+2066", {{"ok.txt", "x"}, {"a\xE2\x81\xA6" "b.txt", "x"}}, {}, {}},
        {"isolate U+2069", {{"ok.txt", "x"}, {"a\xE2\x81\xA9" "b.txt", "x"}}, {}, {}},
        {"override in a folder's name", {{"ok.txt", "x"}, {"d\xE2\x80\xAE/b.txt", "x"}}, {}, {}},
        {"entry over its limit", {{"big", zeros}}, {}, small},
        {"inflation ratio", {{"bomb", zeros}}, {}, {}},
        {"declared 1 KB", {{"bomb", zeros}},
         [](const QString& p) { patchFirstEntry(p, 22, 24, 1024, 4); }, small},
        {"total over its limit", {{"a", "123456"}, {"b", "123456"}}, {}, smallTotal},
        {"too many entries", {{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}}, {}, fewEntries},
        {"encrypted", {{"secret", "x"}}, [](const QString& p) { patchFirstEntry(p, 6, 8, 1, 1); }, {}},
        {"bad CRC", {{"a.txt", "contenuto"}},
         [](const QString& p) { patchFirstEntry(p, 14, 16, 0xDEADBEEF, 4); }, {}},
        {"truncated", {{"a.txt", QByteArray(5000, 'a')}, {"b.txt", "b"}},
         [](const QString& p) {
             // The central directory sits at the end of a zip file, so cutting the file in half
             // loses it.
             const QByteArray bytes = readAll(p);
             writeAll(p, bytes.left(bytes.size() / 2));
         },
         {}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("h.zip"));
        makeZip(archive, c.items);
        if (c.damage)
            c.damage(archive);
        const QString out = dir.filePath(QStringLiteral("TEMP"));
        QDir().mkpath(out);
        writeAll(QDir(out).filePath(QStringLiteral("ok.txt")), "prima");
        EXPECT_THROW(zipfile::extractAll(archive, out, c.limits), vb::Error) << c.what;
        EXPECT_EQ(filesUnder(out), QStringList{QStringLiteral("ok.txt")}) << c.what;
        EXPECT_EQ(readAll(QDir(out).filePath(QStringLiteral("ok.txt"))), QByteArray("prima")) << c.what;
        // The destination is the folder TEMP, so this is where "../x" would land if the parent
        // step were followed.
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x")))) << c.what;
    }
}

// An entry that inflates past the size its headers declare stops there, long before
// any limit would.
TEST(ZipReader, StopsAnEntryAtTheSizeItDeclares) {
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("b.zip"));
    makeZip(archive, {{"bomb", QByteArray(8 << 20, '\0')}});
    // Offsets 22 and 24 hold the uncompressed size in the local and central headers. The entry now
    // claims 1024 bytes but inflates to 8 MiB.
    patchFirstEntry(archive, 22, 24, 1024, 4);
    zipfile::Limits generous;
    // Keeps the ratio check from refusing the archive first, which would hide the check this test
    // is about.
    generous.maxRatio = 1e9;
    try {
        zipfile::extractAll(archive, dir.filePath(QStringLiteral("TEMP")), generous);
        ADD_FAILURE() << "not refused";
    } catch (const vb::Error& e) {
        // Several checks throw the same error type, so the message is what shows which one stopped
        // the entry. A change to its wording must be made here too.
        EXPECT_TRUE(e.description().contains(QStringLiteral("bomb supera la dimensione dichiarata")))
            << e.description().toStdString();
    }
}

TEST(ZipReader, ExtractsOneEntryOnlyAfterCheckingEveryName) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("RURIRIDO"));
    const QString good = dir.filePath(QStringLiteral("g.zip"));
    makeZip(good, {{"noteagg.TXT", "riga 1\r\n"}, {"VOR0001.ZIP", "non estratto"}});
    // The destination folder does not exist yet, so the call has to create it. The entry is found
    // without regard to case.
    EXPECT_TRUE(zipfile::extractOne(good, QStringLiteral("NoteAgg.txt"), out));
    EXPECT_EQ(filesUnder(out), QStringList{QStringLiteral("NoteAgg.txt")});  // under the name asked for
    EXPECT_EQ(readAll(QDir(out).filePath(QStringLiteral("NoteAgg.txt"))), QByteArray("riga 1\r\n"));
    // A name that is not in the archive is an ordinary answer, false, and not an error.
    EXPECT_FALSE(zipfile::extractOne(good, QStringLiteral("Altro.txt"), out));

    const QString hostile = dir.filePath(QStringLiteral("h.zip"));
    // The entry asked for is fine; it is the other name that must make the whole call fail and
    // leave the earlier text in place.
    makeZip(hostile, {{"NoteAgg.txt", "nuovo"}, {"../VOR0001.ZIP", "x"}});
    EXPECT_THROW(zipfile::extractOne(hostile, QStringLiteral("NoteAgg.txt"), out), vb::Error);
    EXPECT_EQ(readAll(QDir(out).filePath(QStringLiteral("NoteAgg.txt"))), QByteArray("riga 1\r\n"));

    const QString damaged = dir.filePath(QStringLiteral("d.zip"));
    makeZip(damaged, {{"NoteAgg.txt", "contenuto nuovo"}});
    // Offsets 14 and 16 hold the CRC. A mismatch shows only after all the data has been read, so
    // the old file must not be replaced before that point.
    patchFirstEntry(damaged, 14, 16, 0xDEADBEEF, 4);
    EXPECT_THROW(zipfile::extractOne(damaged, QStringLiteral("NoteAgg.txt"), out), vb::Error);
    EXPECT_EQ(filesUnder(out), QStringList{QStringLiteral("NoteAgg.txt")});  // nothing half written beside it
}

// Names the rule must not touch: letters beyond ASCII in UTF-8, a dash next to the
// direction marks, and bytes of an old code page that the library reads as CP437.
TEST(ZipReader, ExtractsNamesOfOtherLanguagesAsStored) {
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("a.zip"));
    // These names share leading bytes with refused ones: C2 A2 is a cent sign while C2 80 to C2 9F
    // are controls, and E2 80 94 is a dash while E2 80 AA is a direction mark. A check on the
    // first bytes alone would refuse them. The literal is split before "b" because b is a hex
    // digit and would extend the escape.
    makeZip(archive, {{"perch\xC3\xA9 \xC2\xA2.txt", "1"}, {"a\xE2\x80\x94" "b.txt", "2"}, {"caff\x82.txt", "3"}});
    const QString out = dir.filePath(QStringLiteral("TEMP"));
    EXPECT_EQ(zipfile::extractAll(archive, out),
              (QStringList{QStringLiteral("perché ¢.txt"), QStringLiteral("a—b.txt"), QStringLiteral("caffé.txt")}));
    EXPECT_EQ(readAll(QDir(out).filePath(QStringLiteral("a—b.txt"))), QByteArray("2"));
}

// What a killed extraction left goes, and nothing else: a leftover that is a link is
// unlinked, never entered, so the files of the folder it points to stay.
TEST(ZipReader, RemovesTheLeftoversOfAKilledExtractionThroughNoLink) {
    QTemporaryDir dir;
    const QDir temp(dir.filePath(QStringLiteral("TEMP")));
    const QDir elsewhere(dir.filePath(QStringLiteral("conti")));
    QDir().mkpath(temp.filePath(QStringLiteral(".estrazione-a1B2c3/sub")));
    // Leftovers are recognised by the prefix ".estrazione-" and may hold nested folders, so the
    // removal has to go down the tree.
    writeAll(temp.filePath(QStringLiteral(".estrazione-a1B2c3/A.RPT")), "mezzo");
    writeAll(temp.filePath(QStringLiteral(".estrazione-a1B2c3/sub/B.RPT")), "mezzo");
    QDir().mkpath(elsewhere.path());
    writeAll(elsewhere.filePath(QStringLiteral("VOR_ROSSI.MDB")), "conto");
    QDir().mkpath(elsewhere.filePath(QStringLiteral("sotto")));
    writeAll(elsewhere.filePath(QStringLiteral("sotto/VOR_BIANCHI.MDB")), "conto");
    // These two links carry the prefix themselves, one to a folder and one to a file. Only the
    // links may go, not what they point to.
    ASSERT_TRUE(QFile::link(elsewhere.path(), temp.filePath(QStringLiteral(".estrazione-link"))));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("VOR_ROSSI.MDB")),
                            temp.filePath(QStringLiteral(".estrazione-file"))));
    // inside a leftover, a link to the folder goes as a link
    ASSERT_TRUE(QFile::link(elsewhere.path(), temp.filePath(QStringLiteral(".estrazione-a1B2c3/sub/giu"))));
    writeAll(temp.filePath(QStringLiteral("A.RPT")), "estratto");
    // Hidden like the leftovers but without their prefix, so it must stay; so must the extracted
    // A.RPT, although a leftover holds a file of the same name.
    QDir().mkpath(temp.filePath(QStringLiteral(".altro")));

    zipfile::removeLeftovers(temp.path());
    EXPECT_EQ(filesUnder(temp.path()), (QStringList{QStringLiteral(".altro"), QStringLiteral("A.RPT")}));
    EXPECT_EQ(filesUnder(elsewhere.path()), (QStringList{QStringLiteral("VOR_ROSSI.MDB"), QStringLiteral("sotto"),
                                                         QStringLiteral("sotto/VOR_BIANCHI.MDB")}));
}
