// The launchers of the TEG annexes with computed rows: each writes its section, the
// header row and prints its template to the preview; the PDF text is compared with a
// reviewed copy under golden/ (VOR_UPDATE_GOLDEN=1 writes them anew).

#include "annex_launch_fixture.h"
#include "common/fresh_registry.h"
#include "common/golden.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/prompt_double.h"
#include "platform/report_preview.h"
#include "shell/modVORMain.h"
#include "shell/report_launch.h"
#include "support/ambiente.h"
#include "teg_ui/annex_launch.h"

#include <QApplication>
#include <QFile>
#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

using fixture::d;

const QString kCaption = QStringLiteral("VOR - Stampa Allegati alla Relazione ");

class TegAnnexLaunch : public tegtest::AnnexLaunchTest {
protected:
    // Runs the launcher; the preview's text (pdftotext -layout), empty when none opened.
    QString print(long (*launcher)(const tegui::AnnexPrint&), const teg::AnalysisResults& r, const QString& name,
                  long* result = nullptr) {
        const long rc = launcher({r, QStringLiteral("Allegato di prova"), QStringLiteral("7"), kCaption});
        if (result) *result = rc;
        report::ReportPreview* preview = fixture::nextPreview(0);
        if (!preview) return {};
        EXPECT_EQ(preview->windowTitle(), kCaption);
        const QString pdf = a.f.folder() + QLatin1Char('/') + name + QStringLiteral(".pdf");
        const bool written = preview->document().writePdf(pdf);
        delete preview;
        return written ? fixture::pdfText(pdf) : QString();
    }
    QStringList header() {
        return fixture::queryRows(a.f.interno(), QStringLiteral(
            "SELECT CodiceReport, DataInizio, DataFine, DisponibileA01, DisponibileN01, DisponibileN02, DisponibileN03, "
            "DisponibileN04, DisponibileN05, DisponibileX18, DisponibileX19, Divisa FROM VOR_HReports"));
    }
};

using Launcher = long (*)(const tegui::AnnexPrint&);

}  // namespace

// A Lire run printed while the program shows Euro: the header and the rows carry the
// run's currency; the period is the zero date, N01 the section.
TEST_F(TegAnnexLaunch, EachAnnexPrintsItsSectionInTheRunsCurrency) {
    const teg::AnalysisResults r = a.run(true);
    ASSERT_TRUE(r.bElaborato);
    ASSERT_TRUE(r.scomposizione.Check1);
    struct Case {
        Launcher launcher;
        const char* code;
        const char* n;  // N01 to N05
    };
    const Case cases[] = {
        {tegui::Stampa_RiproduzioneEC, "VOR_ANALISITEG_001", "80|1|-1|0|0"},
        {tegui::Stampa_NumeriBanca, "VOR_ANALISITEG_003", "70|0|-1|0|0"},
        {tegui::Stampa_DeterminazioneTEG, "VOR_ANALISITEG_007", "90|1|-1|0|0"},
        {tegui::Stampa_ScomposizioneInteressi, "VOR_ANALISITEG_007BIS", "90|1|-1|0|0"},
        {tegui::Stampa_NumeriDataContabile, "VOR_ANALISITEG_009", "20|0|-1|0|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        prompt.clear();
        const QString text = print(c.launcher, r, QLatin1String(c.code));
        ASSERT_FALSE(text.isEmpty()) << (prompt.messages().empty() ? "" : prompt.messages()[0].text.toStdString());
        EXPECT_TRUE(prompt.messages().empty());
        EXPECT_EQ(header().join(u'\n').toStdString(),
                  QStringLiteral("%1|30/12/1899|30/12/1899| |%2|Allegato di prova|7|True")
                      .arg(QLatin1String(c.code), QLatin1String(c.n))
                      .toStdString());
        EXPECT_TRUE(text.contains(QStringLiteral("Importi in Lire")));
        fixture::expectGolden(QStringLiteral(VOR_SOURCE_DIR "/tests/teg_ui/golden/") + QLatin1String(c.code) +
                                  QStringLiteral(".txt"),
                              text);
    }
}

// The numbers annexes make their day rows at the click, in the currency the analysis
// window shows then: a Lire run printed with the window on Euro gives Euro rows under
// the Euro label, and the reverse.
TEST_F(TegAnnexLaunch, TheNumbersAnnexesPrintInTheWindowsCurrencyAtTheClick) {
    for (const bool runLire : {true, false}) {
        const teg::AnalysisResults r = a.run(runLire);
        ASSERT_TRUE(r.bElaborato);
        const std::tuple<Launcher, const char*, int> launchers[] = {
            {tegui::Stampa_NumeriBanca, "VOR_ANALISITEG_003", 70},
            {tegui::Stampa_NumeriDataContabile, "VOR_ANALISITEG_009", 20}};
        for (const auto& [l, code, sezione] : launchers) {
            SCOPED_TRACE(std::string(code) + (runLire ? " Lire run" : " Euro run"));
            prompt.clear();
            tegui::AnnexPrint p{r, QStringLiteral("Allegato di prova"), QStringLiteral("7"), kCaption};
            p.lire = !runLire;
            ASSERT_EQ(l(p), 0);
            report::ReportPreview* preview = fixture::nextPreview(0);
            ASSERT_TRUE(preview);
            const QString pdf = a.f.folder() + QStringLiteral("/valuta.pdf");
            ASSERT_TRUE(preview->document().writePdf(pdf));
            delete preview;
            EXPECT_TRUE(fixture::pdfText(pdf).contains(runLire ? QStringLiteral("Importi in Euro")
                                                               : QStringLiteral("Importi in Lire")));
            EXPECT_TRUE(prompt.messages().empty());
            EXPECT_EQ(header()[0].section(u'|', 6, 6), runLire ? "0" : "-1");
            EXPECT_EQ(header()[0].section(u'|', 11, 11), runLire ? "False" : "True");
            // The largest balance of the rows: 10,000.00 owed, in Euro or in Lire.
            const double saldo = a.f.conto()
                                     .scalar(QStringLiteral("SELECT MAX(ABS(ATG_VSaldi)) FROM VOR_AnalisiTEG "
                                                            "WHERE ATG_Sezione = %1")
                                                 .arg(sezione))
                                     .toDouble();
            EXPECT_NEAR(saldo, runLire ? 10000 : 10000 * 1936.27, runLire ? 300 : 300 * 1936.27);
        }
    }
}

// A row that cannot be saved shows the writer's own box, leaves the annex's section empty
// and prints nothing: an annex missing a row would print as whole.
TEST_F(TegAnnexLaunch, ARefusedRowIsBoxedAndNothingPrints) {
    const teg::AnalysisResults r = a.run(false);
    ASSERT_TRUE(r.bElaborato);
    support::Ambiente().ConnConto()->exec(
        QStringLiteral("CREATE TEMP TRIGGER quinta BEFORE INSERT ON VOR_AnalisiTEG WHEN (NEW.ATG_Sezione <> 70 AND NEW.ATG_Giorni = 5) "
                       "OR (NEW.ATG_Sezione = 70 AND (SELECT COUNT(*) FROM VOR_AnalisiTEG WHERE ATG_Sezione = 70) >= 1) "
                       "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END"));
    const QString refused = QStringLiteral(
        "Errore: 80040E2F\r\nrifiutata\nIstruzione: INSERT INTO VOR_AnalisiTEG (ATG_Sezione, ATG_Giorni, "
        "ATG_Descrizione, ATG_DataValuta, ATG_DataOperazione, ATG_VImporto, ATG_VSaldi, ATG_VNumeriD, ATG_VNumeriC, "
        "ATG_VNumeriS, ATG_VInteresseC, ATG_VInteresseD, ATG_PInteresseC, ATG_PInteresseD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?)\r\nOperazione: ");
    const std::tuple<Launcher, const char*, int, const char*> launchers[] = {
        {tegui::Stampa_RiproduzioneEC, "VOR_ANALISITEG_001", 80, "Inserimento Record per Stampa"},
        {tegui::Stampa_ScomposizioneInteressi, "VOR_ANALISITEG_007BIS", 90, "Inserimento Record per Stampa"},
        {tegui::Stampa_NumeriBanca, "VOR_ANALISITEG_003", 70, "Salvataggio Dati per Stampa"}};
    for (const auto& [l, code, sezione, operazione] : launchers) {
        SCOPED_TRACE(code);
        prompt.clear();
        long rc = 0;
        EXPECT_TRUE(print(l, r, QStringLiteral("dopo"), &rc).isEmpty());
        EXPECT_EQ(rc, -1);
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_EQ(prompt.messages()[0].title, "VOR");
        EXPECT_EQ(prompt.messages()[0].text, refused + QLatin1String(operazione));
        EXPECT_EQ(fixture::queryRows(a.f.conto(),
                                     QStringLiteral("SELECT COUNT(*) FROM VOR_AnalisiTEG WHERE ATG_Sezione = %1").arg(sezione)),
                  QStringList{"0"});
    }
    support::Ambiente().ConnConto()->exec(QStringLiteral("DROP TRIGGER quinta"));
}

// The numbers annexes move the analysis window's bar under the hourglass while their
// rows are made; both are gone when the preview opens.
TEST_F(TegAnnexLaunch, TheNumbersAnnexesMoveTheAnalysisBar) {
    const teg::AnalysisResults r = a.run(false);
    ASSERT_TRUE(r.bElaborato);
    QWidget analisi;
    auto* bar = new QProgressBar(&analisi);
    bar->hide();
    analisi.show();
    for (const Launcher l : {tegui::Stampa_NumeriBanca, tegui::Stampa_NumeriDataContabile}) {
        int moves = 0, busy = 0;
        const auto c = QObject::connect(bar, &QProgressBar::valueChanged, bar, [&] {
            ++moves;
            if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor) ++busy;
        });
        tegui::AnnexPrint p{r, QStringLiteral("Allegato di prova"), QStringLiteral("7"), kCaption};
        p.bar = bar;
        EXPECT_EQ(l(p), 0);
        QObject::disconnect(c);
        delete fixture::nextPreview(0);
        EXPECT_GT(moves, 2);
        EXPECT_EQ(busy, moves);
        EXPECT_FALSE(bar->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_TRUE(prompt.messages().empty());
}

TEST_F(TegAnnexLaunch, AMissingTemplateIsBoxed) {
    const teg::AnalysisResults r = a.run(false);
    ASSERT_TRUE(r.bElaborato);
    ASSERT_TRUE(QFile::remove(env.reportsFolder() + QStringLiteral("VOR_ANALISITEG_009.RPT")));
    long rc = 0;
    EXPECT_TRUE(print(tegui::Stampa_NumeriDataContabile, r, QStringLiteral("manca"), &rc).isEmpty());
    EXPECT_NE(rc, 0);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].title, "VOR Analisi");
    EXPECT_EQ(prompt.messages()[0].text,
              QStringLiteral("Attenzione !!\r\nErrore %1 in Lancio Rapporto VOR_ANALISITEG_009").arg(rc));
}

// Without a decomposition the annexes that show it get the flag at 0 and its rows at 0.
TEST_F(TegAnnexLaunch, WithoutADecompositionItsFlagIsZero) {
    teg::AnalysisResults r = a.run(false);
    ASSERT_TRUE(r.bElaborato);
    r.scomposizione = {};
    for (const Launcher l : {tegui::Stampa_RiproduzioneEC, tegui::Stampa_DeterminazioneTEG}) {
        const QString text = print(l, r, QStringLiteral("senza"));
        ASSERT_FALSE(text.isEmpty());
        ASSERT_EQ(header().size(), 1);
        EXPECT_TRUE(header()[0].contains(QStringLiteral("| |%1|0|0|0|0|").arg(l == tegui::Stampa_RiproduzioneEC ? 80 : 90)))
            << header()[0].toStdString();
        if (l == tegui::Stampa_DeterminazioneTEG) {
            EXPECT_FALSE(text.contains(QStringLiteral("Scomposizione degli Interessi"))) << "its block is left out";
        }
    }
    EXPECT_EQ(fixture::queryRows(a.f.conto(), QStringLiteral("SELECT COUNT(*) FROM VOR_AnalisiTEG WHERE ATG_Sezione = 90 "
                                                             "AND ATG_Giorni BETWEEN 31 AND 39 AND ATG_VImporto = 0 "
                                                             "AND ATG_VSaldi = 0")),
              QStringList{"7"});
    EXPECT_TRUE(prompt.messages().empty());
}

// A numbers pass that stops at one of its steps has said why in that step's box; the annex
// still prints its section, emptied of an earlier print's rows.
TEST_F(TegAnnexLaunch, ANumbersPassThatStopsPrintsItsEmptiedSection) {
    const teg::AnalysisResults r = a.run(false);
    ASSERT_TRUE(r.bElaborato);
    ASSERT_FALSE(print(tegui::Stampa_NumeriBanca, r, QStringLiteral("prima")).isEmpty());
    teg::AnalysisResults vuoto = r;
    vuoto.contesto.bancaDal = vuoto.contesto.tegDal = d(2001, 1, 1);
    vuoto.contesto.bancaAl = vuoto.contesto.tegAl = d(2001, 6, 30);
    prompt.clear();
    long rc = -1;
    EXPECT_FALSE(print(tegui::Stampa_NumeriBanca, vuoto, QStringLiteral("vuoto"), &rc).isEmpty());
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_TRUE(prompt.messages()[0].text.endsWith(QStringLiteral("Operazione: Elaborazione Saldi")))
        << prompt.messages()[0].text.toStdString();
    EXPECT_EQ(fixture::queryRows(a.f.conto(), QStringLiteral("SELECT COUNT(*) FROM VOR_AnalisiTEG WHERE ATG_Sezione = 70")),
              QStringList{"0"});
    EXPECT_EQ(header()[0].section(u'|', 0, 0), "VOR_ANALISITEG_003");
}
