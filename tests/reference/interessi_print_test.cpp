// The two rate-table printouts: catalogued in the built internal database, rendered to
// PDF with the chosen table's rows, amounts in the currency of the run.

#include "common/account_fixture.h"
#include "common/pdf_text.h"
#include "platform/report.h"
#include "schema/columns.h"
#include "schema/sql.h"

#include <gtest/gtest.h>

using fixture::d;

namespace {

using fixture::lineWith;
using fixture::pdfText;

// Reads the built VOR_DB.MDB itself, opened read only, so what is checked is the catalogue the
// build produced and not rows a fixture inserted.
TEST(InteressiPrint, BothReportsAreCatalogued) {
    const db::ConnectionPtr built =
        db::Connection::open(QStringLiteral(VOR_PROGRAM_DIR "/VOR_DB.MDB"), db::Connection::Mode::ReadOnly);
    const struct {
        const char* code;
        const char* description;
        // Database of each of the report's first three tables: 0 the internal one, 1 the
        // account's, in the order print() hands the connections to report::Sources. So {0, 1, 1}
        // takes two tables from the account.
        int sources[3];
    } cases[] = {
        {"VOR_INTERESSI01", "Tabulato Tabelle Interessi Standard", {0, 0, 0}},
        {"VOR_INTERESSI02", "Tabulato Tabelle Interessi", {0, 1, 1}},
    };
    for (const auto& c : cases) {
        const auto entry = report::findCatalogueEntry(*built, schema::sql::name(schema::VOR_Reports::name),
                                                      QString::fromLatin1(c.code), {});
        // Must be an ASSERT: the entry is dereferenced on the next lines, and a code not found
        // gives an empty one.
        ASSERT_TRUE(entry) << c.code;
        EXPECT_EQ(entry->descrizione, QString::fromUtf8(c.description));
        for (int k = 0; k < 3; ++k) EXPECT_EQ(entry->tableSource[std::size_t(k)], c.sources[k]) << c.code << k;
    }
}

class InteressiPrintPdf : public ::testing::Test {
protected:
    // Leaves exactly one row in VOR_HReports, the row of parameters a run reads. print() updates
    // that table without a WHERE and counts on this.
    void SetUp() override {
        namespace H = schema::VOR_HReports;
        f.interno().exec(QStringLiteral("DELETE FROM VOR_HReports"));
        f.insert(f.interno(), H::name, {{H::CodiceReport, "VOR_INTERESSI"}, {H::DataStampa, d(2024, 5, 17)}});
    }
    // The printout of table `id` as text; sources as the catalogue gives them.
    QString print(const char* code, int id, bool lire, std::array<int, 10> sources) {
        // The same id as first and last code narrows the run to one table. Divisa carries the
        // currency: true prints the Lire limits, false the Euro ones.
        f.interno().exec(QStringLiteral("UPDATE VOR_HReports SET CodiceInizio = ?, CodiceFine = ?, Divisa = ?"),
                         {QString::number(id), QString::number(id), lire});
        report::Sources s{&f.interno(), &f.conto(), sources, schema::sql::name(schema::VOR_HReports::name)};
        report::Destination dest;
        dest.kind = report::Destination::Kind::File;
        // The currency is in the name, so the Lire and Euro runs of one report get separate files.
        // The id is not: a second table in the same currency reuses the name, which is harmless
        // because the text is extracted before print() returns.
        dest.filePath = f.folder() + QStringLiteral("/%1_%2.pdf").arg(QLatin1String(code)).arg(lire);
        const report::Result r =
            report::run(QStringLiteral(VOR_SOURCE_DIR "/reports/%1.RPT").arg(QLatin1String(code)), s, dest);
        // An EXPECT, since a function returning a value cannot use ASSERT; after a failed run the
        // caller's checks on the text still go ahead.
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return pdfText(dest.filePath);
    }
    fixture::AccountFixture f;
};

TEST_F(InteressiPrintPdf, GeneralTableDatesAndRates) {
    // A decoy: its code and its year 2020 appear in no other data here, so the last two checks
    // prove that the id range really filters.
    f.addRateTable(fixture::Internal, "TASSO_01", {{d(2020, 1, 1), 9.0}});
    const int id = f.addRateTable(fixture::Internal, "TASSO_02", {{d(2023, 1, 1), 3.25}, {d(2023, 7, 1), 4.125}});
    const QString text = print("VOR_INTERESSI01", id, false, {0, 0, 0, -1, -1, -1, -1, -1, -1, -1});
    EXPECT_FALSE(lineWith(text, {"TASSO_02"}).isEmpty()) << text.toStdString();
    EXPECT_FALSE(lineWith(text, {"01/01/2023", "3,25"}).isEmpty()) << text.toStdString();
    EXPECT_FALSE(lineWith(text, {"01/07/2023", "4,125"}).isEmpty());
    EXPECT_FALSE(text.contains(QLatin1String("TASSO_01")));
    EXPECT_FALSE(text.contains(QLatin1String("2020")));
}

// The catalogue's launcher stores the template's file name as the report code; the
// heading shows the code.
TEST_F(InteressiPrintPdf, TheHeadingShowsTheReportCodeWithoutTheTemplatesExtension) {
    const int id = f.addRateTable(fixture::Internal, "TASSO_02", {{d(2023, 1, 1), 3.25}});
    for (const char* code : {"VOR_INTERESSI01", "VOR_INTERESSI02"}) {
        SCOPED_TRACE(code);
        // print() leaves CodiceReport alone, so the name set here, such as VOR_INTERESSI01.RPT, is
        // still the one in the row when the report runs.
        f.interno().exec(QStringLiteral("UPDATE VOR_HReports SET CodiceReport = ?"),
                         {QString::fromLatin1(code) + QStringLiteral(".RPT")});
        const QString text = print(code, id, false, {0, 0, 1, -1, -1, -1, -1, -1, -1, -1});
        EXPECT_FALSE(lineWith(text, {code}).isEmpty()) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String(".RPT"))) << text.toStdString();
    }
}

TEST_F(InteressiPrintPdf, AccountTableBandsInTheCurrencyOfTheRun) {
    const int id = f.addRateTable(fixture::Account, "0001", {{d(2001, 1, 1), 5.0, 5164.57, {{6.0, 0}}}});
    // The two limits are stored side by side. The Lire one is set to a round figure because
    // 5164.57 converted at 1936.27 would give about 10,000,002, not the 10.000.000 looked for
    // below.
    f.conto().exec(QStringLiteral("UPDATE VOR_InteressiR SET TIR_VLInteresse = 10000000"));
    const std::array<int, 10> sources{0, 1, 1, -1, -1, -1, -1, -1, -1, -1};
    const QString lire = print("VOR_INTERESSI02", id, true, sources);
    EXPECT_FALSE(lineWith(lire, {"0001"}).isEmpty()) << lire.toStdString();
    EXPECT_FALSE(lineWith(lire, {"01/01/2001", "5,00", "10.000.000", "6,00"}).isEmpty()) << lire.toStdString();
    // The other currency's limit must be absent, otherwise a printout showing both columns would
    // pass.
    EXPECT_FALSE(lire.contains(QLatin1String("5.164,57")));
    const QString euro = print("VOR_INTERESSI02", id, false, sources);
    EXPECT_FALSE(lineWith(euro, {"01/01/2001", "5,00", "5.164,57", "6,00"}).isEmpty()) << euro.toStdString();
    EXPECT_FALSE(euro.contains(QLatin1String("10.000.000")));
    // A table never saved (id 0) prints no rows.
    EXPECT_FALSE(print("VOR_INTERESSI02", 0, false, sources).contains(QLatin1String("01/01/2001")));
}

}  // namespace
