/*
 * Exercises the version comparison, the alignment of a database file and the check that repairs
 * missing texts. Apart from the plain version table, the cases shape an account through the
 * fixture and SQL, write it out with backupTo and pass the path on to the function under test. A
 * change made after a backupTo reaches only the later copies, so the order of those calls decides
 * what each file holds. The lamp returned is compared first; where writes matter, the file is then
 * opened again to see what was changed.
 */
#include "common/account_fixture.h"
#include "common/old_databases.h"
#include "database/database_check.h"
#include "platform/prompt_double.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using fixture::d;

namespace {

// Only updates: with no BADSI08 row the call changes nothing, so it has to come before that key is
// deleted. An absent date is bound as a default Variant.
void setVersion(db::Connection& c, const QString& text, std::optional<vb::Date> date) {
    c.exec(QStringLiteral("UPDATE VOR_TabKeys SET BAS_Testo = ?, DataRuriridomento = ? WHERE Codice = 'BADSI08'"),
           {text, date ? vb::Variant(*date) : vb::Variant()});
}

}  // namespace

// The text decides first and the date counts only at 1.2: 1.1 of 2013 is older although its date
// is late, 2.0 of 2001 is not, and 1.3 needs no date. At 1.2 the border lies between 31/05/2012,
// older, and 01/06/2012, not older.
TEST(DatabaseCheck, VersionsOlderThanTheCurrentStructure) {
    struct Case {
        const char* text;
        std::optional<vb::Date> date;
        bool older;
    } cases[] = {
        {"1.0", d(2013, 1, 1), true},  {"1.1", d(2013, 1, 1), true},  {"1.2", d(2012, 5, 31), true},
        {"1.2", d(2012, 6, 1), false}, {"1.2", std::nullopt, true},  // counts as 01/01/2005
        {"0.9", d(2013, 1, 1), true},  {"2.0", d(2001, 1, 1), false}, {"1.3", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(database::olderThanCurrent({QLatin1String(c.text), c.date}), c.older);
    }
}

TEST(DatabaseCheck, AlignmentLampsFollowTheUpgradesOutcome) {
    prompt::ScriptedPrompt scripted;
    // Declared after the prompt it is given, so it is destroyed first. While it lives, the boxes
    // raised by the alignment can be read from scripted.messages().
    prompt::ScriptedPrompt::Installer use{scripted};
    fixture::AccountFixture f;
    const QString folder = f.folder();
    // 1.2 with 01/06/2012 is the earliest date the version test accepts as not older, so this copy
    // must be found current.
    setVersion(f.conto(), QStringLiteral("1.2"), d(2012, 6, 1));
    f.conto().backupTo(QDir(folder).filePath(QStringLiteral("VOR_CUR.MDB")));
    // Runs after VOR_CUR.MDB is written, so only VOR_NOV.MDB lacks the version row.
    f.conto().exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice = 'BADSI08'"));
    f.conto().backupTo(QDir(folder).filePath(QStringLiteral("VOR_NOV.MDB")));
    fixture::makeOldDatabase(QDir(folder).filePath(QStringLiteral("VOR_OLD.MDB")), fixture::OldFile::Account10);
    // a file that brings a trigger, which the upgrade's writes would fire
    const QString refusing = QDir(folder).filePath(QStringLiteral("VOR_TRIGGER.MDB"));
    fixture::makeOldDatabase(refusing, fixture::OldFile::Account10);
    // The handle is a temporary of this statement, so the test keeps no connection of its own to
    // the file. Any update of the key table would leave a row in segno, which is counted at the
    // end.
    db::Connection::open(refusing)->execScript(QStringLiteral(
        "CREATE TABLE segno (x INTEGER); CREATE TRIGGER scatta AFTER UPDATE ON VOR_TabKeys BEGIN "
        "INSERT INTO segno VALUES (1); END;"));

    struct Case {
        const char* file;
        // An empty lamp differs from 0: no value means the file was not judged, 0 that its
        // alignment failed.
        std::optional<int> lamp;
        bool boxes;
    } cases[] = {
        {"VOR_CUR.MDB", 2, false},             // already current
        {"VOR_OLD.MDB", 1, false},             // upgraded and stamped
        {"VOR_TRIGGER.MDB", 0, true},          // refused before the upgrade: one box
        {"VOR_NOV.MDB", std::nullopt, false},  // no version: left as it was
        {"VOR_NONE.MDB", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Messages pile up in the shared prompt; without this the box of VOR_TRIGGER.MDB would be
        // counted against the two cases after it.
        scripted.clear();
        EXPECT_EQ(database::alignDatabase(folder, QLatin1String(c.file)), c.lamp);
        EXPECT_EQ(!scripted.messages().empty(), c.boxes);
    }
    // aligned once, current the second time
    EXPECT_EQ(database::alignDatabase(folder, QStringLiteral("VOR_OLD.MDB")), 2);

    scripted.clear();
    // The refusal must repeat, because the first attempt in the loop left the file as it was.
    EXPECT_EQ(database::alignDatabase(folder, QStringLiteral("VOR_TRIGGER.MDB")), 0);
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.messages()[0].text,
              QStringLiteral("Impossibile aprire il DataBase VOR_TRIGGER\r\nIl file contiene oggetti che VOR non crea "
                             "(trigger \"scatta\")"));
    // Three signs that the refusal came before any upgrade step: the trigger never fired, the
    // version text still begins with 1.0, and no VOR_TRIGGER.MDB.1_0.BAK stands beside the file.
    EXPECT_EQ(db::Connection::open(refusing)->scalar(QStringLiteral("SELECT count(*) FROM segno")).toLongLong(), 0);
    EXPECT_TRUE(database::recordedVersion(refusing)->text.startsWith(QLatin1String("1.0")));
    EXPECT_FALSE(QFile::exists(refusing + QStringLiteral(".1_0.BAK")));
}

TEST(DatabaseCheck, AFileWithATriggerOrAViewIsRefusedBeforeTheRepairWrites) {
    struct Case {
        const char* what;
        const char* script;
        QString refusal;
    } cases[] = {
        {"trigger",
         "CREATE TRIGGER scatta AFTER UPDATE ON VOR_Movimenti BEGIN INSERT INTO segno VALUES (1); END;",
         QStringLiteral("il file contiene oggetti che VOR non crea (trigger \"scatta\")")},
        {"view", "CREATE VIEW VOR_Movimenti_Vista AS SELECT * FROM VOR_Movimenti;",
         QStringLiteral("il file contiene oggetti che VOR non crea (vista \"VOR_Movimenti_Vista\")")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::AccountFixture f;
        f.addMovement({.booked = d(2010, 1, 5), .euro = 1, .descrizione = "ok"});
        // Gives the repair something to do: a missing text it would fill, so one still NULL
        // afterwards shows that nothing was written.
        f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET Descrizione = NULL"));
        // segno is created for the view case too, since both cases count its rows below.
        f.conto().execScript(QStringLiteral("CREATE TABLE segno (x INTEGER);") + QLatin1String(c.script));
        const QString path = QDir(f.folder()).filePath(QStringLiteral("VOR_OSTILE.MDB"));
        f.conto().backupTo(path);

        QString refusal;
        EXPECT_EQ(database::checkDatabase(path, refusal), 1);
        EXPECT_EQ(refusal, c.refusal);
        const auto conn = db::Connection::open(path, db::Connection::Mode::ReadOnly);
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM segno")).toLongLong(), 0);
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM VOR_Movimenti WHERE Descrizione IS NULL")).toLongLong(),
                  1);
    }
}

// Each way a file fails before the check reads it: the red lamp, nothing written, and an
// error to show only when the key table itself cannot be read.
TEST(DatabaseCheck, AFileTheCheckCannotUseGetsTheRedLamp) {
    struct Case {
        const char* name;
        const char* damage;  // run on the copy; nullptr: junk bytes; empty: no file
        // Empty means that the fault must name no table, even though the refusal is filled in all
        // four cases.
        const char* faultTable;
    } cases[] = {
        {"not a database", nullptr, ""},
        {"missing", "", ""},
        {"no key table", "DROP TABLE VOR_TabKeys", "Tabella Chiavi"},
        {"no version key", "DELETE FROM VOR_TabKeys", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::AccountFixture f;
        f.addMovement({.booked = d(2010, 1, 5), .euro = 1, .descrizione = "ok"});
        f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET Descrizione = NULL"));
        const QString path = QDir(f.folder()).filePath(QStringLiteral("VOR_X.MDB"));
        // The null test has to come first, as the next branch dereferences the pointer. The empty
        // string matches neither branch, so no file is made.
        if (!c.damage) {
            // Leaving this branch destroys the QFile, which closes it and puts the bytes on disk
            // before the check runs.
            QFile junk(path);
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
            junk.write("not a database");
        } else if (*c.damage) {
            f.conto().backupTo(path);
            db::Connection::open(path)->execScript(QLatin1String(c.damage));
        }
        QString refusal;
        database::CheckFault fault;
        EXPECT_EQ(database::checkDatabase(path, refusal, &fault), 1);
        EXPECT_FALSE(refusal.isEmpty());
        EXPECT_EQ(fault.table, QLatin1String(c.faultTable));
        if (*c.faultTable) {
            EXPECT_TRUE(fault.description.contains(QLatin1String("VOR_TabKeys"))) << fault.description.toStdString();
        }
        // Only the copied databases still have a movements table to count in.
        if (c.damage && *c.damage) {
            const auto conn = db::Connection::open(path, db::Connection::Mode::ReadOnly);
            EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM VOR_Movimenti WHERE Descrizione IS NULL")).toLongLong(),
                      1);
        }
    }
}

TEST(DatabaseCheck, KeyTablesAndMissingTexts) {
    struct Case {
        const char* name;
        int keys;  // rows of the key table, BADSI08 among them
        bool readOnly;
        int lamp;
        bool repaired;
    } cases[] = {
        {"19 keys", 19, false, 1, true},
        {"20 keys", 20, false, 2, true},
        {"1 key", 1, false, 1, true},
        {"read-only", 20, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture::AccountFixture f;
        f.addMovement({.booked = d(2010, 1, 5), .euro = 1, .descrizione = "ok"});
        f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET Descrizione = NULL, MvB_Causale = NULL"));
        f.conto().exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice <> 'BADSI08'"));
        // Starts at 1 because BADSI08 is already there: 19 keys means 18 inserts, K1 to K18, and 1
        // key means none.
        for (int i = 1; i < c.keys; ++i)
            f.conto().exec(QStringLiteral("INSERT INTO VOR_TabKeys (Codice, BAS_Testo) VALUES (?, 'x')"),
                           {QStringLiteral("K%1").arg(i)});
        const QString path = QDir(f.folder()).filePath(QStringLiteral("VOR_K.MDB"));
        f.conto().backupTo(path);
        // Must follow backupTo, which has to write the file first.
        if (c.readOnly)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
        for (int run = 0; run < 2; ++run) {  // a second check gives the same
            QString refusal;
            EXPECT_EQ(database::checkDatabase(path, refusal), c.lamp);
            // Lamp 1 comes both with and without a refusal: 19 keys give 1 and an empty text, the
            // read-only file 1 and a reason. A caller needs both results to tell them apart.
            EXPECT_EQ(refusal.isEmpty(), !c.readOnly);
        }
        const auto conn = db::Connection::open(path, db::Connection::Mode::ReadOnly);
        // The repair turns both NULL texts into one blank, whichever lamp is given. In the
        // read-only file they stay NULL, which never equals a blank, so the count is 0.
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Movimenti WHERE Descrizione = ' ' AND "
                                              "MvB_Causale = ' '"))
                      .toLongLong(),
                  c.repaired ? 1 : 0);
    }
    // A key table of no rows is not an account database: refused.
    fixture::AccountFixture f;
    // One key is still accepted and repaired above; no keys at all is where the refusal begins.
    f.conto().exec(QStringLiteral("DELETE FROM VOR_TabKeys"));
    const QString path = QDir(f.folder()).filePath(QStringLiteral("VOR_0.MDB"));
    f.conto().backupTo(path);
    QString refusal;
    EXPECT_EQ(database::checkDatabase(path, refusal), 1);
    EXPECT_FALSE(refusal.isEmpty());
}
