/*
 * Builds ZIP archives that are forged, damaged or wrongly signed, installs each through the update
 * list window, and checks that nothing was installed. Each case gets a new program folder, writes
 * its archive there, damages it if asked and then signs the bytes as they stand, so a damaged
 * archive under the maker's key can only be refused for its content. A snapshot taken just before
 * the window opens is compared with the folder afterwards. The registry and the process and prompt
 * doubles serve the whole test, so the key is set in each round and the prompt cleared at its end.
 */
#include "common/fresh_registry.h"
#include "common/signing.h"
#include "platform/process.h"
#include "platform/prompt_double.h"
#include "platform/settings.h"
#include "platform/workarea.h"
#include "updater/frmVORRuriridomenti.h"
#include "updater/updater_fixture.h"

#include <QLabel>
#include <QPushButton>

#include <zip.h>

#include <sys/stat.h>

#include <cstring>
#include <functional>

using namespace updater_test;

namespace {

// One archive entry. rawArchive hands its data to libzip without a copy, so an Item has to live
// until the archive is closed.
struct Item {
    QByteArray name;
    QByteArray data;
    unsigned unixType = 0;  // S_IFLNK and the like
};

// An archive whose entries are written as given, hostile names included.
void rawArchive(const QString& path, const std::vector<Item>& items) {
    int code = 0;
    ::zip* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(z, nullptr);
    for (const Item& item : items) {
        // The last argument, 0, leaves the buffer with the Item; libzip reads it only in
        // zip_close.
        zip_source_t* s = zip_source_buffer(z, item.data.constData(), static_cast<zip_uint64_t>(item.data.size()), 0);
        // The name is passed as a C string and would end at a NUL, which is why the NUL case
        // patches its name in afterwards.
        const zip_int64_t i = zip_file_add(z, item.name.constData(), s, ZIP_FL_ENC_RAW);
        ASSERT_GE(i, 0) << item.name.constData();
        // On Unix the mode sits in the upper 16 bits of the attributes: S_IFLNK | 0777 is 0120777,
        // shifted up by 16. Entries with type 0 keep the library's defaults.
        if (item.unixType)
            zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                             (item.unixType | 0777u) << 16);
    }
    // The entries are written out here, so a source that cannot be read fails at this call.
    ASSERT_EQ(zip_close(z), 0);
}

// Rewrites a little-endian field of the first entry, in its local header and in the
// central directory alike.
void patchFirstEntry(const QString& path, int localOffset, int centralOffset, quint32 value, int width) {
    // The first local header starts at byte 0, so localOffset is also the offset in the file. The
    // callers pass 22/24 for the uncompressed size, 14/16 for the CRC and 6/8 for the flags: a
    // central record has one more two-byte field ahead of these.
    QByteArray bytes = read(path);
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GE(central, 0);
    for (int b = 0; b < width; ++b) {
        // Low byte first: 1024 is 0x400 and goes out as 00 04 00 00.
        bytes[localOffset + b] = static_cast<char>((value >> (8 * b)) & 0xFF);
        bytes[central + centralOffset + b] = static_cast<char>((value >> (8 * b)) & 0xFF);
    }
    // The length is unchanged, so the offsets stored in the archive still hold.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Everything in a folder, hidden entries and sub-folders included.
QStringList everythingIn(const QString& folder) {
    QStringList names;
    // System also brings in links whose target is missing, which would otherwise go unlisted on
    // Unix.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << it.next();
    return names;
}

}  // namespace

// Every archive that is forged or that would write outside its folder is refused whole
// by the installation the user runs from the list: the title names the refusal, nothing
// was asked, TEMP is empty and the program folder is byte for byte as it was.
TEST(UpdaterHostileArchive, IsRefusedWholeByTheInstallation) {
    fixture::FreshRegistry registry;
    process::RecordingStarter starter;
    process::RecordingStarter::Installer useStarter{starter};
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer usePrompt{scripted};
    const fixture::SigningKey maker, other;

    // What lies beside the archive as its .SIG. Maker is the one valid signature checked against a
    // set key, so its cases must be refused for their content and the others for their signature.
    // NoKeySet is signed properly too, but has no key to check against.
    enum class Sig { Maker, Other, OfAnotherArchive, None, NoKeySet };
    struct Case {
        const char* what;
        std::vector<Item> items;
        // Runs between writing and signing the archive; left empty, the archive stays as written.
        std::function<void(const QString&)> damage;
        Sig sig = Sig::Maker;
    };
    std::vector<Item> many;
    // F0 to F99999, distinct and empty, so neither a repeated name nor the size of the data gives
    // a reason to refuse: only the count does.
    for (int i = 0; i < 100000; ++i)
        many.push_back({"F" + QByteArray::number(i), {}});
    // Stands beside the hostile entry in many cases: if entries were installed until the bad one
    // was met, this one would show in the snapshot.
    const QByteArray good = "rapporto nuovo";
    const std::vector<Case> cases = {
        {"parent", {{"A.RPT", good}, {"../x", "x"}}, {}},
        {"parent, backslash", {{"A.RPT", good}, {"..\\x", "x"}}, {}},
        {"nested parent", {{"A.RPT", good}, {"a/../../x", "x"}}, {}},
        {"nested parent, backslash", {{"A.RPT", good}, {"a\\..\\..\\x", "x"}}, {}},
        {"absolute", {{"A.RPT", good}, {"/abs", "x"}}, {}},
        {"absolute, backslash", {{"A.RPT", good}, {"\\abs", "x"}}, {}},
        {"drive", {{"A.RPT", good}, {"C:\\x", "x"}}, {}},
        {"drive, relative", {{"A.RPT", good}, {"C:x", "x"}}, {}},
        {"symbolic link", {{"A.RPT", good}, {"VOR", "/etc/passwd", S_IFLNK}}, {}},
        {"file through a link", {{"lnk", "..", S_IFLNK}, {"lnk/VOR", "x"}}, {}},
        {"same name, other case", {{"A.RPT", good}, {"a.rpt", "y"}}, {}},
        {"newline in the name", {{"A.RPT", good}, {"B\n.RPT", "x"}}, {}},
        {"control character in the name", {{"A.RPT", good}, {"p\x01wn.RPT", "x"}}, {}},
        {"NUL in the name",
         {{"A.RPT", good}, {"pXwn.RPT", "x"}},
         [](const QString& p) {
             // the library would hand the name out cut at the NUL, "p"
             QByteArray bytes = read(p);
             // Both names must be found, and the replacement has the same eight bytes, so the name
             // lengths and offsets stay right.
             ASSERT_EQ(bytes.count("pXwn.RPT"), 2);  // local header and central directory
             bytes.replace("pXwn.RPT", QByteArray("p\0wn.RPT", 8));
             write(p, bytes);
         }},
        {"C1 control in the name", {{"A.RPT", good}, {"p\xC2\x9Bwn.RPT", "x"}}, {}},
        {"direction override in the name", {{"A.RPT", good}, {"TPR.\xE2\x80\xAEVOR", "x"}}, {}},
        {"direction isolate in the name", {{"A.RPT", good}, {"B\xE2\x81\xA6.RPT", "x"}}, {}},
        {"1 KB declared, 1 GB inflated",
         {{"A.RPT", good}},
         [](const QString& p) {
             // a deflate stream of 1 GB of zeros, its header claiming 1 KB
             int code = 0;
             ::zip* z = zip_open(QFile::encodeName(p).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
             ASSERT_NE(z, nullptr);
             // The callback makes the zeros as they are asked for, so the 1 GB is never held in
             // memory. Its state is a counter of the bytes still to give.
             zip_source_t* s = zip_source_function(
                 z,
                 [](void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd) -> zip_int64_t {
                     auto* left = static_cast<zip_uint64_t*>(state);
                     switch (cmd) {
                     // Each opening starts the stream again from its full length, 1 << 30 bytes.
                     case ZIP_SOURCE_OPEN:
                         *left = zip_uint64_t(1) << 30;
                         return 0;
                     case ZIP_SOURCE_READ: {
                         // Once the counter is at 0 this gives 0 bytes, which tells libzip that
                         // the data has ended.
                         const zip_uint64_t n = std::min(len, *left);
                         std::memset(data, 0, n);
                         *left -= n;
                         return static_cast<zip_int64_t>(n);
                     }
                     case ZIP_SOURCE_CLOSE:
                         return 0;
                     // The callback owns the counter allocated below, and this command is where it
                     // is released.
                     case ZIP_SOURCE_FREE:
                         delete left;
                         return 0;
                     case ZIP_SOURCE_STAT:
                         // No field is marked as known, so the source does not announce its size.
                         zip_stat_init(static_cast<zip_stat_t*>(data));
                         return sizeof(zip_stat_t);
                     case ZIP_SOURCE_ERROR:
                         return 2 * sizeof(int);
                     case ZIP_SOURCE_SUPPORTS:
                         return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                               ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
                     default:
                         return -1;
                     }
                 },
                 new zip_uint64_t(0));
             const zip_int64_t i = zip_file_add(z, "BOMBA.RPT", s, 0);
             ASSERT_GE(i, 0);
             zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 1);
             ASSERT_EQ(zip_close(z), 0);
             // Done after closing, because zip_close writes the headers itself. Only the declared
             // size changes; the stream still inflates to 1 GB.
             patchFirstEntry(p, 22, 24, 1024, 4);
         }},
        {"100,000 entries", many, {}},
        {"encrypted entry", {{"A.RPT", good}}, [](const QString& p) { patchFirstEntry(p, 6, 8, 1, 1); }},
        {"bad CRC", {{"A.RPT", good}}, [](const QString& p) { patchFirstEntry(p, 14, 16, 0xDEADBEEF, 4); }},
        {"truncated",
         {{"A.RPT", QByteArray(5000, 'a')}, {"B.RPT", "b"}},
         [](const QString& p) {
             // Read before the file is opened for writing, which empties it. A ZIP archive ends
             // with the record that locates its directory, and the first half no longer has it.
             const QByteArray bytes = read(p);
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(bytes.left(bytes.size() / 2));
         }},
        {"not signed", {{"A.RPT", good}}, {}, Sig::None},
        {"signed by another key", {{"A.RPT", good}}, {}, Sig::Other},
        {"signature of another archive", {{"A.RPT", good}}, {}, Sig::OfAnotherArchive},
        {"no key set", {{"A.RPT", good}}, {}, Sig::NoKeySet},
    };
    const QString name = QStringLiteral("KX16170315.ZIP");
    for (const Case& c : cases) {
        ProgramFolder p;
        const QString archive = p.path("RURIRIDO/KX16170315.ZIP");
        rawArchive(archive, c.items);
        if (c.damage)
            c.damage(archive);
        // A refused installation must clear this leftover too, since TEMP is expected empty below.
        write(p.path("RURIRIDO/TEMP/VECCHIO.RPT"), "left by the last installation");
        // Set in every round, so that no key carries over from the case before.
        setMakerKey(c.sig == Sig::NoKeySet ? QString() : maker.publicPem());
        switch (c.sig) {
        case Sig::Maker:
        case Sig::NoKeySet:
            // Signs the file as it is on disk now, damage included.
            write(archive + QStringLiteral(".SIG"), maker.signBase64(read(archive)));
            break;
        case Sig::Other:
            write(archive + QStringLiteral(".SIG"), other.signBase64(read(archive)));
            break;
        case Sig::OfAnotherArchive:
            // One byte more makes it a genuine signature by the right key, but of other content.
            write(archive + QStringLiteral(".SIG"), maker.signBase64(read(archive) + "x"));
            break;
        case Sig::None:
            break;
        }
        const auto before = snapshot(p.dir.path());

        frmVORRuriridomenti w(p.c, updater::FirmaDelProduttore);
        w.Form_Activate();
        // Without a row to tick nothing would be installed, and the unchanged folder would prove
        // nothing.
        ASSERT_EQ(w.WorkAreaRuriridomenti()->recordCount(), 1) << c.what;
        w.setTicked(0, true);
        w.cmdApplica()->click();

        const QString title = w.Label1()->text();
        EXPECT_TRUE(title.endsWith(QStringLiteral(" in Estrazione Ruriridomento ") + name)) << c.what << ": "
                                                                                            << title.toStdString();
        // Content refused under a valid signature reads "rifiutato"; a signature that is missing,
        // wrong or cannot be checked reads "non autenticato".
        EXPECT_TRUE(title.contains(c.sig == Sig::Maker ? QStringLiteral("rifiutato") : QStringLiteral("non autenticato")))
            << c.what << ": " << title.toStdString();
        EXPECT_TRUE(scripted.calls().empty()) << c.what;  // nothing to confirm
        // After a refusal the user must still be able to leave the window.
        EXPECT_TRUE(w.cmdEsci()->isEnabled()) << c.what;
        EXPECT_EQ(everythingIn(p.c.temp()), QStringList()) << c.what;
        EXPECT_EQ(snapshot(p.dir.path()), before) << c.what;
        // Where an entry climbing out of TEMP would land: "../x" in RURIRIDO, one level more in
        // the program folder.
        EXPECT_FALSE(QFile::exists(p.path("x"))) << c.what;
        EXPECT_FALSE(QFile::exists(p.path("RURIRIDO/x"))) << c.what;
        EXPECT_EQ(p.logRows(), 0) << c.what;
        // The prompt double outlives the round; calls recorded here would fail the next case as
        // well.
        scripted.clear();
    }
}
