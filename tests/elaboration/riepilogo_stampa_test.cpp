// The two summary printouts on fixed rows, as a reader gets them: the rows through the
// one writer, the header through the launcher, the PDF's text (pdftotext -layout)
// against a reviewed copy in golden/. Lines compare without regard to spacing, which
// follows the fonts of the machine; VOR_UPDATE_GOLDEN=1 rewrites the copies.

#include "common/golden.h"
#include "common/main_window_fixture.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "elaboration/riepiloghi.h"
#include "elaboration/riepilogo_tabella.h"
#include "platform/report_preview.h"
#include "shell/frmVORPrint.h"
#include "shell/report_launch.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using fixture::d;
using fixture::lineWith;
using riepilogo::RigaStampa;

// The reviewed copies are read from the source tree, not from the build folder. The trailing slash
// matters, since file names are appended directly.
const QString kGolden = QStringLiteral(VOR_SOURCE_DIR "/tests/elaboration/golden/");

// SetUp registers the two reports and opens an account, stampa turns rows into PDF text, and
// TearDown undoes the settings that could outlive a test.
class RiepilogoStampa : public ::testing::Test, protected fixture::MainWindowFixture {
protected:
    void SetUp() override {
        shell::setLaunchPause(0);
        f.interno().exec(QStringLiteral("DELETE FROM VOR_Reports WHERE Rpt_Rapporto LIKE 'VOR_RIEPILOGO0%'"));
        f.interno().exec(QStringLiteral(
            "INSERT INTO VOR_Reports (Codice, Descrizione, Attivo, Rpt_Rapporto, Rpt_F0T, Rpt_F1T) VALUES "
            "('VOR_RIEPILOGO', 'Tabulato Riepilogativo Estratto Conto', 1, 'VOR_RIEPILOGO01', 0, 1),"
            "('VOR_RIEPILOGO', 'Tabulato Riepilogativo Elaborazione Saldi', 1, 'VOR_RIEPILOGO02', 0, 1)"));
        env.openAccount();
        modVORMain::shared().sIntestazione = QStringLiteral("Rossi Mario");
    }
    void TearDown() override {
        shell::setLaunchPause(std::nullopt);
        // The first test switches the shown currency to Lire; without this reset the second, which
        // needs Euro shown, could start in the wrong state.
        support::Ambiente().setValutaLire(false);
    }

    // Prints the rows through the summaries' print routine and returns the PDF's text.
    QString stampa(const QString& rapporto, bool lire, const std::vector<RigaStampa>& righe) {
        riepilogo::StampaRiepilogo(QStringLiteral("frmProva"), rapporto, d(2010, 1, 1), d(2010, 6, 30), 100, 1, lire,
                                   [&] { return righe; });
        report::ReportPreview* preview = fixture::nextPreview(3000);
        // A function that returns a value cannot use the ASSERT macros, so a missing preview is
        // recorded as a failure and an empty text goes back; the caller's line checks then fail
        // instead of a null pointer being followed.
        if (!preview) {
            ADD_FAILURE() << "no preview of " << rapporto.toStdString();
            return {};
        }
        const QString pdf = f.folder() + QLatin1Char('/') + rapporto + QStringLiteral(".pdf");
        EXPECT_TRUE(preview->document().writePdf(pdf));
        // The document is reached through the preview, so the preview goes after the PDF is
        // written; left open, it could be picked up by a later nextPreview.
        delete preview;
        return fixture::pdfText(pdf);
    }
};

// The amount is the last argument although importo comes before numeri in the row, because C++
// wants designated fields in declaration order. giorni keeps its default.
RigaStampa riga(int sezione, const char* descrizione, double tasso, double numeri, double importo) {
    return {.sezione = sezione, .descrizione = QString::fromUtf8(descrizione), .importo = importo, .numeri = numeri,
            .pInteresse = tasso};
}

// Built in Euro while Lire are shown: the header and the masks follow the figures.
TEST_F(RiepilogoStampa, StatementSummaryInFiveBlocks) {
    support::Ambiente().setValutaLire(true);
    // The figures agree with one another: 5.07 + 5.41 = 10.48, 27% of that is 2.83, leaving 7.65;
    // the debits 571.92 + 51.25 + 50.5 give 673.67, and less 7.65 the balance is 666.02. The
    // fields change meaning by section: in section 4 tasso holds the count of operations and
    // numeri the unit cost, in section 5 numeri holds the credit side and importo the debit side.
    const std::vector<RigaStampa> righe = {
        riga(1, "01/01/2010", 1.5, 123456.78, 5.07),
        riga(1, "01/04/2010", 2.125, 98765.43, 5.41),
        riga(1, "TOTALI", 0, 222222.21, 10.48),
        riga(1, "RITENUTA", 27, 0, 2.83),
        riga(1, "SALDO", 0, 0, 7.65),
        riga(2, "01/01/2010", 9.5, 2000000, 520.55),
        riga(2, "Fuori Fido", 12.5, 150000, 51.37),
        riga(2, "TOTALI", 0, 2150000, 571.92),
        riga(3, "01/01/2010", 0.5, 10000, 50),
        riga(3, "FUORI FIDO", 0.25, 500, 1.25),
        riga(3, "TOTALE", 0, 0, 51.25),
        riga(4, "Costo Operazioni", 17, 1.5, 25.5),
        riga(4, "Spese Fisse Chiusura", 0, 25, 25),
        riga(4, "TOTALE SPESE", 0, 0, 50.5),
        riga(5, "Interessi a Credito", 0, 7.65, 0),
        riga(5, "Interessi a Debito", 0, 0, 571.92),
        riga(5, "Commissioni Massimo  Scoperto", 0, 0, 51.25),
        riga(5, "Spese", 0, 0, 50.5),
        riga(5, "TOTALI", 0, 7.65, 673.67),
        riga(5, "Sbilancio Competenze", 0, 0, 666.02),
    };
    const QString text = stampa(QStringLiteral("VOR_RIEPILOGO01"), false, righe);
    fixture::expectGolden(kGolden + QStringLiteral("VOR_RIEPILOGO01.txt"), text, fixture::Spacing::Simplified);
    // What the copy must show, whatever its spacing: the blocks in order, the count
    // of operations whole, the rates with their decimals, the currency of the figures.
    EXPECT_FALSE(lineWith(text, {"Importi in Euro"}).isEmpty());
    // Each search starts at the previous heading, so an earlier occurrence of a word such as Spese
    // cannot count. A heading not found gives -1, which fails the strict comparison.
    qsizetype at = 0;
    for (const char* heading : {"Interessi Creditore", "Interessi Debitore", "Commissione Massimo Scoperto", "Spese",
                                "Riepilogo"}) {
        const qsizetype next = text.indexOf(QString::fromUtf8(heading), at);
        EXPECT_GT(next, at) << heading;
        at = next;
    }
    EXPECT_EQ(lineWith(text, {"Costo Operazioni"}).simplified(), "Costo Operazioni 17 1,50 25,50");
    // A zero in numeri prints as nothing, so the rate with four decimals is followed directly by
    // the amount.
    EXPECT_EQ(lineWith(text, {"RITENUTA"}).simplified(), "RITENUTA 27,0000 2,83");
    EXPECT_EQ(lineWith(text, {"FUORI FIDO"}).simplified(), "FUORI FIDO 0,2500 500,00 1,25");
    EXPECT_EQ(lineWith(text, {"Sbilancio Competenze"}).simplified(), "Sbilancio Competenze 666,02");
}

// Built in Lire while Euro are shown; the three TEG rows print as rates.
TEST_F(RiepilogoStampa, TotalsWithTheTegRowsAsRates) {
    // The sums hold here too: 1234567890 + 23456789 = 1258024679, less 98765432 is 1159259247;
    // 97814 + 99233 + 1107394 = 1304441.
    const struct {
        const char* descrizione;
        long long giorni;
        double valore;
    } rows[] = {
        {"DARE ENTRO FIDO", 120, 1234567890},
        {"DARE FUORI FIDO", 10, 23456789},
        {"DARE TOTALE (Totale Numeri Debitori)", 130, 1258024679},
        {"AVERE (Totale Numeri Creditori)", 51, 98765432},
        {"TOTALE NUMERI", 181, 1159259247},
        {"SCOPERTO  MEDIO (Totale Numeri/Totale Giorni)", 0, 6404747},
        {"DEBITO MEDIO  (Tot.Numeri Dare/Tot.Giorni Dare)", 0, 9677113},
        {"SCOPERTO MASSIMO (il 15/03/2010)", 3, 25000000},
        {"CREDITO MEDIO (Tot.Numeri Avere/Tot.Giorni Avere)", 0, 1936597},
        {"ACCORDATO  (Scoperto Medio*Totale Giorni /365)", 0, 3176056},
        {"Totale SPESE (CBX+SPE)", 0, 97814},
        {"Totale Commissioni Massimo Scoperto (CBX+CMS)", 0, 99233},
        {"Totale Interessi a Debito (CBX+COB)", 0, 1107394},
        {"TEG(1)=(Totale Interessi*365/Totale Numeri)", 0, 12.1667},
        {"TEG(2) =(Spese+CMS)*100/Accordato", 0, 6.2},
        {"TEG TOTALE=TEG(1)+TEG(2)", 0, 18.3667},
        {"TOTALE COMPETENZE BANCA", 0, 1304441},
    };
    std::vector<RigaStampa> righe;
    // Amounts and rates both travel in numeri; sezione and importo keep their defaults.
    for (const auto& r : rows)
        righe.push_back({.descrizione = QString::fromUtf8(r.descrizione), .giorni = r.giorni, .numeri = r.valore});
    const QString text = stampa(QStringLiteral("VOR_RIEPILOGO02"), true, righe);
    fixture::expectGolden(kGolden + QStringLiteral("VOR_RIEPILOGO02.txt"), text, fixture::Spacing::Simplified);
    EXPECT_FALSE(lineWith(text, {"Importi in Lire"}).isEmpty());
    // The TEG TOTALE label contains TEG(1) as well, so the expected text also settles that the
    // earlier row is the one found.
    EXPECT_EQ(lineWith(text, {"TEG(1)"}).simplified(), "TEG(1)=(Totale Interessi*365/Totale Numeri) 12,1667");
    EXPECT_EQ(lineWith(text, {"TEG TOTALE"}).simplified(), "TEG TOTALE=TEG(1)+TEG(2) 18,3667");
    EXPECT_EQ(lineWith(text, {"DARE ENTRO FIDO"}).simplified(), "DARE ENTRO FIDO 120 1.234.567.890");
    EXPECT_EQ(lineWith(text, {"TOTALE COMPETENZE BANCA"}).simplified(), "TOTALE COMPETENZE BANCA 1.304.441");
    // The rate column stands right of the amounts.
    const QString teg = lineWith(text, {"TEG(2)"});
    // These two lines are not simplified, because the spaces carry the column position being
    // compared.
    const QString spese = lineWith(text, {"Totale SPESE"});
    EXPECT_GT(teg.indexOf(QLatin1String("6,2")), spese.indexOf(QLatin1String("97.814")));
}

// A table that cannot be written: message 2025 names the window's print and no launcher
// opens.
TEST_F(RiepilogoStampa, AFailedWriteShowsItsMessageAndOpensNoLauncher) {
    // Without its table the write fails, which is the error under test.
    f.conto().exec(QStringLiteral("DROP TABLE VOR_Riepilogo"));
    // Messages from the set-up are dropped so that the count below is that of this print.
    prompt.clear();
    riepilogo::StampaRiepilogo(QStringLiteral("frmVORRiepilogo"), QStringLiteral("VOR_RIEPILOGO01"), d(2010, 1, 1),
                               d(2010, 6, 30), 100, 1, false, [] { return std::vector<RigaStampa>{riga(5, "Spese", 0, 0, 1)}; });
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Critical);
    // The rest of the text comes from the failure itself, so just the fixed beginning is compared.
    EXPECT_TRUE(prompt.messages()[0].text.startsWith(
        QStringLiteral("Si è verificato un errore in frmVORRiepilogo.Stampa Riepilogo \r\nErrore: ")))
        << prompt.messages()[0].text.toStdString();
    EXPECT_EQ(fixture::nextPreview(300), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<frmVORPrint*>(w), nullptr);
}

}  // namespace
