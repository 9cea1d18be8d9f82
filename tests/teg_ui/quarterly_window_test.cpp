// The quarterly TEG window over the worked account of 2011: its options from the
// analysis window, a run that fills one grid row per quarter, the cancel question and
// the refusals.

#include "common/fresh_registry.h"
#include "common/message_box.h"
#include "common/modal.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "platform/report_preview.h"
#include "schema/columns.h"
#include "shell/annex_chooser.h"
#include "shell/report_launch.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "shell/window_frame.h"
#include "shell/window_geometry.h"
#include "support/ambiente.h"
#include "teg/quarterly_fixture.h"
#include "teg/quarterly_table.h"
#include "teg_ui/frmVORAnalisiTEGTrimestrale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QHeaderView>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QTimer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <QCursor>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include <gtest/gtest.h>

namespace {

using tegtest::d;
namespace QT = teg::QT;


class QuarterlyWindow : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        support::Ambiente().setValutaLire(false);
        env.openAccount();
        request.contabileDal = d(15, 2, 2011);
        request.contabileAl = d(10, 11, 2011);
        request.durataC = 269;
        request.registrazioniC = 8;
        request.idInteressiGU = w.f.addRateTable(fixture::Internal, QStringLiteral("TASSO_03"),
                                                 {{d(1, 4, 2011), 9.09}, {d(1, 7, 2011), 9.27}, {d(1, 7, 2013), 10.19}});
        request.TABFormat = QStringLiteral("##0.000");
    }
    void TearDown() override {
        fixture::endWindowHandlers();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<report::ReportPreview*>(top)) delete top;
        shell::setLaunchPause(std::nullopt);
        vb::setFixedToday(std::nullopt);
        vb::setFixedNow(std::nullopt);
        win.reset();
        env.closeAccount();
        modVORMain::resetShared();
    }
    frmVORAnalisiTEGTrimestrale& open() {
        win = std::make_unique<frmVORAnalisiTEGTrimestrale>(request);
        win->resize(1024, 700);  // the band whole, as on a 1024-pixel screen
        win->show();
        return *win;
    }
    // The grid's text of a column on a row.
    QString cell(int row, int col) {
        EXPECT_TRUE(win->grdDataGrid1->setCurrentRow(row));
        return win->grdDataGrid1->text(col);
    }

    fixture::FreshRegistry registry;
    tegtest::WorkedAccount w;
    fixture::ProgramEnvironment env{w.f};
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use{prompts};
    tegui::TegSideRequest request;
    std::unique_ptr<frmVORAnalisiTEGTrimestrale> win;
};

TEST_F(QuarterlyWindow, OptionsFromTheAnalysisWindowAtTheFirstShowing) {
    request.lire = true;
    request.accordato = true;
    request.accSPV = true;
    frmVORAnalisiTEGTrimestrale& f = open();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("VOR - Analisi TEG Trimestrale"));
    EXPECT_TRUE(f.Option1[0]->isChecked());
    EXPECT_TRUE(f.chkAccordatoCheck->isChecked());
    EXPECT_TRUE(f.Combo1->isEnabled());
    EXPECT_EQ(f.Combo1->currentIndex(), 0);
    EXPECT_FALSE(f.chkAccCMSCheck->isChecked());
    EXPECT_TRUE(f.chkAccSPVCheck->isChecked());
    EXPECT_EQ(f.DTPicker2[0]->Value(), d(15, 2, 2011));
    EXPECT_EQ(f.txtDurata->text(), QStringLiteral("269"));
    EXPECT_EQ(f.txtRecords[0]->text(), QStringLiteral("8"));
    EXPECT_FALSE(f.grdDataGrid1->isVisible());
    EXPECT_FALSE(f.cmdTEGTStampa->isEnabled());
    EXPECT_FALSE(f.cmdTEGTGrafici->isEnabled());
    EXPECT_FALSE(f.cmdTEGTAnnulla->isEnabled());
    // Without a granted-credit window to open its button stays off.
    EXPECT_FALSE(f.cmdAccordato->isEnabled());
    for (QToolButton* b : {f.cmdTEB, f.cmdHelpAcc, f.cmdAccordato}) EXPECT_FALSE(b->accessibleName().isEmpty());
    f.chkAccordatoCheck->click();
    EXPECT_FALSE(f.Combo1->isEnabled());
    // The help frames toggle.
    f.cmdTEB->click();
    EXPECT_TRUE(f.frmHelp->isVisible());
    // Under the options that hold its button.
    EXPECT_EQ(f.frmHelp->x(), f.Check1->parentWidget()->mapTo(&f, QPoint(0, 0)).x());
    f.cmdTEB->click();
    EXPECT_FALSE(f.frmHelp->isVisible());
    EXPECT_TRUE(f.txt108_96->toPlainText().startsWith(QStringLiteral("La legge 108/96 in vigore dal 1/4/1996")));
}

TEST_F(QuarterlyWindow, RunShowsOneRowPerQuarter) {
    frmVORAnalisiTEGTrimestrale& f = open();
    f.cmdTEGTCalcola_Click();
    // No box at the end: the quarters without an official average say so in their rows.
    EXPECT_TRUE(prompts.messages().empty()) << prompts.messages()[0].text.toStdString();
    ASSERT_TRUE(f.quarters());
    EXPECT_EQ(f.quarters()->recordCount(), 4);
    EXPECT_TRUE(f.grdDataGrid1->isVisible());
    EXPECT_EQ(f.txtRecords[1]->text(), QStringLiteral("4"));
    EXPECT_EQ(modVORMain::shared().sTipiMovimento, QStringLiteral("00001101000000000000")) << "the run's type mask";
    // The movements read by value date (types other than the generic one), kept or not:
    // the closing movement, the charge, the competences and the CMS.
    EXPECT_EQ(f.txtRecords[2]->text(), QStringLiteral("4"));
    EXPECT_EQ(f.risultato().movimenti, 7);
    EXPECT_EQ(f.txtDurata->text(), QStringLiteral("268"));
    EXPECT_TRUE(f.txtRecords[2]->isVisible());
    EXPECT_TRUE(f.lblTempo->text().startsWith(QStringLiteral("Calcolo eseguito in ")));
    EXPECT_TRUE(f.cmdTEGTStampa->isEnabled());
    EXPECT_TRUE(f.cmdTEGTCalcola->isEnabled());
    EXPECT_FALSE(f.cmdTEGTGrafici->isEnabled());  // no chart window provided
    // Columns: 0 quarter, 5 TEG, 8 threshold, 9 verdict.
    EXPECT_EQ(cell(0, 0), QStringLiteral("1/2011"));
    EXPECT_EQ(cell(0, 8), QStringLiteral("mancante"));
    EXPECT_EQ(cell(1, 8), QStringLiteral("13,635"));
    EXPECT_EQ(cell(1, 5), QStringLiteral("1,920"));
    EXPECT_NEAR(f.risultato().trimestri[2].scopertoMedio.ve, 16964.13, 0.005);
    EXPECT_EQ(cell(3, 8), QStringLiteral("mancante"));
    EXPECT_EQ(f.grdDataGrid1->value(9), vb::Variant(teg::kSogliaNonDeterminata));
    EXPECT_TRUE(f.grdDataGrid1->setCurrentRow(2));
    EXPECT_EQ(f.grdDataGrid1->value(9), vb::Variant(teg::kSopraSoglia));
    // Euro shown: the Lire twins hidden; the switch shows them in place. The average
    // overdraft (3, 4), the rates 1 and 2 and the balance stay hidden in either currency.
    EXPECT_FALSE(f.grdDataGrid1->column(48).visible);
    EXPECT_TRUE(f.grdDataGrid1->column(49).visible);
    for (bool lire : {false, true}) {
        if (lire) f.Option1[0]->click();
        SCOPED_TRACE(lire ? "Lira" : "Euro");
        for (int c : {1, 2, 3, 4, 47}) EXPECT_FALSE(f.grdDataGrid1->column(c).visible) << c;
    }
    EXPECT_TRUE(f.grdDataGrid1->column(48).visible);
    EXPECT_FALSE(f.grdDataGrid1->column(49).visible);
    EXPECT_EQ(f.grdDataGrid1->column(5).mask, QStringLiteral("##0.000"));
}

// The time taken is read from the clock's time of day at the start and at the end of the
// computation: 30 seconds pass as the computation first moves its bar.
TEST_F(QuarterlyWindow, TheTimeTakenIsTheComputations) {
    const auto advance = [] {
        vb::DateTime now = vb::Now();
        now.seconds += 30;
        if (now.seconds >= 24 * 3600) now = {now.date + 1, now.seconds - 24 * 3600};
        vb::setFixedNow(now);
    };
    // Each box takes 30 seconds to answer.
    prompt::ScriptedPrompt slow;
    slow.atBox = advance;
    prompt::ScriptedPrompt::Installer useSlow{slow};
    const struct {
        const char* name;
        vb::DateTime start;
    } cases[] = {
        {"10:59:50 to 11:00:20", {d(3, 3, 2012), 10 * 3600 + 59 * 60 + 50}},
        {"past midnight", {d(3, 3, 2012), 23 * 3600 + 59 * 60 + 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        slow.clear();
        vb::setFixedNow(c.start);
        frmVORAnalisiTEGTrimestrale& f = open();
        bool moved = false;
        QObject::connect(f.ProgressBar1, &QProgressBar::valueChanged, &f, [&](int value) {
            if (value > 0 && !std::exchange(moved, true)) advance();
        });
        f.cmdTEGTCalcola_Click();
        vb::setFixedNow(std::nullopt);
        EXPECT_TRUE(slow.messages().empty());
        EXPECT_EQ(f.lblTempo->text(), QStringLiteral("Calcolo eseguito in 30 secondi"));
    }
    // The credit lookups prepare the quarters before the computation starts: their box's
    // wait is not part of the time taken.
    request.accordato = true;
    w.f.conto().exec(QStringLiteral("DROP TABLE VOR_Accordato"));
    slow.clear();
    vb::setFixedNow(cases[0].start);
    frmVORAnalisiTEGTrimestrale& f = open();
    f.Combo1->setCurrentIndex(1);  // typed by hand
    f.cmdTEGTCalcola_Click();
    vb::setFixedNow(std::nullopt);
    ASSERT_EQ(slow.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(slow.messages()[0], QStringLiteral("Errore: 80040E14\r\nno such table: VOR_Accordato"),
                                    QStringLiteral("\r\nOperazione: Ricerca Accordato da Tabella\r\n")));
    EXPECT_EQ(f.lblTempo->text(), QStringLiteral("Calcolo eseguito in 0 secondi"));
}

// A failure of the run itself hides the bar before its box and keeps the time shown.
TEST_F(QuarterlyWindow, AFailedRunKeepsTheEarlierTime) {
    frmVORAnalisiTEGTrimestrale& f = open();
    f.lblTempo->setText(QStringLiteral("(earlier)"));
    env.closeAccount();
    prompt::ScriptedPrompt watched;
    bool barShownAtTheBox = true;
    watched.atBox = [&] { barShownAtTheBox = f.ProgressBar1->isVisible(); };
    prompt::ScriptedPrompt::Installer useWatched{watched};
    f.cmdTEGTCalcola_Click();
    ASSERT_EQ(watched.messages().size(), 1u);
    EXPECT_EQ(watched.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(watched.messages()[0].text,
              QStringLiteral("Errore: 80004005\r\nNessun conto aperto\r\nOperazione: Elaborazione TEG \r\n"));
    EXPECT_FALSE(barShownAtTheBox);
    EXPECT_EQ(f.lblTempo->text(), QStringLiteral("(earlier)"));
    EXPECT_TRUE(f.cmdTEGTCalcola->isEnabled());
}

// A stored value the extraction cannot read ends the run at its box: no quarter is
// computed from the movements read before it, the quarters stay as prepared.
TEST_F(QuarterlyWindow, AFailedExtractionComputesNoQuarter) {
    w.f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_IDCausale = 'abc' WHERE MvB_ID = "
                                    "(SELECT MAX(MvB_ID) FROM VOR_Movimenti)"));
    frmVORAnalisiTEGTrimestrale& f = open();
    prompt::ScriptedPrompt watched;
    bool busyAtBox = true;
    watched.atBox = [&] { busyAtBox = QApplication::overrideCursor() != nullptr; };
    prompt::ScriptedPrompt::Installer useWatched{watched};
    f.cmdTEGTCalcola_Click();
    ASSERT_EQ(watched.messages().size(), 1u);
    EXPECT_EQ(watched.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(watched.messages()[0].text,
              QStringLiteral("Errore: D\r\nTipo non corrispondente\r\nOperazione: Estrazione Movimenti\r\n"));
    EXPECT_FALSE(busyAtBox) << "the arrow back before the box";
    EXPECT_EQ(f.risultato().movimenti, 0);
    ASSERT_EQ(f.risultato().trimestri.size(), 4u);
    for (const teg::TrimestreTEGT& q : f.risultato().trimestri) {
        SCOPED_TRACE(q.trimestre.toStdString());
        EXPECT_EQ(q.scopertoMedio.ve, 0);
        EXPECT_EQ(q.pTEG, 0);
        EXPECT_EQ(q.giorniC > 0, true);
    }
    EXPECT_EQ(f.txtRecords[2]->text(), QStringLiteral("0"));
    EXPECT_TRUE(f.cmdTEGTCalcola->isEnabled());
}

// A granted credit that cannot be read ends the run at its one box: no quarter is
// computed on a credit of 0 in its place.
TEST_F(QuarterlyWindow, AnUnreadableGrantedCreditComputesNoQuarter) {
    request.accordato = true;
    w.f.conto().exec(QStringLiteral("DROP TABLE VOR_Accordato"));
    frmVORAnalisiTEGTrimestrale& f = open();
    f.Combo1->setCurrentIndex(1);  // typed by hand
    f.cmdTEGTCalcola_Click();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(prompts.messages()[0].text,
              QStringLiteral("Errore: 80040E14\r\nno such table: VOR_Accordato\nIstruzione: SELECT VOA_VLAccordato "
                             "FROM VOR_Accordato WHERE VOA_ID = ?\r\nOperazione: Ricerca Accordato da Tabella\r\n"));
    EXPECT_EQ(f.risultato().movimenti, 0);
    ASSERT_EQ(f.risultato().trimestri.size(), 4u);
    for (const teg::TrimestreTEGT& q : f.risultato().trimestri) EXPECT_EQ(q.scopertoMedio.ve, 0);
    EXPECT_TRUE(f.cmdTEGTCalcola->isEnabled());
}

// An official table that cannot be read fails each quarter with its own box, the arrow
// shown; the quarters stay as prepared and the run ends as a run does, with its time.
TEST_F(QuarterlyWindow, AnUnreadableOfficialTableFailsEveryQuarter) {
    w.f.interno().exec(QStringLiteral("DROP TABLE VOR_InteressiR"));
    frmVORAnalisiTEGTrimestrale& f = open();
    f.lblTempo->setText(QStringLiteral("(earlier)"));
    prompt::ScriptedPrompt watched;
    std::vector<bool> busy;
    watched.atBox = [&] { busy.push_back(QApplication::overrideCursor() != nullptr); };
    prompt::ScriptedPrompt::Installer useWatched{watched};
    f.cmdTEGTCalcola_Click();
    ASSERT_EQ(watched.messages().size(), 4u);
    for (const auto& box : watched.messages())
        EXPECT_TRUE(fixture::isErrorBox(box, QStringLiteral("Errore: 80040E14\r\nno such table: VOR_InteressiR"),
                                        QStringLiteral("\r\nOperazione: Elaborazione TEG Trimestrale\r\n")))
            << box.text.toStdString();
    EXPECT_EQ(busy, std::vector<bool>(4, false));
    EXPECT_GT(f.risultato().movimenti, 0);
    ASSERT_EQ(f.risultato().trimestri.size(), 4u);
    for (const teg::TrimestreTEGT& q : f.risultato().trimestri) {
        EXPECT_EQ(q.pTEG, 0);
        EXPECT_EQ(q.soglia, teg::kSogliaNonDeterminata);
    }
    EXPECT_TRUE(f.lblTempo->text().startsWith(QStringLiteral("Calcolo eseguito in "))) << f.lblTempo->text().toStdString();
    EXPECT_TRUE(f.cmdTEGTStampa->isEnabled());
    EXPECT_FALSE(QApplication::overrideCursor());
}

// A grid that cannot show the run's rows says so in the standard box of the results'
// display, without a closing line break, and the run's rows stay for the printout.
TEST_F(QuarterlyWindow, AGridThatCannotShowTheRowsSaysSo) {
    frmVORAnalisiTEGTrimestrale& f = open();
    grid::Column c = f.grdDataGrid1->column(4);
    c.field = QStringLiteral("XXX_Nessuno");
    f.grdDataGrid1->setColumn(4, std::move(c));
    f.cmdTEGTCalcola_Click();
    ASSERT_EQ(prompts.messages().size(), 1u);
    const auto box = prompts.messages()[0];
    EXPECT_EQ(box.icon, prompt::Icon::Critical);
    EXPECT_EQ(box.title, QStringLiteral("VOR"));
    EXPECT_EQ(box.text, QStringLiteral("Errore: 5\r\nCampo \"XXX_Nessuno\" inesistente\r\nOperazione: Visualizzazione Risultati"));
    ASSERT_TRUE(f.quarters());
    EXPECT_EQ(f.quarters()->recordCount(), 4);
    EXPECT_TRUE(f.cmdTEGTStampa->isEnabled());
}

// A column widened by the user keeps its width at the next opening's first layout; the
// lamp column is always narrow.
TEST_F(QuarterlyWindow, ColumnWidthsKeptAcrossOpenings) {
    open().cmdTEGTCalcola_Click();
    EXPECT_EQ(win->grdDataGrid1->columnWidth(9), modVORComune::toPixels(300));
    win->grdDataGrid1->horizontalHeader()->resizeSection(5, 222);
    win->close();
    open().cmdTEGTCalcola_Click();
    EXPECT_EQ(win->grdDataGrid1->columnWidth(5), 222);
    EXPECT_EQ(win->grdDataGrid1->columnWidth(9), modVORComune::toPixels(300));
}

// The widths written at closing are those the grid shows: closed before any run, the
// grid still had the widths it was built with, and those are what the next run applies;
// the lamp column's 300 is written as it stands.
TEST_F(QuarterlyWindow, ClosingWritesTheWidthsTheGridShows) {
    open().cmdTEGTCalcola_Click();
    win->grdDataGrid1->horizontalHeader()->resizeSection(5, 222);
    win->close();
    EXPECT_EQ(WindowGeometry(QStringLiteral("VOR_TEGTRIMESTRALE")).columnWidths(std::vector<int>(54, 1))[9], 300);
    open();
    win->close();
    open().cmdTEGTCalcola_Click();
    EXPECT_EQ(win->grdDataGrid1->columnWidth(5), modVORComune::toPixels(1773));
}

// A cell's tip waits for the pointer to rest a second; the quarter column names itself,
// "Durata" keeps the grid's own tip, the cell's text.
TEST_F(QuarterlyWindow, TheGridsTipsComeAfterASecond) {
    frmVORAnalisiTEGTrimestrale& f = open();
    f.cmdTEGTCalcola_Click();
    grid::DataGrid& g = *f.grdDataGrid1;
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
    int asked = 0;
    QObject::connect(&g, &grid::DataGrid::cellTip, &g, [&](int, int, QString&) { ++asked; });
    const auto askAt = [&](int col) {
        const QPoint at = g.visualRect(g.model()->index(0, col)).center();
        const QPoint global = g.viewport()->mapToGlobal(at);
        QCursor::setPos(global);
        QHelpEvent tip(QEvent::ToolTip, at, global);
        QApplication::sendEvent(g.viewport(), &tip);
    };
    askAt(0);
    EXPECT_EQ(asked, 0) << "not at once";
    QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), QStringLiteral("Numero del Trimestre"), 3000);
    askAt(40);  // a tip already up moves on at once
    QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), g.model()->index(0, 40).data().toString(), 3000);
    QToolTip::hideText();
}

// Opened from the analysis window it stands beside it: closing the analysis window leaves it.
TEST_F(QuarterlyWindow, OutlivesTheWindowThatOpenedIt) {
    QWidget main;
    auto* analisi = new QWidget(&main);
    frmVORAnalisiTEGTrimestrale::open(analisi, request);
    delete analisi;
    frmVORAnalisiTEGTrimestrale* opened = main.findChild<frmVORAnalisiTEGTrimestrale*>();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_TRUE(opened->isWindow());
    delete opened;
}

// Law 108/96 moves an earlier start to 01/04/1997, which the annexes then print.
TEST_F(QuarterlyWindow, LawRunStartsOn01041997) {
    request.contabileDal = d(15, 2, 1995);
    frmVORAnalisiTEGTrimestrale& f = open();
    f.Check1->setChecked(true);
    f.cmdTEGTCalcola_Click();
    EXPECT_EQ(f.dPrimoMovimento, QStringLiteral("01/04/1997"));
    EXPECT_EQ(f.DTPicker2[0]->Value(), d(15, 2, 1995));
    ASSERT_TRUE(f.quarters());
    f.quarters()->moveFirst();
    EXPECT_EQ(f.quarters()->getText(QT::XXX_Trimestre), QStringLiteral("2/1997"));
    EXPECT_EQ(f.quarters()->getText(QT::XXX_DataInizioC), QStringLiteral("01/04/1997"));
}

TEST_F(QuarterlyWindow, RefusedRuns) {
    const struct {
        const char* name;
        long durata;
        bool legge;
        vb::Date dal, al;
        const char* box;
    } cases[] = {
        {"no period", 0, false, d(15, 2, 2011), d(10, 11, 2011),
         "Attenzione !!\r\nla Durata del Rapporto deve essere maggiore di 0\r\nElaborazione Impossibile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        request.durataC = c.durata;
        request.contabileDal = c.dal;
        request.contabileAl = c.al;
        frmVORAnalisiTEGTrimestrale& f = open();
        f.Check1->setChecked(c.legge);
        f.cmdTEGTCalcola_Click();
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.messages()[0].text, QString::fromLatin1(c.box));
        EXPECT_FALSE(f.cmdTEGTStampa->isEnabled());
        EXPECT_TRUE(f.cmdTEGTCalcola->isEnabled());
        EXPECT_FALSE(f.quarters() && f.quarters()->recordCount() > 0);
    }
}

// A law start after the period's end fails the quarters' preparation with its standard box.
TEST_F(QuarterlyWindow, ALawPeriodEndingBeforeItsStartFailsThePreparation) {
    const struct {
        const char* name;
        bool legge;
        bool box;
    } cases[] = {
        {"period in order", false, false},
        {"law start after the end", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        request.contabileDal = d(1, 1, 1996);
        request.contabileAl = d(31, 12, 1996);
        request.durataC = 366;
        frmVORAnalisiTEGTrimestrale& f = open();
        f.Check1->setChecked(c.legge);
        f.cmdTEGTCalcola_Click();
        const auto boxes = prompts.messages();
        const bool preparation = std::any_of(boxes.begin(), boxes.end(), [](const auto& b) {
            return b.icon == prompt::Icon::Critical && b.text.startsWith("Errore: ") &&
                   b.text.endsWith("\r\nOperazione: Preparazione Tabella\r\n");
        });
        EXPECT_EQ(preparation, c.box);
    }
}

// A law run whose start falls after the period's end prepares no quarter: an earlier run's
// rows, count and buttons do not stay on show as this run's.
TEST_F(QuarterlyWindow, AFailedPreparationLeavesNoQuartersOfAnEarlierRun) {
    request.contabileDal = d(1, 1, 1996);
    request.contabileAl = d(31, 12, 1996);
    request.durataC = 366;
    frmVORAnalisiTEGTrimestrale& f = open();
    f.cmdTEGTCalcola_Click();
    ASSERT_TRUE(f.quarters());
    ASSERT_EQ(f.quarters()->recordCount(), 4);
    ASSERT_TRUE(f.cmdTEGTStampa->isEnabled());
    prompts.clear();

    f.Check1->setChecked(true);
    f.cmdTEGTCalcola_Click();
    const auto boxes = prompts.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Errore: BCD\r\nNessun record corrente\r\nOperazione: Preparazione Tabella\r\n"));
    EXPECT_EQ(f.quarters()->recordCount(), 0);
    EXPECT_TRUE(f.risultato().trimestri.empty());
    EXPECT_EQ(f.txtRecords[1]->text(), QStringLiteral("0"));
    EXPECT_FALSE(f.cmdTEGTStampa->isEnabled());
    EXPECT_FALSE(f.cmdTEGTGrafici->isEnabled());
    EXPECT_TRUE(f.cmdTEGTCalcola->isEnabled());
    EXPECT_TRUE(f.grdDataGrid1->isVisible());
    EXPECT_EQ(f.dPrimoMovimento, QStringLiteral("01/04/1997"));
}

// "&Grafici" pressed while a second run works charts that run's quarters as they stand:
// all as prepared until the quarters' loop, then one more computed at each of its steps.
TEST_F(QuarterlyWindow, ChartsDuringARunShowTheRowsAsTheyStand) {
    std::vector<int> computed;  // per press, the quarters charted with their figures
    auto restore = tegui::frmVORAnalisiTEGTrimestraleGrafico.replace([&computed](QWidget*, const tegui::TegQuarterChartRequest& q) {
        ASSERT_EQ(q.trimestri.size(), 4u);
        computed.push_back(int(std::count_if(q.trimestri.begin(), q.trimestri.end(),
                                             [](const teg::TrimestreTEGT& t) { return t.calcolato; })));
    });
    frmVORAnalisiTEGTrimestrale& f = open();
    f.cmdTEGTCalcola_Click();
    prompts.clear();
    QObject::connect(f.ProgressBar1, &QProgressBar::valueChanged, &f, [&](int value) {
        if (value < 1) return;
        ASSERT_TRUE(f.running());
        ASSERT_TRUE(f.cmdTEGTGrafici->isEnabled());
        f.cmdTEGTGrafici->click();
    });
    f.cmdTEGTCalcola_Click();
    ASSERT_FALSE(computed.empty());
    EXPECT_EQ(computed.front(), 0);
    EXPECT_EQ(computed.back(), 4);
    EXPECT_TRUE(std::is_sorted(computed.begin(), computed.end()));
    EXPECT_TRUE(std::find(computed.begin(), computed.end(), 2) != computed.end());
}

// A period in which the extraction reads no movement leaves the counts as they were.
TEST_F(QuarterlyWindow, APeriodWithoutMovementsLeavesTheCounts) {
    request.contabileDal = d(1, 1, 2015);
    request.contabileAl = d(31, 3, 2015);
    request.durataC = 1234;  // what the analysis window handed over
    frmVORAnalisiTEGTrimestrale& f = open();
    f.txtRecords[2]->setText(QStringLiteral("(earlier)"));
    f.cmdTEGTCalcola_Click();
    EXPECT_EQ(f.risultato().movimenti, 0);
    EXPECT_EQ(f.txtDurata->text(), QStringLiteral("1234"));
    EXPECT_EQ(f.txtRecords[2]->text(), QStringLiteral("(earlier)"));
}

// The extraction shows its counts as it reads, not once the run is over: while the later
// steps work the boxes already hold the movements read by value date and the period's days.
TEST_F(QuarterlyWindow, TheExtractionShowsItsCountsWhileTheRunWorks) {
    frmVORAnalisiTEGTrimestrale& f = open();
    f.txtRecords[2]->setText(QStringLiteral("(earlier)"));
    f.txtDurata->setText(QStringLiteral("(earlier)"));
    f.txtRecords[1]->setText(QStringLiteral("(earlier)"));
    QSet<QString> seen, quarters;
    QObject::connect(f.ProgressBar1, &QProgressBar::valueChanged, &f, [&](int) {
        if (!f.running()) return;
        seen.insert(f.txtRecords[2]->text() + u'|' + f.txtDurata->text());
        if (f.ProgressBar1->value() > 0) quarters.insert(f.txtRecords[1]->text());
    });
    f.cmdTEGTCalcola_Click();
    EXPECT_TRUE(seen.contains(QStringLiteral("(earlier)|(earlier)")));  // the typed read, before the extraction
    EXPECT_TRUE(seen.contains(QStringLiteral("4|268")));
    // The quarters are counted as they are prepared, before any movement is read.
    EXPECT_EQ(quarters, QSet<QString>{QStringLiteral("4")});
    EXPECT_EQ(f.txtRecords[2]->text(), QStringLiteral("4"));
}

// The run's steps show the hourglass while they move the bar; the arrow is back at the
// box that follows the run and after it.
TEST_F(QuarterlyWindow, TheRunShowsTheHourglass) {
    frmVORAnalisiTEGTrimestrale& f = open();
    prompt::ScriptedPrompt watched;
    std::vector<bool> busyAtBox;
    watched.atBox = [&] { busyAtBox.push_back(QApplication::overrideCursor() != nullptr); };
    prompt::ScriptedPrompt::Installer useWatched{watched};
    int moves = 0, busy = 0;
    QObject::connect(f.ProgressBar1, &QProgressBar::valueChanged, &f, [&] {
        ++moves;
        if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor) ++busy;
    });
    // A grid that cannot show the rows gives the box that follows the run.
    grid::Column c = f.grdDataGrid1->column(4);
    c.field = QStringLiteral("XXX_Nessuno");
    f.grdDataGrid1->setColumn(4, std::move(c));
    f.cmdTEGTCalcola_Click();
    ASSERT_EQ(watched.messages().size(), 1u);
    EXPECT_EQ(busyAtBox, std::vector<bool>{false});
    EXPECT_GT(moves, 4);
    EXPECT_GE(busy, moves - 1);  // the bar's reset before the run is the arrow's
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The save for printing shows the hourglass while it stores the rows; the arrow is back
// when the chooser comes.
TEST_F(QuarterlyWindow, TheSaveShowsTheHourglass) {
    frmVORAnalisiTEGTrimestrale& f = open();
    f.cmdTEGTCalcola_Click();
    prompts.clear();
    int moves = 0, busy = 0;
    std::vector<int> values;
    QObject::connect(f.ProgressBar1, &QProgressBar::valueChanged, &f, [&](int v) {
        ++moves;
        values.push_back(v);
        if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor) ++busy;
    });
    bool busyAtChooser = true;
    fixture::onModal<shell::AnnexChooser>([&](shell::AnnexChooser& a) {
        busyAtChooser = QApplication::overrideCursor() != nullptr;
        a.close();
    });
    f.cmdTEGTStampa->click();
    EXPECT_TRUE(prompts.messages().empty());
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2, 3, 4}));  // from 0, one step per quarter
    EXPECT_EQ(busy, moves);
    EXPECT_FALSE(busyAtChooser);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QuarterlyWindow, CancelIsAskedAndNoGoesOn) {
    frmVORAnalisiTEGTrimestrale& f = open();
    EXPECT_FALSE(f.TEGT_ConfermaAnnullamento());  // nothing requested: nothing asked
    EXPECT_TRUE(prompts.messages().empty());
    f.cmdTEGTAnnulla_Click();
    prompts.queueAnswer(prompt::No);
    EXPECT_FALSE(f.TEGT_ConfermaAnnullamento());
    EXPECT_FALSE(f.bAnnulla);
    f.cmdTEGTAnnulla_Click();
    prompts.queueAnswer(prompt::Yes);
    EXPECT_TRUE(f.TEGT_ConfermaAnnullamento());
    ASSERT_EQ(prompts.messages().size(), 2u);
    const auto& box = prompts.messages()[1];
    EXPECT_EQ(box.title, QStringLiteral("TEG Trimestrale"));
    EXPECT_EQ(box.icon, prompt::Icon::Question);
    EXPECT_EQ(box.buttons, prompt::Buttons::YesNo);
    EXPECT_EQ(box.defaultButton, 1);
    EXPECT_EQ(box.text, QStringLiteral("Attenzione !!\r\nConfermate l'Annullamento dell'Elaborazione ?"));
}

TEST_F(QuarterlyWindow, ChartsGetACopyOfTheRowsAndTheCurrency) {
    std::optional<tegui::TegQuarterChartRequest> got;
    auto restore = tegui::frmVORAnalisiTEGTrimestraleGrafico.replace(
        [&got](QWidget*, const tegui::TegQuarterChartRequest& q) { got = q; });
    frmVORAnalisiTEGTrimestrale& f = open();
    f.cmdTEGTCalcola_Click();
    ASSERT_TRUE(f.cmdTEGTGrafici->isEnabled());
    f.Option1[0]->click();
    f.cmdTEGTGrafici->click();
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->lire);
    ASSERT_EQ(got->trimestri.size(), 4u);
    EXPECT_EQ(got->trimestri[0].trimestre, QStringLiteral("1/2011"));
}

void annex(fixture::AccountFixture& f, const char* code, const char* number, const char* title) {
    namespace A = schema::VOR_Allegati;
    f.insert(f.interno(), A::name,
             {{A::Codice, code}, {A::ALL_Applicazione, "VOR"}, {A::ALL_Elaborazione, "BATABTEGT"},
              {A::ALL_NumImpostato, number}, {A::ALL_Titolo, title}, {A::ALL_NumGruppo, 0}});
}

// Stampa saves the rows and offers the group's annexes by their numbers as text ("15"
// before "3"); each prints its own report in the window's currency.
TEST_F(QuarterlyWindow, PrintsTheQuarterlyAndProgressiveAnnexes) {
    annex(w.f, "VOR_ANALISITEGTR_001", "3", "TEG C/C Dati Trimestrali");
    annex(w.f, "VOR_ANALISITEGTR_002", "15", "TEG C/C Dati Progressivi");
    annex(w.f, "VOR_ANALISITEGTR_003", "-1", "Nascosto");
    vb::setFixedToday(d(17, 5, 2024));
    shell::setLaunchPause(0);
    frmVORAnalisiTEGTrimestrale& f = open();
    f.cmdTEGTCalcola_Click();
    prompts.clear();
    for (const bool lire : {false, true}) {
        SCOPED_TRACE(lire ? "Lire" : "Euro");
        f.Option1[lire ? 0 : 1]->click();
        std::map<QString, QString> printed;
        fixture::onModal<shell::AnnexChooser>([&](shell::AnnexChooser& a) {
            EXPECT_EQ(a.windowTitle(), QStringLiteral("VOR - Stampe Elaborazione TEG Trimestrale"));
            ASSERT_EQ(a.slotCount(), 4);
            EXPECT_EQ(a.offered(0).code, QStringLiteral("VOR_ANALISITEGTR_002"));
            EXPECT_EQ(a.offered(1).code, QStringLiteral("VOR_ANALISITEGTR_001"));
            EXPECT_TRUE(a.offered(2).code.isEmpty());  // the hidden one is not offered
            for (int k = 0; k < 2; ++k) {
                a.option(k)->click();
                a.cmdOK->click();
                report::ReportPreview* preview = fixture::nextPreview(0);
                ASSERT_NE(preview, nullptr);
                EXPECT_EQ(preview->parentWidget(), &a);  // usable while the chooser stays open
                const QString pdf = w.f.folder() + QStringLiteral("/%1.pdf").arg(a.offered(k).code);
                ASSERT_TRUE(preview->document().writePdf(pdf));
                delete preview;
                printed[a.offered(k).code] = fixture::pdfText(pdf);
            }
            a.close();
        });
        f.cmdTEGTStampa->click();
        EXPECT_TRUE(prompts.messages().empty()) << prompts.messages()[0].text.toStdString();
        EXPECT_EQ(fixture::queryRows(w.f.conto(), QStringLiteral("SELECT COUNT(*) FROM VOR_ElabTrimestrale")),
                  QStringList{QStringLiteral("4")});
        const QString& trimestrali = printed[QStringLiteral("VOR_ANALISITEGTR_001")];
        const QString& progressivi = printed[QStringLiteral("VOR_ANALISITEGTR_002")];
        EXPECT_FALSE(fixture::lineWith(trimestrali, {QStringLiteral("TEG C/C Dati Trimestrali")}).isEmpty());
        EXPECT_FALSE(fixture::lineWith(trimestrali, {QStringLiteral("Allegato 3")}).isEmpty());
        EXPECT_FALSE(fixture::lineWith(trimestrali, {lire ? QStringLiteral("Importi in Lire") : QStringLiteral("Importi in Euro")})
                         .isEmpty());
        const QString first = fixture::lineWith(trimestrali, {QStringLiteral("1/2011"), QStringLiteral("15/02/2011")});
        EXPECT_TRUE(first.contains(QLatin1String("mancante"))) << trimestrali.toStdString();
        EXPECT_TRUE(first.contains(QLatin1String("Indeterminabile")));
        EXPECT_TRUE(first.contains(lire ? QLatin1String("871.321.500") : QLatin1String("450.000,00"))) << first.toStdString();
        EXPECT_TRUE(fixture::lineWith(trimestrali, {QStringLiteral("01/04/2011"), QStringLiteral("30/06/2011")}).contains(QLatin1String("Entro Soglia")));
        EXPECT_TRUE(fixture::lineWith(trimestrali, {QStringLiteral("01/07/2011"), QStringLiteral("30/09/2011")}).contains(QLatin1String("Oltre Soglia")));
        EXPECT_TRUE(fixture::lineWith(trimestrali, {QStringLiteral("01/04/2011"), QStringLiteral("30/06/2011")}).contains(QLatin1String("13,635")));
        // Rates as the grid shows them, three decimals: the 2/2011 TEG 1,920 and no longer figure.
        const QRegularExpression tasso(QStringLiteral("(^|\\s)1,920(\\s|$)"));
        EXPECT_TRUE(fixture::lineWith(trimestrali, {QStringLiteral("01/04/2011"), QStringLiteral("30/06/2011")}).contains(tasso));
        const QRegularExpression lungo(QStringLiteral("\\d,\\d{4,}"));
        EXPECT_FALSE(trimestrali.contains(lungo)) << trimestrali.toStdString();
        EXPECT_FALSE(progressivi.contains(lungo)) << progressivi.toStdString();
        EXPECT_FALSE(fixture::lineWith(progressivi, {QStringLiteral("Allegato 15")}).isEmpty());
        EXPECT_TRUE(fixture::lineWith(progressivi, {QStringLiteral("01/10/2011"), QStringLiteral("10/11/2011")}).contains(QLatin1String("mancante")));
        EXPECT_TRUE(fixture::lineWith(progressivi, {QStringLiteral("01/10/2011"), QStringLiteral("10/11/2011")})
                        .contains(lire ? QLatin1String("5.881.613.752") : QLatin1String("3.037.600,00")))
            << progressivi.toStdString();
    }
}

// While a report launches the chooser keeps its two buttons, disabled with the options, and
// shows no status line; the buttons have their designed size.
TEST_F(QuarterlyWindow, TheChooserKeepsItsButtonsWhileAReportLaunches) {
    annex(w.f, "VOR_ANALISITEGTR_001", "03", "TEG C/C Dati Trimestrali");
    vb::setFixedToday(d(17, 5, 2024));
    shell::setLaunchPause(0);
    frmVORAnalisiTEGTrimestrale& f = open();
    f.cmdTEGTCalcola_Click();
    prompts.clear();
    bool seen = false, buttonsShown = false, disabled = false, statusShown = true;
    QSize ok;
    fixture::onModal<shell::AnnexChooser>([&](shell::AnnexChooser& a) {
        ok = a.cmdOK->size();
        QTimer::singleShot(0, &a, [&] {  // runs in the launch's pauses
            seen = true;
            buttonsShown = a.cmdOK->isVisible() && a.cmdImpostaTitoli->isVisible();
            disabled = !a.cmdOK->isEnabled() && !a.Frame1->isEnabled();
            statusShown = a.Label1->isVisible();
        });
        a.cmdOK->click();
        delete fixture::nextPreview(0);
        a.close();
    });
    f.cmdTEGTStampa->click();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(buttonsShown);
    EXPECT_TRUE(disabled);
    EXPECT_FALSE(statusShown);
    EXPECT_EQ(ok, QSize(modVORComune::toPixels(2145), modVORComune::toPixels(705)));
    EXPECT_TRUE(prompts.messages().empty());
}

// The granted-credit window opens in the currency the analysis window had, whatever is
// chosen here.
TEST_F(QuarterlyWindow, GrantedCreditOpensInTheAnalysisWindowsCurrency) {
    for (const bool lire : {true, false}) {
        SCOPED_TRACE(lire ? "Lire" : "Euro");
        std::vector<bool> opened;
        auto restore = tegui::frmVORAccordatoTrimestre.replace([&opened](QWidget*, bool l) { opened.push_back(l); });
        request.lire = lire;
        frmVORAnalisiTEGTrimestrale& f = open();
        ASSERT_TRUE(f.cmdAccordato->isEnabled());
        f.Option1[lire ? 1 : 0]->click();
        f.cmdAccordato->click();
        EXPECT_EQ(opened, std::vector<bool>{lire});
    }
}

// A cancel requested while the run works, at a step the bar shows: the worked account's
// bar goes through 8 movements read, 10 taken into the period, 7 and 12 day rows, then
// the 4 quarters. Closing is refused meanwhile; "Yes" stops the run, which keeps the
// quarters computed and shows the rest as prepared; "No" lets it finish.
TEST_F(QuarterlyWindow, CancelRequestedMidRunAndClosingRefused) {
    const struct {
        const char* name;
        int maximum, value;  // the bar's step at which the user presses "&Annulla"
        int passed;          // earlier bars that reached that step: the period's two phases
        prompt::Answer answer;
        int computed;  // quarters with a verdict of their own
    } cases[] = {
        {"Yes while reading the movements", 8, 3, 0, prompt::Yes, 0},
        {"Yes after two quarters", 4, 2, 2, prompt::Yes, 2},
        {"No after two quarters", 4, 2, 2, prompt::No, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        frmVORAnalisiTEGTrimestrale& f = open();
        bool pressed = false, closed = true;
        int reached = 0;
        QObject::connect(f.ProgressBar1, &QProgressBar::valueChanged, &f, [&](int value) {
            if (pressed || f.ProgressBar1->maximum() != c.maximum || value != c.value) return;
            if (reached++ < c.passed) return;
            pressed = true;
            EXPECT_TRUE(f.running());
            EXPECT_FALSE(f.cmdTEGTCalcola->isEnabled());
            EXPECT_FALSE(f.cmdTEGTStampa->isEnabled());
            closed = f.close() || !f.isVisible();
            prompts.queueAnswer(c.answer);
            ASSERT_TRUE(f.cmdTEGTAnnulla->isEnabled());
            f.cmdTEGTAnnulla->click();
        });
        f.cmdTEGTCalcola_Click();
        ASSERT_TRUE(pressed);
        EXPECT_FALSE(closed) << "a running computation cannot be closed";
        ASSERT_FALSE(prompts.messages().empty());
        EXPECT_EQ(prompts.messages()[0].text, QStringLiteral("Attenzione !!\r\nConfermate l'Annullamento dell'Elaborazione ?"));

        EXPECT_FALSE(f.running());
        EXPECT_TRUE(f.cmdTEGTCalcola->isEnabled());
        EXPECT_FALSE(f.cmdTEGTAnnulla->isEnabled());
        EXPECT_TRUE(f.cmdTEGTStampa->isEnabled()) << "the quarter rows are there to print";
        EXPECT_TRUE(f.grdDataGrid1->isVisible());
        EXPECT_TRUE(f.lblTempo->text().startsWith(QStringLiteral("Calcolo eseguito in ")));
        ASSERT_TRUE(f.quarters());
        ASSERT_EQ(f.quarters()->recordCount(), 4);
        // As computed: 1/2011 and 4/2011 lack their average, 2/2011 within, 3/2011 over.
        const int verdicts[] = {teg::kSogliaNonDeterminata, teg::kEntroSoglia, teg::kSopraSoglia, teg::kSogliaNonDeterminata};
        for (int row = 0; row < 4; ++row) {
            EXPECT_TRUE(f.grdDataGrid1->setCurrentRow(row));
            EXPECT_EQ(f.grdDataGrid1->value(9), vb::Variant(row < c.computed ? verdicts[row] : teg::kSogliaNonDeterminata))
                << "row " << row;
        }
        EXPECT_EQ(cell(1, 5), c.computed >= 2 ? QStringLiteral("1,920") : QStringLiteral("0,000"));
        EXPECT_NEAR(f.risultato().trimestri[2].scopertoMedio.ve, c.computed >= 3 ? 16964.13 : 0, 0.005);
        EXPECT_TRUE(f.close()) << "closes once the run is over";
    }
}

}  // namespace

// The print chooser's options as the design draws them: as wide as the frame less 20
// twips, 495 high, one under the other edge to edge, Tahoma 9 in blue on grey, the chosen
// one red in the same face.
TEST_F(QuarterlyWindow, TheChoosersOptionsStandAtTheDesignsSizeFaceAndColours) {
    annex(w.f, "VOR_ANALISITEGTR_001", "03", "TEG C/C *CONTO* Dati Trimestrali");
    annex(w.f, "VOR_ANALISITEGTR_002", "15", "TEG C/C *CONTO* Dati Progressivi");
    frmVORAnalisiTEGTrimestrale& f = open();
    f.cmdTEGTCalcola_Click();
    prompts.clear();
    bool seen = false;
    fixture::onModal<shell::AnnexChooser>([&](shell::AnnexChooser& a) {
        seen = true;
        ASSERT_EQ(a.slotCount(), 4);
        a.option(1)->click();
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            const QPushButton* b = a.option(k);
            EXPECT_EQ(b->size(), QSize(modVORComune::toPixels(4365 - 20), modVORComune::toPixels(495)));
            EXPECT_EQ(b->font().family(), "Tahoma");
            EXPECT_DOUBLE_EQ(b->font().pointSizeF(), 9);
            EXPECT_FALSE(b->font().bold());
            if (b->isEnabled()) {
                EXPECT_EQ(b->palette().color(QPalette::Active, QPalette::ButtonText),
                          k == 1 ? QColor(255, 0, 0) : QColor(0, 0, 255));
            }
            EXPECT_EQ(b->palette().color(QPalette::Active, QPalette::Button), QColor(192, 192, 192));
            if (k > 0) {
                EXPECT_EQ(b->y(), a.option(k - 1)->geometry().bottom() + 1);
            }
        }
        a.close();
    });
    f.cmdTEGTStampa->click();
    EXPECT_TRUE(seen);
}

// The first slot is the choice at load, but no slot shows red until one is clicked; "&OK"
// on a slot that offers no report only disables and enables the frame again.
TEST_F(QuarterlyWindow, TheChooserShowsNoChoiceUntilAClickAndOkOnAFreeSlotRunsNothing) {
    shell::setLaunchPause(0);
    const auto red = [](const QPushButton* b) {
        return b->palette().color(QPalette::Active, QPalette::ButtonText) == QColor(255, 0, 0);
    };
    for (const bool registered : {true, false}) {
        SCOPED_TRACE(registered ? "annexes registered" : "no annex in the group");
        if (registered) {
            annex(w.f, "VOR_ANALISITEGTR_001", "03", "TEG C/C Dati Trimestrali");
            annex(w.f, "VOR_ANALISITEGTR_002", "15", "TEG C/C Dati Progressivi");
        } else {
            w.f.interno().exec(QStringLiteral("DELETE FROM VOR_Allegati WHERE ALL_Elaborazione = 'BATABTEGT'"));
        }
        frmVORAnalisiTEGTrimestrale& f = open();
        f.cmdTEGTCalcola_Click();
        prompts.clear();
        bool seen = false;
        fixture::onModal<shell::AnnexChooser>([&](shell::AnnexChooser& a) {
            seen = true;
            for (int k = 0; k < a.slotCount(); ++k) EXPECT_FALSE(red(a.option(k))) << k;
            EXPECT_EQ(a.choice().index, 0);
            if (registered) {
                a.option(1)->click();
                EXPECT_TRUE(red(a.option(1)));
                EXPECT_FALSE(red(a.option(0)));
            } else {
                EXPECT_TRUE(a.cmdOK->isEnabled());
                if (a.cmdOK->isEnabled()) {
                    a.cmdOK->click();
                    EXPECT_EQ(fixture::nextPreview(0), nullptr);
                    EXPECT_TRUE(a.Frame1->isEnabled());
                }
            }
            a.close();
        });
        f.cmdTEGTStampa->click();
        EXPECT_TRUE(seen);
        EXPECT_TRUE(prompts.messages().empty());
        f.close();
    }
}

// Labels and texts in blue Tahoma on light grey through the palette, so that every control
// keeps the face the design gives it: the currencies in Tahoma 9.75, the time in red.
TEST_F(QuarterlyWindow, TheWindowsFacesAndColoursAsDesigned) {
    frmVORAnalisiTEGTrimestrale& f = open();
    EXPECT_TRUE(f.styleSheet().isEmpty());
    EXPECT_EQ(f.palette().color(QPalette::Window), QColor(192, 192, 192));
    for (const QLabel* l : f.Frame1->findChildren<QLabel*>()) {
        if (l == f.lblTempo) continue;
        SCOPED_TRACE(l->text().toStdString());
        EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        EXPECT_EQ(QFontInfo(l->font()).family(), "Tahoma");
        EXPECT_DOUBLE_EQ(l->font().pointSizeF(), 8.25);
    }
    for (const QLineEdit* t : {f.txtDurata, f.txtRecords[0], f.txtRecords[1], f.txtRecords[2]})
        EXPECT_EQ(t->palette().color(QPalette::Text), QColor(0, 0, 255));
    EXPECT_EQ(f.Check1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(QFontInfo(f.Check1->font()).family(), "Tahoma");
    for (const QRadioButton* o : f.Option1) {
        EXPECT_EQ(QFontInfo(o->font()).family(), "Tahoma");
        EXPECT_DOUBLE_EQ(o->font().pointSizeF(), 9.75);
    }
    EXPECT_EQ(f.lblTempo->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // The verdict's balls, 16 pixels square.
    for (const auto& [value, ball] : f.grdDataGrid1->column(9).pictures)
        EXPECT_EQ(ball.availableSizes(), QList<QSize>{QSize(16, 16)}) << value.toString().toStdString();
}

// Every control of the band at its designed twips in its own frame; the resize gives the
// band the window's width less 100 twips, the grid the rest down to 465 twips from the
// foot, and the bar and the time the band's left edge and the period's width. A caption
// the design's box cuts in this face keeps its place and grows to show it whole.
TEST_F(QuarterlyWindow, TheBandsControlsStandAtTheirDesignedTwips) {
    frmVORAnalisiTEGTrimestrale& f = open();
    QApplication::processEvents();
    using modVORComune::toPixels;
    using modVORComune::toTwips;
    const auto named = [&](const char* name) { return f.Frame1->findChild<QWidget*>(QLatin1String(name)); };
    const auto label = [&](const char* text) -> QWidget* {
        for (QLabel* l : f.Frame1->findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(text)) return l;
        return nullptr;
    };
    const struct {
        const char* what;
        QWidget* control;
        QRect design;  // twips, in the control's parent
    } cases[] = {
        {"Calcola", f.cmdTEGTCalcola, {30, 120, 1215, 795}},
        {"Annulla", f.cmdTEGTAnnulla, {30, 120, 1215, 795}},
        {"Stampa", f.cmdTEGTStampa, {1245, 120, 1215, 795}},
        {"Grafici", f.cmdTEGTGrafici, {2460, 120, 1215, 795}},
        {"Frame2", named("Frame2"), {3690, 120, 4965, 795}},
        {"Date Limite", label("Date Limite x Operazione"), {60, 30, 2655, 225}},
        {"Inizio", label("Inizio"), {30, 240, 1335, 195}},
        {"Fine", label("Fine"), {1350, 240, 1335, 195}},
        {"DTPicker2(0)", f.DTPicker2[0], {30, 450, 1335, 345}},
        {"DTPicker2(1)", f.DTPicker2[1], {1380, 450, 1335, 345}},
        {"Durata", label("Durata Rapporto "), {2730, 30, 2175, 225}},
        {"Giorni", label("Giorni"), {2730, 240, 645, 195}},
        {"Trim.", label("Trim."), {3390, 240, 555, 195}},
        {"Movimenti", label("Movimenti"), {3960, 240, 945, 195}},
        {"txtDurata(1)", f.txtDurata, {2730, 450, 645, 345}},
        {"txtRecords(1)", f.txtRecords[1], {3390, 450, 555, 345}},
        {"txtRecords(0)", f.txtRecords[0], {3960, 450, 945, 345}},
        {"txtRecords(2)", f.txtRecords[2], {7650, 975, 945, 345}},
        // moved by the resize: from the band's left + 20 to the period's right - 40
        {"ProgressBar1", f.ProgressBar1, {20, 960, 3690 + 4965 - 40, 375}},
        {"lblTempo", f.lblTempo, {20, 1050, 2445, 195}},
        {"Frame3", named("Frame3"), {8670, 120, 3885, 1185}},
        {"Lira", f.Option1[0], {0, 90, 705, 255}},
        {"Euro", f.Option1[1], {900, 90, 705, 255}},
        {"Check1", f.Check1, {0, 390, 3375, 195}},
        {"cmdTEB", f.cmdTEB, {3420, 270, 450, 420}},
        {"chkAccordatoCheck", f.chkAccordatoCheck, {0, 630, 3375, 225}},
        {"Combo1", f.Combo1, {30, 870, 3375, 315}},
        // 15 twips short of the design's height, which runs past the frame's foot
        {"cmdAccordato", f.cmdAccordato, {3420, 840, 450, 345}},
        {"Frame4", named("Frame4"), {12600, 420, 2085, 885}},
        {"TEG C.M.S.", label("TEG C.M.S."), {60, 120, 1275, 255}},
        {"TEG Spese Trim.", label("TEG Spese Trim."), {60, 360, 1275, 255}},
        {"TEG Spese Varie", label("TEG Spese Varie"), {60, 600, 1275, 255}},
        {"chkAccCMSCheck", f.chkAccCMSCheck, {1350, 135, 255, 225}},
        {"chkAccSPTCheck", f.chkAccSPTCheck, {1350, 360, 255, 225}},
        {"chkAccSPVCheck", f.chkAccSPVCheck, {1350, 615, 255, 225}},
        {"cmdHelpAcc", f.cmdHelpAcc, {1590, 150, 450, 420}},
        // the help frames over the grid, their texts wrapping at the box's width
        {"frmAccordatoHelp", f.frmAccordatoHelp, {6300, 1350, 8415, 4035}},
        {"txtAccordatoHelp", f.txtAccordatoHelp, {30, 210, 8295, 3795}},
        {"frmHelp", f.frmHelp, {8670, 1350, 3915, 1785}},
        {"txt108_96", f.txt108_96, {30, 210, 3855, 1515}},
    };
    for (const QPlainTextEdit* t : {f.txtAccordatoHelp, f.txt108_96})
        EXPECT_EQ(t->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(f.txtAccordatoHelp->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.control);
        const QRect g = c.control->geometry();
        EXPECT_NEAR(toTwips(g.x()), c.design.x(), 15);
        EXPECT_NEAR(toTwips(g.y()), c.design.y(), 15);
        // the design's size, or the least that shows the caption where that one cuts it
        const auto* box = qobject_cast<QAbstractButton*>(c.control);
        const bool captioned = qobject_cast<QLabel*>(c.control) ||
                               (box && !qobject_cast<QPushButton*>(c.control) && !box->text().isEmpty());
        QSize want(toPixels(c.design.width()), toPixels(c.design.height()));
        if (captioned) {
            // a line of the caption, and the box's mark beside it
            const QStyle::PixelMetric mark =
                qobject_cast<QRadioButton*>(c.control) ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight;
            const int line = std::max(c.control->fontMetrics().height(),
                                      box ? c.control->style()->pixelMetric(mark, nullptr, c.control) : 0);
            want = want.expandedTo({c.control->sizeHint().width(), line});
        }
        EXPECT_EQ(g.size(), want) << "design " << toPixels(c.design.width()) << "x" << toPixels(c.design.height());
    }
    // The band follows the window's width; the grid fills what lies under it.
    for (const QSize size : {QSize(1024, 700), QSize(900, 600)}) {
        f.resize(size);
        QApplication::processEvents();
        // from the outer size (the MDI frame's), within the window
        const QSize outer = shell::outerSize(&f);
        const int across = std::min(f.width(), outer.width() - toPixels(100));
        EXPECT_EQ(f.Frame1->geometry(), QRect(0, 0, across, toPixels(1365)));
        EXPECT_EQ(f.grdDataGrid1->geometry(),
                  QRect(0, toPixels(1365), across,
                        std::min(outer.height() - toPixels(465), f.height()) - toPixels(1365)));
    }
}

// Loaded, the window shows maximised with the title-bar buttons of an ordinary window;
// restored, it stands at its designed 14715 x 6405 twips, centred on the screen.
TEST_F(QuarterlyWindow, OpensMaximisedAndRestoresToItsDesignedSizeCentred) {
    using modVORComune::toPixels;
    win = std::make_unique<frmVORAnalisiTEGTrimestrale>(request);
    win->show();
    QApplication::processEvents();
    EXPECT_TRUE(win->isMaximized());
    EXPECT_TRUE(win->isWindow());
    EXPECT_TRUE(win->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(win->windowFlags() & Qt::WindowMaximizeButtonHint);
    win->showNormal();
    QTest::qWait(50);
    const QSize design(toPixels(14715), toPixels(6405));
    const QRect screen = win->screen()->geometry();
    EXPECT_EQ(win->frameGeometry(),
              QRect(QPoint((screen.width() - design.width()) / 2, (screen.height() - design.height()) / 2), design));
}

namespace {

// The day box of a run holds the period's end minus its start (268 from 15/02/2011 to
// 10/11/2011), beside the movements read by value date.
TEST_F(QuarterlyWindow, TheRunsDayBoxIsTheEndMinusTheStart) {
    frmVORAnalisiTEGTrimestrale& f = open();
    f.cmdTEGTCalcola_Click();
    ASSERT_TRUE(f.quarters());
    EXPECT_EQ(f.txtRecords[2]->text(), QStringLiteral("4"));
    EXPECT_EQ(f.txtDurata->text(), QStringLiteral("268"));
}

}  // namespace
