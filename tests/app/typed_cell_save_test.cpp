// Every window with an editable grid saves a value still being typed only through the
// check of leaving its cell: refused with the cell's own box and the file untouched, or
// stored with what the check derives from it (the twin in the other currency, the date
// made of its parts). The value is typed and the save asked at once, as a user types
// and presses F10 (or the window's own save button) without leaving the cell.
// A refused value is also left the other ways a user leaves it: the focus taken away
// and given back with the window placing the cursor, a refusal that sends the cursor to
// another cell, and Esc, which puts back what the cell held.

#include "common/account_fixture.h"
#include "common/file_checksum.h"
#include "common/fresh_registry.h"
#include "common/mortgage_file.h"
#include "common/program_environment.h"
#include "mortgage/frmZELMora.h"
#include "mortgage/frmZELPagamenti.h"
#include "mortgage/frmZELPianoAmmManuale.h"
#include "mortgage/parameters.h"
#include "movements/cell_checks.h"
#include "movements/frmVORMovi.h"
#include "platform/clock.h"
#include "platform/currency.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "recalculation/frmVORRicalcoloSet.h"
#include "recalculation/schedule_store.h"
#include "reference/frmVORCms.h"
#include "reference/frmVORFidi.h"
#include "reference/frmVORInteressi.h"
#include "schema/keystore.h"
#include "shell/modVORMain.h"
#include "shell/modVORRegistry.h"
#include "shell/shared_state.h"
#include "shell/working_form.h"
#include "support/ambiente.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Readable texts in failure messages.
static void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(" ; ").toStdString(); }

namespace {

using fixture::d;

// What a case's window gives the test: the grid typed into, and the save.
struct Opened {
    std::unique_ptr<QWidget> window;
    grid::DataGrid* grid = nullptr;
    std::function<void()> save;
    std::function<QString()> flags;  // what the window derives beyond its grid's rows
    std::function<void()> remove;    // the window's verb that takes the current row out; empty: none
    std::function<void()> addRow;    // the window's verb that adds a row, asked where the cursor stands; empty: none
};

class TypedCellSave;

struct Case;
void PrintTo(const Case& c, std::ostream* os);

struct Case {
    const char* name;
    bool mortgage;  // on a mortgage database; else on the account's
    std::function<Opened(TypedCellSave&)> open;
    int row, col;
    QString invalid;  // empty: the cell refuses nothing a user would type here
    QString box;      // title|text of the cell's box for the invalid value; empty: refused without one
    QString valid;
    QString query;           // what the save stores
    QStringList stored;      // ... for the valid value
    QStringList questions = {};  // the questions of the valid value's save (answered Yes)
    // Typed before the case's cell (its check reads them).
    std::function<void(TypedCellSave&)> prepare = {};
    int refusedAt = -1;  // the column the refusal sends the cursor to; -1 the cell's own
    QStringList afterEsc = {};  // what a save stores after Esc on the refused value; empty: as before
    bool removes = false;          // the window has a verb that takes the current row out
    QStringList afterRemove = {};  // ... and what a save stores once the row is out
    // A change the window takes elsewhere while the refused value waits (another grid's
    // cell typed and left); empty: none the user can make then.
    std::function<void(TypedCellSave&)> elsewhere = {};
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TypedCellSave : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        vb::setFixedToday(d(2024, 5, 17));
        support::Ambiente().setValutaLire(true);
        if (GetParam().mortgage) {
            support::Ambiente().setPathDati(m.dir.path());
            ASSERT_EQ(support::Ambiente().DB_ApriConto(QStringLiteral("ZEL_TEST.MDB")), 0);
        } else {
            env.openAccount();
        }
    }
    void TearDown() override {
        opened.window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        support::Ambiente().DB_ChiudiConto();
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }

public:
    db::Connection& conn() { return GetParam().mortgage ? *m.conn : f.conto(); }
    QString file() { return GetParam().mortgage ? m.path : f.folder() + QStringLiteral("/CONTO.MDB"); }

    template <class W>
    std::unique_ptr<W> show(std::unique_ptr<W> w) {
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QApplication::processEvents();
        return w;
    }
    // Puts the cursor on the case's cell, after what the case types first.
    void goToCell() {
        const Case& c = GetParam();
        grid::DataGrid* g = opened.grid;
        g->setFocus();
        if (c.prepare) c.prepare(*this);
        EXPECT_TRUE(g->setCurrentRow(c.row));
        EXPECT_TRUE(g->setCurrentColumn(c.col));
    }
    QWidget* focused() const {
        QWidget* w = QApplication::focusWidget();
        return w ? w : opened.grid;
    }
    void typeText(const QString& text) {
        for (const QChar ch : text) QTest::keyClick(focused(), ch.toLatin1());
    }
    // Types into the cell and asks the save at once: the cell is never left.
    void typeAndSave(const QString& text) {
        goToCell();
        typeText(text);
        ASSERT_TRUE(opened.grid->isEditing());
        save();
    }
    void save() {
        prompts.clear();
        opened.save();
        QApplication::processEvents();
    }
    // A visible column of the row other than the case's.
    int otherColumn() const {
        for (int col = 0; col < opened.grid->columnCount(); ++col)
            if (col != GetParam().col && col != GetParam().refusedAt && !opened.grid->isColumnHidden(col)) return col;
        return -1;
    }
    // Every value of the grid's rows, their states and the window's own flags.
    QString state() const {
        QString out;
        const wa::WorkArea& area = *opened.grid->workArea();
        for (int pos = 0; pos < area.recordCount(); ++pos) {
            out += QString::number(int(area.rowAt(pos).status())) + QLatin1Char(':');
            for (int f = 0; f < area.fieldCount(); ++f) out += area.valueAt(pos, f).toString() + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
        return opened.flags ? out + opened.flags() : out;
    }
    QStringList boxes() {
        QStringList out;
        for (const auto& call : prompts.messages()) out << call.title + QLatin1Char('|') + call.text;
        return out;
    }
    // What a refusal of the case shows: its box, or nothing for a check that refuses in silence.
    QStringList refusalBoxes() const {
        const QString& box = GetParam().box;
        return box.isEmpty() ? QStringList{} : QStringList{box};
    }

    fixture::FreshRegistry registry;
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env{f};
    fixture::MortgageFile m;
    prompt::ScriptedPrompt prompts;
    prompt::ScriptedPrompt::Installer use{prompts};
    Opened opened;
};

// The cases with a value their cell refuses.
class TypedCellRefused : public TypedCellSave {};

TEST_P(TypedCellRefused, AnInvalidValueIsRefusedWithTheCellsBoxAndNothingIsStored) {
    const Case& c = GetParam();
    opened = c.open(*this);
    ASSERT_TRUE(opened.grid);
    const QByteArray before = fixture::checksum(file());
    const QStringList box = refusalBoxes();
    typeAndSave(c.invalid);
    EXPECT_EQ(boxes(), box);
    EXPECT_EQ(fixture::checksum(file()), before);
    // The cell stays current (or the one its check sent the user to) and in edit.
    EXPECT_EQ(opened.grid->currentRow(), c.row);
    EXPECT_EQ(opened.grid->currentColumn(), c.refusedAt < 0 ? c.col : c.refusedAt);
    EXPECT_TRUE(opened.grid->isEditing());
    // Asked again without a change: refused again.
    prompts.clear();
    opened.save();
    EXPECT_EQ(boxes(), box);
    EXPECT_EQ(fixture::checksum(file()), before);
}

// The focus taken away writes the value; the window placing the cursor as the grid takes
// the focus back (a move in code) meets the value's check as the user's move would.
TEST_P(TypedCellRefused, AValueLeftByTheFocusIsCheckedWhenTheCursorIsPlacedOnItsReturn) {
    const Case& c = GetParam();
    opened = c.open(*this);
    ASSERT_TRUE(opened.grid);
    grid::DataGrid* g = opened.grid;
    const QByteArray before = fixture::checksum(file());
    const QStringList box = refusalBoxes();
    goToCell();
    typeText(c.invalid);
    prompts.clear();
    // Away to another control of the window, where it has one, and back.
    for (QWidget* w : opened.window->findChildren<QWidget*>()) {
        if (w == g || g->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::ClickFocus) ||
            qobject_cast<QAbstractButton*>(w))
            continue;
        w->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        g->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        break;
    }
    if (g->currentRow() == c.row && g->currentColumn() == c.col) {
        EXPECT_FALSE(g->setCurrentColumn(otherColumn()));
    }
    QApplication::processEvents();
    if (!c.box.isEmpty()) {
        EXPECT_TRUE(boxes().contains(c.box)) << boxes().join(" ; ").toStdString();
    }
    EXPECT_EQ(fixture::checksum(file()), before);
    EXPECT_EQ(g->currentRow(), c.row);
    if (c.refusedAt < 0) {
        EXPECT_TRUE(g->isEditing());
    }
    // Each later save asks again.
    for (int i = 0; i < 2; ++i) {
        save();
        EXPECT_EQ(boxes(), box);
        EXPECT_EQ(fixture::checksum(file()), before);
    }
}

// A refusal whose check sends the cursor to another cell leaves the value pending there.
TEST_P(TypedCellRefused, ARefusalThatSendsTheCursorElsewhereIsAskedAgainByEverySave) {
    const Case& c = GetParam();
    opened = c.open(*this);
    ASSERT_TRUE(opened.grid);
    grid::DataGrid* g = opened.grid;
    const int elsewhere = otherColumn();
    // After the window's own check: its refusal moves on, as a date check sends the user to the day.
    QObject::connect(g, &grid::DataGrid::beforeRowColChange, g, [g, &c, elsewhere](bool& cancel) {
        if (cancel && g->currentColumn() == c.col && !g->setCurrentColumn(elsewhere)) ADD_FAILURE() << "moved on";
    });
    const QByteArray before = fixture::checksum(file());
    const QStringList box = refusalBoxes();
    typeAndSave(c.invalid);
    EXPECT_EQ(boxes(), box);
    for (int i = 0; i < 2; ++i) {
        if (!c.box.isEmpty()) {
            EXPECT_NE(g->currentColumn(), c.col);
        }
        save();
        EXPECT_EQ(boxes(), box);
        EXPECT_EQ(fixture::checksum(file()), before);
    }
}

// Esc on the refused value puts back what the cell held, and what the window derived
// from it follows: the rows, the window's flags, what the next save stores.
TEST_P(TypedCellRefused, EscOnARefusedValuePutsBackTheStoredValueAndWhatFollowedIt) {
    const Case& c = GetParam();
    if (c.refusedAt >= 0) GTEST_SKIP() << "the refusal leaves another cell current";
    opened = c.open(*this);
    ASSERT_TRUE(opened.grid);
    grid::DataGrid* g = opened.grid;
    goToCell();
    const QString stored = g->currentCellText();
    const QString derived = state();
    const QStringList rows = fixture::queryRows(conn(), c.query);
    typeText(c.invalid);
    save();
    ASSERT_TRUE(g->isEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(g->currentCellText(), stored);
    EXPECT_EQ(state(), derived);
    save();
    if (!c.box.isEmpty()) {
        EXPECT_FALSE(boxes().contains(c.box));
    }
    EXPECT_EQ(fixture::queryRows(conn(), c.query), c.afterEsc.isEmpty() ? rows : c.afterEsc);
}

// A verb asked after a refusal ("Nuovo" from the toolbar or the menu) meets the refused
// value first: refused again with its box, it adds no row and the cell stays in edit.
TEST_P(TypedCellRefused, AVerbAfterARefusalStopsAtTheRefusedValue) {
    const Case& c = GetParam();
    opened = c.open(*this);
    ASSERT_TRUE(opened.grid);
    auto* window = dynamic_cast<shell::WorkingWindow*>(opened.window.get());
    if (!window || !shell::has(window->offeredVerbs(), shell::Verb::AddNew)) GTEST_SKIP() << "no such verb";
    grid::DataGrid* g = opened.grid;
    typeAndSave(c.invalid);
    ASSERT_TRUE(g->isEditing());
    const int rows = g->workArea()->recordCount();
    prompts.clear();
    EXPECT_TRUE(window->call(shell::Verb::AddNew));
    QApplication::processEvents();
    EXPECT_EQ(boxes(), refusalBoxes());
    EXPECT_EQ(g->workArea()->recordCount(), rows);
    EXPECT_EQ(g->currentRow(), c.row);
    EXPECT_TRUE(g->isEditing());
}

// A refusal that sent the cursor to another cell leaves its value pending there. The
// window's verb that adds a row (a button, or Enter on the row's last cell) meets that
// value first: refused again with its box, no row is added.
TEST_P(TypedCellRefused, ARowAddedAfterARefusalThatMovedOnWaitsForTheRefusedValue) {
    const Case& c = GetParam();
    opened = c.open(*this);
    ASSERT_TRUE(opened.grid);
    if (!opened.addRow) GTEST_SKIP() << "no verb adds a row";
    grid::DataGrid* g = opened.grid;
    const int elsewhere = otherColumn();
    QObject::connect(g, &grid::DataGrid::beforeRowColChange, g, [g, &c, elsewhere](bool& cancel) {
        if (cancel && g->currentColumn() == c.col && !g->setCurrentColumn(elsewhere)) ADD_FAILURE() << "moved on";
    });
    typeAndSave(c.invalid);
    ASSERT_EQ(boxes(), refusalBoxes());
    const int rows = g->workArea()->recordCount();
    const QByteArray before = fixture::checksum(file());
    prompts.clear();
    opened.addRow();
    QApplication::processEvents();
    EXPECT_EQ(boxes(), refusalBoxes());
    EXPECT_EQ(g->workArea()->recordCount(), rows);
    EXPECT_EQ(g->currentRow(), c.row);
    EXPECT_TRUE(g->isEditing());
    EXPECT_EQ(fixture::checksum(file()), before);
}

// A change made elsewhere in the window after the refused value was written stands when
// Esc puts that value back: the window is still modified, so the change is asked about.
TEST_P(TypedCellRefused, EscOnARefusedValueKeepsWhatWasChangedSince) {
    const Case& c = GetParam();
    if (!c.elsewhere) GTEST_SKIP() << "no change the user can make elsewhere meanwhile";
    opened = c.open(*this);
    ASSERT_TRUE(opened.grid);
    grid::DataGrid* g = opened.grid;
    auto* form = qobject_cast<shell::WorkingForm*>(opened.window.get());
    ASSERT_TRUE(form);
    goToCell();
    form->setModified(false);
    const QString stored = g->currentCellText();
    typeText(c.invalid);
    save();
    ASSERT_TRUE(g->isEditing());
    c.elsewhere(*this);
    ASSERT_TRUE(form->modified());
    // Back on the refused value, which Esc puts back.
    g->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(g->setCurrentRow(c.row));
    EXPECT_TRUE(g->setCurrentColumn(c.col));
    QApplication::processEvents();
    ASSERT_TRUE(g->currentCellPending());
    QTest::keyClick(focused(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(g->currentCellText(), stored);
    EXPECT_TRUE(form->modified()) << "the change made since would go without a question";
}

// The same after a save: Esc leaves the window as the save left it, with nothing to save.
TEST_P(TypedCellRefused, EscOnARefusedValueAfterASaveLeavesTheWindowAsSaved) {
    const Case& c = GetParam();
    if (c.refusedAt >= 0) GTEST_SKIP() << "the refusal leaves another cell current";
    opened = c.open(*this);
    ASSERT_TRUE(opened.grid);
    grid::DataGrid* g = opened.grid;
    typeAndSave(c.valid);
    if (!g->isVisible()) GTEST_SKIP() << "the save closes the window";
    ASSERT_EQ(fixture::queryRows(conn(), c.query), c.stored);
    goToCell();
    const QString stored = g->currentCellText();
    const QString saved = state();
    typeText(c.invalid);
    save();
    ASSERT_TRUE(g->isEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(g->currentCellText(), stored);
    EXPECT_EQ(state(), saved);
    EXPECT_EQ(fixture::queryRows(conn(), c.query), c.stored);
}

// Binding the rows or the columns again keeps the refused value pending (the same rows:
// every save asks again) or, for other rows, puts it back first: never stored unchecked.
TEST_P(TypedCellRefused, BindingTheGridAgainNeverLetsARefusedValueThrough) {
    const Case& c = GetParam();
    if (c.refusedAt >= 0) GTEST_SKIP() << "the refusal leaves another cell current";
    opened = c.open(*this);
    ASSERT_TRUE(opened.grid);
    grid::DataGrid* g = opened.grid;
    goToCell();
    const QString stored = g->currentCellText();
    const QStringList rows = fixture::queryRows(conn(), c.query);
    const QByteArray before = fixture::checksum(file());
    enum class Bind { SameRows, SameColumns, UnboundAndBack };
    for (const Bind way : {Bind::SameRows, Bind::SameColumns, Bind::UnboundAndBack}) {
        SCOPED_TRACE(int(way));
        // A value its commit refused went with the edit, and the save then dropped an empty new row.
        if (!g->workArea() || c.row >= g->workArea()->recordCount()) break;
        g->setFocus();
        EXPECT_TRUE(g->setCurrentRow(c.row));
        EXPECT_TRUE(g->setCurrentColumn(c.col));
        typeText(c.invalid);
        save();
        ASSERT_TRUE(g->isEditing());
        const std::shared_ptr<wa::WorkArea> area = g->workArea();
        std::vector<grid::Column> columns;
        for (int col = 0; col < g->columnCount(); ++col) columns.push_back(g->column(col));
        switch (way) {
        case Bind::SameRows: g->setWorkArea(area); break;
        case Bind::SameColumns: g->setColumns(columns); break;
        case Bind::UnboundAndBack:
            g->setWorkArea(nullptr);
            g->setWorkArea(area);
            break;
        }
        QApplication::processEvents();
        if (way != Bind::UnboundAndBack) {
            for (int i = 0; i < 2; ++i) {
                save();
                EXPECT_EQ(boxes(), refusalBoxes());
                EXPECT_EQ(fixture::checksum(file()), before);
            }
            // Esc puts it back for the next way (a value its commit refused has gone with the edit).
            if (g->hasTypedValue()) QTest::keyClick(focused(), Qt::Key_Escape);
            QApplication::processEvents();
            continue;
        }
        EXPECT_TRUE(g->setCurrentRow(c.row));
        EXPECT_TRUE(g->setCurrentColumn(c.col));
        EXPECT_EQ(g->currentCellText(), stored);
        save();
        if (!c.box.isEmpty()) {
            EXPECT_FALSE(boxes().contains(c.box));
        }
        EXPECT_EQ(fixture::queryRows(conn(), c.query), c.afterEsc.isEmpty() ? rows : c.afterEsc);
    }
}

// A row marked deleted (double click) while its cell holds a refused value: the value
// holds up no save, and Esc leaves the row marked.
TEST_P(TypedCellRefused, ARowMarkedDeletedWithARefusedValueHoldsUpNoSave) {
    const Case& c = GetParam();
    opened = c.open(*this);
    ASSERT_TRUE(opened.grid);
    grid::DataGrid* g = opened.grid;
    typeAndSave(c.invalid);
    ASSERT_EQ(boxes(), refusalBoxes());
    prompts.clear();
    emit g->rowDoubleClicked(c.row);  // Yes to a question the mark asks
    QApplication::processEvents();
    const wa::WorkArea& area = *g->workArea();
    if (area.rowAt(c.row).status() != wa::StatusDeleted) GTEST_SKIP() << "the window marks no such row";
    // Esc is the grid's while it holds something of the row to put back.
    if (g->isEditing() || g->currentCellPending()) {
        QTest::keyClick(focused(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(area.rowAt(c.row).status(), wa::StatusDeleted);
    }
    save();
    EXPECT_FALSE(boxes().contains(refusalBoxes().value(0, QStringLiteral("-")))) << boxes().join(" ; ").toStdString();
    EXPECT_FALSE(g->isVisible() && g->isEditing() && g->currentRow() == c.row && g->currentColumn() == c.col);
}

// The cases whose window has a verb that takes a row out.
class TypedCellRemoved : public TypedCellSave {};

// The row taken out with its cell still being typed, or refused by a save: no box of the
// cell, Esc after it does not bring the row back, and the save stores the rows without it.
TEST_P(TypedCellRemoved, ARowTakenOutWithAPendingCellStaysOut) {
    const Case& c = GetParam();
    for (const bool refusedFirst : {false, true}) {
        SCOPED_TRACE(refusedFirst ? "refused by a save" : "still typed");
        opened = c.open(*this);
        ASSERT_TRUE(opened.grid);
        ASSERT_TRUE(opened.remove);
        goToCell();
        typeText(c.invalid);
        if (refusedFirst) {
            save();
            ASSERT_EQ(boxes(), refusalBoxes());
        }
        prompts.clear();
        opened.remove();
        QApplication::processEvents();
        EXPECT_EQ(boxes(), QStringList{});
        QTest::keyClick(focused(), Qt::Key_Escape);
        QApplication::processEvents();
        for (int i = 0; i < 2; ++i) {
            save();
            EXPECT_FALSE(boxes().contains(c.box)) << boxes().join(" ; ").toStdString();
            EXPECT_EQ(fixture::queryRows(conn(), c.query), c.afterRemove);
        }
        opened.window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A value typed into a row already taken out brings the row back changed, and the value
// is saved with it, with no question, whether the cell is left first or the save comes
// with the cell still open: never the row saved out with the value dropped.
TEST_P(TypedCellRemoved, AValueTypedIntoARowTakenOutBringsItBackChanged) {
    const Case& c = GetParam();
    for (const bool leftFirst : {false, true}) {
        SCOPED_TRACE(leftFirst ? "Tab" : "cell open");
        // Each round opens on the case's own rows only (the ledger's open adds its movement).
        conn().exec(QStringLiteral("DELETE FROM VOR_Movimenti"));
        opened = c.open(*this);
        ASSERT_TRUE(opened.grid);
        grid::DataGrid* g = opened.grid;
        goToCell();
        opened.remove();
        QApplication::processEvents();
        ASSERT_EQ(g->workArea()->rowAt(c.row).status(), wa::StatusDeleted);
        EXPECT_TRUE(g->setCurrentRow(c.row));
        EXPECT_TRUE(g->setCurrentColumn(c.col));
        prompts.clear();
        typeText(c.valid);
        if (leftFirst) QTest::keyClick(focused(), Qt::Key_Tab);
        EXPECT_EQ(boxes(), QStringList{});
        EXPECT_EQ(g->workArea()->rowAt(c.row).status(), wa::StatusChanged);
        save();
        EXPECT_EQ(fixture::queryRows(conn(), c.query), c.stored);
        opened.window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(TypedCellSave, AValidValueIsStoredWithWhatItsCheckDerives) {
    const Case& c = GetParam();
    opened = c.open(*this);
    ASSERT_TRUE(opened.grid);
    typeAndSave(c.valid);
    EXPECT_EQ(boxes(), c.questions);
    EXPECT_EQ(fixture::queryRows(conn(), c.query), c.stored);
}

// ---- the windows -------------------------------------------------------------------------

// A mortgage-side window, saved by F10 as that side takes it, wherever the focus is.
Opened savedByFocusF10(std::unique_ptr<QWidget> w, grid::DataGrid* g) {
    Opened o;
    o.grid = g;
    if (auto* form = qobject_cast<shell::WorkingForm*>(w.get()))
        o.flags = [form] { return QStringLiteral("%1%2").arg(form->modified()).arg(form->saveState()); };
    o.save = [g] {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : g, Qt::Key_F10);
    };
    o.window = std::move(w);
    return o;
}

// A row added by Enter on the row's last cell, as the user types one row after another.
std::function<void()> enterOn(grid::DataGrid* g, int col) {
    return [g, col] {
        if (!g->setCurrentColumn(col)) ADD_FAILURE() << "the last cell of the row";
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : g, Qt::Key_Return);
    };
}

// A bank-side editor whose grid is TDBGrid1, saved by its F10.
template <class Window>
Opened savedByF10(std::unique_ptr<Window> w) {
    Opened o;
    o.grid = w->TDBGrid1();
    Window* raw = w.get();
    o.flags = [raw] { return QStringLiteral("%1%2").arg(raw->modified()).arg(raw->saveState()); };
    o.save = [raw] { raw->pressFunctionKey(Qt::Key_F10); };
    o.window = std::move(w);
    return o;
}

// An account table of one row: 5 % up to 5.000 Euro, 6 % beyond.
Opened rateTable(TypedCellSave& s) {
    const int id = s.f.addRateTable(fixture::Account, QStringLiteral("0001"), {{d(2024, 1, 1), 5.0, 5000, {{6.0, 0}}}});
    Q_UNUSED(id);
    auto w = s.show(std::make_unique<frmVORInteressi>());
    w->activated();
    // The empty general list started a new table: not kept when the account's list comes.
    s.prompts.queueAnswer(prompt::No);
    w->Option1(2)->click();
    s.prompts.clear();
    frmVORInteressi* raw = w.get();
    Opened o = savedByF10(std::move(w));
    o.flags = [raw] { return QStringLiteral("%1%2").arg(raw->modified()).arg(raw->bTassiModificati()); };
    return o;
}

Opened creditLines(TypedCellSave& s) {
    auto w = s.show(std::make_unique<frmVORFidi>());
    w->activated();
    return savedByF10(std::move(w));
}

Opened cmsTable(TypedCellSave& s) {
    auto w = s.show(std::make_unique<frmVORCms>());
    w->activated();
    return savedByF10(std::move(w));
}

// A mortgage of twelve instalments of 105 Euro (capital 100), the first four paid.
Opened planEditor(TypedCellSave& s) {
    mortgage::Parameters p;
    p.durata = QStringLiteral("1");
    p.importo = QStringLiteral("1.200,00");
    p.dataAccensione = d(2004, 12, 31);
    p.dataPrimaScadenza = d(2005, 1, 31);
    p.tasso = QStringLiteral("5,250");
    mortgage::saveParameters(s.conn(), p);
    for (int k = 1; k <= 12; ++k)
        s.conn().exec(QStringLiteral("INSERT INTO ZEL_Rate (RAT_Rata, RAT_DataScadenza, RAT_PInteresse, RAT_VLImporto, "
                                     "RAT_VEImporto, RAT_VLQCapitale, RAT_VEQCapitale, RAT_Stato, Descrizione, Attivo, "
                                     "DataRuriridomento) VALUES (?, ?, 5.25, ?, ?, ?, ?, ?, ' ', 1, ?)"),
                      {k, d(2005, k, 28), currency::EuroInLire(105), 105.0, currency::EuroInLire(100), 100.0,
                       k <= 4 ? -1 : 0, d(2005, k, 28)});
    auto w = std::make_unique<frmZELPianoAmmManuale>();
    w->Operazione = 0;
    w = s.show(std::move(w));
    w->Form_Activate();
    grid::DataGrid* g = w->TDBGrid2();
    frmZELPianoAmmManuale* raw = w.get();
    Opened o = savedByFocusF10(std::move(w), g);
    o.save = [raw] { (void)raw->cmdSalva_Click(); };  // the editor takes no F10: its Salva
    o.flags = [raw] {
        const auto* salva = raw->findChild<QPushButton*>(QStringLiteral("cmdSalva"));
        return QStringLiteral("%1%2").arg(raw->modified()).arg(salva && salva->isEnabled());
    };
    return o;
}

// Three instalments of 1.000 Euro; the window proposes the first payment.
Opened payments(TypedCellSave& s) {
    modVORComune::writeKey(s.conn(), QStringLiteral("MUTUO01"), false, modVORComune::KeyBoolean);
    modVORComune::writeKey(s.conn(), QStringLiteral("MUTUO01"), QStringLiteral("2.500,00"), modVORComune::KeyText);
    for (int i = 1; i <= 3; ++i) {
        const vb::Date due = vb::DateAddMonths(d(2005, 1, 31), i - 1);
        s.conn().exec(QStringLiteral("INSERT INTO ZEL_Rate (RAT_Rata, RAT_DataScadenza, RAT_VLImporto, RAT_VEImporto, "
                                     "RAT_PInteresse, Attivo, DataRuriridomento) VALUES (?, ?, ?, 1000, 4.5, 1, ?)"),
                      {i, due, currency::EuroInLire(1000), due});
    }
    auto w = s.show(std::make_unique<frmZELPagamenti>());
    for (int i = 0; i < 5 && !w->workArea(); ++i) QTest::qWait(10);
    grid::DataGrid* g = w->grid();
    Opened o = savedByFocusF10(std::move(w), g);
    o.addRow = enterOn(g, frmZELPagamenti::colDescrizione);
    return o;
}

Opened lateRates(TypedCellSave& s) {
    auto w = s.show(std::make_unique<frmZELMora>());
    for (int i = 0; i < 5 && !w->workArea(); ++i) QTest::qWait(10);
    grid::DataGrid* g = w->grid();
    Opened o = savedByFocusF10(std::move(w), g);
    o.addRow = enterOn(g, frmZELMora::colVEMora);
    return o;
}

// Two movements give the accounting year 2005; the schedule proposes one period from 01/04/1997.
Opened recalcSettings(TypedCellSave& s) {
    for (const char* code : {"TASSO_08", "TASSO_16", "TASSO_17"}) s.f.addRateTable(fixture::Internal, code);
    fixture::Movement mv;
    mv.booked = d(2005, 1, 1);
    mv.euro = 10;
    s.f.addMovement(mv);
    auto w = s.show(std::make_unique<frmVORRicalcoloSet>());
    Opened o;
    o.grid = w->grdDataGrid1;
    QPushButton* ok = w->cmdOK;
    o.save = [ok] { ok->click(); };
    o.addRow = enterOn(o.grid, recalc::periodi::ColStato);
    o.window = std::move(w);
    return o;
}

// April 2005 in the ledger, with one stored movement of 10 Euro on the 5th or none.
Opened ledgerOf(TypedCellSave& s, bool stored) {
    support::Ambiente().setValutaLire(false);
    if (stored) s.f.addMovement({.booked = d(2005, 4, 5), .euro = 10});
    modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
    const QString key = QStringLiteral("SOFTWARE\\VOR\\CONTO");
    modVORRegistry::Reg_CreaChiave(key, modVORRegistry::HKEY_CURRENT_USER);
    modVORRegistry::Reg_Scrivi(key, QStringLiteral("MOV_DATAULTIMA"), QStringLiteral("01/04/2005"),
                               modVORRegistry::REG_SZ, modVORRegistry::HKEY_CURRENT_USER);
    auto w = s.show(std::make_unique<frmVORMovi>());
    w->activated();
    QApplication::processEvents();
    frmVORMovi* raw = w.get();
    Opened o;
    o.grid = w->grdDataGrid1();
    o.flags = [raw] { return QStringLiteral("%1%2").arg(raw->modified()).arg(raw->saveState()); };
    o.save = [raw] { raw->pressFunctionKey(Qt::Key_F10); };
    o.remove = [raw] { raw->Delete(); };
    o.addRow = [raw] { EXPECT_TRUE(raw->call(shell::Verb::AddNew)); };
    o.window = std::move(w);
    return o;
}
Opened ledger(TypedCellSave& s) { return ledgerOf(s, true); }
Opened emptyLedger(TypedCellSave& s) { return ledgerOf(s, false); }

// A rate typed into the row's rate cell and left.
void rateTyped(TypedCellSave& s) {
    grid::DataGrid* g = s.opened.grid;
    if (!g->setCurrentColumn(4)) ADD_FAILURE() << "the rate cell";
    s.typeText(QStringLiteral("7"));
    QTest::keyClick(s.focused(), Qt::Key_Tab);
    QApplication::processEvents();
}

const QString kRates = QStringLiteral(
    "SELECT TIR_PInteresse, TIR_VEInteresse, TIR_VLInteresse FROM VOR_InteressiR ORDER BY TIR_DataRuriridomento");
const QString kPlanRow5 = QStringLiteral(
    "SELECT RAT_PInteresse, RAT_VEQCapitale, RAT_VLQCapitale FROM ZEL_Rate WHERE RAT_Rata = 5");

const QString kOverwrite =
    QString::fromUtf8("ZEL|Attenzione !!\r\nIl Piano di Ammortamento sarà sovrascritto\r\nConferma ? ");

const Case kCases[] = {
    {"RateTableRate", false, rateTable, 0, 4, QStringLiteral("150"),
     QStringLiteral("VOR|Attenzione !!\r\nErrore nel Tasso Immesso\r\n(deve essere >=0 e <=100)"), QStringLiteral("7"), kRates,
     {QStringLiteral("7|5000|9681350")}},
    // Day 31 passes in January; month 4 then refuses it and sends the user to the day.
    {"RateTableMonth", false, rateTable, 0, 2, QStringLiteral("4"), QStringLiteral("VOR|Attenzione !!\r\nGiorno 31 NON Valido"),
     QStringLiteral("5"), QStringLiteral("SELECT TIR_DataRuriridomento FROM VOR_InteressiR"), {QStringLiteral("31/05/2024")}, {},
     [](TypedCellSave& s) {
         EXPECT_TRUE(s.opened.grid->setCurrentRow(0));
         EXPECT_TRUE(s.opened.grid->setCurrentColumn(1));
         s.typeText(QStringLiteral("31"));
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
     },
     1, {}, false, {}, rateTyped},
    // The second band's limit: above the first's, or refused.
    {"RateTableLireLimit", false, rateTable, 0, 11, QStringLiteral("1000"),
     QStringLiteral("VOR|Attenzione !!\r\nErrore nel Limite Immesso\r\n(deve essere maggiore del Limite precedente)"),
     QStringLiteral("20000000"),
     QStringLiteral("SELECT TIR_VEInteresse, TIR_VEInteresse1, TIR_VLInteresse1 FROM VOR_InteressiR"),
     {QStringLiteral("5000|10329,1379817897|20000000")}},
    {"CreditLineEuro", false, creditLines, 0, 2, QStringLiteral("-5"), QString(), QStringLiteral("1000"),
     QStringLiteral("SELECT FID_VEFido, FID_VLFido FROM VOR_FIDI"), {QStringLiteral("1000|1936270")}},
    {"CmsBandLireLimit", false, cmsTable, 0, 6, QString(), QString(), QStringLiteral("20000000"),
     QStringLiteral("SELECT CMS_VELimite1, CMS_VLLimite1 FROM VOR_CMS"), {QStringLiteral("10329,1379817897|20000000")}},
    {"CmsBandRate", false, cmsTable, 0, 4, QStringLiteral("150"),
     QStringLiteral("VOR|Attenzione !!\r\nErrore nella % di CMS Immessa\r\n(deve essere >=0 e <=100)"), QStringLiteral("1"),
     QStringLiteral("SELECT CMS_PCMS1 FROM VOR_CMS"), {QStringLiteral("1")}, {}, {}, -1, {QStringLiteral("0")}},
    {"PlanEditorCapitalQuota", true, planEditor, 4, 8, QStringLiteral("-50"),
     QStringLiteral("ZEL|Attenzione !!\r\nErrore nel Valore di Capitale Immesso\r\n(deve essere maggiore di zero)"),
     QStringLiteral("60"), kPlanRow5, {QStringLiteral("5,25|60|116176")},
     {QString::fromUtf8("ZEL|Attenzione !!\r\nIL Totale Capitale Rimborsato \t1.160,00\r\nè diverso dal Totale "
                        "Capitale Finanziato 1.200,00\r\nsi vuole salvare comunque il Piano di Ammortamento ?"),
      kOverwrite}},
    {"PlanEditorRate", true, planEditor, 4, 2, QStringLiteral("150"),
     QStringLiteral("ZEL|Attenzione !!\r\nErrore nel Tasso Immesso\r\n(deve essere >=0 e <=100)"),
     QStringLiteral("6"), kPlanRow5, {QStringLiteral("6|100|193627")}, {kOverwrite}},
    {"PaymentAmount", true, payments, 0, frmZELPagamenti::colVEImporto, QStringLiteral("0"),
     QStringLiteral("ZEL|Attenzione !!\r\nL'Importo della Rata deve essere > 0"),
     QStringLiteral("450"), QStringLiteral("SELECT PAG_VEImporto, PAG_VLImporto FROM ZEL_Pagamenti"),
     {QStringLiteral("450|871321,5")}},
    {"PaymentDay", true, payments, 0, frmZELPagamenti::colGiorno, QStringLiteral("45"),
     QStringLiteral("ZEL|Attenzione !!\r\nGiorno 45 NON Valido"), QStringLiteral("15"),
     QStringLiteral("SELECT PAG_DataPagamento FROM ZEL_Pagamenti"), {QStringLiteral("15/01/2005")}},
    {"LateRate", true, lateRates, 0, frmZELMora::colPMora, QStringLiteral("150"),
     QStringLiteral("ZEL|Attenzione !!\r\nErrore nel Tasso Immesso\r\n(deve essere >=0 e <=100)"),
     QStringLiteral("7"), QStringLiteral("SELECT TIR_PInteresse FROM ZEL_InteressiR"), {QStringLiteral("7")}},
    {"RecalcPeriodDay", false, recalcSettings, 0, 0, QStringLiteral("45"),
     QStringLiteral("VOR|Attenzione !!\r\nGiorno 45 NON Valido"), QStringLiteral("15"),
     QStringLiteral("SELECT DataRuriridomento FROM VOR_Ricalcolo"), {QStringLiteral("15/04/1997")}, {}, {}, -1,
     {QStringLiteral("01/04/1997")}},
    {"LedgerDay", false, ledger, 0, movimenti::ColGiorno, QStringLiteral("45"),
     QStringLiteral("VOR|Attenzione !!\r\nGiorno 45 NON Valido"), QStringLiteral("15"),
     QStringLiteral("SELECT DataRuriridomento, MvB_Segno, MvB_VEImporto FROM VOR_Movimenti"),
     {QStringLiteral("15/04/2005|D|10")}, {}, {}, -1, {}, true, {}},
    // A new row typed first: day 5, a debit of 10.
    {"LedgerNewRowDay", false, emptyLedger, 0, movimenti::ColGiorno, QStringLiteral("45"),
     QStringLiteral("VOR|Attenzione !!\r\nGiorno 45 NON Valido"), QStringLiteral("15"),
     QStringLiteral("SELECT DataRuriridomento, MvB_Segno, MvB_VEImporto FROM VOR_Movimenti"),
     {QStringLiteral("15/04/2005|D|10")}, {},
     [](TypedCellSave& s) {
         for (const char* text : {"5", "", "", "", "10"}) {
             s.typeText(QString::fromLatin1(text));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         }
     },
     -1, {QStringLiteral("05/04/2005|D|10")}, true, {}},
};

std::vector<Case> refusing() {
    std::vector<Case> out;
    for (const Case& c : kCases)
        if (!c.invalid.isEmpty()) out.push_back(c);
    return out;
}

std::vector<Case> removing() {
    std::vector<Case> out;
    for (const Case& c : kCases)
        if (c.removes) out.push_back(c);
    return out;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(EditableGrids, TypedCellSave, ::testing::ValuesIn(kCases), caseName);
INSTANTIATE_TEST_SUITE_P(EditableGrids, TypedCellRefused, ::testing::ValuesIn(refusing()), caseName);
INSTANTIATE_TEST_SUITE_P(EditableGrids, TypedCellRemoved, ::testing::ValuesIn(removing()), caseName);

}  // namespace
