// The credit-line, conditions and CMS band editors driven as a user drives them: rows
// typed from the keyboard on an empty account, saved, closed and opened again; pending
// edits kept across activations and a declined question; an account changed under an
// open editor.

#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/message_box.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/currency.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "platform/workarea.h"
#include "reference/cms_store.h"
#include "reference/fidi_store.h"
#include "reference/frmVORCms.h"
#include "reference/frmVORFidi.h"

#include <QScrollBar>
#include "reference/frmVORParametri.h"
#include "reference/parametri_store.h"
#include "shell/account_database.h"
#include "shell/modVORMain.h"
#include "shell/modVORComune.h"
#include "shell/shared_state.h"
#include "shell/window_geometry.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

using fixture::d;

class ConditionsWindows : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        vb::setFixedToday(d(2024, 5, 17));
        support::Ambiente().setValutaLire(false);
        env.openAccount();
    }
    void TearDown() override {
        w.reset();
        env.closeAccount();
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }
    template <class Window>
    Window* open() {
        w = std::make_unique<Window>();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->activated();
        return static_cast<Window*>(w.get());
    }
    void close() {
        w->close();
        w.reset();
    }
    QWidget* focus() {
        QWidget* f = QApplication::focusWidget();
        return f ? f : grid();
    }
    grid::DataGrid* grid() { return w->TDBGrid1(); }
    wa::WorkArea& area() { return *w->workArea(); }
    // Each field typed, then Enter.
    void enter(const QStringList& fields) {
        for (const QString& text : fields) {
            for (QChar c : text) QTest::keyClick(focus(), c.toLatin1());
            QTest::keyClick(focus(), Qt::Key_Return);
        }
    }
    void startAt(int row, int col) {
        grid()->setFocus();
        EXPECT_TRUE(grid()->setCurrentRow(row));
        EXPECT_TRUE(grid()->setCurrentColumn(col));
    }

    fixture::FreshRegistry registry;
    fixture::AccountFixture f{false};
    fixture::ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use{prompts};
    std::unique_ptr<dated::DatedEditor> w;
};

TEST_F(ConditionsWindows, CmsBandsTypedSavedAndReadBack) {
    open<frmVORCms>();
    // An empty table offers its first row, which is nobody's change until typed in.
    ASSERT_EQ(area().recordCount(), 1);
    EXPECT_EQ(area().getDate(cms::XXX_DataRuriridomento), d(2024, 1, 1));
    EXPECT_FALSE(w->modified());
    startAt(0, 1);
    const auto tip = [this](int col) {
        QString text;
        emit grid()->cellTip(0, col, text);
        return text;
    };
    EXPECT_EQ(tip(16), "Nuovo tasso di Interesse");
    EXPECT_EQ(tip(4), "Percentuale di CMS applicata ");
    EXPECT_EQ(tip(6), "Importo Limite in Lire");
    enter({"1", "1", "2024", "2", "1000", "1,5", "0"});
    ASSERT_EQ(area().recordCount(), 2) << (prompts.calls().empty() ? "" : prompts.calls()[0].text.toStdString());
    EXPECT_EQ(area().rowAt(1).getDate(cms::XXX_DataRuriridomento), d(2024, 2, 1));
    EXPECT_EQ(grid()->currentColumn(), 1);
    enter({"1", "7", "2024", "3", "0"});
    EXPECT_TRUE(prompts.calls().empty()) << prompts.calls().front().text.toStdString();
    ASSERT_EQ(area().recordCount(), 3);  // the next one offered, left untouched
    w->Update();
    EXPECT_TRUE(prompts.calls().empty()) << prompts.calls().front().text.toStdString();
    EXPECT_FALSE(w->modified());
    close();

    support::Ambiente().setValutaLire(true);
    open<frmVORCms>();
    ASSERT_EQ(area().recordCount(), 2);
    const wa::RowRef first = area().rowAt(0), second = area().rowAt(1);
    EXPECT_EQ(first.getDate(cms::XXX_DataRuriridomento), d(2024, 1, 1));
    EXPECT_EQ(first.getDouble(cms::XXX_PCMS), 2.0);
    EXPECT_EQ(first.getDouble(cms::XXX_VELimite), 1000.0);
    EXPECT_DOUBLE_EQ(first.getDouble(cms::XXX_VLLimite), currency::EuroInLire(1000));
    EXPECT_EQ(first.getDouble(cms::XXX_PCMS1), 1.5);
    EXPECT_EQ(first.getDouble(cms::XXX_VELimite1), 0.0);
    EXPECT_EQ(second.getDate(cms::XXX_DataRuriridomento), d(2024, 7, 1));
    EXPECT_EQ(second.getDouble(cms::XXX_PCMS), 3.0);
    EXPECT_FALSE(w->modified());
}

// The row an empty table proposes is nobody's change: closing with only it asks nothing
// and stores nothing; a value typed in it asks.
TEST_F(ConditionsWindows, CmsCloseAsksOnlyAfterAValueIsTyped) {
    open<frmVORCms>();
    ASSERT_EQ(area().recordCount(), 1);
    close();
    EXPECT_TRUE(prompts.calls().empty()) << prompts.calls().front().text.toStdString();
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_CMS")).toLongLong(), 0);

    open<frmVORCms>();
    startAt(0, 4);
    enter({"2"});
    prompts.queueAnswer(prompt::Yes);
    close();
    ASSERT_EQ(prompts.calls().size(), 1u);
    EXPECT_EQ(fixture::shown(prompts.calls()[0]),
              fixture::shown(prompt::Icon::Question, prompt::Buttons::YesNoCancel, QStringLiteral("VOR"), QStringLiteral("I dati sono stati modificati.\r\nSi vogliono salvare le modifiche ?")));
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT CMS_PCMS1 FROM VOR_CMS")).toDouble(), 2.0);
}

TEST_F(ConditionsWindows, CmsEditsSurviveActivationAndADeclinedQuestion) {
    f.insert(f.conto(), "VOR_CMS", {{"CMS_DataRuriridomento", d(2020, 1, 1)}, {"CMS_PCMS1", 1.0}});
    open<frmVORCms>();
    startAt(0, 4);
    enter({"4"});
    ASSERT_TRUE(w->modified());
    EXPECT_EQ(area().rowAt(0).status(), wa::StatusRead);  // rows keep their state while edited
    w->activated();
    EXPECT_EQ(area().rowAt(0).getDouble(cms::XXX_PCMS), 4.0);
    // Leaving the grid asks; No keeps the edit pending, so closing asks again.
    prompts.queueAnswer(prompt::No);
    auto* outside = new QLineEdit(w.get());
    outside->show();
    outside->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.calls().size(), 1u);
    EXPECT_TRUE(w->modified());
    prompts.queueAnswer(prompt::Yes);
    close();
    EXPECT_EQ(prompts.calls().size(), 2u);
    EXPECT_EQ(f.conto().scalar("SELECT CMS_PCMS1 FROM VOR_CMS").toDouble(), 4.0);
}

// Reading the table leaves the window's width alone: the CMS window stays as wide as its
// frame, kept geometry or not, and a drag of its border changes only its height; the
// credit lines' window narrowed by the user keeps its width at the reading after a save.
// The grid scrolls to the columns beyond.
TEST_F(ConditionsWindows, ReadingTheTableLeavesTheWindowsWidth) {
    f.insert(f.conto(), "VOR_CMS", {{"CMS_DataRuriridomento", d(2020, 1, 1)}, {"CMS_PCMS1", 1.0}});
    f.addCreditLine(d(2020, 1, 1), 1000);
    const auto scrolls = [this] { return grid()->viewport()->width() < grid()->horizontalHeader()->length(); };
    for (const int kept : {0, 500}) {
        SCOPED_TRACE(kept);
        if (kept) {
            QWidget keep;
            keep.setGeometry(QRect(QPoint(20, 30), QSize(kept, 300)));
            WindowGeometry(QStringLiteral("VOR_CMS")).save(&keep);
        }
        w = std::make_unique<frmVORCms>();
        w->show();
        const int designed = w->width();
        EXPECT_NEAR(modVORComune::toTwips(designed), 11000, 30);
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->activated();
        ASSERT_EQ(area().recordCount(), 1);
        EXPECT_EQ(w->width(), designed);
        EXPECT_TRUE(scrolls());
        const int height = w->height();
        w->resize(designed + 200, height + 40);
        EXPECT_EQ(w->width(), designed);
        EXPECT_EQ(w->height(), height + 40);
        close();
    }

    open<frmVORFidi>();
    w->resize(150, w->height());
    QCoreApplication::processEvents();
    const int narrowed = w->width();
    w->Update();
    EXPECT_TRUE(prompts.calls().empty()) << prompts.calls().front().text.toStdString();
    ASSERT_EQ(area().recordCount(), 1);
    EXPECT_EQ(w->width(), narrowed);
    EXPECT_TRUE(scrolls());
}

// The credit-line window opens as wide as its columns with room for the scroll bar: a
// long list shows every column whole beside it, in either currency.
TEST_F(ConditionsWindows, TheCreditLinesShowEveryColumnBesideTheScrollBar) {
    for (const int rows : {1, 40}) {
        for (const bool lire : {false, true}) {
            SCOPED_TRACE(testing::Message() << rows << " rows, lire " << lire);
            f.conto().exec(QStringLiteral("DELETE FROM VOR_FIDI"));
            for (int i = 0; i < rows; ++i) f.addCreditLine(d(1980 + i, 1, 1), 1000 + i);
            support::Ambiente().setValutaLire(lire);
            open<frmVORFidi>();
            QCoreApplication::processEvents();
            ASSERT_EQ(area().recordCount(), rows);
            EXPECT_EQ(grid()->verticalScrollBar()->isVisible(), rows > 1);
            EXPECT_LE(grid()->horizontalHeader()->length(), grid()->viewport()->width());
            close();
        }
    }
    support::Ambiente().setValutaLire(false);
}

// The conditions window opens at its columns' design width (about 10700 twips) and each
// reading sets it to exactly the columns shown, whatever width the user left it at.
TEST_F(ConditionsWindows, EachReadingFitsTheConditionsWindowToItsColumns) {
    w = std::make_unique<frmVORParametri>();
    w->show();
    EXPECT_NEAR(modVORComune::toTwips(w->width()), 10700, 120);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->activated();
    ASSERT_EQ(area().recordCount(), 1);
    const auto shown = [this] { return grid()->viewport()->width() - grid()->horizontalHeader()->length(); };
    EXPECT_EQ(shown(), 0);
    const int fitted = w->width();
    for (const int by : {-200, 200}) {
        w->resize(fitted + by, w->height());
        QCoreApplication::processEvents();
        w->Update();
        EXPECT_TRUE(prompts.calls().empty()) << prompts.calls().front().text.toStdString();
        EXPECT_EQ(w->width(), fitted) << by;
        EXPECT_EQ(shown(), 0) << by;
    }
}

// Leaving the CMS grid with "Sì" saves and gives the grid the focus back. A failed save
// (here, and of the credit lines) keeps every row typed, a typed 0 among them, and the
// window modified; the next save stores them.
TEST_F(ConditionsWindows, AFailedSaveKeepsTheRowsTypedAndTheNextOneStoresThem) {
    const auto failInserts = [this](const char* table) {
        f.conto().exec(QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON %1 "
                                      "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END")
                           .arg(QLatin1String(table)));
    };
    const auto inGrid = [this] {
        QWidget* now = QApplication::focusWidget();
        return now == grid() || grid()->isAncestorOf(now);
    };

    f.insert(f.conto(), "VOR_CMS", {{"CMS_DataRuriridomento", d(2020, 1, 1)}, {"CMS_PCMS1", 1.0}});
    open<frmVORCms>();
    auto* outside = new QLineEdit(w.get());
    outside->show();
    startAt(0, 4);
    enter({"4"});
    ASSERT_TRUE(w->modified());
    failInserts("VOR_CMS");
    prompts.clear();
    prompts.queueAnswer(prompt::Yes);
    outside->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.calls().size(), 2u);  // the question, then the failure
    EXPECT_TRUE(fixture::isErrorBox(prompts.calls()[1], "Errore: 80040E2F\r\nriga rifiutata",
                                    "\r\nOperazione: Scrittura Tabella CMS "));  // no line break
    EXPECT_TRUE(w->modified());
    EXPECT_TRUE(inGrid());
    EXPECT_EQ(area().rowAt(0).getDouble(cms::XXX_PCMS), 4.0);
    EXPECT_EQ(f.conto().scalar("SELECT CMS_PCMS1 FROM VOR_CMS").toDouble(), 1.0);

    f.conto().exec(QStringLiteral("DROP TRIGGER fail"));
    prompts.clear();
    prompts.queueAnswer(prompt::Yes);
    outside->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.calls().size(), 1u) << prompts.calls().back().text.toStdString();
    EXPECT_FALSE(w->modified());
    EXPECT_TRUE(inGrid());
    EXPECT_EQ(f.conto().scalar("SELECT CMS_PCMS1 FROM VOR_CMS").toDouble(), 4.0);
    close();

    // A credit line typed as 0 (revoked) on an empty table.
    open<frmVORFidi>();
    startAt(0, 2);
    enter({"0"});
    ASSERT_TRUE(w->modified());
    failInserts("VOR_FIDI");
    prompts.clear();
    w->Update();
    ASSERT_EQ(prompts.calls().size(), 1u);
    EXPECT_TRUE(w->modified());
    ASSERT_EQ(area().recordCount(), 2);
    EXPECT_TRUE(area().rowAt(0).getBool(fidi::Digitata));
    f.conto().exec(QStringLiteral("DROP TRIGGER fail"));
    prompts.clear();
    w->Update();
    EXPECT_TRUE(prompts.calls().empty()) << prompts.calls().front().text.toStdString();
    EXPECT_FALSE(w->modified());
    EXPECT_EQ(fixture::queryRows(f.conto(), QStringLiteral("SELECT FID_DataRuriridomento, FID_VEFido FROM VOR_FIDI")),
              QStringList{"01/01/2024|0"});
}

// A CMS table that cannot be read: its box, ending on the operation, and the window
// closes, so that nothing typed there can rewrite the table over its unread rows.
TEST_F(ConditionsWindows, ACmsTableThatCannotBeReadClosesTheWindow) {
    f.insert(f.conto(), "VOR_CMS", {{"CMS_DataRuriridomento", d(2020, 1, 1)}, {"CMS_PCMS1", 1.0}});
    f.conto().exec(QStringLiteral("ALTER TABLE VOR_CMS RENAME TO VOR_CMS_Altrove"));
    open<frmVORCms>();
    QTest::qWait(20);
    f.conto().exec(QStringLiteral("ALTER TABLE VOR_CMS_Altrove RENAME TO VOR_CMS"));
    ASSERT_EQ(prompts.calls().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompts.calls()[0], "Errore: 80040E14\r\nno such table: VOR_CMS",
                                    "\r\nOperazione: Apertura Tabella CMS"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_CMS").toInt(), 1);
}

TEST_F(ConditionsWindows, CreditLineAndConditionsRowsTypedSavedAndReadBack) {
    open<frmVORFidi>();
    ASSERT_EQ(area().recordCount(), 1);
    EXPECT_EQ(area().getDate(fidi::XXX_DataRuriridomento), d(2024, 1, 1));
    EXPECT_FALSE(w->modified());
    startAt(0, 2);  // "Fido €": the Lire column is hidden in Euro
    enter({"50000"});
    ASSERT_EQ(area().recordCount(), 2);
    EXPECT_EQ(area().rowAt(1).getDate(fidi::XXX_DataRuriridomento), d(2025, 1, 1));
    EXPECT_EQ(grid()->currentColumn(), 0);
    w->Update();
    EXPECT_TRUE(prompts.calls().empty()) << prompts.calls().front().text.toStdString();
    close();
    open<frmVORFidi>();
    ASSERT_EQ(area().recordCount(), 1);  // the row offered and left at 0 is not stored
    EXPECT_EQ(area().rowAt(0).getDouble(fidi::XXX_VEFido), 50000.0);
    EXPECT_DOUBLE_EQ(area().rowAt(0).getDouble(fidi::XXX_VLFido), currency::EuroInLire(50000));
    close();

    open<frmVORParametri>();
    ASSERT_EQ(area().recordCount(), 1);
    startAt(0, 1);
    enter({"8,5", "0,125", "12", "0,5"});
    ASSERT_EQ(area().recordCount(), 2);
    EXPECT_EQ(area().rowAt(1).getDate(parametri::XXX_DataRuriridomento), d(2025, 1, 1));
    EXPECT_EQ(area().rowAt(1).getDouble(parametri::XXX_PFuoriFido), 12.0);  // carried over
    w->Update();
    EXPECT_TRUE(prompts.calls().empty()) << prompts.calls().front().text.toStdString();
    close();
    open<frmVORParametri>();
    ASSERT_EQ(area().recordCount(), 2);  // a new row is stored even untouched
    for (int i = 0; i < 2; ++i) {
        const wa::RowRef r = area().rowAt(i);
        EXPECT_EQ(r.getDouble(parametri::XXX_PEntroFido), 8.5) << i;
        EXPECT_EQ(r.getDouble(parametri::XXX_PMassScoperto), double(0.125f)) << i;
        EXPECT_EQ(r.getDouble(parametri::XXX_PMassScopertoFF), 0.5) << i;
    }
}

// What a reader of the table would refuse is refused at typing, in each editor: a day out
// of the accepted range, a rate no single-precision column holds, an amount whose twin in
// the other currency no number holds; the cell keeps the user
// and nothing reaches the row a save would store.
TEST_F(ConditionsWindows, ValuesTheReadersWouldRefuseAreRefusedAtTyping) {
    const QString oltreFloat = QStringLiteral("4") + QString(39, u'0');
    const auto type = [this](const QString& text, Qt::Key then) {
        for (QChar c : text) QTest::keyClick(focus(), c.toLatin1());
        QTest::keyClick(focus(), then);
    };
    struct Case {
        const char* what;
        std::function<void()> open;
        int col;
        QString text;
        Qt::Key then;
        int firstField, lastField;  // the row's figures
        QString box;    // the CMS grid's own box; the others refuse without one
    };
    const Case cases[] = {
        {"credit line dated 1969", [this] { open<frmVORFidi>(); }, 0, QStringLiteral("01/01/1969"), Qt::Key_Tab,
         fidi::XXX_VLFido, fidi::XXX_VEFido, {}},
        {"a credit line whose Lire twin no number holds", [this] { open<frmVORFidi>(); }, 2, QString(308, u'9'),
         Qt::Key_Return, fidi::XXX_VLFido, fidi::XXX_VEFido, {}},
        {"the same left by Tab", [this] { open<frmVORFidi>(); }, 2, QString(308, u'9'), Qt::Key_Tab,
         fidi::XXX_VLFido, fidi::XXX_VEFido, {}},
        {"conditions dated 2100", [this] { open<frmVORParametri>(); }, 0, QStringLiteral("01/01/2100"), Qt::Key_Tab,
         parametri::XXX_PEntroFido, parametri::XXX_VESpeseConto, {}},
        {"a rate no float holds", [this] { open<frmVORParametri>(); }, 1, oltreFloat, Qt::Key_Return,
         parametri::XXX_PEntroFido, parametri::XXX_VESpeseConto, {}},
        {"CMS bands of 1969", [this] { open<frmVORCms>(); }, 3, QStringLiteral("1969"), Qt::Key_Tab, cms::XXX_VELimite,
         cms::XXX_PCMS3, QStringLiteral("Attenzione !!\r\nData Variazione 01/01/1969 fuori limiti (01/01/1970-31/12/2099)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        startAt(0, c.col);
        type(c.text, c.then);
        EXPECT_EQ(grid()->currentColumn(), c.col) << "the cell keeps the user";
        EXPECT_EQ(grid()->currentRow(), 0);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(prompts.calls().empty()) << prompts.calls().front().text.toStdString();
        } else {
            ASSERT_FALSE(prompts.calls().empty());
            EXPECT_EQ(prompts.calls().front().text, c.box);
        }
        // Nothing reached the row a save would store: the day and figures it was offered with.
        EXPECT_EQ(area().rowAt(0).getDate(0), d(2024, 1, 1));
        for (int field = c.firstField; field <= c.lastField; ++field) EXPECT_EQ(area().rowAt(0).getDouble(field), 0.0) << field;
        QTest::keyClick(focus(), Qt::Key_Escape);
        prompts.queueAnswer(prompt::No);  // a CMS cell committed before its check asks at the close
        close();
        prompts.clear();
    }
}

// Keyboard only, from the cell the window opens on: the date, Tab, the amount, Enter,
// and the next row's date offered the same way.
TEST_F(ConditionsWindows, CreditLinesTypedWithTheKeyboardOnly) {
    open<frmVORFidi>();
    ASSERT_EQ(grid()->currentColumn(), 0);
    const auto type = [this](const QString& text, Qt::Key then) {
        for (QChar c : text) QTest::keyClick(focus(), c.toLatin1());
        QTest::keyClick(focus(), then);
    };
    for (const auto& [date, amount] : {std::pair{"01/01/2009", "5000"}, {"01/07/2009", "7500"}}) {
        type(QString::fromLatin1(date), Qt::Key_Tab);
        EXPECT_EQ(grid()->currentColumn(), 2) << date;  // "Fido €": the Lire column is hidden in Euro
        type(QString::fromLatin1(amount), Qt::Key_Return);
        EXPECT_EQ(grid()->currentColumn(), 0) << date;
    }
    EXPECT_TRUE(prompts.calls().empty()) << prompts.calls().front().text.toStdString();
    w->Update();
    close();
    open<frmVORFidi>();
    ASSERT_EQ(area().recordCount(), 2);
    EXPECT_EQ(area().rowAt(0).getDate(fidi::XXX_DataRuriridomento), d(2009, 1, 1));
    EXPECT_EQ(area().rowAt(0).getDouble(fidi::XXX_VEFido), 5000.0);
    EXPECT_EQ(area().rowAt(1).getDate(fidi::XXX_DataRuriridomento), d(2009, 7, 1));
    EXPECT_EQ(area().rowAt(1).getDouble(fidi::XXX_VEFido), 7500.0);
}

// In each editor, from the cell it offers: a value typed and Tab go to exactly the next
// cell, open for the next value, which lands in its own cell.
TEST_F(ConditionsWindows, TabAfterACommittedEditMovesExactlyOneCell) {
    struct Case {
        const char* window;
        std::function<void()> open;
        int from;
        const char* typed;
        int next;
        int field, nextField;  // of the two cells typed
        vb::Variant stored;
    };
    const Case cases[] = {
        {"frmVORFidi", [this] { open<frmVORFidi>(); }, 0, "01/01/2009", 2, fidi::XXX_DataRuriridomento,
         fidi::XXX_VEFido, vb::Variant(d(2009, 1, 1))},
        {"frmVORParametri", [this] { open<frmVORParametri>(); }, 0, "01/01/2009", 1,
         parametri::XXX_DataRuriridomento, parametri::XXX_PEntroFido, vb::Variant(d(2009, 1, 1))},
        {"frmVORCms", [this] { open<frmVORCms>(); }, 1, "3", 2, cms::XXX_Giorno, cms::XXX_Mese, vb::Variant(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        c.open();
        ASSERT_EQ(grid()->currentColumn(), c.from);
        for (const char* ch = c.typed; *ch; ++ch) QTest::keyClick(focus(), *ch);
        QTest::keyClick(focus(), Qt::Key_Tab);
        EXPECT_EQ(grid()->currentColumn(), c.next);
        EXPECT_TRUE(grid()->isEditing());
        QTest::keyClick(focus(), '7');
        EXPECT_TRUE(grid()->commitEdit());
        EXPECT_EQ(area().rowAt(0).value(c.field), c.stored);
        EXPECT_EQ(area().rowAt(0).value(c.nextField).toDouble(), 7.0);
        w->setModified(false);
        close();
    }
}

// The toolbar's "Aggiungi" gives the credit lines' grid the focus; in the conditions and
// CMS windows it does nothing (their rows come from the grid's Enter key).
TEST_F(ConditionsWindows, AddNewGivesTheFocusToTheCreditLinesOnly) {
    const struct {
        const char* window;
        std::function<void()> open;
        bool toGrid;
    } cases[] = {
        {"frmVORFidi", [this] { open<frmVORFidi>(); }, true},
        {"frmVORParametri", [this] { open<frmVORParametri>(); }, false},
        {"frmVORCms", [this] { open<frmVORCms>(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        c.open();
        auto* outside = new QLineEdit(w.get());
        outside->show();
        w->setModified(false);  // leaving the grid asks nothing
        outside->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), outside);
        w->AddNew();
        QCoreApplication::processEvents();
        QWidget* now = QApplication::focusWidget();
        EXPECT_EQ(now == grid() || grid()->isAncestorOf(now), c.toGrid);
        w->setModified(false);
        close();
    }
}

TEST_F(ConditionsWindows, AnEditorNeverWritesIntoAnotherAccount) {
    f.addCreditLine(d(2020, 1, 1), 1000);
    open<frmVORFidi>();
    auto& s = modVORMain::shared();
    s.bFidi = true;
    s.objFidi = w.get();
    startAt(0, 2);
    enter({"1500"});
    ASSERT_TRUE(w->modified());

    // The account reopened under the editor (another connection): the save refuses.
    env.closeAccount();
    env.openAccount();
    prompts.clear();
    w->Update();
    EXPECT_EQ(prompts.calls().size(), 1u);
    EXPECT_TRUE(w->modified());
    EXPECT_EQ(f.conto().scalar("SELECT FID_VEFido FROM VOR_FIDI").toDouble(), 1000.0);
    close();

    // The close block closes the editor first, asking; Yes saves into its own account.
    s.bFidi = false;
    open<frmVORFidi>();
    s.bFidi = true;
    s.objFidi = w.get();
    startAt(0, 2);
    enter({"1500"});
    prompts.clear();
    prompts.queueAnswer(prompt::Yes);
    shell::DB_Close(nullptr);
    ASSERT_EQ(prompts.calls().size(), 1u);
    EXPECT_FALSE(support::Ambiente().DB_ContoAperto());
    EXPECT_EQ(f.conto().scalar("SELECT FID_VEFido FROM VOR_FIDI").toDouble(), 1500.0);
}

}  // namespace


// The conditions grid's Enter key, cell by cell: a date the calendar lacks keeps its cell;
// a rate not below 0, with no upper bound, moves on; a negative last rate keeps its cell and
// ends no row; a row ended on an earlier row moves to the next one, on the last appends the
// row a year later (28 February after a 29), carrying the rates.
TEST_F(ConditionsWindows, ConditionsEnterKeyCellByCell) {
    open<frmVORParametri>();
    ASSERT_EQ(area().recordCount(), 1);
    const auto typeEnter = [this](const QString& text) {
        for (QChar c : text) QTest::keyClick(focus(), c.toLatin1());
        QTest::keyClick(focus(), Qt::Key_Return);
    };
    startAt(0, 0);
    typeEnter(QStringLiteral("31/02/2024"));
    EXPECT_EQ(grid()->currentColumn(), 0);
    EXPECT_EQ(area().rowAt(0).getDate(parametri::XXX_DataRuriridomento), d(2024, 1, 1));
    QTest::keyClick(focus(), Qt::Key_Escape);
    startAt(0, 0);
    typeEnter(QStringLiteral("29/02/2024"));
    EXPECT_EQ(grid()->currentColumn(), 1);
    EXPECT_EQ(area().rowAt(0).getDate(parametri::XXX_DataRuriridomento), d(2024, 2, 29));
    typeEnter(QStringLiteral("250"));
    EXPECT_EQ(grid()->currentColumn(), 2);
    EXPECT_EQ(area().rowAt(0).getDouble(parametri::XXX_PEntroFido), 250.0);
    typeEnter(QStringLiteral("0"));
    typeEnter(QStringLiteral("12"));
    ASSERT_EQ(grid()->currentColumn(), 4);
    typeEnter(QStringLiteral("-1"));
    EXPECT_EQ(grid()->currentColumn(), 4);
    EXPECT_EQ(grid()->currentRow(), 0);
    EXPECT_EQ(area().recordCount(), 1);
    EXPECT_EQ(area().rowAt(0).getDouble(parametri::XXX_PMassScopertoFF), 0.0);
    QTest::keyClick(focus(), Qt::Key_Escape);
    startAt(0, 4);
    typeEnter(QStringLiteral("1,5"));
    ASSERT_EQ(area().recordCount(), 2);
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(grid()->currentColumn(), 0);
    const wa::RowRef next = area().rowAt(1);
    EXPECT_EQ(next.getDate(parametri::XXX_DataRuriridomento), d(2025, 2, 28));
    EXPECT_EQ(next.getDouble(parametri::XXX_PEntroFido), 250.0);
    EXPECT_EQ(next.getDouble(parametri::XXX_PFuoriFido), 12.0);
    EXPECT_EQ(next.getDouble(parametri::XXX_PMassScopertoFF), 1.5);
    // The first row ended again: the next row is stood on, none added.
    startAt(0, 4);
    typeEnter(QStringLiteral("2"));
    EXPECT_EQ(area().recordCount(), 2);
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(grid()->currentColumn(), 0);
    EXPECT_TRUE(prompts.calls().empty()) << prompts.calls().front().text.toStdString();
    w->setModified(false);
}

// The credit-line and conditions editors report with the catalogue's run-time message: a
// table that cannot be read names the reading and closes the window; a save that fails
// names the save, with the error number in decimal.
TEST_F(ConditionsWindows, CreditLinesAndConditionsNameTheirReadingAndSaveFailures) {
    struct Case {
        const char* table;
        std::function<void()> open;
        const char* reading;
        const char* saving;
        int typedColumn;
    };
    const Case cases[] = {
        {"VOR_FIDI", [this] { open<frmVORFidi>(); }, "frmVORFidi.Apertura Fidi ", "frmVORFidi.UpDate", 2},
        {"VOR_Parametri", [this] { open<frmVORParametri>(); }, "frmVORParametri.Parametri", "frmVORParametri.UpDate",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QLatin1String(c.table);
        f.conto().exec(QStringLiteral("ALTER TABLE %1 RENAME TO Altrove").arg(table));
        prompts.clear();
        c.open();
        QTest::qWait(20);
        f.conto().exec(QStringLiteral("ALTER TABLE Altrove RENAME TO %1").arg(table));
        ASSERT_EQ(prompts.calls().size(), 1u);
        EXPECT_TRUE(prompts.calls()[0].text.startsWith(QStringLiteral("Si è verificato un errore in ") +
                                                       QLatin1String(c.reading) +
                                                       QStringLiteral("\r\nErrore: 80040E14\r\nno such table: ") + table))
            << prompts.calls()[0].text.toStdString();
        EXPECT_FALSE(w->isVisible());
        w.reset();

        c.open();
        startAt(0, c.typedColumn);
        enter({"5"});
        ASSERT_TRUE(w->modified());
        f.conto().exec(QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON %1 "
                                      "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END")
                           .arg(table));
        prompts.clear();
        w->Update();
        f.conto().exec(QStringLiteral("DROP TRIGGER fail"));
        ASSERT_EQ(prompts.calls().size(), 1u);
        const QString text = prompts.calls()[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Si è verificato un errore in ") + QLatin1String(c.saving) +
                                    QStringLiteral("Errore: ")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral(" riga rifiutata"))) << text.toStdString();
        EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0);
        w->setModified(false);
        close();
    }
}
