// The late-interest window as a user drives it: rates typed from the keyboard, each
// Enter on an amount confirming the row and proposing the next a month later.

#include "common/fresh_registry.h"
#include "common/launcher_setup.h"
#include "common/warning_sounds.h"
#include "mortgage_payments/mortgage_db.h"

#include "mortgage/frmZELMora.h"
#include "mortgage/late_rates.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/workarea.h"
#include "shell/modVORComune.h"
#include "shell/modVORRegistry.h"
#include "shell/shared_state.h"
#include "shell/window_frame.h"
#include "shell/window_geometry.h"
#include "shell/window_outer.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace L = mortgage::late;
using fixture::d;
using W = frmZELMora;

struct MoraWindow : ::testing::Test {
    fixture::LauncherSetup env;
    paytest::MortgageDb m;

    MoraWindow() {
        support::Ambiente().setPathDati(m.dir.path());
        EXPECT_EQ(support::Ambiente().DB_ApriConto(QStringLiteral("ZEL_TEST.MDB")), 0);
        support::Ambiente().setValutaLire(false);
    }
    ~MoraWindow() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        support::Ambiente().DB_ChiudiConto();
        modVORMain::resetShared();
    }
    std::unique_ptr<W> open() {
        auto w = std::make_unique<W>();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        for (int i = 0; i < 5 && !w->workArea(); ++i) QTest::qWait(10);
        return w;
    }
    // The window over two stored rates: the first row as it opens and the next one it
    // proposes, saved and read again.
    std::unique_ptr<W> openWithTwoStoredRates() {
        auto w0 = open();
        w0->workArea()->setStatusAt(0, wa::StatusChanged);
        L::propose(*w0->workArea(), {}, d(2024, 6, 1));
        w0->workArea()->setStatus(wa::StatusChanged);
        w0->Update();
        w0->close();
        return open();
    }
    static void type(const QString& text, Qt::Key then) {
        for (const QChar c : text) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), then);
        QApplication::processEvents();
    }
    QStringList messages() {
        QStringList out;
        for (const auto& c : env.scripted.messages()) out << c.title + QLatin1Char('|') + c.text;
        env.scripted.clear();
        return out;
    }
};

TEST_F(MoraWindow, ThreeRatesTypedConfirmedSavedAndReadBack) {
    {
        auto w = open();
        ASSERT_TRUE(w->workArea());
        // No table yet: one proposal on 1 January of this year, rate 0.
        ASSERT_EQ(w->workArea()->recordCount(), 1);
        EXPECT_EQ(w->workArea()->rowAt(0).getDate(L::XXX_DataRuriridomento), vb::DateSerial(vb::Today().year(), 1, 1));
        EXPECT_EQ(w->workArea()->rowAt(0).status(), wa::StatusNew);
        EXPECT_EQ(w->grid()->currentColumn(), W::colGiorno);

        const char* rates[3] = {"5", "6,5", "7"};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            type(i == 0 ? QStringLiteral("31") : QStringLiteral("15"), Qt::Key_Tab);
            type(QString::number(1 + i), Qt::Key_Tab);
            type(QStringLiteral("2024"), Qt::Key_Tab);
            type(QString::fromLatin1(rates[i]), Qt::Key_Tab);
            type(QStringLiteral("10"), Qt::Key_Return);
            EXPECT_EQ(w->grid()->currentColumn(), W::colGiorno);
            // The row is confirmed; the next one is proposed a month later, clipped to
            // the month (31 January gives 29 February), with the same rate and amounts.
            const wa::RowRef next = w->workArea()->rowAt(i + 1);
            const vb::Date proposed[3] = {d(2024, 2, 29), d(2024, 3, 15), d(2024, 4, 15)};
            const double rate[3] = {5, 6.5, 7};
            EXPECT_EQ(next.getDate(L::XXX_DataRuriridomento), proposed[i]);
            EXPECT_EQ(next.getDouble(L::XXX_PMora), rate[i]);
            EXPECT_EQ(next.getDouble(L::XXX_VEMora), 10);
            EXPECT_EQ(next.status(), wa::StatusNew);
            EXPECT_EQ(w->workArea()->rowAt(i).status(), wa::StatusChanged);
        }
        EXPECT_TRUE(messages().isEmpty());
        ASSERT_EQ(w->workArea()->recordCount(), 4);

        w->findChild<QToolButton*>(QStringLiteral("cmdSalva"))->click();
        EXPECT_FALSE(w->modified());
        w->close();
    }
    const std::vector<L::Rate> stored = L::readRates(*m.conn);
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].data, d(2024, 1, 31));
    EXPECT_FLOAT_EQ(stored[1].mora, 6.5f);
    EXPECT_EQ(stored[2].veMora, 10);
    auto w = open();
    EXPECT_EQ(w->workArea()->recordCount(), 3);
    EXPECT_FALSE(w->modified());
    w->close();
}

TEST_F(MoraWindow, ChecksOfDayRateAndAmount) {
    auto w = open();
    fixture::WarningSounds sounds(env.scripted);
    const QString zel = QStringLiteral("ZEL|Attenzione !!\r\n");
    const struct {
        const char* name;
        int column;
        QString text;
        QStringList boxes;
        bool beep;  // before the box
    } cases[] = {
        {"day 32", W::colGiorno, QStringLiteral("32"), {zel + QStringLiteral("Giorno 32 NON Valido")}, true},
        {"day 31 of February", W::colGiorno, QStringLiteral("31"), {zel + QStringLiteral("Giorno 31 NON Valido")}, true},
        {"month 13", W::colMese, QStringLiteral("13"), {zel + QStringLiteral("Mese 13 NON Valido")}, true},
        {"rate 100", W::colPMora, QStringLiteral("100"), {}, false},
        {"rate 100.5", W::colPMora, QStringLiteral("100,5"),
         {zel + QStringLiteral("Errore nel Tasso Immesso\r\n(deve essere >=0 e <=100)")}, false},
        {"rate abc", W::colPMora, QStringLiteral("abc"), {}, false},
        {"amount -1", W::colVEMora, QStringLiteral("-1"),
         {zel + QStringLiteral("Errore nel valore di Mora immesso\r\n(deve essere maggiore o uguale a 0)")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w->workArea()->setInt(L::XXX_Mese, 2);
        EXPECT_TRUE(w->grid()->syncFromWorkArea());
        EXPECT_TRUE(w->grid()->setCurrentColumn(c.column));
        w->grid()->editCurrentCell();
        QApplication::processEvents();
        w->grid()->setCurrentCellText(c.text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(sounds.take(), c.beep ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
        EXPECT_EQ(messages(), c.boxes);
        const bool refused = !c.boxes.isEmpty() || c.text == QStringLiteral("abc");
        EXPECT_EQ(w->grid()->currentColumn() == c.column, refused);
        if (refused) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    // A year the readers of the table refuse is refused at typing, in their words; the
    // range's own ends are taken.
    const struct {
        QString year;
        bool refused;
    } years[] = {{QStringLiteral("2150"), true}, {QStringLiteral("1899"), true}, {QStringLiteral("2099"), false},
                 {QStringLiteral("1900"), false}};
    for (const auto& y : years) {
        SCOPED_TRACE(y.year.toStdString());
        w->workArea()->setInt(L::XXX_Giorno, 1);
        w->workArea()->setInt(L::XXX_Mese, 1);
        EXPECT_TRUE(w->grid()->syncFromWorkArea());
        EXPECT_TRUE(w->grid()->setCurrentColumn(W::colAnno));
        w->grid()->editCurrentCell();
        QApplication::processEvents();
        w->grid()->setCurrentCellText(y.year);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        const QString box = zel + QStringLiteral("Data 01/01/%1 fuori limiti (01/01/1900-31/12/2099)").arg(y.year);
        EXPECT_EQ(messages(), y.refused ? QStringList{box} : QStringList{});
        EXPECT_EQ(sounds.take(), y.refused ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
        EXPECT_EQ(w->grid()->currentColumn() == W::colAnno, y.refused);
        if (y.refused) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    w->setModified(false);
    w->close();
}

TEST_F(MoraWindow, EditsSurviveAnotherWindowAndAProposalEditedIsSaved) {
    auto w = open();
    ASSERT_EQ(w->workArea()->recordCount(), 1);
    // The proposal's rate edited, never confirmed with Enter on an amount.
    EXPECT_TRUE(w->grid()->setCurrentColumn(W::colPMora));
    type(QStringLiteral("4"), Qt::Key_Tab);
    EXPECT_EQ(w->workArea()->rowAt(0).status(), wa::StatusChanged);

    // Away to another window and back, left with the focus on "&Stampa": the edit stays,
    // the grid takes the focus again, on the day.
    auto* stampa = w->findChild<QToolButton*>(QStringLiteral("cmdStampa"));
    ASSERT_NE(stampa, nullptr);
    stampa->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), stampa);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(w->workArea()->rowAt(0).getDouble(L::XXX_PMora), 4);
    EXPECT_TRUE(w->modified());
    EXPECT_TRUE(w->grid()->hasFocus());
    EXPECT_EQ(w->grid()->currentColumn(), W::colGiorno);

    // A save that fails keeps the window, its rows and both tables.
    m.conn->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ZEL_InteressiR BEGIN SELECT RAISE(ABORT, 'no'); END"));
    env.scripted.queueAnswer(prompt::Yes);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(m.rows(QStringLiteral("SELECT * FROM ZEL_InteressiT")).size(), 0);
    EXPECT_EQ(w->workArea()->recordCount(), 1);
    EXPECT_TRUE(w->modified());
    messages();

    m.conn->exec(QStringLiteral("DROP TRIGGER refuse"));
    env.scripted.queueAnswer(prompt::Yes);
    EXPECT_TRUE(w->close());
    const std::vector<L::Rate> stored = L::readRates(*m.conn);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].mora, 4);
}

TEST_F(MoraWindow, EnterOnAnAmountOfAReadRowMovesOn) {
    auto w = openWithTwoStoredRates();
    ASSERT_EQ(w->workArea()->recordCount(), 2);
    EXPECT_TRUE(w->grid()->setCurrentRow(0));
    EXPECT_TRUE(w->grid()->setCurrentColumn(W::colVEMora));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w->workArea()->rowAt(0).status(), wa::StatusRead);
    EXPECT_EQ(w->grid()->currentRow(), 1);
    EXPECT_EQ(w->workArea()->recordCount(), 2);  // not the last row: nothing proposed
    EXPECT_FALSE(w->modified());
    w->close();
}

// An edit changes the values, not the state: a read row is written with its new rate, a
// deleted row edited stays deleted and goes at the save.
TEST_F(MoraWindow, AnEditKeepsTheStateOfAReadOrDeletedRow) {
    auto w = openWithTwoStoredRates();
    ASSERT_EQ(w->workArea()->recordCount(), 2);
    w->workArea()->setStatusAt(1, wa::StatusDeleted);
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(w->grid()->setCurrentRow(row));
        EXPECT_TRUE(w->grid()->setCurrentColumn(W::colPMora));
        w->grid()->editCurrentCell();
        QApplication::processEvents();
        w->grid()->setCurrentCellText(QStringLiteral("9"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(w->workArea()->rowAt(row).getDouble(L::XXX_PMora), 9);
    }
    EXPECT_EQ(w->workArea()->rowAt(0).status(), wa::StatusRead);
    EXPECT_EQ(w->workArea()->rowAt(1).status(), wa::StatusDeleted);
    EXPECT_TRUE(w->modified());
    w->Update();
    EXPECT_FALSE(w->modified());
    const std::vector<L::Rate> stored = L::readRates(*m.conn);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].mora, 9);
    w->close();
}

}  // namespace

#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "shell/report_launch.h"

#include <QDir>
#include <QFile>

TEST_F(MoraWindow, PrintsTheStoredTableInTheProgramsCurrency) {
    shell::setLaunchPause(0);
    const QString reports = support::Ambiente().PathReports();
    QDir().mkpath(reports);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOR_SOURCE_DIR "/reports/ZEL_TASSIMORA_01.RPT"), reports + "ZEL_TASSIMORA_01.RPT"));
    {
        L::Loaded l = L::load(*m.conn);
        L::propose(*l.area, {std::nullopt, 9.5f, 0, 1000}, d(2024, 5, 1));
        l.area->setStatus(wa::StatusChanged);
        L::save(*m.conn, *l.area, true, d(2024, 6, 1));
    }
    for (const bool lire : {true, false}) {
        SCOPED_TRACE(lire);
        support::Ambiente().setValutaLire(lire);
        auto w = open();
        w->workArea()->setDouble(L::XXX_PMora, 55);  // not saved: not printed
        w->findChild<QToolButton*>(QStringLiteral("cmdStampa"))->click();
        for (const QString& box : messages()) ADD_FAILURE() << box.toStdString();
        report::ReportPreview* preview = fixture::nextPreview(0);
        ASSERT_NE(preview, nullptr);
        const QString pdf = m.dir.filePath(QStringLiteral("mora.pdf"));
        ASSERT_TRUE(preview->document().writePdf(pdf));
        delete preview;
        const QString text = fixture::pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("Tabella Tassi di Mora")));
        EXPECT_TRUE(text.contains(QStringLiteral("9,5")));
        EXPECT_FALSE(text.contains(QStringLiteral("55")));
        EXPECT_EQ(text.contains(QStringLiteral("1.000")), lire);
        EXPECT_EQ(fixture::queryRows(*support::Ambiente().ConnInterno(),
                                     QStringLiteral("SELECT CodiceReport, DisponibileN03, DisponibileX18 FROM VOR_HReports")),
                  QStringList({QStringLiteral("ZEL_TASSIMORA_01|%1|Tabella Tassi di Mora").arg(lire ? 1 : 0)}));
        w->setModified(false);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    shell::setLaunchPause(std::nullopt);
}

// Esc and F10 as the mortgage side takes them: F10 saves a rate typed, Esc in a cell being
// edited only leaves the cell, Esc on the grid closes through the closing question. The
// rate shows as a general number.
TEST_F(MoraWindow, EscClosesThroughTheQuestionAndF10Saves) {
    auto w = open();
    ASSERT_TRUE(w->workArea());
    grid::DataGrid* g = w->grid();
    type(QStringLiteral("1"), Qt::Key_Tab);
    type(QStringLiteral("1"), Qt::Key_Tab);
    type(QStringLiteral("2024"), Qt::Key_Tab);
    type(QStringLiteral("8"), Qt::Key_Tab);
    EXPECT_EQ(g->text(W::colPMora), QStringLiteral("8"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_TRUE(messages().isEmpty());
    const std::vector<L::Rate> stored = L::readRates(*m.conn);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].data, d(2024, 1, 1));
    EXPECT_FLOAT_EQ(stored[0].mora, 8.0f);
    EXPECT_FALSE(w->modified());

    EXPECT_TRUE(g->setCurrentColumn(W::colPMora));
    g->editCurrentCell();
    QApplication::processEvents();
    ASSERT_TRUE(g->isEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(g->isEditing());
    EXPECT_TRUE(w->isVisible());

    w->setModified(true);
    env.scripted.queueAnswer(prompt::Cancel);
    QTest::keyClick(g, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    // The closing question, titled as every box of the mortgage side.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ZEL|I dati sono stati modificati.\r\nSi vogliono salvare le modifiche ?")});
    env.scripted.queueAnswer(prompt::No);
    QTest::keyClick(g, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
}

// Kept values: the height is the outer frame's, taken with or without a kept width, the
// width always the design's, the place the kept one.
TEST_F(MoraWindow, TakesItsKeptHeightAsTheOuterFramesAndKeepsItsDesignWidth) {
    using namespace modVORRegistry;
    using modVORComune::toPixels;
    for (const int keptWidth : {8000, 0}) {
        SCOPED_TRACE(keptWidth);
        fixture::FreshRegistry registry;
        const WindowGeometry g(QStringLiteral("ZEL_MORE"));
        const std::pair<const char*, int> values[] = {
            {"TOP", 1500}, {"LEFT", 1200}, {"HEIGHT", 6000}, {"WIDTH", keptWidth}};
        for (const auto& [name, value] : values)
            Reg_Scrivi(g.keyPath(), QLatin1String(name), value, REG_DWORD, HKEY_CURRENT_USER);
        auto w = open();
        EXPECT_EQ(shell::outerSize(w.get()).height(), toPixels(6000));
        EXPECT_EQ(w->width(), toPixels(5430));
        EXPECT_EQ(w->pos(), QPoint(toPixels(1200), toPixels(1500)));
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Without stored settings: its design height and its panel's width; a column the user widens
// keeps its width through the reload that follows a save.
TEST_F(MoraWindow, OpensAtItsPanelsWidthAndKeepsAWidenedColumnThroughASave) {
    auto w = open();
    ASSERT_TRUE(w->workArea());
    using modVORComune::toPixels;
    EXPECT_EQ(w->width(), toPixels(5430));
    EXPECT_EQ(w->height(), toPixels(7230));
    grid::DataGrid* g = w->grid();
    EXPECT_GE(g->horizontalHeader()->height(), 2 * g->horizontalHeader()->fontMetrics().height());  // two lines
    const auto* panel = w->findChild<QFrame*>(QStringLiteral("Frame1"));
    ASSERT_NE(panel, nullptr);
    // Loaded: the panel's width less 30 twips, the window's height less the panel's and 450.
    // (the window's sizes are its outer ones, its frame included)
    EXPECT_EQ(g->size(), QSize(panel->width() - toPixels(30), shell::outerSize(w.get()).height() - panel->height() - toPixels(450)));
    // Resized: the window's width less 120 twips, its height less the panel's and 580.
    w->resize(w->width() + 40, w->height() - 60);
    QApplication::processEvents();
    EXPECT_EQ(g->geometry(), QRect(0, panel->height(), shell::outerSize(w.get()).width() - toPixels(120),
                                   shell::outerSize(w.get()).height() - panel->height() - toPixels(580)));
    EXPECT_EQ(g->columnWidth(W::colVEMora), toPixels(2170));
    g->horizontalHeader()->resizeSection(W::colVEMora, toPixels(3000));  // as a user drags it
    type(QStringLiteral("1"), Qt::Key_Tab);
    type(QStringLiteral("1"), Qt::Key_Tab);
    type(QStringLiteral("2024"), Qt::Key_Tab);
    type(QStringLiteral("7,5"), Qt::Key_Tab);
    EXPECT_EQ(g->text(W::colPMora), QStringLiteral("7,5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_TRUE(messages().isEmpty());
    ASSERT_EQ(L::readRates(*m.conn).size(), 1u);
    EXPECT_EQ(g->columnWidth(W::colVEMora), toPixels(3000));
    EXPECT_EQ(g->columnWidth(W::colPMora), toPixels(1244));
    w->setModified(false);
    w->close();
}

namespace {

// A table that cannot be read: the box names the step that failed, and nothing is
// offered for editing (the rows read so far, saved, would replace every stored rate).
TEST_F(MoraWindow, ATableThatCannotBeReadIsNamedAndNothingIsEdited) {
    const struct {
        const char* table;
        const char* operation;
    } cases[] = {{"ZEL_InteressiT", "Operazione: Apertura Testata Tabella Tassi"},
                 {"ZEL_InteressiR", "Operazione: Apertura Tabella Tassi di Mora"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        m.conn->exec(QStringLiteral("ALTER TABLE %1 RENAME TO Nascosta").arg(QLatin1String(c.table)));
        {
            auto w = open();
            QTest::qWait(20);
            const QStringList boxes = messages();
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("ZEL|Errore: 80040E14\r\nno such table: ") + QLatin1String(c.table)))
                << boxes[0].toStdString();
            EXPECT_TRUE(boxes[0].endsWith(QStringLiteral("\r\n") + QLatin1String(c.operation)))  // no line break after it
                << boxes[0].toStdString();
            EXPECT_FALSE(w->workArea());
            EXPECT_FALSE(w->grid()->allowEdits());
            w->close();
        }
        m.conn->exec(QStringLiteral("ALTER TABLE Nascosta RENAME TO %1").arg(QLatin1String(c.table)));
        messages();
    }
}

}  // namespace

namespace {

// A table never saved opens on its proposal and counts as changed, so closing asks; either
// answer closes the window. Yes stores the header and no rate: the proposal it then reads
// again is no change of the user's that would hold the window open.
TEST_F(MoraWindow, ClosingOnATableNeverSavedAsksAndEitherAnswerCloses) {
    for (const prompt::Answer answer : {prompt::No, prompt::Yes}) {
        SCOPED_TRACE(answer);
        auto w = open();
        ASSERT_TRUE(w->workArea());
        EXPECT_TRUE(w->modified());
        env.scripted.queueAnswer(answer);
        EXPECT_TRUE(w->close());
        EXPECT_EQ(messages(), QStringList{QStringLiteral("ZEL|I dati sono stati modificati.\r\nSi vogliono salvare le modifiche ?")});
        EXPECT_EQ(m.rows(QStringLiteral("SELECT Codice, TIN_Tipo FROM ZEL_InteressiT")).size(), answer == prompt::Yes ? 1 : 0);
        EXPECT_TRUE(L::readRates(*m.conn).empty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace

namespace {

// The save keeps the amount of the currency in force and derives the other one: only that
// amount is offered for typing, in either currency.
TEST_F(MoraWindow, OnlyTheAmountOfTheCurrencyInForceIsShown) {
    for (const bool lire : {false, true}) {
        SCOPED_TRACE(lire);
        support::Ambiente().setValutaLire(lire);
        auto w = open();
        EXPECT_EQ(w->grid()->isColumnHidden(W::colVEMora), lire);
        EXPECT_EQ(w->grid()->isColumnHidden(W::colVLMora), !lire);
        w->setModified(false);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
