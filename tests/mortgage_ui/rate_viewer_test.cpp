/*
 * Drives the mortgage rate viewer window through its own widgets and checks which interest series
 * it shows, which boxes it raises, what it prints and how it lays out its grid. The fixture writes
 * three series to the internal database before each test, and the tests open the viewer on one of
 * them by number. They then pick entries in the combo box, activate the window, and read the
 * results back from the grid's work area. Boxes go to a scripted prompt that records them, so a
 * test can count them and compare their text.
 */
#include "common/launcher_setup.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "mortgage/frmZELInteressi.h"

#include "platform/db.h"
#include "shell/modVORComune.h"
#include "platform/grid.h"
#include "platform/workarea.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QHeaderView>
#include <QMessageBox>
#include <QTest>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

vb::Date d(int y, int m, int day) { return vb::Date::fromYmd(y, m, day); }

// The launcher environment is a member, so it is already built when SetUp asks for the internal
// connection. The three series cover the cases the tests need: two with rows and one with a header
// only.
struct RateViewer : ::testing::Test {
    fixture::LauncherSetup env;
    db::Connection& interno() { return *support::Ambiente().ConnInterno(); }
    // Writes one header and its rows, and returns the header's id. The id is read back as the
    // highest TIN_ID, so it is the new header's only while ids grow and nothing else inserts in
    // between. An empty list leaves a header without rows, as the six-month series needs.
    long addSeries(const char* code, const char* description, std::vector<std::pair<vb::Date, double>> rows) {
        interno().exec(QStringLiteral("INSERT INTO VOR_InteressiT (Codice, Descrizione, Attivo, TIN_Tipo) VALUES (?, ?, 1, 0)"),
                       {QString::fromLatin1(code), QString::fromLatin1(description)});
        const long id = static_cast<long>(interno().scalar(QStringLiteral("SELECT max(TIN_ID) FROM VOR_InteressiT")).toLongLong());
        for (const auto& [from, rate] : rows)
            interno().exec(QStringLiteral("INSERT INTO VOR_InteressiR (TIR_IDTestata, TIR_DataRuriridomento, TIR_PInteresse) "
                                          "VALUES (?, ?, ?)"),
                           {static_cast<long long>(id), from, rate});
        return id;
    }
    long m1 = 0, m3 = 0, m6 = 0;
    void SetUp() override {
        // Written out of date order: the viewer shows them in order.
        m1 = addSeries("TASSO_12", "Tassi EuRibor 1 mese (coef. 365)", {{d(2001, 2, 1), 4.5}, {d(2001, 1, 1), 4.75}});
        m3 = addSeries("TASSO_14", "Tassi EuRibor 3 mesi (coef. 365)",
                       {{d(2013, 11, 1), 0.226}, {d(1999, 1, 1), 3.2}, {d(2006, 6, 1), 2.9}});
        m6 = addSeries("TASSO_15", "Tassi EuRibor 6 mesi (coef. 365)", {});
    }
    // Elaborazione has to be set before the activation, since that is when the matching entry is
    // selected and read. Form_Activate is called directly, so the tests that use this do not have
    // to wait for the window system to activate the window.
    std::unique_ptr<frmZELInteressi> open(int elaborazione) {
        auto w = std::make_unique<frmZELInteressi>();
        w->Elaborazione = static_cast<std::int16_t>(elaborazione);
        w->show();
        w->Form_Activate();
        return w;
    }
    // Turns each row into one string, such as "01/06/2006 2.9 1/6/2006": date, rate, then the day,
    // month and year columns. Positions count from 0, and the work area is left on its last row
    // afterwards.
    static QStringList shown(frmZELInteressi& w) {
        QStringList out;
        const auto& area = w.TDBGrid1()->workArea();
        for (int i = 0; i < area->recordCount(); ++i) {
            area->setAbsolutePosition(i);
            out << area->value(QStringLiteral("Data")).toDate().toString() + QLatin1Char(' ') +
                       QString::number(area->value(QStringLiteral("Tasso")).toDouble(), 'g', 6) +
                       QStringLiteral(" %1/%2/%3")
                           .arg(area->value(QStringLiteral("Giorno")).toInt())
                           .arg(area->value(QStringLiteral("Mese")).toInt())
                           .arg(area->value(QStringLiteral("Anno")).toInt());
        }
        return out;
    }
    // Setting the index from code does not make a QComboBox emit activated, which it keeps for a
    // user's choice, so the signal is emitted by hand.
    void choose(frmZELInteressi& w, int index) {
        w.cmbTipoMutuo()->setCurrentIndex(index);
        emit w.cmbTipoMutuo()->activated(index);
    }
    // Empty when no box has been recorded, so it can be called without checking first.
    QString lastText() const { return env.scripted.calls().empty() ? QString() : env.scripted.calls().back().text; }
};

// In rising date order, although SetUp writes 2013, then 1999, then 2006.
const QStringList kThreeMonths = {QStringLiteral("01/01/1999 3.2 1/1/1999"), QStringLiteral("01/06/2006 2.9 1/6/2006"),
                                  QStringLiteral("01/11/2013 0.226 1/11/2013")};

}  // namespace

// An Elaborazione of -1 selects no entry, leaves the grid empty and printing disabled; 1 selects
// the three-month series and enables printing.
TEST_F(RateViewer, OpensOnTheSeriesOfTheMortgageType) {
    auto fixed = open(-1);
    EXPECT_EQ(fixed->cmbTipoMutuo()->currentIndex(), -1);
    EXPECT_TRUE(shown(*fixed).isEmpty());
    EXPECT_FALSE(fixed->cmdStampa()->isEnabled());

    auto w = open(1);
    EXPECT_EQ(shown(*w), kThreeMonths);
    EXPECT_EQ(w->Label1()->text(), QStringLiteral("Tassi EuRibor 3 mesi (coef. 365)"));
    EXPECT_EQ(w->headerId(), m3);
    EXPECT_TRUE(w->cmdStampa()->isEnabled());

    // Each activation selects the opener's entry again.
    choose(*w, 0);
    EXPECT_EQ(shown(*w).size(), 2);
    w->Form_Activate();
    EXPECT_EQ(w->cmbTipoMutuo()->currentIndex(), 1);
    EXPECT_EQ(shown(*w), kThreeMonths);
    EXPECT_TRUE(env.scripted.calls().empty());
}

// Back from another window the viewer is activated again and selects the opener's
// entry; back from a box it is not, whether the box is a read's (an empty series would
// show its box again at every close) or another's (a print's failure).
TEST_F(RateViewer, AnActivationAfterAWindowNotAfterABox) {
    auto w = open(1);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::qWait(20);
    // The viewer is opened on entry 1. In the last row the user moves to 0 and a plain dialog
    // brings back 1; with a message box the chosen 2 or 0 stays.
    const struct {
        bool box;
        int chosen;  // the entry the user chose
        int entry;   // the entry shown after the return
        bool readBox;
    } cases[] = {{true, 2, 2, true}, {true, 0, 0, false}, {false, 0, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box << " " << c.chosen);
        // Clearing here makes the count below cover this choice alone.
        env.scripted.clear();
        choose(*w, c.chosen);
        EXPECT_EQ(env.scripted.messages().size(), c.readBox ? 1u : 0u);  // the empty series' box
        std::unique_ptr<QDialog> other(c.box ? new QMessageBox(w.get()) : new QDialog(w.get()));
        other->setWindowModality(Qt::ApplicationModal);
        other->show();
        other->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
        other->hide();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        // Gives events still queued after the activation time to run, so a late reselection would
        // be seen by the check that follows.
        QTest::qWait(20);
        EXPECT_EQ(w->cmbTipoMutuo()->currentIndex(), c.entry);
    }
}

// The six-month series is empty: its box, shown on screen by the activation's read, is
// shown once.
TEST_F(RateViewer, TheBoxOfAnActivationsReadComesOnce) {
    // Records the message through the base class, then shows a real box and hides it, so that the
    // viewer really loses its activation while its read is still running.
    struct OnScreen : prompt::ScriptedPrompt {
        prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                               int defaultButton) override {
            const prompt::Answer a = ScriptedPrompt::message(icon, buttons, title, text, defaultButton);
            if (messages().size() > 3) return a;  // a loop: enough seen
            QMessageBox box(QApplication::activeWindow());
            box.setWindowModality(Qt::ApplicationModal);
            box.show();
            box.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
            box.hide();
            return a;
        }
    } onScreen;
    prompt::ScriptedPrompt::Installer installed(onScreen);
    // Not opened through the fixture's helper, which calls Form_Activate itself and would add a
    // read to the one the window system causes.
    auto w = std::make_unique<frmZELInteressi>();
    w->Elaborazione = 2;
    w->show();
    w->activateWindow();
    QTest::qWait(50);
    ASSERT_EQ(onScreen.messages().size(), 1u);
    // The box gone, the window system gives the viewer back its activation.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::qWait(50);
    ASSERT_EQ(onScreen.messages().size(), 1u);
    EXPECT_EQ(onScreen.messages()[0].text, QStringLiteral("Attenzione !! \r\nLa Tabella Tassi Interessi Vuota\r\n"));
}

// Opening on entry 3 gives an empty grid and no box. Choosing it after the three-month series
// leaves that series' rows in the grid.
TEST_F(RateViewer, IrsReadsNothingOfItsOwn) {
    auto w = open(3);
    EXPECT_TRUE(shown(*w).isEmpty());
    EXPECT_TRUE(env.scripted.calls().empty());
    choose(*w, 1);
    choose(*w, 3);  // the three-month series again
    EXPECT_EQ(shown(*w), kThreeMonths);
}

// The two failures differ in how far the viewer moves on. With no header, the id, label and rows
// all stay on the old series; with a header but no rows, the id and label change to the new series
// while the old rows stay in the grid.
TEST_F(RateViewer, MissingAndEmptySeriesKeepTheGridAndSayWhy) {
    auto w = open(1);
    // Deleted after the viewer has opened, so the header is missing only when entry 0 is read.
    interno().exec(QStringLiteral("DELETE FROM VOR_InteressiT WHERE Codice = 'TASSO_12'"));
    choose(*w, 0);
    EXPECT_EQ(lastText(), QStringLiteral("Attenzione !! \r\nLa Tabella Tassi Interessi selezionata è inesistente\r\n"));
    EXPECT_EQ(w->headerId(), m3);
    EXPECT_EQ(w->Label1()->text(), QStringLiteral("Tassi EuRibor 3 mesi (coef. 365)"));
    EXPECT_EQ(shown(*w), kThreeMonths);

    choose(*w, 2);
    EXPECT_EQ(lastText(), QStringLiteral("Attenzione !! \r\nLa Tabella Tassi Interessi Vuota\r\n"));
    EXPECT_EQ(w->headerId(), m6);
    EXPECT_EQ(w->Label1()->text(), QStringLiteral("Tassi EuRibor 6 mesi (coef. 365)"));
    EXPECT_EQ(shown(*w), kThreeMonths);
    EXPECT_TRUE(w->cmdStampa()->isEnabled());
}

TEST_F(RateViewer, PrintsTheSeriesShown) {
    QDir().mkpath(support::Ambiente().PathReports());
    // QFile::copy does not overwrite, so this also requires that the report is not yet in the
    // folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOR_SOURCE_DIR "/reports/VOR_INTERESSI01.RPT"),
                            support::Ambiente().PathReports() + QStringLiteral("VOR_INTERESSI01.RPT")));
    auto w = open(1);
    w->cmdStampa()->click();
    report::ReportPreview* preview = fixture::nextPreview(0);
    ASSERT_NE(preview, nullptr) << lastText().toStdString();
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("ZEL - Tabelle Tassi Interesse"));
    const QString pdf = env.program.filePath(QStringLiteral("serie.pdf"));
    ASSERT_TRUE(preview->document().writePdf(pdf));
    // The PDF is written first, because the document is reached through the preview.
    delete preview;
    const QString text = fixture::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("TASSO_14"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("01/06/2006"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("TASSO_12"))) << text.toStdString();
    // The print leaves its range of series in VOR_HReports, with the same id at both ends: an id
    // of 2 gives "2-2".
    EXPECT_EQ(interno().scalar(QStringLiteral("SELECT CodiceInizio || '-' || CodiceFine FROM VOR_HReports")).toString(),
              QStringLiteral("%1-%1").arg(m3));
}

// A series long enough for the vertical scroll bar shows every column whole beside it, at
// a font wider than the design's (the desktop's 9 points cut the rate): no column past the
// grid's inside, no horizontal scroll bar.
TEST_F(RateViewer, EveryColumnOfALongSeriesIsWholeBesideTheScrollBar) {
    const QFont before = QApplication::font();
    QFont desktop = before;
    desktop.setPointSize(10);
    QApplication::setFont(desktop);
    // Puts the application font back even when an ASSERT returns early, so later tests do not run
    // with the wider one.
    struct Back {
        QFont font;
        ~Back() { QApplication::setFont(font); }
    } back{before};
    std::vector<std::pair<vb::Date, double>> rows;
    // Sixty months, one row each: m = 0 is January 2000 and m = 59 is December 2004.
    for (int m = 0; m < 60; ++m) rows.push_back({d(2000 + m / 12, m % 12 + 1, 1), 12.3456});
    interno().exec(QStringLiteral("DELETE FROM VOR_InteressiR WHERE TIR_IDTestata = ?"), {static_cast<long long>(m3)});
    interno().exec(QStringLiteral("DELETE FROM VOR_InteressiT WHERE TIN_ID = ?"), {static_cast<long long>(m3)});
    // The new header has the same code but is a new record, so m3 no longer names the series shown
    // in this test.
    addSeries("TASSO_14", "Tassi EuRibor 3 mesi (coef. 365)", rows);
    auto w = open(1);
    grid::DataGrid& grid = *w->TDBGrid1();
    ASSERT_EQ(grid.workArea()->recordCount(), 60);
    // Lets the pending layout run before the scroll bars and widths are read.
    QApplication::processEvents();
    ASSERT_TRUE(grid.verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
    int right = 0;
    for (int c = 0; c < grid.columnCount(); ++c) {
        SCOPED_TRACE(c);
        right += grid.columnWidth(c);
        // Only the caption's first word has to fit, measured in the header's own font.
        EXPECT_GE(grid.columnWidth(c), grid.horizontalHeader()->fontMetrics().horizontalAdvance(
                                           grid.column(c).caption.section(QLatin1Char(' '), 0, 0)));
    }
    // The viewport excludes the vertical scroll bar, so the sum of the columns must fit in what is
    // left beside it.
    EXPECT_LE(right, grid.viewport()->width());
    EXPECT_GE(grid.columnWidth(4), grid.fontMetrics().horizontalAdvance(QStringLiteral("12,3456")));
    // the window holds its frame and the grid, 30 twips to spare
    EXPECT_GE(w->width(), grid.width() + modVORComune::toPixels(30));
}

// The grid lies under the top frame, as wide as it, down to 450 twips above the bottom
// of the whole window (its caption and border included), at every size.
TEST_F(RateViewer, TheGridFillsTheWindowUnderTheFrame) {
    auto w = open(1);
    const QWidget* frame = w->cmbTipoMutuo()->parentWidget();
    // The second pass makes the same window 120 pixels taller, so the grid has to follow a resize
    // as well as start at the right size.
    for (const int extra : {0, 120}) {
        SCOPED_TRACE(extra);
        w->resize(w->width(), w->height() + extra);
        QApplication::processEvents();
        const QRect grid = w->TDBGrid1()->geometry();
        // The frame geometry counts the caption and border, which height() leaves out.
        const int outer = w->frameGeometry().height();
        EXPECT_EQ(frame->pos(), QPoint(0, 0));
        EXPECT_EQ(grid.topLeft(), QPoint(0, frame->height()));
        EXPECT_EQ(grid.width(), frame->width());
        EXPECT_EQ(grid.height(), outer - frame->height() - modVORComune::toPixels(450));
    }
}
