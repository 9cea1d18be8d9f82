// The TEG analysis window driven as a user drives it, its boxes checked against the
// figures of the headless run on the same settings.

#include "common/accessible_names.h"
#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/modal.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/prompt_double.h"
#include "common/message_box.h"
#include "reference/standard_data.h"
#include "reference/standard_series.h"
#include "schema/keystore.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"
#include "support/registro.h"
#include "teg_ui/frmVORAnalisiTEG.h"
#include "platform/grid.h"
#include "teg_ui/frmVORAnalisiTEGDebug.h"
#include "teg_ui/frmVORAnalisiTEGDettagli.h"
#include "teg_ui/side_windows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QToolButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

namespace {

using fixture::d;

// First half of 2005: 10,000.00 owed from 01/01, repaid on 30/06; the quarter closes on
// 31/03 with a complex movement (interest 246.58, CMS 30.00, charges 15.00). The debit
// table changes its rate on 01/04 and carries a credit line of 20,000.00.
class AnalisiTEGWindow : public ::testing::Test {
protected:
    // A closing movement of 30/06/2005 whose breakdown is debit interest only.
    void bookBankInterest(double euro) {
        const long long cbx = f.addMovement({.booked = d(2005, 6, 30), .euro = euro, .tipo = 8});
        f.addBreakdown(cbx, {.interessiD = euro});
    }
    void SetUp() override {
        modVORMain::resetShared();
        modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
        vb::setFixedToday(d(2024, 5, 17));
        f.addMovement({.booked = d(2005, 1, 1), .euro = 10000});
        const long long cbx = f.addMovement({.booked = d(2005, 3, 31), .euro = 291.58, .tipo = 8});
        f.addBreakdown(cbx, {.interessiD = 246.58, .spese = 15, .cms = 30});
        f.addMovement({.booked = d(2005, 6, 30), .euro = 10000, .segno = "A"});
        f.addRateTable(fixture::Internal, QStringLiteral("TASSO_03"), {{d(2005, 1, 1), 9}, {d(2005, 4, 1), 10}});
        f.addRateTable(fixture::Account, QStringLiteral("DEBITO"),
                       {{d(2005, 1, 1), 10, 20000}, {d(2005, 4, 1), 11, 20000}});
        f.addRateTable(fixture::Account, QStringLiteral("CREDITO"), {{d(2005, 1, 1), 0}});
        f.insert(f.interno(), "VOR_Ritenute", {{"DataRuriridomento", vb::Variant(d(1974, 1, 1))}, {"CRF_PRitenuta", 27.0}});
        env.openAccount();
    }
    void TearDown() override {
        w.reset();
        env.closeAccount();
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }
    void open() {
        w = std::make_unique<frmVORAnalisiTEG>();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->activated();
    }
    static QString text(const QLineEdit* box) { return box->text(); }

    fixture::FreshRegistry registry;
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use{prompts};
    std::unique_ptr<frmVORAnalisiTEG> w;
};

TEST_F(AnalisiTEGWindow, RunShowsTheDriversFiguresInEitherCurrency) {
    const auto stampa = tegui::frmVORAnalisiTEGStampa.replace([](QWidget*, const tegui::TegSideRequest&) {});
    for (const bool lire : {false, true}) {
        SCOPED_TRACE(lire ? "Lire" : "Euro");
        open();
        EXPECT_EQ(w->DTPicker2[0]->Value(), d(2005, 1, 1)) << "the periods are the account's";
        EXPECT_EQ(w->DTPicker2[1]->Value(), d(2005, 6, 30));
        EXPECT_EQ(text(w->txtRecords[1]), "3");
        EXPECT_EQ(w->AccordatoMedioE, 20000) << "the credit line of the debit table's latest row";
        EXPECT_TRUE(w->chkAccCMS->isVisibleTo(w.get()));
        w->Option1[lire ? 0 : 1]->click();
        for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::Yes);
        // The hourglass over the extraction and the per-type totals; the day rows, rates and
        // numbers move the bar under the normal pointer.
        std::vector<bool> busy;
        QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w.get(), [&] {
            busy.push_back(QApplication::overrideCursor() &&
                           QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        });
        const bool ok = w->cmdOK_Click();
        ASSERT_FALSE(busy.empty());
        EXPECT_TRUE(busy.front()) << "the extraction";
        EXPECT_TRUE(std::count(busy.begin(), busy.end(), false) > 0) << "the passes' own steps";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is back after the run";

        // The same settings through the driver alone.
        prompt::ScriptedPrompt quiet;
        for (int i = 0; i < 4; ++i) quiet.queueAnswer(prompt::Yes);
        const teg::AnalysisResults r =
            teg::TEG_Elabora(w->settings(), f.interno(), f.conto(), engine::noProgress(), quiet);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(r.bElaborato);
        const QString A = lire ? "#,##0" : "#,##0.00";
        const QString R = "##0.000";
        const auto cur = [lire](double l, double e) { return lire ? l : e; };
        const std::pair<QLineEdit*, QString> boxes[] = {
            {w->txtDurata[0], "181"},
            {w->txtVersamenti[1], vb::Format(r.tAccreditiC, A)},
            {w->txtPrelevamenti[1], vb::Format(r.tAddebitiC, A)},
            {w->txtSaldo[0], vb::Format(r.tAccreditiV - r.tAddebitiV, A)},
            {w->txtInteressiDebito, vb::Format(r.tInteressiD, A)},
            {w->txtCMS[0], vb::Format(r.tCMS, A)},
            {w->txtTotaleAddebito, vb::Format(r.tCompetenzeTotali, A)},
            {w->txtScoperto[0], vb::Format(std::fabs(r.tassi.tScopertoMedio), A)},
            {w->txtTassoBanca[0], vb::Format(r.tassi.tTAB, R)},
            {w->txtTassoBanca[1], vb::Format(r.tassi.tTEG, R)},
            {w->txtCMS[1], vb::Format(r.tassi.tTEGCMS, R)},
            {w->txtTEGTotale, vb::Format(r.tassi.tTEGTotale, R)},
            {w->txtTassoMedioGU, "9,500"},
            {w->txtTassoMedioSU, "14,250"},
            {w->txtTassoMedioEC, vb::Format(r.tMedioEC.value_or(-1), R)},
            {w->txtInteressiRicalcolati, vb::Format(cur(r.scomposizione.IntRicBancaL, r.scomposizione.IntRicBancaE), A)},
            {w->txtInteressi[2], vb::Format(cur(r.scomposizione.QuotaTotaleL, r.scomposizione.QuotaTotaleE), A)},
            {w->txtTAB[1], vb::Format(r.scomposizione.TEGQuotaAnatocistici, R)},
        };
        for (std::size_t i = 0; i < std::size(boxes); ++i) EXPECT_EQ(boxes[i].first->text(), boxes[i].second) << "box " << i;
        EXPECT_NE(text(w->txtInteressiDebito), vb::Format(0.0, A)) << "a figure was shown at all";
        EXPECT_EQ(w->ProgressBar2->value(), teg::kRunSteps);
        EXPECT_EQ(w->Check1->isChecked(), r.scomposizione.Check1);
        EXPECT_TRUE(w->lblTempo->text().startsWith("Calcolo eseguito in "));
        EXPECT_TRUE(w->cmdStampa->isEnabled()) << "its window is registered";
        EXPECT_FALSE(w->cmdGrafici->isEnabled()) << "its window is not";
        EXPECT_TRUE(w->cmdGriglia[0]->isEnabled());
        EXPECT_EQ(support::Registro().LeggiValore("SOFTWARE\\VOR\\CONTO", "ATG_DATAINIZIOC").toString(), "01/01/2005");
        EXPECT_EQ(modVORMain::shared().sTipiMovimento, "00001100000000000000") << "the last phase's mask";
        w->close();
        w.reset();
        prompts.clear();
    }
}

TEST_F(AnalisiTEGWindow, CancelConfirmedStopsTheRunUnfinished) {
    const auto stampa = tegui::frmVORAnalisiTEGStampa.replace([](QWidget*, const tegui::TegSideRequest&) {});
    const auto grafici = tegui::frmVORAnalisiTEGGrafico.replace([](QWidget*, const tegui::TegSideRequest&) {});
    open();
    struct Answer {
        prompt::Answer answer;
        bool completes;
    };
    for (const Answer a : {Answer{prompt::No, true}, Answer{prompt::Yes, false}}) {
        SCOPED_TRACE(a.answer == prompt::Yes ? "Yes" : "No");
        bool asked = false;
        bool closable = true;
        const QMetaObject::Connection c = QObject::connect(w->txtLog, &QPlainTextEdit::textChanged, [&] {
            if (asked || !w->txtLog->toPlainText().endsWith("Calcolo Numeri per Data Valuta (Movimenti MGE+AIN)")) return;
            asked = true;
            EXPECT_TRUE(w->cmdAnnulla->isEnabled());
            EXPECT_FALSE(w->Frame1->isEnabled()) << "the settings are off during the run";
            closable = w->close();
            QTest::keyClick(w.get(), Qt::Key_Escape);
            closable = closable || !w->isVisible();
            prompts.queueAnswer(a.answer);
            w->cmdAnnulla_Click();
            EXPECT_EQ(w->bAnnulla(), a.answer == prompt::Yes);
            const auto box = prompts.messages().back();
            EXPECT_EQ(fixture::shown(box), fixture::shown(prompt::Icon::Question, prompt::Buttons::YesNo, "Calcolo TEG",
                                                          "Attenzione !!\r\nConfermate l'Annullamento dell'Elaborazione ?"));
            EXPECT_EQ(box.defaultButton, 1) << "No is the default";
            for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::Yes);
        });
        const bool ok = w->cmdOK_Click();
        QObject::disconnect(c);
        EXPECT_TRUE(asked);
        EXPECT_FALSE(closable) << "a running analysis cannot be closed";
        EXPECT_EQ(ok, a.completes);
        EXPECT_EQ(w->bElaborato(), a.completes);
        EXPECT_EQ(w->cmdStampa->isEnabled(), a.completes);
        EXPECT_EQ(w->cmdGrafici->isEnabled(), a.completes);
        EXPECT_FALSE(w->bAnnulla()) << "the flag is cleared after the run";
        EXPECT_TRUE(w->lblTempo->text().startsWith("Calcolo eseguito in ")) << "the time taken stays shown";
        EXPECT_TRUE(w->cmdOK->isEnabled());
        EXPECT_TRUE(w->Frame1->isEnabled());
        if (!a.completes) {
            EXPECT_EQ(w->txtTassoBanca[1]->text(), "0,000") << "no TEG from a cancelled run";
        }
        prompts.clear();
    }
}

// The data file's dates reach the run only when the category's rates were loaded from
// that very file: after a program update that brought a file listing 01/04/2005 without
// a value while the tables still hold the old file's 10 %, the run keeps the old load
// whole (both rates); once the start-up has reloaded, the date ends the 9 % row.
TEST_F(AnalisiTEGWindow, OfficialAverageTakesDatesAndRatesFromOneLoad) {
    const auto stampa = tegui::frmVORAnalisiTEGStampa.replace([](QWidget*, const tegui::TegSideRequest&) {});
    const QString file = modVORTabelle::standardDataFile(f.folder());
    const auto writeFile = [&](const char* text) {
        QDir(f.folder()).mkpath(QStringLiteral("data"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
    };
    prompt::ScriptedPrompt quiet;
    ASSERT_NO_FATAL_FAILURE(writeFile("TASSO_03;01/01/2005;9;0;G\nTASSO_03;01/04/2005;10;0;G\n"));
    modVORTabelle::reloadStandardData(f.interno(), quiet, file);
    ASSERT_NO_FATAL_FAILURE(writeFile("TASSO_03;01/01/2005;9;0;G\nTASSO_03;01/04/2005;;0;\n"));

    const int categoria =
        f.interno().scalar(QStringLiteral("SELECT TIN_ID FROM VOR_InteressiT WHERE Codice = 'TASSO_03'")).toInt();
    const auto run = [&] {
        open();
        w->Combo1[0]->setCurrentIndex(w->Combo1[0]->findData(categoria));
        const teg::RunSettings s = w->settings();
        for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::Yes);
        EXPECT_TRUE(w->cmdOK_Click());
        const QString media = w->txtTassoMedioGU->text();
        w->close();
        w.reset();
        prompts.clear();
        return std::make_pair(s.elencoCategoria, media);
    };
    const auto [before, oldLoad] = run();
    EXPECT_FALSE(before.has_value()) << "another file than the one loaded";
    EXPECT_EQ(oldLoad, "9,500") << "both rows of the old load";

    ASSERT_TRUE(modVORTabelle::standardDataChanged(f.interno(), file));
    modVORTabelle::reloadStandardData(f.interno(), quiet, file);
    EXPECT_FALSE(modVORTabelle::standardDataChanged(f.interno(), file));
    const auto [after, newLoad] = run();
    ASSERT_TRUE(after.has_value());
    ASSERT_EQ(after->size(), 2u);
    EXPECT_EQ((*after)[0].data, d(2005, 1, 1));
    EXPECT_TRUE((*after)[0].valore);
    EXPECT_EQ((*after)[1].data, d(2005, 4, 1));
    EXPECT_FALSE((*after)[1].valore);
    EXPECT_EQ(newLoad, "9,000") << "no rate from 01/04: the first quarter's alone";
}

// A category table with no rate on any day of the account's bookings gives no average
// and no threshold: both boxes stay empty rather than showing 0.
TEST_F(AnalisiTEGWindow, AverageWithoutRatedDaysIsShownEmpty) {
    f.addRateTable(fixture::Internal, QStringLiteral("TASSO_04"), {{d(2006, 1, 1), 9}});
    open();
    w->Combo1[0]->setCurrentIndex(w->Combo1[0]->findText(QStringLiteral("TASSO_04")));
    for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::Yes);
    ASSERT_TRUE(w->cmdOK_Click());
    EXPECT_EQ(w->txtTassoMedioGU->text(), "");
    EXPECT_EQ(w->txtTassoMedioSU->text(), "");
    EXPECT_EQ(w->txtTassoMedioEC->text(), "10,500") << "the statement's table: 90 days at 10, 90 at 11";
}

// A run without the category's average, or one refused for a period of no days, leaves the
// averages it did not reach on the reset's zero text.
TEST_F(AnalisiTEGWindow, AveragesTheRunDoesNotReachKeepTheResetsZeroText) {
    struct Case {
        const char* what;
        bool category;   // the category list keeps its entry
        bool noDays;     // the booking period ends the day before it starts
        const char* gu;  // txtTassoMedioGU and txtTassoMedioSU
        const char* ec;  // txtTassoMedioEC
    };
    const Case cases[] = {
        {"category chosen", true, false, nullptr, "10,500"},  // the control: the averages shown
        {"no category chosen", false, false, "0,000", "10,500"},
        {"a period of no days", true, true, "0,000", "0,000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        if (!c.category) w->Combo1[0]->setCurrentIndex(-1);
        if (c.noDays) w->DTPicker2[1]->setValue(w->DTPicker2[0]->Value() - 1);
        for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::Yes);
        w->cmdOK_Click();
        if (c.gu) {
            EXPECT_EQ(text(w->txtTassoMedioGU), c.gu);
            EXPECT_EQ(text(w->txtTassoMedioSU), c.gu);
        } else {
            EXPECT_EQ(text(w->txtTassoMedioGU), "9,500");
            EXPECT_EQ(text(w->txtTassoMedioSU), "14,250");
        }
        EXPECT_EQ(text(w->txtTassoMedioEC), c.ec);
        w->close();
        w.reset();
        prompts.clear();
    }
}

// The run counts the movements by value date as well: a value-date read that fails shows
// its own box before the run goes on.
TEST_F(AnalisiTEGWindow, AFailedValueDateCountShowsItsBox) {
    open();
    f.conto().exec(QStringLiteral("ALTER TABLE VOR_Movimenti RENAME COLUMN MvB_DataValuta TO MvB_DataValutaVia"));
    for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::Yes);
    w->cmdOK_Click();
    f.conto().exec(QStringLiteral("ALTER TABLE VOR_Movimenti RENAME COLUMN MvB_DataValutaVia TO MvB_DataValuta"));
    QStringList operations;
    for (const auto& box : prompts.messages())
        if (box.icon == prompt::Icon::Critical) operations << box.text.section(QStringLiteral("Operazione: "), 1).trimmed();
    // The booking count then reads its dates, and the extraction refuses the movements.
    EXPECT_EQ(operations.join(u'|').toStdString(), "Estrazione Date Limite Valuta|Estrazione Movimenti");
}

// A reset that cannot empty the report table shows its error box, and the window loads on.
TEST_F(AnalisiTEGWindow, AResetThatCannotEmptyTheReportTableTellsIt) {
    f.conto().exec(QStringLiteral("ALTER TABLE VOR_AnalisiTEG RENAME TO VOR_AnalisiTEG_Via"));
    open();
    f.conto().exec(QStringLiteral("ALTER TABLE VOR_AnalisiTEG_Via RENAME TO VOR_AnalisiTEG"));
    const auto boxes = prompts.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(boxes[0], "Errore: ", "\r\nOperazione: Azzeramento Valori\r\n"));
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_FALSE(w->ProgressBar2->isVisible());
    EXPECT_EQ(w->DTPicker2[0]->Value(), d(2005, 1, 1)) << "the periods are still set";
}

// The toolbar's "Fine" and Esc close the window.
TEST_F(AnalisiTEGWindow, FineAndEscapeCloseTheWindow) {
    const std::function<void(frmVORAnalisiTEG&)> ways[] = {
        [](frmVORAnalisiTEG& w) { w.Fine(); },
        [](frmVORAnalisiTEG& w) { QTest::keyClick(&w, Qt::Key_Escape); },
    };
    for (std::size_t i = 0; i < std::size(ways); ++i) {
        SCOPED_TRACE(i);
        open();
        ASSERT_TRUE(w->isVisible());
        ways[i](*w);
        EXPECT_FALSE(w->isVisible());
        w.reset();
    }
}

// The buttons that show a picture only are read out by their tips, the help's by its name.
TEST_F(AnalisiTEGWindow, PictureButtonsAreReadByTheirTips) {
    open();
    EXPECT_EQ(fixture::namelessButtons(*w), "");
    const auto name = [](QWidget* b) { return QAccessible::queryAccessibleInterface(b)->text(QAccessible::Name); };
    EXPECT_EQ(name(w->cmdHelp), w->cmdHelp->toolTip());
    EXPECT_EQ(name(w->cmdGriglia[2]), "Apre la griglia di Visualizzazione dei Numeri Interessi Netti");
    EXPECT_FALSE(name(w->cmdHelpAccordato).isEmpty());
}

// Each picker sets the run button from its own pair: an inverted value period is let
// through once the booking pair's calendar closes in order, and the run refuses it.
TEST_F(AnalisiTEGWindow, EachPickerSetsTheRunButtonFromItsOwnPair) {
    open();
    ASSERT_TRUE(w->cmdOK->isEnabled());
    struct Case {
        const char* what;
        std::array<int, 4> shift;  // days added to value start, value end, booking start, booking end
        std::vector<int> closed;   // the pickers whose calendar closes, in order (0..3 as shifted)
        bool enabled;
    };
    const Case cases[] = {
        {"value period inverted", {0, -200, 0, 0}, {1}, false},
        {"booking period inverted", {0, 0, 0, -200}, {3}, false},
        {"value period inverted, then the booking pair in order", {0, -200, 0, -1}, {1, 3}, true},
        {"booking period inverted, then the value pair in order", {0, 0, 0, -200}, {3, 0}, true},
        {"value period in order, then the booking pair inverted", {0, 0, 0, -200}, {1, 2}, false},
        {"one-day periods", {180, 0, 180, 0}, {1, 3}, true},
    };
    datepicker::DTPicker* pickers[4] = {w->DTPicker1[0], w->DTPicker1[1], w->DTPicker2[0], w->DTPicker2[1]};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vb::Date base[4] = {d(2005, 1, 1), d(2005, 6, 30), d(2005, 1, 1), d(2005, 6, 30)};
        for (int i = 0; i < 4; ++i) pickers[i]->setValue(base[i] + c.shift[std::size_t(i)]);
        for (int i : c.closed) emit pickers[i]->CloseUp();
        EXPECT_EQ(w->cmdOK->isEnabled(), c.enabled);
    }
    // A click that gets through anyway is refused with the zero-duration box, the
    // durations already in their boxes; the run has cleared the shared year flag first,
    // and the run button is enabled again after it, whatever the pickers hold.
    w->DTPicker1[1]->setValue(d(2004, 12, 1));
    modVORMain::shared().bAnnoCivile = true;
    QString durate;
    prompts.atBox = [&] { durate = w->txtDurata[0]->text() + u'|' + w->txtDurata[1]->text(); };
    w->cmdOK_Click();
    prompts.atBox = nullptr;
    EXPECT_EQ(durate, QStringLiteral("-210|1"));
    ASSERT_FALSE(prompts.calls().empty());
    EXPECT_EQ(prompts.calls().back().text,
              QStringLiteral("Attenzione !!\r\nla Durata del Rapporto non può essere 0\r\nElaborazione Impossibile"));
    EXPECT_FALSE(w->bElaborato());
    EXPECT_FALSE(modVORMain::shared().bAnnoCivile) << "every year of the run counts 365 days";
    EXPECT_TRUE(w->cmdOK->isEnabled());
}

}  // namespace

namespace {

// The category table follows the account's relationship type by code; the statement
// lists come back at their stored positions, the first entry when the position is lost.
TEST_F(AnalisiTEGWindow, FirstActivationPicksTheStoredTables) {
    for (const char* code : {"TASSO_02", "TASSO_04", "TASSO_05", "TASSO_18"}) f.addRateTable(fixture::Internal, code);
    f.addRateTable(fixture::Account, QStringLiteral("DEBITO2"), {{d(2005, 1, 1), 12, 5000}});
    const support::Registro reg;
    const QString key = QStringLiteral("SOFTWARE\\VOR\\CONTO");
    struct Case {
        const char* what;
        std::optional<double> badsi17;
        const char* storedEC;  // nullptr: nothing stored
        const char* category;
        int debitList;
    };
    const Case cases[] = {
        {"a new database", std::nullopt, nullptr, "TASSO_03", 0},
        {"advances, third table", 3, "2", "TASSO_04", 2},
        {"type 1, position beyond the list", 1, "3", "TASSO_05", 0},
        {"unknown type, position -1", 7, "-1", "TASSO_03", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.badsi17) modVORComune::Chiave_Scrivi(f.conto(), "BADSI17", *c.badsi17, modVORComune::KeyNumber);
        if (c.storedEC) reg.ScriviValore(key, "ATG_TASSIEC", vb::Variant(QString::fromLatin1(c.storedEC)), 1);
        open();
        EXPECT_EQ(w->Combo1[0]->currentText(), c.category);
        EXPECT_EQ(w->Combo1[1]->currentIndex(), c.debitList);
        EXPECT_EQ(w->Combo1[2]->currentIndex(), 0);
        if (!c.storedEC) {
            for (const char* name : {"ATG_TASSIGU", "ATG_TASSIEC", "ATG_TASSIACEC"}) {
                const vb::Variant v = reg.LeggiValore(key, name);
                EXPECT_TRUE(v.type() == vb::Variant::Type::String && v.toString() == "0") << name;
            }
            EXPECT_TRUE(reg.LeggiValore(key, "ATG_PRECISIONE").isEmpty());
        }
        w->close();
        w.reset();
    }
}

// Before any run on this installation the statement lists stand on their first entry,
// whatever tables the account's last elaboration used; a position stored is kept.
TEST_F(AnalisiTEGWindow, ANewInstallationPreselectsTheFirstEntryOfTheStatementLists) {
    modVORComune::Chiave_Scrivi(f.conto(), "BAPAC12", QStringLiteral("CREDITO"), modVORComune::KeyText);
    modVORComune::Chiave_Scrivi(f.conto(), "BAPAC13", QStringLiteral("DEBITO"), modVORComune::KeyText);
    const support::Registro reg;
    const QString key = QStringLiteral("SOFTWARE\\VOR\\CONTO");
    const struct {
        const char* what;
        std::optional<vb::Variant> stored;  // of both lists
        const char* shown;                  // by both lists
    } cases[] = {
        {"nothing stored", std::nullopt, "DEBITO"},
        {"as first created", vb::Variant(QStringLiteral("0")), "DEBITO"},
        {"position 1 stored by a run", vb::Variant(1), "CREDITO"},
        {"position 0 stored by a run", vb::Variant(0), "DEBITO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stored)
            for (const char* name : {"ATG_TASSIEC", "ATG_TASSIACEC"})
                reg.ScriviValore(key, name, *c.stored, c.stored->isNumber() ? 4 : 1);
        open();
        EXPECT_EQ(w->Combo1[1]->currentText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(w->Combo1[2]->currentText(), QString::fromLatin1(c.shown));
        w->close();
        w.reset();
    }
}

// The category list keeps its fixed order of codes and the descriptions as stored; the
// statement lists hold the account's active tables of type 0, trimmed, by negative id.
// The credit line is the base band of the chosen debit table's latest row, whatever its
// date, and the boxes that need one follow its Euro member.
TEST_F(AnalisiTEGWindow, RateListsAndTheCreditLineOfTheLatestDebitRow) {
    const auto header = [this](db::Connection& c, const char* codice, const char* descrizione, bool attivo, int tipo) {
        return f.insert(c, "VOR_InteressiT", {{"Codice", QString::fromLatin1(codice)},
                                               {"Descrizione", QString::fromLatin1(descrizione)},
                                               {"Attivo", attivo},
                                               {"TIN_Tipo", tipo}});
    };
    const long long anticipi = header(f.interno(), "TASSO_02", "Anticipi  ", true, 0);
    header(f.interno(), "TASSO_99", "Altro", true, 0);
    const long long spazi = header(f.conto(), "SPAZI", "  SPAZI  ", true, 0);
    header(f.conto(), "SPENTA", "SPENTA", false, 0);
    header(f.conto(), "ALTRO", "ALTRO", true, 1);
    for (const auto& [from, euro, lire] : {std::tuple{d(2005, 1, 1), 5000.0, 1.0}, {d(2030, 1, 1), 0.0, 777.0}})
        f.insert(f.conto(), "VOR_InteressiR", {{"TIR_IDTestata", spazi},
                                                {"TIR_DataRuriridomento", vb::Variant(from)},
                                                {"TIR_PInteresse", 8.0},
                                                {"TIR_VEInteresse", euro},
                                                {"TIR_VLInteresse", lire}});
    open();
    const auto items = [](const QComboBox* list) {
        QStringList l;
        for (int i = 0; i < list->count(); ++i) l << list->itemText(i) + u'=' + QString::number(list->itemData(i).toInt());
        return l;
    };
    EXPECT_EQ(items(w->Combo1[0]), (QStringList{"TASSO_03=1", QStringLiteral("Anticipi  =%1").arg(anticipi)}));
    const QStringList statement{"DEBITO=-1", "CREDITO=-2", QStringLiteral("SPAZI=%1").arg(-spazi)};
    EXPECT_EQ(items(w->Combo1[1]), statement);
    EXPECT_EQ(items(w->Combo1[2]), statement);

    const auto choose = [this](const char* table) {
        w->Combo1[1]->setCurrentIndex(w->Combo1[1]->findText(QString::fromLatin1(table)));
        emit w->Combo1[1]->activated(w->Combo1[1]->currentIndex());
    };
    choose("SPAZI");
    EXPECT_EQ(w->AccordatoMedioE, 0);
    EXPECT_EQ(w->AccordatoMedioL, 777) << "read as stored, not converted";
    EXPECT_FALSE(w->chkAccordato->isVisibleTo(w.get())) << "no Euro credit line";
    choose("DEBITO");
    EXPECT_EQ(w->AccordatoMedioE, 20000);
    EXPECT_TRUE(w->chkAccordato->isVisibleTo(w.get()));
    EXPECT_EQ(w->txtAccordato->text(), "20.000,00");
}

// Reference tables missing or empty are told as the window loads, and the rest of the
// loading goes on: the statement lists are filled after the category list's trouble.
TEST_F(AnalisiTEGWindow, LoadingTellsOfMissingReferenceTables) {
    struct Case {
        const char* what;
        const char* prepare;  // on the internal database
        std::vector<std::pair<prompt::Icon, QString>> boxes;
        int statementTables;
    };
    const Case cases[] = {
        {"empty tables",
         "DELETE FROM VOR_Ritenute; DELETE FROM VOR_InteressiT",
         {{prompt::Icon::Information,
           "Attenzione !!\r\nNessuna Tabella Ritenute Fiscali Definita\r\nElaborazione Impossibile"},
          {prompt::Icon::Exclamation, "Attenzione !!\r\nNessuna Tabella Tassi per Categoria Definita"}},
         2},
        {"unreadable tables",
         "ALTER TABLE VOR_Ritenute RENAME TO VOR_Ritenute_Via; ALTER TABLE VOR_InteressiT RENAME TO VOR_InteressiT_Via",
         {{prompt::Icon::Critical, "Operazione: Lettura Tabelle Ritenute\r\n"},
          {prompt::Icon::Critical, "Operazione: Caricamento Tabelle Tassi "}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& statement : QString::fromLatin1(c.prepare).split(u';'))
            f.interno().exec(statement.trimmed());
        prompts.clear();
        open();
        const auto boxes = prompts.messages();
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].icon, c.boxes[i].first) << i;
            EXPECT_TRUE(boxes[i].text.endsWith(c.boxes[i].second)) << boxes[i].text.toStdString();
        }
        EXPECT_EQ(w->Combo1[0]->count(), 0);
        EXPECT_EQ(w->Combo1[1]->count(), c.statementTables);
        EXPECT_EQ(w->Combo1[2]->count(), c.statementTables);
        w->close();
        w.reset();
    }
}

TEST_F(AnalisiTEGWindow, CreditLineTypedInEitherCurrency) {
    open();
    struct Case {
        const char* typed;
        bool lire;
        bool keepsFocus;
        const char* inEuro;  // the box after switching to Euro; nullptr when refused
        double euro;
    };
    const Case cases[] = {
        {"abc", false, true, nullptr, 0},
        {"1000000", true, false, "516,46", 516.4568},
        {"1.500,5", false, false, "1.500,50", 1500.5},
        {"", false, false, "0,00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w->Option1[c.lire ? 0 : 1]->click();
        w->txtAccordato->setFocus();
        w->txtAccordato->setText(QString::fromLatin1(c.typed));
        w->chkRitenuta->setFocus();
        EXPECT_EQ(w->txtAccordato->hasFocus(), c.keepsFocus);
        EXPECT_NEAR(w->AccordatoMedioE, c.euro, 0.0001);
        EXPECT_EQ(w->chkAccCMS->isVisibleTo(w.get()), c.euro > 0) << "the four boxes only with a credit line";
        if (c.keepsFocus) {
            w->txtAccordato->setText(QStringLiteral("0"));
            w->chkRitenuta->setFocus();
            continue;
        }
        w->Option1[1]->click();
        EXPECT_EQ(w->txtAccordato->text(), c.inEuro);
    }
    // A double click zeroes the line and hides the boxes.
    w->txtAccordato->setFocus();
    w->txtAccordato->setText(QStringLiteral("20000"));
    w->chkRitenuta->setFocus();
    ASSERT_TRUE(w->chkAccCMS->isVisibleTo(w.get()));
    QTest::mouseDClick(w->txtAccordato, Qt::LeftButton);
    EXPECT_EQ(w->txtAccordato->text(), "0,00");
    EXPECT_EQ(w->AccordatoMedioE, 0);
    EXPECT_FALSE(w->chkAccCMS->isVisibleTo(w.get()));
}

// A currency clicked with letters in the credit-line box is held up: the box keeps the
// letters and the keyboard, the currency is not changed and the credit line is not turned
// into a pair of 0; mended, the click goes through with the line converted.
TEST_F(AnalisiTEGWindow, ACurrencyClickedWithLettersInTheCreditLineIsHeldUp) {
    open();
    QRadioButton* lira = w->Option1[0];
    QRadioButton* euro = w->Option1[1];
    euro->click();
    const auto clickLira = [lira] { QTest::mouseClick(lira, Qt::LeftButton, {}, QPoint(6, lira->height() / 2)); };
    w->txtAccordato->setFocus();
    w->txtAccordato->setText(QStringLiteral("abc"));
    clickLira();
    EXPECT_TRUE(euro->isChecked());
    EXPECT_EQ(w->txtAccordato->text(), "abc");
    EXPECT_TRUE(w->txtAccordato->hasFocus());
    w->txtAccordato->setText(QStringLiteral("1000"));
    clickLira();
    EXPECT_TRUE(lira->isChecked());
    EXPECT_EQ(w->AccordatoMedioE, 1000.0);
    EXPECT_EQ(w->txtAccordato->text(), "1.936.270");
}

// A statement table missing or without rows stops the run with its box.
TEST_F(AnalisiTEGWindow, RunRefusesMissingOrEmptyStatementTables) {
    const auto trimestrale = tegui::frmVORAnalisiTEGTrimestrale.replace([](QWidget*, const tegui::TegSideRequest&) {});
    f.addRateTable(fixture::Account, QStringLiteral("VUOTA"));
    open();
    struct Case {
        const char* what;
        int list;
        const char* pick;  // nullptr: nothing chosen
        QStringList lines;
    };
    const Case cases[] = {
        {"no debit table", 1, nullptr, {"Attenzione !!", "Tabella Tassi Passivi NON Definita", "Impossibile Proseguire"}},
        {"empty debit table", 1, "VUOTA", {"Attenzione !!", "Tabella Tassi Passivi Vuota", "VUOTA", "Impossibile Proseguire"}},
        {"empty credit table", 2, "VUOTA", {"Attenzione !!", "Tabella Tassi Attivi Vuota", "VUOTA", "Impossibile Proseguire"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->Combo1[1]->setCurrentIndex(w->Combo1[1]->findText("DEBITO"));
        w->Combo1[2]->setCurrentIndex(w->Combo1[2]->findText("CREDITO"));
        w->Combo1[std::size_t(c.list)]->setCurrentIndex(c.pick ? w->Combo1[std::size_t(c.list)]->findText(c.pick) : -1);
        prompts.clear();
        EXPECT_FALSE(w->cmdOK_Click());
        EXPECT_FALSE(w->bElaborato());
        const auto boxes = prompts.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.split("\r\n"), c.lines);
        EXPECT_TRUE(w->cmdOK->isEnabled());
        EXPECT_FALSE(w->cmdStampa->isEnabled());
        EXPECT_FALSE(w->cmdGrafici->isEnabled());
        // A run that stops early still opens the grids and the quarterly analysis, and the
        // settings it was started with are stored.
        for (const QToolButton* b : w->cmdGriglia) EXPECT_TRUE(b->isEnabled());
        EXPECT_TRUE(w->cmdTEGTrimestrale->isEnabled());
        EXPECT_EQ(support::Registro().LeggiValore("SOFTWARE\\VOR\\CONTO", "ATG_TASSIEC").toInt(),
                  w->Combo1[1]->currentIndex());
        EXPECT_EQ(support::Registro().LeggiValore("SOFTWARE\\VOR\\CONTO", "ATG_TASSIACEC").toInt(),
                  w->Combo1[2]->currentIndex());
        // The log stays up with the phase reached, one line each, the last one selected.
        EXPECT_TRUE(w->txtLog->isVisibleTo(w.get()));
        const QStringList log = w->txtLog->toPlainText().split(u'\n');
        EXPECT_EQ(log.back(), c.list == 1 ? "Caricamento Tabelle Tassi a Debito" : "Caricamento Tabelle Tassi a Credito");
        EXPECT_EQ(log.filter("Caricamento Tabelle Tassi a Debito").size(), 1);
        EXPECT_EQ(w->txtLog->textCursor().selectedText(), log.back());
    }
}

// The bank's recalculation against the booked interest: a difference asks whether to go
// on, a difference of 100 % or more refuses the decomposition; either way the run ends.
TEST_F(AnalisiTEGWindow, BankCheckAsksOrRefusesTheDecomposition) {
    struct Case {
        const char* what;
        double extraBooked;  // debit interest booked on 30/06 besides the quarter's
        prompt::Answer answer;
        const char* lastLine;
        bool decomposed;
    };
    const Case cases[] = {
        {"question answered Yes", 0, prompt::Yes, "Proseguire Comunque nella Scomposizione ?", true},
        {"question answered No", 0, prompt::No, "Proseguire Comunque nella Scomposizione ?", false},
        {"refused", 1000, prompt::OK, "Impossibile eseguire la scomposizione ", false},
    };
    // What the recalculation's two boxes hold while the check's box is up.
    struct Spy : prompt::Forwarding {
        using Forwarding::Forwarding;
        std::function<void()> atBankBox;
        prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                               int defaultButton) override {
            if (text.startsWith(QStringLiteral("Attenzione !!\r\nRilevata una differenza del \t")) && atBankBox)
                atBankBox();
            return Forwarding::message(icon, buttons, title, text, defaultButton);
        }
    } spy(prompts);
    std::size_t boxesBefore = 0;  // boxes shown before the bank's
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.extraBooked > 0) bookBankInterest(c.extraBooked);
        open();
        prompts.clear();
        for (std::size_t i = 0; i < boxesBefore; ++i) prompts.queueAnswer(prompt::Yes);
        prompts.queueAnswer(c.answer);
        QString shownAtTheBox;
        spy.atBankBox = [&] { shownAtTheBox = w->txtInteressiRicalcolati->text() + u'|' + w->txtTABRicalcolato->text(); };
        prompt::setCurrent(&spy);
        EXPECT_TRUE(w->cmdOK_Click());
        prompt::setCurrent(&prompts);
        EXPECT_EQ(shownAtTheBox, w->txtInteressiRicalcolati->text() + u'|' + w->txtTABRicalcolato->text())
            << "the figures stand in their boxes before the check's box";
        const auto boxes = prompts.messages();
        const auto bank = std::find_if(boxes.begin(), boxes.end(), [](const prompt::ScriptedPrompt::Call& b) {
            return b.text.startsWith("Attenzione !!\r\nRilevata una differenza del \t");
        });
        ASSERT_NE(bank, boxes.end());
        if (c.answer == prompt::Yes) boxesBefore = std::size_t(bank - boxes.begin());
        // The figures as the window shows them after the run.
        EXPECT_EQ(bank->text, "Attenzione !!\r\nRilevata una differenza del \t" + w->txtTABRicalcolato->text() +
                                  "% tra\r\nInteressi Netti Ricalcolati \t" + w->txtInteressiRicalcolati->text() +
                                  "\r\nInteressi Netti Registrati  \t" + w->txtInteressiDebito->text() +
                                  "\r\nControllare le 'Tabelle Tassi a Credito e Debito del C/C'\r\n" + c.lastLine);
        EXPECT_EQ(bank->title, "VOR");
        EXPECT_EQ(bank->icon, prompt::Icon::Exclamation);
        EXPECT_EQ(w->Check1->isChecked(), c.decomposed);
        EXPECT_EQ(w->txtInteressi[1]->text() == "0,00", !c.decomposed);
        EXPECT_EQ(w->txtTAB[2]->text() == "0,000", !c.decomposed);
        w->close();
        w.reset();
    }
}

// A deposit shows "Deposito Medio" with its marker; credits found by value date and not by
// booking date bring the notice, in the run's currency.
TEST_F(AnalisiTEGWindow, DepositAndCreditDifferenceShowAfterTheRun) {
    struct Case {
        const char* what;
        fixture::Movement extra;
        bool deposit;
        const char* notice;  // the notice's second line, nullptr when none
    };
    const Case cases[] = {
        {"a credit of a CMS type", {.booked = d(2005, 2, 15), .euro = 50, .segno = "A", .tipo = 7}, false,
         "Rilevata una differenza di 50,00 € tra "},
        {"a deposit", {.booked = d(2005, 1, 1), .euro = 30000, .segno = "A"}, true, "Rilevata una differenza di 50,00 € tra "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.addMovement(c.extra);
        open();
        prompts.clear();
        ASSERT_TRUE(w->cmdOK_Click());
        for (std::size_t k = 0; k < 2; ++k) {
            EXPECT_EQ(w->Label14[k]->text(), c.deposit ? "Deposito Medio" : "Scoperto Medio");
            EXPECT_EQ(w->Shape1[k]->isVisibleTo(w.get()), c.deposit);
        }
        const auto boxes = prompts.messages();
        const auto notice = std::find_if(boxes.begin(), boxes.end(), [](const prompt::ScriptedPrompt::Call& b) {
            return b.text.contains("Totale Accrediti 'Analisi Banca'");
        });
        ASSERT_EQ(notice != boxes.end(), c.notice != nullptr);
        if (c.notice) {
            EXPECT_EQ(notice->text, "Attenzione !!\r\n" + QString::fromUtf8(c.notice) +
                                        "\r\nTotale Accrediti 'Analisi Banca' e Totale Accrediti 'Analisi TEG'\r\n"
                                        "Verificare con il Saldo Contabile la presenza di Accrediti\r\n"
                                        "nei Movimenti di tipo 'COB, SPE, CMS, CBX'");
            EXPECT_EQ(notice->icon, prompt::Icon::Information);
            EXPECT_EQ(notice->title, "VOR");
        }
        w->close();
        w.reset();
    }
}

// The credit-difference notice comes with the two analyses' totals already in their boxes.
TEST_F(AnalisiTEGWindow, TheCreditDifferenceNoticeStandsOverBothTotals) {
    f.addMovement({.booked = d(2005, 2, 15), .euro = 50, .segno = "A", .tipo = 7});
    open();
    prompts.clear();
    QStringList seen;
    struct Spy : prompt::Forwarding {
        using Forwarding::Forwarding;
        std::function<void()> atNotice;
        prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                               int defaultButton) override {
            if (text.contains(QStringLiteral("Rilevata una differenza di ")) && atNotice) atNotice();
            return Forwarding::message(icon, buttons, title, text, defaultButton);
        }
    } spy(prompts);
    spy.atNotice = [&] {
        for (std::size_t k = 0; k < 2; ++k)
            seen << w->txtVersamenti[k]->text() << w->txtPrelevamenti[k]->text() << w->txtSaldo[k]->text();
    };
    prompt::setCurrent(&spy);
    ASSERT_TRUE(w->cmdOK_Click());
    prompt::setCurrent(&prompts);
    QStringList after;
    for (std::size_t k = 0; k < 2; ++k)
        after << w->txtVersamenti[k]->text() << w->txtPrelevamenti[k]->text() << w->txtSaldo[k]->text();
    EXPECT_EQ(seen, after);
    EXPECT_NE(w->txtVersamenti[0]->text(), w->txtVersamenti[1]->text());
}

// Each deposit notice comes after the average it is about and before its marker.
TEST_F(AnalisiTEGWindow, DepositNoticesComeBetweenTheAverageAndItsMarker) {
    f.addMovement({.booked = d(2005, 1, 1), .euro = 30000, .segno = "A"});
    open();
    prompts.clear();
    struct Seen {
        QString scoperto0, label0, scoperto1, label1, charges;
    };
    std::vector<Seen> seen;
    struct Spy : prompt::Forwarding {
        using Forwarding::Forwarding;
        std::function<void()> atNotice;
        prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                               int defaultButton) override {
            if (text.contains(QStringLiteral("Siamo in presenza di un Deposito")) && atNotice) atNotice();
            return Forwarding::message(icon, buttons, title, text, defaultButton);
        }
    } spy(prompts);
    spy.atNotice = [&] {
        seen.push_back({w->txtScoperto[0]->text(), w->Label14[0]->text(), w->txtScoperto[1]->text(), w->Label14[1]->text(),
                        w->txtInteressiDebito->text() + "|" + w->txtCompetenze->text() + "|" + w->txtTotaleAddebito->text()});
    };
    prompt::setCurrent(&spy);
    ASSERT_TRUE(w->cmdOK_Click());
    prompt::setCurrent(&prompts);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].scoperto0, w->txtScoperto[0]->text());
    EXPECT_NE(seen[0].scoperto0, QStringLiteral("0,00"));
    EXPECT_EQ(seen[0].label0, QStringLiteral("Scoperto Medio"));
    EXPECT_EQ(seen[1].label0, QStringLiteral("Deposito Medio"));
    EXPECT_EQ(seen[1].label1, QStringLiteral("Scoperto Medio"));
    EXPECT_EQ(w->Label14[1]->text(), QStringLiteral("Deposito Medio"));
    // The bank's charges the rates rest on already stand in their boxes.
    EXPECT_EQ(seen[0].charges.toStdString(), "246,58|291,58|291,58");
    EXPECT_EQ(seen[0].charges,
              w->txtInteressiDebito->text() + "|" + w->txtCompetenze->text() + "|" + w->txtTotaleAddebito->text());
}

// After a Lire run: the quarterly window gets the window's periods, counts, tables and
// settings after the warning; the chart window gets the run but not the currency flag,
// so it opens in Euro.
TEST_F(AnalisiTEGWindow, TheQuarterlyAndChartWindowsGetWhatTheirOpenersHandOn) {
    std::optional<tegui::TegSideRequest> quarterly, charts;
    const auto q = tegui::frmVORAnalisiTEGTrimestrale.replace(
        [&](QWidget*, const tegui::TegSideRequest& r) { quarterly = r; });
    const auto g = tegui::frmVORAnalisiTEGGrafico.replace([&](QWidget*, const tegui::TegSideRequest& r) { charts = r; });
    open();
    w->Option1[0]->click();
    for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::Yes);
    ASSERT_TRUE(w->cmdOK_Click());
    w->chkAccCMS->setChecked(true);
    w->chkAccSPT->setChecked(true);
    w->chkAccSPT->hide();  // ticked but not shown: not handed on
    prompts.clear();
    prompts.queueAnswer(prompt::Yes);
    w->cmdTEGTrimestrale->click();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(fixture::shown(prompts.messages()[0]),
              fixture::shown(prompt::Icon::Exclamation, prompt::Buttons::YesNo, "VOR",
                             "Attenzione !!\r\nEseguendo l'Elaborazione del TEG Trimestrale\r\n"
                             "i dati prodotti dall'Elaborazione del TEG saranno persi.\r\n"
                             "Se si desidera la stampa degli allegati eseguirla prima di proseguire\r\n"
                             "Si vuol proseguire comunque ?"));
    ASSERT_TRUE(quarterly);
    EXPECT_EQ(quarterly->contabileDal, d(2005, 1, 1));
    EXPECT_EQ(quarterly->contabileAl, d(2005, 6, 30));
    EXPECT_EQ(quarterly->valutaDal, w->DTPicker1[0]->Value());
    EXPECT_EQ(quarterly->valutaAl, w->DTPicker1[1]->Value());
    EXPECT_EQ(quarterly->durataC, 181);
    EXPECT_EQ(quarterly->registrazioniC, 3);
    ASSERT_TRUE(quarterly->idInteressiGU && quarterly->idInteressiEC);
    EXPECT_EQ(*quarterly->idInteressiGU, w->Combo1[0]->currentData().toInt());
    EXPECT_LT(w->Combo1[1]->currentData().toInt(), 0) << "the account's own table";
    EXPECT_EQ(*quarterly->idInteressiEC, -w->Combo1[1]->currentData().toInt());
    EXPECT_TRUE(quarterly->lire);
    EXPECT_EQ(quarterly->TABFormat, "##0.000");
    EXPECT_EQ(quarterly->VALFormat, "#,##0");
    EXPECT_EQ(quarterly->TABRound, 7);
    EXPECT_FALSE(quarterly->accordato);
    EXPECT_TRUE(quarterly->accCMS);
    EXPECT_FALSE(quarterly->accSPT);
    // "No" opens nothing.
    quarterly.reset();
    prompts.clear();
    prompts.queueAnswer(prompt::No);
    w->cmdTEGTrimestrale->click();
    EXPECT_FALSE(quarterly);

    ASSERT_TRUE(w->cmdGrafici->isEnabled());
    w->cmdGrafici->click();
    ASSERT_TRUE(charts);
    EXPECT_EQ(charts->results, &w->results());
    EXPECT_FALSE(charts->lire);
    EXPECT_FALSE(charts->bGrafico);
}

TEST_F(AnalisiTEGWindow, OverlaysToggleAndTheNumbersDetailGetsTheRun) {
    open();
    ASSERT_TRUE(w->cmdOK_Click());
    const std::pair<QAbstractButton*, QWidget*> overlays[] = {
        {w->cmdHelp, w->txtLog}, {w->cmdHelpAccordato, w->txtAccordatoHelp}, {w->cmdTEB, w->Frame6}};
    for (const auto& [button, overlay] : overlays) {
        SCOPED_TRACE(button->toolTip().toStdString());
        ASSERT_TRUE(button->isVisibleTo(w.get()));
        EXPECT_FALSE(overlay->isVisibleTo(w.get()));
        button->click();
        EXPECT_TRUE(overlay->isVisibleTo(w.get()));
        button->click();
        EXPECT_FALSE(overlay->isVisibleTo(w.get()));
    }
    EXPECT_EQ(w->txtAccordatoHelp->toPlainText().split(u'\n').size(), 26) << "25 lines, each ended";
    w->cmdTEB->click();
    EXPECT_EQ(w->txtInteressiD->text(), w->txtInteressiDebito->text());
    QTest::mouseDClick(w->Frame6, Qt::LeftButton);
    EXPECT_FALSE(w->Frame6->isVisibleTo(w.get())) << "a double click closes the TEB frame";

    // The four groups reach the numbers detail: days as counted, Euro numbers to the cent.
    std::array<QString, 4> days, numbers;
    fixture::onModal<frmVORAnalisiTEGDettagli>([&](frmVORAnalisiTEGDettagli& dlg) {
        dlg.Form_Activate();
        for (std::size_t k = 0; k < 4; ++k) {
            days[k] = dlg.blocks[k].giorni[0]->text();
            numbers[k] = dlg.blocks[k].numeri[0]->text();
        }
        dlg.reject();
    });
    // The booking-date pass runs again before the window, with its bar and its log line.
    int moves = 0;
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w.get(), [&] { ++moves; });
    w->cmdDettaglio->click();
    EXPECT_GT(moves, 0);
    EXPECT_FALSE(w->ProgressBar1->isVisibleTo(w.get()));
    EXPECT_TRUE(w->txtLog->toPlainText().contains("Calcolo Numeri per Data Contabile (Tutti i Movimenti)"));
    const teg::AnalysisResults& r = w->results();
    const teg::NumeriTotali* groups[4] = {&r.dataContabile, &r.dataValutaMGEAIN, &r.tm, &r.banca};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(groups[k]->giorniD, 0);
        EXPECT_EQ(days[k], QString::number(groups[k]->giorniD));
        EXPECT_EQ(numbers[k], vb::Format(vb::Round(groups[k]->numeriDE, 2), QStringLiteral("#,##0.00")));
    }
}

// The reset before a run zeroes the totals of numbers and days the numbers detail shows:
// a run that cannot start leaves no earlier run's totals behind.
TEST_F(AnalisiTEGWindow, TheResetZeroesTheTotalsOfNumbersAndDays) {
    open();
    ASSERT_TRUE(w->cmdOK_Click());
    ASSERT_GT(w->results().dataContabile.giorniD, 0);
    env.closeAccount();
    prompts.clear();
    EXPECT_FALSE(w->cmdOK_Click());
    env.openAccount();
    EXPECT_EQ(prompts.messages().size(), 1u);
    const teg::AnalysisResults& r = w->results();
    for (const teg::NumeriTotali* t : {&r.dataContabile, &r.dataValutaMGEAIN, &r.tm, &r.banca}) {
        EXPECT_EQ(t->giorniD, 0);
        EXPECT_EQ(t->giorniC, 0);
        EXPECT_EQ(t->numeriDE, 0);
        EXPECT_EQ(t->numeriCL, 0);
    }
}

}  // namespace

namespace {

// The bank's recalculation run again from its grid button goes through its check again:
// the question or the refusal, built from its two boxes, which show the recalculation
// just made; the answer only closes the box, and its day rows follow.
TEST_F(AnalisiTEGWindow, BankGridButtonChecksTheRecalculationAgain) {
    struct Case {
        const char* what;
        double extraBooked;  // debit interest booked on 30/06 besides the quarter's
        prompt::Buttons buttons;
        prompt::Answer answer;
        const char* lastLine;
    };
    const Case cases[] = {
        {"question", 0, prompt::Buttons::YesNo, prompt::No, "Proseguire Comunque nella Scomposizione ?"},
        {"refusal", 1000, prompt::Buttons::OK, prompt::OK, "Impossibile eseguire la scomposizione "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.extraBooked > 0) bookBankInterest(c.extraBooked);
        open();
        prompts.clear();
        ASSERT_TRUE(w->cmdOK_Click());
        const QString ricalcolati = w->txtInteressiRicalcolati->text(), differenza = w->txtTABRicalcolato->text();
        ASSERT_NE(ricalcolati, "0,00");
        w->txtInteressiRicalcolati->clear();
        w->txtTABRicalcolato->clear();
        prompts.clear();
        prompts.queueAnswer(c.answer);
        QString caption;
        int rows = 0;
        fixture::onModal<frmVORAnalisiTEGDebug>([&](frmVORAnalisiTEGDebug& dlg) {
            caption = dlg.windowTitle();
            rows = dlg.TDBGrid1->workArea()->recordCount();
            dlg.reject();
        });
        w->cmdGriglia[2]->click();
        EXPECT_EQ(w->txtInteressiRicalcolati->text(), ricalcolati);
        EXPECT_EQ(w->txtTABRicalcolato->text(), differenza);
        const auto boxes = prompts.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, "VOR");
        EXPECT_EQ(boxes[0].icon, prompt::Icon::Exclamation);
        EXPECT_EQ(boxes[0].buttons, c.buttons);
        EXPECT_EQ(boxes[0].defaultButton, c.buttons == prompt::Buttons::YesNo ? 1 : 0);
        EXPECT_EQ(boxes[0].text, "Attenzione !!\r\nRilevata una differenza del \t" + differenza +
                                     "% tra\r\nInteressi Netti Ricalcolati \t" + ricalcolati +
                                     "\r\nInteressi Netti Registrati  \t" + w->txtInteressiDebito->text() +
                                     "\r\nControllare le 'Tabelle Tassi a Credito e Debito del C/C'\r\n" + c.lastLine);
        EXPECT_EQ(caption, "Dettaglio Calcolo Ricalcolo Interessi Banca");
        EXPECT_GT(rows, 1);
        w->close();
        w.reset();
    }
}

// Enter in a date box takes the date typed (the run button follows it) and moves the
// focus on as Tab does.
TEST_F(AnalisiTEGWindow, EnterInTheDatesTakesThemAndMovesOn) {
    open();
    datepicker::DTPicker* pickers[4] = {w->DTPicker1[0], w->DTPicker1[1], w->DTPicker2[0], w->DTPicker2[1]};
    for (datepicker::DTPicker* p : pickers) {
        p->setFocus();
        QTest::keyClick(p->lineEdit(), Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        ASSERT_NE(next, p->lineEdit());
        p->setFocus();
        p->lineEdit()->selectAll();
        QTest::keyClicks(p->lineEdit(), "15/03/2005");
        QTest::keyClick(p->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(p->Value(), d(2005, 3, 15));
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    EXPECT_TRUE(w->cmdOK->isEnabled());
    // An end typed before its start: the run button off at once.
    w->DTPicker2[1]->setFocus();
    w->DTPicker2[1]->lineEdit()->selectAll();
    QTest::keyClicks(w->DTPicker2[1]->lineEdit(), "01/03/2005");
    QTest::keyClick(w->DTPicker2[1]->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(w->cmdOK->isEnabled());
}

// Each grid button runs its pass again on the run's movements: buttons 0 and 6 show the
// booking-date pass the run ended on, the grid standing on its last row.
// A component stands in its box as its variant ends, while the later variants run.
TEST_F(AnalisiTEGWindow, EachComponentShowsAsItsVariantEnds) {
    open();
    QString aWhileBRuns, totalWhileBRuns;
    QObject::connect(w->txtLog, &QPlainTextEdit::textChanged, w.get(), [&] {
        if (w->txtLog->toPlainText().endsWith(QLatin1String("Ricalcolo Interessi senza CMS")) && aWhileBRuns.isEmpty()) {
            aWhileBRuns = w->txtInteressi[1]->text();
            totalWhileBRuns = w->txtInteressi[2]->text();
        }
    });
    ASSERT_TRUE(w->cmdOK_Click());
    ASSERT_TRUE(w->Check1->isChecked());
    EXPECT_EQ(aWhileBRuns, w->txtInteressi[1]->text());
    EXPECT_NE(aWhileBRuns, QStringLiteral("0,00"));
    EXPECT_EQ(totalWhileBRuns, QStringLiteral("0,00")) << "the total comes at the end";
}

TEST_F(AnalisiTEGWindow, GridButtonsShowThePassesAgain) {
    open();
    ASSERT_TRUE(w->cmdOK_Click());
    ASSERT_TRUE(w->Check1->isChecked());
    const int lastPass = int(w->results().ultimiGiorni.size());
    struct Case {
        int button;
        const char* caption;
        bool rowsOfTheLastPass;
        const char* logLine;  // the variant run again writes its line
    };
    const Case cases[] = {
        {0, "Dettaglio Calcolo Interessi per Data Operazione", true, "Ricalcolo Interessi per Data Contabile"},
        {6, "Dettaglio Calcolo Interessi per Giorni Valuta", true, "Ricalcolo Interessi per Data Contabile"},
        {2, "Dettaglio Calcolo Ricalcolo Interessi Banca", false, "Ricalcolo Interessi Secondo la Banca con Capitalizzazione"},
        {1, "Dettaglio Calcolo Interessi Anatocistici", false, "Ricalcolo Interessi per Data Valuta senza Capitalizzazione"},
    };
    QStringList boxes;
    for (std::size_t i = 0; i < 7; ++i) boxes << w->txtInteressi[i]->text() + u'|' + w->txtTAB[i]->text();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        QString caption;
        int rows = -1, current = -2;
        fixture::onModal<frmVORAnalisiTEGDebug>([&](frmVORAnalisiTEGDebug& dlg) {
            caption = dlg.windowTitle();
            rows = dlg.TDBGrid1->workArea()->recordCount();
            current = dlg.TDBGrid1->currentRow();
            dlg.reject();
        });
        w->cmdGriglia[std::size_t(c.button)]->click();
        EXPECT_EQ(caption, c.caption);
        EXPECT_GT(rows, 1);
        EXPECT_EQ(current, rows - 1);
        if (c.rowsOfTheLastPass) {
            EXPECT_EQ(rows, lastPass);
        }
        EXPECT_EQ(w->txtLog->toPlainText().split(u'\n').last().trimmed(), QLatin1String(c.logLine));
        QStringList now;
        for (std::size_t i = 0; i < 7; ++i) now << w->txtInteressi[i]->text() + u'|' + w->txtTAB[i]->text();
        EXPECT_EQ(now, boxes) << "the same data give the same components";
    }
}

}  // namespace

namespace {

// The periods come from the account's movements at the first activation: today on both
// ends without movements; the official boxes only for periods reaching 01/04/1997.
TEST_F(AnalisiTEGWindow, FirstActivationSetsThePeriodsAndTheOfficialBoxes) {
    const QString before = "Tasso Medio TEG - Rilevazione G.U.";
    const QString since = "Tasso Medio TEG (Rilevazione G.U. dal 01/04/1997)";
    struct Case {
        const char* what;
        std::vector<vb::Date> booked;  // the account's movements
        const char* days;
        bool official;
        const QString& caption;
    };
    const Case cases[] = {
        {"no movements", {}, "1", true, before},
        {"ending before 01/04/1997", {d(1996, 1, 1), d(1997, 3, 31)}, "456", false, before},
        {"across 01/04/1997", {d(1997, 1, 1), d(1997, 4, 1)}, "91", true, since},
        {"after 01/04/1997", {d(1997, 4, 1), d(1997, 4, 30)}, "30", true, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.conto().exec("DELETE FROM VOR_Movimenti");
        for (const vb::Date& b : c.booked) f.addMovement({.booked = b, .euro = 100});
        open();
        const vb::Date first = c.booked.empty() ? vb::Today() : c.booked.front();
        const vb::Date last = c.booked.empty() ? vb::Today() : c.booked.back();
        for (std::size_t k = 0; k < 2; ++k) {
            const auto& pair = k == 0 ? w->DTPicker1 : w->DTPicker2;
            EXPECT_EQ(pair[0]->Value(), first);
            EXPECT_EQ(pair[1]->Value(), last);
            EXPECT_EQ(text(w->txtDurata[k]), c.days);
            EXPECT_EQ(text(w->txtRecords[k]), QString::number(c.booked.size()));
        }
        EXPECT_TRUE(w->cmdOK->isEnabled());
        for (const QWidget* official : std::initializer_list<const QWidget*>{
                 w->txtTassoMedioGU, w->lblTassoMedioGU, w->txtTassoMedioSU, w->lblTassoMedioSU})
            EXPECT_EQ(official->isVisibleTo(w.get()), c.official);
        EXPECT_EQ(w->lblTassoMedioGU->text(), c.caption);
        w->close();
        w.reset();
    }
}

// A stored precision beyond its list stops the loading before any rate-table list is selected.
TEST_F(AnalisiTEGWindow, APrecisionBeyondTheListStopsTheLoadingBeforeTheRateTableLists) {
    const support::Registro reg;
    const QString key = QStringLiteral("SOFTWARE\\VOR\\CONTO");
    const struct {
        int stored;
        bool stops;
    } cases[] = {{4, false}, {9, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        prompts.clear();
        reg.ScriviValore(key, "ATG_PRECISIONE", vb::Variant(c.stored), 4);
        open();
        const auto boxes = prompts.messages();
        ASSERT_EQ(boxes.size(), c.stops ? 1u : 0u);
        if (c.stops) {
            EXPECT_TRUE(fixture::isErrorBox(boxes[0], "Errore: ", "\r\nOperazione: Caricamento Form frmVORAnalisiTEG\r\n"));
        }
        for (const QComboBox* list : w->Combo1) EXPECT_EQ(list->currentIndex() < 0, c.stops);
        EXPECT_EQ(!w->Option1[0]->isChecked() && !w->Option1[1]->isChecked(), c.stops);
        w->close();
        w.reset();
    }
}

TEST(AnalisiTEGHelp, CreditLineHelpAsWritten) {
    const char* const expected =
        "Il calcolo del TEG su C.M.S., Spese Trimestrali e Spese Varie\r\n"
        "può essere effettuato in 2 diversi modi:\r\n"
        "1) Utilizzando i Numeri Debitori (metodo di default)\r\n"
        "    TEG = (Spese Addebitate  * 365 * 100 / Numeri Debitori)\r\n"
        "    (Senza spunta delle caselle TEG su C.M.S., Spese Trimestrali e Spese Varie)\r\n"
        "\r\n"
        "2) Utilizzando il valore dell'Accordato. Questo secondo metodo (con \r\n"
        "spunta delle  caselle TEG su C.M.S., Spese Trimestrali e Spese Varie)\r\n"
        "prevede due ulteriori opzioni:\r\n"
        "2a) Utilizzando i Numeri Accordato:\r\n"
        "    TEG = (Spese Addebitate * 365 * 100 / Numeri Accordato)\r\n"
        "    (Con spunta della casella Calcola usando i 'Numeri Accordato')\t\r\n"
        "2b) Utilizzando l'Accordato\r\n"
        "    TEG = (Spese Addebitate * 100 / Accordato)\r\n"
        "    (Senza spunta della casella Calcola usando i 'Numeri Accordato')\r\n"
        "\r\n"
        "La scelta delle modalità di calcolo si effettua abilitando/disabilitando le \r\n"
        "caselle di selezione  presenti accanto alle voci:\r\n"
        "TEG C.M.S., TEG Spese Trim., TEG Spese Varie\r\n"
        "Le caselle sono visibili solo in presenza di un Accordato > 0\r\n"
        "L'Accordato può essere modificato manualmente o azzerato\r\n"
        "con il doppio click sulla box 'Accordato',\r\n"
        "\r\n"
        "Per calcolare il TEG con il metodo dei 'Numeri dell'Accordato' spuntare la \r\n"
        "relativa casella di selezione. \r\n";
    EXPECT_EQ(frmVORAnalisiTEG::accordatoHelpText().toUtf8(), QByteArray(expected));
}

// Whatever size the window takes, "&Annulla" lies exactly over "&Elabora" and the log and
// the help cover the decomposition frame.
TEST_F(AnalisiTEGWindow, OverlaysFollowTheWindowsSize) {
    open();
    w->cmdHelp->click();
    w->cmdHelpAccordato->click();
    const QSize sizes[] = {w->size() + QSize(300, 200), w->size()};
    for (const QSize& s : sizes) {
        SCOPED_TRACE(s.width());
        w->resize(s);
        QApplication::processEvents();
        EXPECT_EQ(w->size(), s);
        EXPECT_EQ(w->cmdAnnulla->geometry(), QRect(w->cmdOK->mapTo(w.get(), QPoint(0, 0)), w->cmdOK->size()));
        EXPECT_EQ(w->txtLog->geometry(), w->Frame2->rect());
        EXPECT_EQ(w->txtAccordatoHelp->geometry(), w->Frame2->rect());
    }
}

// The main frame keeps its design size at the window's corner, in Tahoma 8.25, and every
// frame and command lies inside it whole: nothing is cut off or needs a scroll bar.
TEST_F(AnalisiTEGWindow, MainFrameStandsAtItsDesignedPlace) {
    using modVORComune::toPixels;
    open();
    QApplication::processEvents();
    EXPECT_EQ(w->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(w->font().pointSizeF(), 8.25);
    EXPECT_EQ(QRect(w->Frame1->mapTo(w.get(), QPoint(0, 0)), w->Frame1->size()),
              QRect(0, 0, toPixels(12975), toPixels(7425)));
    // The window is sized to show the whole frame.
    const auto* scroll = w->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->sizeHint(), w->Frame1->size());
    const QSize needed = w->Frame1->layout()->minimumSize();
    EXPECT_LE(needed.width(), w->Frame1->width());
    EXPECT_LE(needed.height(), w->Frame1->height());
    const auto frames = w->Frame1->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(frames.size(), 4);
    for (QWidget* c : std::initializer_list<QWidget*>{frames[0], frames[1], frames[2], frames[3], w->cmdOK,
                                                      w->cmdHelp, w->Combo1[2], w->chkRitenuta}) {
        SCOPED_TRACE(c->metaObject()->className());
        const QRect place(c->mapTo(w->Frame1, QPoint(0, 0)), c->size());
        EXPECT_TRUE(w->Frame1->rect().contains(place)) << place.x() << ',' << place.y() << ' ' << place.width()
                                                        << 'x' << place.height();
        EXPECT_GT(c->height(), c->fontMetrics().height());  // its text is not cut
    }
}

}  // namespace

// A run-time error of the run: its bars, its label and the hourglass are gone before its box.
TEST_F(AnalisiTEGWindow, ARunTimeErrorHidesTheBarsAndTheLabelBeforeItsBox) {
    prompt::ScriptedPrompt boxes;
    open();
    prompt::ScriptedPrompt::Installer watch{boxes};
    QStringList shown;
    boxes.atBox = [&] {
        if (w->ProgressBar1->isVisible()) shown << "ProgressBar1";
        if (w->ProgressBar2->isVisible()) shown << "ProgressBar2";
        if (w->lblElaborazione->isVisible()) shown << "lblElaborazione";
        if (QApplication::overrideCursor()) shown << "hourglass";
    };
    f.interno().exec(QStringLiteral("ALTER TABLE VOR_InteressiR RENAME TO VOR_InteressiR_Via"));
    const bool ok = w->cmdOK_Click();
    f.interno().exec(QStringLiteral("ALTER TABLE VOR_InteressiR_Via RENAME TO VOR_InteressiR"));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(w->bElaborato());
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(boxes.messages()[0], "Errore: ", "\r\nOperazione: Elaborazione TEG"));
    EXPECT_EQ(shown.join(u' ').toStdString(), "");
}

namespace {

// "&TEG Trimestrale" opens one quarterly window: while one is open a click does nothing,
// before any run and after one (no question either); once it is closed the next click
// asks after a run and opens another.
TEST_F(AnalisiTEGWindow, OneQuarterlyWindowAtATime) {
    std::vector<std::unique_ptr<QWidget>> opened;
    const auto q = tegui::frmVORAnalisiTEGTrimestrale.replace([&](QWidget*, const tegui::TegSideRequest&) {
        auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
        window->setObjectName(QStringLiteral("frmVORAnalisiTEGTrimestrale"));
        window->show();
        opened.push_back(std::move(window));
    });
    open();
    prompts.clear();
    w->cmdTEGTrimestrale->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(prompts.messages().empty()) << "no run yet: no question";
    w->cmdTEGTrimestrale->click();
    EXPECT_EQ(opened.size(), 1u);

    for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::Yes);
    ASSERT_TRUE(w->cmdOK_Click());
    prompts.clear();
    w->cmdTEGTrimestrale->click();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(prompts.messages().empty()) << "the open window comes before the question";

    opened.clear();
    prompts.queueAnswer(prompt::Yes);
    w->cmdTEGTrimestrale->click();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(prompts.messages().size(), 1u);
}

}  // namespace

namespace {

// A credit line that is no number keeps the focus in its box: the click on "&Elabora" that
// tried to leave it starts nothing, and no setting of a run is written. A number lets the
// same click through.
TEST_F(AnalisiTEGWindow, ACreditLineThatIsNoNumberHoldsTheRunButton) {
    const support::Registro reg;
    const QString key = QStringLiteral("SOFTWARE\\VOR\\CONTO");
    for (const bool numeric : {false, true}) {
        SCOPED_TRACE(numeric ? "a number" : "letters");
        prompts.clear();
        open();
        w->Option1[1]->click();
        w->txtAccordato->setFocus();
        w->txtAccordato->setText(numeric ? QStringLiteral("15000") : QStringLiteral("abc"));
        for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::Yes);
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        EXPECT_EQ(reg.LeggiValore(key, QStringLiteral("ATG_PRECISIONE")).isEmpty(), !numeric)
            << "the run button writes its settings first";
        EXPECT_EQ(w->bElaborato(), numeric);
        if (!numeric) {
            EXPECT_TRUE(w->txtAccordato->hasFocus());
        }
        w->close();
        w.reset();
    }
}

// A credit line that cannot be read at the debit-table list's click leaves the loading going
// on to the credit-table list and the currency, the pair at 0. The failure is named in its
// one box (a credit line of 0 taken in silence would run the analysis on none); a readable
// table shows no box.
TEST_F(AnalisiTEGWindow, ACreditLineThatCannotBeReadLeavesTheLoadingGoingOn) {
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "readable" : "unreadable");
        prompts.clear();
        if (!readable) f.conto().exec(QStringLiteral("ALTER TABLE VOR_InteressiR RENAME TO VOR_InteressiR_altrove"));
        open();
        if (readable) {
            EXPECT_TRUE(prompts.messages().empty()) << (prompts.messages().empty() ? "" : prompts.messages()[0].text.toStdString());
        } else {
            ASSERT_EQ(prompts.messages().size(), 1u);
            EXPECT_TRUE(fixture::isErrorBox(prompts.messages()[0], QStringLiteral("Errore: 80040E14\r\n"),
                                            QStringLiteral("\r\nOperazione: Ricerca Accordato da Tabella Interessi\r\n")));
        }
        EXPECT_GE(w->Combo1[2]->currentIndex(), 0) << "the credit-table list";
        EXPECT_TRUE(w->Option1[0]->isChecked() || w->Option1[1]->isChecked()) << "the currency";
        EXPECT_EQ(w->AccordatoMedioE, readable ? 20000 : 0);
        w->close();
        w.reset();
    }
    f.conto().exec(QStringLiteral("ALTER TABLE VOR_InteressiR_altrove RENAME TO VOR_InteressiR"));
}

}  // namespace
