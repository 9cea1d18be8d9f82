/*
 * Drives the folder and file chooser through its real widgets, against throwaway files in a
 * temporary folder and with a scripted double standing in for message boxes. A test first puts
 * files or databases in that folder, then builds a chooser, fills its public fields and shows it,
 * and after that clicks, selects or types. Results are read back from the labels, the lists, the
 * chooser's own fields and the recorded boxes. The order matters: the fields are read when the
 * window is shown, and the files have to exist by then to be listed. Two further paths are checked
 * through replaceable services, the file search and the shell's entry to the chooser.
 */
#include "database/frmVORDriveDir.h"

#include "common/message_box.h"
#include "common/modal.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"
#include "schema/databases.h"
#include "schema/keystore.h"
#include "shell/modVORComune.h"
#include "shell/window_registry.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

namespace {

using prompt::ScriptedPrompt;

// Heading keys of a small account database; a missing optional leaves the key out.
struct Heading {
    // Stored as BADSI01, which the preview shows on its first line.
    QString nome;
    // Stored as BADSI11; without it the bank line is expected to be empty and no box to appear.
    std::optional<QString> banca;
    std::optional<QString> conto;  // nullopt: the key holds a number and no text
    // Number of rows to insert. Leave it at 0 for a mortgage database, which has no table to put
    // them in.
    int movimenti = 0;
};

// Builds the file from the real schema, then writes the heading over a connection of its own,
// which ends with this function and so before a chooser opens the file. Address and town are the
// same in all these databases, so previews differ just in name, bank, account and count.
void makeDatabase(const QString& path, schema::DatabaseKind kind, const Heading& h) {
    using modVORComune::Chiave_Scrivi;
    schema::createDatabase(path, kind);
    auto conn = db::Connection::open(path);
    Chiave_Scrivi(*conn, QStringLiteral("BADSI01"), h.nome, modVORComune::KeyText);
    Chiave_Scrivi(*conn, QStringLiteral("BADSI02"), QStringLiteral("Via Roma 1"), modVORComune::KeyText);
    Chiave_Scrivi(*conn, QStringLiteral("BADSI03"), QStringLiteral("Milano"), modVORComune::KeyText);
    if (h.banca)
        Chiave_Scrivi(*conn, QStringLiteral("BADSI11"), *h.banca, modVORComune::KeyText);
    // Writes the key in both cases: the preview must cope with an account number key that exists
    // but has no text, which is different from a missing key.
    if (h.conto)
        Chiave_Scrivi(*conn, QStringLiteral("BADSI12"), *h.conto, modVORComune::KeyText);
    else
        Chiave_Scrivi(*conn, QStringLiteral("BADSI12"), 0, modVORComune::KeyNumber);
    // Fills the date column alone, since the preview merely counts rows. With movimenti = 3 the
    // dates are 1, 2 and 3 January 2010; with 0 the table is not touched, so mortgage databases
    // pass through here too.
    for (int i = 0; i < h.movimenti; ++i)
        conn->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                       .arg(schema::VOR_Movimenti::name, schema::VOR_Movimenti::DataRuriridomento),
                   {vb::Date::fromYmd(2010, 1, 1 + i)});
}

// Gives each test a new temporary folder and a new prompt recorder, so listed files and counted
// boxes come from that test alone.
class DriveDirTest : public ::testing::Test {
protected:
    // Cleaned so that it can be compared as plain text with the paths the chooser reports; it has
    // no trailing slash, which the tests add where a label shows one.
    QString folder() const { return QDir::cleanPath(m_dir.path()); }
    QString at(const QString& name) const { return folder() + QLatin1Char('/') + name; }

    // The default text is 22 bytes long, a size the test on foreign files checks later. A failed
    // open ends this helper but not the calling test, because ASSERT returns from the current
    // function only.
    void touch(const QString& name, const QByteArray& content = "testo, non un database") const {
        QFile f(at(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // A chooser as the callers set it up, shown (which loads it).
    std::unique_ptr<frmVORDriveDir> chooser(bool fileMode, const QString& file = QStringLiteral("VOR_*"),
                                            const QString& ext = QStringLiteral("MDB"), bool preview = true) {
        // The title stays unset here, so these windows carry the default caption. Fields must be
        // set before show(); the caller owns the window and destroys it with the pointer.
        auto w = std::make_unique<frmVORDriveDir>();
        w->bFile = fileMode;
        w->dbW5 = preview;
        w->Path = folder();
        w->File = file;
        w->Fext = ext;
        w->show();
        return w;
    }

    // Keeps the order of the rows, so comparing the result checks the sorting as well as the
    // selection of files.
    static QStringList listed(const frmVORDriveDir& w) {
        QStringList names;
        for (int i = 0; i < w.File1()->count(); ++i)
            names << w.File1()->item(i)->text();
        return names;
    }

    // Changing the current row is what triggers the preview, and it has been updated by the time
    // this returns. Selecting the row that is already current would change nothing, so tests move
    // to another file in between.
    static void select(frmVORDriveDir& w, const QString& name) {
        const auto found = w.File1()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        w.File1()->setCurrentItem(found.first());
    }

    // Fixed order that the tests index into: 0 is the description and 5 the movement count.
    static QStringList preview(const frmVORDriveDir& w) {
        return {w.lblDescrizione()->text(), w.lblIndirizzo()->text(), w.lblLocalita()->text(),
                w.lblBanca()->text(),       w.lblCC()->text(),        w.lblMovimenti()->text()};
    }

    QTemporaryDir m_dir;
    // Has to be declared before the installer that refers to it: members are destroyed in reverse
    // order, so the installer goes first and never outlives the recorder.
    ScriptedPrompt m_prompt;
    ScriptedPrompt::Installer m_use{m_prompt};
};

TEST(DriveDirPattern, BuiltFromNameAndExtensionAndMatchedWithoutCase) {
    // An empty part turns into a star: name "VOR_*" with no extension gives "VOR_*.*", and no name
    // with "MDB" gives "*.MDB".
    EXPECT_EQ(frmVORDriveDir::pattern("VOR_*", "MDB"), "VOR_*.MDB");
    EXPECT_EQ(frmVORDriveDir::pattern("VOR_*", ""), "VOR_*.*");
    EXPECT_EQ(frmVORDriveDir::pattern("", "MDB"), "*.MDB");
    EXPECT_EQ(frmVORDriveDir::pattern("", ""), "*.*");

    // The rows fix the edges: a star may stand for nothing ("VOR_.MDB"), a question mark for
    // exactly one character, and the pattern must cover the whole name, so a prefix "X" or a
    // suffix ".BAK" fails.
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } const cases[] = {
        {"VOR_*.MDB", "VOR_ROSSI.MDB", true},
        {"VOR_*.MDB", "vor_rossi.mdb", true},
        {"VOR_*.MDB", "VOR_.MDB", true},
        {"VOR_*.MDB", "VOR_ROSSI.MDB.BAK", false},
        {"VOR_*.MDB", "XVOR_ROSSI.MDB", false},
        {"VOR_*.MDB", "ZEL_ROSSI.MDB", false},
        {"VOR_?.MDB", "VOR_A.MDB", true},
        {"VOR_?.MDB", "VOR_AB.MDB", false},
        {"*.*", "LEGGIMI", true},  // "*.*" lists names without an extension too
        {"VOR_*.*", "VOR_ROSSI", true},
        {"*.MDB", "ROSSI", false},
        {"", "VOR_ROSSI.MDB", false},  // folder mode lists nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmVORDriveDir::matches(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST_F(DriveDirTest, ListsTheFilesOfThePatternHiddenOnesTooButNoFolders) {
    for (const char* name : {"VOR_ROSSI.MDB", "vor_bianchi.mdb", "VOR_ROSSI.MDB.BAK", "ZEL_MUTUO.MDB", "VOR_NOEXT",
                             ".nascosto.MDB"})
        touch(name);
    // The folder's name fits the pattern on purpose: it can be left out of the list only because
    // it is a folder.
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("VOR_CARTELLA.MDB")));

    struct Case {
        const char* file;
        const char* ext;
        QStringList expected;  // in the list's order: by name, without regard to case
    } const cases[] = {
        {"VOR_*", "MDB", {"vor_bianchi.mdb", "VOR_ROSSI.MDB"}},
        {"", "MDB", {".nascosto.MDB", "vor_bianchi.mdb", "VOR_ROSSI.MDB", "ZEL_MUTUO.MDB"}},
        {"VOR_*", "", {"vor_bianchi.mdb", "VOR_NOEXT", "VOR_ROSSI.MDB", "VOR_ROSSI.MDB.BAK"}},
        {"", "", {".nascosto.MDB", "vor_bianchi.mdb", "VOR_NOEXT", "VOR_ROSSI.MDB", "VOR_ROSSI.MDB.BAK",
                  "ZEL_MUTUO.MDB"}},
    };
    // With "VOR_*" and no extension the pattern is "VOR_*.*", which brings in both VOR_NOEXT,
    // without a dot, and the .BAK file. The hidden file shows up just where the name part is
    // empty, because it does not begin with VOR_.
    for (const Case& c : cases) {
        auto w = chooser(true, c.file, c.ext);
        EXPECT_EQ(listed(*w), c.expected) << c.file << "." << c.ext;
    }
}

TEST_F(DriveDirTest, PreviewShowsTheHeadingAndMovementsOfTheSelectedDatabase) {
    makeDatabase(at("VOR_ROSSI.MDB"), schema::DatabaseKind::Account,
                 {"Mario Rossi", QStringLiteral("Banca Uno"), QStringLiteral("12345"), 3});
    // No bank key, an account number key without text, no movements.
    makeDatabase(at("VOR_VERDI.MDB"), schema::DatabaseKind::Account, {"Anna Verdi", std::nullopt, std::nullopt, 0});
    // A mortgage database has a heading but no movements table.
    makeDatabase(at("ZEL_MUTUO.MDB"), schema::DatabaseKind::Mortgage, {"Mutuo Bianchi", QStringLiteral("Banca Due"),
                                                                      QStringLiteral("999"), 0});
    // The name part is empty so that the ZEL_ file is listed beside the VOR_ ones. Nothing is
    // selected after loading, hence six empty lines.
    auto w = chooser(true, "", "MDB");
    EXPECT_EQ(preview(*w), QStringList({"", "", "", "", "", ""}));

    select(*w, "VOR_ROSSI.MDB");
    EXPECT_EQ(preview(*w), QStringList({"Mario Rossi", "Via Roma 1", "Milano", "Banca Uno", " C/C : 12345",
                                        " Movimenti :3"}));
    // The connection stays open after the preview has been filled, and callers can reach it
    // through the chooser.
    ASSERT_TRUE(w->dbConnection && w->dbConnection->isOpen());
    EXPECT_EQ(w->dbConnection->path(), at("VOR_ROSSI.MDB"));

    select(*w, "VOR_VERDI.MDB");
    // The account line is " C/C : " followed by the value. A key without text adds one space,
    // which makes two at the end; a failed read adds nothing, as the test on foreign files shows.
    EXPECT_EQ(preview(*w), QStringList({"Anna Verdi", "Via Roma 1", "Milano", "", " C/C :  ", " Movimenti :0"}));

    select(*w, "ZEL_MUTUO.MDB");  // the movement count keeps its last text
    EXPECT_EQ(preview(*w), QStringList({"Mutuo Bianchi", "Via Roma 1", "Milano", "Banca Due", " C/C : 999",
                                        " Movimenti :0"}));
    // Neither the missing bank key nor the missing movements table may raise a box.
    EXPECT_TRUE(m_prompt.calls().empty());

    // The preview only reads: a read-only connection cannot write.
    EXPECT_THROW(w->dbConnection->exec(QStringLiteral("DELETE FROM VOR_TabKeys")), vb::Error);

    // Without the preview flag nothing is read.
    auto quiet = chooser(true, "", "MDB", false);
    select(*quiet, "VOR_ROSSI.MDB");
    EXPECT_EQ(preview(*quiet), QStringList({"", "", "", "", "", ""}));
    EXPECT_FALSE(quiet->dbConnection);
}

TEST_F(DriveDirTest, ThePreviewStaysWhenTheFolderChanges) {
    makeDatabase(at("VOR_ROSSI.MDB"), schema::DatabaseKind::Account,
                 {"Mario Rossi", QStringLiteral("Banca Uno"), QStringLiteral("12345"), 3});
    // Left empty, so that the file list has nothing to show after the move.
    ASSERT_TRUE(QDir(folder()).mkdir("Altri"));
    auto w = chooser(true);
    select(*w, "VOR_ROSSI.MDB");
    ASSERT_EQ(preview(*w)[0], "Mario Rossi");

    // The search is recursive because the folder sits below its parents in the tree, not at the
    // top level.
    const auto items = w->Dir1()->findItems("Altri", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1);
    // The click goes to the viewport because visualItemRect gives viewport coordinates.
    QTest::mouseClick(w->Dir1()->viewport(), Qt::LeftButton, {}, w->Dir1()->visualItemRect(items.first()).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(w->currentFolder(), at("Altri"));
    // The list is refilled for the new folder while the labels keep the last database, both the
    // first line and the count.
    EXPECT_EQ(w->File1()->count(), 0);
    EXPECT_EQ(preview(*w)[0], "Mario Rossi");
    EXPECT_EQ(preview(*w)[5], " Movimenti :3");
}

TEST_F(DriveDirTest, FilesThatAreNotOurDatabasesClearOnlyTheFirstLine) {
    makeDatabase(at("VOR_ROSSI.MDB"), schema::DatabaseKind::Account,
                 {"Mario Rossi", QStringLiteral("Banca Uno"), QStringLiteral("12345"), 2});
    touch("VOR_TESTO.MDB");
    touch("VOR_VUOTO.MDB", "");
    // A valid database under a doubtful name: after the first full stop comes "OLD.MDB", not
    // "MDB", so the name alone decides that it is refused.
    ASSERT_TRUE(QFile::copy(at("VOR_ROSSI.MDB"), at("VOR_COPIA.OLD.MDB")));
    // The connection is a temporary that ends with this statement, leaving a real database that
    // has neither a key store nor movements.
    db::Connection::open(at("VOR_ALTRO.MDB"), db::Connection::Mode::Create)
        ->exec(QStringLiteral("CREATE TABLE Altro (x INTEGER)"));

    auto w = chooser(true);
    const QStringList rossi{"Mario Rossi", "Via Roma 1", "Milano", "Banca Uno", " C/C : 12345", " Movimenti :2"};
    // What a refused file leaves behind: the first line is emptied and the other five still show
    // the previous database.
    QStringList kept = rossi;
    kept[0].clear();

    // Not a database: the open fails and leaves no connection.
    select(*w, "VOR_ROSSI.MDB");
    ASSERT_EQ(preview(*w), rossi);
    select(*w, "VOR_TESTO.MDB");
    EXPECT_EQ(preview(*w), kept);
    EXPECT_FALSE(w->dbConnection);
    // A database whose text after the first full stop is not "MDB" is not even opened.
    select(*w, "VOR_ROSSI.MDB");
    select(*w, "VOR_COPIA.OLD.MDB");
    EXPECT_EQ(preview(*w), kept);
    ASSERT_TRUE(w->dbConnection);
    // Still the earlier database, which shows that the refused file did not replace the
    // connection.
    EXPECT_EQ(w->dbConnection->path(), at("VOR_ROSSI.MDB"));
    EXPECT_TRUE(m_prompt.calls().empty());

    // A database without a key store: every key read reports its failure, once.
    for (const char* name : {"VOR_ALTRO.MDB", "VOR_VUOTO.MDB"}) {
        // Cleared per file so that the count of five belongs to one selection. The zero-length
        // file behaves like the database without a key store: it opens, and then its reads fail.
        m_prompt.clear();
        select(*w, "VOR_ROSSI.MDB");
        select(*w, name);
        const auto boxes = m_prompt.messages();
        // One box for each key of the heading: BADSI01, 02, 03, 11 and 12. The loop below compares
        // the first and the last, which also fixes the order of reading.
        ASSERT_EQ(boxes.size(), 5u) << name;
        for (const auto& [i, key] : {std::pair{0, "BADSI01"}, {4, "BADSI12"}})
            EXPECT_EQ(fixture::shown(boxes[std::size_t(i)]),
                      fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                                     QStringLiteral("Attenzione !\r\nErrore 80004005 non è un DataBase di VOR\r\n"
                                                    "Operazione Lettura Chiave ") + QLatin1String(key)));
        // Here the failed reads do empty the heading lines, unlike a failed open, while the count
        // keeps the 2 of the database shown before.
        EXPECT_EQ(preview(*w), QStringList({"", "", "", "", " C/C : ", " Movimenti :2"})) << name;
    }
    EXPECT_EQ(QFileInfo(at("VOR_TESTO.MDB")).size(), 22);  // left as it was
}

TEST_F(DriveDirTest, OkGivesBackDriveFolderAndFileCancelGivesNothing) {
    touch("VOR_ROSSI.MDB");
    touch("VOR_VERDI.MDB");

    auto w = chooser(true);
    select(*w, "VOR_VERDI.MDB");
    w->cmdOK()->click();
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_TRUE(w->bSelected);
    EXPECT_EQ(w->Path, folder());
    EXPECT_EQ(w->File, "VOR_VERDI.MDB");
    // The drive is checked as a prefix of the folder because its text depends on the machine.
    EXPECT_TRUE(folder().startsWith(w->Disk)) << w->Disk.toStdString();
    EXPECT_EQ(w->Drive1()->currentText(), w->Disk);

    // No file selected: still a choice, with no file.
    w = chooser(true);
    w->cmdOK()->click();
    EXPECT_TRUE(w->bSelected);
    // The pattern passed in through File is replaced even when there is no selection, so callers
    // must expect an empty name together with bSelected.
    EXPECT_EQ(w->File, "");

    // A double click on a file acts as the open button.
    w = chooser(true);
    QListWidget* list = w->File1();
    // Row 1 is VOR_VERDI.MDB, as the list is sorted by name.
    const QRect row = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());  // QTest's double click lacks its first click
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->bSelected);
    EXPECT_EQ(w->File, "VOR_VERDI.MDB");

    // The close box: no choice, the caller's fields untouched.
    w = chooser(true);
    select(*w, "VOR_ROSSI.MDB");
    w->close();
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_FALSE(w->bSelected);
    // File still holds the pattern the caller put in, although a row was selected when the window
    // closed.
    EXPECT_EQ(w->File, "VOR_*");
}

TEST_F(DriveDirTest, SearchHandsBackItsFileOrLeavesTheChooserAsItWas) {
    touch("VOR_ROSSI.MDB");
    QString answer;
    QString seenPath;
    {
        // The replacement lasts until the end of this block. The lambda captures by reference, so
        // the test can change the answer between two clicks and see which folder was handed over.
        const auto restore = database::DatabaseSearch.replace([&](const QString&, const QString& path) {
            seenPath = path;
            return answer;
        });
        auto w = chooser(true);
        select(*w, "VOR_ROSSI.MDB");
        // An answer of blanks counts as nothing found: the window stays open with its selection.
        answer = QStringLiteral("  ");
        w->cmdCerca()->click();
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->bSelected);
        EXPECT_EQ(w->File1()->currentItem()->text(), "VOR_ROSSI.MDB");
        EXPECT_EQ(seenPath, folder());

        answer = QStringLiteral("VOR_TROVATO.MDB");
        w->cmdCerca()->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(w->bSelected);
        // The name comes from the search and need not be in the list; this file does not exist in
        // the folder.
        EXPECT_EQ(w->File, "VOR_TROVATO.MDB");
        EXPECT_EQ(w->Path, folder());
    }

    // Outside the block the replacement is gone, and without a search service the button is
    // disabled.
    EXPECT_FALSE(chooser(true)->cmdCerca()->isEnabled());
}

TEST_F(DriveDirTest, CaptionsStartingFolderDrivesAndFolderMode) {
    auto w = chooser(true);
    EXPECT_EQ(w->windowTitle(), "VOR - Selezione Database");
    w = std::make_unique<frmVORDriveDir>();
    w->bFile = true;
    w->Titolo = QStringLiteral("Seleziona il Database");
    w->File = QStringLiteral("VOR_*");
    w->Fext = QStringLiteral("MDB");
    w->Path = at("manca");  // cannot be shown: the program's folder instead, silently
    w->show();
    // In file mode a given title is followed by the pattern, here "VOR_*" and "MDB" joined; the
    // default title stands alone.
    EXPECT_EQ(w->windowTitle(), "VOR - Seleziona il Database VOR_*.MDB");
    EXPECT_EQ(w->currentFolder(), QDir::cleanPath(QCoreApplication::applicationDirPath()));
    EXPECT_TRUE(m_prompt.calls().empty());

    // Folder mode, as the archive window uses it: move into a sub-folder and pick it.
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("Archivi")));
    // bFile is left at its default, which selects folder mode. The title then appears without a
    // pattern even though File is set.
    w = std::make_unique<frmVORDriveDir>();
    w->Titolo = QStringLiteral("Seleziona Percorso File: KXK240131.ZIP");
    w->File = QStringLiteral("*.MDB");
    w->Path = folder();
    w->show();
    EXPECT_EQ(w->windowTitle(), "VOR - Seleziona Percorso File: KXK240131.ZIP");
    EXPECT_FALSE(w->File1()->isVisible());
    EXPECT_FALSE(w->cmdCerca()->isVisible());
    EXPECT_TRUE(w->cmdCrea()->isVisible());
    EXPECT_EQ(w->cmdOK()->text(), "Seleziona &Cartella");
    EXPECT_EQ(w->lblPath()->text(), folder() + "/");
    const auto items = w->Dir1()->findItems("Archivi", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1);
    QTest::mouseClick(w->Dir1()->viewport(), Qt::LeftButton, {}, w->Dir1()->visualItemRect(items.first()).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(w->lblPath()->text(), at("Archivi/"));

    // Another drive shows its own current folder; coming back finds this one, unless
    // it has gone meanwhile: then the box, and the list stays where it is.
    QComboBox* drives = w->Drive1();
    const int here = drives->currentIndex();
    // The home folder is one of the entries in the drive list, which gives the test a second drive
    // on any machine.
    const int home = drives->findText(QDir::cleanPath(QDir::homePath()));
    ASSERT_GE(home, 0);
    // When the temporary folder already belongs to the home entry there is no other drive to
    // switch to, so this part is skipped.
    if (home != here) {
        // Emits the signal that a user's pick would send; setting the index from code would not
        // emit it.
        emit drives->activated(home);
        EXPECT_EQ(w->currentFolder(), drives->itemText(home));
        emit drives->activated(here);
        EXPECT_EQ(w->currentFolder(), at("Archivi"));
        emit drives->activated(home);
        // Removed while the chooser shows another drive, so the remembered folder is gone by the
        // time the test switches back.
        ASSERT_TRUE(QDir(at("Archivi")).removeRecursively());
        emit drives->activated(here);
        ASSERT_EQ(m_prompt.messages().size(), 1u);
        EXPECT_EQ(m_prompt.messages()[0].icon, prompt::Icon::Critical);
        EXPECT_EQ(m_prompt.messages()[0].text, "Percorso non trovato: " + at("Archivi"));
        EXPECT_EQ(w->currentFolder(), drives->itemText(home));
        // The drive list has to return to the entry whose folder is still shown, or the two would
        // disagree.
        EXPECT_EQ(drives->currentIndex(), home);
        // Made again so that both paths through this test reach the OK button with the same folder
        // current.
        ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("Archivi")));
        emit drives->activated(here);
    }
    w->cmdOK()->click();
    EXPECT_TRUE(w->bSelected);
    EXPECT_EQ(w->Path, at("Archivi"));
}

TEST_F(DriveDirTest, NewFolderIsCreatedOneLevelWhereTyped) {
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("sub")));
    const QString base = at("sub");
    auto w = std::make_unique<frmVORDriveDir>();
    w->Path = base;
    w->show();
    const QString label = base + "/";
    // Hidden entries are included, so a folder created by mistake cannot go unnoticed.
    auto entries = [](const QString& f) {
        return QDir(f).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    const QStringList parentBefore = entries(folder());

    // Switches to typing: the path box appears with the current folder filled in, and the confirm
    // and cancel buttons take over from OK.
    w->cmdCrea()->click();
    ASSERT_TRUE(w->txtPath()->isVisible());
    EXPECT_FALSE(w->cmdOK()->isVisible());
    EXPECT_TRUE(w->cmdAnnulla()->isVisible());
    EXPECT_EQ(w->txtPath()->text(), label);

    // The current folder as it stands already exists.
    w->cmdConferma()->click();
    ASSERT_EQ(m_prompt.messages().size(), 1u);
    EXPECT_EQ(m_prompt.messages()[0].text, "La Cartella " + label + " Esiste gia'");

    // Nothing is created where the parent is missing or the folder exists already;
    // the box comes and the typed text stays. The creation's error is the one the file
    // system gives for the same folder.
    auto creationError = [&](const QString& typed) {
        std::error_code ec;
        std::filesystem::create_directory(
            std::filesystem::path(frmVORDriveDir::newFolderPath(typed, w->currentFolder()).toStdU16String()), ec);
        return "Errore \r\n" + QString::fromLocal8Bit(ec.message()) + "\r\nin creazione cartella " + typed;
    };
    // In turn: a missing parent "a", the parent folder through "..", an existing folder elsewhere,
    // and the current folder written with a doubled slash.
    const std::pair<QString, QString> refused[] = {
        {label + "a/b", creationError(label + "a/b")},
        {label + "..", "La Cartella " + label + ".. Esiste gia'"},
        {QStringLiteral("/tmp"), QStringLiteral("La Cartella /tmp Esiste gia'")},
        {label + "/", "La Cartella " + label + "/ Esiste gia'"},
    };
    for (const auto& [typed, box] : refused) {
        m_prompt.clear();
        w->txtPath()->setText(typed);
        w->cmdConferma()->click();
        const auto boxes = m_prompt.messages();
        ASSERT_EQ(boxes.size(), 1u) << typed.toStdString();
        EXPECT_EQ(boxes[0].title, QStringLiteral("VOR"));
        EXPECT_EQ(boxes[0].text, box);
        EXPECT_TRUE(w->txtPath()->isVisible());
        EXPECT_EQ(w->txtPath()->text(), typed);
    }
    EXPECT_EQ(entries(base), QStringList());
    EXPECT_EQ(entries(folder()), parentBefore);

    // Enter with nothing typed does nothing and does not close the window.
    m_prompt.clear();
    w->txtPath()->clear();
    // Disabling the button also covers Enter, which must not fall through to another button and
    // close the dialog.
    EXPECT_FALSE(w->cmdConferma()->isEnabled());
    QTest::keyClick(w->txtPath(), Qt::Key_Return);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(m_prompt.calls().empty());

    // A name too long for the file system: the creation error.
    w->txtPath()->setText(label + QString(300, QLatin1Char('x')));
    w->cmdConferma()->click();
    ASSERT_EQ(m_prompt.messages().size(), 1u);
    EXPECT_EQ(m_prompt.messages()[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(m_prompt.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(m_prompt.messages()[0].text, creationError(label + QString(300, QLatin1Char('x'))));

    // A plain name, typed after the folder in lower case and confirmed with Enter:
    // created in upper case and shown.
    m_prompt.clear();
    // The blank at the end is dropped as well: "nuova " becomes the folder NUOVA.
    w->txtPath()->setText(label + "nuova ");
    QTest::keyClick(w->txtPath(), Qt::Key_Return);
    EXPECT_TRUE(m_prompt.calls().empty());
    EXPECT_EQ(entries(base), QStringList({"NUOVA"}));
    EXPECT_EQ(w->currentFolder(), base + "/NUOVA");
    EXPECT_EQ(w->lblPath()->text(), base + "/NUOVA/");
    EXPECT_FALSE(w->txtPath()->isVisible());
    EXPECT_TRUE(w->cmdOK()->isVisible());
    EXPECT_TRUE(w->cmdCrea()->isVisible());

    // The upper-case folder exists although the name as typed does not.
    w = std::make_unique<frmVORDriveDir>();
    w->Path = base;
    w->show();
    w->cmdCrea()->click();
    w->txtPath()->setText(label + "Nuova");
    w->cmdConferma()->click();
    ASSERT_EQ(m_prompt.messages().size(), 1u);
    // The check looks for NUOVA, the name that would be created, while the box repeats "Nuova" as
    // it was typed.
    EXPECT_EQ(m_prompt.messages()[0].text, "La Cartella " + label + "Nuova Esiste gia'");
    EXPECT_EQ(entries(base), QStringList({"NUOVA"}));

    // A full path outside the current folder: created there, its last level in upper
    // case, and shown.
    m_prompt.clear();
    // The window is still in typing mode after the refusal, so no new click on the create button
    // is needed.
    w->txtPath()->setText(folder() + "/altrove");
    w->cmdConferma()->click();
    EXPECT_TRUE(m_prompt.calls().empty());
    EXPECT_TRUE(QFileInfo(folder() + "/ALTROVE").isDir());
    EXPECT_EQ(w->currentFolder(), folder() + "/ALTROVE");
    EXPECT_FALSE(w->txtPath()->isVisible());
}

TEST_F(DriveDirTest, RegisteredAsTheShellsChooser) {
    touch("VOR_ROSSI.MDB");
    const auto restore = shell::services::frmVORDriveDir.replace(database::chooseDriveDir);
    // Has to be set up before the call below, which does not return until the modal window closes;
    // the callback picks the single listed file and confirms.
    fixture::onModal<frmVORDriveDir>([](frmVORDriveDir& w) {
        w.File1()->setCurrentRow(0);
        w.cmdOK()->click();
    });
    // Goes through the shell's service rather than the class, so it checks that the request
    // reaches the window and the choice comes back in the result.
    const shell::DriveDirResult r = shell::services::frmVORDriveDir(
        {QStringLiteral("Seleziona il Database"), {}, folder(), QStringLiteral("VOR_*"), QStringLiteral("MDB"), true, true});
    EXPECT_TRUE(r.bSelected);
    EXPECT_EQ(r.Path, folder());
    EXPECT_EQ(r.File, "VOR_ROSSI.MDB");
}

}  // namespace

// In both modes the lists are as wide as the window less two buttons of the design's 1425
// twips and 200; the buttons share the rest beside them, side by side, all inside the
// fixed window.
TEST_F(DriveDirTest, ListsAndButtonsShareTheWindowsWidthAsDesigned) {
    for (const bool fileMode : {true, false}) {
        SCOPED_TRACE(fileMode ? "file" : "folder");
        auto w = chooser(fileMode);
        // Lets pending layout work finish; sizes read before that might not be final.
        QApplication::processEvents();
        using modVORComune::toPixels;
        // 9860 - 2850 - 200 leaves 6810 twips for the lists, the figure used again for the button
        // width. The subtraction is done in twips so that rounding happens once.
        EXPECT_EQ(w->Dir1()->width(), toPixels(9860 - 2 * 1425 - 200));
        EXPECT_EQ(w->File1()->width(), w->Dir1()->width());
        // What remains beside the lists, less a gap of 20, is halved: (9860 - 6810 - 20) / 2 =
        // 1515 twips.
        const int buttonWidth = toPixels((9860 - 6810 - 20) / 2);
        for (const QToolButton* b : {w->cmdOK(), w->cmdCerca(), w->cmdCrea()})
            EXPECT_EQ(b->width(), buttonWidth);
        EXPECT_GT(w->cmdOK()->x(), w->Dir1()->geometry().right());
        EXPECT_EQ(w->cmdOK()->y(), w->Dir1()->y());
        // The search button is the rightmost in file mode. In folder mode the sum below leaves
        // room for a second button next to OK.
        const QToolButton* beside = fileMode ? w->cmdCerca() : w->cmdOK();
        EXPECT_LE(beside->geometry().right() + (fileMode ? 0 : buttonWidth), w->width());
        if (fileMode) {
            EXPECT_GT(w->cmdCerca()->x(), w->cmdOK()->geometry().right());
        }
        // The tolerance absorbs the rounding from twips to whole pixels and back.
        EXPECT_NEAR(modVORComune::toTwips(w->width()), 9860, 30);
        // The folder list's height: a third of the inner area less the drive list and a
        // preview line, less 40 twips, with the files under it; all of it less 400 twips
        // in folder mode.
        const int drive = w->findChild<QComboBox*>()->height();
        const int wanted = fileMode ? (toPixels(5405) - drive - w->lblDescrizione()->height()) / 3 - toPixels(40)
                                    : toPixels(5405) - drive - toPixels(400);
        // Two pixels of play cover the separate roundings that go into the wanted height.
        EXPECT_NEAR(w->Dir1()->height(), wanted, 2);
        if (fileMode) {
            EXPECT_GE(w->File1()->y(), w->Dir1()->geometry().bottom());
            EXPECT_LE(w->File1()->geometry().bottom(), w->height());
        }
    }
}
