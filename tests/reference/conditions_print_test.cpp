// The printouts of the account's credit lines, conditions and CMS bands: catalogued in
// the built internal database, rendered to PDF with the stored rows, amounts in the
// currency of the run.

#include "common/account_fixture.h"
#include "common/pdf_text.h"
#include "platform/report.h"
#include "schema/columns.h"
#include "schema/sql.h"

#include <gtest/gtest.h>

using fixture::d;

namespace {

using fixture::pdfText;

// An empty result from lineWith counts as not found, so the fragments of a case have to be met
// together for this to be true.
bool hasLine(const QString& text, const QStringList& fragments) { return !fixture::lineWith(text, fragments).isEmpty(); }

TEST(ConditionsPrint, ReportsAreCatalogued) {
    // Read-only, so looking up the entries cannot alter the built database.
    const db::ConnectionPtr built =
        db::Connection::open(QStringLiteral(VOR_PROGRAM_DIR "/VOR_DB.MDB"), db::Connection::Mode::ReadOnly);
    const struct {
        const char* group;
        const char* code;
        const char* description;
    } cases[] = {
        {"VOR_FIDI", "VOR_FIDI", "Tabulato Fidi"},
        {"VOR_INTERESSI", "VOR_PARAMETRI01", "Tabulato Condizioni Conto"},
        {"VOR_CMS", "VOR_CMS01", "Tabulato Commissioni Massimo Scoperto"},
    };
    for (const auto& c : cases) {
        const auto entry = report::findCatalogueEntry(*built, schema::sql::name(schema::VOR_Reports::name),
                                                      QString::fromLatin1(c.group), {});
        // The ASSERT ends the test on a missing entry, before the lines below dereference it; the
        // cases after it are then not run.
        ASSERT_TRUE(entry) << c.group;
        EXPECT_EQ(entry->descrizione, QString::fromUtf8(c.description)) << c.group;
        // Sources 0 and 1 are the pair that also opens the list given to report::Sources in the
        // next test, where interno() is the first database and conto() the second.
        EXPECT_EQ(entry->tableSource[0], 0) << c.group;
        EXPECT_EQ(entry->tableSource[1], 1) << c.group;
    }
}

TEST(ConditionsPrint, StoredRowsInTheCurrencyOfTheRun) {
    fixture::AccountFixture f;
    namespace H = schema::VOR_HReports;
    // The table is emptied first so that one row is left after the insert, which lets the UPDATE
    // in the loop do without a WHERE.
    f.interno().exec(QStringLiteral("DELETE FROM VOR_HReports"));
    f.insert(f.interno(), H::name, {{H::CodiceReport, "VOR_FIDI"}, {H::DataStampa, d(2024, 5, 17)}});
    // The two amounts are one credit line at 1936.27 Lire to the Euro: 10,000,000 / 1936.27 =
    // 5164.57 to the cent. They look different in print, so the text shows which column was used.
    f.insert(f.conto(), "VOR_FIDI",
             {{"FID_DataRuriridomento", d(2001, 3, 1)}, {"FID_VLFido", 10'000'000.0}, {"FID_VEFido", 5164.57}});
    // Charges in Lire print without decimals, so 1936.27 is expected as "1.936" and 96813.5 as
    // "96.814", while the Euro twins keep two: "1,00" and "50,00".
    f.insert(f.conto(), "VOR_Parametri",
             {{"SPE_DataRuriridomento", d(2002, 1, 1)},
              {"SPE_PEntroFido", 8.25},
              {"SPE_PMassScoperto", 0.125},
              {"SPE_PFuoriFido", 11.5},
              {"SPE_PMassScopertoFF", 0.5},
              {"SPE_PRitenutaFiscale", 27.0},
              {"SPE_VLSpeseOperazioni", 1936.27},
              {"SPE_VESpeseOperazioni", 1.0},
              {"SPE_VLSpeseConto", 96813.5},
              {"SPE_VESpeseConto", 50.0}});
    f.insert(f.conto(), "VOR_CMS",
             {{"CMS_DataRuriridomento", d(2003, 4, 1)},
              {"CMS_PCMS1", 0.125},
              {"CMS_VELimite1", 5164.57},
              {"CMS_VLLimite1", 10'000'000.0},
              {"CMS_PCMS2", 0.5}});
    const struct {
        const char* code;
        bool lire;
        QStringList line;
        // The same row's amount in the other currency. Finding it would mean that the wrong
        // column, or both columns, had been printed.
        const char* absent;
    } cases[] = {
        {"VOR_FIDI", true, {"01/03/2001", "10.000.000"}, "5.164,57"},
        {"VOR_FIDI", false, {"01/03/2001", "5.164,57"}, "10.000.000"},
        {"VOR_PARAMETRI01", false, {"01/01/2002", "8,25", "0,125", "11,50", "0,50", "27,00", "1,00", "50,00"}, "96.814"},
        {"VOR_PARAMETRI01", true, {"01/01/2002", "8,25", "1.936", "96.814"}, "50,00"},
        {"VOR_CMS01", true, {"01/04/2003", "0,125", "10.000.000", "0,50"}, "5.164,57"},
        {"VOR_CMS01", false, {"01/04/2003", "0,125", "5.164,57", "0,50"}, "10.000.000"},
    };
    for (const auto& c : cases) {
        // The currency is switched in the stored row before each run, true for Lire, because the
        // report takes it from there: nothing in Sources or Destination carries it.
        f.interno().exec(QStringLiteral("UPDATE VOR_HReports SET Divisa = ?"), {c.lire});
        report::Sources s{&f.interno(), &f.conto(), {0, 1, -1, -1, -1, -1, -1, -1, -1, -1}, schema::sql::name(schema::VOR_HReports::name)};
        report::Destination dest;
        dest.kind = report::Destination::Kind::File;
        // The flag becomes 1 or 0 in the name, as in VOR_FIDI_1.pdf and VOR_FIDI_0.pdf, so the two
        // runs of a report do not write over each other.
        dest.filePath = f.folder() + QStringLiteral("/%1_%2.pdf").arg(QLatin1String(c.code)).arg(c.lire);
        const report::Result r =
            report::run(QStringLiteral(VOR_SOURCE_DIR "/reports/%1.RPT").arg(QLatin1String(c.code)), s, dest);
        ASSERT_TRUE(r.ok()) << c.code << r.message.toStdString();
        const QString text = pdfText(dest.filePath);
        EXPECT_TRUE(hasLine(text, c.line)) << c.code << c.lire << "\n" << text.toStdString();
        // Searched in the whole text and not just in the row's line, so the other currency may not
        // turn up elsewhere on the page either.
        EXPECT_FALSE(text.contains(QLatin1String(c.absent))) << c.code << c.lire;
    }
}

}  // namespace
