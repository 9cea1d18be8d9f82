// The TEG analysis window driven as a user drives it, its boxes checked against the
// figures of the headless run on the same settings.

#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/prompt_double.h"
#include "shell/modVORMain.h"
#include "shell/shared_state.h"
#include "support/ambiente.h"
#include "support/registro.h"
#include "teg_ui/frmVORAnalisiTEG.h"
#include "teg_ui/side_windows.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using fixture::d;

// First half of 2005: 10,000.00 owed from 01/01, repaid on 30/06; the quarter closes on
// 31/03 with a complex movement (interest 246.58, CMS 30.00, charges 15.00). The debit
// table changes its rate on 01/04 and carries a credit line of 20,000.00.
class AnalisiTEGWindow : public ::testing::Test {
protected:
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
        const bool ok = w->cmdOK_Click();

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
            {w->txtTassoMedioEC, vb::Format(r.tMedioEC, R)},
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
            prompts.queueAnswer(a.answer);
            w->cmdAnnulla_Click();
            EXPECT_EQ(w->bAnnulla(), a.answer == prompt::Yes);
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
        if (!a.completes) EXPECT_EQ(w->txtTassoBanca[1]->text(), "0,000") << "no TEG from a cancelled run";
        prompts.clear();
    }
}

TEST_F(AnalisiTEGWindow, RunNeedsBothPeriodsInOrder) {
    open();
    ASSERT_TRUE(w->cmdOK->isEnabled());
    struct Case {
        const char* what;
        std::array<int, 4> shift;  // days added to value start, value end, booking start, booking end
        bool enabled;
    };
    const Case cases[] = {
        {"value period inverted", {0, -200, 0, 0}, false},
        {"booking period inverted", {0, 0, 0, -200}, false},
        {"value period inverted, booking period touched and in order", {0, -200, 0, -1}, false},
        {"one-day periods", {180, 0, 180, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vb::Date base[4] = {d(2005, 1, 1), d(2005, 6, 30), d(2005, 1, 1), d(2005, 6, 30)};
        datepicker::DTPicker* pickers[4] = {w->DTPicker1[0], w->DTPicker1[1], w->DTPicker2[0], w->DTPicker2[1]};
        for (int i = 0; i < 4; ++i) pickers[i]->setValue(base[i] + c.shift[std::size_t(i)]);
        emit w->DTPicker1[1]->CloseUp();
        emit w->DTPicker2[1]->CloseUp();
        EXPECT_EQ(w->cmdOK->isEnabled(), c.enabled);
    }
    // A click that gets through anyway is refused with the zero-duration box.
    w->DTPicker1[1]->setValue(d(2004, 12, 1));
    w->cmdOK_Click();
    ASSERT_FALSE(prompts.calls().empty());
    EXPECT_TRUE(prompts.calls().back().text.contains("la Durata del Rapporto non può essere 0"));
    EXPECT_FALSE(w->bElaborato());
}

}  // namespace
