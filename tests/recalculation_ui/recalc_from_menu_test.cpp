// The recalculation window opened from the main window's menu on an account: the settings
// dialog at its first activation, the switch to the currency of the period's last year,
// "&Elabora", the place and column widths the user left kept across a reopen, and a close
// while a printout launches.

#include "common/fresh_registry.h"
#include "common/main_window_fixture.h"
#include "common/print_preview.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "recalculation/frmVORRicalcolo.h"
#include "recalculation/frmVORRicalcoloSet.h"
#include "recalculation/frmVORRicalcoloStampa.h"
#include "recalculation_ui/result_room.h"
#include "schema/columns.h"
#include "shell/report_launch.h"
#include "support/ambiente.h"

#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using fixture::d;

class RecalcFromMenu : public ::testing::Test, protected fixture::MainWindowFixture {
protected:
    void SetUp() override {
        const int t08 = f.addRateTable(fixture::Internal, "TASSO_08", {{d(1990, 1, 1), 10}});
        const int t16 = f.addRateTable(fixture::Internal, "TASSO_16", {{d(1990, 1, 1), 4}});
        // Two periods of the rate schedule.
        f.conto().exec(QStringLiteral("INSERT INTO VOR_Ricalcolo (DataRuriridomento, RIC_IDTassiA, RIC_IDTassiP, "
                                      "RIC_CodTassiP, RIC_CodTassiA) VALUES ('2000-01-01', ?, ?, 'TASSO_08', 'TASSO_08'), "
                                      "('2001-07-01', ?, ?, 'TASSO_16', 'TASSO_08')"),
                       {t08, t08, t08, t16});
        namespace W = schema::VOR_Ritenute;
        f.insert(f.interno(), W::name, {{W::DataRuriridomento, d(1996, 6, 20)}, {W::CRF_PRitenuta, 27.0}, {W::Codice, "B"}});
        shell::registerWindow(shell::windowKey::MNU_RICALCOLO, [](QWidget* parent) { return new frmVORRicalcolo(parent); });
        makeMain();
        main->resize(1600, 1100);  // room for the window wherever it is put
        env.openAccount();
        modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
        main->setFil_Buttons();
    }

    // Opens the window from the menu, applying the settings dialog its first activation shows.
    void open() {
        fixture::onModal<frmVORRicalcoloSet>([](frmVORRicalcoloSet& dlg) { dlg.cmdOK->click(); });
        main->Toolbar1_ButtonMenuClick(QString::fromLatin1(shell::windowKey::MNU_RICALCOLO));
        w = dynamic_cast<frmVORRicalcolo*>(modVORMain::shared().objRicalcolo.data());
        ASSERT_NE(w, nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(fixture::waitingWindowHandlers() == 0 && w->cmdOK->isEnabled(), 5000);
    }
    static QMdiSubWindow* frame(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

    fixture::FreshRegistry registry;
    frmVORRicalcolo* w = nullptr;
};

// The settings dialog is the shared one while the window shows it, and no longer once closed.
TEST_F(RecalcFromMenu, TheSettingsDialogIsSharedWhileShown) {
    bool held = false;
    fixture::onModal<frmVORRicalcoloSet>([&held](frmVORRicalcoloSet& dlg) {
        held = modVORMain::shared().objImpostazioni.data() == &dlg;
        dlg.cmdOK->click();
    });
    main->Toolbar1_ButtonMenuClick(QString::fromLatin1(shell::windowKey::MNU_RICALCOLO));
    w = dynamic_cast<frmVORRicalcolo*>(modVORMain::shared().objRicalcolo.data());
    ASSERT_NE(w, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(fixture::waitingWindowHandlers() == 0 && w->cmdOK->isEnabled(), 5000);
    EXPECT_TRUE(held);
    EXPECT_EQ(modVORMain::shared().objImpostazioni.data(), nullptr);
}

TEST_F(RecalcFromMenu, OpensInThePeriodsCurrencyRunsAndKeepsItsPlace) {
    struct Case {
        vb::Date last;    // the account's last movement
        bool startLire;   // the program's currency before the window opens
        bool lire;        // the currency the window shows
    };
    const Case cases[] = {{d(2001, 12, 31), false, true}, {d(2005, 6, 30), true, false}};
    f.addMovement({.booked = d(2001, 1, 5), .euro = 10000, .segno = "D"});
    std::optional<QPoint> kept;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last.year());
        f.addMovement({.booked = c.last, .euro = 250, .segno = "A"});
        support::Ambiente().setValutaLire(c.startLire);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(prompt.messages().empty()) << prompt.messages()[0].text.toStdString();
        EXPECT_EQ(support::Ambiente().ValutaLire(), c.lire);
        EXPECT_EQ(w->bValutaRic, c.lire);
        EXPECT_EQ(w->DTPicker1[1]->Value(), c.last);

        // While the run works the main window takes no input and the window does not close.
        bool sawRun = false, mainEnabled = false, closed = false;
        QTimer poke;
        poke.setInterval(0);
        QObject::connect(&poke, &QTimer::timeout, [&] {
            if (!w->bInElaborazione) return;
            sawRun = true;
            mainEnabled = mainEnabled || main->isEnabled();
            closed = closed || frame(w)->close();
        });
        poke.start();
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        poke.stop();
        EXPECT_TRUE(sawRun);
        EXPECT_FALSE(mainEnabled);
        EXPECT_FALSE(closed);
        ASSERT_TRUE(w->risultati().completed());
        ASSERT_GT(w->grdDataGrid1->workArea()->recordCount(), 0);
        EXPECT_TRUE(w->isEnabled());
        EXPECT_TRUE(main->isEnabled());
        // Capitalised interest and balance in the window's currency only.
        EXPECT_EQ(w->grdDataGrid1->column(6).visible, c.lire);
        EXPECT_EQ(w->grdDataGrid1->column(7).visible, !c.lire);
        EXPECT_EQ(w->grdDataGrid1->column(8).visible, c.lire);
        EXPECT_EQ(w->grdDataGrid1->column(9).visible, !c.lire);

        // The window works maximised; restored, the second opening finds the place and
        // the width left by the first.
        EXPECT_TRUE(frame(w)->isMaximized());
        frame(w)->showNormal();
        QApplication::processEvents();
        EXPECT_FALSE(frame(w)->isMaximized()) << "restored, it stays so until it is activated again";
        w->activated();
        EXPECT_TRUE(frame(w)->isMaximized());
        frame(w)->showNormal();
        QApplication::processEvents();
        if (kept) {
            EXPECT_EQ(frame(w)->pos(), *kept);
            EXPECT_EQ(w->grdDataGrid1->columnWidth(10), 140);
        }
        kept = QPoint(37, 21);
        frame(w)->move(*kept);
        w->grdDataGrid1->horizontalHeader()->resizeSection(10, 140);
        ASSERT_TRUE(frame(w)->close());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(modVORMain::shared().bRicalcolo);
    }
}

// The header and the day grid up to the room the design leaves before the window's outer
// right edge and foot, restored and maximised.
TEST_F(RecalcFromMenu, TheDayGridEndsAtTheDesignsRoomRestoredAndMaximised) {
    f.addMovement({.booked = d(2001, 1, 5), .euro = 10000, .segno = "D"});
    f.addMovement({.booked = d(2001, 12, 31), .euro = 250, .segno = "A"});
    ASSERT_NO_FATAL_FAILURE(open());
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    fixture::expectResultRoomRestoredAndMaximised(w, *w);
}

// With no popup open the keys are the main window's: F10 has nothing to save here, Esc
// closes the window.
TEST_F(RecalcFromMenu, EscClosesTheWindowAndF10SavesNothing) {
    f.addMovement({.booked = d(2001, 1, 5), .euro = 10000, .segno = "D"});
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    ASSERT_NO_FATAL_FAILURE(open());
    main->activateWindow();  // back from the settings dialog
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QApplication::processEvents();
    // Before a run no command takes the focus; the keys still reach the window.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == w || w->isAncestorOf(focus)) << (focus ? focus->metaObject()->className() : "none");
    prompt.clear();
    QTest::keyClick(focus, Qt::Key_F10);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(prompt.messages().empty());
    QTest::keyClick(focus, Qt::Key_Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(modVORMain::shared().bRicalcolo);
    EXPECT_TRUE(prompt.messages().empty());
}

// The window closed by its close box while a printout's report is being launched: it goes
// once the print is over, and the print ends as it would have.
TEST_F(RecalcFromMenu, ClosedWhileItsPrintoutLaunches) {
    namespace A = schema::VOR_Allegati;
    f.insert(f.interno(), A::name,
             {{A::Codice, "VOR_RICALCOLO_004"}, {A::ALL_Applicazione, "VOR"}, {A::ALL_Elaborazione, "BATABRICAL"},
              {A::ALL_NumImpostato, "13"}, {A::ALL_Titolo, "Scalare"}, {A::ALL_NumGruppo, 0}});
    f.addMovement({.booked = d(2001, 1, 5), .euro = 10000, .segno = "D"});
    f.addMovement({.booked = d(2001, 6, 30), .euro = 250, .segno = "A"});
    ASSERT_NO_FATAL_FAILURE(open());
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultati().completed());
    f.interno().exec(QStringLiteral("UPDATE VOR_HReports SET CodiceReport = 'PRIMA'"));
    shell::setLaunchPause(0);

    QPointer<frmVORRicalcolo> window(w);
    bool closedInPause = false, aliveAfterPause = false;
    QTimer poke;
    poke.setInterval(0);
    QObject::connect(&poke, &QTimer::timeout, [&] {
        // The header row is written: the launch pauses.
        if (closedInPause || !window ||
            f.interno().scalar(QStringLiteral("SELECT CodiceReport FROM VOR_HReports")).toString() != "VOR_RICALCOLO_004")
            return;
        closedInPause = frame(window)->close();
    });
    fixture::onModal<frmVORRicalcoloStampa>([&](frmVORRicalcoloStampa& c) {
        c.Option1[0]->click();
        poke.start();
        c.cmdOK->click();
    });
    prompt.clear();
    window->Stampa();
    poke.stop();
    aliveAfterPause = !window.isNull();
    shell::setLaunchPause(std::nullopt);
    EXPECT_TRUE(closedInPause);
    EXPECT_TRUE(aliveAfterPause) << "deleted while its print was still running";
    EXPECT_TRUE(prompt.messages().empty());
    delete fixture::nextPreview(0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(modVORMain::shared().bRicalcolo);
}

}  // namespace
