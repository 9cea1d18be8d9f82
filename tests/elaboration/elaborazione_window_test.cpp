// The elaboration window driven from the main window's COMPUTE, as a user runs it:
// settings, "Applica", "Elabora", the day rows, the detail views and the four printouts
// by value date and by booking date.

#include "common/accessible_names.h"
#include "common/cut_headings.h"
#include "common/file_checksum.h"
#include "common/fresh_registry.h"
#include "common/golden.h"
#include "common/main_window_fixture.h"
#include "common/message_box.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "elaboration/frmVORElaborazione.h"
#include "elaboration/frmVORElaborazioneStampa.h"
#include "elaboration/frmVORElaborazioniSet.h"
#include "elaboration/saldo_iniziale.h"
#include "elaboration/viste.h"
#include "engine/elaboration.h"
#include "engine/movement_types.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "platform/report_preview.h"
#include "platform/settings.h"
#include "shell/report_launch.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"
#include "shell/modVORRegistry.h"
#include "shell/modVORComune.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using fixture::d;
using fixture::onModal;
namespace Day = engine::Day;

class ElaborazioneWindow : public ::testing::Test, protected fixture::MainWindowFixture {
protected:
    void SetUp() override {
        shell::setLaunchPause(0);
        support::Ambiente().setValutaLire(false);
        sample = f.addSampleAccount();
        // The intermediate balance booked on the first day opens the period.
        sai = f.addMovement({.booked = d(2010, 1, 1), .value = d(2010, 1, 1), .euro = 2500, .segno = "A", .tipo = 5,
                             .descrizione = "SALDO"});
        f.interno().exec(QStringLiteral(
            "INSERT INTO VOR_Reports (Codice, Descrizione, Attivo, Rpt_Rapporto, Rpt_F0T, Rpt_F1T, Rpt_F2T) VALUES "
            "('VOR_ELABORAZIONE', 'Tabulato Scalare Sintetico per Data Valuta', 1, 'VOR_ELABORAZIONE01', 0, 1, 1),"
            "('VOR_ELABORAZIONE', 'Tabulato Scalare Analitico per Data Valuta', 1, 'VOR_ELABORAZIONE02', 0, 1, 1),"
            "('VOR_ELABORAZIONE', 'Riassunto Scalare per Data Valuta', 1, 'VOR_ELABORAZIONE03', 0, 1, 1),"
            "('VOR_ELABORAZIONE', 'Riassunto Scalare Progressivo per Data Valuta', 1, 'VOR_ELABORAZIONE04', 0, 1, 1),"
            "('VOR_ELABORAZIONE', 'Tabulato Scalare Sintetico per Data Contabile', 1, 'VOR_ELABORAZIONEDC01', 0, 1, 1),"
            "('VOR_ELABORAZIONE', 'Tabulato Scalare Analitico per Data Contabile', 1, 'VOR_ELABORAZIONEDC02', 0, 1, 1),"
            "('VOR_ELABORAZIONE', 'Riassunto Scalare per Data Contabile', 1, 'VOR_ELABORAZIONEDC03', 0, 1, 1),"
            "('VOR_ELABORAZIONE', 'Riassunto Scalare Progressivo per Data Contabile', 1, 'VOR_ELABORAZIONEDC04', 0, 1, 1)"));
        shell::registerWindow(shell::windowKey::COMPUTE, [](QWidget* parent) { return new frmVORElaborazione(parent); });
        makeMain();
        env.openAccount();
        modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
        main->setFil_Buttons();
    }
    void TearDown() override { shell::setLaunchPause(std::nullopt); }

    // The settings a user gives: the first quarter, by the date basis, interest computed.
    void settings(int tipo, bool apply = true) {
        onModal<frmVORElaborazioniSet>([tipo, apply](frmVORElaborazioniSet& dlg) {
            EXPECT_EQ(fixture::namelessButtons(dlg), "");  // its arrows are read out by name
            dlg.DTPicker1[0]->setValue(d(2010, 1, 1));
            dlg.DTPicker1[1]->setValue(d(2010, 3, 31));
            dlg.Option1[size_t(tipo - 1)]->setChecked(true);
            dlg.Check6->setChecked(false);
            dlg.Check5->setChecked(true);
            if (apply) dlg.cmdOK->click();
            else dlg.cmdEsci->click();
        });
    }

    // The settings dialog the first activation opens came up, was answered and closed.
    static bool settingsAnswered() {
        return fixture::waitingWindowHandlers() == 0 && QApplication::activeModalWidget() == nullptr;
    }

    frmVORElaborazione* window() { return dynamic_cast<frmVORElaborazione*>(modVORMain::shared().objElaborazione.data()); }

    void chooseTables(frmVORElaborazione& w) {
        w.Combo1[0]->setCurrentIndex(w.Combo1[0]->findData(sample.creditTable));
        w.Combo1[1]->setCurrentIndex(w.Combo1[1]->findData(sample.debitTable));
    }

    // The window opened from the toolbar under settings of the given kind and run once on
    // the sample's tables; nullptr when it did not open, start or complete.
    frmVORElaborazione* runFromToolbar(int kind) {
        settings(kind);
        main->Toolbar1_ButtonClick(QStringLiteral("COMPUTE"));
        frmVORElaborazione* w = window();
        if (!w || !QTest::qWaitFor([w] { return w->cmdOK->isEnabled(); }, 5000)) return nullptr;
        chooseTables(*w);
        w->cmdOK->click();
        return w->risultati()->completed() ? w : nullptr;
    }

    // The report the chooser's option i launches, as text.
    QString print(frmVORElaborazione& w, int option) {
        onModal<frmVORElaborazioneStampa>([option](frmVORElaborazioneStampa& c) {
            c.Option1[size_t(option)]->click();
            c.cmdOK->click();
        });
        w.Stampa();
        report::ReportPreview* preview = fixture::nextPreview(2000);
        if (!preview) return {};
        const QString pdf = f.folder() + QStringLiteral("/scalare%1.pdf").arg(option);
        const bool written = preview->document().writePdf(pdf);
        delete preview;
        if (!written) return {};
        laidOut = fixture::pdfText(pdf);
        return laidOut.simplified();
    }

    fixture::FreshRegistry registry;
    fixture::Sample sample;
    long long sai = 0;
    QString laidOut;  // the last printout as pdftotext lays it out
};

TEST_F(ElaborazioneWindow, RunFromComputeShowsTheEnginesRowsAndPrintsEveryStaircase) {
    settings(1);
    main->Toolbar1_ButtonClick(QStringLiteral("COMPUTE"));
    frmVORElaborazione* w = window();
    ASSERT_NE(w, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(w->cmdOK->isEnabled(), 5000);
    EXPECT_EQ(w->windowTitle(), "Calcolo Interessi per Data Valuta");
    chooseTables(*w);

    // PRINT during the run does nothing.
    int printsDuringRun = 0;
    QTimer poke;
    poke.setInterval(0);
    QObject::connect(&poke, &QTimer::timeout, [&] {
        if (!w->inElaborazione()) return;
        ++printsDuringRun;
        w->Stampa();
    });
    poke.start();
    w->cmdOK->click();
    poke.stop();
    EXPECT_GT(printsDuringRun, 0);
    EXPECT_TRUE(prompt.calls().empty()) << prompt.calls()[0].text.toStdString();
    ASSERT_TRUE(w->risultati()->completed());
    EXPECT_EQ(modVORMain::shared().lastResults, w->risultati());
    EXPECT_TRUE(w->lblMessaggi->text().startsWith("Elaborazione Periodo 01/01/2010-31/03/2010 Eseguita in "));

    // The grid shows the rows of the engine run over the same extraction.
    engine::EngineResults expected;
    engine::ElaborationOptions opt = w->opzioni();
    ASSERT_TRUE(engine::extractForRun(expected, f.conto(), f.interno(), opt, engine::noProgress(), prompt, true));
    elaborazione::scriviSaldoIniziale(f.conto(), *expected.rstMovimenti, opt.sPeriodoDal, 1, false);
    expected.rstMovimenti->setFilter([](const wa::RowRef& r) { return r.getBool(engine::Mov::MvB_Status); });
    engine::RateSources rates{&f.interno(), &f.conto(), {}};
    engine::RunSettings quiet;
    quiet.bSilenzioso = true;
    quiet.traceFolder = f.folder();
    ASSERT_EQ(engine::Elaborazione_Movimenti(expected, opt, rates, engine::noProgress(), prompt, quiet),
              engine::RunStatus::Completed);
    const wa::WorkArea& shown = *w->grdDataGrid1->workArea();
    ASSERT_EQ(shown.recordCount(), expected.rstWorkArea->recordCount());
    for (int pos = 0; pos < shown.recordCount(); ++pos) {
        for (int field : {int(Day::XXX_DataValuta), int(Day::XXX_VESaldi), int(Day::XXX_Giorni),
                          int(Day::XXX_VEInteresseD), int(Day::XXX_PInteresseD)})
            EXPECT_EQ(shown.valueAt(pos, field), expected.rstWorkArea->valueAt(pos, field)) << pos << " " << field;
    }
    // The first day opens with the balance less the credit booked before it and valued
    // inside (its own row brings it in on 05/01).
    int first = -1;
    for (int pos = 0; pos < shown.recordCount() && first < 0; ++pos)
        if (shown.rowAt(pos).getText(Day::XXX_DataValuta) == "01/01/2010") first = pos;
    ASSERT_GT(first, 0);  // after the days valued before the period
    EXPECT_DOUBLE_EQ(shown.doubleAt(first, Day::XXX_VESaldi) - shown.doubleAt(first - 1, Day::XXX_VESaldi),
                     2500 - 1000);
    const int last = shown.recordCount() - 2;
    EXPECT_EQ(shown.rowAt(last).getText(Day::XXX_DataValuta), "31/03/2010");

    // The date button of the first day: its movements, the balance with its list.
    EXPECT_TRUE(w->grdDataGrid1->setCurrentRow(first));
    EXPECT_TRUE(w->grdDataGrid1->setCurrentColumn(0));
    w->grdDataGrid1_ButtonClick(0);
    ASSERT_TRUE(w->TDBGrid1->isVisible());
    EXPECT_EQ(w->TDBGrid1->caption(), "Dettaglio Movimenti del 01/01/2010");
    const auto& giorno = w->TDBGrid1->workArea();
    int saiRow = -1;
    for (int pos = 0; pos < giorno->recordCount(); ++pos)
        if (giorno->rowAt(pos).getText(elaborazione::Giorno::XXX_TipoM) == "SAI") saiRow = pos;
    ASSERT_GE(saiRow, 0);
    EXPECT_TRUE(w->TDBGrid1->setCurrentRow(saiRow));
    const QSize design = w->TDBGrid2->size();
    w->TDBGrid1_ButtonClick();
    ASSERT_TRUE(w->TDBGrid2->isVisible());
    EXPECT_EQ(w->TDBGrid2->workArea()->recordCount(), 1);  // the credit booked on 31/12/2009
    EXPECT_EQ(w->TDBGrid2->size(), design);  // the list keeps its size, whatever its rows
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->TDBGrid2->isVisible());
    EXPECT_TRUE(w->TDBGrid1->isVisible());

    // A rate's button on a row of the second debit band.
    int banded = -1;
    for (int pos = 0; pos < shown.recordCount() - 1 && banded < 0; ++pos)
        if (shown.doubleAt(pos, Day::band(Day::Stem::PInteresse, u'D', 2)) > 0 && shown.doubleAt(pos, Day::XXX_VESaldi) < 0)
            banded = pos;
    if (banded >= 0) {
        EXPECT_TRUE(w->grdDataGrid1->setCurrentRow(banded));
        w->grdDataGrid1_ButtonClick(10);
        EXPECT_TRUE(w->TDBGrid3->isVisible());
        EXPECT_GE(w->TDBGrid3D->workArea()->recordCount(), 2);
        EXPECT_TRUE(w->grdDataGrid1->setCurrentRow(0));
        EXPECT_FALSE(w->TDBGrid3->isVisible());
    }

    // The four printouts, here by value date.
    const char* titles[] = {"Tabulato Scalare Sintetico per ", "Tabulato Scalare Analitico per ",
                            "Riassunto Scalare per ", "Riassunto Scalare Progressivo per "};
    const auto printsAll = [&](const QString& basis) {
        for (int option = 0; option < 4; ++option) {
            SCOPED_TRACE(option);
            const QString text = print(*w, option);
            EXPECT_TRUE(text.contains(QLatin1String(titles[option]) + basis)) << text.toStdString();
            EXPECT_TRUE(text.contains("Periodo dal 01/01/2010 al 31/03/2010"));
            EXPECT_TRUE(text.contains("Totale"));
            EXPECT_FALSE(text.contains("9999"));
            EXPECT_EQ(text.contains("STIPENDIO"), option == 1);  // the analytic lists the movements
            // The bar went once over the day rows.
            EXPECT_EQ(w->ProgressBar1->maximum(), w->risultati()->rstWorkArea->recordCount());
            EXPECT_EQ(w->ProgressBar1->value(), w->ProgressBar1->maximum());
            EXPECT_FALSE(w->ProgressBar1->isVisible());
            // The analytic statement by value date, reviewed: each day's numbers and
            // interest print once (the rate change of 15/02 too), so the columns add up.
            if (option == 1 && basis == u"Data Valuta")
                fixture::expectGolden(QStringLiteral(VOR_SOURCE_DIR "/tests/elaboration/golden/VOR_ELABORAZIONE02.txt"),
                                      laidOut, fixture::Spacing::Simplified);
        }
    };
    printsAll(QStringLiteral("Data Valuta"));

    // By booking date.
    settings(2);
    w->cmdImpostazioni_Click();
    ASSERT_TRUE(w->cmdOK->isEnabled());
    EXPECT_EQ(w->windowTitle(), "Calcolo Interessi per Data Contabile");
    EXPECT_EQ(w->grdDataGrid1->workArea(), nullptr);  // unbound until the next run
    chooseTables(*w);
    w->cmdOK->click();
    ASSERT_TRUE(w->risultati()->completed());
    printsAll(QStringLiteral("Data Contabile"));
}

// "Elabora" first switches the program to the currency of the period's last year; the
// column choice, in its captioned frame, shows one side or both, the credit-line
// columns never.
TEST_F(ElaborazioneWindow, CurrencyOfThePeriodsEndAndColumnChoice) {
    support::Ambiente().setValutaLire(true);
    frmVORElaborazione* w = runFromToolbar(1);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(support::Ambiente().ValutaLire());  // the period ends in 2010
    const auto* frame1 = qobject_cast<const QGroupBox*>(w->Option1[0]->parentWidget());
    ASSERT_NE(frame1, nullptr);
    EXPECT_EQ(frame1->title(), QStringLiteral(" Visualizza  "));
    for (QRadioButton* o : w->Option1) EXPECT_EQ(o->parentWidget(), frame1);
    struct Case {
        int option;
        std::vector<int> shown, hidden;
    };
    const Case cases[] = {
        {2, {0, 4, 5, 7, 9, 10, 11, 18, 20, 22}, {1, 2, 3, 6, 8, 12, 13, 14, 15, 16, 17, 19, 21}},
        {0, {0, 4, 7, 10, 18}, {8, 9, 11, 12, 13, 14, 15, 16}},
        {1, {0, 4, 9, 11, 20}, {6, 7, 10, 12, 13, 14, 15, 16}},
        {2, {7, 9, 10, 11}, {1, 2, 12, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        w->Option1_Click(c.option);
        for (int col : c.shown) EXPECT_FALSE(w->grdDataGrid1->isColumnHidden(col)) << col;
        for (int col : c.hidden) EXPECT_TRUE(w->grdDataGrid1->isColumnHidden(col)) << col;
    }
    // A currency switch shows both rates and every number of the new currency, and keeps
    // the choice ticked.
    w->Option1_Click(0);
    ASSERT_TRUE(modVORMain::toggleCurrency());
    EXPECT_TRUE(w->Option1[0]->isChecked());
    for (int col : {3, 6, 8, 10, 11, 17, 19, 21}) EXPECT_FALSE(w->grdDataGrid1->isColumnHidden(col)) << col;
    for (int col : {1, 2, 4, 7, 9, 12, 16, 18, 20}) EXPECT_TRUE(w->grdDataGrid1->isColumnHidden(col)) << col;
}

// A print that fails on a day row launches nothing, says so with its operation, and
// leaves the table empty: no line of the days before it, none of the earlier printout. The statements
// leave the grid bound on the row where the write stopped; the two summaries leave it
// detached until a column choice binds it again.
TEST_F(ElaborazioneWindow, AFailedPrintStopsOnItsDayRow) {
    frmVORElaborazione* w = runFromToolbar(1);
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(print(*w, 0).isEmpty());
    const int lines = f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Elaborazione")).toInt();
    ASSERT_GT(lines, 0);
    const std::shared_ptr<wa::WorkArea> days = w->grdDataGrid1->workArea();
    ASSERT_GT(days->recordCount(), 4);
    days->setAbsolutePosition(3);
    const QString badDate = QStringLiteral("32/13/2010");
    days->setText(Day::XXX_DataValuta, badDate);
    const struct {
        int option;
        const char* operation;
    } cases[] = {{0, "Operazione: Salvataggio Dati per Stampa Sintetica\r\n"},
                 {1, "Operazione: Salvataggio Dati per Stampa Analitica\r\n"},
                 {2, "Operazione: Salvataggio Dati per Stampa Scalare\r\n"},
                 {3, "Operazione: Salvataggio Dati per Stampa Scalare\r\n"}};
    const QString label = QStringLiteral("(the run's message)");
    w->lblMessaggi->setText(label);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        prompt.clear();
        onModal<frmVORElaborazioneStampa>([&c](frmVORElaborazioneStampa& chooser) {
            chooser.Option1[size_t(c.option)]->click();
            chooser.cmdOK->click();
        });
        w->Stampa();
        EXPECT_EQ(fixture::nextPreview(300), nullptr);
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_EQ(prompt.messages()[0].title, QStringLiteral("VOR"));
        // The type-mismatch number (13, in hex) and the date that would not read.
        EXPECT_EQ(prompt.messages()[0].text.toStdString(),
                  (QStringLiteral("Errore: D\r\nData non valida: ") + badDate + QStringLiteral("\r\n") +
                   QLatin1String(c.operation))
                      .toStdString());
        if (c.option < 2) {
            EXPECT_EQ(w->grdDataGrid1->workArea(), days);
            EXPECT_EQ(w->grdDataGrid1->currentRow(), 3);
        } else {
            EXPECT_EQ(w->grdDataGrid1->workArea(), nullptr);
        }
        EXPECT_FALSE(w->ProgressBar1->isVisible());
        EXPECT_EQ(w->lblMessaggi->text(), label);
        EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Elaborazione")).toInt(), 0);
        w->Option1_Click(2);
        EXPECT_EQ(w->grdDataGrid1->workArea(), days);
    }
}

// The stored type selection is read and written only for a list that has types.
TEST_F(ElaborazioneWindow, TypeSelectionIsStoredOnlyForAListWithTypes) {
    const auto elTipo = [] {
        return modVORRegistry::Reg_Leggi(QStringLiteral("SOFTWARE\\VOR\\CONTO"), QStringLiteral("EL_TIPO"),
                                         modVORRegistry::HKEY_CURRENT_USER);
    };
    const auto openSettings = [this] {
        onModal<frmVORElaborazioniSet>([](frmVORElaborazioniSet& dlg) { dlg.cmdEsci->click(); });
        main->Toolbar1_ButtonClick(QStringLiteral("COMPUTE"));
        QTRY_COMPARE_WITH_TIMEOUT(fixture::waitingWindowHandlers(), 0, 10000);
    };
    f.interno().exec(QStringLiteral("UPDATE VOR_TipoMovimenti SET Attivo=0"));
    openSettings();
    EXPECT_TRUE(elTipo().isNull() || elTipo().toString().isEmpty());
    if (frmVORElaborazione* w = window()) w->close();
    f.interno().exec(QStringLiteral("UPDATE VOR_TipoMovimenti SET Attivo=1 WHERE TIM_ID<>6"));
    openSettings();
    EXPECT_EQ(elTipo().toString(), QString(30, QLatin1Char('0')));
}

// The default period is the account's first and last movement as they stand when the
// settings open: movements typed since the account was opened count.
TEST_F(ElaborazioneWindow, DefaultPeriodTakesTheMovementsAsTheyStandNow) {
    f.addMovement({.booked = d(2004, 2, 1), .euro = 10});
    f.addMovement({.booked = d(2012, 3, 2), .euro = 10});
    vb::Date from, to;
    onModal<frmVORElaborazioniSet>([&](frmVORElaborazioniSet& dlg) {
        from = dlg.DTPicker1[0]->Value();
        to = dlg.DTPicker1[1]->Value();
        dlg.cmdEsci->click();
    });
    main->Toolbar1_ButtonClick(QStringLiteral("COMPUTE"));
    QTRY_COMPARE_WITH_TIMEOUT(fixture::waitingWindowHandlers(), 0, 10000);
    EXPECT_EQ(from, d(2004, 2, 1));
    EXPECT_EQ(to, d(2012, 3, 2));
}

// Every heading reads whole: the result grid's in each column choice and currency, and
// the settings dialog's list of operation types.
TEST_F(ElaborazioneWindow, HeadingsReadWhole) {
    std::string settingsCut = "(not shown)";
    onModal<frmVORElaborazioniSet>([&](frmVORElaborazioniSet& dlg) {
        settingsCut = fixture::cutHeadings(*dlg.TDBGrid1) + fixture::columnsOutOfView(*dlg.TDBGrid1);
        dlg.DTPicker1[0]->setValue(d(2010, 1, 1));
        dlg.DTPicker1[1]->setValue(d(2010, 3, 31));
        dlg.Check6->setChecked(false);
        dlg.Check5->setChecked(true);
        dlg.cmdOK->click();
    });
    main->Toolbar1_ButtonClick(QStringLiteral("COMPUTE"));
    frmVORElaborazione* w = window();
    ASSERT_NE(w, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(w->cmdOK->isEnabled(), 5000);
    EXPECT_EQ(settingsCut, "");
    chooseTables(*w);
    w->cmdOK->click();
    ASSERT_TRUE(w->risultati()->completed());
    for (const bool lire : {false, true}) {
        if (support::Ambiente().ValutaLire() != lire) {
            ASSERT_TRUE(modVORMain::toggleCurrency());
        }
        for (int option : {2, 0, 1}) {
            SCOPED_TRACE(std::to_string(option) + (lire ? " Lire" : " Euro"));
            w->Option1_Click(option);
            EXPECT_EQ(fixture::cutHeadings(*w->grdDataGrid1), "");
        }
    }
}

// "Annulla" in the settings the first activation opens: the window stays open, empty,
// maximised in its frame, under the caption the stored values gave it before the dialog
// wrote its defaults ("Data Contabile" for none), with "Elabora" off and COMPUTE still
// off. The dialog stored only the defaults of its load; the shared options keep what its
// load and the user's clicks gave them.
TEST_F(ElaborazioneWindow, ACancelledFirstSettingsLeaveTheWindowOpenAndStoreOnlyTheDefaults) {
    modVORMain::SharedState& s = modVORMain::shared();
    s.nTipoElaborazione = 7;
    s.nDivisore = 7;
    s.sPeriodoDal = s.sPeriodoAl = QString();
    onModal<frmVORElaborazioniSet>([](frmVORElaborazioniSet& dlg) {
        dlg.Option1[1]->click();
        dlg.Option2[1]->click();
        dlg.DTPicker1[0]->setValue(d(2010, 2, 3));
        emit dlg.DTPicker1[0]->CloseUp();
        dlg.cmdEsci->click();
    });
    main->Toolbar1_ButtonClick(QStringLiteral("COMPUTE"));
    frmVORElaborazione* w = window();
    ASSERT_NE(w, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(settingsAnswered(), 5000);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* area = main->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->subWindowList().size(), 1);
    EXPECT_EQ(area->subWindowList()[0]->widget(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(area->subWindowList()[0]->isMaximized());
    EXPECT_EQ(w->windowTitle(), "Calcolo Interessi per Data Contabile");
    EXPECT_FALSE(w->cmdOK->isEnabled());
    EXPECT_FALSE(w->cmdRiepilogo->isEnabled());
    EXPECT_TRUE(w->cmdImpostazioni->isEnabled());
    EXPECT_TRUE(!w->grdDataGrid1->workArea() || w->grdDataGrid1->workArea()->recordCount() == 0);
    EXPECT_TRUE(s.bElaborazione);
    EXPECT_FALSE(main->button(QStringLiteral("COMPUTE"))->isEnabled());
    EXPECT_TRUE(prompt.calls().empty());

    EXPECT_EQ(s.nTipoElaborazione, 2);
    EXPECT_EQ(s.nDivisore, 10);
    EXPECT_EQ(s.sPeriodoDal, "03/02/2010");
    const elaborazione::ImpostazioniFinestra stored = elaborazione::leggiImpostazioni(QStringLiteral("CONTO"));
    EXPECT_EQ(stored.tipoElaborazione, 1);  // the defaults only
    EXPECT_EQ(stored.divisore, 100);
    EXPECT_NE(stored.dataInizio, d(2010, 2, 3));
}

// Before a run nothing prints; a cancelled dialog leaves "Elabora" off; an empty rate
// list stops the run with the error box once the opening balance is in place.
TEST_F(ElaborazioneWindow, CancelNothingToPrintAndAnEmptyRateList) {
    settings(2, /*apply=*/false);
    main->Toolbar1_ButtonClick(QStringLiteral("COMPUTE"));
    frmVORElaborazione* w = window();
    ASSERT_NE(w, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(settingsAnswered(), 5000);
    EXPECT_FALSE(w->cmdOK->isEnabled());

    w->Stampa();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(fixture::shown(prompt.calls()[0]),
              fixture::shown(prompt::Icon::Exclamation, prompt::Buttons::OK, "VOR",
                             "Attenzione: Eseguire l'Elaborazione prima di avviare la Stampa\r\n"
                             "Operazione: Avvio Stampa Elaborazione\r\n"));

    settings(1);
    w->cmdImpostazioni_Click();
    ASSERT_TRUE(w->cmdOK->isEnabled());
    w->Combo1[1]->clear();
    w->cmdOK->click();
    ASSERT_EQ(prompt.calls().size(), 2u);
    EXPECT_EQ(prompt.calls()[1].text, "Errore: 17D\r\nIndice della matrice di proprietà non valido\r\n"
                                      "Operazione: Elaborazione Movimenti\r\n");
    EXPECT_NE(w->lblRegistrazioni->text(), "0");  // the movements were counted first
    EXPECT_FALSE(w->cmdRiepilogo->isEnabled());
    EXPECT_FALSE(w->risultati()->completed());
    EXPECT_FALSE(w->inElaborazione());
}

// The account's own rate tables cannot be read: the lists keep the general tables read
// before, with none chosen and no box; confirmed settings still offer "&Elabora", whose run
// stops on the list without a choice.
TEST_F(ElaborazioneWindow, RateListsCutByAFailedReadKeepTheGeneralTablesUnchosen) {
    f.addRateTable(fixture::Account, QStringLiteral("CONTO_01"));
    f.conto().exec(QStringLiteral("ALTER TABLE VOR_InteressiT RENAME TO VOR_InteressiT_Altrove"));
    settings(1);
    main->Toolbar1_ButtonClick(QStringLiteral("COMPUTE"));
    frmVORElaborazione* w = window();
    ASSERT_NE(w, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(settingsAnswered(), 5000);
    EXPECT_TRUE(prompt.calls().empty());
    for (QComboBox* c : w->Combo1) {
        ASSERT_EQ(c->count(), 2);
        EXPECT_EQ(c->itemData(0).toInt(), sample.creditTable);
        EXPECT_EQ(c->itemData(1).toInt(), sample.debitTable);
        EXPECT_EQ(c->currentIndex(), -1);
    }
    ASSERT_TRUE(w->cmdOK->isEnabled());
    w->cmdOK->click();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.calls()[0], "Errore: 17D\r\n", "\r\nOperazione: Elaborazione Movimenti\r\n"));
    EXPECT_FALSE(w->risultati()->completed());
}

// An earlier movement of the opening balance that cannot be read stops the run with one
// box naming it, before any figure: an infinite amount would open the period with a
// balance and numbers "inf". The table choices were stored and the period's title shown
// before the opening balance is read; the movements are left as they were.
TEST_F(ElaborazioneWindow, AnUnreadableMovementOfTheOpeningBalanceStopsTheRunByName) {
    const long long id = f.addMovement({.booked = d(2009, 12, 20), .value = d(2010, 5, 10), .euro = 300, .segno = "A"});
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_VEImporto = 9e999 WHERE MvB_ID = ?"), {id});
    settings(1);
    main->Toolbar1_ButtonClick(QStringLiteral("COMPUTE"));
    frmVORElaborazione* w = window();
    ASSERT_NE(w, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(w->cmdOK->isEnabled(), 5000);
    chooseTables(*w);
    prompt.clear();
    const auto movements = [this] {
        return f.conto().scalar(QStringLiteral("SELECT group_concat(MvB_ID || ':' || MvB_VEImporto) FROM VOR_Movimenti"))
            .toString();
    };
    const QString before = movements();
    f.conto().exec(QStringLiteral("DELETE FROM VOR_TabKeys WHERE Codice = 'BAPAC12'"));
    w->cmdOK->click();
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text,
              QStringLiteral("Errore: 5\r\nMovimento n. %1: Importo Euro non valido\r\nOperazione: Elaborazione Movimenti\r\n")
                  .arg(id));
    EXPECT_FALSE(w->risultati()->completed());
    EXPECT_FALSE(w->cmdRiepilogo->isEnabled());
    EXPECT_FALSE(w->inElaborazione());
    EXPECT_EQ(movements(), before);
    EXPECT_EQ(w->lblMessaggi->text(), "Elaborazione Periodo 01/01/2010-31/03/2010");
    EXPECT_TRUE(w->frmTestata->isEnabled());
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_TabKeys WHERE Codice = 'BAPAC12'")).toInt(), 1);
}

// An opening balance that cannot be read says so and the run goes on without it; the
// list behind the earlier run's balance goes with it, so the balance's button lists none.
TEST_F(ElaborazioneWindow, AnOpeningBalanceThatCannotBeReadDropsTheEarlierRunsList) {
    frmVORElaborazione* w = runFromToolbar(1);
    ASSERT_NE(w, nullptr);
    const auto openFirstDaysBalance = [w]() -> bool {
        const auto& shown = *w->grdDataGrid1->workArea();
        int first = -1;
        for (int pos = 0; pos < shown.recordCount() && first < 0; ++pos)
            if (shown.rowAt(pos).getText(Day::XXX_DataValuta) == "01/01/2010") first = pos;
        if (first < 0) return false;
        w->TDBGrid1->hide();
        EXPECT_TRUE(w->grdDataGrid1->setCurrentRow(first));
        w->grdDataGrid1_ButtonClick(0);
        const auto& giorno = w->TDBGrid1->workArea();
        if (!w->TDBGrid1->isVisible() || !giorno) return false;
        for (int pos = 0; pos < giorno->recordCount(); ++pos)
            if (giorno->rowAt(pos).getText(elaborazione::Giorno::XXX_TipoM) == "SAI") {
                EXPECT_TRUE(w->TDBGrid1->setCurrentRow(pos));
                w->TDBGrid2->hide();
                w->TDBGrid1_ButtonClick();
                return w->TDBGrid2->isVisible();
            }
        return false;
    };
    ASSERT_TRUE(openFirstDaysBalance());
    f.conto().exec(QStringLiteral("ALTER TABLE VOR_Movimenti RENAME TO VOR_MovimentiAltrove"));
    prompt.clear();
    w->cmdOK->click();
    ASSERT_TRUE(w->risultati()->completed());
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_TRUE(prompt.messages()[0].text.contains(QStringLiteral("frmVORElaborazione.Saldo Iniziale \r\n")))
        << prompt.messages()[0].text.toStdString();
    EXPECT_FALSE(openFirstDaysBalance());
    f.conto().exec(QStringLiteral("ALTER TABLE VOR_MovimentiAltrove RENAME TO VOR_Movimenti"));
}

// A run that fails after a good one leaves the grid empty and prints nothing: the rows
// still there are the earlier run's.
// Numbers only: the run reads neither rate list, empty as they are, and the tables of the
// earlier run stay the engine's.
TEST_F(ElaborazioneWindow, ANumbersOnlyRunReadsNoRateListAndKeepsTheEarlierTables) {
    frmVORElaborazione* w = runFromToolbar(1);
    ASSERT_NE(w, nullptr);
    const long long avere = modVORMain::shared().nTabellaAvere, dare = modVORMain::shared().nTabellaDare;
    ASSERT_EQ(avere, sample.creditTable);
    ASSERT_EQ(dare, sample.debitTable);
    onModal<frmVORElaborazioniSet>([](frmVORElaborazioniSet& dlg) {
        dlg.Check6->setChecked(true);
        dlg.cmdOK->click();
    });
    w->cmdImpostazioni_Click();
    ASSERT_EQ(w->Combo1[0]->count(), 0);
    ASSERT_EQ(w->Combo1[1]->count(), 0);
    ASSERT_TRUE(w->cmdOK->isEnabled());
    prompt.clear();
    w->cmdOK->click();
    EXPECT_TRUE(prompt.calls().empty());
    EXPECT_TRUE(w->risultati()->completed());
    EXPECT_EQ(modVORMain::shared().nTabellaAvere, avere);
    EXPECT_EQ(modVORMain::shared().nTabellaDare, dare);
}

TEST_F(ElaborazioneWindow, ARunThatFailsAfterAGoodOneEmptiesTheGridAndPrintsNothing) {
    frmVORElaborazione* w = runFromToolbar(1);
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->grdDataGrid1->workArea()->recordCount(), 0);
    const long long id = f.addMovement({.booked = d(2009, 12, 20), .value = d(2010, 5, 10), .euro = 300, .segno = "A"});
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_VEImporto = 9e999 WHERE MvB_ID = ?"), {id});
    prompt.clear();
    w->cmdOK->click();
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(fixture::shown(prompt.messages()[0]),
              fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                             QStringLiteral("Errore: 5\r\nMovimento n. %1: Importo Euro non valido\r\n"
                                            "Operazione: Elaborazione Movimenti\r\n")
                                 .arg(id)));
    EXPECT_TRUE(!w->grdDataGrid1->workArea() || w->grdDataGrid1->workArea()->recordCount() == 0);
    EXPECT_FALSE(w->cmdRiepilogo->isEnabled());
    prompt.clear();
    w->Stampa();
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(fixture::shown(prompt.calls()[0]),
              fixture::shown(prompt::Icon::Exclamation, prompt::Buttons::OK, "VOR",
                             "Attenzione: Eseguire l'Elaborazione prima di avviare la Stampa\r\n"
                             "Operazione: Avvio Stampa Elaborazione\r\n"));
}

// The duration is the time of day at the end less that at the start, in whole seconds:
// a run from 23:59:58 to 00:00:01 the next day took 3 seconds.
TEST_F(ElaborazioneWindow, TheDurationCountsWholeSecondsOfTheTimeOfDayPastMidnight) {
    frmVORElaborazione* w = runFromToolbar(1);
    ASSERT_NE(w, nullptr);
    const vb::Date day = vb::DateSerial(2026, 12, 20);
    vb::setFixedNow(vb::DateTime{day, 24 * 3600 - 2});
    bool moved = false;
    const auto c = QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, [&] {
        if (moved) return;
        moved = true;
        vb::setFixedNow(vb::DateTime{day + 1, 1});
    });
    w->cmdOK->click();
    QObject::disconnect(c);
    vb::setFixedNow(std::nullopt);
    vb::setFixedToday(std::nullopt);
    ASSERT_TRUE(moved);
    ASSERT_TRUE(w->risultati()->completed());
    EXPECT_EQ(w->lblMessaggi->text(), "Elaborazione Periodo 01/01/2010-31/03/2010 Eseguita in 3 Secondi");
}

TEST_F(ElaborazioneWindow, FineAndEscapeCloseTheWindowWithItsFrame) {
    auto* area = main->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    const std::vector<std::function<void(frmVORElaborazione&)>> ways = {
        [this](frmVORElaborazione&) { main->Toolbar1_ButtonClick(QStringLiteral("FINE")); },
        [](frmVORElaborazione& w) { QTest::keyClick(&w, Qt::Key_Escape); },
    };
    for (std::size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        settings(1, /*apply=*/false);
        main->Toolbar1_ButtonClick(QStringLiteral("COMPUTE"));
        frmVORElaborazione* w = window();
        ASSERT_NE(w, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(settingsAnswered(), 5000);
        ways[i](*w);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(area->subWindowList().isEmpty());
        EXPECT_FALSE(modVORMain::shared().bElaborazione);
        EXPECT_TRUE(main->button(QStringLiteral("COMPUTE"))->isEnabled());
    }
}

// A stored date basis the program never writes has no option to show it: the load ends
// with its box after the six boxes, "Applica" off until a date is changed; the controls
// the load did not reach keep their design values.
TEST_F(ElaborazioneWindow, AStoredBasisWithoutAnOptionEndsTheSettingsLoadWithItsBox) {
    registry::Key key;
    registry::createKey(registry::HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\VOR\\CONTO"), &key);
    registry::setValue(key, QStringLiteral("EL_ELABORAZIONE"), registry::Value::dword(3));
    registry::setValue(key, QStringLiteral("EL_ESCLUDIINTERESSI"), registry::Value::dword(1));
    engine::EngineResults results;
    frmVORElaborazioniSet dlg(results);
    ASSERT_EQ(prompt.calls().size(), 1u);
    EXPECT_EQ(prompt.calls()[0].text, "Errore: 154\r\nElemento della matrice di controllo inesistente\r\n"
                                      "Operazione: Caricamento Form frmVORElaborazioniSet\r\n");
    EXPECT_EQ(prompt.calls()[0].title, "VOR");
    EXPECT_TRUE(dlg.Check6->isChecked());
    EXPECT_FALSE(dlg.cmdOK->isEnabled());
    EXPECT_EQ(modVORMain::shared().nTipoElaborazione, 3);
    EXPECT_TRUE(modVORRegistry::Reg_Leggi(QStringLiteral("SOFTWARE\\VOR\\CONTO"), QStringLiteral("EL_DIVISORE"),
                                          modVORRegistry::HKEY_CURRENT_USER).toString().isEmpty());
    dlg.spin(5, 1);  // the end a day on
    EXPECT_TRUE(dlg.cmdOK->isEnabled());
    // What the load did not reach shows as designed, and is stored so.
    EXPECT_TRUE(dlg.Option1[0]->isChecked());
    EXPECT_TRUE(dlg.Option2[2]->isChecked());
    EXPECT_TRUE(dlg.chkAnnoStandard->isChecked());
    dlg.cmdOK->click();
    EXPECT_EQ(modVORRegistry::Reg_Leggi(QStringLiteral("SOFTWARE\\VOR\\CONTO"), QStringLiteral("EL_ANNOSTANDARD"),
                                        modVORRegistry::HKEY_CURRENT_USER).toInt(), 0);
    EXPECT_EQ(modVORRegistry::Reg_Leggi(QStringLiteral("SOFTWARE\\VOR\\CONTO"), QStringLiteral("EL_ELABORAZIONE"),
                                        modVORRegistry::HKEY_CURRENT_USER).toInt(), 1);
}

// A stored period text that reads as no date ends the settings load with its box at that
// date, as the basis does: the picker would show another period with no word.
TEST_F(ElaborazioneWindow, AStoredPeriodThatIsNoDateEndsTheSettingsLoadWithItsBox) {
    const struct {
        const char *inizio, *fine;
        bool refused;
        QString shownFrom;  // the shared start after the load
    } cases[] = {
        {"01/02/2010", "31/03/2010", false, "01/02/2010"},
        {"31/02/2010", "31/03/2010", true, "31/02/2010"},
        {"01/02/2010", "fine marzo", true, "01/02/2010"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fine);
        registry::Key key;
        registry::createKey(registry::HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\VOR\\CONTO"), &key);
        for (auto [name, text] : {std::pair{"EL_DATAINIZIO", c.inizio}, std::pair{"EL_DATAFINE", c.fine}})
            registry::setValue(key, QString::fromLatin1(name),
                               registry::Value::sz(registry::storedText(QString::fromLatin1(text))));
        prompt.clear();
        modVORMain::shared().sPeriodoAl = QStringLiteral("prima");
        engine::EngineResults results;
        frmVORElaborazioniSet dlg(results);
        EXPECT_EQ(modVORMain::shared().sPeriodoDal, c.shownFrom);
        if (!c.refused) {
            EXPECT_TRUE(prompt.calls().empty());
            EXPECT_EQ(dlg.DTPicker1[0]->Value(), d(2010, 2, 1));
            EXPECT_EQ(dlg.DTPicker1[1]->Value(), d(2010, 3, 31));
            EXPECT_TRUE(dlg.cmdOK->isEnabled());
            continue;
        }
        ASSERT_EQ(prompt.calls().size(), 1u);
        EXPECT_EQ(prompt.calls()[0].text, "Errore: D\r\nTipo non corrispondente\r\n"
                                          "Operazione: Caricamento Form frmVORElaborazioniSet\r\n");
        EXPECT_FALSE(dlg.cmdOK->isEnabled());
        // The end is read after the start: a start refused leaves it as it was.
        EXPECT_EQ(modVORMain::shared().sPeriodoAl, QString::fromLatin1(c.inizio[0] == '3' ? "prima" : c.fine));
    }
}

// Enter in a date of the settings applies the "Applica" rule whether or not the date
// changed: a button left off by a failed load comes on, one left on for dates out of
// order goes off.
TEST_F(ElaborazioneWindow, EnterInASettingsDateAppliesTheRuleUnchangedDateToo) {
    engine::EngineResults results;
    frmVORElaborazioniSet dlg(results);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const struct {
        vb::Date start, end;
        int picker;  // the date Enter is pressed in
        bool before, after;
    } cases[] = {
        {d(2010, 1, 1), d(2010, 3, 31), 0, false, true},
        {d(2010, 3, 31), d(2010, 3, 31), 1, false, true},
        {d(2010, 4, 1), d(2010, 3, 31), 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toString().toStdString());
        dlg.DTPicker1[0]->setValue(c.start);
        dlg.DTPicker1[1]->setValue(c.end);
        dlg.cmdOK->setEnabled(c.before);
        QLineEdit* box = dlg.DTPicker1[size_t(c.picker)]->lineEdit();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(dlg.cmdOK->isEnabled(), c.after, 2000);
        EXPECT_EQ(dlg.DTPicker1[size_t(c.picker)]->Value(), c.picker == 0 ? c.start : c.end);
    }
    dlg.cmdEsci->click();
}

// A date typed and left applies the "Applica" rule as the calendar's close-up does, and
// gives the shared period the picker's date.
TEST_F(ElaborazioneWindow, ADateTypedAndLeftAppliesTheRuleAsTheCalendarsCloseUp) {
    engine::EngineResults results;
    frmVORElaborazioniSet dlg(results);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.DTPicker1[0]->setValue(d(2010, 1, 1));
    dlg.DTPicker1[1]->setValue(d(2010, 3, 31));
    dlg.cmdOK->setEnabled(true);
    QLineEdit* box = dlg.DTPicker1[0]->lineEdit();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("01/04/2010"));
    dlg.DTPicker1[1]->lineEdit()->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(dlg.DTPicker1[0]->Value(), d(2010, 4, 1), 2000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dlg.cmdOK->isEnabled());
    EXPECT_EQ(modVORMain::shared().sPeriodoDal, "01/04/2010");
    dlg.DTPicker1[0]->setValue(d(2010, 3, 1));
    emit dlg.DTPicker1[0]->CloseUp();
    EXPECT_TRUE(dlg.cmdOK->isEnabled());
    EXPECT_EQ(modVORMain::shared().sPeriodoDal, "01/03/2010");
    dlg.cmdEsci->click();
}

}  // namespace

// A rate column carries its button on the rows of a first band of its side, and is then
// 1100 twips wide; 900 on the others. The sample's two tables hold a rate on every day of
// the period: each day row has a first band on both sides, the closing row none.
TEST_F(ElaborazioneWindow, ARateColumnWidensOnTheRowsOfItsFirstBand) {
    frmVORElaborazione* w = runFromToolbar(1);
    ASSERT_NE(w, nullptr);
    grid::DataGrid& g = *w->grdDataGrid1;
    const auto& area = g.workArea();
    ASSERT_GT(area->recordCount(), 2);
    std::set<bool> seen;
    // From the last row back, so that every row, the first too, is a change of row.
    for (int r = area->recordCount() - 1; r >= 0; --r) {
        SCOPED_TRACE(r);
        g.placeCursor(r);
        const QString shown = area->rowAt(r).getText(Day::XXX_DataValuta);
        SCOPED_TRACE(shown.toStdString());
        const auto day = vb::ParseDate(shown);
        for (int col : {10, 11}) {
            const bool band = day && *day >= d(2009, 12, 31) && *day <= d(2010, 3, 31);
            seen.insert(band);
            EXPECT_EQ(g.cellButtonOn(col), band);
            EXPECT_EQ(g.columnWidth(col), modVORComune::toPixels(band ? 1100 : 900));
        }
    }
    EXPECT_EQ(seen.size(), 2u);  // rows with a band and rows without
}

// The rate headings read whole on every row, on two lines where the row narrows their
// column; closing keeps only the width the user gave a column: the next opening shows the
// rate columns as wide as their headings on one line, and the column the user resized as
// the user left it.
TEST_F(ElaborazioneWindow, RateHeadingsReadWholeOnEveryRowAndOnlyTheUsersWidthsAreKept) {
    frmVORElaborazione* w = runFromToolbar(1);
    ASSERT_NE(w, nullptr);
    grid::DataGrid& g = *w->grdDataGrid1;
    std::set<int> widths;
    for (int r = g.workArea()->recordCount() - 1; r >= 0; --r) {
        g.placeCursor(r);
        widths.insert(g.columnWidth(10));
        EXPECT_EQ(fixture::cutHeadings(g), "") << r;
    }
    ASSERT_TRUE(widths.count(modVORComune::toPixels(900))) << "no row narrows the debit rates";
    int col = 0;
    while (!g.column(col).visible || !g.column(col).resizable) ++col;
    g.horizontalHeader()->resizeSection(col, g.columnWidth(col) + 17);  // as the user drags it
    const int usersWidth = modVORComune::toPixels(modVORComune::toTwips(g.columnWidth(col)));
    main->Toolbar1_ButtonClick(QStringLiteral("FINE"));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(window(), nullptr);

    settings(1, /*apply=*/false);
    main->Toolbar1_ButtonClick(QStringLiteral("COMPUTE"));
    w = window();
    ASSERT_NE(w, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(settingsAnswered(), 5000);
    grid::DataGrid& again = *w->grdDataGrid1;
    for (int rate : {10, 11}) {
        EXPECT_GE(again.columnWidth(rate), again.horizontalHeader()->sectionSizeHint(rate)) << rate;
        EXPECT_GE(again.columnWidth(rate), modVORComune::toPixels(1300)) << rate;
    }
    EXPECT_EQ(again.columnWidth(col), usersWidth);
}

// "Applica" whose extraction fails keeps the last run on screen, and with it the movements
// it was computed from: the date buttons and the analytic statement would list another
// extraction's rows under this run's days.
TEST_F(ElaborazioneWindow, AFailedExtractionKeepsTheShownRunsMovements) {
    frmVORElaborazione* w = runFromToolbar(1);
    ASSERT_NE(w, nullptr);
    const QString before = print(*w, 1);
    ASSERT_TRUE(before.contains("STIPENDIO"));
    const auto extracted = w->risultati()->rstMovimenti;
    const long long id = f.addMovement({.booked = d(2010, 1, 2), .value = d(2010, 1, 2), .euro = 300, .segno = "A"});
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_VEImporto = 9e999 WHERE MvB_ID = ?"), {id});
    prompt.clear();
    settings(1);
    w->cmdImpostazioni_Click();
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_TRUE(prompt.messages()[0].text.endsWith("Operazione: Estrazione Movimenti\r\n"))
        << prompt.messages()[0].text.toStdString();
    EXPECT_FALSE(w->cmdOK->isEnabled());
    ASSERT_NE(w->grdDataGrid1->workArea(), nullptr);  // the last run, bound again
    EXPECT_TRUE(w->risultati()->rstMovimenti == extracted);
    EXPECT_EQ(print(*w, 1).toStdString(), before.toStdString());
}

// A cancelled settings dialog shows the last run again only while it is whole and its
// settings are still in force: the rows of a failed run, or of a run under settings
// applied since, would stand on screen as the result of the period shown above them.
TEST_F(ElaborazioneWindow, ACancelledSettingsDialogShowsOnlyAWholeRunStillInForce) {
    frmVORElaborazione* w = runFromToolbar(1);
    ASSERT_NE(w, nullptr);
    const auto shownRows = [w] { return w->grdDataGrid1->workArea() ? w->grdDataGrid1->workArea()->recordCount() : 0; };
    settings(1, /*apply=*/false);
    w->cmdImpostazioni_Click();
    EXPECT_EQ(w->grdDataGrid1->workArea(), w->risultati()->rstWorkArea);  // the good run again

    settings(1);
    w->cmdImpostazioni_Click();
    settings(1, /*apply=*/false);
    w->cmdImpostazioni_Click();
    EXPECT_EQ(shownRows(), 0) << "rows of the settings replaced";

    settings(1);
    w->cmdImpostazioni_Click();
    chooseTables(*w);
    const long long id = f.addMovement({.booked = d(2009, 12, 20), .value = d(2010, 5, 10), .euro = 300, .segno = "A"});
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_VEImporto = 9e999 WHERE MvB_ID = ?"), {id});
    prompt.clear();
    w->cmdOK->click();
    ASSERT_EQ(prompt.messages().size(), 1u);  // the run's error box
    ASSERT_FALSE(w->cmdRiepilogo->isEnabled());
    settings(1, /*apply=*/false);
    w->cmdImpostazioni_Click();
    EXPECT_EQ(shownRows(), 0) << "rows under a failed run";
}

// "Annulla" changes nothing: the period applied last can be run again at once, whether its
// run was shown or not; after a failed "Applica" it cannot (its settings are stored, not
// extracted).
TEST_F(ElaborazioneWindow, ACancelledSettingsDialogLeavesTheAppliedPeriodReadyToRun) {
    frmVORElaborazione* w = runFromToolbar(1);
    ASSERT_NE(w, nullptr);
    const int rows = w->risultati()->rstWorkArea->recordCount();
    settings(1);
    w->cmdImpostazioni_Click();  // applied, not run
    settings(1, /*apply=*/false);
    w->cmdImpostazioni_Click();
    ASSERT_TRUE(w->cmdOK->isEnabled());
    chooseTables(*w);
    w->cmdOK->click();
    ASSERT_TRUE(w->risultati()->completed());
    EXPECT_EQ(w->risultati()->rstWorkArea->recordCount(), rows);
    EXPECT_EQ(w->grdDataGrid1->workArea(), w->risultati()->rstWorkArea);

    const long long id = f.addMovement({.booked = d(2010, 1, 2), .value = d(2010, 1, 2), .euro = 300, .segno = "A"});
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_VEImporto = 9e999 WHERE MvB_ID = ?"), {id});
    settings(1);
    w->cmdImpostazioni_Click();  // its extraction fails
    settings(1, /*apply=*/false);
    w->cmdImpostazioni_Click();
    EXPECT_FALSE(w->cmdOK->isEnabled());
}

// The period pickers of the window take a date typed by hand; the run puts the period of
// the settings back in them and in its title, and its printout is headed by that period.
TEST_F(ElaborazioneWindow, APeriodTypedInTheWindowIsResetToTheSettingsByTheRun) {
    frmVORElaborazione* w = runFromToolbar(1);
    ASSERT_NE(w, nullptr);
    QLineEdit* box = w->DTPicker1[1]->lineEdit();
    ASSERT_TRUE(box->isEnabled());
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("28/02/2010"));
    w->DTPicker1[0]->lineEdit()->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(w->DTPicker1[1]->Value(), d(2010, 2, 28), 2000);
    w->cmdOK->click();
    ASSERT_TRUE(w->risultati()->completed());
    EXPECT_EQ(w->DTPicker1[0]->Value(), d(2010, 1, 1));
    EXPECT_EQ(w->DTPicker1[1]->Value(), d(2010, 3, 31));
    EXPECT_TRUE(w->lblMessaggi->text().startsWith("Elaborazione Periodo 01/01/2010-31/03/2010 Eseguita in "));
    // A date typed after the run does not head its printout.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("28/02/2010"));
    w->DTPicker1[0]->lineEdit()->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(w->DTPicker1[1]->Value(), d(2010, 2, 28), 2000);
    EXPECT_TRUE(print(*w, 0).contains("Periodo dal 01/01/2010 al 31/03/2010"));
}

// The movements and the band pop-ups open together and each button closes only its own;
// Esc closes the movements first and then, the band pop-up still open, the window.
TEST_F(ElaborazioneWindow, EachPopupHasItsButtonAndEscPassesOverTheBands) {
    frmVORElaborazione* w = runFromToolbar(1);
    ASSERT_NE(w, nullptr);
    const auto& area = w->grdDataGrid1->workArea();
    int banded = -1;
    for (int r = 0; r < area->recordCount() - 1 && banded < 0; ++r)
        if (area->doubleAt(r, Day::band(Day::Stem::PInteresse, u'D', 1)) > 0) banded = r;
    ASSERT_GE(banded, 0);
    w->grdDataGrid1->placeCursor(banded);
    w->grdDataGrid1_ButtonClick(0);
    w->grdDataGrid1_ButtonClick(10);
    EXPECT_TRUE(w->TDBGrid1->isVisible());
    EXPECT_TRUE(w->TDBGrid3->isVisible());
    w->grdDataGrid1_ButtonClick(11);
    EXPECT_FALSE(w->TDBGrid3->isVisible());
    EXPECT_TRUE(w->TDBGrid1->isVisible());
    w->grdDataGrid1_ButtonClick(11);
    ASSERT_TRUE(w->TDBGrid3->isVisible());

    QPointer<frmVORElaborazione> open(w);
    w->TDBGrid3D->setFocus();
    QTest::keyClick(w->TDBGrid3D, Qt::Key_Escape);
    ASSERT_TRUE(open);
    EXPECT_FALSE(w->TDBGrid1->isVisible());
    EXPECT_TRUE(w->TDBGrid3->isVisible());
    QTest::keyClick(w->TDBGrid3D, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(open);
    EXPECT_FALSE(modVORMain::shared().bElaborazione);
}

// "Applica" by booking date with a type selection of the user's, over a period without
// movements: the hidden inclusion boxes are stored as they stand, the mask marks the
// ticked types only, and the empty extraction still confirms after its box. The next
// opening offers the intermediate balances as left out again; "Date Limite" shows the
// database's span and count.
TEST_F(ElaborazioneWindow, SettingsStoredByBookingDateWithTheUsersTypesAndDateLimits) {
    const QString key = QStringLiteral("SOFTWARE\\VOR\\CONTO");
    const auto read = [&](const char* name) {
        return modVORRegistry::Reg_Leggi(key, QString::fromLatin1(name), modVORRegistry::HKEY_CURRENT_USER);
    };
    const auto tick = [](wa::WorkArea& tipi, int id, bool on) {
        tipi.moveFirst();
        ASSERT_TRUE(tipi.find([id](const wa::RowRef& r) { return r.getInt(engine::TipiMov::TIM_ID) == id; }));
        tipi.setBool(engine::TipiMov::Selezionato, on);
    };
    {
        engine::EngineResults results;
        frmVORElaborazioniSet dlg(results);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.Check2->setChecked(false);
        dlg.Check3->setChecked(true);
        dlg.Check4->setChecked(false);
        dlg.Option1[1]->click();
        EXPECT_TRUE(dlg.Check2->isHidden() && dlg.Check3->isHidden() && dlg.Check4->isHidden());
        EXPECT_FALSE(dlg.Check5->isHidden());
        ASSERT_NE(dlg.tipi(), nullptr);
        tick(*dlg.tipi(), 5, false);
        tick(*dlg.tipi(), 1, true);
        tick(*dlg.tipi(), 3, true);
        dlg.DTPicker1[0]->setValue(d(2015, 1, 1));
        dlg.DTPicker1[1]->setValue(d(2015, 3, 31));
        prompt.clear();
        dlg.cmdOK->click();
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Information);
        EXPECT_TRUE(dlg.bOk);
    }
    EXPECT_EQ(read("EL_ELABORAZIONE").toInt(), 2);
    EXPECT_EQ(read("EL_TIPO").toString(), "101" + QString(27, QLatin1Char('0')));
    EXPECT_EQ(read("EL_INCLUDISUCCESSIVI").toInt(), 0);
    EXPECT_EQ(read("EL_ESCLUDIPRECEDENTI").toInt(), 1);
    EXPECT_EQ(read("EL_INCLUDIPRECEDENTI").toInt(), 0);

    engine::EngineResults results;
    frmVORElaborazioniSet dlg(results);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(engine::TipoMovimenti_Selezione(*dlg.tipi()), "10101" + QString(25, QLatin1Char('0')));
    db::Query span = f.conto().query(
        QStringLiteral("SELECT MIN(DataRuriridomento), MAX(DataRuriridomento), COUNT(*) FROM VOR_Movimenti"));
    ASSERT_TRUE(span.next());
    ASSERT_GT(span.getInt(2), 3);
    dlg.cmdReset->click();
    EXPECT_EQ(dlg.lblRecords->text(), QString::number(span.getInt(2)) + " Movimenti nel Periodo");
    EXPECT_EQ(dlg.DTPicker1[0]->Value(), span.getDate(0));
    EXPECT_EQ(dlg.DTPicker1[1]->Value(), span.getDate(1));
    dlg.cmdEsci->click();
}

// Before the settings have ever been stored the window reads zeros, as the settings
// dialog opens over it: divisor 0, the booking-date caption, interest computed; the
// confirmed dialog then brings the stored defaults in.
TEST_F(ElaborazioneWindow, BeforeAnySettingTheWindowReadsZerosUntilTheDialogStoresTheDefaults) {
    QString divisor, title, firstColumn;
    bool listsOn = false;
    onModal<frmVORElaborazioniSet>([&](frmVORElaborazioniSet& dlg) {
        if (frmVORElaborazione* w = window()) {
            divisor = w->lblMoltiplicatore->text();
            title = w->windowTitle();
            firstColumn = w->grdDataGrid1->column(0).caption;
            listsOn = w->Combo1[0]->isEnabled() && w->Combo1[0]->count() > 0;
        }
        dlg.cmdOK->click();
    });
    main->Toolbar1_ButtonClick(QStringLiteral("COMPUTE"));
    QTRY_VERIFY_WITH_TIMEOUT(settingsAnswered(), 5000);
    EXPECT_EQ(divisor, "Divisore Numeri 0");
    EXPECT_EQ(title, "Calcolo Interessi per Data Contabile");
    EXPECT_EQ(firstColumn, "Data Contabile");
    EXPECT_TRUE(listsOn);
    frmVORElaborazione* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblMoltiplicatore->text(), "Divisore Numeri 100");
    EXPECT_EQ(w->windowTitle(), "Calcolo Interessi per Data Valuta");
    EXPECT_EQ(w->grdDataGrid1->column(0).caption, "Data Valuta");
}
