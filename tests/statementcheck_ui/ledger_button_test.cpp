// The check opened by the ledger's "&Controllo E/C": run over the ledger, its keys, its
// printouts, and Esc, which goes on to the main window's close, refused over the ledger.

#include "common/fresh_registry.h"
#include "common/main_window_fixture.h"
#include "common/modal.h"
#include "common/print_preview.h"
#include "elaboration/frmVORElaborazioneStampa.h"
#include "platform/report_preview.h"
#include "shell/report_launch.h"
#include "movements/frmVORMovi.h"
#include "platform/grid.h"
#include "shell/frmVORMain.h"
#include "shell/modVORMain.h"
#include "shell/modVORRegistry.h"
#include "shell/window_registry.h"
#include "statementcheck_ui/frmVORMoviControlloEC.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using fixture::d;

class LedgerCheck : public ::testing::Test, protected fixture::MainWindowFixture {
protected:
    void SetUp() override {
        shell::registerWindow(QLatin1String(shell::windowKey::MOVI_CONTO),
                              [](QWidget* parent) { return new frmVORMovi(parent); });
        shell::registerWindow(QLatin1String(shell::windowKey::MOVI_CONTROLLOEC),
                              [](QWidget* parent) { return new frmVORMoviControlloEC(parent); });
        modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
        modVORRegistry::Reg_CreaChiave(QStringLiteral("SOFTWARE\\VOR\\CONTO"), modVORRegistry::HKEY_CURRENT_USER);
        f.addMovement({.booked = d(2024, 1, 10), .euro = 100});
        f.addMovement({.booked = d(2024, 2, 10), .euro = 40, .segno = "A"});
        makeMain();
        env.openAccount();
    }
    void TearDown() override {
        if (ledger) ledger->close();
        env.closeAccount();
    }
    // The ledger from the toolbar, active; ledger stays null when it did not open.
    void openLedger() {
        main->Toolbar1_ButtonMenuClick(QLatin1String(shell::windowKey::MOVI_CONTO));
        ledger = qobject_cast<frmVORMovi*>(modVORMain::shared().objMovi.data());
        if (!ledger) return;
        ledger->activated();
        QApplication::processEvents();
    }
    fixture::FreshRegistry registry;
    QPointer<frmVORMovi> ledger;
};

TEST_F(LedgerCheck, RunOverTheLedgerAndTheCloseBoxClosesOnlyTheCheck) {
    openLedger();
    ASSERT_TRUE(ledger);
    ASSERT_TRUE(ledger->cmdControlloInput()->isEnabled());

    bool ran = false;
    fixture::onModal<frmVORMoviControlloEC>([&](frmVORMoviControlloEC& w) {
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        ran = w.risultato().completo && w.cmbTrimestre->currentText() == "1/2024";
        w.close();
    });
    ledger->cmdControlloInput()->click();
    EXPECT_TRUE(ran) << (prompt.messages().empty() ? "" : prompt.messages()[0].text.toStdString());
    QApplication::processEvents();
    ASSERT_TRUE(ledger);
    EXPECT_TRUE(ledger->isVisible());
}

// F10 typed into the check's controls leaves it open, Esc over the open movement detail
// closes the detail only; Esc in the quarter's box, the detail closed, leaves the check
// open too: it goes on to the main window's close, which the ledger does not offer.
TEST_F(LedgerCheck, KeysOverTheLedgerLeaveTheCheckOpen) {
    openLedger();
    ASSERT_TRUE(ledger);
    ASSERT_TRUE(main->button(QStringLiteral("FINE"))->isEnabled());  // Esc there would reach the toolbar

    bool afterF10 = false, ran = false, detail = false, afterEsc = false, afterQuarterEsc = false;
    fixture::onModal<frmVORMoviControlloEC>([&](frmVORMoviControlloEC& w) {
        QTest::keyClick(w.cmbComboD, Qt::Key_F10);
        afterF10 = w.isVisible();
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        ran = w.risultato().completo;
        EXPECT_TRUE(w.grdDataGrid1->setCurrentRow(1));  // 10/01/2024
        emit w.grdDataGrid1->cellButtonClicked(1, 0);
        detail = w.TDBGrid1->isVisible();
        QTest::keyClick(w.grdDataGrid1, Qt::Key_Escape);
        afterEsc = w.isVisible() && !w.TDBGrid1->isVisible();
        QTest::keyClick(w.cmbTrimestre->lineEdit(), Qt::Key_Escape);
        QApplication::processEvents();
        afterQuarterEsc = w.isVisible();
        w.reject();
    });
    ledger->cmdControlloInput()->click();
    EXPECT_TRUE(afterF10);
    EXPECT_TRUE(ran) << (prompt.messages().empty() ? "" : prompt.messages()[0].text.toStdString());
    EXPECT_TRUE(detail);
    EXPECT_TRUE(afterEsc);
    EXPECT_TRUE(afterQuarterEsc);
    QApplication::processEvents();
    ASSERT_TRUE(ledger);
    EXPECT_TRUE(ledger->isVisible());
    for (const auto* w : ledger->findChildren<frmVORMoviControlloEC*>()) EXPECT_FALSE(w->isVisible());
}

// F10 in the check is the main window's save: the row typed in the ledger beneath is
// stored, and the check stays open.
TEST_F(LedgerCheck, F10InTheCheckSavesTheLedgerBeneath) {
    openLedger();
    ASSERT_TRUE(ledger);
    const auto stored = [&] { return f.conto().scalar(QStringLiteral("SELECT count(*) FROM VOR_Movimenti")).toInt(); };
    ASSERT_EQ(stored(), 2);
    ledger->grdDataGrid1()->setFocus();
    for (const char* text : {"3", "3", "", "", "25", "", "", "", ""}) {
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : ledger->grdDataGrid1();
        QTest::keyClicks(at, QString::fromLatin1(text));
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : at, Qt::Key_Tab);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(ledger->bDaSalvare());
    ASSERT_TRUE(main->button(QStringLiteral("SALVA"))->isEnabled());

    bool open = false;
    int during = -1;
    fixture::onModal<frmVORMoviControlloEC>([&](frmVORMoviControlloEC& w) {
        QTest::keyClick(w.cmbComboD, Qt::Key_F10);
        open = w.isVisible();
        during = stored();
        w.close();
    });
    ledger->cmdControlloInput()->click();
    EXPECT_TRUE(open);
    EXPECT_EQ(during, 3);
    ASSERT_TRUE(ledger);
    EXPECT_FALSE(ledger->bDaSalvare());
    EXPECT_TRUE(prompt.messages().empty()) << prompt.messages()[0].text.toStdString();
}

// The preview of a printout asked for over the ledger belongs to the check, so the check's
// modality does not block it: the user works in it while the check stays open.
TEST_F(LedgerCheck, PreviewOfAPrintoutBelongsToTheModalCheck) {
    shell::setLaunchPause(0);
    openLedger();
    ASSERT_TRUE(ledger);

    bool shown = false, ownedByCheck = false;
    fixture::onModal<frmVORMoviControlloEC>([&](frmVORMoviControlloEC& w) {
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        fixture::onModal<frmVORElaborazioneStampa>([](frmVORElaborazioneStampa& c) {
            c.Option1[0]->click();
            c.cmdOK->click();
        });
        QTest::mouseClick(w.cmdStampa, Qt::LeftButton);
        report::ReportPreview* preview = fixture::nextPreview();
        shown = preview;
        for (QWidget* p = preview; p; p = p->parentWidget())
            if (p == &w) ownedByCheck = true;
        delete preview;
        w.close();
    });
    ledger->cmdControlloInput()->click();
    shell::setLaunchPause(std::nullopt);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ownedByCheck);
}

// The preview over the modal check opens with its frame inside the screen, asks before
// replacing a file and, "No" answered, stays; it closes with the check.
TEST_F(LedgerCheck, ThePreviewOverTheCheckKeepsTheFocusAndClosesWithIt) {
    shell::setLaunchPause(0);
    openLedger();
    ASSERT_TRUE(ledger);
    const QString existing = f.folder() + QStringLiteral("/esistente.pdf");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("gia' qui");
    }

    QPointer<report::ReportPreview> preview;
    QRect placed, area;
    bool shownAfter = false;
    QString asked;
    fixture::onModal<frmVORMoviControlloEC>([&](frmVORMoviControlloEC& w) {
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        fixture::onModal<frmVORElaborazioneStampa>([](frmVORElaborazioneStampa& c) {
            c.Option1[0]->click();
            c.cmdOK->click();
        });
        QTest::mouseClick(w.cmdStampa, Qt::LeftButton);
        preview = fixture::nextPreview();
        if (!preview) return;
        placed = preview->frameGeometry();
        area = preview->screen()->availableGeometry();
        preview->activateWindow();
        // With the program's own dialogs: the file chosen, then "No" to replacing it.
        prompt::setCurrent(nullptr);
        fixture::onModal<QFileDialog>([&](QFileDialog& d) {
            d.selectFile(existing);
            static_cast<QDialog&>(d).accept();
        });
        fixture::onModal<QMessageBox>([&](QMessageBox& box) {
            asked = box.text();
            box.button(QMessageBox::No)->click();
        });
        EXPECT_FALSE(preview->savePdf());
        prompt::setCurrent(&prompt);
        QApplication::processEvents();
        shownAfter = preview->isVisible();
        w.close();
    });
    ledger->cmdControlloInput()->click();
    shell::setLaunchPause(std::nullopt);
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(placed)) << placed.top() << " " << placed.bottom();
    EXPECT_EQ(asked, QStringLiteral("Il file %1 esiste già.\r\nSostituirlo?").arg(QDir::toNativeSeparators(existing)));
    EXPECT_TRUE(shownAfter);
    EXPECT_TRUE(preview.isNull() || !preview->isVisible());
}

// Esc with the movement detail closed leaves the check open and goes on to the main
// window's close of the active window, the ledger: the same as that close asked over the
// ledger itself, which offers no close verb and gets the toolbar's report. With the detail
// open Esc only closes the detail.
TEST_F(LedgerCheck, EscWithTheDetailClosedGoesOnToTheMainWindowsClose) {
    openLedger();
    ASSERT_TRUE(ledger);
    const auto boxes = [&] {
        QStringList seen;
        for (const auto& m : prompt.messages()) seen << m.title + u'|' + m.text;
        return seen;
    };
    ASSERT_TRUE(main->Fine());
    QApplication::processEvents();
    const QStringList overTheLedger = boxes();
    ASSERT_FALSE(overTheLedger.isEmpty());
    ASSERT_TRUE(ledger && ledger->isVisible());
    prompt.clear();

    bool detailOnly = false, stillOpen = false;
    QStringList atTheSecondEsc;
    fixture::onModal<frmVORMoviControlloEC>([&](frmVORMoviControlloEC& w) {
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(w.grdDataGrid1->setCurrentRow(1));
        emit w.grdDataGrid1->cellButtonClicked(1, 0);
        const bool detail = w.TDBGrid1->isVisible();
        QTest::keyClick(w.grdDataGrid1, Qt::Key_Escape);
        detailOnly = detail && w.isVisible() && !w.TDBGrid1->isVisible() && prompt.messages().empty();
        prompt.clear();
        QTest::keyClick(w.grdDataGrid1, Qt::Key_Escape);
        stillOpen = w.isVisible();
        atTheSecondEsc = boxes();
        w.reject();
    });
    ledger->cmdControlloInput()->click();
    EXPECT_TRUE(detailOnly);
    EXPECT_TRUE(stillOpen);
    // The main window's close acts on the ledger as Esc typed there does.
    EXPECT_EQ(atTheSecondEsc, overTheLedger);
    QApplication::processEvents();
    ASSERT_TRUE(ledger);
    EXPECT_TRUE(ledger->isVisible());
}

// Esc pressed while the check runs goes on to the main window's close as well; the run
// ends complete and the check stays open.
TEST_F(LedgerCheck, EscDuringARunGoesOnToTheMainWindowsClose) {
    openLedger();
    ASSERT_TRUE(ledger);
    ASSERT_TRUE(main->Fine());
    QApplication::processEvents();
    QStringList overTheLedger;
    for (const auto& m : prompt.messages()) overTheLedger << m.title + u'|' + m.text;
    ASSERT_FALSE(overTheLedger.isEmpty());
    prompt.clear();

    bool pressed = false, completo = false, stillOpen = false;
    QStringList duringTheRun;
    fixture::onModal<frmVORMoviControlloEC>([&](frmVORMoviControlloEC& w) {
        QObject::connect(w.ProgressBar1, &QProgressBar::valueChanged, &w, [&] {
            if (pressed) return;
            pressed = true;
            QTest::keyClick(&w, Qt::Key_Escape);
            for (const auto& m : prompt.messages()) duringTheRun << m.title + u'|' + m.text;
        });
        QTest::mouseClick(w.cmdOK, Qt::LeftButton);
        completo = w.risultato().completo;
        stillOpen = w.isVisible();
        w.reject();
    });
    ledger->cmdControlloInput()->click();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(duringTheRun, overTheLedger);
    EXPECT_TRUE(completo);
    EXPECT_TRUE(stillOpen);
    QApplication::processEvents();
    ASSERT_TRUE(ledger);
    EXPECT_TRUE(ledger->isVisible());
}

}  // namespace
