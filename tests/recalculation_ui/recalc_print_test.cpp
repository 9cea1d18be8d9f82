// Printing from the recalculation window: the print verb's refusals, the chooser of
// the annex rows, and each printout through to its PDF, whose text is compared with a
// reviewed copy under golden/ (VOR_UPDATE_GOLDEN=1 writes them anew).

#include "common/account_fixture.h"
#include "common/cut_headings.h"
#include "common/fresh_registry.h"
#include "common/golden.h"
#include "common/main_window_fixture.h"
#include "common/message_box.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "platform/report_preview.h"
#include "recalculation/frmVORRicalcolo.h"
#include "recalculation/frmVORRicalcoloStampa.h"
#include "recalculation/settings_store.h"
#include "recalculation_ui/recalc_account.h"
#include "schema/columns.h"
#include "schema/keystore.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "shell/report_launch.h"
#include "shell/services.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using fixture::d;
using fixture::onModal;

const QString kRefusal = QStringLiteral(
    "Attenzione: Eseguire il Ricalcolo prima di avviare la Stampa\r\nOperazione: Avvio Stampa Elaborazione\r\n");

class RecalcPrint : public fixture::RecalcAccountTest {
protected:
    void SetUp() override {
        RecalcAccountTest::SetUp();
        fixture::seedRecalcAccount(f, {{d(2004, 1, 15), 10000.0, "D"}, {d(2004, 6, 10), 2500.0, "A"},
                                      {d(2004, 9, 20), 3000.0, "A"}, {d(2004, 12, 31), 100.0, "A"},
                                      {d(2005, 3, 15), 500.0, "D"}});
        modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BADSI12"), QStringLiteral("000123456"), 2);
        env.openAccount();
    }

    void annex(const char* code, const char* number, const char* title, const char* group = "BATABRICAL",
               int numGruppo = 0) {
        namespace A = schema::VOR_Allegati;
        f.insert(f.interno(), A::name,
                 {{A::Codice, code}, {A::ALL_Applicazione, "VOR"}, {A::ALL_Elaborazione, group},
                  {A::ALL_NumImpostato, number}, {A::ALL_Titolo, title}, {A::ALL_NumGruppo, numGruppo}});
    }
    // The four annexes as the program registers them.
    void standardAnnexes() {
        annex("VOR_RICALCOLO_001", "12", "Ricostruzione C/C *CONTO* - Nuovo Saldo");
        annex("VOR_RICALCOLO_002", "16", "Lista Interessi Capitalizzati");
        annex("VOR_RICALCOLO_003", "17", "Dettaglio Saldi ed Interessi");
        annex("VOR_RICALCOLO_004", "13", "Riassunto Scalare con Dettaglio Interessi");
    }

    void open() {
        w = fixture::openRecalcWindow(f, [this] { return modo; });
    }
    void run(vb::Date dal, vb::Date al) {
        w->DTPicker1[0]->setValue(dal);
        w->DTPicker1[1]->setValue(al);
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    }

    // PRINT with the chooser's option `option`; the preview's text (pdftotext -layout),
    // empty when none opened.
    QString print(int option, const QString& name) {
        onModal<frmVORRicalcoloStampa>([option](frmVORRicalcoloStampa& c) {
            c.Option1[std::size_t(option)]->click();
            c.cmdOK->click();
        });
        w->Stampa();
        report::ReportPreview* preview = fixture::nextPreview(0);
        if (!preview) return {};
        const QString pdf = f.folder() + QLatin1Char('/') + name + QStringLiteral(".pdf");
        const bool written = preview->document().writePdf(pdf);
        delete preview;
        return written ? fixture::pdfText(pdf) : QString();
    }
    // The header row as the last launch wrote it.
    QStringList header() {
        return fixture::queryRows(f.interno(), QStringLiteral(
            "SELECT CodiceReport, DataInizio, DataFine, DisponibileA01, DisponibileA02, DisponibileA03, DisponibileN01, "
            "DisponibileN02, DisponibileN03, DisponibileN04, DisponibileX18, DisponibileX19 FROM VOR_HReports"));
    }

    int modo = 3;
};

TEST_F(RecalcPrint, RefusedWithoutAResultToPrint) {
    standardAnnexes();
    open();
    auto refused = [&](const char* when) {
        SCOPED_TRACE(when);
        prompt.clear();
        // A chooser that opens anyway is closed and counted.
        bool chooserShown = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* c = qobject_cast<frmVORRicalcoloStampa*>(QApplication::activeModalWidget())) {
                chooserShown = true;
                c->close();
            }
        });
        watch.start(5);
        w->Stampa();
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Exclamation);
        EXPECT_EQ(prompt.messages()[0].title, "VOR");
        EXPECT_EQ(prompt.messages()[0].text, kRefusal);
        EXPECT_FALSE(chooserShown);
    };
    refused("before a run");
    run(d(2004, 1, 1), d(2004, 12, 31));
    ASSERT_TRUE(w->risultati().completed());
    w->frmTestata->setEnabled(false);  // as while a run works
    refused("during a run");
    w->frmTestata->setEnabled(true);
    prompt.clear();
    run(d(2003, 1, 1), d(2003, 12, 31));  // before the first movement: the run ends with its own box
    ASSERT_FALSE(prompt.messages().empty());
    refused("after a run that left no rows");
    // Closed with its close box: nothing printed, no message.
    run(d(2004, 1, 1), d(2004, 12, 31));
    prompt.clear();
    onModal<frmVORRicalcoloStampa>([](frmVORRicalcoloStampa& c) { c.close(); });
    w->Stampa();
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_TRUE(header().isEmpty() || !header()[0].startsWith(QLatin1String("VOR_RICALCOLO")));
}

TEST_F(RecalcPrint, ChooserListsTheGroupsAnnexesInTheirNumbersOrder) {
    struct Case {
        const char* name;
        std::vector<std::array<const char*, 3>> rows;  // code, number, title
        std::vector<QString> captions;
        QString firstTitle, firstNumber, firstReport;
        bool error = false;
    } cases[] = {
        {"none", {}, {"Disponibile", "Disponibile", "Disponibile", "Disponibile"}, "", "", ""},
        {"12 13 16 17",
         {{"vor_ricalcolo_002", "16", "B"}, {"VOR_RICALCOLO_004", "13", "D"}, {"VOR_RICALCOLO_003", "17", "C"},
          {"VOR_RICALCOLO_001", "12", "A *CONTO* saldo"}},
         {"A 000123456 saldo (12)", "D (13)", "B (16)", "C (17)"}, "A 000123456 saldo", "12", "VOR_RICALCOLO_001"},
        {"9 and 10: as text",
         {{"VOR_RICALCOLO_001", "9", "Nove"}, {"VOR_RICALCOLO_002", "10", "Dieci"}, {"VOR_RICALCOLO_003", "-1", "Nascosto"}},
         {"Dieci (10)", "Nove (9)", "Disponibile", "Disponibile"}, "Dieci", "10", "VOR_RICALCOLO_002"},
        {"no number", {{"VOR_RICALCOLO_004", "", "Scalare"}}, {"Scalare", "Disponibile", "Disponibile", "Disponibile"},
         "Scalare", "", "VOR_RICALCOLO_004"},
        {"a fifth row",
         {{"A", "1", "Uno"}, {"B", "2", "Due"}, {"C", "3", "Tre"}, {"D", "4", "Quattro"}, {"E", "5", "Cinque"}},
         {"Uno (1)", "Due (2)", "Tre (3)", "Quattro (4)"}, "Uno", "1", "A", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.interno().exec(QStringLiteral("DELETE FROM VOR_Allegati"));
        for (const auto& [code, number, title] : c.rows) annex(code, number, title);
        annex("VOR_MOVIMENTI01", "1", "Altro gruppo", "BATABMOVI");
        prompt.clear();
        frmVORRicalcoloStampa chooser;
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(chooser.Option1[i]->text(), c.captions[i]) << i;
            EXPECT_EQ(chooser.Option1[i]->isEnabled(), c.captions[i] != u"Disponibile") << i;
        }
        if (c.error) {
            ASSERT_EQ(prompt.messages().size(), 1u);
            EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0], QStringLiteral("Attenzione !!\r\nErrore 9 "),
                                            QStringLiteral("\r\nCaricamento Titoli Tabulati"), QStringLiteral("VOR Ricalcolo")));
        } else {
            EXPECT_TRUE(prompt.messages().empty());
        }
        EXPECT_FALSE(chooser.ok);
        // Without a click on an option: the first, shown chosen; with none offered OK
        // closes all the same, with an empty report.
        EXPECT_TRUE(chooser.cmdOK->isEnabled());
        chooser.cmdOK->click();
        EXPECT_TRUE(chooser.ok);
        EXPECT_EQ(chooser.iReport, 0);
        EXPECT_EQ(chooser.Titolo, c.firstTitle);
        EXPECT_EQ(chooser.Allegato, c.firstNumber);
        EXPECT_EQ(chooser.Report, c.firstReport);
    }
}

// The titles the program registers read whole on their options.
TEST_F(RecalcPrint, ChooserShowsEveryTitleWhole) {
    standardAnnexes();
    frmVORRicalcoloStampa chooser;
    chooser.show();
    QApplication::processEvents();
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(fixture::cutCaption(*chooser.Option1[i]), "") << i;
    // One under the other, edge to edge; the two buttons at their designed size.
    for (std::size_t i = 1; i < 4; ++i)
        EXPECT_EQ(chooser.Option1[i]->y(), chooser.Option1[i - 1]->geometry().bottom() + 1) << i;
    for (QPushButton* b : {chooser.cmdOK, chooser.cmdImpostaTitoli})
        EXPECT_EQ(b->size(), QSize(modVORComune::toPixels(2145), modVORComune::toPixels(705))) << b->text().toStdString();
    // The buttons 120 twips under the last option.
    const int under = chooser.Option1[3]->mapTo(&chooser, QPoint(0, chooser.Option1[3]->height())).y();
    EXPECT_NEAR(chooser.cmdOK->mapTo(&chooser, QPoint(0, 0)).y() - under, modVORComune::toPixels(120), 1);
}

TEST_F(RecalcPrint, SettingsButtonOpensTheAnnexEditorAndReloads) {
    annex("VOR_RICALCOLO_001", "12", "Prima");
    {
        const auto none = shell::services::frmVORAllegatiSet.replace({});
        frmVORRicalcoloStampa chooser;
        EXPECT_FALSE(chooser.cmdImpostaTitoli->isEnabled());
    }
    QString application;
    const auto editor = shell::services::frmVORAllegatiSet.replace([&](QWidget*, const QString& app) {
        application = app;
        f.interno().exec(QStringLiteral("UPDATE VOR_Allegati SET ALL_NumImpostato = '-1'"));
        annex("VOR_RICALCOLO_003", "7", "Dopo");
    });
    frmVORRicalcoloStampa chooser;
    chooser.Option1_Click(0);
    ASSERT_TRUE(chooser.cmdImpostaTitoli->isEnabled());
    chooser.cmdImpostaTitoli->click();
    EXPECT_EQ(application, "VOR");
    EXPECT_EQ(chooser.Option1[0]->text(), "Dopo (7)");
    EXPECT_FALSE(chooser.Option1[1]->isEnabled());
    chooser.cmdOK->click();
    EXPECT_EQ(chooser.Report, "VOR_RICALCOLO_003");
}

// After the annex editor the chosen option stays chosen, in its colours, and an option
// the catalogue no longer fills keeps its annex: "&OK" hands back what it held.
TEST_F(RecalcPrint, TheAnnexEditorLeavesTheChoiceAndTheFreedOptionsAnnex) {
    annex("VOR_RICALCOLO_001", "12", "Prima");
    annex("VOR_RICALCOLO_002", "13", "Seconda");
    const auto editor = shell::services::frmVORAllegatiSet.replace([&](QWidget*, const QString&) {
        f.interno().exec(QStringLiteral("UPDATE VOR_Allegati SET ALL_NumImpostato = '-1' WHERE Codice = 'VOR_RICALCOLO_002'"));
    });
    frmVORRicalcoloStampa chooser;
    chooser.Option1_Click(1);
    const auto text = [&](int k) { return chooser.Option1[std::size_t(k)]->palette().color(QPalette::Active, QPalette::ButtonText); };
    const QColor chosen = text(1), other = text(0);
    ASSERT_NE(chosen, other);
    chooser.cmdImpostaTitoli->click();
    EXPECT_EQ(chooser.Option1[0]->text(), "Prima (12)");
    EXPECT_EQ(chooser.Option1[1]->text(), "Disponibile");
    EXPECT_FALSE(chooser.Option1[1]->isEnabled());
    EXPECT_EQ(text(1), chosen);
    EXPECT_EQ(text(0), other);
    chooser.cmdOK->click();
    EXPECT_TRUE(chooser.ok);
    EXPECT_EQ(chooser.iReport, 1);
    EXPECT_EQ(chooser.Report, "VOR_RICALCOLO_002");
    EXPECT_EQ(chooser.Titolo, "Seconda");
    EXPECT_EQ(chooser.Allegato, "13");
}

TEST_F(RecalcPrint, CapitalisationSummaryOnlyForARunThatCapitalised) {
    standardAnnexes();
    modo = 0;
    open();
    run(d(2004, 1, 1), d(2004, 12, 31));
    ASSERT_TRUE(w->risultati().completed());
    prompt.clear();
    EXPECT_TRUE(print(2, QStringLiteral("cap")).isEmpty());
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Information);
    EXPECT_EQ(prompt.messages()[0].text,
              "Attenzione !!\r\nQuesto Report è disponibile solo se si è scelta una Capitalizzazione");
    // Settings confirmed after the run do not make the run's printout available.
    modo = 3;
    w->cmdImpostazioni_Click();
    prompt.clear();
    EXPECT_TRUE(print(2, QStringLiteral("cap")).isEmpty());
    EXPECT_EQ(prompt.messages().size(), 1u);
}

TEST_F(RecalcPrint, AFailedReportRunNamesItsNumberAndCode) {
    standardAnnexes();
    open();
    run(d(2004, 1, 1), d(2004, 12, 31));
    ASSERT_TRUE(QFile::remove(env.reportsFolder() + QStringLiteral("VOR_RICALCOLO_004.RPT")));
    prompt.clear();
    EXPECT_TRUE(print(1, QStringLiteral("missing")).isEmpty());
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(fixture::shown(prompt.messages()[0]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, QStringLiteral("VOR Analisi"),
                             QStringLiteral("Attenzione !!\r\nErrore 20507 in lancio Rapporto VOR_RICALCOLO_004")));
    // The rows stay written for the next try.
    EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT COUNT(*) FROM VOR_Elaborazione")),
              QStringList{QString::number(w->risultati().rstRicalcolo->recordCount())});
}

TEST_F(RecalcPrint, AFailedWriteShowsItsBoxAndPrintsNothing) {
    standardAnnexes();
    open();
    run(d(2004, 1, 1), d(2004, 12, 31));
    // The fourth row cannot be written.
    for (const char* table : {"VOR_Elaborazione", "VOR_Riepilogo"})
        f.conto().exec(QStringLiteral("CREATE TRIGGER pieno_%1 BEFORE INSERT ON %1 WHEN (SELECT COUNT(*) FROM %1) >= 3 "
                                      "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END")
                           .arg(QLatin1String(table)));
    const int rows = w->risultati().rstRicalcolo->recordCount();
    ASSERT_GT(rows, 4);
    struct Case {
        int option;
        const char* operation;
        int currentRow;  // of the grid after the box: the statement's stops where it failed
        const char* table;
    } cases[] = {
        {0, "Salvataggio Dati Rielaborazione per Stampa Riepilogo", 0, "VOR_Riepilogo"},
        {1, "Salvataggio Dati per Stampa Scalare", 3, "VOR_Elaborazione"},
        {2, "Salvataggio Dati Rielaborazione per Stampa Riepilogo Capitalizzazione", 0, "VOR_Riepilogo"},
        {3, "Salvataggio Dati Rielaborazione per Stampa Riepilogo Completo", 0, "VOR_Elaborazione"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        prompt.clear();
        EXPECT_TRUE(w->grdDataGrid1->setCurrentRow(rows - 1));
        EXPECT_TRUE(print(c.option, QStringLiteral("fallita")).isEmpty());
        EXPECT_EQ(w->grdDataGrid1->currentRow(), c.currentRow);
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0], QStringLiteral("Errore: 80040E2F\r\n"),
                                        QStringLiteral("\r\nOperazione: ") + QLatin1String(c.operation) +
                                            QStringLiteral("\r\n")));
        EXPECT_TRUE(w->Check1->isVisible());
        EXPECT_FALSE(w->ProgressBar1->isVisible());
        // Nothing of the cut printout stays in the table.
        EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(c.table)),
                  QStringList{QStringLiteral("0")});
    }
}

// The bar goes from 0 to the rows each printout takes and advances row by row: the
// statement the rows shown, the capitalisation summary the capitalisation rows, the
// other two every row (the interest summary once per side).
TEST_F(RecalcPrint, TheBarCountsTheRowsEachPrintoutTakes) {
    standardAnnexes();
    open();
    run(d(2004, 1, 1), d(2004, 12, 31));
    ASSERT_TRUE(w->risultati().completed());
    const int every = w->risultati().rstRicalcolo->clone().recordCount();
    QTest::mouseClick(w->Check1, Qt::LeftButton);
    const int shown = w->risultati().rstRicalcolo->recordCount();
    ASSERT_LT(shown, every);
    std::vector<int> values;
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w.get(), [&](int v) { values.push_back(v); });
    auto upTo = [](int n, int times) {
        std::vector<int> v;
        for (int t = 0; t < times; ++t)
            for (int i = 0; i <= n; ++i) v.push_back(i);
        return v;
    };
    struct Case {
        int option;
        const char* code;
        int maximum;
        std::vector<int> values;
    } cases[] = {
        // The interest summary steps after each row but the first, each walk from 0.
        {0, "VOR_RICALCOLO_001", every, upTo(every - 1, 2)},
        {2, "VOR_RICALCOLO_002", shown, upTo(shown, 1)},
        {3, "VOR_RICALCOLO_003", every, upTo(every, 1)},
        {1, "VOR_RICALCOLO_004", shown, upTo(shown, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        w->ProgressBar1->setRange(0, 1000);
        w->ProgressBar1->setValue(999);
        values.clear();
        ASSERT_FALSE(print(c.option, QLatin1String(c.code)).isEmpty());
        EXPECT_EQ(w->ProgressBar1->maximum(), c.maximum);
        EXPECT_EQ(values, c.values);
    }
}

// The capitalisation summary lets the screen catch up once its rows are written, while
// its bar still stands full and the check box is hidden.
TEST_F(RecalcPrint, TheCapitalisationSummaryYieldsWithItsBarFull) {
    standardAnnexes();
    open();
    run(d(2004, 1, 1), d(2004, 12, 31));
    ASSERT_TRUE(w->risultati().completed());
    struct Probe : QObject {
        frmVORRicalcolo* w = nullptr;
        int fullBar = 0;
        bool event(QEvent* e) override {
            if (e->type() != QEvent::User + 71) return QObject::event(e);
            if (w->ProgressBar1->isVisible() && w->ProgressBar1->value() == w->ProgressBar1->maximum() &&
                !w->Check1->isVisible())
                ++fullBar;
            QCoreApplication::postEvent(this, new QEvent(QEvent::Type(QEvent::User + 71)));
            return true;
        }
    } probe;
    probe.w = w.get();
    QCoreApplication::postEvent(&probe, new QEvent(QEvent::Type(QEvent::User + 71)));
    ASSERT_FALSE(print(2, QStringLiteral("attesa")).isEmpty());
    EXPECT_EQ(probe.fullBar, 1);
    QCoreApplication::removePostedEvents(&probe);
}

// A header row that cannot be written ends each print with the header's box alone: no
// report, and the label as the rows left it (the complete summary does not clear it).
TEST_F(RecalcPrint, AHeaderRowThatCannotBeWrittenEndsThePrint) {
    standardAnnexes();
    open();
    run(d(2004, 1, 1), d(2004, 12, 31));
    ASSERT_TRUE(w->risultati().completed());
    f.interno().exec(QStringLiteral("DELETE FROM VOR_HReports"));
    struct Case {
        int option;
        const char* code;
        const char* label;
    } cases[] = {
        {0, "VOR_RICALCOLO_001", "Preparazione Stampa Riepilogo Interessi"},
        {2, "VOR_RICALCOLO_002", "Preparazione Stampa Riepilogo Interessi"},
        {3, "VOR_RICALCOLO_003", "come prima"},
        {1, "VOR_RICALCOLO_004", "Preparazione Stampa Scalare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        prompt.clear();
        w->lblMessaggi->setText(QStringLiteral("come prima"));
        EXPECT_TRUE(print(c.option, QLatin1String(c.code)).isEmpty());
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0], QStringLiteral("Errore: "),
                                        QStringLiteral("\r\nOperazione: Impostazione Rapporto\r\n")));
        EXPECT_EQ(w->lblMessaggi->text(), QString::fromUtf8(c.label));
    }
}

// Every printout of one run, to PDF: the rows, the heading from the run (not from the
// pickers or settings changed since), the annex title and number.
TEST_F(RecalcPrint, EachPrintoutOfARunToPdf) {
    standardAnnexes();
    open();
    run(d(2004, 1, 1), d(2004, 12, 31));
    ASSERT_TRUE(w->risultati().completed());
    const QString caption = w->windowTitle();
    // After the run: the pickers move, the settings change, the view shows only capitalisations.
    w->DTPicker1[1]->setValue(d(2004, 3, 31));
    modo = 0;
    w->cmdImpostazioni_Click();
    QTest::mouseClick(w->Check1, Qt::LeftButton);
    ASSERT_TRUE(w->Check1->isChecked());

    struct Case {
        int option;
        const char* code;
        const char* title;
        const char* number;
        const char* label;  // lblMessaggi afterwards
    } cases[] = {
        // The options in the annex numbers' order: 12 001, 13 004, 16 002, 17 003.
        {0, "VOR_RICALCOLO_001", "Ricostruzione C/C 000123456 - Nuovo Saldo", "12",
         "Preparazione Stampa Riepilogo Interessi"},
        {2, "VOR_RICALCOLO_002", "Lista Interessi Capitalizzati", "16", "Preparazione Stampa Riepilogo Interessi"},
        {3, "VOR_RICALCOLO_003", "Dettaglio Saldi ed Interessi", "17", ""},
        {1, "VOR_RICALCOLO_004", "Riassunto Scalare con Dettaglio Interessi", "13", "Preparazione Stampa Scalare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        prompt.clear();
        EXPECT_TRUE(w->grdDataGrid1->setCurrentRow(w->risultati().rstRicalcolo->recordCount() - 1));
        const QString text = print(c.option, QLatin1String(c.code));
        EXPECT_EQ(w->grdDataGrid1->currentRow(), 0);  // the grid shows the result from its first row
        ASSERT_FALSE(text.isEmpty()) << (prompt.messages().empty() ? "" : prompt.messages()[0].text.toStdString());
        EXPECT_TRUE(prompt.messages().empty());
        // The capitalisation and debit basis go as numbers; the heading names them.
        EXPECT_TRUE(text.contains(QStringLiteral("Capitalizzazione Trimestrale"))) << text.toStdString();
        EXPECT_EQ(header(), QStringList{QStringLiteral("%1|01/01/2004|31/12/2004|%2| | |366|5|3|1|%3|%4")
                                            .arg(QLatin1String(c.code), QString(32, QLatin1Char('0')),
                                                 QString::fromUtf8(c.title), QLatin1String(c.number))});
        EXPECT_EQ(w->lblMessaggi->text(), QString::fromUtf8(c.label));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.title)));
        EXPECT_TRUE(text.contains(QStringLiteral("Allegato ") + QLatin1String(c.number)));
        fixture::expectGolden(QStringLiteral(VOR_SOURCE_DIR "/tests/recalculation_ui/golden/") + QLatin1String(c.code) +
                                  QStringLiteral(".txt"),
                              text);
        EXPECT_TRUE(w->Check1->isVisible());
        EXPECT_TRUE(w->Check1->isChecked());
        EXPECT_EQ(w->risultati().rstRicalcolo->recordCount(), 5);  // the view kept
    }
    (void)caption;
}

}  // namespace

// No option shows the chosen colours until one is clicked; OK without a click prints the first.
TEST_F(RecalcPrint, ChooserColoursAChoiceOnlyOnceClicked) {
    standardAnnexes();
    const auto red = [](const QPushButton* b) {
        return b->palette().color(QPalette::Active, QPalette::ButtonText) == QColor(255, 0, 0);
    };
    for (const int click : {-1, 2}) {
        SCOPED_TRACE(click);
        frmVORRicalcoloStampa chooser;
        chooser.show();
        QApplication::processEvents();
        if (click >= 0) QTest::mouseClick(chooser.Option1[std::size_t(click)], Qt::LeftButton);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(red(chooser.Option1[std::size_t(k)]), k == click) << k;
        QTest::mouseClick(chooser.cmdOK, Qt::LeftButton);
        ASSERT_TRUE(chooser.ok);
        EXPECT_EQ(chooser.iReport, click < 0 ? 0 : click);
    }
}
