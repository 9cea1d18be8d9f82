/*
 * Checks how the standard tables (movement types, withholding rates, interest series) are filled
 * from code and from the shipped CSV, using a real database and a scripted prompt that records the
 * boxes. The fixture copies the data file into a program folder and fixes the day. Tests then
 * reload, either directly or through the start-up checks, and compare whole table contents as
 * text. Later tests put in faults with triggers, dropped tables or altered files, to pin down
 * which rows, checksum and program version survive. The recorded checksum ties them together: it
 * decides whether the next start reloads and whether the file's dates may be used.
 */
#include "common/message_box.h"
#include "common/program_folder.h"
#include "engine/rate_loading.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt_double.h"
#include "reference/standard_data.h"
#include "reference/standard_series.h"
#include "schema/columns.h"
#include "shell/modVORMain.h"
#include "shell/startup_checks.h"
#include "shell/services.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

namespace TM = schema::VOR_TipoMovimenti;
namespace RF = schema::VOR_Ritenute;
namespace T = schema::VOR_InteressiT;
namespace R = schema::VOR_InteressiR;
namespace K = schema::VOR_TabKeys;

// The tests run on the real data file, so editing it changes the expected figures here: the counts
// in kKnownRows, the total 1583, the 893 missing values, the 168 of TASSO_14 and the seven series
// listed as incomplete.
const QString kShippedFile = QStringLiteral(VOR_SOURCE_DIR "/data/TASSI_STANDARD.CSV");

// Counts line breaks, not records, so a line appended to a file that ends in a break has the
// number shippedLines() + 1. Returns -1 if the file cannot be opened.
int shippedLines() {
    QFile f(kShippedFile);
    return f.open(QIODevice::ReadOnly) ? static_cast<int>(f.readAll().count('\n')) : -1;
}

// Rows written for each series by the shipped file: the dates whose value is known.
const std::pair<const char*, int> kKnownRows[] = {
    {"TASSO_03", 118}, {"TASSO_19", 118}, {"TASSO_05", 117}, {"TASSO_20", 117}, {"TASSO_02", 80},
    {"TASSO_21", 80},  {"TASSO_18", 80},  {"TASSO_22", 80},  {"TASSO_04", 79},  {"TASSO_23", 79},
    {"TASSO_01", 118}, {"TASSO_06", 119}, {"TASSO_07", 89},  {"TASSO_08", 25},  {"TASSO_09", 13},
    {"TASSO_10", 79}, {"TASSO_11", 11}, {"TASSO_12", 11}, {"TASSO_13", 16}, {"TASSO_14", 10},
    {"TASSO_15", 10}, {"TASSO_16", 34}, {"TASSO_24", 33}, {"TASSO_17", 34}, {"TASSO_25", 33},
};

// A program folder with the shipped data file, and rows left by someone else in the
// movement types and withholding rates, which the reload replaces.
class StandardData : public ::testing::Test {
public:
    // The day is fixed because the reload stamps it on movement types and series headers, which
    // the tests compare as the text 05/03/2024. The data folder has to exist before the copy,
    // since QFile::copy creates no folders. The old rows take ids 9 and 7, outside the standard 1
    // to 8 and 1 to 2, so a reload that only overwrote matching ids would leave them visible.
    void SetUp() override {
        vb::setFixedToday(vb::Date::fromYmd(2024, 3, 5));
        QDir(program.path()).mkpath(QStringLiteral("data"));
        ASSERT_TRUE(QFile::copy(kShippedFile, dataFile()));
        interno().exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (9, 'OLD')").arg(TM::name, TM::TIM_ID, TM::Codice));
        interno().exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (7, 'RIF_OLD')").arg(RF::name, RF::CRF_ID, RF::Codice));
    }
    void TearDown() override {
        // The fixed day is global state, not part of the fixture, so it must be released here or
        // it would carry over into later tests.
        vb::setFixedToday(std::nullopt);
    }

    QString dataFile() const { return modVORTabelle::standardDataFile(program.path()); }
    void writeDataFile(const QString& text) const {
        QFile f(dataFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }

    static db::Connection& interno() { return *support::Ambiente().ConnInterno(); }
    // Turns each record into one string with its fields joined by a bar, so a whole table compares
    // as a list. A null field and an empty one both come out as nothing between bars: the row 9,
    // OLD with three unset columns reads 9|OLD|||.
    static QStringList rows(const QString& sql) {
        QStringList out;
        db::Query q = interno().query(sql);
        while (q.next()) {
            QStringList fields;
            for (int i = 0; i < q.columnCount(); ++i)
                fields << q.value(i).toString();
            out << fields.join('|');
        }
        return out;
    }
    static QStringList tipi() {
        return rows(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 ORDER BY %1")
                        .arg(TM::TIM_ID, TM::Codice, TM::Descrizione, TM::Attivo, TM::DataRuriridomento, TM::name));
    }
    static QStringList ritenute() {
        return rows(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 ORDER BY %1")
                        .arg(RF::CRF_ID, RF::Codice, RF::Descrizione, RF::DataRuriridomento, RF::Attivo,
                             RF::CRF_PRitenuta, RF::name));
    }
    // id|code|description|kind|active|date, by id.
    static QStringList testate() {
        return rows(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6 FROM %7 ORDER BY %1")
                        .arg(T::TIN_ID, T::Codice, T::Descrizione, T::TIN_Tipo, T::Attivo, T::DataRuriridomento,
                             T::name));
    }
    // Takes every column, ids included, so rows deleted and written again with the same rates but
    // new ids would still show as a difference.
    static QStringList righe() {
        return rows(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(R::name, R::TIR_ID));
    }
    static long long idOf(const char* code) {
        return interno()
            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(T::TIN_ID, T::name, T::Codice), {code})
            .toLongLong();
    }
    static long long rowCount(long long header) {
        return interno()
            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(R::name, R::TIR_IDTestata), {header})
            .toLongLong();
    }
    // Adds a header dated 01/01/2001 with the given number of rate rows at 7.5, one on the first
    // of each month of 2001: three rates give 01/01, 01/02 and 01/03. The count must not exceed
    // 12, because it is used as the month.
    static long long addHeader(const char* code, const char* title, int kind, bool active, int rates) {
        interno().exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5, %6) VALUES (?, ?, ?, ?, ?)")
                           .arg(T::name, T::Codice, T::Descrizione, T::TIN_Tipo, T::Attivo, T::DataRuriridomento),
                       {code, title, kind, active, vb::Date::fromYmd(2001, 1, 1)});
        // Read before the rate rows go in, as each of those inserts would replace the last
        // inserted id.
        const long long id = interno().lastInsertId();
        for (int i = 0; i < rates; ++i)
            interno().exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                               .arg(R::name, R::TIR_IDTestata, R::TIR_DataRuriridomento, R::TIR_PInteresse),
                           {id, vb::Date::fromYmd(2001, 1 + i, 1), 7.5});
        return id;
    }
    // Runs the reload of the series directly, with the scripted prompt and this folder's file, and
    // hands back its result. Tests that need the movement types and withholding rates as well call
    // Tabelle_Standard, which finds its connection, prompt and file by itself.
    modVORTabelle::ReloadResult reload() {
        return modVORTabelle::reloadStandardData(interno(), scripted, dataFile());
    }

    fixture::ProgramFolder program;
    prompt::ScriptedPrompt scripted;
    // Declared after scripted because it holds a reference to it: members are built in this order
    // and destroyed in reverse, so the prompt outlives its installation.
    prompt::ScriptedPrompt::Installer use{scripted};
};

// The expected rows in the format of tipi(): id, code, description, active, date. The date is the
// fixed day, and COC is the one inactive type.
const QStringList kTipi = {
    "1|MGE|Movimento Generico|True|05/03/2024",
    "2|COB|Competenze Bancarie|True|05/03/2024",
    "3|SPE|Spese|True|05/03/2024",
    "4|AIN|Competenze Altri Rapporti|True|05/03/2024",
    "5|SAI|Saldi Intermedi|True|05/03/2024",
    "6|COC|Competenze Calcolate|False|05/03/2024",
    "7|CMS|Commissione Massimo Scoperto|True|05/03/2024",
    "8|CBX|Competenze Dettagliate|True|05/03/2024",
};
// In the format of ritenute(). Unlike the movement types, these rows carry dates of their own, so
// they do not depend on the fixed day.
const QStringList kRitenute = {
    "1|RIF_01|Rit.Fis. DPR 600 Art. 26 29/09/1|01/01/1974|True|30",  // cut to 32 characters
    "2|RIF_02|Rit.Fis. DL 323 20/06/1996|20/06/1996|True|27",
};

}  // namespace

// Besides the new contents, the equality with the full lists proves that the old rows 9 and 7 are
// gone. Boxes are allowed as long as they are informational, since the shipped file has gaps and
// its summary is expected.
TEST_F(StandardData, TheReloadReplacesTheMovementTypesAndWithholdingRates) {
    modVORTabelle::Tabelle_Standard();
    EXPECT_EQ(tipi(), kTipi);
    EXPECT_EQ(ritenute(), kRitenute);
    modVORTabelle::Tabelle_Standard();  // again: the same rows, not twice
    EXPECT_EQ(tipi(), kTipi);
    // Only the summary of the missing values is shown.
    for (const auto& box : scripted.messages())
        EXPECT_EQ(box.icon, prompt::Icon::Information) << box.text.toStdString();
}

TEST_F(StandardData, OnAnEmptyHeaderTableAllSeriesAreCreatedInLoaderOrder) {
    const modVORTabelle::ReloadResult result = reload();
    const QStringList headers = testate();
    ASSERT_EQ(headers.size(), 25);
    long long previous = 0;
    // Three lists run in parallel here by index: kKnownRows, standardSeries() and the result's
    // serie. Reordering one of them without the others breaks this test.
    for (std::size_t i = 0; i < std::size(kKnownRows); ++i) {
        const auto& [code, known] = kKnownRows[i];
        SCOPED_TRACE(code);
        const modVORTabelle::SeriesHeader& h = modVORTabelle::standardSeries()[i];
        EXPECT_STREQ(h.codice, code);
        const long long id = idOf(code);
        EXPECT_GT(id, previous);  // ascending in the order written
        previous = id;
        EXPECT_EQ(rowCount(id), known);
        EXPECT_EQ(result.serie[i].id, id);
        EXPECT_EQ(result.serie[i].righe, known);
        // Kind 1 for the thirteen category series, 2 for the reference rates; only the
        // personal loans and the two mortgage averages inactive.
        const QString name = QString::fromLatin1(code);
        const bool inactive = name == "TASSO_01" || name == "TASSO_06" || name == "TASSO_07";
        // Each arg call fills the lowest markers still open: the id takes %1, the pair takes %2
        // and %3, then kind and active follow. The first thirteen entries, TASSO_03 to TASSO_07,
        // expect kind 1 and the remaining twelve kind 2.
        EXPECT_TRUE(headers.contains(QStringLiteral("%1|%2|%3|%4|%5|05/03/2024")
                                         .arg(id)
                                         .arg(name, QString::fromUtf8(h.descrizione))
                                         .arg(i < 13 ? 1 : 2)
                                         .arg(inactive ? "False" : "True")));
    }
    // The sum of the counts in kKnownRows: dates without a value are not written as rate rows.
    EXPECT_EQ(result.righe(), 1583);
    // The euro sign lies outside Latin-1, so this description would come back damaged if it were
    // decoded as anything but UTF-8 on its way to the table.
    EXPECT_EQ(rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'TASSO_05'").arg(T::Descrizione, T::name, T::Codice)),
              QStringList{QStringLiteral("C/C con apertura di credito fino a 5.000 €")});
    // Every rate row is one band with limit 0 and no CMS.
    EXPECT_EQ(interno()
                  .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 0 AND %3 = 0 AND %4 = 0 AND %5 = 0 AND "
                                         "%6 = 0 AND %7 = 0 AND %8 = 0 AND %9 = 0")
                              .arg(R::name, R::TIR_VEInteresse, R::TIR_VLInteresse, R::TIR_PCMS, R::TIR_PInteresse1,
                                   R::TIR_PInteresse2, R::TIR_PInteresse3, R::TIR_PCMS3)
                              .arg(R::TIR_VLInteresse3))
                  .toLongLong(),
              1583);
}

// Standard headers are matched by code without regard to case. The header added as tasso_12 keeps
// its id but gets the standard code, title, kind, active flag and date, and its three rows give
// way to the eleven of the file. A code that is not standard keeps its header and rows untouched.
TEST_F(StandardData, ExistingHeadersKeepTheirIdsAndOtherTablesKeepTheirRows) {
    // A standard header the user changed, with rows of its own, and a table of the user's.
    const long long euribor = addHeader("tasso_12", "Mia Euribor", 1, false, 3);
    const long long own = addHeader("MIA_TABELLA", "Tabella dello studio", 2, true, 4);
    reload();
    EXPECT_EQ(idOf("TASSO_12"), euribor);
    EXPECT_TRUE(testate().contains(QStringLiteral("%1|TASSO_12|Tassi EuRibor 1 mese (coef. 365)|2|True|05/03/2024").arg(euribor)));
    EXPECT_EQ(rowCount(euribor), 11);
    EXPECT_EQ(rowCount(own), 4);
    EXPECT_TRUE(testate().contains(QStringLiteral("%1|MIA_TABELLA|Tabella dello studio|2|True|01/01/2001").arg(own)));

    // Again: the same headers and ids, the same counts.
    const QStringList headers = testate();
    // Moving the day on by one makes the second reload visible: the standard headers must now
    // carry 06/03/2024, while everything else in them stays equal.
    vb::setFixedToday(vb::Date::fromYmd(2024, 3, 6));
    const modVORTabelle::ReloadResult again = reload();
    QStringList expected = headers;
    // The user's own header is dated 01/01/2001, so the replacement passes it by and the
    // comparison also demands that its line has not changed.
    expected.replaceInStrings(QStringLiteral("05/03/2024"), QStringLiteral("06/03/2024"));
    EXPECT_EQ(testate(), expected);
    EXPECT_EQ(again.righe(), 1583);
    // The file's rows once, plus the four of the user's table: a second reload replaces the
    // standard rows and does not add to them.
    EXPECT_EQ(interno().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(R::name)).toLongLong(), 1583 + 4);
}

TEST_F(StandardData, StoredRatesReadBackAsSingles) {
    reload();
    const auto stored = [](const char* code, int y, int m, int d) {
        return interno()
            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
                        .arg(R::TIR_PInteresse, R::name, R::TIR_IDTestata, R::TIR_DataRuriridomento),
                    {idOf(code), vb::Date::fromYmd(y, m, d)})
            .toDouble();
    };
    const double raised = stored("TASSO_19", 1997, 4, 1);  // 13.19 raised by half
    // 13.19 times 1.5 is 19.785, but a single cannot hold that exactly and reads back as a nearby
    // double, so it is rounded to three decimals before the exact comparison. The checks below
    // convert the expected value to a single instead.
    EXPECT_EQ(std::round(raised * 1000) / 1000, 19.785);
    EXPECT_EQ(stored("TASSO_19", 2011, 7, 1), vb::Single(15.5875));  // unchanged, nearest single
    EXPECT_EQ(stored("TASSO_06", 1997, 1, 1), vb::Single(10.289));
    EXPECT_EQ(stored("TASSO_12", 2000, 1, 1), vb::Single(3.182));

    // Through the engine's lookup: the row in force on a day between rows.
    const struct {
        const char* code;
        vb::Date day;
        double rate;
    } cases[] = {
        {"TASSO_19", vb::Date::fromYmd(2011, 6, 15), 13.635},  // the last raised threshold
        {"TASSO_20", vb::Date::fromYmd(2002, 5, 15), 18.06},   // no row of 01/04/2002
        {"TASSO_23", vb::Date::fromYmd(2002, 5, 15), 11.67},
        {"TASSO_08", vb::Date::fromYmd(1980, 6, 1), 5},
        {"TASSO_08", vb::Date::fromYmd(2015, 6, 1), 0.5},     // the legal rate of 2015
        {"TASSO_03", vb::Date::fromYmd(2009, 2, 10), 9.12},   // an average of 2009
        {"TASSO_19", vb::Date::fromYmd(2009, 5, 15), 12.93},  // and its threshold, 8.62 raised by half
        {"TASSO_10", vb::Date::fromYmd(2020, 6, 1), 0},  // a zero rate is a value: not the 0.05 of 2014
    };
    // The row in force is the latest one dated on or before the day. For TASSO_20 on 15/05/2002
    // there is no row of 01/04/2002, so the lookup has to reach further back and still find 18.06.
    // In the same way, a date without a value must leave the earlier rate in force.
    for (const auto& c : cases) {
        const engine::RateTable table =
            engine::readRateTable(static_cast<int>(idOf(c.code)), engine::RateSources{&interno(), nullptr});
        const engine::RateRow* row = table.inForce(c.day);
        // An assertion, not an expectation, because the next line dereferences the row and the
        // lookup may find none.
        ASSERT_TRUE(row) << c.code;
        // The tolerance absorbs the storage as singles: near 18 neighbouring singles lie about
        // 0.000002 apart, well inside 0.00001, while rates that differ in the second decimal are
        // still told apart.
        EXPECT_NEAR(row->terms.rate[0], c.rate, 1e-5) << c.code << " " << c.day;
    }
}

TEST_F(StandardData, TheSummaryListsTheIncompleteSeries) {
    const modVORTabelle::ReloadResult result = reload();
    const auto boxes = scripted.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, prompt::Icon::Information);
    EXPECT_EQ(boxes[0].title, QStringLiteral("VOR"));
    const QStringList lines = boxes[0].text.split(QStringLiteral("\r\n"));
    // Guards the reads of the first and last line below, and asks for at least one series between
    // them.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.front(), QStringLiteral("Tabelle Tassi Standard incomplete"));
    EXPECT_EQ(lines.back(), QStringLiteral("Vedere il file ") + QDir::toNativeSeparators(dataFile()));
    EXPECT_TRUE(lines.contains(QStringLiteral("TASSO_14: 168 date senza valore")));
    EXPECT_EQ(lines.filter(QStringLiteral("TASSO_08")).size(), 0);  // complete
    EXPECT_EQ(lines.filter(QStringLiteral("TASSO_03")).size(), 0);  // complete
    EXPECT_EQ(lines.size(), 2 + 7);  // only the prime, discount and interbank rates have gaps
    int missing = 0;
    for (const auto& s : result.serie)
        missing += s.mancanti;
    // Gaps summed over all series, of which TASSO_14 alone has 168. Together with the 1583 rows
    // written, this accounts for the dates of the file with and without a value.
    EXPECT_EQ(missing, 893);

    // A file without gaps: no box.
    writeDataFile(QStringLiteral("TASSO_08;21/04/1942;5;0;G\nTASSO_08;16/12/1990;10;0;G\n"));
    scripted.clear();
    EXPECT_TRUE(reload().completa());
    EXPECT_TRUE(scripted.calls().empty());
}

// Each case starts from a good earlier load, damages one thing, forces a reload through the
// start-up checks and then expects the four tables, the program version and the checksum to be
// exactly as before. The boxes are compared in full and in order.
TEST_F(StandardData, AFailedReloadLeavesEveryTableAndTheProgramVersionAsTheyWere) {
    const struct {
        const char* what;
        std::function<void(StandardData&)> arrange;
        std::vector<std::pair<const char*, QString>> boxes;  // the boxes shown, in order: title, text
    } cases[] = {
        // Faults on the shared connection only: a trigger stored in the file stops the checks.
        {"the data file's checksum refused",
         [](StandardData&) {
             interno().exec(QStringLiteral("CREATE TEMP TRIGGER t BEFORE UPDATE ON %1 WHEN NEW.%2 = 'BADSI31' "
                                           "BEGIN SELECT RAISE(ABORT, 'chiave rifiutata'); END")
                                .arg(K::name, K::Codice));
         },
         {{"VOR", QStringLiteral("Si è verificato un errore in Caricamento Tabelle Tassi Standard\r\nErrore: 80040E2F\r\n"
                                 "chiave rifiutata\nIstruzione: UPDATE VOR_TabKeys SET DataRuriridomento = ?, "
                                 "BAS_Testo = ? WHERE rowid = ?")},
          {"VOR Splash", QStringLiteral("Attenzione !!\r\nErrore 2147749423 chiave rifiutata\nIstruzione: UPDATE "
                                        "VOR_TabKeys SET DataRuriridomento = ?, BAS_Testo = ? WHERE rowid = ?")}}},
        {"a bad line in the data file",
         [](StandardData& t) {
             // The decimal comma is the fault, as the file uses a point. The line goes at the end,
             // so the expected message names line shippedLines() + 1. The file closes when the
             // lambda returns, which puts the text on disk before the start reads it.
             QFile f(t.dataFile());
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("TASSO_25;01/01/2014;1,5;0;\n");
         },
         {{"VOR Splash", QStringLiteral("Attenzione !!\r\nErrore 13 Tabelle Tassi Standard: file %1, riga %2: valore "
                                        "non numerico \"1,5\" (cifre e punto decimale)")
              .arg(QDir::toNativeSeparators(dataFile()))
              .arg(shippedLines() + 1)}}},
    };
    // Standard rows of an earlier reload, and the program version recorded then.
    reload();
    interno().exec(QStringLiteral("UPDATE %1 SET %2 = '1.0' WHERE %3 = 'BADSI11'").arg(K::name, K::BAS_Testo, K::Codice));
    // The update above changes nothing if no version row exists, so one is inserted in that case.
    // Either way the version reads 1.0 afterwards.
    if (interno().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 'BADSI11'").arg(K::name, K::Codice)).toLongLong() == 0)
        interno().exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES ('BADSI11', '1.0', ?)")
                           .arg(K::name, K::Codice, K::BAS_Testo, K::DataRuriridomento),
                       {vb::Date::fromYmd(2010, 1, 1)});
    const QString programVersion =
        QStringLiteral("SELECT * FROM %1 WHERE %2 = 'BADSI11'").arg(K::name, K::Codice);
    const QStringList recorded = rows(programVersion);
    // The order of the snapshots matters, as they are compared by index below: movement types,
    // withholding rates, headers, rate rows.
    const QStringList before[] = {tipi(), ritenute(), testate(), righe()};
    ASSERT_EQ(before[3].size(), 1583);
    // The checksum of another file, kept by the earlier reload.
    interno().exec(QStringLiteral("UPDATE %1 SET %2 = 'earlier' WHERE %3 = 'BADSI31'").arg(K::name, K::BAS_Testo, K::Codice));
    ASSERT_EQ(modVORTabelle::loadedChecksum(interno()), "earlier");

    // From here on this local hides the fixture's reload(), which has already done its work above.
    const auto reload = shell::services::Tabelle_Standard.replace(modVORTabelle::Tabelle_Standard);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous case. On the first pass there is no trigger yet, hence IF EXISTS,
        // and the data file is removed first because QFile::copy does not overwrite.
        interno().exec(QStringLiteral("DROP TRIGGER IF EXISTS t"));
        QFile::remove(dataFile());
        ASSERT_TRUE(QFile::copy(kShippedFile, dataFile()));
        c.arrange(*this);
        scripted.clear();
        modVORMain::shared().nFlUpdateDB = 1;  // forced, whatever the recorded version
        modVORVersione::Avvio_Verifica({});

        const auto boxes = scripted.messages();
        // Stops the test on a different number of boxes, since the loop below indexes the expected
        // ones by the position of the shown ones.
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i)
            EXPECT_EQ(fixture::shown(boxes[i]), fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK,
                                                               QString::fromLatin1(c.boxes[i].first), c.boxes[i].second));
        EXPECT_EQ(tipi(), before[0]);
        EXPECT_EQ(ritenute(), before[1]);
        EXPECT_EQ(testate(), before[2]);
        EXPECT_EQ(righe(), before[3]);
        EXPECT_EQ(rows(programVersion), recorded);
        EXPECT_EQ(modVORTabelle::loadedChecksum(interno()), "earlier");
    }
}

// A writer that fails shows its box and leaves its own table or series as it was; the
// reload goes on with the next, the start goes on, and the cleared checksum has the next
// start load the file again.
TEST_F(StandardData, AFailingWriterLeavesItsTableOrSeriesAsItWasAndTheReloadGoesOn) {
    reload();
    interno().exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 'BADSI11'").arg(K::name, K::Codice));
    interno().exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES ('BADSI11', '1.0', ?)")
                       .arg(K::name, K::Codice, K::BAS_Testo, K::DataRuriridomento),
                   {vb::Date::fromYmd(2010, 1, 1)});
    // Taken once and written into the trigger of the last case. It stays valid through all the
    // passes because a reload keeps the ids of existing headers.
    const long long euribor3 = idOf("TASSO_14");
    // Each case refuses one statement of one writer. The last trigger lets four rows of TASSO_14
    // in and refuses the fifth, when the count is already 4: by then the series is half replaced,
    // so its ten old rows can only be there if that work is undone.
    const struct {
        const char* what;
        QString trigger;
        QString box;              // the writer's box, up to the refusal
        QString statement;        // the statement refused
        QString after;            // the box after the refusal
        const char* serie;        // the series left as it was, or none
        bool tipi, ritenute;      // the table left as it was
    } cases[] = {
        {"a movement type refused",
         QStringLiteral("BEFORE INSERT ON %1 WHEN NEW.%2 = 'COC'").arg(TM::name, TM::Codice),
         QStringLiteral("Si è verificato un errore in Caricamento Tabella Tipo Movimento COC\r\n"),
         QStringLiteral("INSERT INTO VOR_TipoMovimenti (TIM_ID, Codice, Descrizione, Attivo, DataRuriridomento) "
                        "VALUES (?, ?, ?, ?, ?)"),
         QString(), nullptr, true, false},
        {"a withholding rate refused",
         QStringLiteral("BEFORE INSERT ON %1 WHEN NEW.%2 = 'RIF_02'").arg(RF::name, RF::Codice),
         QStringLiteral("Si è verificato un errore in Caricamento Tabella Ritenute Fiscali RIF_02\r\n"),
         QStringLiteral("INSERT INTO VOR_Ritenute (CRF_ID, Codice, Descrizione, DataRuriridomento, Attivo, "
                        "CRF_PRitenuta) VALUES (?, ?, ?, ?, ?, ?)"),
         QString(), nullptr, false, true},
        {"a header refused",
         QStringLiteral("BEFORE UPDATE ON %1 WHEN NEW.%2 = 'TASSO_11'").arg(T::name, T::Codice),
         QStringLiteral("Si è verificato un errore in Caricamento Testata Tabella Interessi TASSO_11\r\n"),
         QStringLiteral("UPDATE VOR_InteressiT SET Codice = ?, Descrizione = ?, Attivo = ?, DataRuriridomento = ?, "
                        "TIN_Tipo = ? WHERE TIN_ID = ?"),
         QString(), "TASSO_11", false, false},
        {"the fifth rate row of a series refused",
         QStringLiteral("BEFORE INSERT ON %1 WHEN NEW.%2 = %3 AND (SELECT count(*) FROM %1 WHERE %2 = NEW.%2) = 4")
             .arg(R::name, R::TIR_IDTestata)
             .arg(euribor3),
         QString(),
         QStringLiteral("INSERT INTO VOR_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse, "
                        "TIR_VEInteresse, TIR_VLInteresse, TIR_PCMS, TIR_PInteresse1, TIR_VEInteresse1, "
                        "TIR_VLInteresse1, TIR_PCMS1, TIR_PInteresse2, TIR_VEInteresse2, TIR_VLInteresse2, "
                        "TIR_PCMS2, TIR_PInteresse3, TIR_VEInteresse3, TIR_VLInteresse3, TIR_PCMS3) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         QStringLiteral("\r\nOperazione: Caricamento Tabelle Tassi Standard"), "TASSO_14", false, false},
    };
    namespace h = shell::services;
    const auto reloadService = h::Tabelle_Standard.replace(modVORTabelle::Tabelle_Standard);
    const auto changedService = h::Tabelle_Standard_Diverse.replace(modVORTabelle::Tabelle_Standard_Diverse);
    const QString programVersion =
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'BADSI11'").arg(K::BAS_Testo, K::name, K::Codice);
    // Counts the rows still bearing the marker title set at the top of each pass: none means the
    // table was rewritten, all of them means it was left alone.
    const auto oldTitles = [](const QString& column, const char* table) {
        return interno()
            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 'vecchio'").arg(QLatin1String(table), column))
            .toLongLong();
    };
    // Counts the rows of one series that still have the marker rate. A single holds 99 exactly, so
    // the equality in SQL is reliable.
    const auto staleRates = [](long long header) {
        return interno()
            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ? AND %3 = 99")
                        .arg(R::name, R::TIR_IDTestata, R::TIR_PInteresse),
                    {header})
            .toLongLong();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // What an earlier load left, marked so that a table or series left as it was shows.
        interno().exec(QStringLiteral("UPDATE %1 SET %2 = 'vecchio'").arg(TM::name, TM::Descrizione));
        interno().exec(QStringLiteral("UPDATE %1 SET %2 = 'vecchio'").arg(RF::name, RF::Descrizione));
        interno().exec(QStringLiteral("UPDATE %1 SET %2 = 'vecchio'").arg(T::name, T::Descrizione));
        interno().exec(QStringLiteral("UPDATE %1 SET %2 = 99").arg(R::name, R::TIR_PInteresse));
        // The file matches its checksum at this point and no reload is forced, so the old version
        // number is what makes the start reload. It is set on each pass because the start before
        // it recorded the current one.
        interno().exec(QStringLiteral("UPDATE %1 SET %2 = '1.0' WHERE %3 = 'BADSI11'").arg(K::name, K::BAS_Testo, K::Codice));
        // Created only after the markers are in place: the header case refuses any update of
        // TASSO_11 and would otherwise reject the marking itself.
        interno().exec(QStringLiteral("CREATE TEMP TRIGGER t ") + c.trigger +
                       QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"));
        scripted.clear();
        modVORMain::shared().nFlUpdateDB = 0;
        modVORVersione::Avvio_Verifica({});

        // Only the critical boxes count here, as the reload may also show its informational
        // summary of missing values.
        std::vector<prompt::ScriptedPrompt::Call> critical;
        for (const auto& box : scripted.messages())
            if (box.icon == prompt::Icon::Critical) critical.push_back(box);
        ASSERT_EQ(critical.size(), 1u) << "one box, the writer's: the start goes on";
        // The error the trigger raised (a refused constraint) and the statement it refused; a
        // row's box as the reload words it has no closing line break.
        EXPECT_EQ(critical[0].title, QStringLiteral("VOR"));
        // A table or header writer names its operation before the error, the rate rows after it.
        // For the fifth row c.box is therefore empty and the text begins with Errore and ends with
        // the Operazione line.
        EXPECT_EQ(critical[0].text, c.box + QStringLiteral("Errore: 80040E2F\r\nrifiutato\nIstruzione: ") +
                                        c.statement + c.after);
        // 8 and 2 are the full sizes of the two tables, so a table whose writer failed must have
        // all its old rows and not just some of them.
        EXPECT_EQ(oldTitles(TM::Descrizione, TM::name), c.tipi ? 8 : 0);
        EXPECT_EQ(oldTitles(RF::Descrizione, RF::name), c.ritenute ? 2 : 0);
        if (!c.tipi) {
            EXPECT_EQ(tipi(), kTipi);
        }
        if (!c.ritenute) {
            EXPECT_EQ(ritenute(), kRitenute);
        }
        for (const auto& [code, known] : kKnownRows) {
            SCOPED_TRACE(code);
            // True for the one series whose writer failed; the two table cases have no series and
            // expect all of them to be rewritten.
            const bool left = c.serie && QLatin1String(code) == QLatin1String(c.serie);
            const long long id = idOf(code);
            EXPECT_EQ(rowCount(id), known);  // never short of a row
            // A series is replaced whole or not at all. For TASSO_14 all ten rows must still be at
            // 99, and the check below wants the old title too, so header and rows are undone
            // together.
            EXPECT_EQ(staleRates(id), left ? known : 0);
            EXPECT_EQ(interno()
                          .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(T::Descrizione, T::name, T::TIN_ID),
                                  {id})
                          .toString() == QStringLiteral("vecchio"),
                      left);
        }
        // The start recorded the program version; the tables are not taken for the file.
        EXPECT_EQ(interno().scalar(programVersion).toString(), QString::fromLatin1(modVORVersione::kProgramVersion.text));
        // One failed writer is enough to leave the checksum empty, even though the other tables
        // and series were written from this very file.
        EXPECT_EQ(modVORTabelle::loadedChecksum(interno()), QString());
        EXPECT_TRUE(modVORTabelle::standardDataChanged(interno(), dataFile()));

        // The next start, the fault gone, loads the file whole.
        interno().exec(QStringLiteral("DROP TRIGGER t"));
        scripted.clear();
        // The current version is already recorded and no reload is forced, so this start reloads
        // because of the empty checksum alone.
        modVORVersione::Avvio_Verifica({});
        for (const auto& box : scripted.messages())
            EXPECT_EQ(box.icon, prompt::Icon::Information) << box.text.toStdString();
        EXPECT_EQ(tipi(), kTipi);
        EXPECT_EQ(ritenute(), kRitenute);
        EXPECT_EQ(oldTitles(T::Descrizione, T::name), 0);
        EXPECT_EQ(interno().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(R::name)).toLongLong(), 1583);
        EXPECT_EQ(interno()
                      .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = 99").arg(R::name, R::TIR_PInteresse))
                      .toLongLong(),
                  0);
        EXPECT_FALSE(modVORTabelle::standardDataChanged(interno(), dataFile()));
    }
}

// The load keeps the checksum of the file it read; a file that differs (a program
// updated without a reload) is reloaded at the next start, version unchanged, and until
// then its dates are not taken with the old load's rates.
TEST_F(StandardData, AnotherDataFileIsReloadedAtStartAndNotReadBefore) {
    EXPECT_TRUE(modVORTabelle::standardDataChanged(interno(), dataFile())) << "nothing loaded yet";
    reload();
    QFile shipped(dataFile());
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // The checksum is the SHA-256 of the raw bytes in hexadecimal, so a change of any byte, even
    // one that alters no rate, makes the file a different one.
    EXPECT_EQ(modVORTabelle::loadedChecksum(interno()),
              QCryptographicHash::hash(shipped.readAll(), QCryptographicHash::Sha256).toHex());
    EXPECT_FALSE(modVORTabelle::standardDataChanged(interno(), dataFile()));
    ASSERT_TRUE(modVORTabelle::loadedSeriesFile(interno(), dataFile()).has_value());

    {
        QFile f(dataFile());
        ASSERT_TRUE(f.open(QIODevice::Append));
        // An empty third field lists a date without a value. The line changes the checksum but
        // adds no rate, and its late date makes it the last of TASSO_03, where the check further
        // down looks for it. The block closes the file before it is read again.
        f.write("TASSO_03;01/01/2030;;0;\n");
    }
    EXPECT_TRUE(modVORTabelle::standardDataChanged(interno(), dataFile()));
    EXPECT_FALSE(modVORTabelle::loadedSeriesFile(interno(), dataFile()).has_value());

    // The start with the program's own version recorded and no reload forced.
    namespace h = shell::services;
    const auto reloadService = h::Tabelle_Standard.replace(modVORTabelle::Tabelle_Standard);
    const auto changedService = h::Tabelle_Standard_Diverse.replace(modVORTabelle::Tabelle_Standard_Diverse);
    const schema::StructureVersion& v = modVORVersione::kProgramVersion;
    // Records the program's own version, so that neither the version nor the flag gives the start
    // a reason to reload and only the changed file remains.
    interno().exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 'BADSI11'").arg(K::name, K::Codice));
    interno().exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES ('BADSI11', ?, ?)")
                       .arg(K::name, K::Codice, K::BAS_Testo, K::DataRuriridomento),
                   {QString::fromLatin1(v.text), v.date()});
    modVORMain::shared().nFlUpdateDB = 0;
    modVORVersione::Avvio_Verifica({});
    EXPECT_FALSE(modVORTabelle::standardDataChanged(interno(), dataFile()));
    const auto loaded = modVORTabelle::loadedSeriesFile(interno(), dataFile());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->of(u"TASSO_03").back().data, vb::Date::fromYmd(2030, 1, 1));

    // A file that cannot be read is nothing to reload from.
    QFile::remove(dataFile());
    // Were a missing file reported as changed, each start would try a reload that has nothing to
    // read. The rates already loaded stay in use, but no dates can be taken from the file.
    EXPECT_FALSE(modVORTabelle::standardDataChanged(interno(), dataFile()));
    EXPECT_FALSE(modVORTabelle::loadedSeriesFile(interno(), dataFile()).has_value());
}

// The runs learn from the loaded file, and from no other, which dates of a standard
// series lack a value.
TEST_F(StandardData, ListedDatesOfASeriesComeFromTheLoadedFileOnly) {
    const auto id = [](const char* code) {
        return interno()
            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(T::TIN_ID, T::name, T::Codice),
                    {QString::fromLatin1(code)})
            .toLongLong();
    };
    reload();
    // Takes a header id and no path: the function finds the data file by itself and answers only
    // if its checksum is the one loaded.
    const std::optional<engine::ElencoSerie> listed = modVORTabelle::elencoSerie(interno(), id("TASSO_14"));
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(listed->codice, QStringLiteral("TASSO_14"));
    const std::vector<modVORTabelle::SeriesRow> file = modVORTabelle::readSeriesFile(dataFile()).of(u"TASSO_14");
    // The sizes must agree before the loop indexes both lists. All listed dates are expected,
    // those without a value included, and valore says only whether there is one.
    ASSERT_EQ(listed->date.size(), file.size());
    for (std::size_t i = 0; i < file.size(); ++i) {
        EXPECT_EQ(listed->date[i].data, file[i].data) << i;
        EXPECT_EQ(listed->date[i].valore, file[i].valore.has_value()) << i;
    }
    // A table of the user's own, or none, is no standard series.
    interno().exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES ('MIA_01', 'Mia', 1, 2)")
                       .arg(T::name, T::Codice, T::Descrizione, T::Attivo, T::TIN_Tipo));
    EXPECT_FALSE(modVORTabelle::elencoSerie(interno(), id("MIA_01")).has_value());
    // No header has the id 0, so an unset table id gives no list and no error.
    EXPECT_FALSE(modVORTabelle::elencoSerie(interno(), 0).has_value());
    // Another file than the one loaded lists nothing.
    {
        QFile f(dataFile());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("TASSO_14;01/12/2030;;0;\n");
    }
    // The appended line belongs to this series, yet even its older dates are withheld: the file is
    // accepted or refused as a whole.
    EXPECT_FALSE(modVORTabelle::elencoSerie(interno(), id("TASSO_14")).has_value());
}

// A step of the reload's own that fails ends it, raised to the start-up checks; what was
// written before the step stays.
TEST_F(StandardData, AFailedStepEndsTheReloadAndKeepsWhatWasWrittenBeforeIt) {
    // A standard header with old contents, to show that the reload never reached the series: had
    // it done so, TASSO_03 would have 118 rows and not these three.
    const long long own = addHeader("TASSO_03", "vecchia", 1, true, 3);
    // With its table gone the withholding step fails as a whole, unlike a single refused row,
    // which shows a box and lets the reload go on. The movement types are written before this
    // step, the series after it.
    interno().exec(QStringLiteral("DROP TABLE %1").arg(RF::name));
    EXPECT_THROW(modVORTabelle::Tabelle_Standard(), vb::Error);
    EXPECT_EQ(tipi(), kTipi);
    EXPECT_EQ(rowCount(own), 3);
    // The empty checksum makes the next start load the file again, which completes what this
    // reload left undone.
    EXPECT_EQ(modVORTabelle::loadedChecksum(interno()), QString());
}

TEST_F(StandardData, TheWithholdingReloadTouchesNothingElseAndShowsItsOwnError) {
    const long long own = addHeader("MIA_TABELLA", "Tabella dello studio", 2, true, 2);
    const QStringList headers = testate();
    modVORTabelle::Ritenute_Standard();
    EXPECT_EQ(ritenute(), kRitenute);
    // Still the row put in by SetUp, its three unset columns empty: the movement types are not
    // part of this reload.
    EXPECT_EQ(tipi(), QStringList({"9|OLD|||"}));
    EXPECT_EQ(testate(), headers);
    EXPECT_EQ(rowCount(own), 2);
    EXPECT_TRUE(scripted.calls().empty());

    // A refused row: its own box, the table as before.
    interno().exec(QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON %1 WHEN NEW.%2 = 'RIF_02' "
                                  "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END")
                       .arg(RF::name, RF::Codice));
    // Where Tabelle_Standard raises a failed step to its caller, this entry point shows the error
    // itself and returns, both for a refused row and for a missing table.
    EXPECT_NO_THROW(modVORTabelle::Ritenute_Standard());
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(scripted.messages()[0],
                                    "Si è verificato un errore in Caricamento Tabella Ritenute Fiscali RIF_02\r\n"
                                    "Errore: 80040E2F\r\nrifiutata",
                                    {}));
    // RIF_02 is still there although its insert was refused, so removing the old rows and
    // inserting the new ones stand or fall together.
    EXPECT_EQ(ritenute(), kRitenute);

    // A failing step: message 2025.
    scripted.clear();
    // Dropping the table also drops its trigger, so the next error comes from the missing table
    // alone. It has another code, 80040E14 in place of 80040E2F, and the box names no single rate
    // because no row was reached.
    interno().exec(QStringLiteral("DROP TABLE %1").arg(RF::name));
    EXPECT_NO_THROW(modVORTabelle::Ritenute_Standard());
    ASSERT_EQ(scripted.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(scripted.messages()[0],
                                    "Si è verificato un errore in Caricamento Tabella Ritenute Fiscali\r\nErrore: 80040E14\r\n",
                                    {}));
}
