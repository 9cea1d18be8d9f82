/*
 * Opens, displays and closes account databases through DB_Open, DB_Display and DB_Close, and
 * checks what reaches the view, the message boxes, the shared state and the file itself. The
 * fixture's own connection, f.conto(), works on the same CONTO.MDB the shell opens, so a test can
 * store a key, open the account and read the key back. Results also land in modVORMain::shared()
 * and support::Ambiente(), which outlive a single open; loops therefore close the account and set
 * the shared flags they depend on again. DB_Display needs an open account, which its tests get
 * from env.openAccount().
 */
#include "common/account_open_test.h"
#include "common/fault_vfs.h"
#include "common/message_box.h"
#include "platform/clock.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"
#include "schema/movement_record.h"
#include "schema/databases.h"
#include "schema/date_bounds.h"
#include "schema/keystore.h"
#include "shell/account_database.h"
#include "shell/modVORMain.h"
#include "shell/services.h"
#include "shell/window_registry.h"
#include "support/ambiente.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using fixture::d;
using modVORComune::Chiave_Leggi;
using modVORComune::Chiave_Scrivi;
using modVORComune::KeyDate;
using modVORComune::KeyNumber;
using modVORComune::KeyText;

namespace {

// Keeps the latest value the shell sent for each part of the display, so after several opens the
// fields hold what the last one showed.
struct RecordingView : shell::AccountDatabaseView {
    QString path;
    // The starting text tells a view that was never given movements from one that was given an
    // empty text.
    QString movements = QStringLiteral("(untouched)");
    shell::Heading heading;
    // A count and not a flag, so that a close reported twice would show.
    int closed = 0;
    void showDatabasePath(const QString& text) override { path = text; }
    void showHeading(const shell::Heading& h) override { heading = h; }
    void showMovements(const QString& text) override { movements = text; }
    void databaseClosed() override { ++closed; }
};

class AccountDatabase : public fixture::AccountOpenTest {
protected:
    // Rows of a table of the account database, through the fixture's own connection.
    long long rows(const char* table) {
        // The table name is joined into the statement because an identifier cannot be bound;
        // callers pass fixed names.
        return f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toLongLong();
    }

    RecordingView view;
};

// The name is judged after its outer blanks and everything from the first dot are dropped, without
// regard to case: " vor_db.old.mdb " becomes vor_db and is refused like VOR_DB. The message keeps
// the capitals as typed.
TEST_F(AccountDatabase, RefusesTheInternalDatabaseAndTheTemplateWhateverTheCaseOrExtension) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"VOR_DB.MDB", "VOR_DB"}, {"vor_dw", "vor_dw"}, {"VOR_DW.txt", "VOR_DW"}, {" vor_db.old.mdb ", "vor_db"}};
    for (const auto& c : cases) {
        // The recorder keeps messages from earlier passes, so it is emptied for the count of 1
        // below to concern this name.
        prompt.clear();
        EXPECT_FALSE(shell::DB_Open(QLatin1String(c.name), &view)) << c.name;
        ASSERT_EQ(prompt.messages().size(), 1u) << c.name;
        EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Exclamation);
        EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("Database ") + QLatin1String(c.shown) +
                                                 QStringLiteral(" non disponibile per l'Utente"));
        EXPECT_FALSE(support::Ambiente().DB_ContoAperto());
    }
}

TEST_F(AccountDatabase, MissingFileIsRefusedSilently) {
    EXPECT_FALSE(shell::DB_Open(QStringLiteral("VOR_ASSENTE.MDB"), &view));
    EXPECT_TRUE(prompt.calls().empty());
    EXPECT_FALSE(support::Ambiente().DB_ContoAperto());
    // The shared name is set even though the open fails, so a name found there does not mean that
    // an account is open.
    EXPECT_EQ(modVORMain::shared().sNomeDB, QStringLiteral("VOR_ASSENTE"));
}

TEST_F(AccountDatabase, OpenReadsTheHeadingAndMakesSureOfTheMaximumGap) {
    db::Connection& c = f.conto();
    Chiave_Scrivi(c, QStringLiteral("BADSI01"), QStringLiteral("  ROSSI MARIO "), KeyText);
    Chiave_Scrivi(c, QStringLiteral("BADSI11"), QStringLiteral("BANCA DEL BORGO "), KeyText);
    Chiave_Scrivi(c, QStringLiteral("BADSI12"), QStringLiteral("0012345"), KeyText);
    Chiave_Scrivi(c, QStringLiteral("BADSI15"), QStringLiteral(" ROMA 2"), KeyText);

    // BADSI10 as stored before the open -> the gap used, and the key afterwards.
    const struct {
        std::optional<double> stored;  // nothing: no key row
        int expected;
    } cases[] = {{std::nullopt, 20}, {0.0, 20}, {-3.0, 20}, {15.5, 16}, {7.0, 7}};
    // A missing, zero or negative gap is replaced by 20 both in use and in the file. A positive
    // one is left in the file as it is and rounded for use: 15.5 stays 15.5 in the key while
    // nMaxGiorni becomes 16.
    for (const auto& k : cases) {
        // Removes what the previous pass left. Without it the case with no stored value would find
        // the key of an earlier pass.
        c.exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice = 'BADSI10'"));
        if (k.stored)
            Chiave_Scrivi(c, QStringLiteral("BADSI10"), *k.stored, KeyNumber);

        ASSERT_TRUE(shell::DB_Open(QStringLiteral("CONTO.MDB"), &view));
        EXPECT_EQ(modVORMain::shared().nMaxGiorni, k.expected);
        // value_or(0) puts the missing key together with 0 and -3.0: none is above 0, so 20 is
        // expected for all three.
        EXPECT_EQ(Chiave_Leggi(c, QStringLiteral("BADSI10"), KeyNumber).toDouble(),
                  k.stored.value_or(0) > 0 ? *k.stored : 20.0);
        shell::DB_Close(&view);
    }

    // The account is closed by now; the shared heading still holds what the last open read.
    const auto& s = modVORMain::shared();
    // The shared state keeps the heading exactly as stored, blanks included, while the view
    // receives it trimmed. Code that compares the two must allow for that.
    EXPECT_EQ(s.sIntestazione, QStringLiteral("  ROSSI MARIO "));
    EXPECT_EQ(s.sNumeroConto, QStringLiteral("0012345"));
    EXPECT_EQ(view.heading.intestazione, QStringLiteral("ROSSI MARIO"));
    EXPECT_EQ(view.heading.banca, QStringLiteral("BANCA DEL BORGO"));
    EXPECT_EQ(view.heading.numeroConto, QStringLiteral("0012345"));
    EXPECT_EQ(view.heading.agenzia, QStringLiteral("ROMA 2"));
    EXPECT_EQ(view.path, f.folder() + QStringLiteral("/CONTO.MDB"));
    EXPECT_EQ(Chiave_Leggi(c, QStringLiteral("BATABSET"), KeyText).toString(), QStringLiteral("STANDARD"));
    EXPECT_EQ(s.nTitoli, 30);
    EXPECT_TRUE(prompt.calls().empty());
}

// The annex-title mode is written twice, the text then the boolean: the second write is
// made even when the first one fails (its box shown).
TEST_F(AccountDatabase, TheAnnexModesBooleanIsWrittenAfterAFailedText) {
    db::Connection& c = f.conto();
    Chiave_Scrivi(c, QStringLiteral("BADSI10"), 20, KeyNumber);  // nothing else to write first
    // With the row gone the open has to write the key again, which gives the fault a write to hit.
    c.exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice = 'BATABSET'"));
    test::FaultVfs faults;
    faults.failAt(1);  // the text's write
    // A failed write of this key is reported in a box but does not make the open fail.
    ASSERT_TRUE(shell::DB_Open(QStringLiteral("CONTO.MDB"), &view));
    // Confirms that the fault was really met; otherwise the checks below would be about an
    // ordinary open.
    ASSERT_TRUE(faults.failed());
    // Ends the fault before the test goes on to query and close the database.
    faults.failAt(0);
    const auto boxes = prompt.messages();
    ASSERT_FALSE(boxes.empty());
    // Only the first box is compared, by its beginning and end, so the error's own text in between
    // and later boxes are left open.
    EXPECT_TRUE(fixture::isErrorBox(boxes[0], QStringLiteral("Attenzione !\r\nErrore "),
                                    QStringLiteral("\r\nOperazione Scrittura Chiave BATABSET")));
    // The row the boolean's write made (the titles' load then applied the reset it asks).
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM VOR_TabKeys WHERE Codice = 'BATABSET' AND BAS_Tipo = 1"))
                  .toLongLong(),
              1);
    shell::DB_Close(&view);
}

TEST_F(AccountDatabase, ChooserGivesTheFolderWhoseCaseIsKept) {
    // Another folder, in mixed case: on this file system "Dati" and "DATI" differ.
    const QString other = f.folder() + QStringLiteral("/Dati Rossi");
    ASSERT_TRUE(QDir().mkpath(other));
    schema::createDatabase(other + QStringLiteral("/VOR_ROSSI.MDB"), schema::DatabaseKind::Account);

    shell::DriveDirRequest asked;
    const auto chooser = shell::services::frmVORDriveDir.replace([&](const shell::DriveDirRequest& r) {
        asked = r;
        return shell::DriveDirResult{true, QString(), other, QStringLiteral("VOR_ROSSI.MDB")};
    });
    // An empty name is what makes DB_Open ask the chooser instead of opening a given file.
    ASSERT_TRUE(shell::DB_Open(QString(), &view));
    EXPECT_EQ(asked.Path, f.folder());
    EXPECT_EQ(asked.File, QStringLiteral("VOR_*"));
    EXPECT_EQ(asked.Fext, QStringLiteral("MDB"));
    EXPECT_EQ(asked.Titolo, QStringLiteral("Seleziona il Database"));
    EXPECT_TRUE(asked.bFile);
    EXPECT_TRUE(asked.dbW5);
    // The chosen folder becomes the data folder in both places that hold it, with its capitals
    // unchanged; turning it into capitals would point to a folder that does not exist here.
    EXPECT_EQ(support::Ambiente().PathDati(), other);
    EXPECT_EQ(modVORMain::shared().sCartellaDati, other);
    EXPECT_EQ(modVORMain::shared().sNomeDB, QStringLiteral("VOR_ROSSI"));
    EXPECT_TRUE(support::Ambiente().DB_ContoAperto());

    shell::DB_Close(&view);
    // A default-built result carries no chosen file. The open then fails and no account is left
    // open.
    shell::services::frmVORDriveDir.provide([](const shell::DriveDirRequest&) { return shell::DriveDirResult{}; });
    EXPECT_FALSE(shell::DB_Open(QString(), &view));
    EXPECT_FALSE(support::Ambiente().DB_ContoAperto());
}

// The chooser lists files without regard to case; one stored in lower case opens by
// the name it has on disk, and the paths built from the shared names reach it.
TEST_F(AccountDatabase, FileStoredInLowerCaseOpensByItsOwnName) {
    schema::createDatabase(f.folder() + QStringLiteral("/vor_verdi.mdb"), schema::DatabaseKind::Account);
    const auto chooser = shell::services::frmVORDriveDir.replace([&](const shell::DriveDirRequest&) {
        return shell::DriveDirResult{true, QString(), f.folder(), QStringLiteral("vor_verdi.mdb")};
    });
    ASSERT_TRUE(shell::DB_Open(QString(), &view));
    const auto& s = modVORMain::shared();
    EXPECT_TRUE(support::Ambiente().DB_ContoAperto());
    // Where the file system respects case, this path exists only if both parts were recorded as on
    // disk, vor_verdi and mdb; VOR_VERDI or MDB would miss the file.
    EXPECT_TRUE(QFileInfo::exists(s.sCartellaDati + QLatin1Char('/') + s.sNomeDB + QLatin1Char('.') +
                                  s.sEstensioneDB));
    EXPECT_EQ(view.path, f.folder() + QStringLiteral("/vor_verdi.mdb"));
    shell::DB_Close(&view);
}

// An upgrade runs when the recorded version is below 1.2, or is 1.2 with a date before 1 June
// 2012. So 1.2 of 31 May 2012 is upgraded, 1.2 of 1 June is not, and 1.3 is not despite its older
// date. nFlUpdateDB forces it even for 2.0, but a version that does not split into two numbers at
// a dot, such as "abc" or "12", is not upgraded even when forced.
TEST_F(AccountDatabase, StructureUpgradeFollowsTheRecordedVersion) {
    int calls = 0;
    QStringList lastArgs;
    // Stands in for the upgrade: it notes its arguments and returns 0 without touching the file,
    // so the recorded version stays what the test stored.
    const auto upgrade = shell::services::DB_Ruriridomento.replace([&](const QString& folder, const QString& file, const QString& major,
                                                 const QString& minor, const QString& date, const QString& toMajor,
                                                 const QString& toMinor, const QString& toDate, bool show) {
        ++calls;
        lastArgs = {folder, file, major, minor, date, toMajor, toMinor, toDate, show ? "1" : "0"};
        return 0L;
    });
    const struct {
        const char* version;
        vb::Date date;
        bool forced;
        bool upgraded;
    } cases[] = {
        {"1.1", d(2011, 3, 6), false, true},  {"1.2", d(2012, 5, 31), false, true},
        {"1.2", d(2012, 6, 1), false, false}, {"1.3", d(2010, 1, 1), false, false},
        {"2.0", d(2010, 1, 1), true, true},   {"abc", d(2010, 1, 1), true, false},
        {"12", d(2010, 1, 1), true, false},
    };
    for (const auto& k : cases) {
        Chiave_Scrivi(f.conto(), QStringLiteral("BADSI08"), QString::fromLatin1(k.version), KeyText);
        // The same key written a second time, now for its date: version and date belong to one key
        // and DB_Open looks at both.
        Chiave_Scrivi(f.conto(), QStringLiteral("BADSI08"), k.date, KeyDate);
        // Shared state survives the close, so the flag is set on each pass; otherwise a forced
        // case would also force those after it.
        modVORMain::shared().nFlUpdateDB = k.forced ? 1 : 0;
        calls = 0;
        ASSERT_TRUE(shell::DB_Open(QStringLiteral("CONTO"), &view)) << k.version;
        EXPECT_EQ(calls, k.upgraded ? 1 : 0) << k.version << " " << k.date;
        shell::DB_Close(&view);
    }
    Chiave_Scrivi(f.conto(), QStringLiteral("BADSI08"), QStringLiteral("1.1"), KeyText);
    Chiave_Scrivi(f.conto(), QStringLiteral("BADSI08"), d(2011, 3, 6), KeyDate);
    modVORMain::shared().nFlUpdateDB = 0;
    ASSERT_TRUE(shell::DB_Open(QStringLiteral("CONTO"), &view));
    // The name CONTO was completed to CONTO.MDB, version 1.1 arrives split into "1" and "1", and
    // dates are written day first: 06/03/2011 is 6 March. The last "1" is the show flag.
    EXPECT_EQ(lastArgs, (QStringList{f.folder(), "CONTO.MDB", "1", "1", "06/03/2011", "1", "2", "01/06/2012", "1"}));
}

TEST_F(AccountDatabase, ErrorAfterTheOpenClosesTheDatabaseAndFails) {
    // A version below the current one is needed for DB_Open to reach the upgrade, which then
    // throws with the database already open.
    Chiave_Scrivi(f.conto(), QStringLiteral("BADSI08"), QStringLiteral("1.1"), KeyText);
    const auto upgrade = shell::services::DB_Ruriridomento.replace([](auto&&...) -> long {
        throw vb::Error(vb::ErrorCode::DatabaseQuery, QStringLiteral("upgrade failed"));
    });
    // The error does not leave DB_Open: it becomes a result of false, one message box and a closed
    // database, so the caller has nothing to undo.
    EXPECT_FALSE(shell::DB_Open(QStringLiteral("CONTO.MDB"), &view));
    EXPECT_FALSE(support::Ambiente().DB_ContoAperto());
    // The view is told of the close once, although the open never finished.
    EXPECT_EQ(view.closed, 1);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(fixture::shown(prompt.messages()[0]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR"),
                             QStringLiteral("Errore: 80040E14\r\nupgrade failed\r\nOperazione: Apertura DataBase CONTO\r\n")));
}

TEST_F(AccountDatabase, DisplayOffersToDeleteMovementsOutsideTheRangeKeepingTheirBreakdowns) {
    using fixture::Movement;
    // Five movements around the limits: one day before the first accepted date, on it, well
    // inside, on the last accepted date and one day after. The limits themselves are accepted, so
    // 2 of the 5 are out of range. Both of those and the middle one have a breakdown, which makes
    // 3 rows in VOR_CBX.
    const long long before = f.addMovement(Movement{.booked = d(1969, 12, 31), .euro = 1, .tipo = 8});
    f.addBreakdown(before, {.interessiD = 1});
    f.addMovement(Movement{.booked = schema::kFirstAcceptedDate, .euro = 2});
    const long long inside = f.addMovement(Movement{.booked = d(2010, 3, 31), .euro = 3, .tipo = 8});
    f.addBreakdown(inside, {.interessiD = 3});
    f.addMovement(Movement{.booked = schema::kLastAcceptedDate, .euro = 4});
    const long long after = f.addMovement(Movement{.booked = d(2100, 1, 1), .euro = 5, .tipo = 8});
    f.addBreakdown(after, {.cms = 5});
    // Fills the monthly figures for December 1969 while its movement still exists, so the 0 read
    // after the deletion shows a change.
    schema::Movimenti_RuriridoSaldi(f.conto(), 1969, 12);
    env.openAccount();

    const QString question = QStringLiteral(
        "Attenzione !!\r\nRilevati 2 Movimento(i) con Data Contabile fuori limiti (01/01/1970-31/12/2099)\r\n"
        "Elimino i movimenti con data fuori limite ? ");

    // With No the rows stay, the display still succeeds, and the period shown runs over the dates
    // out of range too.
    prompt.queueAnswer(prompt::No);
    ASSERT_TRUE(shell::DB_Display(&view));
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text, question);
    EXPECT_EQ(prompt.messages()[0].buttons, prompt::Buttons::YesNo);
    EXPECT_EQ(view.movements, QStringLiteral("Movimenti: 5   Periodo: 31/12/1969 - 01/01/2100"));
    EXPECT_EQ(rows("VOR_CBX"), 3);

    prompt.clear();
    // Asked again because nothing was deleted the first time. The shown count and period are taken
    // after the deletion: 5 - 2 = 3 movements, from limit to limit.
    prompt.queueAnswer(prompt::Yes);
    ASSERT_TRUE(shell::DB_Display(&view));
    EXPECT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(view.movements, QStringLiteral("Movimenti: 3   Periodo: 01/01/1970 - 31/12/2099"));
    EXPECT_EQ(modVORMain::shared().nMovimenti, 3);
    EXPECT_EQ(rows("VOR_Movimenti"), 3);
    // Their breakdowns are left as they are, read by no one (see below).
    EXPECT_EQ(rows("VOR_CBX"), 3);
    // The months that lost movements have their monthly rows rebuilt.
    const auto saldo = [&](const char* first) {
        // A monthly row is found by the first day of its month, given as text.
        return f.conto()
            .scalar(QStringLiteral("SELECT SAL_Movimenti FROM VOR_Saldi WHERE DataRuriridomento=?"),
                    {QString::fromLatin1(first)})
            .toLongLong();
    };
    EXPECT_EQ(saldo("1969-12-01"), 0);
    // Two months lost a movement, December 1969 and January 2100. The three movements kept fall in
    // three others: January 1970, March 2010 and December 2099.
    EXPECT_EQ(rows("VOR_Saldi"), 2);

    // Inside the range now: nothing more is asked.
    prompt.clear();
    ASSERT_TRUE(shell::DB_Display(&view));
    EXPECT_TRUE(prompt.calls().empty());

    // The next movement written takes a new id, the highest one deleted not given again,
    // and so finds no breakdown of a movement deleted.
    const long long next = f.addMovement(Movement{.booked = d(2010, 4, 1), .euro = 6, .tipo = 8});
    // The new id must pass that of the movement of 2100, the highest one deleted. Its breakdown is
    // still stored, so giving the id again would attach those old figures to the new movement.
    EXPECT_GT(next, after);
    EXPECT_FALSE(schema::Scomposizione_Leggi(f.conto(), next));
}

TEST_F(AccountDatabase, DisplayNamesAMovementWhoseBookingDateIsNoDayAndDeletesNothing) {
    // Wherever the value sorts: before every day, after them, or between two.
    const struct {
        // SQLite sorts numbers before texts, and texts character by character: 12345 comes first,
        // "abc" after every date, "2012-02-30" among the dates and "2150-1-1" after the accepted
        // ones. A check of just the first and last dates would miss the one in between.
        const char* what;
        vb::Variant stored;
    } cases[] = {
        {"a number", 12345},
        {"a text", QStringLiteral("abc")},
        {"a day that does not exist", QStringLiteral("2012-02-30")},
        {"a day out of range, misshapen", QStringLiteral("2150-1-1")},
    };
    // This movement is out of range and would normally bring up the question about deleting; the
    // invalid date has to be met before that.
    f.addMovement({.booked = d(1969, 12, 31), .euro = 1});
    f.addMovement({.booked = d(2010, 3, 31), .euro = 2});
    const long long bad = f.addMovement({.booked = d(2011, 3, 31), .euro = 3});
    env.openAccount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written with plain SQL to store a value that is no date. Each pass overwrites the same
        // row, so there is one bad movement at a time.
        f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET DataRuriridomento=? WHERE MvB_ID=?"), {c.stored, bad});
        prompt.clear();
        // A Yes is waiting, so if the question were asked the movement of 1969 would be deleted
        // and the count of 3 below would fail.
        prompt.queueAnswer(prompt::Yes);
        EXPECT_FALSE(shell::DB_Display(&view));
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_EQ(prompt.messages()[0].title, QStringLiteral("VOR"));
        EXPECT_EQ(prompt.messages()[0].text, QStringLiteral("Errore: 5\r\nMovimento n. %1: Data Contabile non valida\r\n"
                                                            "Operazione: Display Parametri DataBase\r\n").arg(bad));
        EXPECT_EQ(rows("VOR_Movimenti"), 3);
    }
}

TEST_F(AccountDatabase, DisplayOfAnEmptyDatabaseShowsTodayAsThePeriod) {
    // Leftovers as from an earlier account. The display has to replace them even when there are no
    // movements to read.
    modVORMain::shared().nMovimenti = 12;
    modVORMain::shared().sPrimoMovimento = QStringLiteral("01/01/2001");
    env.openAccount();
    ASSERT_TRUE(shell::DB_Display(&view));
    EXPECT_EQ(view.movements, QStringLiteral("Movimenti: 0   Periodo: 05/03/2024 - 05/03/2024"));
    EXPECT_EQ(modVORMain::shared().nMovimenti, 0);
}

TEST_F(AccountDatabase, DisplayWithoutAnOpenDatabaseFailsWithItsBox) {
    EXPECT_FALSE(shell::DB_Display(&view));
    ASSERT_EQ(prompt.messages().size(), 1u);
    // The beginning and end of the box are fixed; the error code and text between them are not
    // checked here.
    EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0], QStringLiteral("Errore: "),
                                    QStringLiteral("\r\nOperazione: Display Parametri DataBase\r\n")));
}

// One return value carries both outcomes: 0 or more is a count, below 0 is an error code with its
// sign changed. A caller must test the sign before using the result as a number of movements.
TEST_F(AccountDatabase, MovimentiContaCountsOrGivesTheNegatedError) {
    f.addMovement({.booked = d(2010, 1, 5), .euro = 1});
    f.addMovement({.booked = d(2010, 1, 6), .euro = 2});
    EXPECT_EQ(shell::Movimenti_Conta(f.conto()), 2);
    EXPECT_LT(shell::Movimenti_Conta(f.interno()), 0);  // no movements table there
}

}  // namespace
