// The TEG annex window opened by "&Stampa Allegati" after a run: the annexes of the
// catalogue, each with its launcher, and the run it prints from.

#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/modal.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/prompt_double.h"
#include "schema/columns.h"
#include "shell/modVORMain.h"
#include "shell/option_buttons.h"
#include "teg_ui/annex_launchers.h"
#include "teg_ui/frmVORAnalisiTEG.h"
#include "teg_ui/frmVORAnalisiTEGStampa.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using fixture::d;

class AnnexWindow : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
        vb::setFixedToday(d(2024, 5, 17));
        f.addMovement({.booked = d(2005, 1, 1), .euro = 10000});
        f.addMovement({.booked = d(2005, 6, 30), .euro = 10000, .segno = "A"});
        f.addRateTable(fixture::Internal, QStringLiteral("TASSO_03"), {{d(2005, 1, 1), 9}});
        f.addRateTable(fixture::Account, QStringLiteral("DEBITO"), {{d(2005, 1, 1), 10, 20000}});
        f.addRateTable(fixture::Account, QStringLiteral("CREDITO"), {{d(2005, 1, 1), 0}});
        f.insert(f.interno(), "VOR_Ritenute", {{"DataRuriridomento", vb::Variant(d(1974, 1, 1))}, {"CRF_PRitenuta", 27.0}});
        env.openAccount();
    }
    void TearDown() override {
        fixture::endWindowHandlers();
        w.reset();
        env.closeAccount();
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }
    void annex(const char* code, const char* number, const char* title) {
        namespace A = schema::VOR_Allegati;
        f.insert(f.interno(), A::name,
                 {{A::Codice, code}, {A::ALL_Applicazione, "VOR"}, {A::ALL_Elaborazione, "BATABTEG"},
                  {A::ALL_NumImpostato, number}, {A::ALL_Titolo, title}, {A::ALL_NumGruppo, 0}});
    }

    fixture::FreshRegistry registry;
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use{prompts};
    std::unique_ptr<frmVORAnalisiTEG> w;
};

TEST_F(AnnexWindow, OpensAfterARunWithTheRunAndALauncherForEachAnnex) {
    // The catalogue's codes of the analysis, the two the registration deletes among them.
    const char* codes[] = {"VOR_MOVIMENTI01",       "VOR_MOVIMENTI08",    "VOR_MOVIMENTI05",    "VOR_MOVIMENTI03",
                           "VOR_ANALISITEG_001",    "VOR_ANALISITEG_002", "VOR_ANALISITEG_003", "VOR_ANALISITEG_004",
                           "VOR_ANALISITEG_004BIS", "VOR_ANALISITEG_005", "VOR_ANALISITEG_006", "VOR_ANALISITEG_007",
                           "VOR_ANALISITEG_007TER", "VOR_ANALISITEG_009", "VOR_ANALISITEG_010", "VOR_ANALISITEG_007BIS"};
    int n = 0;
    for (const char* code : codes) annex(code, QStringLiteral("%1").arg(++n, 2, 10, QLatin1Char('0')).toLatin1().constData(), code);
    annex("VOR_ANALISITEG_008", "17", "Dettaglio Interessi Anatocistici");

    const auto stampa = tegui::frmVORAnalisiTEGStampa.replace(&frmVORAnalisiTEGStampa::open);
    w = std::make_unique<frmVORAnalisiTEG>();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->activated();
    for (int i = 0; i < 4; ++i) prompts.queueAnswer(prompt::Yes);
    ASSERT_TRUE(w->cmdOK_Click());
    ASSERT_TRUE(w->cmdStampa->isEnabled());
    prompts.clear();

    bool seen = false;
    fixture::onModal<frmVORAnalisiTEGStampa>([&](frmVORAnalisiTEGStampa& a) {
        seen = true;
        EXPECT_EQ(a.windowTitle(), "VOR - Stampa Allegati alla Relazione ");
        EXPECT_EQ(a.request().results, &w->results());
        ASSERT_EQ(a.slotCount(), 22);
        for (int k = 0; k < 17; ++k) {
            const QString code = a.offered(k).code;
            const bool handled = std::any_of(tegui::annexLaunchers().begin(), tegui::annexLaunchers().end(),
                                             [&](const auto& e) { return code == QLatin1String(e.first); });
            EXPECT_EQ(handled, code != u"VOR_ANALISITEG_008") << code.toStdString();
        }
        // Every option can be printed, and the window stays for the next.
        for (int k = 0; k < 17; ++k) {
            a.option(k)->click();
            a.cmdOK->click();
            EXPECT_TRUE(a.cmdOK->isVisible());
        }
        EXPECT_TRUE(a.isVisible());
        a.close();
    });
    w->cmdStampa->click();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(prompts.messages().empty());
}

}  // namespace
