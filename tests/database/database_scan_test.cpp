/*
 * Exercises the scan that finds the account databases of a folder and reads each one's heading,
 * movement count and first and last dates. The tests fill a fixture account, copy it under chosen
 * names into a temporary folder and scan that. scanFolder reports through callbacks and returns
 * how many files it met, scanDatabase returns the row of a single file, and readHeadingKeys works
 * on an open connection. Scanning a folder also deletes abandoned creation copies, so it is not a
 * purely reading operation.
 */
#include "common/account_fixture.h"
#include "common/hostile_dates.h"
#include "database/database_scan.h"
#include "schema/keystore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace modVORComune;

TEST(DatabaseScan, ListsTheAccountDatabasesOfAFolderAndHandsBackTheUnusableOnes) {
    fixture::AccountFixture f;
    Chiave_Scrivi(f.conto(), "BADSI01", "Rossi Mario", KeyText);
    Chiave_Scrivi(f.conto(), "BADSI11", "Banca Uno", KeyText);
    Chiave_Scrivi(f.conto(), "BADSI12", "000123", KeyText);
    Chiave_Scrivi(f.conto(), "BADSI15", "Roma 4", KeyText);
    f.addMovement({.booked = fixture::d(2010, 1, 5), .value = fixture::d(2009, 12, 31), .euro = 1});
    f.addMovement({.booked = fixture::d(2011, 3, 9), .value = fixture::d(2011, 3, 1), .euro = 1});
    // Booked between the other two but with the latest value date, so the last value date,
    // 02/04/2011, does not belong to the last booked movement. Each pair of dates has to be found
    // on its own column.
    f.addMovement({.booked = fixture::d(2010, 7, 1), .value = fixture::d(2011, 4, 2), .euro = 1});

    QTemporaryDir dir;
    auto file = [&](const QString& name) { return QDir(dir.path()).filePath(name); };
    const QString longName = QStringLiteral("VOR_") + QString(32, u'A') + QStringLiteral(".MDB");  // 40 characters
    f.conto().backupTo(file(QStringLiteral("vor_low.mdb")));
    f.conto().backupTo(file(longName));
    f.conto().backupTo(file(QStringLiteral("vor_db.mdb")));   // the internal database's name
    f.conto().backupTo(file(QStringLiteral("VOR_DW.MDB")));   // the template's
    f.conto().backupTo(file(QStringLiteral("ALTRO.MDB")));    // not VOR_*
    // Opening for writing creates the file, and the temporary closes it at once with nothing in
    // it.
    QFile(file(QStringLiteral("VOR_Z.MDB"))).open(QIODevice::WriteOnly);  // zero bytes
    {
        // A real database without the account's tables; the block drops the handle before the scan
        // starts.
        auto foreign = db::Connection::open(file(QStringLiteral("VOR_X.MDB")), db::Connection::Mode::Create);
        foreign->exec(QStringLiteral("CREATE TABLE t (a)"));
    }
    QFile text(file(QStringLiteral("VOR_T.MDB")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database at all, just some text to be refused");
    // The object outlives the scan, so without this the text could still sit in its buffer and the
    // file look empty.
    text.close();

    std::map<QString, database::ScannedDatabase> listed;
    QStringList unusable;
    int lastDone = 0, lastTotal = 0;
    const int met = database::scanFolder(dir.path(), {
        .listed = [&](const database::ScannedDatabase& r) { listed[r.codice] = r; },
        .unusable = [&](const QString& codice, const vb::Error&) { unusable << codice; },
        .progress = [&](int done, int total) { lastDone = done; lastTotal = total; },
    });
    // Eight files are in the folder; the two reserved names and ALTRO.MDB are passed over without
    // being counted. The five met are the two listed and the three unusable.
    EXPECT_EQ(met, 5);
    EXPECT_EQ(lastDone, 5);
    EXPECT_EQ(lastTotal, 5);
    // Sorted so that the test does not depend on the order in which files are handed back.
    unusable.sort();
    EXPECT_EQ(unusable, (QStringList{"VOR_T.MDB", "VOR_X.MDB", "VOR_Z.MDB"}));
    ASSERT_EQ(listed.size(), 2u);
    // codice comes back in capitals whatever the case on disk, while fileName keeps the spelling
    // needed to open the file.
    const auto& low = listed.at(QStringLiteral("VOR_LOW.MDB"));
    EXPECT_EQ(low.fileName, QStringLiteral("vor_low.mdb"));
    EXPECT_EQ(low.heading.descrizione, QStringLiteral("Rossi Mario"));
    EXPECT_EQ(low.heading.banca, QStringLiteral("Banca Uno"));
    EXPECT_EQ(low.heading.contoCorrente, QStringLiteral("000123"));
    EXPECT_EQ(low.heading.agenzia, QStringLiteral("Roma 4"));
    EXPECT_EQ(low.movimenti, 3);
    EXPECT_EQ(low.primoMovimento, fixture::d(2010, 1, 5));
    EXPECT_EQ(low.ultimoMovimento, fixture::d(2011, 3, 9));
    EXPECT_EQ(low.primaValuta, fixture::d(2009, 12, 31));
    EXPECT_EQ(low.ultimaValuta, fixture::d(2011, 4, 2));
    EXPECT_GT(low.size, 0);
    EXPECT_EQ(listed.at(longName).codice.size(), 40);  // the whole name
}

// The first and last dates of the list are read through the one reader: MIN and MAX
// showed 30/12/1899 for a date that is no date, or a first date after the last. Such a
// file comes back as one whose movements cannot be read, the refusal naming the movement:
// each window then lists it as it lists those.
TEST(DatabaseScan, AFirstOrLastDateThatCannotBeReadIsTheMovementsError) {
    for (const auto& [column, campo] : {std::pair{"DataRuriridomento", "Data Contabile"}, {"MvB_DataValuta", "Data Valuta"}}) {
        std::vector<test::UnreadableValue> values(std::begin(test::kUnreadableDates), std::end(test::kUnreadableDates));
        values.insert(values.end(), std::begin(test::kUnselectableDates), std::end(test::kUnselectableDates));
        // A well-formed date one day past the upper limit, refused for its range and not its form.
        // The inner quotes belong to the SQL literal.
        values.push_back({"'2100-01-01'", "01/01/2100 fuori limiti (01/01/1970-31/12/2099)"});
        for (const test::UnreadableValue& v : values) {
            SCOPED_TRACE(column);
            SCOPED_TRACE(v.stored);
            fixture::AccountFixture f;
            f.addMovement({.booked = fixture::d(2010, 1, 5), .euro = 1});
            // Only this second movement gets the bad value, and its id is the number the error
            // must name. The first keeps a readable booking date, so a scan that merely skipped
            // the bad row would be noticed.
            const long long id = f.addMovement({.booked = fixture::d(2011, 3, 9), .euro = 1});
            test::storeRaw(f.conto(), "VOR_Movimenti", column, "MvB_ID", id, v.stored);
            QTemporaryDir dir;
            f.conto().backupTo(QDir(dir.path()).filePath(QStringLiteral("VOR_A.MDB")));
            const auto row = database::scanDatabase(dir.path(), QStringLiteral("VOR_A.MDB"));
            ASSERT_TRUE(row.movementsError.has_value());
            // The last two texts go in with one arg call, which replaces both places in a single
            // pass, so a percent sign inside the first cannot be taken for a place marker.
            EXPECT_EQ(row.movementsError->description(),
                      QStringLiteral("Movimento n. %1: %2 %3").arg(id).arg(QLatin1String(campo), QLatin1String(v.fault)));
            // The error voids the whole summary: no partial count, and no dates even from the
            // column that reads well.
            EXPECT_EQ(row.movimenti, 0);
            for (const auto& date : {row.primoMovimento, row.ultimoMovimento, row.primaValuta, row.ultimaValuta})
                EXPECT_FALSE(date.has_value());
        }
    }
}

TEST(DatabaseScan, ADatabaseWithoutMovementsOrKeysIsListedEmpty) {
    fixture::AccountFixture f;
    QTemporaryDir dir;
    f.conto().backupTo(QDir(dir.path()).filePath(QStringLiteral("VOR_A.MDB")));
    // VOR_A.MDB is already written and keeps its empty table; only VOR_B.MDB lacks the table. Both
    // must give the same empty row, not an error.
    f.conto().exec(QStringLiteral("DROP TABLE VOR_Movimenti"));
    f.conto().backupTo(QDir(dir.path()).filePath(QStringLiteral("VOR_B.MDB")));
    for (const char* name : {"VOR_A.MDB", "VOR_B.MDB"}) {
        const auto row = database::scanDatabase(dir.path(), QLatin1String(name));
        EXPECT_EQ(row.movimenti, 0) << name;
        EXPECT_FALSE(row.ultimoMovimento.has_value()) << name;
        EXPECT_TRUE(row.heading.banca.isEmpty()) << name;
    }
}

// The scan and the chooser's preview read the heading as the key store reads each key.
TEST(DatabaseScan, TheHeadingReadsAsTheKeyStoreReadsEachKey) {
    fixture::AccountFixture f;
    db::Connection& c = f.conto();
    // The outer blanks would reveal trimming done by one reader and not by the other.
    Chiave_Scrivi(c, "BADSI01", "  Rossi  ", KeyText);
    Chiave_Scrivi(c, "BADSI11", "Banca Uno", KeyText);
    c.exec("INSERT INTO VOR_TabKeys (Codice, BAS_Testo) VALUES ('BADSI11', 'Seconda riga')");  // not the first
    // Written first so that the UPDATE below surely has a row to set to NULL.
    Chiave_Scrivi(c, "BADSI12", "x", KeyText);
    c.exec("UPDATE VOR_TabKeys SET BAS_Testo = NULL WHERE Codice = 'BADSI12'");  // reads as one blank
    // Covers keys with no row at all, which must read as the key store reads a missing key.
    c.exec("DELETE FROM VOR_TabKeys WHERE Codice IN ('BADSI02', 'BADSI03', 'BADSI15')");
    const database::HeadingKeys h = database::readHeadingKeys(c);
    const std::pair<const char*, QString> keys[] = {{"BADSI01", h.descrizione}, {"BADSI02", h.indirizzo},
                                                    {"BADSI03", h.localita},    {"BADSI11", h.banca},
                                                    {"BADSI12", h.contoCorrente}, {"BADSI15", h.agenzia}};
    for (const auto& [code, read] : keys)
        EXPECT_EQ(read, Chiave_Leggi(c, code, KeyText).toString()) << code;
    // Fixed values as well, since the loop above would also pass if both readers were wrong in the
    // same way.
    EXPECT_EQ(h.banca, "Banca Uno");
    EXPECT_EQ(h.contoCorrente, " ");
}

TEST(DatabaseScan, RemovesTheCopiesKilledCreationsLeftButNotOneBeingWritten) {
    fixture::AccountFixture f;
    QTemporaryDir dir;
    auto file = [&](const char* name) { return QDir(dir.path()).filePath(QLatin1String(name)); };
    f.conto().backupTo(file("VOR_A.MDB"));
    // A complete database, so it is its name, with the leading dot and the suffix, that marks it
    // as a leftover and not its content.
    f.conto().backupTo(file(".VOR_UCCISO.MDB.creazione"));
    QFile(file(".VOR_UCCISO.MDB.creazione-journal")).open(QIODevice::WriteOnly);
    f.conto().backupTo(file(".VOR_ALTRO.MDB.creazione"));
    const auto altro = db::Connection::open(file(".VOR_ALTRO.MDB.creazione"));
    // Must stay open through the scan: being in use is what sets this copy apart from VOR_UCCISO,
    // which is deleted. Declared after the connection, it also ends before it.
    db::Transaction writing(*altro);  // a creation at work
    QStringList listed;
    database::ScanCallbacks callbacks;
    callbacks.listed = [&](const database::ScannedDatabase& r) { listed << r.codice; };
    // Creation copies, deleted or kept, do not enter the count. The scan also runs with the other
    // two callbacks left unset.
    EXPECT_EQ(database::scanFolder(dir.path(), callbacks), 1);
    EXPECT_EQ(listed, QStringList{"VOR_A.MDB"});
    // QDir::Hidden is needed because names with a leading dot are otherwise left out on Unix. The
    // single entry also proves that the journal went with its copy.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden),
              QStringList{".VOR_ALTRO.MDB.creazione"});
}
