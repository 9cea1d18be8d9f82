// The pre-analysis printout: the stored numbers rows and charge rows as two lists, the
// amounts in the currency of the print, rows of other kinds left out.

#include "common/account_fixture.h"
#include "common/pdf_text.h"
#include "movements/preanalysis.h"
#include "platform/currency.h"
#include "platform/report.h"
#include "schema/columns.h"
#include "schema/sql.h"

#include <gtest/gtest.h>

using fixture::d;
using fixture::lineWith;
using namespace preanalisi;

namespace {

// Fills the work areas with three numbers rows and one closing, has Elabora work them out and
// Salva store them, then runs the report twice over the same account, first in euro and then in
// lire. Each pass writes its own header row, prints to a PDF and searches the extracted text for
// lines holding the expected figures. The report reads the account database and not the work
// areas, so Elabora and Salva have to come before the loop.
TEST(PreanalysisPrint, NumbersAndChargeRowsInTheCurrencyOfThePrint) {
    fixture::AccountFixture f;
    Aree a = WorkAreaPreanalisi();
    const struct {
        vb::Date data;
        double numeri;
        const char* nota;
    } righe[] = {{d(2001, 3, 1), 100, "primo"}, {d(2001, 3, 11), 300, ""}, {d(2001, 3, 31), 0, ""}};
    for (const auto& r : righe) {
        a.numeri.addNew();
        a.numeri.setDate(Num::XXX_DataRuriridomento, r.data);
        a.numeri.setDouble(Num::XXX_VENumeri, r.numeri);
        // Each amount is entered in euro and in lire, because the same saved rows are printed in
        // both currencies below.
        a.numeri.setDouble(Num::XXX_VLNumeri, currency::EuroInLire(r.numeri));
        // Looks at the first character, so an empty note leaves Descrizione unset; only the first
        // row gets a text.
        if (*r.nota)
            a.numeri.setText(Num::Descrizione, QString::fromLatin1(r.nota));
    }
    a.cbx.addNew();
    a.cbx.setDate(Cbx::XXX_DataRuriridomento, d(2001, 3, 31));
    a.cbx.setDouble(Cbx::XXX_VEInteressiD, 100);
    // At 1936.27 lire to the euro, 100 gives 193,627 and the 5 below gives 9,681.35, entered as
    // 9681.
    a.cbx.setDouble(Cbx::XXX_VLInteressiD, 193627);
    a.cbx.setDouble(Cbx::XXX_VESpese, 5);
    a.cbx.setDouble(Cbx::XXX_VLSpese, 9681);
    ASSERT_EQ(Elabora(a, 1000, engine::noProgress()), Esito::Fatto);
    Salva(f.conto(), a);
    // Goes straight into the table, past the work areas. Its date occurs nowhere else in the data,
    // so finding 02/02/2001 in the print could only mean this row got in.
    f.insert(f.conto(), "VOR_Preanalisi", {{"DataRuriridomento", d(2001, 2, 2)}, {"MvA_VENumeri", 777.0},
                                           {"MvA_TipoOperazione", 5}, {"MvA_ID", 9}});

    for (bool lire : {false, true}) {
        SCOPED_TRACE(lire);
        namespace H = schema::VOR_HReports;
        // Leaves one header row per pass; otherwise the lire pass would find the euro header
        // beside its own.
        f.interno().exec(QStringLiteral("DELETE FROM VOR_HReports"));
        f.insert(f.interno(), H::name,
                 {{H::CodiceReport, "VOR_PREANALISI01"}, {H::DataStampa, d(2024, 5, 17)}, {H::Divisa, lire},
                  {"DisponibileA01", "Stampa Movimenti di Preanalisi"}});
        report::Sources s{&f.interno(), &f.conto(), {0, 0, 1, -1, -1, -1, -1, -1, -1, -1},
                          schema::sql::name(H::name)};
        report::Destination dest;
        dest.kind = report::Destination::Kind::File;
        dest.filePath = f.folder() + QStringLiteral("/preanalisi%1.pdf").arg(lire);
        const report::Result r = report::run(QStringLiteral(VOR_SOURCE_DIR "/reports/VOR_PREANALISI01.RPT"), s, dest);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        const QString text = fixture::pdfText(dest.filePath);
        EXPECT_FALSE(lineWith(text, {QStringLiteral("Numeri per Data Decorrenza")}).isEmpty()) << text.toStdString();
        EXPECT_FALSE(lineWith(text, {QStringLiteral("Interessi, Cms e Spese")}).isEmpty());
        if (!lire) {
            // From 1 to 11 March are 10 days, and 100 * 1000 / 10 gives the 10.000,00 expected
            // here, 1000 being the value passed to Elabora.
            EXPECT_FALSE(lineWith(text, {QStringLiteral("01/03/2001"), QStringLiteral("100,00"), QStringLiteral("10"),
                                         QStringLiteral("10.000,00"), QStringLiteral("10.000,00"),
                                         QStringLiteral("primo")})
                             .isEmpty())
                << text.toStdString();
            EXPECT_FALSE(lineWith(text, {QStringLiteral("31/03/2001"), QStringLiteral("0,00"),
                                         QStringLiteral("100,00"), QStringLiteral("0,00"), QStringLiteral("5,00")})
                             .isEmpty());
        } else {
            EXPECT_FALSE(lineWith(text, {QStringLiteral("31/03/2001"), QStringLiteral("193.627"),
                                         QStringLiteral("9.681")})
                             .isEmpty())
                << text.toStdString();
            // Both the first numbers row and the closing hold 100 in euro, so this text in the
            // lire print would betray an amount in the wrong currency.
            EXPECT_TRUE(lineWith(text, {QStringLiteral("100,00")}).isEmpty());
        }
        EXPECT_TRUE(lineWith(text, {QStringLiteral("02/02/2001")}).isEmpty());
        // The directly inserted row must stay out of the count too, which would otherwise be 4.
        EXPECT_FALSE(lineWith(text, {QStringLiteral("Righe: 3")}).isEmpty());
        EXPECT_FALSE(lineWith(text, {QStringLiteral("Chiusure: 1")}).isEmpty());
    }
}

}  // namespace
