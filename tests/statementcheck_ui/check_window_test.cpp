// The statement check window as a user drives it: the quarter and tables offered, a
// run showing the staircase, the currency and divisor running it again, the details of
// a date, Esc closing the movement detail and then the window.

#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/golden.h"
#include "common/message_box.h"
#include "common/modal.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "elaboration/frmVORElaborazioneStampa.h"
#include "platform/clock.h"
#include "platform/report_preview.h"
#include "shell/report_launch.h"
#include "common/program_environment.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "shell/modVORRegistry.h"
#include "platform/settings.h"
#include "shell/window_frame.h"
#include "shell/window_outer.h"
#include "statementcheck/tabelle.h"
#include "statementcheck_ui/frmVORMoviControlloEC.h"
#include "support/ambiente.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>

#include <gtest/gtest.h>

namespace {

using fixture::d;

class CheckWindow : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        vb::setFixedToday(d(2024, 5, 17));
        shell::setLaunchPause(0);
        modVORMain::shared().sNomeDB = QStringLiteral("CONTO.MDB");
        support::Ambiente().setValutaLire(false);
        debito = f.addRateTable(fixture::Account, "DEBITO", {{d(2004, 1, 1), 10, 0}});
        f.addMovement({.booked = d(2004, 11, 15), .euro = 1000});
        f.addMovement({.booked = d(2005, 1, 20), .euro = 400, .segno = "A"});
        f.addMovement({.booked = d(2005, 1, 20), .euro = 100});
        f.addMovement({.booked = d(2005, 2, 2), .euro = 50});
        env.openAccount();
    }
    void TearDown() override {
        fixture::endWindowHandlers();
        w.reset();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (qobject_cast<report::ReportPreview*>(top)) delete top;
        env.closeAccount();
        support::Ambiente().setValutaLire(false);
        shell::setLaunchPause(std::nullopt);
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }
    void open() {
        w = std::make_unique<frmVORMoviControlloEC>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    void clickButton(int row, int col) {
        EXPECT_TRUE(w->grdDataGrid1->setCurrentRow(row));
        emit w->grdDataGrid1->cellButtonClicked(row, col);
    }

    fixture::FreshRegistry registry;
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompt;
    prompt::ScriptedPrompt::Installer installer{prompt};
    std::unique_ptr<frmVORMoviControlloEC> w;
    int debito = 0;

    // "&Stampa" with the chooser's option; the preview's text, empty when none opened.
    QString print(int option, const QString& name) {
        bool summariesOffered = false;
        fixture::onModal<frmVORElaborazioneStampa>([&](frmVORElaborazioneStampa& c) {
            summariesOffered = c.Option1[2]->isEnabled() && c.Option1[3]->isEnabled();
            c.Option1[std::size_t(option)]->click();
            c.cmdOK->click();
        });
        QTest::mouseClick(w->cmdStampa, Qt::LeftButton);
        EXPECT_TRUE(summariesOffered);
        report::ReportPreview* preview = fixture::nextPreview();
        if (!preview) return {};
        const QString pdf = f.folder() + QLatin1Char('/') + name + QStringLiteral(".pdf");
        const bool written = preview->document().writePdf(pdf);
        delete preview;
        return written ? fixture::pdfText(pdf) : QString();
    }
};

// Opened over a window in a corner of the screen, as the ledger opens it, the check is
// centred on the screen from its first showing.
TEST_F(CheckWindow, CentredOnTheScreenAtLoad) {
    QWidget opener;
    opener.setGeometry(0, 0, 300, 200);
    opener.show();
    w = std::make_unique<frmVORMoviControlloEC>(&opener);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const QRect screen = w->screen()->geometry();
    EXPECT_TRUE(screen.contains(w->frameGeometry()));
    const QPoint off = w->frameGeometry().center() - screen.center();
    EXPECT_LE(std::max(std::abs(off.x()), std::abs(off.y())), 2) << off.x() << "," << off.y();
    w.reset();  // before the window it was opened over
}

// Grey with blue text, the divisors two by two; rate tables that cannot be read leave their lists empty with a
// box that ends on its operation text, and the quarters still load.
TEST_F(CheckWindow, LooksAndTheTablesBox) {
    f.conto().exec(QStringLiteral("DROP TABLE VOR_InteressiT"));
    open();
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_EQ(w->Check1->palette().color(QPalette::WindowText), QColor(Qt::blue));
    // The divisors two by two: "1" and "10" over "100" and "1000".
    const auto at = [&](int i) { return w->Option2[std::size_t(i)]->geometry().topLeft(); };
    EXPECT_EQ(at(0).y(), at(1).y());
    EXPECT_LT(at(0).x(), at(1).x());
    EXPECT_EQ(at(2).x(), at(0).x());
    EXPECT_GT(at(2).y(), at(0).y());
    EXPECT_EQ(at(3), QPoint(at(1).x(), at(2).y()));
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0], QStringLiteral("Errore: "),
                                    QStringLiteral("\r\nOperazione: Caricamento Tabelle Tassi ")));
    EXPECT_EQ(w->cmbComboD->count(), 0);
    EXPECT_EQ(w->cmbTrimestre->count(), 2);
}

// The heading's controls at their design places, in the window's Tahoma, each caption
// whole; the print button beside them. The staircase 30 twips under the heading, as wide
// as its columns and never narrower than the heading.
TEST_F(CheckWindow, HeadingControlsStandAtTheirDesignPlaces) {
    using modVORComune::toPixels;
    // The design's places on the window: the heading starts at the window's top, its
    // controls 60 twips higher in it, as the design's heading stands 60 twips above.
    const auto px = [](int left, int top, int width, int height) {
        return QRect(toPixels(left), toPixels(top - 60), toPixels(width), toPixels(height));
    };
    open();
    EXPECT_EQ(w->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(w->font().pointSizeF(), 8.25);
    EXPECT_EQ(w->frmTestata->geometry(), QRect(0, 0, toPixels(11895 + 1215), toPixels(975)));
    EXPECT_EQ(shell::outerSize(w.get()).width(), w->frmTestata->width() + toPixels(100));  // borders included
    const struct {
        const char* name;
        QWidget* control;
        QRect place;
    } fixed[] = {
        {"cmdOK", w->cmdOK, px(30, 120, 1185, 795)},
        {"cmbTrimestre", w->cmbTrimestre, px(4350, 585, 945, 315)},
        {"cmbComboD", w->cmbComboD, px(6600, 225, 4575, 315)},
        {"cmbComboC", w->cmbComboC, px(6600, 585, 4575, 315)},
        {"ProgressBar1", w->ProgressBar1, px(6630, 585, 4275, 315)},
        {"lblElaborati", w->lblElaborati, px(11160, 585, 675, 315)},
        {"divisor frame", w->Option2[0]->parentWidget(), px(1230, 120, 1365, 795)},
        {"currency frame", w->Option1[0]->parentWidget(), px(2610, 120, 855, 795)},
        {"cmdStampa", w->cmdStampa, px(11895, 120, 1185, 795)},
    };
    for (const auto& c : fixed) EXPECT_EQ(c.control->geometry(), c.place) << c.name;
    EXPECT_EQ(w->Option2[3]->geometry().topLeft(), QPoint(toPixels(660), toPixels(480)));
    // The currency options at their places in the heading, inside their frame.
    EXPECT_EQ(w->Option1[1]->geometry().topLeft(), QPoint(toPixels(2700 - 2610), toPixels(300 - 120)));
    EXPECT_EQ(w->Option1[0]->geometry().topLeft(), QPoint(toPixels(2700 - 2610), toPixels(600 - 120)));
    // Two lines in its design box, widened to its caption short of the lists' labels.
    EXPECT_EQ(w->Check1->geometry().topLeft(), px(3510, 150, 0, 0).topLeft());
    EXPECT_EQ(w->Check1->height(), toPixels(375));
    EXPECT_LT(w->Check1->geometry().right(), toPixels(5490));
    for (QWidget* c : w->frmTestata->findChildren<QWidget*>()) {
        const QString text = c->property("text").toString();
        if (qobject_cast<QPushButton*>(c)) {  // each line of the caption beside the margins
            for (const QString& line : text.split(QLatin1Char('\n')))
                EXPECT_LE(c->fontMetrics().horizontalAdvance(QString(line).remove(QLatin1Char('&'))) + 8, c->width())
                    << line.toStdString();
            continue;
        }
        if (!qobject_cast<QLabel*>(c) && !qobject_cast<QAbstractButton*>(c)) continue;
        EXPECT_LE(c->sizeHint().width(), c->width()) << text.toStdString();
    }
    // Only one currency at a time, whatever the divisor.
    QTest::mouseClick(w->Option1[0], Qt::LeftButton);
    EXPECT_FALSE(w->Option1[1]->isChecked());
    EXPECT_TRUE(w->Option2[2]->isChecked());
    ASSERT_TRUE(w->grdDataGrid1->isVisible());
    EXPECT_EQ(w->grdDataGrid1->geometry().topLeft(), QPoint(0, toPixels(975) + toPixels(30)));
    EXPECT_EQ(w->grdDataGrid1->width(), shell::outerSize(w.get()).width() - toPixels(100));
    EXPECT_GE(shell::outerSize(w.get()).width(), w->frmTestata->width() + toPixels(100));
}

// The hourglass stands over the window while the quarter's movements are copied and is
// gone when the run ends, also after the box of an empty quarter. The bar lies over the
// credit list, the heading keeping its height.
TEST_F(CheckWindow, TheHourglassAndTheBarWhileTheCheckRuns) {
    open();
    int attesa = 0, fuori = 0;
    const int testata = w->frmTestata->height();
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w.get(), [&] {
        if (QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor) ++attesa;
        if (!w->cmbComboC->geometry().contains(w->ProgressBar1->geometry()) || w->frmTestata->height() != testata) ++fuori;
    });
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultato().completo);
    EXPECT_GT(attesa, 0);
    EXPECT_EQ(fuori, 0);
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    w->cmbTrimestre->setCurrentText(QStringLiteral("2/2005"));  // typed: no movement in it
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_FALSE(prompt.messages().empty());
    EXPECT_EQ(fixture::shown(prompt.messages().back()),
              fixture::shown(prompt::Icon::Information, prompt::Buttons::OK, QStringLiteral("VOR"),
                             QStringLiteral("Nessun Movimento Estratto nel Trimestre 2/2005\r\nElaborazione Impossibile")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Each row of the numbers pass is shown on the bar: the window yields after every row.
TEST_F(CheckWindow, TheBarIsRepaintedAfterEveryRowOfTheNumbersPass) {
    open();
    std::set<std::pair<int, int>> mostrati;  // value, maximum, when the loop ran
    QTimer spia;
    QObject::connect(&spia, &QTimer::timeout, w.get(), [&] {
        if (w->ProgressBar1->isVisible()) mostrati.emplace(w->ProgressBar1->value(), w->ProgressBar1->maximum());
    });
    spia.start(0);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    spia.stop();
    ASSERT_TRUE(w->risultato().completo);
    const int righe = int(w->risultato().scalare.size()) - 1;  // the totals row is not counted
    ASSERT_GT(righe, 2);
    for (int i = 1; i <= righe; ++i) EXPECT_TRUE(mostrati.count({i, righe})) << "row " << i << " of " << righe;
}

TEST_F(CheckWindow, RunDetailsKeysAndShowingAgain) {
    open();
    EXPECT_EQ(w->windowTitle(), "VOR - Controllo Estratto Conto");
    ASSERT_EQ(w->cmbTrimestre->count(), 2);  // 4/2004, 1/2005
    EXPECT_EQ(w->cmbTrimestre->currentText(), "1/2005");
    EXPECT_EQ(w->cmbComboD->itemText(0), "Nessuna Tabella");
    EXPECT_FALSE(w->grdDataGrid1->isVisible());
    EXPECT_FALSE(w->cmdStampa->isEnabled());

    w->cmbComboD->setCurrentIndex(1);
    w->move(3, 4);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultato().completo) << (prompt.messages().empty() ? "" : prompt.messages()[0].text.toStdString());
    // The staircase shown, the window is centred on the screen at its new width.
    const QRect screen = w->screen()->geometry();
    ASSERT_LE(w->width(), screen.width());
    const QPoint off = w->frameGeometry().center() - screen.center();
    EXPECT_LE(std::max(std::abs(off.x()), std::abs(off.y())), 2) << off.x() << "," << off.y();
    EXPECT_TRUE(w->grdDataGrid1->isVisible());
    EXPECT_TRUE(w->cmdStampa->isEnabled());
    EXPECT_EQ(w->lblElaborati->text(), "3");
    EXPECT_FALSE(w->grdDataGrid1->isColumnHidden(2));  // Euro balance
    EXPECT_TRUE(w->grdDataGrid1->isColumnHidden(1));
    EXPECT_FALSE(w->grdDataGrid1->isColumnHidden(12));  // a debit table
    EXPECT_TRUE(w->grdDataGrid1->isColumnHidden(15));   // no credit table

    // "Lira" and the divisor run the check again.
    QTest::mouseClick(w->Option1[0], Qt::LeftButton);
    EXPECT_TRUE(w->lire());
    EXPECT_FALSE(w->grdDataGrid1->isColumnHidden(1));
    const double numeri100 = w->risultato().scalare.back().day[engine::Day::XXX_VENumeriD];
    QTest::mouseClick(w->Option2[3], Qt::LeftButton);
    EXPECT_EQ(w->divisore(), 1000);
    EXPECT_NEAR(w->risultato().scalare.back().day[engine::Day::XXX_VENumeriD] * 10, numeri100, 1e-6);

    // 31/12/2004, 20/01/2005, 02/02/2005, 31/03/2005, TOTALI: the date button of 20/01.
    clickButton(1, 0);
    EXPECT_TRUE(w->TDBGrid1->isVisible());
    EXPECT_EQ(w->TDBGrid1->workArea()->recordCount(), 4);
    clickButton(1, 12);  // closes the movement detail only
    EXPECT_FALSE(w->TDBGrid1->isVisible());
    clickButton(1, 12);
    EXPECT_TRUE(w->TDBGrid3->isVisible());
    clickButton(1, 0);
    ASSERT_TRUE(w->TDBGrid1->isVisible());

    // Esc closes the movement detail, whichever control has the key; then it goes to the
    // main window's close, which with no main window leaves the check open, as F10 does.
    // The close box closes it, the band detail with it.
    QTest::keyClick(w->cmbComboD, Qt::Key_F10);
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w->grdDataGrid1, Qt::Key_Escape);
    EXPECT_FALSE(w->TDBGrid1->isVisible());
    EXPECT_TRUE(w->TDBGrid3->isVisible());
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w->cmbTrimestre->lineEdit(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    w->close();
    EXPECT_FALSE(w->isVisible());

    // Shown again: "Lira" kept and run at once, the divisor back to 100.
    w->show();
    EXPECT_TRUE(w->Option1[0]->isChecked());
    EXPECT_EQ(w->divisore(), 100);
    EXPECT_TRUE(w->Option2[2]->isChecked());
    EXPECT_TRUE(w->risultato().completo);
    EXPECT_TRUE(prompt.messages().empty());
}

// The tables of a run are kept under the database's own key when it exists; a key never
// created stays so and keeps nothing.
TEST_F(CheckWindow, TheTablesChosenAreKeptUnderAnExistingKeyOnly) {
    const QString chiave = QStringLiteral("SOFTWARE\\VOR\\CONTO.MDB");
    registry::Key key;
    open();
    w->cmbComboD->setCurrentIndex(1);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultato().completo);
    EXPECT_NE(registry::openKey(registry::HKEY_CURRENT_USER, chiave, key), registry::Success);
    EXPECT_EQ(controlloec::leggiScelte("CONTO.MDB").debito, 0);

    modVORRegistry::Reg_CreaChiave(chiave, modVORRegistry::HKEY_CURRENT_USER);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    EXPECT_EQ(controlloec::leggiScelte("CONTO.MDB").debito, debito);
    EXPECT_EQ(controlloec::leggiScelte("CONTO.MDB").credito, 0);  // "Nessuna Tabella"
    w->close();
    w->show();
    EXPECT_EQ(w->cmbComboD->currentIndex(), 1);
}

// The details open beside the clicked row: under it, or above it when they would pass the
// staircase's bottom (the movements covering the row, the bands ending at its top).
TEST_F(CheckWindow, DetailsPlacedByTheClickedRow) {
    for (int i = 0; i < 9; ++i) f.addMovement({.booked = d(2005, 3, 10), .euro = 10.0 + i});
    open();
    w->cmbComboD->setCurrentIndex(1);
    w->Check1->setChecked(true);  // a row a day: the staircase scrolls
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultato().completo);
    grid::DataGrid* g = w->grdDataGrid1;
    const int gennaio20 = 20, marzo10 = 69;  // rows from 31/12/2004
    const auto scroll = [&](int row, QAbstractItemView::ScrollHint hint) {
        g->scrollTo(g->model()->index(row, 0), hint);
        QApplication::processEvents();
        const QRect r = g->rowRect(row);
        EXPECT_FALSE(r.isEmpty());
        return r.translated(g->pos());
    };

    QRect riga = scroll(gennaio20, QAbstractItemView::PositionAtTop);
    clickButton(gennaio20, 0);
    ASSERT_TRUE(w->TDBGrid1->isVisible());
    EXPECT_EQ(w->TDBGrid1->y(), riga.bottom() + 1);
    EXPECT_EQ(w->TDBGrid1->x(), g->x() + w->TDBGrid1->columnWidth(0) + modVORComune::toPixels(100));
    const int dueMovimenti = w->TDBGrid1->height();
    clickButton(gennaio20, 12);  // closes it
    clickButton(gennaio20, 12);
    ASSERT_TRUE(w->TDBGrid3->isVisible());
    EXPECT_EQ(w->TDBGrid3->geometry().topLeft(), QPoint(g->x() + g->columnWidth(0), riga.bottom() + 1));
    EXPECT_EQ(w->TDBGrid3D->caption(), "Interessi Debitore");
    EXPECT_EQ(w->TDBGrid3C->caption(), "Interessi Creditore");
    EXPECT_EQ(w->TDBGrid3D->workArea()->recordCount(), 1);  // band 1 alone: no total line
    EXPECT_FALSE(w->TDBGrid3D->isColumnHidden(1));          // its Euro limit
    EXPECT_TRUE(w->TDBGrid3D->isColumnHidden(2));
    clickButton(gennaio20, 15);

    riga = scroll(gennaio20, QAbstractItemView::PositionAtBottom);
    clickButton(gennaio20, 0);
    EXPECT_EQ(w->TDBGrid1->geometry().bottom(), riga.bottom());
    clickButton(gennaio20, 0);
    clickButton(gennaio20, 15);
    EXPECT_EQ(w->TDBGrid3->geometry().bottom(), riga.top() - 1);
    clickButton(gennaio20, 15);

    // Nine movements on a date: the height of eight.
    scroll(marzo10, QAbstractItemView::PositionAtTop);
    clickButton(marzo10, 0);
    ASSERT_TRUE(w->TDBGrid1->isVisible());
    EXPECT_EQ(w->TDBGrid1->workArea()->recordCount(), 11);
    EXPECT_EQ(w->TDBGrid1->height() - dueMovimenti, 6 * riga.height());
}

// A detail shows the run it was built from: every new run (the command, the divisor, the
// currency) closes both, so no figure of the run before stands beside the new staircase.
TEST_F(CheckWindow, ANewRunClosesTheDetailsOfTheRunBefore) {
    open();
    w->cmbComboD->setCurrentIndex(1);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultato().completo);
    const auto openBoth = [&] {
        clickButton(1, 12);  // 20/01/2005: the bands, then the movements in front
        clickButton(1, 0);
        return w->TDBGrid1->isVisible() && w->TDBGrid3->isVisible();
    };
    struct Case {
        const char* run;
        std::function<void()> start;
    };
    const Case cases[] = {
        {"the command", [&] { QTest::mouseClick(w->cmdOK, Qt::LeftButton); }},
        {"divisor 1000", [&] { QTest::mouseClick(w->Option2[3], Qt::LeftButton); }},
        {"Lira", [&] { QTest::mouseClick(w->Option1[0], Qt::LeftButton); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        ASSERT_TRUE(openBoth());
        c.start();
        ASSERT_TRUE(w->risultato().completo);
        EXPECT_FALSE(w->TDBGrid1->isVisible());
        EXPECT_FALSE(w->TDBGrid3->isVisible());
    }
    // Within one run a detail stays open while the user moves to another row.
    ASSERT_TRUE(openBoth());
    EXPECT_TRUE(w->grdDataGrid1->setCurrentRow(2));
    EXPECT_TRUE(w->TDBGrid1->isVisible());
    EXPECT_TRUE(w->TDBGrid3->isVisible());
}

// The choices of the heading show the focus in the program's colours and Enter moves on
// from them; the run command takes the colours away.
TEST_F(CheckWindow, FocusColoursAndEnter) {
    open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const QColor evidenza = QColor::fromRgb(QRgb(support::Ambiente().FocusColore1()));
    const QColor normale = w->cmbComboC->palette().color(QPalette::Base);
    w->cmbTrimestre->setFocus();
    EXPECT_EQ(w->cmbTrimestre->palette().color(QPalette::Base), evidenza);

    QTest::keyClick(w->cmbTrimestre->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->cmbComboD);
    EXPECT_EQ(w->cmbTrimestre->count(), 2);  // the label is not added to the list
    EXPECT_EQ(w->cmbComboD->palette().color(QPalette::Button), evidenza);  // a list shows it as a button
    EXPECT_EQ(w->cmbTrimestre->palette().color(QPalette::Base), normale);
    QTest::keyClick(w->cmbComboD, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->cmbComboC);

    w->Option2[0]->setFocus();
    EXPECT_EQ(w->Option2[0]->palette().color(QPalette::Base), evidenza);
    QTest::keyClick(w->Option2[0], Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), w->Option2[0]);
    EXPECT_EQ(w->divisore(), 100);  // moved on, not chosen

    w->cmbComboC->setFocus();
    w->cmdOK->setFocus();
    EXPECT_EQ(w->cmbComboC->palette().color(QPalette::Base), normale);
    EXPECT_FALSE(w->risultato().completo);  // Enter ran nothing
}

// The currency verb takes the program's currency for the staircase and its columns; the
// options stay as the user left them.
TEST_F(CheckWindow, ValutaFollowsTheProgram) {
    open();
    w->Valuta();  // before a run: nothing to show
    EXPECT_FALSE(w->grdDataGrid1->isVisible());
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_TRUE(w->risultato().completo);
    support::Ambiente().setValutaLire(true);
    w->Valuta();
    EXPECT_TRUE(w->lire());
    EXPECT_TRUE(w->Option1[1]->isChecked());
    EXPECT_FALSE(w->grdDataGrid1->isColumnHidden(1));
    EXPECT_TRUE(w->grdDataGrid1->isColumnHidden(2));
    EXPECT_EQ(w->grdDataGrid1->column(6).mask, "##,###,##0.00");
    EXPECT_EQ(w->grdDataGrid1->column(13).mask, "##,###,##0.0000");
    EXPECT_TRUE(w->grdDataGrid1->isVisible());
}

// A printout whose rows cannot be written: message 2025 names it, and no report starts.
// The two summaries, offered by the chooser, write nothing and say nothing.
TEST_F(CheckWindow, APrintoutThatCannotBeWrittenIsNamedAndStartsNoReport) {
    open();
    QTest::mouseClick(w->Option2[3], Qt::LeftButton);
    ASSERT_TRUE(w->risultato().completo);
    f.conto().exec(QStringLiteral("DROP TABLE VOR_Elaborazione"));
    const struct {
        int option;
        const char* text;
    } cases[] = {
        {0, "Si è verificato un errore in frmVORMoviControlloEC.Stampa Sintetica \r\nErrore: 80040E14\r\n"},
        {1, "Si è verificato un errore in frmVORMoviControlloEC.Stampa Analitica \r\nErrore: 80040E14\r\n"},
        {2, nullptr},
        {3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        prompt.clear();
        EXPECT_TRUE(print(c.option, QStringLiteral("nessuna")).isEmpty());
        if (!c.text) {
            EXPECT_TRUE(prompt.messages().empty());
            continue;
        }
        ASSERT_EQ(prompt.messages().size(), 1u);
        EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Critical);
        EXPECT_EQ(prompt.messages()[0].buttons, prompt::Buttons::OK);
        EXPECT_EQ(prompt.messages()[0].title, "VOR");
        EXPECT_EQ(prompt.messages()[0].text.toStdString(),
                  std::string(c.text) + "no such table: VOR_Elaborazione\nIstruzione: DELETE FROM VOR_Elaborazione");
    }
}

// Both printouts from the window to PDF, in the currency the program shows whatever the
// window's own option; the heading names the currency and the divisor, and no amount is cut.
TEST_F(CheckWindow, PrintoutsToPdf) {
    open();
    QTest::mouseClick(w->Option2[3], Qt::LeftButton);
    struct Case {
        bool lire;  // the program's; the window shows the other currency
        const char* currency;
        const char* debit;    // the movement of 15/11/2004 opening the quarter
        const char* balance;  // 20/01: -1,000 + 400 - 100
    } cases[] = {{true, "Lire", "1.936.270", "-1.355.389"}, {false, "Euro", "1.000,00", "-700,00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currency);
        support::Ambiente().setValutaLire(c.lire);
        QTest::mouseClick(w->Option1[c.lire ? 1 : 0], Qt::LeftButton);  // runs the check again
        ASSERT_TRUE(w->risultato().completo);
        ASSERT_EQ(w->lire(), !c.lire);
        // After each printout the staircase stands on its first row.
        EXPECT_TRUE(w->grdDataGrid1->setCurrentRow(2));
        const QString sintetica = print(0, "sintetica");
        EXPECT_EQ(w->grdDataGrid1->currentRow(), 0);
        EXPECT_TRUE(w->grdDataGrid1->setCurrentRow(2));
        EXPECT_TRUE(sintetica.contains("Controllo Estratto Conto - Scalare Sintetico")) << sintetica.toStdString();
        EXPECT_TRUE(sintetica.contains(c.debit)) << sintetica.toStdString();
        const QString analitica = print(1, "analitica");
        EXPECT_EQ(w->grdDataGrid1->currentRow(), 0);
        EXPECT_TRUE(analitica.contains("Scalare Analitico")) << analitica.toStdString();
        EXPECT_TRUE(analitica.contains("SALDO INIZIALE")) << analitica.toStdString();
        EXPECT_TRUE(analitica.contains(c.balance)) << analitica.toStdString();
        for (const QString& text : {sintetica, analitica}) {
            const QStringList lines = fixture::simplifiedLines(text);
            const qsizetype heading =
                lines.indexOf(QStringLiteral("Importi in %1 - Numeri divisi per 1000").arg(c.currency));
            ASSERT_GT(heading, 0) << text.toStdString();
            EXPECT_TRUE(lines.value(heading + 1).startsWith("Data Valuta")) << text.toStdString();
            // The launcher is handed the group, the date and the divisor only: no period.
            EXPECT_FALSE(text.contains("Periodo dal")) << text.toStdString();
            EXPECT_FALSE(text.contains("Trimestre 1/2005")) << text.toStdString();
            EXPECT_FALSE(text.contains("Rapporto")) << text.toStdString();
            EXPECT_FALSE(text.contains(".RPT")) << text.toStdString();
            EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        }
    }
}

// Every quarter from the first booking's to the last's, the last selected.
TEST_F(CheckWindow, TheQuartersFromTheFirstBookingToTheLast) {
    f.addMovement({.booked = d(2006, 2, 2), .euro = 5});
    open();
    QStringList got;
    for (int i = 0; i < w->cmbTrimestre->count(); ++i) got << w->cmbTrimestre->itemText(i);
    EXPECT_EQ(got, (QStringList{"4/2004", "1/2005", "2/2005", "3/2005", "4/2005", "1/2006"}));
    EXPECT_EQ(w->cmbTrimestre->currentText(), QStringLiteral("1/2006"));
}

// A stored table that is no longer active selects "Nessuna Tabella" and the next run
// stores 0; with no table either side no rate or interest column shows and the window
// keeps at least the heading's width and 100 twips. "Lira" before any run runs at once.
TEST_F(CheckWindow, AStaleTableIdAndNoTables) {
    const QString chiave = QStringLiteral("SOFTWARE\\VOR\\CONTO.MDB");
    modVORRegistry::Reg_CreaChiave(chiave, modVORRegistry::HKEY_CURRENT_USER);
    modVORRegistry::Reg_Scrivi(chiave, QLatin1String(controlloec::kValoreDebito), debito, modVORRegistry::REG_DWORD,
                               modVORRegistry::HKEY_CURRENT_USER);
    f.conto().exec(QStringLiteral("UPDATE VOR_InteressiT SET Attivo = 0 WHERE TIN_ID = ?"), {debito});
    open();
    EXPECT_EQ(w->cmbComboD->currentIndex(), 0);
    EXPECT_EQ(w->cmbComboD->count(), 1);
    QTest::mouseClick(w->Option1[0], Qt::LeftButton);
    ASSERT_TRUE(w->risultato().completo);
    EXPECT_TRUE(w->grdDataGrid1->isVisible());
    EXPECT_FALSE(w->grdDataGrid1->isColumnHidden(1));  // Lire balance
    for (int c = 12; c < 18; ++c) EXPECT_TRUE(w->grdDataGrid1->isColumnHidden(c)) << c;
    using modVORComune::toTwips;
    EXPECT_GE(toTwips(shell::outerSize(w.get()).width()), toTwips(w->frmTestata->width()) + 100 - 15);
    EXPECT_EQ(controlloec::leggiScelte("CONTO.MDB").debito, 0);
}

// A listed quarter without a movement of its own: the extraction says so, the staircase
// stays hidden, and the tables chosen are stored all the same.
TEST_F(CheckWindow, AnEmptyQuarterStoresTheTablesAndShowsNoStaircase) {
    f.addMovement({.booked = d(2005, 10, 3), .euro = 5});
    const QString chiave = QStringLiteral("SOFTWARE\\VOR\\CONTO.MDB");
    modVORRegistry::Reg_CreaChiave(chiave, modVORRegistry::HKEY_CURRENT_USER);
    open();
    w->cmbTrimestre->setCurrentText(QStringLiteral("2/2005"));
    w->cmbComboD->setCurrentIndex(1);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    EXPECT_FALSE(w->risultato().completo);
    EXPECT_FALSE(w->grdDataGrid1->isVisible());
    EXPECT_FALSE(prompt.messages().empty());
    EXPECT_TRUE(w->frmTestata->isEnabled());
    EXPECT_EQ(controlloec::leggiScelte("CONTO.MDB").debito, debito);
}

// The window's close is refused while a run goes on.
TEST_F(CheckWindow, ClosingIsRefusedDuringARun) {
    open();
    bool closedDuring = true, seen = false;
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, w.get(), [&](int) {
        if (seen) return;
        seen = true;
        closedDuring = w->close();
    });
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(closedDuring);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->risultato().completo);
}

// An account without movements: the information box, then the window closes, nothing stored.
TEST_F(CheckWindow, AnAccountWithoutMovementsClosesWithItsBox) {
    const QString chiave = QStringLiteral("SOFTWARE\\VOR\\CONTO.MDB");
    modVORRegistry::Reg_CreaChiave(chiave, modVORRegistry::HKEY_CURRENT_USER);
    f.conto().exec(QStringLiteral("DELETE FROM VOR_Movimenti"));
    w = std::make_unique<frmVORMoviControlloEC>();
    w->show();
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 2000);
    ASSERT_EQ(prompt.messages().size(), 1u);
    const prompt::ScriptedPrompt::Call box = prompt.messages()[0];
    EXPECT_EQ(box.icon, prompt::Icon::Information);
    EXPECT_EQ(box.title, QStringLiteral("VOR"));
    EXPECT_EQ(box.text, QStringLiteral("Nessun Movimento Estratto - Controllo Impossibile"));
    registry::Key key;
    ASSERT_EQ(registry::openKey(registry::HKEY_CURRENT_USER, chiave, key), registry::Success);
    registry::Value v;
    EXPECT_NE(registry::queryValue(key, QLatin1String(controlloec::kValoreDebito), v), registry::Success);
}

}  // namespace
