// The generated database files against the descriptors and against an independent
// list of columns typed from the stored layouts.

#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "schema/databases.h"
#include "schema/ddl.h"
#include "schema/keystore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using schema::DatabaseKind;

// What SQLite keeps for one column. The type is the declared text with its length, such as
// "TEXT(3)".
struct ColumnInfo {
    QString type;
    // SQLite reports a column's place within the primary key counted from 1, and 0 for a column
    // outside it, so a value other than 0 means a key column.
    bool pk = false;
};

// Columns of a stored table, in order, as SQLite reports them.
std::vector<std::pair<QString, ColumnInfo>> storedColumns(db::Connection& conn, const QString& table) {
    std::vector<std::pair<QString, ColumnInfo>> out;
    db::Query q = conn.query(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?)"), {table});
    while (q.next()) out.push_back({q.getText(0), ColumnInfo{q.getText(1), q.getInt(2) != 0}});
    return out;
}

// Names of the indexes made by CREATE INDEX, which SQLite marks with origin 'c'. Those it builds
// itself for a UNIQUE or PRIMARY KEY constraint have other origins and are left out, since the
// descriptors are compared by index name. The result is sorted because SQLite lists indexes in its
// own order; a caller must sort its expected names the same way.
QStringList storedIndexes(db::Connection& conn, const QString& table) {
    QStringList out;
    db::Query q = conn.query(QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE origin = 'c'"), {table});
    while (q.next()) out << q.getText(0);
    out.sort();
    return out;
}

// Label used in failure traces. The switch has no default branch, so a compiler can warn when a
// kind is added without a label; the "?" after it covers a value outside the three.
const char* kindName(DatabaseKind k) {
    switch (k) {
    case DatabaseKind::Internal: return "internal";
    case DatabaseKind::Account: return "account";
    case DatabaseKind::Mortgage: return "mortgage";
    }
    return "?";
}

// Gives each test its own temporary folder and a fixed current day. The folder goes away with the
// fixture object, after the connections local to the test body have been closed.
class SchemaFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes the framework skip the test body, so no test writes to a
        // folder that could not be made.
        ASSERT_TRUE(m_dir.isValid());
        // The fixed day is held outside the fixture object and would carry over into later tests,
        // which is why TearDown resets it.
        vb::setFixedToday(vb::Date::fromYmd(2024, 5, 10));
    }
    void TearDown() override { vb::setFixedToday(std::nullopt); }

    // Builds a new database file on disk and returns a second, separate connection to it, so the
    // tests read what was stored. The file takes the program's own name for its kind, which lets
    // the three kinds share the folder. Call it once per kind in a test: a second call would find
    // the file already there, and createDatabase throws in that case.
    db::ConnectionPtr create(DatabaseKind kind) {
        const QString path = m_dir.filePath(QString::fromLatin1(schema::programFileName(kind)));
        schema::createDatabase(path, kind);
        return db::Connection::open(path);
    }

    QTemporaryDir m_dir;
};

// The loops over kinds run through this list, so a new kind is covered only once it is added here.
constexpr DatabaseKind kAllKinds[] = {DatabaseKind::Internal, DatabaseKind::Account, DatabaseKind::Mortgage};

// Walks from the descriptors to the file: for each described table its columns by position, then
// its indexes by name. The table lists are compared as a whole at the end, so a table that is
// stored but not described fails as well.
TEST_F(SchemaFiles, EveryDescribedTableIsStoredWithItsColumnsTypesKeysAndIndexes) {
    for (DatabaseKind kind : kAllKinds) {
        SCOPED_TRACE(kindName(kind));
        auto conn = create(kind);
        QStringList expectedTables;
        for (const schema::Table* t : schema::tablesOf(kind)) {
            SCOPED_TRACE(t->name);
            expectedTables << QString::fromLatin1(t->name);
            const auto stored = storedColumns(*conn, QString::fromLatin1(t->name));
            // Fatal because the loop below runs to the stored size and uses the same index into
            // the descriptor's columns; with unequal sizes it could read past their end.
            ASSERT_EQ(stored.size(), t->columns.size());
            QStringList expectedIndexes;
            for (size_t i = 0; i < stored.size(); ++i) {
                const schema::Column& c = t->columns[i];
                // Compared by position, so two columns that changed places fail here even when
                // both names are present.
                EXPECT_EQ(stored[i].first.toStdString(), c.name);
                // The declared type without its constraints is what SQLite keeps.
                EXPECT_EQ(stored[i].second.type.toStdString(),
                          schema::columnType(c).section(QLatin1Char(' '), 0, 0).toStdString())
                    << c.name;
                // Goes both ways: a key column missing from the file fails, and so does a stored
                // key column the descriptor does not mark.
                EXPECT_EQ(stored[i].second.pk, c.primaryKey) << c.name;
            }
            for (const schema::Index& ix : t->indexes) expectedIndexes << QString::fromLatin1(ix.name);
            expectedIndexes.sort();
            // Joining the sorted names gives one string on each side, so a failure prints both
            // complete lists instead of the first difference.
            EXPECT_EQ(storedIndexes(*conn, QString::fromLatin1(t->name)).join(u',').toStdString(),
                      expectedIndexes.join(u',').toStdString());
        }
        QStringList tables = conn->tables();
        // Both lists need the same ordering before they are joined. SQLite does not allow two
        // tables whose names differ only in case, so ignoring case leaves no ties that could come
        // out in a different order.
        tables.sort(Qt::CaseInsensitive);
        expectedTables.sort(Qt::CaseInsensitive);
        EXPECT_EQ(tables.join(u',').toStdString(), expectedTables.join(u',').toStdString());
    }
}

// Typed from the stored layouts, independently of the descriptors.
struct Expected {
    // Part of the key of a check, because the same table and column can exist in more than one
    // kind with different types.
    DatabaseKind kind;
    const char* table;
    const char* column;
    const char* type;  // declared type as stored
};
// The kind matters to the expected type: TIR_PInteresse1 of VOR_InteressiR is DOUBLE in the
// internal database and FLOAT in the account one. Merging the two layouts into one shared
// descriptor would fail on one of these rows.
const Expected kSpotChecks[] = {
    {DatabaseKind::Internal, "VOR_Causali", "TMB_ID", "INTEGER"},
    {DatabaseKind::Internal, "VOR_Causali", "TMB_Codice", "TEXT(3)"},
    {DatabaseKind::Internal, "VOR_Causali", "Codice", "TEXT(12)"},
    {DatabaseKind::Internal, "VOR_TipoMovimenti", "TIM_ID", "INTEGER"},
    {DatabaseKind::Internal, "VOR_Ritenute", "Descrizione", "TEXT(32)"},
    {DatabaseKind::Internal, "VOR_Ritenute", "CRF_PRitenuta", "DOUBLE"},
    {DatabaseKind::Internal, "VOR_Allegati", "ALL_NumImpostato", "TEXT(8)"},
    {DatabaseKind::Internal, "VOR_Allegati", "ALL_NumGruppo", "INTEGER"},
    {DatabaseKind::Internal, "VOR_Patch", "PAT_DataApplicazione", "DATE"},
    {DatabaseKind::Internal, "VOR_HReports", "DisponibileX20", "TEXT(64)"},
    {DatabaseKind::Internal, "VOR_HReports", "DisponibileY00", "DOUBLE"},
    {DatabaseKind::Internal, "VOR_HReports", "Studio02", "TEXT(64)"},
    {DatabaseKind::Internal, "VOR_HReports", "Studio09", "TEXT(64)"},
    {DatabaseKind::Internal, "VOR_HReports", "Divisa", "BOOLEAN"},
    {DatabaseKind::Internal, "VOR_InteressiT", "TIN_Tipo", "INTEGER"},
    {DatabaseKind::Internal, "VOR_InteressiR", "TIR_PInteresse", "FLOAT"},
    {DatabaseKind::Internal, "VOR_InteressiR", "TIR_PInteresse1", "DOUBLE"},
    {DatabaseKind::Internal, "VOR_InteressiR", "TIR_PInteresse3", "DOUBLE"},
    {DatabaseKind::Internal, "VOR_InteressiR", "TIR_PCMS2", "FLOAT"},
    {DatabaseKind::Internal, "VOR_TabKeys", "BAS_Boolean", "BOOLEAN"},
    {DatabaseKind::Account, "VOR_Movimenti", "MvB_TipoOperazione", "INTEGER"},
    {DatabaseKind::Account, "VOR_Movimenti", "MvB_DataValuta", "DATE"},
    {DatabaseKind::Account, "VOR_Movimenti", "MvB_VEImporto", "DOUBLE"},
    {DatabaseKind::Account, "VOR_CBX", "CBX_VLCMS", "DOUBLE"},
    {DatabaseKind::Account, "VOR_Saldi", "SAL_Movimenti", "INTEGER"},
    {DatabaseKind::Account, "VOR_Preanalisi", "Descrizione", "TEXT(32)"},
    {DatabaseKind::Account, "VOR_InteressiR", "TIR_PInteresse1", "FLOAT"},
    {DatabaseKind::Account, "VOR_InteressiR", "TIR_VLInteresse3", "DOUBLE"},
    {DatabaseKind::Account, "VOR_Parametri", "SPE_PEntroFido", "FLOAT"},
    {DatabaseKind::Account, "VOR_Parametri", "SPE_VESpeseOperazioni", "DOUBLE"},
    {DatabaseKind::Account, "VOR_FIDI", "FID_VEFido", "DOUBLE"},
    {DatabaseKind::Account, "VOR_CMS", "CMS_VLLimite4", "DOUBLE"},
    {DatabaseKind::Account, "VOR_Accordato", "VOA_DataS", "DATE"},
    {DatabaseKind::Account, "VOR_Capitalizzazione", "VOC_NCapitalizzazione", "INTEGER"},
    {DatabaseKind::Account, "VOR_Ricalcolo", "RIC_CodTassiA", "TEXT(12)"},
    {DatabaseKind::Account, "VOR_Elaborazione", "VOE_DataOperazione", "DATE"},
    {DatabaseKind::Account, "VOR_Elaborazione", "VOE_VLIMCMS4", "DOUBLE"},
    {DatabaseKind::Account, "VOR_Elaborazione", "VOE_Trimestre", "INTEGER"},
    {DatabaseKind::Account, "VOR_Riepilogo", "VOK_DataOperazione", "DATE"},
    {DatabaseKind::Account, "VOR_AnalisiTEG", "ATG_PInteresseD", "FLOAT"},
    {DatabaseKind::Account, "VOR_ElabTrimestrale", "CET_DataFineC", "TEXT(10)"},
    {DatabaseKind::Account, "VOR_ElabTrimestrale", "CET_Soglia", "INTEGER"},
    {DatabaseKind::Account, "VOR_ElabTrimestrale", "CET_VEScopertoMedioP", "DOUBLE"},
    {DatabaseKind::Account, "VOR_CausaliPrint", "CAP_Descrizione", "TEXT(64)"},
    {DatabaseKind::Mortgage, "ZEL_Rate", "RAT_Rata", "INTEGER"},
    {DatabaseKind::Mortgage, "ZEL_Rate", "RAT_PInteresse", "FLOAT"},
    {DatabaseKind::Mortgage, "ZEL_RateRic", "Descrizione", "TEXT(32)"},
    {DatabaseKind::Mortgage, "ZEL_Pagamenti", "PAG_PMORA", "FLOAT"},
    {DatabaseKind::Mortgage, "ZEL_Pagamenti", "PAG_NumeroRata", "INTEGER"},
    {DatabaseKind::Mortgage, "ZEL_InteressiR", "TIR_PInteresse2", "FLOAT"},
    {DatabaseKind::Mortgage, "ZEL_Elaborazione", "ZEL_DataInizioM0", "DATE"},
    {DatabaseKind::Mortgage, "ZEL_Elaborazione", "VOE_VDebitoM9", "DOUBLE"},
    {DatabaseKind::Mortgage, "ZEL_Ricalcolo", "ZEL_VInteresseM9", "DOUBLE"},
    {DatabaseKind::Mortgage, "VOR_TabKeys", "BAS_Tipo", "INTEGER"},
};

// Column counts, and a column at a fixed place where the order is given.
struct Shape {
    DatabaseKind kind;
    const char* table;
    size_t count;
    // Counted from 0 and必 less than count, since it is used as an index once the count has been
    // confirmed.
    size_t position;
    const char* columnAt;
};
// Many rows name the last column, as in VOR_TipoMovimenti with 5 columns and TIM_ID at position 4.
// The id is not last everywhere, though: CMS_ID is at position 1 of 14 and TIN_ID at 4 of 6, so a
// descriptor that always put its counter at the end would fail.
const Shape kShapes[] = {
    {DatabaseKind::Internal, "VOR_TipoMovimenti", 5, 4, "TIM_ID"},
    {DatabaseKind::Internal, "VOR_Ritenute", 6, 5, "CRF_ID"},
    {DatabaseKind::Internal, "VOR_Allegati", 12, 11, "ALL_ID"},
    {DatabaseKind::Internal, "VOR_Patch", 6, 4, "PAT_DataApplicazione"},
    {DatabaseKind::Internal, "VOR_InteressiR", 19, 6, "TIR_PInteresse1"},
    {DatabaseKind::Account, "VOR_CBX", 10, 9, "CBX_ID"},
    {DatabaseKind::Account, "VOR_Saldi", 7, 6, "SAL_ID"},
    {DatabaseKind::Account, "VOR_Preanalisi", 13, 12, "MvA_ID"},
    {DatabaseKind::Account, "VOR_InteressiT", 6, 4, "TIN_ID"},
    {DatabaseKind::Account, "VOR_CMS", 14, 1, "CMS_ID"},
    {DatabaseKind::Account, "VOR_Accordato", 16, 14, "VOA_DataS"},
    {DatabaseKind::Account, "VOR_Ricalcolo", 6, 5, "RIC_ID"},
    {DatabaseKind::Account, "VOR_Elaborazione", 66, 40, "VOE_DataOperazione"},
    {DatabaseKind::Account, "VOR_Riepilogo", 15, 14, "VOK_ID"},
    {DatabaseKind::Account, "VOR_AnalisiTEG", 15, 14, "ATG_ID"},
    {DatabaseKind::Account, "VOR_ElabTrimestrale", 61, 15, "CET_Soglia"},
    {DatabaseKind::Account, "VOR_CausaliPrint", 4, 3, "CAP_ID"},
    {DatabaseKind::Mortgage, "ZEL_RateRic", 12, 10, "RAT_ID"},
    {DatabaseKind::Mortgage, "ZEL_Elaborazione", 75, 73, "ZEL_VInteresseM9"},
    {DatabaseKind::Mortgage, "ZEL_Ricalcolo", 75, 14, "ZEL_DataInizioM0"},
};

TEST_F(SchemaFiles, ColumnsMatchTheStoredLayouts) {
    std::map<DatabaseKind, db::ConnectionPtr> conns;
    // One file and one connection per kind, made up front and shared by both loops, because
    // creating the same kind again in this folder would throw.
    for (DatabaseKind kind : kAllKinds) conns[kind] = create(kind);
    for (const Expected& e : kSpotChecks) {
        SCOPED_TRACE(std::string(e.table) + "." + e.column + " in the " + kindName(e.kind) + " database");
        // Without this flag a missing column, or a missing table with its empty list, would pass:
        // the loop would end without having checked anything.
        bool found = false;
        for (const auto& [name, info] : storedColumns(*conns[e.kind], QString::fromLatin1(e.table))) {
            // This comparison respects case, so a column stored with other capitals counts as not
            // found.
            if (name != QLatin1String(e.column)) continue;
            found = true;
            EXPECT_EQ(info.type.toStdString(), e.type);
        }
        EXPECT_TRUE(found);
    }
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(std::string(s.table) + " in the " + kindName(s.kind) + " database");
        const auto stored = storedColumns(*conns[s.kind], QString::fromLatin1(s.table));
        // Stops the test before the index below can go out of range. It also ends the whole test,
        // so the shapes after a wrong count are not checked in that run.
        ASSERT_EQ(stored.size(), s.count);
        EXPECT_EQ(stored[s.position].first.toStdString(), s.columnAt);
    }
}

// Writes the same number into a FLOAT and a DOUBLE column and reads both back, to show that the
// declared type decides the kind and precision of what is read.
TEST_F(SchemaFiles, DeclaredTypesReadBackWithTheirKinds) {
    auto conn = create(DatabaseKind::Internal);
    conn->exec(QStringLiteral("INSERT INTO VOR_InteressiR (TIR_DataRuriridomento, TIR_PInteresse, TIR_PInteresse1, "
                              "TIR_IDTestata) VALUES (?, ?, ?, ?)"),
               {vb::Date::fromYmd(2001, 1, 1), 5.1, 5.1, 7});
    db::Query q = conn->query(QStringLiteral(
        "SELECT TIR_DataRuriridomento, TIR_PInteresse, TIR_PInteresse1, TIR_IDTestata FROM VOR_InteressiR"));
    // The kinds and values below are those of the current row, so there must be one.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.columnKind(0), db::ColumnKind::Date);
    EXPECT_EQ(q.columnKind(1), db::ColumnKind::Single);
    EXPECT_EQ(q.columnKind(2), db::ColumnKind::Double);
    EXPECT_EQ(q.columnKind(3), db::ColumnKind::Integer);
    EXPECT_EQ(q.value(0), vb::Variant(vb::Date::fromYmd(2001, 1, 1)));
    // The nearest single to 5.1 is about 5.0999999, which is not equal to the double 5.1. An exact
    // comparison therefore tells the two columns apart: reading this one at double precision would
    // fail here, and narrowing the next one would fail there.
    EXPECT_EQ(q.getDouble(1), vb::Single(5.1));  // the first band's rate is single precision
    EXPECT_EQ(q.getDouble(2), 5.1);              // the further bands are double here
}

// SQLite's = respects case unless a collation says otherwise, and the query names none. The match
// of 'abc' with 'ABC' must therefore come from how the two columns are declared. Both conditions
// sit in one query, so losing it on either column gives a count of 0.
TEST_F(SchemaFiles, CodesAndDescriptionsCompareWithoutCase) {
    auto conn = create(DatabaseKind::Internal);
    conn->exec(QStringLiteral("INSERT INTO VOR_Causali (Codice, Descrizione) VALUES ('ABC', 'Bonifico')"));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM VOR_Causali WHERE Codice = 'abc' AND "
                                          "Descrizione = 'BONIFICO'"))
                  .toInt(),
              1);
}

TEST_F(SchemaFiles, EveryFileRecordsItsStructureVersion) {
    struct Case {
        DatabaseKind kind;
        const char* text;
        vb::Date date;
    };
    // Typed here and not taken from schema::currentVersion, so raising a structure version means
    // changing this table too.
    const Case cases[] = {
        {DatabaseKind::Internal, "1.1", vb::Date::fromYmd(2011, 3, 6)},
        {DatabaseKind::Account, "1.2", vb::Date::fromYmd(2012, 6, 1)},
        {DatabaseKind::Mortgage, "1.0", vb::Date::fromYmd(2006, 8, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kindName(c.kind));
        auto conn = create(c.kind);
        db::Query q = conn->query(QStringLiteral(
            "SELECT Codice, Descrizione, Attivo, DataRuriridomento, BAS_Tipo, BAS_Numerico, BAS_Boolean, BAS_Testo "
            "FROM VOR_TabKeys WHERE Codice = 'BADSI08'"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.getText(0), QStringLiteral("BADSI08"));
        // The blank at the end belongs to the stored text.
        EXPECT_EQ(q.getText(1), QStringLiteral("Numero di Versione Data Base "));
        EXPECT_EQ(q.value(2), vb::Variant(true));
        EXPECT_EQ(q.getDate(3), c.date);
        EXPECT_EQ(q.getInt(4), 2);
        EXPECT_EQ(q.getDouble(5), 0.0);
        EXPECT_EQ(q.value(6), vb::Variant(false));
        EXPECT_EQ(q.getText(7), QLatin1String(c.text));
        // The key must be stored once: a second BADSI08 row would leave it open which version a
        // reader gets.
        EXPECT_FALSE(q.next());
        // As the start-up checks and the database open read it.
        EXPECT_EQ(modVORComune::Chiave_Leggi(*conn, QStringLiteral("BADSI08"), modVORComune::KeyText),
                  vb::Variant(QString::fromLatin1(c.text)));
        // The same key read with KeyText gives BAS_Testo and with KeyDate gives DataRuriridomento:
        // one row carries both the version and its date.
        EXPECT_EQ(modVORComune::Chiave_Leggi(*conn, QStringLiteral("BADSI08"), modVORComune::KeyDate),
                  vb::Variant(c.date));
    }
}

TEST_F(SchemaFiles, InternalDatabaseComesWithHeaderRowRatesMaskAndCatalogueRows) {
    auto conn = create(DatabaseKind::Internal);
    // Counted first without conditions and then with them. Both counts being 1 means there is a
    // single header row and that it is the blank one; the second alone would miss an extra row
    // with other contents.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM VOR_HReports")).toInt(), 1);
    // The checked texts hold one blank, neither empty nor NULL, the number and the flag are 0, and
    // the start date is NULL.
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM VOR_HReports WHERE RagioneSocialeAzi = ' ' AND "
                                          "Studio09 = ' ' AND DisponibileX20 = ' ' AND DisponibileY20 = 0 AND "
                                          "Divisa = 0 AND DataInizio IS NULL"))
                  .toInt(),
              1);
    EXPECT_EQ(modVORComune::Chiave_Leggi(*conn, QStringLiteral("BAFMT03"), modVORComune::KeyText),
              vb::Variant(QStringLiteral("##0.###0")));
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM VOR_TabKeys WHERE Codice = 'BADSI11'")).toInt(), 0)
        << "a missing program version makes the first start load the standard data";

    // The launcher's groups that no upgrade step registers, each with one active row.
    for (const char* group : {"VOR_CAUSALI", "VOR_INTERESSI", "VOR_ELABORAZIONEDC", "VOR_SCALAREDC"}) {
        // Matches on Codice, the group, and expects exactly one row. Testing for <> 0 accepts
        // whatever nonzero value stands for true.
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM VOR_Reports WHERE Codice = ? AND Attivo <> 0"),
                               {QString::fromLatin1(group)})
                      .toInt(),
                  1)
            << group;
    }
    // Names the upgrade registers stay its own: a delivered row under one of them
    // would be moved to the upgrade's group.
    for (const char* report : {"VOR_INTERESSI01", "VOR_INTERESSI02", "VOR_RIEPILOGO01", "VOR_ELABORAZIONEDC01",
                               "VOR_MOVIMENTI01", "VOR_MOVIMENTI09", "ZEL_PIANOAMMORTAMENTO01", "VOR_FIDI",
                               "VOR_CMS01", "VOR_MASSIMOSCOPERTO"}) {
        // Matches on Rpt_Rapporto, the report's own name, where the loop above matched on the
        // group, and counts inactive rows too.
        EXPECT_EQ(conn->scalar(QStringLiteral("SELECT count(*) FROM VOR_Reports WHERE Rpt_Rapporto = ?"),
                               {QString::fromLatin1(report)})
                      .toInt(),
                  0)
            << report;
    }
    db::Query q = conn->query(QStringLiteral(
        "SELECT Rpt_F0T, Rpt_F1T, Rpt_F2T, Rpt_F9T, Rpt_Gruppo, Rpt_Printer, Rpt_ODisplay, Rpt_Copie "
        "FROM VOR_Reports WHERE Codice = 'VOR_INTERESSI'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.getInt(0), 0);   // header row: internal database
    EXPECT_EQ(q.getInt(1), 1);   // the conditions: account database
    EXPECT_EQ(q.getInt(2), -1);  // no further tables
    EXPECT_EQ(q.getInt(3), -1);
    // The group and printer left unset hold one blank, not an empty text.
    EXPECT_EQ(q.getText(4), QStringLiteral(" "));
    EXPECT_EQ(q.getText(5), QStringLiteral(" "));
    EXPECT_EQ(q.value(6), vb::Variant(true));
    EXPECT_EQ(q.getInt(7), 1);
}

// The fourth text given to insertReport has ten characters, one for each of Rpt_F0T to Rpt_F9T: a
// digit is stored as its number and N as -1. The codes are stored in capitals and the description
// without its outer blanks.
TEST_F(SchemaFiles, ReportSourcesFollowTheirCharacters) {
    auto conn = create(DatabaseKind::Internal);
    schema::insertReport(*conn, {"vor_prova", "vor_prova01", "  Prova  ", "01001NNNNN"}, vb::Date::fromYmd(2024, 5, 10));
    db::Query q = conn->query(QStringLiteral(
        "SELECT Codice, Rpt_Rapporto, Descrizione, Rpt_F0T, Rpt_F1T, Rpt_F2T, Rpt_F3T, Rpt_F4T, Rpt_F5T, Rpt_F9T "
        "FROM VOR_Reports WHERE Rpt_Rapporto = 'VOR_PROVA01'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.getText(0), QStringLiteral("VOR_PROVA"));
    EXPECT_EQ(q.getText(1), QStringLiteral("VOR_PROVA01"));
    EXPECT_EQ(q.getText(2), QStringLiteral("Prova"));
    // From "01001NNNNN": characters 0 to 5 are 0, 1, 0, 0, 1, N and give 0, 1, 0, 0, 1, -1; the
    // last -1 is character 9. The query skips Rpt_F6T to Rpt_F8T, so entry i stands for result
    // column 3 + i and entry 6 for Rpt_F9T.
    const long long sources[] = {0, 1, 0, 0, 1, -1, -1};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(q.getInt(3 + i), sources[i]) << "column " << 3 + i;
}

// A deleted highest id is never given again, in every table that numbers its rows.
TEST_F(SchemaFiles, CountersNeverReuseADeletedHighestId) {
    // A plain SQLite row id is the highest one present plus 1, so it would come back after a
    // deletion; AUTOINCREMENT is what remembers the highest id ever given. In an empty table the
    // inserts give 1 and 2, 2 is deleted, and the next must be 3 where a plain row id would give 2
    // again.
    for (DatabaseKind kind : kAllKinds) {
        auto conn = create(kind);
        for (const schema::Table* t : schema::tablesOf(kind)) {
            for (const schema::Column& c : t->columns) {
                // Tables without a counter column have no numbering to check and pass through
                // untouched.
                if (c.kind != schema::Kind::Counter) continue;
                SCOPED_TRACE(std::string(kindName(kind)) + " " + t->name);
                // Works for a table only while each of its columns accepts NULL or has a default,
                // so a required column without one in a numbered table makes this insert fail.
                const QString insert = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QLatin1String(t->name));
                conn->exec(insert);
                conn->exec(insert);
                const long long highest = conn->lastInsertId();
                // Identifiers cannot be bound as parameters, so the table and column names are put
                // into the text and only the id is bound.
                conn->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(t->name), QLatin1String(c.name)),
                           {highest});
                conn->exec(insert);
                EXPECT_EQ(conn->lastInsertId(), highest + 1);
            }
        }
    }
}

TEST_F(SchemaFiles, AnExistingFileIsNotOverwritten) {
    const QString path = m_dir.filePath(QStringLiteral("VOR_DB.MDB"));
    {
        // The block closes the file, which writes its bytes out, before createDatabase looks at
        // the path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    EXPECT_THROW(schema::createDatabase(path, DatabaseKind::Internal), vb::Error);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The error alone would not be enough, since it could be raised after the file had been
    // emptied; the bytes show that it was left alone.
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
}

// The opposite rule from createDatabase: createProgramDatabases replaces what it finds under the
// three program names, even a file that is no database.
TEST_F(SchemaFiles, ProgramFolderGetsFreshFilesInPlaceOfOldOnes) {
    const QString folder = m_dir.filePath(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile old(QDir(folder).filePath(QStringLiteral("VOR_DB.MDB")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an old file");
    }
    schema::createProgramDatabases(folder);
    QStringList files = QDir(folder).entryList(QDir::Files);
    files.sort();
    // The complete list, so a working file left behind under a visible name would fail as well.
    // Hidden files are not listed.
    EXPECT_EQ(files, (QStringList{QStringLiteral("VOR_DB.MDB"), QStringLiteral("VOR_DW.MDB"), QStringLiteral("ZEL_DW.MDB")}));
    for (DatabaseKind kind : kAllKinds) {
        // Opening each file and reading its version shows that the old text was replaced by a real
        // database. The connection ends with each pass, so none is held when the files are
        // replaced below.
        auto conn = db::Connection::open(QDir(folder).filePath(QString::fromLatin1(schema::programFileName(kind))));
        EXPECT_EQ(modVORComune::Chiave_Leggi(*conn, QStringLiteral("BADSI08"), modVORComune::KeyText),
                  vb::Variant(QString::fromLatin1(schema::currentVersion(kind).text)));
    }
    // Running again replaces them.
    schema::createProgramDatabases(folder);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
}

}  // namespace
