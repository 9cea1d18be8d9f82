/*
 * Exports a table of the account database to a text file with Tabella_Esporta and reads the result
 * back with a small CSV parser. The export finds its database through the shared state, which the
 * fixture points at its own temporary account before each test. A return of 0 means success,
 * including an empty table for which no file is written, and a positive number means failure. The
 * tests also check that failed or empty exports leave an existing file untouched.
 */
#include "common/account_fixture.h"
#include "database/table_export.h"
#include "shell/shared_state.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The account database of the fixture as the open one of the shared state.
struct ExportFixture : ::testing::Test {
    fixture::AccountFixture f;
    QTemporaryDir out;
    void SetUp() override {
        // The reset comes first, as it would otherwise wipe the folder and names set below.
        // Folder, name and extension are kept apart here, so a test can change the name alone.
        modVORMain::resetShared();
        auto& s = modVORMain::shared();
        s.sCartellaDati = f.folder();
        s.sNomeDB = QStringLiteral("CONTO");
        s.sEstensioneDB = QStringLiteral("MDB");
    }
    QString path(const char* name) const { return QDir(out.path()).filePath(QLatin1String(name)); }
};

// A file that cannot be opened gives the same empty bytes as an empty one, so tests that expect no
// file check for its existence separately.
QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A plain CSV reader: ";" between fields, CR LF between records, double quotes around
// a field that holds them, "" for a quote inside.
std::vector<QStringList> parseCsv(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // The doubled quote is tested before the closing one; otherwise the first of the pair
            // would end the field. For "a ""b""" the parser yields a "b", skipping the second
            // quote of each pair.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            record << field;
            // Only a CR LF pair outside quotes ends a record. A single CR or LF falls through to
            // the last branch and stays in the field.
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            record << field;
            field.clear();
            records.push_back(record);
            record.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // A final record without its CR LF is not returned, so the reader relies on the export ending
    // its last line too.
    return records;
}

}  // namespace

// The table is asked for in lower case and still found, while the headings must equal the
// database's own column list.
TEST_F(ExportFixture, EveryRowBehindTheFieldNamesInBlocksOfAnyLength) {
    db::Transaction t(f.conto());
    for (int i = 0; i < 250; ++i)
        f.addMovement({.booked = fixture::d(2010, 1, 1), .euro = 1, .descrizione = QStringLiteral("Movimento %1").arg(i)});
    // The rows are committed before the export so that it can read them whichever connection it
    // uses.
    t.commit();
    QString file = path("MOVIMENTI.TXT");
    ASSERT_EQ(modVORDBUpdate::Tabella_Esporta(QStringLiteral("vor_movimenti"), file), 0);

    const QByteArray bytes = readAll(file);
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    const auto records = parseCsv(bytes);
    // 250 movements and the heading record.
    ASSERT_EQ(records.size(), 251u);
    EXPECT_EQ(records[0], f.conto().columns(QStringLiteral("VOR_Movimenti")));
    for (const QStringList& r : records)
        EXPECT_EQ(r.size(), records[0].size());
    // The heading takes index 0, so the movement numbered 249, the last one added, is at index
    // 250.
    EXPECT_TRUE(records[250].contains(QStringLiteral("Movimento 249")));
}

TEST_F(ExportFixture, SeparatorsQuotesAndLineBreaksInsideValuesReadBackWhole) {
    // Holds each character that needs quoting: the separator, double quotes, a CR LF and a lone
    // LF. Unquoted, it would split into further fields or records.
    const QString nasty = QStringLiteral("a;b \"c\"\r\nd\ne");
    f.addMovement({.booked = fixture::d(2010, 1, 1), .euro = 1, .descrizione = nasty});
    // The accents and the euro sign check the encoding, as the parser decodes the bytes as UTF-8.
    f.addMovement({.booked = fixture::d(2010, 1, 1), .euro = 1, .descrizione = QStringLiteral("àèì €")});
    QString file = path("X.TXT");
    ASSERT_EQ(modVORDBUpdate::Tabella_Esporta(QStringLiteral("VOR_Movimenti"), file), 0);
    const auto records = parseCsv(readAll(file));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].size(), records[0].size());
    EXPECT_TRUE(records[1].contains(nasty));
    EXPECT_TRUE(records[2].contains(QStringLiteral("àèì €")));
}

// Each value in the text a user reads it by: days as dd/mm/yyyy, a decimal comma, a
// flag as True or False, nothing for a Null; never the form the file stores it in.
TEST_F(ExportFixture, ValuesAreWrittenInTheirShownForm) {
    f.addMovement({.booked = fixture::d(2010, 1, 5),
                   .value = fixture::d(2010, 1, 7),
                   .euro = 1234.5,
                   .lire = 2390353,
                   .operazione = true});
    // Sets a real Null in the database, so the empty field expected below comes from a Null.
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_Documento = NULL"));
    QString file = path("X.TXT");
    ASSERT_EQ(modVORDBUpdate::Tabella_Esporta(QStringLiteral("VOR_Movimenti"), file), 0);
    const auto records = parseCsv(readAll(file));
    ASSERT_EQ(records.size(), 2u);
    // Looks the column up by its heading, so the checks do not depend on column order. A heading
    // that is not found gives index -1, which value() turns into an empty string.
    auto field = [&](const char* name) { return records[1].value(records[0].indexOf(QLatin1String(name))); };
    EXPECT_EQ(field("DataRuriridomento"), QStringLiteral("05/01/2010"));
    EXPECT_EQ(field("MvB_DataValuta"), QStringLiteral("07/01/2010"));
    EXPECT_EQ(field("MvB_VEImporto"), QStringLiteral("1234,5"));
    EXPECT_EQ(field("MvB_VLImporto"), QStringLiteral("2390353"));
    EXPECT_EQ(field("MvB_Operazione"), QStringLiteral("True"));
    EXPECT_EQ(field("MvB_Segno"), QStringLiteral("D"));
    EXPECT_EQ(field("MvB_Documento"), QString());
}

// Success with no rows must neither truncate a file already there nor create a new one.
TEST_F(ExportFixture, AnEmptyTableWritesNothingAndLeavesAnOldFileAlone) {
    QString file = path("OLD.TXT");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    EXPECT_EQ(modVORDBUpdate::Tabella_Esporta(QStringLiteral("VOR_Movimenti"), file), 0);
    EXPECT_EQ(readAll(file), QByteArray("old"));

    QString elsewhere = path("NEW.TXT");
    EXPECT_EQ(modVORDBUpdate::Tabella_Esporta(QStringLiteral("VOR_Movimenti"), elsewhere), 0);
    EXPECT_FALSE(QFile::exists(elsewhere));
}

TEST_F(ExportFixture, OnlyATableOfTheAccountDatabaseIsRead) {
    f.addMovement({.booked = fixture::d(2010, 1, 1), .euro = 1, .descrizione = QStringLiteral("x")});
    QString file = path("OLD.TXT");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // An unknown name, a name with a second statement attached, SQLite's own catalogue table and
    // an empty name are each refused before the old file is touched.
    for (const char* table : {"VOR_Nessuna", "VOR_Movimenti; DROP TABLE VOR_Movimenti", "sqlite_master", ""}) {
        SCOPED_TRACE(table);
        EXPECT_GT(modVORDBUpdate::Tabella_Esporta(QLatin1String(table), file), 0);
        EXPECT_EQ(readAll(file), QByteArray("old"));
    }
    // The attached DROP TABLE was not executed.
    EXPECT_TRUE(f.conto().tableExists(QStringLiteral("VOR_Movimenti")));
}

TEST_F(ExportFixture, AFileThatCannotBeWrittenIsAFailureLeavingNothing) {
    f.addMovement({.booked = fixture::d(2010, 1, 1), .euro = 1, .descrizione = QStringLiteral("x")});
    // The MANCA folder is not created, so the file cannot be opened for writing.
    QString file = path("MANCA/X.TXT");
    EXPECT_GT(modVORDBUpdate::Tabella_Esporta(QStringLiteral("VOR_Movimenti"), file), 0);
    EXPECT_FALSE(QFile::exists(file));

    // Now the target is writable but the shared state names a database the test never creates;
    // this too must fail without leaving a file.
    modVORMain::shared().sNomeDB = QStringLiteral("ASSENTE");
    QString other = path("Y.TXT");
    EXPECT_GT(modVORDBUpdate::Tabella_Esporta(QStringLiteral("VOR_Movimenti"), other), 0);
    EXPECT_FALSE(QFile::exists(other));
}

TEST_F(ExportFixture, AnEmptyFileNameBecomesTheTableNameInTheCurrentFolder) {
    f.addMovement({.booked = fixture::d(2010, 1, 1), .euro = 1, .descrizione = QStringLiteral("x")});
    // The current folder belongs to the whole process, so it is restored right after the call,
    // before the results are checked.
    const QString before = QDir::currentPath();
    QDir::setCurrent(out.path());
    QString file;
    EXPECT_EQ(modVORDBUpdate::Tabella_Esporta(QStringLiteral("VOR_Movimenti"), file), 0);
    QDir::setCurrent(before);
    // The name is passed by reference and filled in by the export: the bare table name, with no
    // extension added.
    EXPECT_EQ(file, QStringLiteral("VOR_Movimenti"));
    EXPECT_TRUE(QFile::exists(path("VOR_Movimenti")));
}
