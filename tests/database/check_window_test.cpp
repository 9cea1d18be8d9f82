/*
 * Drives the database window frmVORDB from code and compares its list, lamps, boxes and layout
 * with fixed expectations. A test fills an account folder with sound, old or damaged copies of one
 * database, then calls DB_Ricerca to list them and, where wanted, DB_Allinea or DB_Controlla to
 * work on the rows. Results are read from rstDataBase(), the recordset behind the grid, whose last
 * row is the total; message boxes land in a ScriptedPrompt instead of on the screen. The order
 * matters: the prompt is installed before the window exists, and files are damaged before the
 * refresh that reads them. In DBStatus, 0 is the state after a clean refresh, and 1 and 2 are set
 * by what went wrong or was done.
 */
#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/old_databases.h"
#include "common/program_environment.h"
#include "database/database_check.h"
#include "database/frmVORDB.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "schema/keystore.h"
#include "shell/modVORComune.h"
#include "shell/modVORRegistry.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QProgressBar>
#include <QFile>
#include <QRegularExpression>
#include <QScrollBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using fixture::d;

// Takes one current and one old database through refresh, alignment and check in turn, each step
// working on the rows the one before it left.
TEST(CheckWindow, ListsAlignsAndChecksTheTickedDatabasesWithATotalRow) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QString folder = f.folder();
    f.addMovement({.booked = d(2010, 1, 5), .euro = 1});
    f.addMovement({.booked = d(2011, 2, 7), .euro = 1});
    // BADSI08 carries the version text and its date, which the list joins in one cell: '1.2' and 1
    // June 2012 become "1.2 01/06/2012" below.
    f.conto().exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = '1.2', DataRuriridomento = ? WHERE Codice = 'BADSI08'"),
                   {d(2012, 6, 1)});
    modVORComune::writeKey(f.conto(), QStringLiteral("BADSI01"), QStringLiteral("Rossi"), modVORComune::KeyText);
    // Copied only now, because the copy holds what the account contains at this moment: two
    // movements, the version and the holder Rossi.
    f.conto().backupTo(QDir(folder).filePath(QStringLiteral("VOR_CUR.MDB")));
    // A file in an older layout, so that the alignment has something to do on it. The holder key
    // is written afterwards, straight into the file.
    fixture::makeOldDatabase(QDir(folder).filePath(QStringLiteral("VOR_OLD.MDB")), fixture::OldFile::Account10);
    modVORComune::writeKey(*db::Connection::open(QDir(folder).filePath(QStringLiteral("VOR_OLD.MDB"))),
                           QStringLiteral("BADSI01"), QStringLiteral("Bianchi"), modVORComune::KeyText);

    frmVORDB w;
    w.DB_Ricerca();
    const auto& list = *w.rstDataBase();
    // Finds a row by its file name, so the test does not depend on the order of the list. It gives
    // -1 when the file has no row, which the two assertions below catch before the number is used
    // as an index.
    auto at = [&](const QString& codice) {
        for (int i = 0; i < list.recordCount(); ++i)
            if (list.valueAt(i, list.field(u"DBCodice")).toString() == codice)
                return i;
        return -1;
    };
    const int cur = at(QStringLiteral("VOR_CUR.MDB")), old = at(QStringLiteral("VOR_OLD.MDB"));
    ASSERT_GE(cur, 0);
    ASSERT_GE(old, 0);
    // recordCount() includes the total, so the total's index is one less than the count and the
    // databases lie before it.
    const int total = list.recordCount() - 1;
    EXPECT_EQ(list.valueAt(total, list.field(u"DBCodice")).toString(), QStringLiteral("*TOTALI"));
    EXPECT_EQ(list.valueAt(cur, list.field(u"DBMovimenti")).toLongLong(), 2);
    EXPECT_EQ(list.valueAt(cur, list.field(u"DBVersione")).toString(), QStringLiteral("1.2 01/06/2012"));
    // DBCheck is the tick that chooses a row for the work. The refresh sets it on a database by
    // itself, while the total, which is no file, must stay without it.
    EXPECT_TRUE(list.valueAt(old, list.field(u"DBCheck")).toBool());
    EXPECT_FALSE(list.valueAt(total, list.field(u"DBCheck")).toBool());
    // Only the first 23 characters are compared, exactly the length of the expected text, so the
    // rest of the tip may change without failing here.
    EXPECT_EQ(frmVORDB::columnTip(4).left(23), QStringLiteral("Stato Verde Spento=N.A."));

    // The row numbers found after the refresh and the reference in list are used again from here
    // on, so this relies on the alignment and the check keeping the rows in their places.
    w.DB_Allinea();
    EXPECT_EQ(w.rstDataBase()->valueAt(cur, list.field(u"DBStatus")).toInt(), 2);  // already current
    EXPECT_EQ(w.rstDataBase()->valueAt(old, list.field(u"DBStatus")).toInt(), 1);  // aligned now
    w.DB_Controlla();
    EXPECT_EQ(w.rstDataBase()->valueAt(total, list.field(u"DBStatus")).toInt(), 0);  // the total row untouched
    EXPECT_TRUE(scripted.messages().empty());
}

// Follows three copies of one account and one junk file through refresh, alignment and check, to
// see how far each is read and when a box appears.
TEST(CheckWindow, ADatabaseReadInPartShowsTheRefreshBoxAndTheRedLamp) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir data(f.folder());
    f.addMovement({.booked = d(2010, 1, 5), .euro = 1});
    f.conto().exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = '1.2', DataRuriridomento = ? WHERE Codice = 'BADSI08'"),
                   {d(2012, 6, 1)});
    modVORComune::writeKey(f.conto(), QStringLiteral("BADSI01"), QStringLiteral("Rossi"), modVORComune::KeyText);
    // One copy of the account with the damage done to it and the cells expected after the refresh.
    struct Case {
        const char* file;
        const char* damage;  // run on the copy; empty: none
        const char* box;     // the box's text, empty: no box
        int lamp;
        const char* version;
        long long movements;
    };
    // The cells show where the reading stopped. Without BADSI01 both version and count stay empty,
    // although the copy still has its version and one movement. With a movements table of the
    // wrong shape the version has already been read, so it shows, and only the count is 0.
    const Case cases[] = {
        {"VOR_GOOD.MDB", "", "", 0, "1.2 01/06/2012", 1},
        {"VOR_NOKEY.MDB", "DELETE FROM VOR_TabKeys WHERE Codice = 'BADSI01'",
         "Chiave BADSI01 non trovata nella Tabella Chiavi\r\nin Ricerca DataBase VOR_NOKEY.MDB", 1, "", 0},
        {"VOR_NOMOV.MDB", "DROP TABLE VOR_Movimenti; CREATE TABLE VOR_Movimenti (Altro INTEGER)",
         "\r\nin Ricerca DataBase VOR_NOMOV.MDB", 1, "1.2 01/06/2012", 0},
    };
    for (const Case& c : cases) {
        // Every case starts from a new copy of the undamaged account, so the damage of one file
        // never reaches the next.
        f.conto().backupTo(data.filePath(QLatin1String(c.file)));
        if (*c.damage)
            db::Connection::open(data.filePath(QLatin1String(c.file)))->execScript(QLatin1String(c.damage));
    }
    QFile junk(data.filePath(QStringLiteral("Vor_Junk.mdb")));  // does not open: red lamp, no box
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    // Closing flushes what QFile has buffered; the refresh would otherwise be able to find an
    // empty file in place of the junk.
    junk.close();

    frmVORDB w;
    w.DB_Ricerca();
    const auto& list = *w.rstDataBase();
    auto at = [&](const QString& codice) {
        for (int i = 0; i < list.recordCount(); ++i)
            if (list.valueAt(i, list.field(u"DBCodice")).toString() == codice)
                return i;
        return -1;
    };
    QStringList boxes;
    for (const auto& m : scripted.messages())
        boxes << m.text;
    // Four files but two boxes: the sound copy has nothing to say, and the junk file gets its lamp
    // in silence.
    EXPECT_EQ(boxes.size(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int row = at(QLatin1String(c.file));
        ASSERT_GE(row, 0);
        EXPECT_EQ(list.valueAt(row, list.field(u"DBStatus")).toInt(), c.lamp);
        // Trimmed, so that a cell holding just blanks counts as empty, as expected for
        // VOR_NOKEY.MDB.
        EXPECT_EQ(list.valueAt(row, list.field(u"DBVersione")).toString().trimmed(), QLatin1String(c.version));
        EXPECT_EQ(list.valueAt(row, list.field(u"DBMovimenti")).toLongLong(), c.movements);
        // filter() matches part of a text. For VOR_NOMOV.MDB the table gives only the end of the
        // box, leaving the error description in front of it open; a size of 1 also rules out the
        // same box shown twice.
        if (*c.box) {
            EXPECT_EQ(boxes.filter(QLatin1String(c.box)).size(), 1);
        }
    }
    const int junkRow = at(QStringLiteral("Vor_Junk.mdb"));  // named as on disk
    ASSERT_GE(junkRow, 0);
    EXPECT_EQ(list.valueAt(junkRow, list.field(u"DBStatus")).toInt(), 1);
    // The total adds what was really read: 1 from VOR_GOOD.MDB and 0 from the others. Counting the
    // movement of VOR_NOKEY.MDB would make it 2.
    EXPECT_EQ(list.valueAt(list.recordCount() - 1, list.field(u"DBMovimenti")).toLongLong(), 1);  // the total

    // The alignment leaves the lamp of a file it cannot open as it was, and ends on the first row.
    scripted.clear();
    w.DB_Allinea();
    EXPECT_EQ(w.rstDataBase()->valueAt(junkRow, list.field(u"DBStatus")).toInt(), 1);
    // The sound copy already has the current layout, so the alignment gives it 2, as for
    // VOR_CUR.MDB in the first test, and not the 1 of a file it had to change.
    EXPECT_EQ(w.rstDataBase()->valueAt(at(QStringLiteral("VOR_GOOD.MDB")), list.field(u"DBStatus")).toInt(), 2);
    EXPECT_EQ(w.TDBGrid1()->currentRow(), 0);
    EXPECT_TRUE(scripted.messages().empty());
    // The check gives the file it cannot open the red lamp without a box; only the
    // movements that cannot be read are said.
    EXPECT_TRUE(w.TDBGrid1()->setCurrentRow(list.recordCount() - 1));
    // The alignment had left the selection on row 0, so it was moved to the last row just above;
    // only then does finding row 0 afterwards prove that the check itself goes back to the top.
    w.DB_Controlla();
    EXPECT_EQ(w.TDBGrid1()->currentRow(), 0);
    EXPECT_EQ(w.rstDataBase()->valueAt(junkRow, list.field(u"DBStatus")).toInt(), 1);
    // One box for two faulty files, the junk one again being silent. This is an assertion because
    // messages()[0] is read below.
    ASSERT_EQ(scripted.messages().size(), 1u);
    // The description is the error the check meets in the movements of that file.
    QString refusal;
    database::CheckFault fault;
    // Runs the same check without the window to obtain the error text, instead of writing the
    // engine's wording into the test. Its return value 1 agrees with the red lamp, and the fault
    // supplies the table's name and the description.
    EXPECT_EQ(database::checkDatabase(data.filePath(QStringLiteral("VOR_NOMOV.MDB")), refusal, &fault), 1);
    EXPECT_EQ(fault.table, QStringLiteral("Tabella Movimenti"));
    ASSERT_FALSE(fault.description.isEmpty());
    EXPECT_EQ(scripted.messages()[0].title, QStringLiteral("VOR"));
    // The box has three parts on lines of their own: the error, the database's file name and the
    // table.
    EXPECT_EQ(scripted.messages()[0].text,
              fault.description + QStringLiteral("\r\nDataBase VOR_NOMOV.MDB\r\nTabella Movimenti"));
}

// An empty key table is searched for nothing: no box, no holder or version, the file's
// movements in its row and in the total. Keys without BADSI01 keep their box.
TEST(CheckWindow, AnEmptyKeyTableIsReadWithoutABoxAndItsMovementsCount) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir data(f.folder());
    f.addMovement({.booked = d(2010, 1, 5), .euro = 1});
    // A second movement a day later, so that the count (2) and the date of the last movement (6
    // January) can both be told from those of a single movement.
    f.addMovement({.booked = d(2010, 1, 6), .euro = 2});
    f.conto().backupTo(data.filePath(QStringLiteral("VOR_EMPTY.MDB")));
    // The rows go but the table stays, which is a different case from a dropped table and from a
    // table that lacks one key.
    db::Connection::open(data.filePath(QStringLiteral("VOR_EMPTY.MDB")))->exec(QStringLiteral("DELETE FROM VOR_TabKeys"));
    f.conto().backupTo(data.filePath(QStringLiteral("VOR_NOKEY.MDB")));
    db::Connection::open(data.filePath(QStringLiteral("VOR_NOKEY.MDB")))
        ->exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice = 'BADSI01'"));

    frmVORDB w;
    w.DB_Ricerca();
    const auto& list = *w.rstDataBase();
    // Gives an empty Variant for a file without a row rather than stopping the test. The count of
    // 2 expected for VOR_EMPTY.MDB cannot come from such a value, so it also proves that the row
    // exists.
    auto value = [&](const QString& codice, const char16_t* field) {
        for (int i = 0; i < list.recordCount(); ++i)
            if (list.valueAt(i, list.field(u"DBCodice")).toString() == codice) return list.valueAt(i, list.field(field));
        return vb::Variant();
    };
    QStringList boxes;
    for (const auto& m : scripted.messages()) boxes << m.text;
    // The whole list of boxes is compared, so a box for VOR_EMPTY.MDB would fail the test as
    // surely as a lost one for VOR_NOKEY.MDB.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Chiave BADSI01 non trovata nella Tabella Chiavi\r\nin Ricerca DataBase VOR_NOKEY.MDB")});
    const QString empty = QStringLiteral("VOR_EMPTY.MDB");
    EXPECT_EQ(value(empty, u"DBStatus").toInt(), 0);
    EXPECT_EQ(value(empty, u"DBMovimenti").toLongLong(), 2);
    EXPECT_EQ(value(empty, u"DBDataUMovimento").toDate(), d(2010, 1, 6));
    EXPECT_EQ(value(empty, u"DBVersione").toString().trimmed(), QString());
    EXPECT_EQ(value(empty, u"DBDescrizione").toString().trimmed(), QString());
    EXPECT_EQ(value(QStringLiteral("VOR_NOKEY.MDB"), u"DBStatus").toInt(), 1);
    // This copy holds two movements as well, but the reading ended at the key it could not find,
    // before they were counted.
    EXPECT_EQ(value(QStringLiteral("VOR_NOKEY.MDB"), u"DBMovimenti").toLongLong(), 0);
    // 2 from the empty-key file plus 0 from the other. A total of 4 would mean that the unread
    // file was counted too.
    EXPECT_EQ(list.valueAt(list.recordCount() - 1, list.field(u"DBMovimenti")).toLongLong(), 2);  // the total
}

// A file that opens but lacks its key table or its movements table is said in the
// refresh's box, as any table that cannot be read, and gets the red lamp.
TEST(CheckWindow, ADatabaseWithoutItsKeyOrMovementTableShowsTheRefreshBox) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir data(f.folder());
    f.addMovement({.booked = d(2010, 1, 5), .euro = 1});
    f.conto().exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = '1.2', DataRuriridomento = ? WHERE Codice = 'BADSI08'"),
                   {d(2012, 6, 1)});
    modVORComune::writeKey(f.conto(), QStringLiteral("BADSI01"), QStringLiteral("Rossi"), modVORComune::KeyText);
    // The second name is in mixed case on purpose: the box and the row must both spell it as the
    // folder does.
    struct Case {
        const char* file;
        const char* damage;
        const char* version;
    } const cases[] = {
        {"VOR_NOKEYS.MDB", "DROP TABLE VOR_TabKeys", ""},
        {"Vor_NoMovi.mdb", "DROP TABLE VOR_Movimenti", "1.2 01/06/2012"},
    };
    for (const Case& c : cases) {
        f.conto().backupTo(data.filePath(QLatin1String(c.file)));
        db::Connection::open(data.filePath(QLatin1String(c.file)))->execScript(QLatin1String(c.damage));
    }

    frmVORDB w;
    w.DB_Ricerca();
    const auto& list = *w.rstDataBase();
    QStringList boxes;
    for (const auto& m : scripted.messages()) {
        EXPECT_EQ(m.icon, prompt::Icon::Critical);
        EXPECT_EQ(m.title, QStringLiteral("VOR"));
        boxes << m.text;
    }
    // An assertion, so that a wrong number of boxes ends the test here, with their texts joined in
    // the failure message.
    ASSERT_EQ(boxes.size(), 2) << boxes.join(u'|').toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The error's description, then the file as the folder lists it.
        const QString tail = QStringLiteral("\r\nin Ricerca DataBase ") + QLatin1String(c.file);
        // The box is looked up by its ending because its beginning is the database engine's own
        // message, which the test does not fix.
        const auto box = std::find_if(boxes.begin(), boxes.end(), [&](const QString& b) { return b.endsWith(tail); });
        ASSERT_NE(box, boxes.end());
        // Longer than the tail means that some description does stand before the file's name.
        EXPECT_GT(box->size(), tail.size());
        int row = -1;
        for (int r = 0; r < list.recordCount(); ++r)
            if (list.valueAt(r, list.field(u"DBCodice")).toString() == QLatin1String(c.file))
                row = r;
        ASSERT_GE(row, 0);
        EXPECT_EQ(list.valueAt(row, list.field(u"DBStatus")).toInt(), 1);
        // A missing key table leaves the version blank, whereas a missing movements table lets it
        // through, because the keys are read first.
        EXPECT_EQ(list.valueAt(row, list.field(u"DBVersione")).toString().trimmed(), QLatin1String(c.version));
        EXPECT_EQ(list.valueAt(row, list.field(u"DBMovimenti")).toLongLong(), 0);
    }
}

// The refresh's bar goes to 100 by one a file listed, the internal database and the
// template included though they get no row, and stays at 100 past it.
TEST(CheckWindow, TheRefreshBarCountsEveryFileListedUpTo100) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    const QDir data(f.folder());
    // A failed ASSERT_TRUE leaves only this lambda, not the test; a file that could not be written
    // then shows up in the counts below.
    auto write = [&](const QString& name) {
        QFile file(data.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    };
    // Makes VOR_R000.MDB to VOR_R098.MDB. With the two files written after them the folder has at
    // least 101 files to count, one more than the bar can show, so the limit of 100 is really met.
    for (int i = 0; i < 99; ++i)  // red lamps, quick to list
        write(QStringLiteral("VOR_R%1.MDB").arg(i, 3, 10, QLatin1Char('0')));
    write(QStringLiteral("vor_db.mdb"));
    write(QStringLiteral("VOR_DW.MDB"));

    frmVORDB w;
    QList<int> values;
    // QProgressBar emits valueChanged only when the value differs from the last one, so a bar held
    // at 100 for further files adds nothing more to the list.
    QObject::connect(w.ProgressBar1(), &QProgressBar::valueChanged, [&](int v) {
        if (v <= 0)
            return;  // the start and the end
        values << v;
        // Checked at each step, since a value of 50 means half way only while the maximum is 100.
        EXPECT_EQ(w.ProgressBar1()->maximum(), 100);
    });
    w.DB_Ricerca();
    EXPECT_EQ(w.rstDataBase()->recordCount(), 100);  // 99 rows and the total
    // The steps must be exactly 1, 2, 3 up to 100: a jump, a repeat or a step back makes the two
    // lists differ.
    QList<int> byOne;
    for (int v = 1; v <= 100; ++v)
        byOne << v;
    EXPECT_EQ(values, byOne);
    EXPECT_TRUE(w.ProgressBar1()->isHidden());
}

// Covers loading, ticking and clearing the box, with the registry read again after each step.
TEST(CheckWindow, TheForceUpgradeBoxShowsAndWritesTheRegistryFlag) {
    struct Case {
        const char* stored;  // nullptr: no value
        bool ticked;
    };
    // The 5 shows that any non-zero number ticks the box, not just 1; a missing value and 0 both
    // leave it clear.
    for (const Case c : {Case{nullptr, false}, Case{"0", false}, Case{"1", true}, Case{"5", true}}) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        // A registry of its own for each case, so that the flag written by one is not found by the
        // next.
        fixture::FreshRegistry registry;
        fixture::AccountFixture f;
        fixture::ProgramEnvironment env(f);
        prompt::ScriptedPrompt scripted;
        prompt::ScriptedPrompt::Installer use{scripted};
        const QString key = QStringLiteral("SOFTWARE\\VOR\\STARTUP\\") + f.folder();
        // The window takes its key from this shared state, so it has to be set before the window
        // is built. The former value is kept and put back at the end of the case, as the state
        // outlives the test.
        const QString previousKey = std::exchange(modVORMain::shared().sRegKey, key);
        const QString name = QStringLiteral("FL_UPDATEDB");
        // Reads the registry anew at each call, so it sees what the window has just written. A
        // value that is not there comes back as an empty string.
        auto stored = [&] {
            return modVORRegistry::Reg_Leggi(key, name, registry::HKEY_CURRENT_USER).toString();
        };
        modVORRegistry::Reg_CreaChiave(key, registry::HKEY_CURRENT_USER);
        // With nullptr the key exists but holds no flag, which is the "missing" case.
        if (c.stored)
            modVORRegistry::Reg_Scrivi(key, name, QString::fromLatin1(c.stored).toLong(), modVORRegistry::REG_DWORD,
                                       registry::HKEY_CURRENT_USER);

        frmVORDB w;
        EXPECT_EQ(w.Check1()->isChecked(), c.ticked);
        // Ticked at load, the box writes its value back as 1; clear, it writes nothing.
        EXPECT_EQ(stored(), c.ticked ? QStringLiteral("1") : (c.stored ? QLatin1String(c.stored) : QString()));
        // Each click turns the box over and writes at once. Starting from 5, the flag reads 1
        // after loading, 0 after the first click and 1 after the second; with no value it is
        // empty, then 1, then 0.
        w.Check1()->click();
        EXPECT_EQ(stored(), c.ticked ? QStringLiteral("0") : QStringLiteral("1"));
        w.Check1()->click();
        EXPECT_EQ(stored(), c.ticked ? QStringLiteral("1") : QStringLiteral("0"));
        modVORMain::shared().sRegKey = previousKey;
    }
}

// An error in a table of one database: the check says so and goes on with the next; an
// error reading a version ends the alignment with its box, the rows after it untouched.
TEST(CheckWindow, ErrorsOfTheCheckAndTheAlignmentAreShownInTheirBoxes) {
    // One kind of damage, the action to run on it, and what must be left on the damaged database
    // and on the sound one after it.
    struct Case {
        const char* name;
        const char* damage;  // run on VOR_A.MDB
        bool align;          // else the check
        const char* box;     // the whole text; ISTRUZIONE stands for the statement that failed
        int lampA;      // -1: as the refresh left it
        bool reachedB;  // the sound database after it was worked on
    } cases[] = {
        {"movements", "DROP TABLE VOR_Movimenti; CREATE TABLE VOR_Movimenti (Altro INTEGER)", false,
         "no such column: Descrizione\nIstruzione: ISTRUZIONE\r\nDataBase VOR_A.MDB\r\nTabella Movimenti", 1, true},
        {"no version text", "UPDATE VOR_TabKeys SET BAS_Testo = NULL WHERE Codice = 'BADSI08'", true,
         "Uso non valido di Null\r\nin Ruriridomento DataBase VOR_A.MDB", -1, false},
        {"key table (check)", "DROP TABLE VOR_TabKeys", false,
         "no such table: VOR_TabKeys\nIstruzione: ISTRUZIONE\r\nDataBase VOR_A.MDB\r\nTabella Chiavi", 1, true},
        {"no key table", "DROP TABLE VOR_TabKeys", true, "no such table: VOR_TabKeys\nIstruzione: ISTRUZIONE\r\nin Ruriridomento DataBase VOR_A.MDB", -1, false},
    };
    // A new account and window for every case; the damages would otherwise add up.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::AccountFixture f;
        fixture::ProgramEnvironment env(f);
        prompt::ScriptedPrompt scripted;
        prompt::ScriptedPrompt::Installer use{scripted};
        const QDir data(f.folder());
        // Adds the keys K1 to K19, before the copies are made, so both databases have them.
        for (int i = 1; i < 20; ++i)  // a key table the check finds whole
            f.conto().exec(QStringLiteral("INSERT INTO VOR_TabKeys (Codice, BAS_Testo) VALUES (?, 'x')"),
                           {QStringLiteral("K%1").arg(i)});
        f.conto().exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = '1.2', DataRuriridomento = ? WHERE Codice = 'BADSI08'"),
                       {d(2012, 6, 1)});
        modVORComune::writeKey(f.conto(), QStringLiteral("BADSI01"), QStringLiteral("Rossi"), modVORComune::KeyText);
        f.conto().backupTo(data.filePath(QStringLiteral("VOR_A.MDB")));
        f.conto().backupTo(data.filePath(QStringLiteral("VOR_B.MDB")));
        db::Connection::open(data.filePath(QStringLiteral("VOR_A.MDB")))->execScript(QLatin1String(c.damage));

        frmVORDB w;
        w.DB_Ricerca();
        const auto& list = *w.rstDataBase();
        auto lamp = [&](const QString& codice) {
            for (int i = 0; i < list.recordCount(); ++i)
                if (list.valueAt(i, list.field(u"DBCodice")).toString() == codice)
                    return list.valueAt(i, list.field(u"DBStatus")).toInt();
            return -1;
        };
        // Kept because the refresh may already have turned the lamp red for this damage; the cases
        // with -1 compare against this value rather than a fixed one.
        const int refreshedA = lamp(QStringLiteral("VOR_A.MDB"));
        // VOR_B.MDB has to start at 0, so that a later 2 proves it was worked on and a later 0
        // that it was not reached.
        ASSERT_EQ(lamp(QStringLiteral("VOR_B.MDB")), 0);
        // The refresh shows boxes of its own, for a dropped key table for instance. They are
        // removed so that the single box counted below is the one of the action.
        scripted.clear();
        // The cases that expect VOR_B.MDB untouched depend on VOR_A.MDB standing before it in the
        // list.
        c.align ? w.DB_Allinea() : w.DB_Controlla();
        const auto boxes = scripted.messages();
        ASSERT_EQ(boxes.size(), 1u);
        // The text is escaped first and the placeholder replaced afterwards; the other way round
        // the character class would be escaped into plain text. ISTRUZIONE is made of letters
        // only, so escaping leaves it findable. The class takes any statement on one line, and the
        // anchors demand that nothing else surrounds the message.
        const QRegularExpression whole(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(QString::fromUtf8(c.box)).replace(QStringLiteral("ISTRUZIONE"), QStringLiteral("[^\r\n]+"))));
        EXPECT_TRUE(whole.match(boxes[0].text).hasMatch()) << boxes[0].text.toStdString();
        EXPECT_EQ(boxes[0].icon, prompt::Icon::Critical);
        EXPECT_EQ(boxes[0].title, QStringLiteral("VOR"));
        EXPECT_EQ(lamp(QStringLiteral("VOR_A.MDB")), c.lampA < 0 ? refreshedA : c.lampA);
        EXPECT_EQ(lamp(QStringLiteral("VOR_B.MDB")), c.reachedB ? 2 : 0);
        // An action that ended with an error must still give the controls back, or the window
        // would stay blocked.
        EXPECT_TRUE(w.Check1()->isEnabled()) << "idle again";
    }
}

// At load the window is as wide as its button frame and 100 twips more, its controls at
// their places; the list shows all seven columns, the last one whole, with every heading
// on its two lines: nothing to scroll sideways on a 1024-pixel screen. A resize keeps the
// frame 100 twips short of the window and the list below it, 465 twips short of the foot.
TEST(CheckWindow, EveryColumnShowsAtTheDesignWidthAndAResizeMovesTheList) {
    using modVORComune::toPixels;
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
    f.addMovement({.booked = d(2010, 1, 5), .euro = 1});
    frmVORDB w;
    w.DB_Ricerca();
    w.show();
    // Showing the window and running the pending events lets Qt finish the layout; sizes read
    // earlier could be those from before it.
    QApplication::processEvents();
    auto* g = w.findChild<grid::DataGrid*>(QStringLiteral("TDBGrid1"));
    ASSERT_NE(g, nullptr);
    EXPECT_LE(w.width(), 1024);
    EXPECT_EQ(shell::outerSize(&w).width(), toPixels(11865 + 100));  // title bar and borders included
    EXPECT_EQ(w.height(), toPixels(5430));
    const int last = g->columnCount() - 1;
    EXPECT_EQ(g->column(last).caption, QStringLiteral("Data Ultimo Movimento"));
    // The right edge of the last column, in the coordinates of the visible area, must not pass
    // that area's width.
    EXPECT_LE(g->columnViewportPosition(last) + g->columnWidth(last), g->viewport()->width());
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);

    // Places in twips, as in the window's design. The buttons touch: 30 + 1605 = 1635, and 1635 +
    // 1605 = 3240. The wide controls end at 4890 + 6945 = 11835, 30 short of the frame's 11865,
    // and the bar ends level with the buttons: 720 + 315 = 150 + 885 = 1035.
    const struct {
        const char* name;
        int left, top, width, height;
    } controls[] = {{"cmdCheck", 30, 150, 1605, 885},   {"cmdAllinea", 1635, 150, 1605, 885},
                    {"cmdRurirido", 3240, 150, 1605, 885}, {"Check1", 4890, 180, 6945, 240},
                    {"lblVersione", 4890, 450, 6945, 225}, {"ProgressBar1", 4890, 720, 6945, 315}};
    for (const auto& c : controls) {
        auto* control = w.findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_NE(control, nullptr) << c.name;
        // Each number is converted by itself. Converting a sum such as left + width could round
        // differently and be a pixel off.
        EXPECT_EQ(control->geometry(), QRect(toPixels(c.left), toPixels(c.top), toPixels(c.width), toPixels(c.height)))
            << c.name;
    }
    // the buttons' captions in the small font, each whole within its button
    for (const char* name : {"cmdCheck", "cmdAllinea", "cmdRurirido"}) {
        auto* b = w.findChild<QToolButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->font().pointSizeF(), 6.0) << name;
        // The '&' only marks the shortcut letter and is not drawn, so it is left out of the
        // measured width; 6 pixels are kept for the button's edges.
        EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text().remove(u'&')), b->width() - 6) << name;
    }
    auto* frame = w.findChild<QWidget*>(QStringLiteral("Frame1"));
    ASSERT_NE(frame, nullptr);
    // The first round keeps the present size, so the rules are checked for the layout at load as
    // well as after a real change to 900 by 600.
    for (const QSize size : {w.size(), QSize(900, 600)}) {
        w.resize(size);
        QApplication::processEvents();
        // by the window's outer size, its frame included
        const QSize outer = shell::outerSize(&w);
        EXPECT_EQ(frame->geometry(), QRect(0, 0, outer.width() - toPixels(100), toPixels(1095)));
        // The list begins where the frame ends, at 1095 twips, and is 30 twips narrower than the
        // frame; its height is what remains of the outer height after the frame and the 465 twips
        // at the foot.
        EXPECT_EQ(g->geometry(), QRect(0, toPixels(1095), frame->width() - toPixels(30),
                                       outer.height() - toPixels(1095) - toPixels(465)));
    }
}
