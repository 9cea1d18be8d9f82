// The TEG annex window opened by "&Stampa Allegati" after a run: the annexes of the
// catalogue, each with its launcher, and the run it prints from.

#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/modal.h"
#include "common/program_environment.h"
#include "common/golden.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/report_preview.h"
#include "shell/report_launch.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"
#include "schema/keystore.h"
#include "shell/modVORComune.h"
#include "support/ambiente.h"
#include "shell/modVORMain.h"
#include "shell/option_buttons.h"
#include "teg_ui/annex_launchers.h"
#include "teg_ui/frmVORAnalisiTEG.h"
#include "teg_ui/frmVORAnalisiTEGStampa.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

using fixture::d;

// Shared ground for the tests below: an internal and an account database filled with a small
// account, prompts answered by script, and the analysis window in w. A typical test registers
// annexes, runs the analysis, hands onModal a handler that works the annex window, then clicks
// cmdStampa. That click returns once the handler has closed the window.
class AnnexWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, because it would otherwise wipe the account name set on the next
        // line.
        modVORMain::resetShared();
        modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
        vb::setFixedToday(d(2024, 5, 17));
        // Two movements of 10000 Euro, one at each end of the first half of 2005. Where a test
        // leaves the pickers alone, it expects the run to cover exactly 01/01/2005 to 30/06/2005,
        // so moving either date changes the expected header rows.
        f.addMovement({.booked = d(2005, 1, 1), .euro = 10000});
        f.addMovement({.booked = d(2005, 6, 30), .euro = 10000, .segno = "A"});
        // The 9 given here is the rate the usury threshold is later computed from: 9 x 1.5 = 13.5,
        // looked for on paper as "13,500".
        f.addRateTable(fixture::Internal, QStringLiteral("TASSO_03"), {{d(2005, 1, 1), 9}});
        f.addRateTable(fixture::Account, QStringLiteral("DEBITO"), {{d(2005, 1, 1), 10, 20000}});
        f.addRateTable(fixture::Account, QStringLiteral("CREDITO"), {{d(2005, 1, 1), 0}});
        f.insert(f.interno(), "VOR_Ritenute", {{"DataRuriridomento", vb::Variant(d(1974, 1, 1))}, {"CRF_PRitenuta", 27.0}});
        // Opened last, so that the program meets an account that already has its movements and
        // rates.
        env.openAccount();
    }
    // The order matters: handlers first, then previews, then the analysis window, and the account
    // is closed once no window is left that could read from it.
    void TearDown() override {
        // Handlers given to onModal capture the test body's locals by reference, and those are
        // gone by now, so one that was not used must not be left waiting.
        fixture::endWindowHandlers();
        // topLevelWidgets returns a list by value, so deleting a preview while walking it does not
        // upset the loop. This catches previews that a test abandoned after a failed assertion.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<report::ReportPreview*>(top)) delete top;
        shell::setLaunchPause(std::nullopt);
        w.reset();
        env.closeAccount();
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }
    // Registers one annex in the internal database's catalogue under the TEG analysis. The number
    // does two jobs: it is printed as "Allegato 05" and it orders the options, while annexes with
    // equal numbers keep the order they were added in. A number of "-1" hides the annex.
    void annex(const char* code, const char* number, const char* title) {
        namespace A = schema::VOR_Allegati;
        f.insert(f.interno(), A::name,
                 {{A::Codice, code}, {A::ALL_Applicazione, "VOR"}, {A::ALL_Elaborazione, "BATABTEG"},
                  {A::ALL_NumImpostato, number}, {A::ALL_Titolo, title}, {A::ALL_NumGruppo, 0}});
    }
    // Opens the analysis window and runs it with the settings it comes up with. The ASSERT_ macros
    // return from this helper alone: after a failure here the calling test still goes on, already
    // marked as failed.
    void openAndRun() {
        w = std::make_unique<frmVORAnalisiTEG>();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->activated();
        // The replies have to be queued before the click, since the questions are asked while
        // cmdOK_Click is running.
        for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::Yes);
        ASSERT_TRUE(w->cmdOK_Click());
        ASSERT_TRUE(w->cmdStampa->isEnabled());
        // Drops what the run itself asked or said, so that the messages a test counts later come
        // from printing the annexes.
        prompts.clear();
    }
    // A stand-in template of an annex whose own is still to come: its title names it, and
    // each table reads a table only the database of its source holds (I the internal, A
    // the account), so a wrong source fails the run.
    void standIn(const QString& code, const QString& sources) {
        QString text = QStringLiteral("[report]\ntitle: Modello %1\n").arg(code);
        for (QChar source : sources)
            text += source == u'I' ? QStringLiteral("[table]\nname: VOR_Allegati\n[column]\nfield: Codice\nwidth: 60mm\n")
                                   : QStringLiteral("[table]\nname: VOR_Movimenti\n[column]\nfield: Descrizione\nwidth: 60mm\n");
        env.writeTemplate(code, text);
    }
    // Reads the header row that a launch writes for its template, one string per row with the
    // fields joined by "|". Tests pick fields by position, so the order of the columns here must
    // not change: 0 is the code, 1 and 2 the period, 3 A01, 4 N03, 7 Divisa.
    QStringList header() {
        return fixture::queryRows(f.interno(), QStringLiteral(
            "SELECT CodiceReport, DataInizio, DataFine, DisponibileA01, DisponibileN03, DisponibileX18, "
            "DisponibileX19, Divisa FROM VOR_HReports"));
    }

    // The order of these members is the order they are built in, and they are destroyed in
    // reverse: env needs f and use needs prompts, so each stands after what it refers to, and w
    // goes before all of them.
    fixture::FreshRegistry registry;
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use{prompts};
    std::unique_ptr<frmVORAnalisiTEG> w;
};

// Fills 17 of the window's 22 slots and checks three things: the window receives the run just
// made, the launcher table knows each code but one, and pressing "&OK" on any of them brings no
// message.
TEST_F(AnnexWindow, OpensAfterARunWithTheRunAndALauncherForEachAnnex) {
    // The catalogue's codes of the analysis, the two the registration deletes among them.
    const char* codes[] = {"VOR_MOVIMENTI01",       "VOR_MOVIMENTI08",    "VOR_MOVIMENTI05",    "VOR_MOVIMENTI03",
                           "VOR_ANALISITEG_001",    "VOR_ANALISITEG_002", "VOR_ANALISITEG_003", "VOR_ANALISITEG_004",
                           "VOR_ANALISITEG_004BIS", "VOR_ANALISITEG_005", "VOR_ANALISITEG_006", "VOR_ANALISITEG_007",
                           "VOR_ANALISITEG_007TER", "VOR_ANALISITEG_009", "VOR_ANALISITEG_010", "VOR_ANALISITEG_007BIS"};
    int n = 0;
    // The counter is padded to two digits, "01" up to "16", so the options stand in the order of
    // the array. The temporary byte array behind constData lives until the annex call has ended,
    // which is long enough for the insert.
    for (const char* code : codes) annex(code, QStringLiteral("%1").arg(++n, 2, 10, QLatin1Char('0')).toLatin1().constData(), code);
    // The one code expected to have no launcher. It takes number 17 and so the last filled slot, k
    // = 16.
    annex("VOR_ANALISITEG_008", "17", "Dettaglio Interessi Anatocistici");

    // Points the analysis window's print hook at the real annex window, so that cmdStampa opens
    // it.
    const auto stampa = tegui::frmVORAnalisiTEGStampa.replace(&frmVORAnalisiTEGStampa::open);
    shell::setLaunchPause(0);
    // The fourth code is written "004Bis" here though the catalogue says "004BIS": the template is
    // looked up under the launcher's spelling, and where file names are case-sensitive the other
    // one would not be found.
    for (const char* code : {"VOR_ANALISITEG_004", "VOR_ANALISITEG_004Bis", "VOR_ANALISITEG_005", "VOR_ANALISITEG_006"})
        standIn(QLatin1String(code), QStringLiteral("I"));
    openAndRun();

    // Set by the handler and checked after the click. Without it the test would pass even if no
    // annex window had opened, since the checks inside would not have run.
    bool seen = false;
    fixture::onModal<frmVORAnalisiTEGStampa>([&](frmVORAnalisiTEGStampa& a) {
        seen = true;
        EXPECT_EQ(a.windowTitle(), "VOR - Stampa Allegati alla Relazione ");
        // Compares addresses, not contents: the annex window must print from the analysis window's
        // own results, which therefore have to outlive it.
        EXPECT_EQ(a.request().results, &w->results());
        ASSERT_EQ(a.slotCount(), 22);
        for (int k = 0; k < 17; ++k) {
            const QString code = a.offered(k).code;
            // Looks the offered code up among the keys of the launcher table. The comparison is
            // case-sensitive, so "VOR_ANALISITEG_004BIS" must be a key in capitals, whatever
            // spelling its launcher then prints under.
            const bool handled = std::any_of(tegui::annexLaunchers().begin(), tegui::annexLaunchers().end(),
                                             [&](const auto& e) { return code == QLatin1String(e.first); });
            EXPECT_EQ(handled, code != u"VOR_ANALISITEG_008") << code.toStdString();
        }
        // Every option can be printed, and the window stays for the next.
        for (int k = 0; k < 17; ++k) {
            a.option(k)->click();
            a.cmdOK->click();
            EXPECT_TRUE(a.cmdOK->isVisible());
            // No preview comes for the code without a launcher, and deleting a null pointer does
            // nothing, so the loop needs no special case. Whether the annexes really print is left
            // to the tests further down.
            delete fixture::nextPreview(0);
        }
        EXPECT_TRUE(a.isVisible());
        a.close();
    });
    w->cmdStampa->click();
    EXPECT_TRUE(seen);
    // Covers the option without a launcher too: pressing "&OK" on it must stay silent.
    EXPECT_TRUE(prompts.messages().empty());
}

// The movement annexes print the booking period the window shows, moved since the run,
// and list its movements; 002 and 010 flag the currency shown, the listings keep the
// run's; 002 and 010 print the listing by date under their own codes.
TEST_F(AnnexWindow, MovementAnnexesPrintThePeriodTheWindowShows) {
    // One movement lies before the period the pickers are later moved to, the other after the
    // period of the run. A listing that used the run's period would show the first and miss the
    // second.
    f.addMovement({.booked = d(2005, 2, 1), .euro = 30, .descrizione = "PRIMA DEL PERIODO"});
    f.addMovement({.booked = d(2005, 9, 15), .euro = 50, .descrizione = "DOPO LA ELABORAZIONE"});
    // The listing by reason groups on MvB_Causale, so each movement is given one: its own
    // description where it has one, PRELIEVO for the two of SetUp. That makes three distinct
    // reasons for four movements, the three rows expected at the end.
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_Causale = Descrizione WHERE Descrizione <> ''"));
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_Causale = 'PRELIEVO' WHERE MvB_Causale IS NULL"));
    annex("VOR_MOVIMENTI08", "00", "Lista Movimenti per Data");
    // Stored in small letters on purpose: the header row is still expected to say VOR_MOVIMENTI05,
    // so the catalogue's spelling must neither hide the launcher nor reach the report.
    annex("vor_movimenti05", "00", "Lista Movimenti per Causale");
    annex("VOR_MOVIMENTI03", "00", "Lista Competenze Trimestrali");
    annex("VOR_ANALISITEG_002", "10", "Movimenti C/C Banca");
    annex("VOR_ANALISITEG_010", "14", "Movimenti Esclusi");
    const auto stampa = tegui::frmVORAnalisiTEGStampa.replace(&frmVORAnalisiTEGStampa::open);
    shell::setLaunchPause(0);
    modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
    w = std::make_unique<frmVORAnalisiTEG>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->activated();
    // The end is set by hand because this account also has a movement on 15/09/2005, which the run
    // has to leave out.
    w->DTPicker2[1]->setValue(d(2005, 6, 30));
    w->Option1[0]->click();  // Lire
    for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::Yes);
    ASSERT_TRUE(w->cmdOK_Click());
    prompts.clear();
    // From here on the window differs from its run: the run was in Lire up to 30/06/2005, the
    // window now shows Euro and 01/03/2005 to 31/12/2005.
    w->Option1[1]->click();
    w->DTPicker2[0]->setValue(d(2005, 3, 1));
    w->DTPicker2[1]->setValue(d(2005, 12, 31));

    // The masks of movement types the header row carries in A01. In the table below "56" stands
    // for the first and "1456" for the second; those short forms are keys for choosing, not the
    // text that is compared.
    const QString keep56 = teg::typeMask({5, 6}), keep1456 = teg::typeMask({1, 4, 5, 6});
    struct Case {
        const char* code;  // in the header row
        const char* a01;
        const char* n03;
        const char* title;
        const char* number;
        // "True" means Lire. The three listings keep the run's Lire, while 002 and 010 follow the
        // window, which has been switched to Euro, and so expect "False".
        const char* divisa;
        const char* footer;  // printed at the foot; empty: not checked
    } cases[] = {
        {"VOR_MOVIMENTI08", "56", "0", "Lista Movimenti per Data", "00", "True", "VOR_MOVIMENTI08"},
        {"VOR_MOVIMENTI05", "56", "0", "Lista Movimenti per Causale", "00", "True", ""},
        {"VOR_MOVIMENTI03", "56", "0", "Lista Competenze Trimestrali", "00", "True", ""},
        {"VOR_ANALISITEG_002", "56", "0", "Movimenti C/C Banca", "10", "False", "VOR_ANALISITEG_002"},
        {"VOR_ANALISITEG_010", "1456", "0", "Movimenti Esclusi", "14", "False", "VOR_ANALISITEG_010"},
    };
    fixture::onModal<frmVORAnalisiTEGStampa>([&](frmVORAnalisiTEGStampa& a) {
        // Slot k and cases[k] match because the table is in the order of the options: the three
        // annexes numbered 00 as they were inserted, then 10, then 14.
        for (int k = 0; k < 5; ++k) {
            const Case& c = cases[k];
            SCOPED_TRACE(c.code);
            a.option(k)->click();
            a.cmdOK->click();
            report::ReportPreview* preview = fixture::nextPreview(0);
            ASSERT_NE(preview, nullptr) << (prompts.messages().empty() ? "" : prompts.messages()[0].text.toStdString());
            EXPECT_EQ(preview->windowTitle(), "VOR - Stampa Allegati alla Relazione ");
            EXPECT_TRUE(preview->isMaximized());
            // The texts are copied out before the preview is deleted, since the pages belong to
            // its document.
            QStringList texts;
            for (int p = 0; p < preview->document().pageCount(); ++p)
                for (const auto& t : preview->document().page(p).texts) texts << t.text;
            delete preview;
            // Comparing the joined rows with a single line also proves that there is one row: each
            // launch replaces the header of the one before. For k = 3 it starts
            // "VOR_ANALISITEG_002|01/03/2005|31/12/2005|" and ends "|0|Movimenti C/C
            // Banca|10|False".
            EXPECT_EQ(header().join(u'\n').toStdString(),
                      QStringLiteral("%1|01/03/2005|31/12/2005|%2|%3|%4|%5|%6")
                          .arg(QLatin1String(c.code), QLatin1String(c.a01) == u"56" ? keep56 : keep1456,
                               QLatin1String(c.n03), QLatin1String(c.title), QLatin1String(c.number),
                               QLatin1String(c.divisa))
                          .toStdString());
            if (*c.footer) {
                EXPECT_TRUE(texts.contains(QLatin1String(c.footer))) << texts.join('|').toStdString();
            }
            // The listing by reason, k = 1, is let off: its table of reasons is filled from the
            // whole account, also from movements outside the period.
            EXPECT_FALSE(texts.join('|').contains(QLatin1String("PRIMA DEL PERIODO")) && k != 1);
            if (k == 0 || k == 3) {  // by date: the movement after the run's period, not the one before the pickers'
                EXPECT_TRUE(texts.contains(QLatin1String("15/09/2005"))) << texts.join('|').toStdString();
                EXPECT_FALSE(texts.contains(QLatin1String("01/02/2005"))) << texts.join('|').toStdString();
            }
        }
        a.close();
    });
    w->cmdStampa->click();
    // What follows << is evaluated only when the check fails, which here means there is at least
    // one message, so index 0 exists. Where a failure could come without a message, as with a
    // missing preview, the tests ask empty() first.
    EXPECT_TRUE(prompts.messages().empty()) << prompts.messages()[0].text.toStdString();
    // Every reason of the account, also outside the period, all ticked.
    EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT CAP_Descrizione, CAP_Causali, CAP_Registrazioni "
                                                            "FROM VOR_CausaliPrint ORDER BY CAP_Descrizione")),
              (QStringList{"DOPO LA ELABORAZIONE|1|1", "PRELIEVO|1|1", "PRIMA DEL PERIODO|1|1"}));
}

// The movement annexes read what they print as every run reads it: a movement changed
// since the run into one the readers refuse (a debit stored "d", which the listings
// printed as a credit) is refused by name, and no listing is shown.
TEST_F(AnnexWindow, MovementAnnexesRefuseAMovementTheyCannotReadByName) {
    annex("VOR_MOVIMENTI08", "00", "Lista Movimenti per Data");
    annex("VOR_MOVIMENTI05", "00", "Lista Movimenti per Causale");
    annex("VOR_MOVIMENTI03", "00", "Lista Competenze Trimestrali");
    annex("VOR_ANALISITEG_002", "10", "Movimenti C/C Banca");
    annex("VOR_ANALISITEG_010", "14", "Movimenti Esclusi");
    const auto stampa = tegui::frmVORAnalisiTEGStampa.replace(&frmVORAnalisiTEGStampa::open);
    shell::setLaunchPause(0);
    // A closing movement, which every one of these listings prints.
    const long long id = f.addMovement({.booked = d(2005, 3, 31), .euro = 10, .tipo = 8});
    f.addBreakdown(id, {.interessiD = 10});
    openAndRun();
    // Done after the run, because the run reads movements by the same rules and would refuse this
    // one itself. The annexes must therefore read the table again rather than rely on what the run
    // saw.
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_Segno = 'd' WHERE MvB_ID = ?"), {id});
    const QString rifiuto = QStringLiteral("Movimento n. %1: Segno non valido").arg(id);
    fixture::onModal<frmVORAnalisiTEGStampa>([&](frmVORAnalisiTEGStampa& a) {
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            a.option(k)->click();
            a.cmdOK->click();
            // No listing at all may appear, not even one without the refused movement.
            EXPECT_EQ(fixture::nextPreview(0), nullptr);
        }
        a.close();
    });
    w->cmdStampa->click();
    // One message for each of the five annexes. The size is asserted first, so that a silent annex
    // is not mistaken for a loop that found nothing wrong.
    ASSERT_EQ(prompts.messages().size(), 5u);
    for (const auto& m : prompts.messages()) EXPECT_TRUE(m.text.contains(rifiuto)) << m.text.toStdString();
}

// A missing template: the movement annexes word the box in lower case, the analysis'
// own annexes with a capital; the window comes back ready. The annexes 002 and 010 run
// their own templates: without the movement listing's they still print.
TEST_F(AnnexWindow, AMissingTemplateNamesTheCode) {
    annex("VOR_MOVIMENTI03", "00", "Lista Competenze Trimestrali");
    annex("VOR_ANALISITEG_002", "10", "Movimenti C/C Banca");
    annex("VOR_ANALISITEG_010", "14", "Movimenti Esclusi");
    // Both files go before the run. Option 0 needs the first of them; options 1 and 2 must not
    // need the second, although they print the same kind of listing.
    ASSERT_TRUE(QFile::remove(env.reportsFolder() + "VOR_MOVIMENTI03.RPT"));
    ASSERT_TRUE(QFile::remove(env.reportsFolder() + "VOR_MOVIMENTI08.RPT"));
    const auto stampa = tegui::frmVORAnalisiTEGStampa.replace(&frmVORAnalisiTEGStampa::open);
    shell::setLaunchPause(0);
    openAndRun();
    // Opens the annex window afresh, prints option k and closes it. The handler refers to k and
    // prints, which are parameters of this call; that holds because the click below does not
    // return before the window is closed.
    const auto choose = [&](int k, bool prints) {
        fixture::onModal<frmVORAnalisiTEGStampa>([&](frmVORAnalisiTEGStampa& a) {
            a.option(k)->click();
            a.cmdOK->click();
            report::ReportPreview* preview = fixture::nextPreview(0);
            if (preview) {
                QStringList texts;
                for (int p = 0; p < preview->document().pageCount(); ++p)
                    for (const auto& t : preview->document().page(p).texts) texts << t.text;
                // An annex that prints carries its own code on the page, which shows that it did
                // not borrow another annex's template.
                EXPECT_TRUE(texts.contains(a.offered(k).code)) << texts.join('|').toStdString();
                delete preview;
            }
            EXPECT_EQ(preview != nullptr, prints) << k;
            EXPECT_TRUE(a.cmdOK->isVisible());
            a.close();
        });
        w->cmdStampa->click();
    };
    // Option 0 lacks its template and fails; 1 and 2 print. Together with the further attempt
    // below, that makes the two messages counted at the end.
    for (int k = 0; k < 3; ++k) choose(k, k > 0);
    ASSERT_TRUE(QFile::remove(env.reportsFolder() + "VOR_ANALISITEG_002.RPT"));
    choose(1, false);
    ASSERT_EQ(prompts.messages().size(), 2u);
    for (const auto& m : prompts.messages()) {
        EXPECT_EQ(m.title, "VOR Analisi");
        EXPECT_EQ(m.icon, prompt::Icon::Critical);
    }
    // The two texts differ in one letter, "lancio" here and "Lancio" below, so the wording must
    // not be merged into one shared string.
    EXPECT_EQ(prompts.messages()[0].text, "Attenzione !!\r\nErrore 20507 in lancio Rapporto VOR_MOVIMENTI03");
    EXPECT_EQ(prompts.messages()[1].text, "Attenzione !!\r\nErrore 20507 in Lancio Rapporto VOR_ANALISITEG_002");
}

// The annexes of the analysis' figures without rows of their own: the header row with
// the run's figures, the template of the code as the launcher writes it, the tables from
// their databases, the usury threshold computed. The competence annexes take the period
// and currency the window shows after the run moved them; the two rate annexes keep the
// run's, which their averages cover.
TEST_F(AnnexWindow, AnalysisAnnexesWriteTheRunsFigures) {
    annex("VOR_ANALISITEG_004", "05", "Riepilogo Competenze E/C");
    annex("VOR_ANALISITEG_004BIS", "06", "Competenze Rapporti Collegati");
    annex("VOR_ANALISITEG_005", "07", "Tassi Medi Indicati in C/C");
    annex("VOR_ANALISITEG_006", "08", "Tassi Medi G.U. e Tassi Soglia di Usura");
    standIn(QStringLiteral("VOR_ANALISITEG_004"), QStringLiteral("IAA"));
    standIn(QStringLiteral("VOR_ANALISITEG_004Bis"), QStringLiteral("IAA"));
    standIn(QStringLiteral("VOR_ANALISITEG_005"), QStringLiteral("IAA"));
    // Written out by hand because it needs a computed column, which standIn does not produce: the
    // threshold for the rate, worked out from the date in TIR_DataRuriridomento.
    env.writeTemplate(QStringLiteral("VOR_ANALISITEG_006"),
                      QStringLiteral("[report]\ntitle: Modello VOR_ANALISITEG_006\n"
                                     "[table]\nname: VOR_Allegati\n[column]\nfield: Codice\nwidth: 60mm\n"
                                     "[table]\nname: VOR_Allegati\n[column]\nfield: Codice\nwidth: 60mm\n"
                                     "[table]\nname: VOR_InteressiR\n[column]\nfield: TIR_PInteresse\nwidth: 30mm\n"
                                     "mask: ##0.000\ncompute: SogliaUsura TIR_DataRuriridomento\n"));
    const auto stampa = tegui::frmVORAnalisiTEGStampa.replace(&frmVORAnalisiTEGStampa::open);
    shell::setLaunchPause(0);
    w = std::make_unique<frmVORAnalisiTEG>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->activated();
    w->Option1[0]->click();  // Lire
    for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::Yes);
    ASSERT_TRUE(w->cmdOK_Click());
    prompts.clear();
    // Euro and a later start are chosen after the run. Each annex below then shows by its period
    // and currency whether it follows the window or the run.
    w->Option1[1]->click();
    w->DTPicker2[0]->setValue(d(2005, 3, 1));
    const teg::AnalysisResults& r = w->results();
    ASSERT_TRUE(r.opzioni.lire);
    // With an id of zero, the figures expected further down could be matched by columns that were
    // left unfilled.
    ASSERT_NE(r.IDInteressiGU, 0);
    ASSERT_NE(r.IDInteressiEC, 0);

    struct Case {
        const char* code;  // written and printed
        // Expected values of DisponibileN01, N02 and N03, in that order.
        std::array<double, 3> n;
        const char* period;
        bool lire;  // Divisa
    } cases[] = {
        {"VOR_ANALISITEG_004", {0, 0, 0}, "01/03/2005|30/06/2005", false},
        {"VOR_ANALISITEG_004Bis", {0, 0, 0}, "01/03/2005|30/06/2005", false},
        {"VOR_ANALISITEG_005", {double(std::labs(r.IDInteressiEC)), r.tMedioEC.value_or(-99), 0}, "01/01/2005|30/06/2005", true},
        {"VOR_ANALISITEG_006", {double(r.IDInteressiGU), r.tMedioGU.value_or(-99), r.tMedioGUSU.value_or(-99)},
         "01/01/2005|30/06/2005", true},
    };
    fixture::onModal<frmVORAnalisiTEGStampa>([&](frmVORAnalisiTEGStampa& a) {
        for (int k = 0; k < 4; ++k) {
            const Case& c = cases[k];
            SCOPED_TRACE(c.code);
            a.option(k)->click();
            a.cmdOK->click();
            report::ReportPreview* preview = fixture::nextPreview(0);
            ASSERT_NE(preview, nullptr) << (prompts.messages().empty() ? "" : prompts.messages()[0].text.toStdString());
            QStringList texts;
            for (const auto& t : preview->document().page(0).texts) texts << t.text;
            delete preview;
            EXPECT_TRUE(texts.contains(QStringLiteral("Modello ") + QLatin1String(c.code))) << texts.join('|').toStdString();
            if (k == 3) {
                // 9 x 1.5 = 13.5, printed through the mask ##0.000 with a decimal comma. SetUp's
                // rate row is dated 01/01/2005, which puts it before 2011.
                EXPECT_TRUE(texts.contains(QStringLiteral("13,500"))) << "9 % before 2011: 13.5";
            }
            // Takes the first four fields, so the row must begin
            // "VOR_ANALISITEG_004|01/03/2005|30/06/2005| ": A01 holds a single blank for these
            // annexes, not a mask of types.
            EXPECT_EQ(header()[0].section(u'|', 0, 3), QStringLiteral("%1|%2| ").arg(QLatin1String(c.code), QLatin1String(c.period)));
            for (int i = 0; i < 3; ++i)
                EXPECT_DOUBLE_EQ(f.interno().scalar(QStringLiteral("SELECT DisponibileN0%1 FROM VOR_HReports").arg(i + 1)).toDouble(),
                                 c.n[std::size_t(i)]) << "N0" << i + 1;
            EXPECT_EQ(f.interno().scalar(QStringLiteral("SELECT Divisa FROM VOR_HReports")).toBool(), c.lire);
        }
        a.close();
    });
    w->cmdStampa->click();
    EXPECT_TRUE(prompts.messages().empty()) << prompts.messages()[0].text.toStdString();
}

// The linked accounts' competences: the type 4 movements of the analysed period, in the
// run's currency, with their totals.
TEST_F(AnnexWindow, LinkedAccountsAnnexListsTheirMovementsOfThePeriod) {
    // The value date is set apart from the booking date so that the printed row proves both
    // columns. The credit of 30 checks the second amount column, and the 77 of September lies
    // outside the period.
    f.addMovement({.booked = d(2005, 2, 15), .value = d(2005, 2, 10), .euro = 120.5, .tipo = 4});
    f.addMovement({.booked = d(2005, 5, 20), .euro = 30, .segno = "A", .tipo = 4});
    f.addMovement({.booked = d(2005, 9, 15), .euro = 77, .tipo = 4});
    // The id is added to the text, which gives each of these movements a reason of its own.
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_Causale = 'COMPETENZE C/C ' || MvB_ID WHERE "
                                  "MvB_TipoOperazione = 4"));
    annex("VOR_ANALISITEG_004BIS", "06", "Competenze Rapporti Collegati");
    const auto stampa = tegui::frmVORAnalisiTEGStampa.replace(&frmVORAnalisiTEGStampa::open);
    shell::setLaunchPause(0);
    w = std::make_unique<frmVORAnalisiTEG>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->activated();
    w->DTPicker2[1]->setValue(d(2005, 6, 30));
    for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::Yes);
    ASSERT_TRUE(w->cmdOK_Click());
    prompts.clear();
    QString text;
    fixture::onModal<frmVORAnalisiTEGStampa>([&](frmVORAnalisiTEGStampa& a) {
        // No option is clicked first: the first one is already the choice when the window opens,
        // and this catalogue holds a single annex.
        a.cmdOK->click();
        report::ReportPreview* preview = fixture::nextPreview(0);
        ASSERT_NE(preview, nullptr) << (prompts.messages().empty() ? "" : prompts.messages()[0].text.toStdString());
        const QString pdf = f.folder() + QStringLiteral("/004bis.pdf");
        // Written to a file and read back, so that the checks see the text as the PDF holds it;
        // the preview is no longer needed after that.
        ASSERT_TRUE(preview->document().writePdf(pdf));
        delete preview;
        text = fixture::pdfText(pdf);
        a.close();
    });
    w->cmdStampa->click();
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_FALSE(fixture::lineWith(text, {"15/02/2005", "10/02/2005", "COMPETENZE C/C", "120,50"}).isEmpty()) << text.toStdString();
    EXPECT_FALSE(fixture::lineWith(text, {"20/05/2005", "COMPETENZE C/C", "30,00"}).isEmpty());
    // Debits and credits are summed apart, 120,50 and 30,00, and are not set off against each
    // other. The count of 2 confirms that the September movement was left out.
    EXPECT_FALSE(fixture::lineWith(text, {"Totale (2 movimenti)", "120,50", "30,00"}).isEmpty());
    EXPECT_FALSE(text.contains(QLatin1String("77,00")));
    EXPECT_FALSE(fixture::lineWith(text, {"Allegato 06"}).isEmpty());
    fixture::expectGolden(QStringLiteral(VOR_SOURCE_DIR "/tests/teg_ui/golden/VOR_ANALISITEG_004Bis.txt"), text);
}

// The statement's competences: the interest, commission and charges movements of the
// analysed period, a complex one split by its parts, each row adding up to its total.
TEST_F(AnnexWindow, CompetencesAnnexSplitsEachCompetenceMovement) {
    // Adds a movement and returns its id, which the closing movement below passes on to
    // addBreakdown.
    const auto move = [&](vb::Date booked, double euro, const char* segno, int tipo, const char* causale) {
        return f.addMovement({.booked = booked, .euro = euro, .segno = segno, .tipo = tipo, .descrizione = causale});
    };
    move(d(2005, 3, 31), 150.25, "D", 2, "INTERESSI DEBITORI");
    move(d(2005, 3, 31), 40, "D", 7, "COMMISSIONE MAX SCOPERTO");
    move(d(2005, 3, 31), 12.5, "D", 3, "SPESE TENUTA CONTO");
    move(d(2005, 4, 15), 2.5, "A", 3, "STORNO SPESE");
    // The parts must add up to the movement: 180 - 5.25 + 6 + 20 = 200.75. Credit interest counts
    // against the customer's other charges, hence the minus sign.
    f.addBreakdown(move(d(2005, 6, 30), 200.75, "D", 8, "COMPETENZE DI CHIUSURA"),
                   {.interessiD = 180, .interessiA = 5.25, .spese = 6, .cms = 20});
    move(d(2005, 6, 30), 3.1, "A", 2, "INTERESSI CREDITORI");
    // Left out because it is of type 4, which belongs to the annex of the linked accounts, though
    // its date is within the period.
    move(d(2005, 5, 10), 50, "D", 4, "RAPPORTO COLLEGATO");
    move(d(2005, 9, 30), 99, "D", 2, "FUORI PERIODO");
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_Causale = Descrizione WHERE Descrizione <> ''"));
    annex("VOR_ANALISITEG_004", "05", "Riepilogo Competenze E/C");
    const auto stampa = tegui::frmVORAnalisiTEGStampa.replace(&frmVORAnalisiTEGStampa::open);
    shell::setLaunchPause(0);
    w = std::make_unique<frmVORAnalisiTEG>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->activated();
    w->DTPicker2[1]->setValue(d(2005, 6, 30));
    for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::Yes);
    ASSERT_TRUE(w->cmdOK_Click());
    prompts.clear();
    QString text;
    fixture::onModal<frmVORAnalisiTEGStampa>([&](frmVORAnalisiTEGStampa& a) {
        a.cmdOK->click();
        report::ReportPreview* preview = fixture::nextPreview(0);
        ASSERT_NE(preview, nullptr) << (prompts.messages().empty() ? "" : prompts.messages()[0].text.toStdString());
        const QString pdf = f.folder() + QStringLiteral("/004.pdf");
        ASSERT_TRUE(preview->document().writePdf(pdf));
        delete preview;
        text = fixture::pdfText(pdf);
        a.close();
    });
    w->cmdStampa->click();
    EXPECT_TRUE(prompts.messages().empty()) << prompts.messages()[0].text.toStdString();
    // Debit interest, credit interest, commission, charges, total.
    const std::vector<std::vector<const char*>> lines = {
        {"31/03/2005", "INTERESSI DEBITORI", "150,25", "150,25"},
        {"31/03/2005", "COMMISSIONE MAX SCOPERTO", "40,00", "40,00"},
        {"31/03/2005", "SPESE TENUTA CONTO", "12,50", "12,50"},
        {"15/04/2005", "STORNO SPESE", "-2,50", "-2,50"},
        {"30/06/2005", "COMPETENZE DI CHIUSURA", "180,00", "5,25", "20,00", "6,00", "200,75"},
        {"30/06/2005", "INTERESSI CREDITORI", "3,10", "-3,10"},
        {"Totale (6 movimenti)", "330,25", "8,35", "60,00", "16,00", "397,90"},
        {"Allegato 05"},
        {"Importi in Euro"},
    };
    for (const auto& l : lines) {
        QStringList parts;
        for (const char* p : l) parts << QLatin1String(p);
        EXPECT_FALSE(fixture::lineWith(text, parts).isEmpty()) << parts.join(u' ').toStdString() << "\n" << text.toStdString();
    }
    for (const char* gone : {"RAPPORTO COLLEGATO", "FUORI PERIODO"}) EXPECT_FALSE(text.contains(QLatin1String(gone))) << gone;
    fixture::expectGolden(QStringLiteral(VOR_SOURCE_DIR "/tests/teg_ui/golden/VOR_ANALISITEG_004.txt"), text);
}

// Every annex the catalogue registers, as the window offers it after a Lire run, printed
// to PDF: its title and number, amounts in Lire; the listings without a file of their own
// elsewhere are compared whole.
TEST_F(AnnexWindow, EveryOfferedAnnexPrintsToPdf) {
    f.addMovement({.booked = d(2005, 2, 15), .euro = 100, .tipo = 4, .descrizione = "RAPPORTO COLLEGATO"});
    f.addMovement({.booked = d(2005, 3, 31), .euro = 200, .tipo = 2, .descrizione = "INTERESSI DEBITORI"});
    // The parts 250 + 20 + 30 make up the 300 of the movement.
    f.addBreakdown(f.addMovement({.booked = d(2005, 6, 30), .euro = 300, .tipo = 8, .descrizione = "COMPETENZE"}),
                   {.interessiD = 250, .spese = 20, .cms = 30});
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_Causale = Descrizione WHERE Descrizione <> ''"));
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_Causale = 'BONIFICO' WHERE MvB_Causale IS NULL"));
    struct Case {
        const char* code;
        const char* number;
        const char* title;
        // At 1936.27 Lire to the Euro, 10000 becomes 19.362.700, 300 becomes 580.881, 200 becomes
        // 387.254 and 100 becomes 193.627. Annexes without such an amount are checked by their
        // "Importi in Lire" line.
        const char* lire;  // printed only in a Lire run; empty: the annex prints rates only
        // Names the golden file to compare with; left null, the annex has its title, number and
        // currency checked but not its whole text.
        const char* golden = nullptr;
    } cases[] = {
        {"VOR_MOVIMENTI08", "00", "Lista Movimenti per Data", "19.362.700", "VOR_MOVIMENTI08"},
        {"VOR_MOVIMENTI05", "00", "Lista Movimenti per Causale", "19.362.700", "VOR_MOVIMENTI05"},
        {"VOR_MOVIMENTI03", "00", "Lista Competenze Trimestrali", "580.881", "VOR_MOVIMENTI03"},
        {"VOR_ANALISITEG_001", "09", "Riproduzione E/C *CONTO* Banca", "Importi in Lire"},
        {"VOR_ANALISITEG_002", "10", "Movimenti C/C *CONTO* Banca", "19.362.700", "VOR_ANALISITEG_002"},
        {"VOR_ANALISITEG_003", "11", "Numeri Banca", "Importi in Lire"},
        {"VOR_ANALISITEG_004", "05", "Riepilogo Competenze E/C", "387.254"},
        {"VOR_ANALISITEG_004BIS", "06", "Competenze Rapporti Collegati", "193.627"},
        {"VOR_ANALISITEG_005", "07", "Tassi Medi Indicati in C/C", ""},
        {"VOR_ANALISITEG_006", "08", "Tassi Medi G.U. e Tassi Soglia di Usura", ""},
        {"VOR_ANALISITEG_007TER", "01", "Determinazione del TEG *CONTO* ", "Importi in Lire"},
        {"VOR_ANALISITEG_009", "04", "Numeri Data Contabile", "Importi in Lire"},
        {"VOR_ANALISITEG_010", "14", "Movimenti Esclusi", "387.254", "VOR_ANALISITEG_010"},
        {"VOR_ANALISITEG_007BIS", "02", "Scomposizione Interessi a Debito", "Importi in Lire"},
    };
    for (const Case& c : cases) annex(c.code, c.number, c.title);
    const auto stampa = tegui::frmVORAnalisiTEGStampa.replace(&frmVORAnalisiTEGStampa::open);
    shell::setLaunchPause(0);
    w = std::make_unique<frmVORAnalisiTEG>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->activated();
    w->DTPicker2[1]->setValue(d(2005, 6, 30));
    w->Option1[0]->click();  // Lire
    for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::Yes);
    ASSERT_TRUE(w->cmdOK_Click());
    prompts.clear();
    int printed = 0;
    fixture::onModal<frmVORAnalisiTEGStampa>([&](frmVORAnalisiTEGStampa& a) {
        for (int k = 0; k < a.slotCount(); ++k) {
            const shell::AnnexChoice& choice = a.offered(k);
            // The window has 22 slots and 14 annexes are registered, so the remaining ones carry
            // no code.
            if (choice.code.isEmpty()) continue;
            // Found by code, not by position: the options are ordered by number, while this table
            // is not.
            const auto c = std::find_if(std::begin(cases), std::end(cases),
                                        [&](const Case& x) { return choice.code == QLatin1String(x.code); });
            ASSERT_NE(c, std::end(cases)) << choice.code.toStdString();
            SCOPED_TRACE(c->code);
            a.option(k)->click();
            a.cmdOK->click();
            report::ReportPreview* preview = fixture::nextPreview(0);
            ASSERT_NE(preview, nullptr) << (prompts.messages().empty() ? "" : prompts.messages()[0].text.toStdString());
            // Usable while the modal annex window stays open.
            EXPECT_EQ(preview->parentWidget(), &a);
            const QString pdf = f.folder() + QStringLiteral("/%1.pdf").arg(choice.code);
            ASSERT_TRUE(preview->document().writePdf(pdf));
            delete preview;
            const QString text = fixture::pdfText(pdf);
            ++printed;
            // The title as printed, its blanks run together (an account without a number).
            EXPECT_FALSE(fixture::lineWith(text, choice.title.split(u' ', Qt::SkipEmptyParts)).isEmpty()) << text.toStdString();
            EXPECT_FALSE(fixture::lineWith(text, {QStringLiteral("Allegato ") + QLatin1String(c->number)}).isEmpty());
            if (*c->lire) {
                EXPECT_TRUE(text.contains(QLatin1String(c->lire))) << text.toStdString();
            }
            // 10.000,00 is how the two movements of SetUp would read in Euro.
            EXPECT_FALSE(text.contains(QLatin1String("10.000,00"))) << "Euro amounts in a Lire run";
            if (c->golden)
                fixture::expectGolden(QStringLiteral(VOR_SOURCE_DIR "/tests/teg_ui/golden/%1.txt").arg(QLatin1String(c->golden)),
                                      text);
        }
        a.close();
    });
    w->cmdStampa->click();
    // Guards the loop itself: an annex that was not offered would be skipped without any check
    // having failed.
    EXPECT_EQ(printed, 14);
    EXPECT_TRUE(prompts.messages().empty()) << prompts.messages()[0].text.toStdString();
}

// The rate annexes: the row in force on the analysed period's first day, then the rows
// dated within it; the official rates with the usury threshold at each date.
TEST_F(AnnexWindow, RateAnnexesListTheRatesOfThePeriod) {
    // The new rows are added to the rate tables SetUp made, so their ids are looked up by code in
    // the database each belongs to.
    const int debito = f.conto().scalar(QStringLiteral("SELECT TIN_ID FROM VOR_InteressiT WHERE Codice = 'DEBITO'")).toInt();
    const int medi = f.interno().scalar(QStringLiteral("SELECT TIN_ID FROM VOR_InteressiT WHERE Codice = 'TASSO_03'")).toInt();
    // With the 10 of 01/01/2005 from SetUp there are now four rates: 8 from October 2004, 10, 11
    // from April and 12 from September. For a period from 01/01 to 30/06/2005 the annex must print
    // 10 and 11: the 8 is already replaced on the first day, and the 12 comes too late.
    f.addRateRow(fixture::Account, debito, {d(2004, 10, 1), 8, 20000});
    f.addRateRow(fixture::Account, debito, {d(2005, 4, 1), 11, 20000});
    f.addRateRow(fixture::Account, debito, {d(2005, 9, 1), 12, 20000});
    f.addRateRow(fixture::Internal, medi, {d(2004, 7, 1), 8});
    f.addRateRow(fixture::Internal, medi, {d(2005, 4, 1), 9.5});
    annex("VOR_ANALISITEG_005", "07", "Tassi Medi Indicati in C/C");
    annex("VOR_ANALISITEG_006", "08", "Tassi Medi G.U. e Tassi Soglia di Usura");
    const auto stampa = tegui::frmVORAnalisiTEGStampa.replace(&frmVORAnalisiTEGStampa::open);
    shell::setLaunchPause(0);
    openAndRun();
    QStringList texts;
    fixture::onModal<frmVORAnalisiTEGStampa>([&](frmVORAnalisiTEGStampa& a) {
        for (int k = 0; k < 2; ++k) {
            a.option(k)->click();
            a.cmdOK->click();
            report::ReportPreview* preview = fixture::nextPreview(0);
            ASSERT_NE(preview, nullptr) << (prompts.messages().empty() ? "" : prompts.messages()[0].text.toStdString());
            const QString pdf = f.folder() + QStringLiteral("/tassi%1.pdf").arg(k);
            ASSERT_TRUE(preview->document().writePdf(pdf));
            delete preview;
            texts << fixture::pdfText(pdf);
        }
        a.close();
    });
    w->cmdStampa->click();
    // Asserted before the two texts are indexed below, since a failure inside the handler would
    // leave the list short.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(prompts.messages().empty());
    const QString& ec = texts[0];
    EXPECT_FALSE(fixture::lineWith(ec, {"01/01/2005", "10,000"}).isEmpty()) << ec.toStdString();
    EXPECT_FALSE(fixture::lineWith(ec, {"01/04/2005", "11,000"}).isEmpty());
    for (const char* gone : {"01/10/2004", "01/09/2005"}) EXPECT_FALSE(ec.contains(QLatin1String(gone))) << gone;
    // Formatted with the mask of the rate columns. If the run had no average, the line would be
    // sought with -1 and not be found.
    EXPECT_FALSE(fixture::lineWith(ec, {QStringLiteral("Tasso Medio del Periodo:"), vb::Format(w->results().tMedioEC.value_or(-1), QStringLiteral("##0.000"))}).isEmpty());
    const QString& gu = texts[1];
    EXPECT_FALSE(fixture::lineWith(gu, {"01/01/2005", "9,000", "13,500"}).isEmpty()) << gu.toStdString();
    // The threshold follows the rate at each date: 9 x 1.5 = 13.5 in January and 9.5 x 1.5 = 14.25
    // from April.
    EXPECT_FALSE(fixture::lineWith(gu, {"01/04/2005", "9,500", "14,250"}).isEmpty());
    EXPECT_FALSE(gu.contains(QLatin1String("01/07/2004")));
    fixture::expectGolden(QStringLiteral(VOR_SOURCE_DIR "/tests/teg_ui/golden/VOR_ANALISITEG_005.txt"), ec);
    fixture::expectGolden(QStringLiteral(VOR_SOURCE_DIR "/tests/teg_ui/golden/VOR_ANALISITEG_006.txt"), gu);
}

}  // namespace

// The options as the design draws them: half the frame less 20 twips wide and 495 high, in
// two columns edge to edge, Tahoma 9 in blue on grey, the chosen one in red and in the same
// face; the longest titles the program registers read whole with a twelve-digit account.
TEST_F(AnnexWindow, OptionsStandAtTheDesignsSizeFaceAndColours) {
    // Written before the window is built, so that the titles with *CONTO* are measured at their
    // longest, with the twelve digits in place.
    ASSERT_TRUE(modVORComune::Chiave_Scrivi(*support::Ambiente().ConnConto(), QStringLiteral("BADSI12"),
                                      QStringLiteral("123456789012"), 2));
    annex("VOR_MOVIMENTI09", "00", "Lista Movimenti per Data Disponibilità");
    annex("VOR_ANALISITEG_006", "08", "Tassi Medi G.U. e Tassi Soglia di Usura");
    annex("VOR_ANALISITEG_007TER", "01", "Determinazione del TEG *CONTO* ");
    annex("VOR_ANALISITEG_001", "09", "Riproduzione E/C *CONTO* Banca");
    annex("VOR_ANALISITEG_002", "10", "Movimenti C/C *CONTO* Banca");
    // Built directly, with an empty request: nothing is printed here, so no run is needed.
    frmVORAnalisiTEGStampa a(tegui::TegSideRequest{}, nullptr);
    a.show();
    QApplication::processEvents();
    using modVORComune::toPixels;
    // The width is worked out in twips before it is turned into pixels: 9375 / 2 is 4687 in whole
    // numbers, less 20 gives 4667. Converting the parts separately could round to another pixel.
    const QSize size(toPixels(9375 / 2 - 20), toPixels(495));
    // Two rounds, so that the second shows the red moving to option 3 and option 0 going back to
    // blue.
    for (const int chosen : {0, 3}) {
        a.option(chosen)->click();
        for (int k = 0; k < a.slotCount(); ++k) {
            SCOPED_TRACE(k);
            const QPushButton* b = a.option(k);
            EXPECT_EQ(b->size(), size);
            EXPECT_EQ(b->font().family(), "Tahoma");
            EXPECT_DOUBLE_EQ(b->font().pointSizeF(), 9);
            EXPECT_FALSE(b->font().bold());
            EXPECT_EQ(b->palette().color(QPalette::Active, QPalette::ButtonText), k == chosen ? QColor(255, 0, 0) : QColor(0, 0, 255));
            EXPECT_EQ(b->palette().color(QPalette::Active, QPalette::Button), QColor(192, 192, 192));
            // The five registered annexes fill the first slots; the ones after them have no title
            // to measure.
            if (k < 5) {
                EXPECT_TRUE(b->text().contains(u'(')) << b->text().toStdString();
                QFont chosenFace = b->font();
                // Leaves 16 pixels of the width for the button's border and margins. If the text
                // were wider, the end of the title would be cut off.
                EXPECT_LT(QFontMetrics(chosenFace).horizontalAdvance(b->text()), b->width() - 16) << b->text().toStdString();
            }
            // Edge to edge: down the first eleven, then the second column beside them.
            if (k > 0 && k != 11) {
                // The bottom of a QRect is its last row of pixels, y + height - 1, so the next
                // button starts one further. Slot 11 is skipped because it heads the second
                // column, and its place is checked after the loop.
                EXPECT_EQ(b->y(), a.option(k - 1)->geometry().bottom() + 1);
            }
        }
    }
    EXPECT_EQ(a.option(11)->x(), a.option(0)->geometry().right() + 1);
    EXPECT_EQ(a.option(11)->y(), a.option(0)->y());
}

// "&OK" and "&Impostazioni" at the design's places in the frame, each under its column.
TEST_F(AnnexWindow, ButtonsStandUnderTheirColumns) {
    frmVORAnalisiTEGStampa a(tegui::TegSideRequest{}, nullptr);
    a.show();
    QApplication::processEvents();
    using modVORComune::toPixels;
    // Gives a button's position relative to Frame1, whichever widget is its direct parent, so that
    // it can be compared with the design's figures.
    const auto inFrame = [&a](const QWidget* w) { return w->mapTo(a.Frame1, QPoint(0, 0)); };
    // In twips, "&OK" runs from 975 to 3750 and stays within the 4667 of an option's width, while
    // 5580 lies beyond it, under the second column.
    EXPECT_EQ(inFrame(a.cmdOK).x(), toPixels(975));
    EXPECT_EQ(inFrame(a.cmdImpostaTitoli).x(), toPixels(5580));
    EXPECT_EQ(inFrame(a.cmdOK).y(), inFrame(a.cmdImpostaTitoli).y());
    EXPECT_EQ(a.cmdOK->size(), QSize(toPixels(2775), toPixels(765)));
    // Option 10 is the last one of the first column, so the buttons must start no higher than
    // where the column ends.
    EXPECT_GE(inFrame(a.cmdOK).y(), a.option(10)->geometry().bottom());
}

// The first option is the choice at load, yet none looks chosen until the user clicks
// one; with nothing offered "&OK" still answers, prints nothing and leaves the window
// ready.
TEST_F(AnnexWindow, NoOptionLooksChosenUntilClickedAndOkWithNothingOfferedPrintsNothing) {
    const QColor blue(0, 0, 255), red(255, 0, 0);
    const auto text = [](const QPushButton* b) { return b->palette().color(QPalette::Active, QPalette::ButtonText); };
    {
        annex("VOR_ANALISITEG_005", "07", "Tassi Medi Indicati in C/C");
        annex("VOR_ANALISITEG_006", "08", "Tassi Medi G.U. e Tassi Soglia di Usura");
        frmVORAnalisiTEGStampa a(tegui::TegSideRequest{}, nullptr);
        a.show();
        QApplication::processEvents();
        // Choice and colour are separate here: the first annex is what "&OK" would print, although
        // its button is still blue.
        EXPECT_EQ(a.choice().code, "VOR_ANALISITEG_005");
        EXPECT_EQ(text(a.option(0)), blue);
        EXPECT_EQ(text(a.option(1)), blue);
        a.option(1)->click();
        EXPECT_EQ(text(a.option(0)), blue);
        EXPECT_EQ(text(a.option(1)), red);
    }
    // After a run, with the group's annexes all hidden: nothing is offered, and "&OK" prints
    // nothing though the run's results are there to print from.
    const auto stampa = tegui::frmVORAnalisiTEGStampa.replace(&frmVORAnalisiTEGStampa::open);
    shell::setLaunchPause(0);
    openAndRun();
    // Changed after the run and before the click, so the annex window has to read the catalogue
    // when it opens. The update has no condition and hides both annexes registered above.
    f.interno().exec(QStringLiteral("UPDATE VOR_Allegati SET ALL_NumImpostato = '-1'"));
    bool seen = false;
    fixture::onModal<frmVORAnalisiTEGStampa>([&](frmVORAnalisiTEGStampa& a) {
        seen = true;
        EXPECT_EQ(a.request().results, &w->results());
        // What an unfilled slot shows: this fixed word, on a button that cannot be pressed.
        EXPECT_EQ(a.option(0)->text(), "Disponibile");
        EXPECT_FALSE(a.option(0)->isEnabled());
        ASSERT_TRUE(a.cmdOK->isEnabled());
        a.cmdOK->click();
        EXPECT_EQ(fixture::nextPreview(0), nullptr);
        EXPECT_TRUE(prompts.messages().empty());
        // After a launch that had nothing to do, the window must be back as it was: button
        // visible, frame enabled, label empty.
        EXPECT_TRUE(a.cmdOK->isVisible());
        EXPECT_TRUE(a.Frame1->isEnabled());
        EXPECT_TRUE(a.Label1->text().isEmpty());
        a.close();
    });
    w->cmdStampa->click();
    EXPECT_TRUE(seen);
}

// The annexes that list or sum the account's own movements, printed after a Lire run:
// the header row's period and currency flag (N03) as the analysis window stands when
// "&Stampa Allegati" is pressed, with its booking period and its currency moved or not.
class AnnexWindowAtTheClick : public AnnexWindow {
protected:
    // "code|DataInizio|DataFine|N03|Divisa" of each annex printed, in the options' order.
    std::string headersAfter(bool movePeriod, bool switchToEuro) {
        // Registered out of order on purpose. The options follow the numbers 05, 06, 10 and 14, so
        // the rows come back as 004, 004Bis, 002 and 010, the order in which expected() writes
        // them.
        annex("VOR_ANALISITEG_002", "10", "Movimenti C/C Banca");
        annex("VOR_ANALISITEG_004", "05", "Riepilogo Competenze E/C");
        annex("VOR_ANALISITEG_004BIS", "06", "Competenze Rapporti Collegati");
        annex("VOR_ANALISITEG_010", "14", "Movimenti Esclusi");
        const auto stampa = tegui::frmVORAnalisiTEGStampa.replace(&frmVORAnalisiTEGStampa::open);
        shell::setLaunchPause(0);
        w = std::make_unique<frmVORAnalisiTEG>();
        w->show();
        w->activateWindow();
        // ASSERT_ macros cannot be used in a function that returns a value, so a failure is
        // returned as text; it then differs from the expected rows and shows in the test's output.
        if (!QTest::qWaitForWindowActive(w.get())) return "not shown";
        w->activated();
        w->Option1[0]->click();  // Lire
        for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::Yes);
        if (!w->cmdOK_Click()) return "not run";
        prompts.clear();
        // Both changes come after the run, which was made in Lire over its own period, so a
        // difference in the header rows can come only from the window's state at the click.
        if (switchToEuro) w->Option1[1]->click();
        if (movePeriod) {
            w->DTPicker2[0]->setValue(d(2005, 3, 1));
            w->DTPicker2[1]->setValue(d(2005, 12, 31));
        }
        QStringList seen;
        fixture::onModal<frmVORAnalisiTEGStampa>([&](frmVORAnalisiTEGStampa& a) {
            for (int k = 0; k < 4; ++k) {
                a.option(k)->click();
                a.cmdOK->click();
                // These tests judge the header row, so the preview is discarded unread; a missing
                // one is harmless to delete.
                delete fixture::nextPreview(0);
                // value(0) gives an empty string when there is no row, so that a launch that wrote
                // nothing shows up as a mismatch instead of an index out of range.
                const QString h = header().value(0);
                // Keeps fields 0 to 2, 4 and 7 of the row, leaving out the mask, the title and the
                // number. A Lire row reads "VOR_ANALISITEG_004|01/01/2005|30/06/2005|-1|True".
                seen << QStringList{h.section(u'|', 0, 2), h.section(u'|', 4, 4), h.section(u'|', 7, 7)}.join(u'|');
            }
            a.close();
        });
        w->cmdStampa->click();
        EXPECT_TRUE(prompts.messages().empty()) << prompts.messages()[0].text.toStdString();
        return seen.join(u'\n').toStdString();
    }
    // Builds the four rows headersAfter should return. Divisa is derived from N03, since both
    // state the same currency: "-1" goes with "True" for Lire, "0" with "False" for Euro.
    static std::string expected(const char* period, const char* n03) {
        QStringList rows;
        for (const char* code : {"VOR_ANALISITEG_004", "VOR_ANALISITEG_004Bis", "VOR_ANALISITEG_002", "VOR_ANALISITEG_010"})
            rows << QStringLiteral("%1|%2|%3|%4").arg(QLatin1String(code), QLatin1String(period), QLatin1String(n03),
                                                     QLatin1String(QLatin1String(n03) == u"-1" ? "True" : "False"));
        return rows.join(u'\n').toStdString();
    }
};

// Control: with nothing moved since the run, its period and its Lire.
TEST_F(AnnexWindowAtTheClick, NothingMovedHeadsTheRunsPeriodAndCurrency) {
    // The dates are those of the two movements from SetUp, as no picker is touched before the run.
    EXPECT_EQ(headersAfter(false, false), expected("01/01/2005|30/06/2005", "-1"));
}

// The pickers moved since the run head these annexes with their period.
TEST_F(AnnexWindowAtTheClick, MovedPickersHeadTheAnnexWithTheirPeriod) {
    // The currency stays at "-1", so moving the period must not disturb the run's Lire.
    EXPECT_EQ(headersAfter(true, false), expected("01/03/2005|31/12/2005", "-1"));
}

// Euro chosen after a Lire run flags Euro.
TEST_F(AnnexWindowAtTheClick, EuroChosenAfterTheRunFlagsEuro) {
    // The reverse case: the period stays that of the run while the currency alone follows the
    // window.
    EXPECT_EQ(headersAfter(false, true), expected("01/01/2005|30/06/2005", "0"));
}
