#include "common/account_fixture.h"
#include "common/message_box.h"
#include "common/print_preview.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/prompt_double.h"
#include "platform/report.h"
#include "platform/report_preview.h"
#include "schema/columns.h"
#include "shell/frmVORPrint.h"
#include "shell/modVORMain.h"
#include "shell/report_launch.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPrinterInfo>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

namespace R = schema::VOR_Reports;

// A template on the reason codes, enough to show which catalogue row ran.
const char* kTemplate = R"(
[report]
title: Prova
[table]
name: VOR_Causali
[column]
field: Codice
caption: Codice
width: *
)";

class PrintLauncher : public ::testing::Test {
protected:
    void SetUp() override {
        // Shared program state outlives a test, so it is reset on both sides of each one. The
        // fixture's members are already built when SetUp runs, so this reset comes after their
        // constructors.
        modVORMain::resetShared();
        // No waiting between the window's appearance and the run; the override is withdrawn in
        // TearDown.
        shell::setLaunchPause(0);
        for (const char* code : {"PRIMO", "SECONDO", "TERZO", "RIEPILOGO"})
            env.writeTemplate(QStringLiteral("VOR_%1").arg(code), kTemplate);
        // a group of three: the launcher runs the row whose description sorts first
        addReport("VOR_GRUPPO", "Gruppo C", "VOR_TERZO", true);
        // The rows go in as C, A, B, so taking the first one inserted would run VOR_TERZO and fail
        // the tests that expect VOR_PRIMO.
        addReport("VOR_GRUPPO", "Gruppo A", "VOR_PRIMO", true);
        addReport("VOR_GRUPPO", "Gruppo B", "VOR_SECONDO", true);
        // Inactive, so a launch must report it as not present. The template name test later
        // switches this same row on.
        addReport("VOR_SPENTO", "Spento", "VOR_PRIMO", false);
        addReport("VOR_RIEPILOGO", "Riepilogo", "VOR_RIEPILOGO02", true);
        // No template is written under this report name, which is what makes the run fail with
        // 20507.
        addReport("VOR_MANCA", "Senza modello", "VOR_NESSUNO", true);
        // Source 1 points table 0 at the open account. With no account open the run fails with
        // 20532.
        addReport("VOR_TABELLA", "Tabella del conto senza conto", "VOR_PRIMO", true, 1);
        addReport("VOR_L'ESTRATTO", "Codice con apostrofo", "VOR_PRIMO", true);
        f.addCausale("Bonifico");
    }
    void TearDown() override {
        shell::setLaunchPause(std::nullopt);
        modVORMain::resetShared();
    }

    // Table 0 reads the internal database when source0 is 0 and the open account when it is 1; the
    // -1 gives table 1 no source. Every row gets 2 copies, the figure the printer test expects in
    // nCopie.
    void addReport(const char* code, const char* title, const char* report, bool active, int source0 = 0) {
        f.insert(f.interno(), R::name,
                 {{R::Codice, code}, {R::Descrizione, title}, {R::Attivo, active}, {R::Rpt_Rapporto, report},
                  {R::Rpt_Copie, 2}, {R::Rpt_F0T, source0}, {R::Rpt_F1T, -1}});
    }

    // A launcher as a caller makes it, activated once.
    QPointer<frmVORPrint> launch(const QString& codice, const QString& rapporto = {}, int output = 2) {
        // The window may delete itself during the launch, so only a QPointer can tell the caller
        // whether it survived. A test that gets a non-null pointer back must delete the window.
        QPointer<frmVORPrint> w = new frmVORPrint;
        w->Codice = codice;
        w->Rapporto = rapporto;
        w->iOutput = output;
        w->Form_Activate();
        // No event loop is running here, so a deletion the window has scheduled for itself would
        // stay pending. Delivering it now makes a null pointer mean that the window has closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return w;
    }
    // The column name is pasted into the SQL, so pass only schema constants. There is no WHERE
    // clause: the query relies on the table holding a single header row.
    QString header(const char* column) {
        return f.interno().scalar(QStringLiteral("SELECT %1 FROM VOR_HReports").arg(QLatin1String(column))).toString();
    }

    // The order of these members matters: env is built on f, and the installer on prompts.
    // Destruction runs in reverse, so the installer goes before the prompt object it refers to.
    fixture::AccountFixture f{false};
    fixture::ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use{prompts};
};

TEST_F(PrintLauncher, RunsTheFirstActiveRowOfTheGroupToAFileAndCloses) {
    const QString pdf = f.folder() + "/gruppo.pdf";
    prompts.queueAnswer(prompt::Yes);  // 2035: print to a file
    prompts.queueFile(pdf);
    auto w = launch("VOR_GRUPPO");
    EXPECT_TRUE(w.isNull());  // closed itself after the run
    // The launcher window writes the template name with its extension, while a direct launch
    // writes the bare code.
    EXPECT_EQ(header(schema::VOR_HReports::CodiceReport), "VOR_PRIMO.RPT");
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, "Si conferma la stampa su file ?");
}

TEST_F(PrintLauncher, FindsByNameWhenTheCodeIsBlankAndBindsTheCode) {
    prompts.queueAnswer(prompt::No);  // 2035 declined: the window stays with its text
    auto w = launch("   ", "VOR_RIEPILOGO02");
    ASSERT_FALSE(w.isNull());
    // With a blank code the label shows the report name that was asked for, not the code
    // VOR_RIEPILOGO of the row found.
    EXPECT_EQ(w->Label1->text(), "Preparazione Tabulato 'VOR_RIEPILOGO02' in Corso...");
    EXPECT_EQ(w->Rapporto, "VOR_RIEPILOGO02.RPT");
    EXPECT_TRUE(w->Loaded);
    // activating again runs nothing
    const auto shown = prompts.calls().size();
    // Loaded is already true, so this activation must return without asking anything; the count of
    // calls stays the same.
    w->Form_Activate();
    EXPECT_EQ(prompts.calls().size(), shown);
    delete w;

    prompts.queueAnswer(prompt::No);
    w = launch("VOR_L'ESTRATTO");
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->Label1->text(), "Preparazione Tabulato 'VOR_L'ESTRATTO' in Corso...");
    delete w;

    // inactive rows are skipped; a code with quotes is a value, never SQL
    for (const char* code : {"VOR_SPENTO", "x' OR '1'='1", "VOR_NONCE"}) {
        // Clearing the record lets each pass count its own box. Were the second code pasted into
        // the SQL, its OR would match other rows and a report would be found instead of this
        // error.
        prompts.clear();
        auto gone = launch(code);
        EXPECT_TRUE(gone.isNull()) << code;
        ASSERT_EQ(prompts.messages().size(), 1u) << code;
        const auto m = prompts.messages()[0];
        EXPECT_EQ(m.icon, prompt::Icon::Critical);
        EXPECT_EQ(m.title, "VOR");
        // The message shows the code in capitals: x' OR '1'='1 appears as X' OR '1'='1.
        EXPECT_EQ(m.text, QStringLiteral("Errore: Il Rapporto '%1' non è presente nel DataBase\r\n")
                              .arg(QString::fromUtf8(code).toUpper()));
    }
}

// Both catalogue rows are found and the output is confirmed, so the failure comes from the run
// itself. It replaces the label's text, for example with "Errore 20507 Tabulato VOR_NESSUNO.RPT",
// and the window stays for the test to delete.
TEST_F(PrintLauncher, AFailedRunNamesItsErrorAndStaysOpen) {
    struct Case {
        const char* code;
        long error;
        const char* report;
    } cases[] = {{"VOR_MANCA", 20507, "VOR_NESSUNO.RPT"},   // no template file
                 {"VOR_TABELLA", 20532, "VOR_PRIMO.RPT"}};  // its table reads from an account not open
    for (const Case& c : cases) {
        prompts.queueAnswer(prompt::Yes);
        auto w = launch(c.code);
        ASSERT_FALSE(w.isNull()) << c.code;
        EXPECT_EQ(w->Label1->text(), QStringLiteral("Errore %1 Tabulato %2").arg(c.error).arg(c.report)) << c.code;
        delete w;
    }

    // a header row that cannot be written ends the run before the engine
    f.interno().exec("DELETE FROM VOR_HReports");
    prompts.clear();
    auto w = launch("VOR_GRUPPO");
    ASSERT_FALSE(w.isNull());
    // The label keeps its preparation text, since only an error from the run rewrites it. The
    // single message is the error box: the output question was never reached.
    EXPECT_EQ(w->Label1->text(), "Preparazione Tabulato 'VOR_GRUPPO' in Corso...");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompts.messages()[0], "Errore: BCD\r\n", "\r\nOperazione: Impostazione Rapporto\r\n"));
    delete w;
}

// A failed activation leaves the report for a later activation, but not for the one its
// own error box gives back on closing (that would repeat the box without end).
TEST_F(PrintLauncher, AFailedActivationRunsAgainOnceTheUserHasBeenElsewhere) {
    // With the table renamed, the look-up raises a database error, which is a different case from
    // a code that is not found.
    f.interno().exec("ALTER TABLE VOR_Reports RENAME TO VOR_Reports_Via");
    QPointer<frmVORPrint> w = new frmVORPrint;
    w->Codice = "VOR_GRUPPO";
    w->iOutput = 2;
    // Real window events are sent instead of calling Form_Activate, because the rule under test
    // depends on a deactivation coming between two activations.
    QEvent activate(QEvent::WindowActivate), deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(w, &activate);
    EXPECT_FALSE(w->Loaded);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].icon, prompt::Icon::Critical);
    // The error is the one the catalogue's look-up raises while the table is away.
    QString lookUpError;
    try {
        // The same look-up is made directly to obtain the expected text, so the test does not fix
        // the database's own wording.
        report::findCatalogueEntry(f.interno(), QString::fromLatin1(schema::VOR_Reports::name), "VOR_GRUPPO", {});
    } catch (const vb::Error& e) {
        lookUpError = prompt::standardErrorText(e.number(), e.description(), "Attivazione Form frmVORPrint");
    }
    // An empty text would mean that the look-up did not throw and that the comparison below proves
    // nothing.
    ASSERT_FALSE(lookUpError.isEmpty());
    EXPECT_EQ(prompts.messages()[0].title, "VOR");
    EXPECT_EQ(prompts.messages()[0].text, lookUpError);

    f.interno().exec("ALTER TABLE VOR_Reports_Via RENAME TO VOR_Reports");
    // The table is back, so a look-up would now succeed. Loaded staying false therefore shows that
    // this activation was skipped, not that it failed again.
    QApplication::sendEvent(w, &activate);  // back from the error box
    EXPECT_EQ(prompts.messages().size(), 1u);
    EXPECT_FALSE(w->Loaded);

    // Leaving the window ends the skipping, and the next activation does the whole launch.
    QApplication::sendEvent(w, &deactivate);
    prompts.queueAnswer(prompt::No);  // 2035 declined: the window stays
    QApplication::sendEvent(w, &activate);
    EXPECT_TRUE(w->Loaded);
    EXPECT_EQ(w->Label1->text(), "Preparazione Tabulato 'VOR_GRUPPO' in Corso...");
    delete w;
}

TEST_F(PrintLauncher, ATemplateNameThatIsNotAPlainFileNameOfTheReportsFolderOpensNothing) {
    // A template outside reports/ that a name with a path would reach.
    const QString outside = QDir(env.reportsFolder()).filePath(QStringLiteral("../FUORI.RPT"));
    // A usable template is put outside the folder, so a name that reached it would produce a run
    // and not merely a missing file error.
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kTemplate);
    file.close();
    // The extension is left off because the launcher adds .RPT itself.
    const QString absolute = QFileInfo(outside).absolutePath() + QStringLiteral("/FUORI");
    const QString before = header(schema::VOR_HReports::CodiceReport);
    // The names cover a parent folder with either slash, an absolute path, a separator inside the
    // name, a drive prefix and a blank name.
    for (const QString& name : {QStringLiteral("../FUORI"), QStringLiteral("..\\FUORI"), absolute,
                                QStringLiteral("VOR_PRIMO/.."), QStringLiteral("C:FUORI"), QStringLiteral("  ")}) {
        SCOPED_TRACE(name.toStdString());
        f.interno().exec(QStringLiteral("UPDATE VOR_Reports SET Rpt_Rapporto = ? WHERE Codice = 'VOR_SPENTO'"), {name});
        // The row must be active, or the launch would stop at "non è presente" before it looked at
        // the template name.
        f.interno().exec(QStringLiteral("UPDATE VOR_Reports SET Attivo = 1 WHERE Codice = 'VOR_SPENTO'"));
        prompts.clear();
        auto w = launch("VOR_SPENTO");
        ASSERT_FALSE(w.isNull());
        ASSERT_EQ(prompts.calls().size(), 1u);  // no question about the output: nothing ran
        EXPECT_EQ(prompts.messages()[0].icon, prompt::Icon::Critical);
        // The name is quoted trimmed, then repeated in capitals with the extension; the blank one
        // gives "" and ".RPT". Passing both values in one arg call keeps a percent sign in the
        // absolute path from being taken for a placeholder.
        EXPECT_EQ(prompts.messages()[0].text,
                  QStringLiteral("Errore: 501B\r\nNome del modello di stampa non valido: \"%1\"\r\nOperazione: "
                                 "Lancio Rapporto %2.RPT\r\n")
                      .arg(name.trimmed(), name.trimmed().toUpper()));
        // The refusal comes before the header row is written, so the row still names whatever it
        // named before.
        EXPECT_EQ(header(schema::VOR_HReports::CodiceReport), before);
        delete w;
    }
}

TEST_F(PrintLauncher, PrinterRunsPrintAtLeastTheCataloguedCopies) {
    // The result is the larger of the two numbers: 0 asked with 2 catalogued prints 2, and 3 asked
    // with 1 catalogued prints 3. Without a catalogued number the one asked for stands.
    const struct {
        int asked;
        std::optional<int> least;
        int printed;
    } copies[] = {{0, 2, 2}, {3, 1, 3}, {1, std::nullopt, 1}, {2, 2, 2}};
    for (const auto& c : copies) EXPECT_EQ(shell::Copie_Stampa(c.asked, c.least), c.printed) << c.asked;

    // The rest answers yes to a printer question, which would put paper through a real device. The
    // arithmetic above has been checked by then.
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed: nothing is printed here";
    prompts.queueAnswer(prompt::No);  // 2081 declined: nothing printed, the window stays
    auto w = launch("VOR_GRUPPO", {}, 1);
    ASSERT_FALSE(w.isNull());
    // The window was given no number of copies, so this 2 comes from the catalogue row.
    EXPECT_EQ(w->nCopie, 2);
    EXPECT_EQ(w->Label1->text(), "Preparazione Tabulato 'VOR_GRUPPO' in Corso...");
    ASSERT_EQ(prompts.messages().size(), 1u);
    QString device, driver, port;  // the printer the window looks up
    shell::Stampante_Cerca(QString(), device, driver, port);
    EXPECT_EQ(prompts.messages()[0].title, "VOR");
    EXPECT_EQ(prompts.messages()[0].text, "Si conferma la stampa sulla stampante " + device + " ?");
    delete w;

    prompts.queueAnswer(prompt::Yes);  // confirmed, but no printer is installed
    w = launch("VOR_GRUPPO", {}, 1);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->Label1->text().startsWith("Nessuna Stampante Definita ("));
    delete w;
}

// The catalogue says table by table where a template reads: "0100NNNNNN" puts tables 0,
// 2 and 3 in the internal database and table 1 in the open account; table 4 has none.
TEST_F(PrintLauncher, EachTemplateTableReadsTheDatabaseItsCatalogueColumnGives) {
    // This description is stored in the account only, so finding it in the preview proves that
    // table 1 was read from there.
    f.addMovement({.booked = fixture::d(2010, 3, 1), .euro = 10, .descrizione = "PRELIEVO CONTANTI"});
    env.openAccount();
    const QString tables = QStringLiteral(
        "[report]\ntitle: Fonti\n"
        "[table]\nname: VOR_Causali\n[column]\nfield: Descrizione\ncaption: Causale\nwidth: 60mm\n"
        "[table]\nname: VOR_Movimenti\n[column]\nfield: Descrizione\ncaption: Movimento\nwidth: 60mm\n"
        "[table]\nname: VOR_TipoMovimenti\n[column]\nfield: Codice\ncaption: Tipo\nwidth: 20mm\n"
        "[table]\nname: VOR_Reports\n[column]\nfield: Codice\ncaption: Rapporto\nwidth: 60mm\n");
    env.writeTemplate(QStringLiteral("VOR_FONTI"), tables);
    // The fifth table has index 4, the one whose source is -1 in the rows below.
    env.writeTemplate(QStringLiteral("VOR_FONTI4"),
                      tables + "[table]\nname: VOR_Causali\n[column]\nfield: Codice\ncaption: Altro\nwidth: 20mm\n");
    // Both rows carry the same sources, 0, 1, 0, 0 and -1, matched to the templates' [table]
    // sections by position. VOR_FONTI has four tables and never uses the -1; VOR_FONTI4 does.
    for (const char* report : {"VOR_FONTI", "VOR_FONTI4"})
        f.insert(f.interno(), R::name,
                 {{R::Codice, report}, {R::Descrizione, "Fonti"}, {R::Attivo, true}, {R::Rpt_Rapporto, report},
                  {R::Rpt_F0T, 0}, {R::Rpt_F1T, 1}, {R::Rpt_F2T, 0}, {R::Rpt_F3T, 0}, {R::Rpt_F4T, -1}});

    auto w = launch("VOR_FONTI", {}, 0);
    EXPECT_TRUE(w.isNull());
    // The preview outlives the launcher window that opened it, and the test has to delete it.
    report::ReportPreview* preview = fixture::nextPreview(0);
    // If no preview opened, the last prompt's text goes into the failure message, as it probably
    // names the cause.
    ASSERT_NE(preview, nullptr) << (prompts.calls().empty() ? std::string() : prompts.calls().back().text.toStdString());
    QStringList texts;
    for (const auto& t : preview->document().page(0).texts) texts << t.text;
    delete preview;
    // The three texts come from tables 0, 1 and 3 in that order; the last is the code of a
    // catalogue row.
    for (const char* expected : {"Bonifico", "PRELIEVO CONTANTI", "VOR_FONTI"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected << ": " << texts.join('|').toStdString();

    w = launch("VOR_FONTI4", {}, 0);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->Label1->text(), QStringLiteral("Errore %1 Tabulato VOR_FONTI4.RPT").arg(report::ErrData));
    delete w;
    env.closeAccount();
}

// The launcher's preview is titled with the catalogue's description and the template file;
// "Salva PDF" proposes the report code, the open account's code (or the name the caller
// gives) and the day.
TEST_F(PrintLauncher, ThePreviewShowsTheDescriptionAndTemplateAndProposesAFileName) {
    vb::setFixedToday(vb::Date::fromYmd(2026, 12, 17));
    // A failed ASSERT returns from the test at once, so the real date is restored by a destructor
    // and not by a closing statement.
    struct Restore {
        ~Restore() { vb::setFixedToday(std::nullopt); }
    } restore;
    auto w = launch("VOR_GRUPPO", {}, 0);
    EXPECT_TRUE(w.isNull());
    report::ReportPreview* preview = fixture::nextPreview(0);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), "Gruppo A " + env.reportsFolder() + "VOR_PRIMO.RPT");
    EXPECT_EQ(preview->pdfName(), "VOR_PRIMO_2026-12-17.pdf");  // no account open
    delete preview;

    env.openAccount();
    // The VOR_ prefix of the account's code is dropped in the proposed name: VOR_ROSSI gives
    // ROSSI.
    modVORMain::shared().sNomeDB = QStringLiteral("VOR_ROSSI");
    w = launch("VOR_GRUPPO", {}, 0);
    preview = fixture::nextPreview(0);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pdfName(), "VOR_PRIMO_ROSSI_2026-12-17.pdf");
    delete preview;

    shell::DirectLaunch d;
    d.codiceReport = "VOR_PRIMO";
    d.tableSource[0] = 0;
    d.windowTitle = "Finestra";
    d.maximised = false;
    // The account VOR_ROSSI is still open here, so this shows that a name given by the caller
    // takes precedence over it.
    d.nomeArchivio = "MUTUO_CASA";
    EXPECT_EQ(shell::Rapporto_LancioDiretto(d), 0);
    preview = fixture::nextPreview(0);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), "Finestra");
    EXPECT_EQ(preview->pdfName(), "VOR_PRIMO_MUTUO_CASA_2026-12-17.pdf");
    delete preview;
    env.closeAccount();

    // The extension goes in either case, outer spaces are trimmed and an empty name leaves no gap.
    // Characters unfit for a file name each become an underscore: "A/B:C*?" turns into "A_B_C__",
    // and the separator before the date makes the third underscore in a row.
    const struct {
        const char *codice, *nome, *file;
    } names[] = {{"VOR_ELABORAZIONE01.RPT", "ROSSI", "VOR_ELABORAZIONE01_ROSSI_2026-12-17.pdf"},
                 {" VOR_RICALCOLO_004 ", "", "VOR_RICALCOLO_004_2026-12-17.pdf"},
                 {"VOR_X.rpt", "A/B:C*?", "VOR_X_A_B_C___2026-12-17.pdf"}};
    for (const auto& n : names)
        EXPECT_EQ(shell::NomePdf(QString::fromUtf8(n.codice), QString::fromUtf8(n.nome), vb::Today()), n.file) << n.codice;
}

TEST_F(PrintLauncher, DirectLaunchWritesTheBareCodeAndReportsAFailedRun) {
    shell::DirectLaunch d;
    d.codiceReport = "VOR_PRIMO";
    d.tableSource[0] = 0;
    d.windowTitle = "Finestra";
    d.maximised = false;
    EXPECT_EQ(shell::Rapporto_LancioDiretto(d), 0);
    EXPECT_EQ(header(schema::VOR_HReports::CodiceReport), "VOR_PRIMO");
    if (report::ReportPreview* p = fixture::nextPreview(0)) {
        EXPECT_EQ(p->windowTitle(), "Finestra");
        delete p;
    }
    // A direct launch that succeeds asks nothing, unlike the window's runs to a file or a printer.
    EXPECT_TRUE(prompts.calls().empty());

    // The same launch is reused with a code that has no template. The error is both shown in a box
    // under errorTitle and returned to the caller.
    d.codiceReport = "VOR_ASSENTE";
    d.errorTitle = "VOR Analisi Trimestrale";
    EXPECT_EQ(shell::Rapporto_LancioDiretto(d), 20507);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].title, "VOR Analisi Trimestrale");
    EXPECT_EQ(prompts.messages()[0].text, "Attenzione !!\r\nErrore 20507 in Lancio Rapporto VOR_ASSENTE");
}

// A launch may run a template other than its code's: the header row and the footer name
// the code, and the launch gives the functions of the computed columns.
TEST_F(PrintLauncher, DirectLaunchRunsAnotherTemplateUnderItsCode) {
    // The footer's placeholder shows which code the run goes by, and "compute" names a function
    // that the launch must supply.
    env.writeTemplate(QStringLiteral("VOR_LISTA"), QStringLiteral("[report]\ntitle: Lista\n"
                                                                  "[footer]\ncenter: {CodiceReport}\n"
                                                                  "[table]\nname: VOR_Causali\n"
                                                                  "[column]\nfield: Descrizione\ncaption: Causale\n"
                                                                  "width: 40mm\ncompute: Segnata\n"));
    shell::DirectLaunch d;
    d.codiceReport = "VOR_ANALISITEG_002";
    d.templatePath = env.reportsFolder() + "VOR_LISTA.RPT";
    d.tableSource[0] = 0;
    // The function receives the column's value first, so "Bonifico" is printed as "Bonifico *".
    d.functions.insert("Segnata", [](const std::vector<vb::Variant>& v) { return vb::Variant(v[0].toString() + " *"); });
    EXPECT_EQ(shell::Rapporto_LancioDiretto(d), 0);
    EXPECT_EQ(header(schema::VOR_HReports::CodiceReport), "VOR_ANALISITEG_002");
    report::ReportPreview* preview = fixture::nextPreview(0);
    ASSERT_NE(preview, nullptr);
    QStringList texts;
    for (const auto& t : preview->document().page(0).texts) texts << t.text;
    delete preview;
    EXPECT_TRUE(texts.contains("VOR_ANALISITEG_002")) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Bonifico *")) << texts.join('|').toStdString();
    EXPECT_TRUE(prompts.calls().empty());

    // Without the function the run fails.
    d.functions.clear();
    // The template still asks for Segnata, so a missing function is an error and the plain value
    // is not printed in its place.
    EXPECT_EQ(shell::Rapporto_LancioDiretto(d), report::ErrData);
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, "Attenzione !!\r\nErrore 20532 in Lancio Rapporto VOR_ANALISITEG_002");
}

}  // namespace

// A window closed while its launch pauses outlives the launch, whatever the launch does
// after the pause: the box of a failed run waits in an event loop of its own.
TEST_F(PrintLauncher, AWindowClosedInThePauseOutlivesTheFailedRunsBox) {
    QPointer<QWidget> window = new QWidget;
    // With this attribute close() only schedules the deletion, and an event loop carries it out
    // later. The test is about which loop gets to do so.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QTimer closer;
    // A zero interval fires whenever events are processed, so the window closes as soon as the
    // launch lets events through.
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // The timer repeats, so later ticks must pass over a window that is already closed or
        // gone.
        if (window && window->isVisible()) window->close();
    });
    bool aliveAtBox = false, aliveAfterLaunch = false;
    prompts.atBox = [&] {
        // Once the timer stops nothing else closes the window, so the final check that it is gone
        // also proves that it was closed before the box appeared.
        closer.stop();
        // a modal box runs its own loop while it waits for its answer
        QEventLoop box;
        QTimer::singleShot(0, &box, &QEventLoop::quit);
        box.exec();
        aliveAtBox = !window.isNull();
    };
    QEventLoop outer;
    // Launching from inside a running loop matters: Qt decides when a scheduled deletion may run
    // by how deeply the event loops are nested.
    QTimer::singleShot(0, &outer, [&] {  // from a click's handler, as a window's print
        shell::DirectLaunch d;
        d.codiceReport = "VOR_ASSENTE";
        d.tableSource[0] = 0;
        closer.start();
        EXPECT_EQ(shell::Rapporto_LancioDiretto(d), 20507);
        // Read before the handler returns, since the outer loop may delete the window as soon as
        // it regains control.
        aliveAfterLaunch = !window.isNull();
        outer.quit();
    });
    outer.exec();
    // The callback captures local variables by reference while prompts belongs to the fixture, so
    // it must be removed before they go out of scope.
    prompts.atBox = nullptr;
    EXPECT_TRUE(aliveAtBox);
    EXPECT_TRUE(aliveAfterLaunch) << "deleted inside the launch, under its caller";
    // The deletion is only put off: once the launch is over, delivering the pending events must
    // remove the window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    // Does nothing when the window is already gone, and frees it if the expectation above failed.
    delete window.data();
}
