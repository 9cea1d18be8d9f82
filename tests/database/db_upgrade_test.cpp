/*
 * Runs the database upgrade on files of earlier structures and checks what it leaves behind:
 * layout, rows, version stamp, backup copy, result code and message boxes. The Upgrade fixture
 * gives each test its own program folder and a scripted prompt; its run() turns a short version
 * key into the arguments of DB_Ruriridomento, and the helpers then read the file back through
 * connections of their own. Failure is forced with triggers, a missing file, a folder in the
 * copy's place or a killed process, and the file must then equal a snapshot taken before. The last
 * tests watch the progress window.
 */
#include "common/message_box.h"
#include "common/old_databases.h"
#include "common/program_folder.h"
#include "database/db_upgrade.h"
#include "database/db_upgrade_steps.h"
#include "database/frmVORUpdtMsg.h"
#include "platform/db.h"
#include "platform/db_catalog.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"
#include "schema/databases.h"
#include "schema/ddl.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using schema::DatabaseKind;

// A file without the BADSI08 row gives a null string, which is how the tests recognise a file that
// carries no version.
QString versionOf(const QString& path) {
    auto conn = db::Connection::open(path, db::Connection::Mode::ReadOnly);
    db::Query q = conn->query(QStringLiteral("SELECT BAS_Testo FROM VOR_TabKeys WHERE Codice = 'BADSI08'"));
    return q.next() ? q.getText(0) : QString();
}

// Every table's rows, for "nothing changed".
QMap<QString, QStringList> everything(const QString& path) {
    auto conn = db::Connection::open(path, db::Connection::Mode::ReadOnly);
    QMap<QString, QStringList> out;
    // SQLite's own tables are left out, since they hold its bookkeeping and may differ although no
    // row of the program has changed.
    for (const QString& t : conn->tables())
        if (!t.startsWith(QLatin1String("sqlite_")))
            out.insert(t, fixture::rows(*conn, t));
    return out;
}

// The expected structure comes from the same createDatabase that makes new files, so a schema
// change needs no second list here. The file is removed first because one test asks for several
// kinds in the same folder.
QMap<QString, QStringList> freshLayout(DatabaseKind kind, const QString& folder) {
    const QString path = folder + QStringLiteral("/fresh.db");
    QFile::remove(path);
    schema::createDatabase(path, kind);
    auto conn = db::Connection::open(path);
    return fixture::layout(*conn);
}

// Members are built in the order they are declared, so scripted exists by the time the installer
// takes it, and the installer is gone before the prompt is destroyed.
class Upgrade : public ::testing::Test {
protected:
    QString path(const QString& file) const { return program.filePath(file); }
    long run(const QString& file, const QString& key, bool mostra = true) {
        // "10_12" -> from 1.0 to 1.2; the minor may have two digits ("110_12").
        const QString from = key.section(u'_', 0, 0), to = key.section(u'_', 1, 1);
        // The first character is the major version and the rest the minor: "110_12" gives 1 and
        // 10, then 1 and 2. Both dates are fixed, so the texts of the boxes and the stamped date
        // can be compared exactly.
        return modVORDBUpdate::DB_Ruriridomento(program.path(), file, from.left(1), from.mid(1), "01/01/2005",
                                                to.left(1), to.mid(1), "01/06/2012", mostra);
    }
    QStringList titles() const {
        QStringList out;
        for (const auto& c : scripted.messages()) out << c.title;
        return out;
    }

    fixture::ProgramFolder program;
    prompt::ScriptedPrompt scripted;
    prompt::ScriptedPrompt::Installer use{scripted};
};

TEST_F(Upgrade, NameAndVersionKeyChooseTheStepsTheStampAndTheBoxes) {
    struct Name {
        const char* file;
        // No value marks a name for which the upgrade has no steps.
        std::optional<DatabaseKind> kind;
    } names[] = {{"VOR_DB.MDB", DatabaseKind::Internal},  {"vor_db.mdb", DatabaseKind::Internal},
                 {"VOR_DW.MDB", DatabaseKind::Account},   {"vor_conto.mdb", DatabaseKind::Account},
                 {"ZEL_CASA.MDB", DatabaseKind::Mortgage}, {"zel_casa.mdb", DatabaseKind::Mortgage},
                 {"ALTRO.MDB", std::nullopt}};
    // Per kind and key: the version stamped ("" none) and whether the completion box shows.
    struct Expect {
        const char* stamp;
        bool box;
    };
    // A stamp and a box do not always go together: an internal file run with "11_12" is stamped
    // 1.2 in silence, while "10_10" stamps 1.0 and shows the box. A pair not listed expects no
    // stamp, a result of 1 and no box.
    auto expected = [](std::optional<DatabaseKind> kind, const QString& key) -> Expect {
        if (!kind)
            return {"", false};
        switch (*kind) {
        case DatabaseKind::Internal:
            if (key == "10_11" || key == "11_11") return {"1.1", true};
            if (key == "10_10") return {"1.0", true};
            if (key == "11_12") return {"1.2", false};
            return {"", false};
        case DatabaseKind::Account:
            if (key == "00_10") return {"1.0", false};
            if (key == "10_10") return {"1.0", true};
            if (key == "10_11" || key == "11_11") return {"1.1", true};
            if (key == "11_12" || key == "12_12") return {"1.2", true};
            return {"", false};
        case DatabaseKind::Mortgage:
            if (key == "00_10" || key == "10_10") return {"1.0", false};
            return {"", false};
        }
        return {"", false};
    };
    const char* keys[] = {"10_11", "11_11", "11_12", "00_10", "10_10", "12_12", "13_12", "110_12"};
    for (const Name& n : names) {
        for (const char* key : keys) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(n.file, key).toStdString());
            const QString file = QLatin1String(n.file);
            const QString p = path(file);
            // The file is created once for each name and carried through all the keys. ALTRO.MDB
            // gets the structure of an account, so it is its name and not its content that leaves
            // it without steps.
            if (!QFileInfo::exists(p))
                schema::createDatabase(p, n.kind.value_or(DatabaseKind::Account));
            // The version differs from key to key, because the key and not the stamp in the file
            // picks the steps: an account file stands at 1.2 after "11_12" and goes back to 1.0
            // with "00_10". A key without steps, such as "13_12", must leave whatever the previous
            // one stamped.
            const QString before = versionOf(p);
            scripted.clear();
            const Expect e = expected(n.kind, QLatin1String(key));
            const QString from = QString::fromLatin1(key).section(u'_', 0, 0);
            const long result = run(file, QLatin1String(key));
            // The first character of the stamp is tested, so an empty stamp counts as zero and
            // expects the result 1.
            EXPECT_EQ(result, *e.stamp ? 0 : 1);
            EXPECT_EQ(versionOf(p), *e.stamp ? QLatin1String(e.stamp) : before);
            EXPECT_EQ(titles(), e.box ? QStringList{"VOR"} : QStringList{});
            if (e.box) {
                const QString to = QString::fromLatin1(key).section(u'_', 1);
                EXPECT_EQ(fixture::shown(scripted.messages()[0]),
                          fixture::shown(prompt::Icon::Information, prompt::Buttons::OK, "VOR",
                                         "Ruriridomento DataBase: " + p + "\r\nda Versione: " + from.left(1) + "." +
                                             from.mid(1) + " del 01/01/2005\r\na Versione: " + to.left(1) + "." +
                                             to.mid(1) + " del 01/06/2012\r\nEseguito con successo"));
            }
            // A run that went through steps left its copy.
            const QString bak = p + "." + from.left(1) + "_" + from.mid(1) + ".BAK";
            EXPECT_EQ(QFileInfo::exists(bak), *e.stamp != 0);
            // "10_11" and "10_10" both name the copy .1_0.BAK. One left in place would satisfy the
            // check for the next key even if that run had made none.
            QFile::remove(bak);
        }
    }
}

TEST_F(Upgrade, AMissingFileIsReportedAndChangesNothing) {
    EXPECT_NE(run("VOR_ASSENTE.MDB", "10_12"), 0);
    ASSERT_EQ(scripted.messages().size(), 1u);
    // the description names the file: the fixed lines around it
    EXPECT_TRUE(fixture::isErrorBox(scripted.messages()[0],
                                    "Attenzione !!\r\nErrore " + QString::number(vb::ErrorCode::DatabaseOpen) + "\r\n",
                                    "\r\nRuriridomento Database VOR_ASSENTE.MDB", "VOR Update"));
    // SQLite can create a file merely by opening it, so the failed attempt must not leave an empty
    // database under this name.
    EXPECT_FALSE(QFileInfo::exists(path("VOR_ASSENTE.MDB")));
}

// A file without a version row is upgraded and told so, yet keeps no version; without
// messages wanted only a failure shows a box.
TEST_F(Upgrade, AFileWithoutVersionRowIsUpgradedAndKeepsNoVersion) {
    const QString p = path("VOR_SENZA.MDB");
    schema::createDatabase(p, DatabaseKind::Account);
    // The unnamed connection closes at the end of the statement, so the upgrade does not find the
    // file still open here.
    db::Connection::open(p)->exec("DELETE FROM VOR_TabKeys WHERE Codice = 'BADSI08'");
    // The result is not zero although the box reports success: the steps were carried out, but
    // there was no row to take the stamp.
    EXPECT_NE(run("VOR_SENZA.MDB", "11_12"), 0);
    EXPECT_EQ(versionOf(p), QString());
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.messages()[0].icon, prompt::Icon::Information);
    EXPECT_TRUE(scripted.messages()[0].text.endsWith("\r\nEseguito con successo"));

    scripted.clear();
    // The last argument silences the completion box alone; the missing file below still brings up
    // its error box under the title VOR Update.
    run("VOR_SENZA.MDB", "11_12", false);
    EXPECT_TRUE(scripted.messages().empty());
    EXPECT_NE(run("VOR_ASSENTE.MDB", "11_12", false), 0);
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(scripted.messages()[0].title, "VOR Update");
}

// Old files brought to the current structure: the layout of a new file, every lasting
// row kept, new columns filled; a second run changes only what is re-created each time.
TEST_F(Upgrade, ChainsBringOldFilesToTheCurrentStructure) {
    struct Case {
        fixture::OldFile old;
        const char* file;
        DatabaseKind kind;
        const char* key;
        // The second key starts from the version the first one reached: "10_12" is followed by
        // "12_12", and "10_11" by "11_11".
        const char* again;
        QStringList lasting;     // tables whose rows must survive
        QStringList recreated;   // tables rebuilt on every run
    } cases[] = {
        {fixture::OldFile::Internal10, "vor_db.mdb", DatabaseKind::Internal, "10_11", "11_11",
         {"VOR_Causali", "VOR_InteressiT", "VOR_InteressiR", "VOR_HReports"},
         {"VOR_Ritenute"}},
        {fixture::OldFile::Account10, "VOR_C10.MDB", DatabaseKind::Account, "10_12", "12_12",
         {"VOR_Movimenti", "VOR_CBX", "VOR_InteressiT", "VOR_InteressiR", "VOR_FIDI", "VOR_Parametri",
          "VOR_Accordato", "VOR_Ricalcolo", "VOR_CMS"},
         {"VOR_Elaborazione", "VOR_AnalisiTEG", "VOR_Riepilogo", "VOR_ElabTrimestrale", "VOR_CausaliPrint"}},
        {fixture::OldFile::Account11, "vor_c11.mdb", DatabaseKind::Account, "11_12", "12_12",
         {"VOR_Movimenti", "VOR_CBX", "VOR_Saldi", "VOR_Preanalisi", "VOR_Accordato", "VOR_Capitalizzazione",
          "VOR_Parametri", "VOR_CMS"},
         {"VOR_Elaborazione", "VOR_AnalisiTEG", "VOR_Riepilogo", "VOR_ElabTrimestrale", "VOR_CausaliPrint"}},
        {fixture::OldFile::Account12, "VOR_C12.MDB", DatabaseKind::Account, "12_12", "12_12",
         {"VOR_Movimenti", "VOR_CBX", "VOR_Accordato", "VOR_Preanalisi", "VOR_CMS"},
         {"VOR_Elaborazione", "VOR_AnalisiTEG", "VOR_Riepilogo", "VOR_ElabTrimestrale", "VOR_CausaliPrint"}},
        {fixture::OldFile::AccountPartial, "VOR_CP.MDB", DatabaseKind::Account, "11_12", "12_12",
         {"VOR_InteressiR", "VOR_Ricalcolo", "VOR_Accordato"},
         {"VOR_Elaborazione", "VOR_AnalisiTEG", "VOR_Riepilogo", "VOR_ElabTrimestrale", "VOR_CausaliPrint"}},
        {fixture::OldFile::Mortgage10, "ZEL_M.MDB", DatabaseKind::Mortgage, "10_10", "10_10",
         {"ZEL_Rate", "ZEL_Pagamenti", "ZEL_InteressiR"},
         {"ZEL_Elaborazione", "ZEL_Ricalcolo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString p = path(QLatin1String(c.file));
        fixture::makeOldDatabase(p, c.old);
        QMap<QString, QStringList> before;
        {
            auto conn = db::Connection::open(p);
            for (const QString& t : c.lasting) before.insert(t, fixture::rows(*conn, t, fixture::columnNames(*conn, t)));
        }
        scripted.clear();
        // The checks below open the copy this run makes, so a failed run has to end the test here.
        ASSERT_EQ(run(QLatin1String(c.file), QLatin1String(c.key)), 0);
        {
            auto conn = db::Connection::open(p);
            // The whole layout is compared, so a column or table missing from the steps shows up
            // even when no row depends on it.
            EXPECT_EQ(fixture::layout(*conn), freshLayout(c.kind, program.path()));
            for (const QString& t : c.lasting) {
                // Columns dropped on purpose (CMS_IDTestata) are left out of the comparison.
                QStringList columns;
                for (const QString& col : fixture::columnNames(*conn, t)) columns << col;
                QStringList old;
                // The rows to compare with come from the upgrade's own copy, which also proves
                // that the copy is readable. For the key "10_12" the two characters taken are 1
                // and 0, giving the ending .1_0.BAK.
                auto was = db::Connection::open(p + "." + QLatin1String(c.key).left(1) + "_" +
                                                    QLatin1String(c.key).mid(1, 1) + ".BAK",
                                                db::Connection::Mode::ReadOnly);
                // Columns present on both sides are compared, matched without regard to case as
                // SQLite does with names. Both reads use this one list, so their values line up
                // even if the upgraded table orders its columns differently.
                QStringList shared;
                for (const QString& col : fixture::columnNames(*was, t))
                    if (columns.contains(col, Qt::CaseInsensitive)) shared << col;
                EXPECT_EQ(fixture::rows(*conn, t, shared), fixture::rows(*was, t, shared)) << t.toStdString();
            }
        }
        // Again: only the re-created tables and the written dates change.
        const QMap<QString, QStringList> once = everything(p);
        ASSERT_EQ(run(QLatin1String(c.file), QLatin1String(c.again)), 0);
        const QMap<QString, QStringList> twice = everything(p);
        for (auto it = once.begin(); it != once.end(); ++it) {
            // VOR_TabKeys holds the date of the stamp and VOR_Reports is written again by a run,
            // so neither is held to its earlier rows.
            if (c.recreated.contains(it.key(), Qt::CaseInsensitive) || it.key() == "VOR_TabKeys" ||
                it.key() == "VOR_Reports")
                continue;
            EXPECT_EQ(twice.value(it.key()), it.value()) << it.key().toStdString();
        }
    }
}

TEST_F(Upgrade, AddedColumnsHoldTheirFillsAndExistingValuesStay) {
    // Each query reads filled columns back as text. IFNULL is needed because joining a null with
    // || would make the whole value null, and the brackets make a code of three blanks visible. In
    // the partial account file TIR_PCMS1 must read 1.5 where TIR_PCMS is 1.5, while TIR_PCMS3
    // takes the plain fill 0.0.
    struct Case {
        fixture::OldFile old;
        const char* file;
        const char* key;
        const char* sql;
        QStringList expected;
    } cases[] = {
        {fixture::OldFile::Internal10, "VOR_DB.MDB", "10_11", "SELECT TIN_Tipo FROM VOR_InteressiT", {"0", "0"}},
        {fixture::OldFile::Internal10, "VOR_DB.MDB", "10_11",
         "SELECT '[' || TMB_Codice || ']' FROM VOR_Causali", {"[   ]", "[   ]"}},
        {fixture::OldFile::Internal10, "VOR_DB.MDB", "10_11",
         "SELECT TIR_VEInteresse + TIR_VLInteresse3 + TIR_PCMS3 FROM VOR_InteressiR", {"0", "0"}},
        {fixture::OldFile::Internal10, "VOR_DB.MDB", "10_11", "SELECT COUNT(*) FROM VOR_Ritenute", {"0"}},
        {fixture::OldFile::Account10, "VOR_X.MDB", "10_12",
         "SELECT MvB_ID || ':' || MvB_TipoOperazione FROM VOR_Movimenti", {"1:1", "2:1"}},
        {fixture::OldFile::Account10, "VOR_X.MDB", "10_12", "SELECT SPE_PEntroFido FROM VOR_Parametri", {"0", "0"}},
        {fixture::OldFile::Account10, "VOR_X.MDB", "10_12",
         "SELECT VOA_Trimestre || ':' || IFNULL(VOA_DataS, 'null') FROM VOR_Accordato", {"1:null", "2:null"}},
        {fixture::OldFile::Account10, "VOR_X.MDB", "10_12", "SELECT COUNT(*) FROM VOR_Capitalizzazione", {"0"}},
        {fixture::OldFile::AccountPartial, "VOR_Y.MDB", "11_12",
         "SELECT TIR_PCMS || ':' || TIR_PCMS1 || ':' || TIR_PCMS3 FROM VOR_InteressiR", {"1.5:1.5:0.0", "2.5:2.5:0.0"}},
        {fixture::OldFile::Mortgage10, "ZEL_Z.MDB", "10_10",
         "SELECT RAT_Rata || ':' || IFNULL(RAT_Stato, 'null') FROM ZEL_Rate", {"0:1", "0:2"}},
        {fixture::OldFile::Mortgage10, "ZEL_Z.MDB", "10_10",
         "SELECT PAG_PMORA || ':' || PAG_VESpese || ':' || PAG_NumeroRata FROM ZEL_Pagamenti",
         {"1.5:0.0:0", "2.5:0.0:0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString p = path(QLatin1String(c.file));
        if (QLatin1String(c.file) == QLatin1String("VOR_DB.MDB")) {
            // The internal database may be held open by the shared connection, which must let go
            // before the file is deleted and built anew.
            support::Ambiente().closeInternal();
            QFile::remove(p);
        }
        // Cases naming the same file share one upgraded database: the first VOR_X.MDB case builds
        // and upgrades it, and the later ones just run their query. Their old kind and key must
        // therefore agree.
        if (!QFileInfo::exists(p)) {
            fixture::makeOldDatabase(p, c.old);
            ASSERT_EQ(run(QLatin1String(c.file), QLatin1String(c.key)), 0);
        }
        auto conn = db::Connection::open(p);
        QStringList got;
        db::Query q = conn->query(QLatin1String(c.sql));
        while (q.next()) got << q.getText(0);
        // The queries have no ORDER BY, so the values are sorted as text, and the expected lists
        // have to be written in that order too.
        got.sort();
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(Upgrade, TheCatalogueHoldsEachReportOnceWithItsSources) {
    support::Ambiente().closeInternal();
    QFile::remove(path("VOR_DB.MDB"));
    fixture::makeOldDatabase(path("VOR_DB.MDB"), fixture::OldFile::Internal10);
    ASSERT_EQ(support::Ambiente().DB_ApriInterno(), 0);  // the rows go through the shared connection
    ASSERT_EQ(run("VOR_DB.MDB", "10_11"), 0);
    // The second run meets a catalogue that is already filled and must rewrite its rows instead of
    // adding them again.
    ASSERT_EQ(run("VOR_DB.MDB", "11_11"), 0);
    // The flag in the shared program state tells that VOR_Ritenute was created anew.
    EXPECT_TRUE(modVORMain::shared().bRitenuteRicreate);
    auto conn = db::Connection::open(path("VOR_DB.MDB"));
    QStringList sql = fixture::rows(*conn, "VOR_Reports", {"Rpt_Rapporto"});
    // With duplicates removed the list must be as long as the full one, which shows that no report
    // is entered twice.
    sql.removeDuplicates();
    EXPECT_EQ(fixture::rows(*conn, "VOR_Reports", {"Rpt_Rapporto"}).size(),
              25 + static_cast<qsizetype>(schema::deliveredReports().size()) + 2);  // + the fixture's own rows
    EXPECT_EQ(sql.size(), fixture::rows(*conn, "VOR_Reports", {"Rpt_Rapporto"}).size());
    struct Case {
        const char* report;
        const char* row;
    } cases[] = {
        // group, copies, then Rpt_F0T .. Rpt_F9T
        {"VOR_MOVIMENTI05", "VOR_MOVIMENTICAU|<null>|0|1|0|0|1|-1|-1|-1|-1|-1"},
        {"VOR_INTERESSI01", "VOR_INTERESSI01|<null>|0|0|0|-1|-1|-1|-1|-1|-1|-1"},
        // found under another group: rewritten, the user's copies kept
        {"VOR_CMS01", "VOR_CMS|3|0|1|-1|-1|-1|-1|-1|-1|-1|-1"},
        {"ZEL_PIANOAMMORTAMENTO01", "ZEL_RATE|<null>|0|1|-1|-1|-1|-1|-1|-1|-1|-1"},
    };
    for (const Case& c : cases) {
        db::Query q = conn->query(
            "SELECT Codice, Rpt_Copie, Rpt_F0T, Rpt_F1T, Rpt_F2T, Rpt_F3T, Rpt_F4T, Rpt_F5T, Rpt_F6T, Rpt_F7T, Rpt_F8T, "
            "Rpt_F9T FROM VOR_Reports WHERE Rpt_Rapporto = ?",
            {QString::fromLatin1(c.report)});
        ASSERT_TRUE(q.next()) << c.report;
        QStringList row;
        // A null is spelled out so that a number of copies never set can be told from one that
        // reads as empty text.
        for (int i = 0; i < q.columnCount(); ++i) row << (q.isNull(i) ? QStringLiteral("<null>") : q.getText(i));
        EXPECT_EQ(row.join(u'|'), QLatin1String(c.row));
    }
}

// An older catalogue without one of the option columns: one box naming the report, and
// the row is still written with every other column.
TEST_F(Upgrade, ACatalogueRowIsWrittenWithoutAColumnTheTableLacks) {
    const QString p = path("VOR_CATALOGO.MDB");
    auto conn = db::Connection::open(p, db::Connection::Mode::Create);
    schema::createTable(*conn, schema::VOR_Reports::table);
    // The table is made in its current form and then loses one column, so Rpt_ORemote is the only
    // difference the call meets.
    conn->exec("ALTER TABLE VOR_Reports DROP COLUMN Rpt_ORemote");
    // The last argument sets the columns from Rpt_F0T to Rpt_F9T, one character each: a digit is
    // stored as it is and N as -1, so "01NNNNNNNN" gives 1 in Rpt_F1T and -1 in Rpt_F2T. The group
    // is stored in capitals and the description without its outer blanks. The result is not zero
    // because of the missing column, although the row is written.
    EXPECT_NE(modVORDBUpdate::Report_Imposta(*conn, "vor_prova", "VOR_PROVA01", " Tabulato di Prova ", "01NNNNNNNN"), 0);
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(fixture::shown(scripted.messages()[0]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR Update",
                             "Attenzione !!\r\nErrore 3265\r\nColonna non trovata: Rpt_ORemote\r\n"
                             "Impostazione Report VOR_PROVA01"));
    EXPECT_EQ(fixture::rows(*conn, "VOR_Reports", {"Codice", "Descrizione", "Rpt_Rapporto", "Rpt_OEMail", "Rpt_F1T", "Rpt_F2T"}),
              QStringList{"VOR_PROVA|Tabulato di Prova|VOR_PROVA01|True|1|-1"});
    // Rewritten the same way: still one row.
    scripted.clear();
    // The row is found by its report name and not by its group, so the new group replaces
    // VOR_PROVA in the same row. The column is still missing, hence one box again.
    modVORDBUpdate::Report_Imposta(*conn, "VOR_ALTRO", "VOR_PROVA01", "Altro", "0NNNNNNNNN");
    EXPECT_EQ(scripted.messages().size(), 1u);
    EXPECT_EQ(fixture::rows(*conn, "VOR_Reports", {"Codice", "Rpt_F0T", "Rpt_F1T"}), QStringList{"VOR_ALTRO|0|-1"});
}

TEST_F(Upgrade, AFailureLateInTheChainLeavesTheFileAsItWas) {
    const QString p = path("VOR_ROTTO.MDB");
    fixture::makeOldDatabase(p, fixture::OldFile::Account10);
    // The trigger refuses the update that stamps the version, which comes after the steps have
    // changed tables and rows. Nothing but undoing the whole chain can then bring the file back to
    // its earlier state.
    db::Connection::open(p)->exec(
        "CREATE TRIGGER blocca BEFORE UPDATE ON VOR_TabKeys BEGIN SELECT RAISE(ABORT, 'bloccato'); END");
    const auto before = everything(p);
    QMap<QString, QStringList> layoutBefore;
    {
        auto conn = db::Connection::open(p);
        // The layout is kept apart from the rows, since a table or column added and left empty is
        // a change of its own.
        layoutBefore = fixture::layout(*conn);
    }
    EXPECT_NE(run("VOR_ROTTO.MDB", "10_12"), 0);
    EXPECT_EQ(everything(p), before);
    {
        auto conn = db::Connection::open(p);
        EXPECT_EQ(fixture::layout(*conn), layoutBefore);
    }
    EXPECT_EQ(versionOf(p), "1.0");
    // The copy is made before the steps and is not taken away when they fail.
    EXPECT_TRUE(QFileInfo::exists(p + ".1_0.BAK"));
    ASSERT_FALSE(scripted.messages().empty());
    // Boxes from the failing step may come first; the one that tells the user which version the
    // file kept has to be the last.
    const auto last = scripted.messages().back();
    EXPECT_EQ(last.title, "VOR Update");
    EXPECT_EQ(last.text, "Attenzione !!\r\nRuriridomento Database VOR_ROTTO.MDB"
                             "\r\nnon eseguito: il DataBase è rimasto alla Versione 1.0");
    for (const auto& m : scripted.messages()) EXPECT_NE(m.icon, prompt::Icon::Information);

    db::Connection::open(p)->exec("DROP TRIGGER blocca");
    scripted.clear();
    // With the obstacle gone the same run succeeds, even though the copy from the failed attempt
    // is still in the folder.
    EXPECT_EQ(run("VOR_ROTTO.MDB", "10_12"), 0);
    EXPECT_EQ(versionOf(p), "1.2");
}

// A recalculated plan the file already holds, of another layout, stays as it is; the rest
// of the file is upgraded and takes its version.
TEST_F(Upgrade, AnExistingRecalculatedPlanOfAnotherLayoutStaysAndTheFileIsStamped) {
    const QString p = path("ZEL_ALTRO.MDB");
    fixture::makeOldDatabase(p, fixture::OldFile::Mortgage10);
    db::Connection::open(p)->execScript(
        "CREATE TABLE ZEL_RateRic (RAT_ID INTEGER PRIMARY KEY, RAT_Vecchia TEXT);"
        "INSERT INTO ZEL_RateRic (RAT_Vecchia) VALUES ('rata 1');");
    ASSERT_EQ(run("ZEL_ALTRO.MDB", "10_10"), 0);
    EXPECT_EQ(versionOf(p), "1.0");
    EXPECT_TRUE(scripted.messages().empty());
    auto conn = db::Connection::open(p);
    EXPECT_EQ(fixture::columnNames(*conn, "ZEL_RateRic"), (QStringList{"RAT_ID", "RAT_Vecchia"}));
    EXPECT_EQ(fixture::rows(*conn, "ZEL_RateRic"), QStringList{"1|rata 1"});
    // The zeros show that the steps on the other tables ran, although ZEL_RateRic was left alone.
    EXPECT_EQ(fixture::rows(*conn, "ZEL_Rate", {"RAT_Rata"}), (QStringList{"0", "0"}));
    EXPECT_TRUE(conn->columnExists("ZEL_Pagamenti", "PAG_NumeroRata"));
    EXPECT_TRUE(conn->tableExists("ZEL_Ricalcolo"));
    db::Query stamp = conn->query("SELECT DataRuriridomento FROM VOR_TabKeys WHERE Codice = 'BADSI08'");
    ASSERT_TRUE(stamp.next());
    // The text 01/06/2012 is read day first, so the stamp is the first of June and not the sixth
    // of January.
    EXPECT_EQ(stamp.getDate(0), vb::Date::fromYmd(2012, 6, 1));  // the date the run stamps
}

// A prompt that ends the process the moment a box would show: the upgrade is killed
// with its transaction open.
class KillingPrompt : public prompt::ScriptedPrompt {
public:
    // SIGKILL cannot be caught, so no destructor, rollback or closing of the file runs in the
    // process. The return statement just satisfies the signature.
    prompt::Answer message(prompt::Icon, prompt::Buttons, const QString&, const QString&, int) override {
        ::raise(SIGKILL);
        return prompt::OK;
    }
};

TEST_F(Upgrade, AProcessKilledMidUpgradeLeavesTheOldFileWhole) {
    const QString p = path("VOR_KILL.MDB");
    fixture::makeOldDatabase(p, fixture::OldFile::Account10, 50);
    // A fill that fails after most of the chain has run: its box is where the child dies.
    db::Connection::open(p)->exec(
        "CREATE TRIGGER blocca BEFORE UPDATE ON VOR_Parametri BEGIN SELECT RAISE(ABORT, 'bloccato'); END");
    // The snapshot is taken after the trigger is added and before the fork, so parent and child
    // start from the same file.
    const auto before = everything(p);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KillingPrompt killing;
        // The child replaces the fixture's prompt in its own memory; the parent goes on with the
        // scripted one.
        prompt::setCurrent(&killing);
        // The completion box is switched off, so a box can come from a failure alone and the child
        // cannot be killed after a finished upgrade.
        run("VOR_KILL.MDB", "10_12", false);
        // Leaving by _exit skips the destructors, which would otherwise remove the program folder
        // the parent still needs, and keeps the child from going on with the remaining tests.
        _exit(0);  // not reached when the box showed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that met no box ends with code 0 and is caught here, so the checks below cannot pass
    // on an upgrade that was never interrupted.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // The default mode can write, which lets SQLite undo what the dead process left half done.
    // This has to come before everything() opens the file for reading only.
    auto conn = db::Connection::open(p);
    EXPECT_EQ(conn->scalar("PRAGMA integrity_check").toString(), "ok");
    conn->close();
    EXPECT_EQ(everything(p), before);
    EXPECT_EQ(versionOf(p), "1.0");
}

TEST_F(Upgrade, ACompleteCopyIsKeptAndAFileThatCannotBeCopiedIsNotUpgraded) {
    struct Case {
        const char* file;
        bool blocked;  // a folder stands where the copy goes
    } cases[] = {{"VOR_COPIA.MDB", false}, {"VOR_BLOCCO.MDB", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        scripted.clear();
        const QString p = path(QLatin1String(c.file));
        fixture::makeOldDatabase(p, fixture::OldFile::Account10);
        const QString bak = p + ".1_0.BAK";
        if (c.blocked) {
            // A folder under the copy's name cannot be replaced by a file, so the copy fails
            // whatever rights the user has.
            QDir().mkpath(bak);
        } else {
            // A whole copy from an earlier attempt, told apart by one row.
            schema::createDatabase(bak, DatabaseKind::Account);
            db::Connection::open(bak)->exec("INSERT INTO VOR_FIDI (FID_VEFido) VALUES (1)");
        }
        const auto before = everything(p);
        const long result = run(QLatin1String(c.file), "10_12");
        if (c.blocked) {
            EXPECT_NE(result, 0);
            // Without a copy the steps must not begin, so the file is compared whole and not just
            // by its version.
            EXPECT_EQ(everything(p), before);
            ASSERT_EQ(scripted.messages().size(), 1u);
            EXPECT_TRUE(fixture::isErrorBox(scripted.messages()[0], "Attenzione !!\r\nErrore ",
                                            "\r\nRuriridomento Database VOR_BLOCCO.MDB\r\n"
                                            "non eseguito: il DataBase è rimasto alla Versione 1.0",
                                            "VOR Update"));
            EXPECT_TRUE(QFileInfo(bak).isDir());
        } else {
            EXPECT_EQ(result, 0);
            // The single row put into the earlier copy is still there, so the run kept that copy
            // and did not write over it.
            EXPECT_EQ(everything(bak).value("VOR_FIDI").size(), 1);
        }
        // The pattern asks for a further ending after .BAK, so it passes over the finished copy
        // and finds a side file left behind by the copying.
        QStringList leftovers = QDir(program.path()).entryList({QLatin1String(c.file) + ".1_0.BAK.*"});
        EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(' ').toStdString();
    }
}

}  // namespace

namespace {

// Notes, at every box, whether the upgrade's progress window is on screen.
class WatchingPrompt : public prompt::ScriptedPrompt {
public:
    prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                   int defaultButton = 0) override {
        bool shown = false;
        // The window belongs to the upgrade and is not handed out, so it is looked for by type
        // among the application's top level widgets.
        for (QWidget* w : QApplication::topLevelWidgets())
            shown = shown || (qobject_cast<frmVORUpdtMsg*>(w) && w->isVisible());
        progressShown.push_back(shown);
        // The base class still records the box and gives the answer, so the upgrade proceeds as
        // with the plain scripted prompt.
        return ScriptedPrompt::message(icon, buttons, title, text, defaultButton);
    }
    // One entry for each box, in the order shown, so an index into messages() serves here as well.
    std::vector<bool> progressShown;
};

}  // namespace

// The account chain's 1.0 -> 1.1 step takes the progress window down at its end: a box of
// a later step stands alone on the screen.
TEST(UpgradeWindow, TheProgressWindowIsGoneAfterTheAccountStepToVersion11) {
    fixture::ProgramFolder program;
    WatchingPrompt watching;
    prompt::ScriptedPrompt::Installer use{watching};
    const QString p = program.filePath(QStringLiteral("VOR_VISTA.MDB"));
    fixture::makeOldDatabase(p, fixture::OldFile::Account10);
    // A view of that name: the 1.1 -> 1.1 step cannot create its table and says so.
    db::Connection::open(p)->exec("CREATE VIEW VOR_Preanalisi AS SELECT 1 AS Uno");
    modVORDBUpdate::DB_Ruriridomento(program.path(), QStringLiteral("VOR_VISTA.MDB"), "1", "0", "01/01/2005", "1", "2",
                                     "01/06/2012", true);
    const auto boxes = watching.messages();
    ASSERT_FALSE(boxes.empty());
    // Without this flag the loop would pass even if the box it looks for had never been shown.
    bool seen = false;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].text.endsWith(QStringLiteral("Ruriridomento DB VOR da V1.1->V1.1"))) {
            seen = true;
            EXPECT_FALSE(watching.progressShown[i]);
        }
    EXPECT_TRUE(seen) << boxes.front().text.toStdString();
    // The window must also be gone once the whole chain has ended, not just while that one box was
    // open.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmVORUpdtMsg*>(w) && w->isVisible());
}

// The progress window keeps its design size whatever the file's name: a name too long for
// it is cut at the label's edges, the window neither widened nor moved.
TEST(UpgradeWindow, TheProgressWindowKeepsItsDesignSizeForALongName) {
    for (const char* file : {"VOR_DB.MDB", "VOR_STUDIO_ASSOCIATO_ROSSI_BIANCHI_E_VERDI_2024.MDB"}) {
        SCOPED_TRACE(file);
        frmVORUpdtMsg w;
        w.Messaggio = QStringLiteral("Ruriridomento DataBase ") + QLatin1String(file) + QStringLiteral(" in corso");
        w.show();
        QApplication::processEvents();
        // At 96 dots per inch a pixel is 15 twips, so 7455 by 720 is 497 by 48 pixels and the
        // margin allows for one pixel of rounding.
        EXPECT_NEAR(modVORComune::toTwips(w.width()), 7455, 15);
        EXPECT_NEAR(modVORComune::toTwips(w.height()), 720, 15);
        const auto* label = w.findChild<QWidget*>(QStringLiteral("Label1"));
        ASSERT_NE(label, nullptr);
        // The label covers the whole window, so its edges, where a long name is cut, are those of
        // the window.
        EXPECT_EQ(label->geometry(), w.rect());
        w.hide();
    }
}
