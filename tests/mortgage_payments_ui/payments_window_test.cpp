// The payments window as a user drives it: from the keyboard, with the double click,
// its checks' boxes, its save and closing question.

#include "common/fresh_registry.h"
#include "common/launcher_setup.h"
#include "common/message_box.h"
#include "common/warning_sounds.h"
#include "mortgage_payments/mortgage_db.h"

#include "mortgage/frmZELPagamenti.h"
#include "platform/grid.h"
#include "platform/workarea.h"
#include "shell/modVORComune.h"
#include "shell/modVORRegistry.h"
#include "shell/shared_state.h"
#include "shell/window_geometry.h"
#include "shell/window_outer.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace P = mortgage::payments;
using fixture::d;
using W = frmZELPagamenti;

// Opens a real payments window over a scratch mortgage database and lets the tests drive it with
// keys and clicks. The constructor stores a Euro mortgage with a plan of three instalments; a test
// adds its payments or breaks a table first, then calls open(), because the window reads the
// database as it opens. What the window did is then checked in its work area, in the boxes drained
// by messages() and in the tables themselves. Answers to the closing question must be queued
// before the close or the Esc that raises it.
struct PaymentsWindow : ::testing::Test {
    fixture::LauncherSetup env;
    paytest::MortgageDb m;

    // The data is written through m before Ambiente opens the same database. setPathDati() has to
    // come before DB_ApriConto(), which is given a bare file name.
    PaymentsWindow() {
        m.mortgage(false, QStringLiteral("2.500,00"));
        m.plan(3);
        support::Ambiente().setPathDati(m.dir.path());
        EXPECT_EQ(support::Ambiente().DB_ApriConto(QStringLiteral("ZEL_TEST.MDB")), 0);
    }
    // Windows waiting on deleteLater() are destroyed first, while the connection and the shared
    // state they may use still exist. The members m and env go after this body, in reverse order
    // of declaration.
    ~PaymentsWindow() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        support::Ambiente().DB_ChiudiConto();
        modVORMain::resetShared();
    }
    // Shows the window and waits until it is active, since keys go to whichever widget has the
    // focus. The work area appears some time after the show, so this polls up to 5 times 10 ms. It
    // returns the window even if there is still no work area, which is why a test that needs one
    // must assert it.
    std::unique_ptr<W> open() {
        auto w = std::make_unique<W>();
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        for (int i = 0; i < 5 && !w->workArea(); ++i) QTest::qWait(10);
        return w;
    }
    // Looks up the focus widget again for each key, because a key can open a cell editor that
    // takes the focus, and the following characters belong there. Events are processed between
    // keys so that this move has happened. Characters go through toLatin1(), so text outside
    // Latin-1 cannot be typed this way.
    static void type(W& w, const QString& text, Qt::Key then) {
        for (const QChar c : text) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QApplication::processEvents();
        }
        QTest::keyClick(QApplication::focusWidget(), then);
        QApplication::processEvents();
    }
    // Returns the boxes shown since the last call as "title|text" and empties the list, so each
    // check sees just the boxes of its own step. A bare call, with the result dropped, keeps
    // earlier boxes out of the next check.
    QStringList messages() {
        QStringList out;
        for (const auto& c : env.scripted.messages()) out << c.title + QLatin1Char('|') + c.text;
        env.scripted.clear();
        return out;
    }
};

// Follows rows through their whole life: proposed, typed, deleted, saved, reloaded by the same
// window and read once more by a second one.
TEST_F(PaymentsWindow, ThreePaymentsTypedOneDeletedSavedAndReadBack) {
    {
        auto w = open();
        ASSERT_TRUE(w->workArea());
        EXPECT_EQ(w->summaryField(0)->text(), QStringLiteral("3"));
        EXPECT_EQ(w->summaryField(3)->text(), QStringLiteral("500,00"));
        EXPECT_TRUE(w->grid()->column(W::colVEImporto).visible);
        const QHeaderView* headings = w->grid()->horizontalHeader();
        EXPECT_GE(headings->height(), 2 * headings->fontMetrics().height());  // two lines
        // In a Euro mortgage the Lire amount is hidden but still kept in step, as the conversion
        // checked further down shows.
        for (int c : {W::colVLImporto, W::colPMora, W::colVESpese, W::colVLSpese})
            EXPECT_FALSE(w->grid()->column(c).visible) << c;
        // An empty table: the focus proposed instalment 1, with the cursor on its day.
        ASSERT_EQ(w->workArea()->recordCount(), 1);
        EXPECT_EQ(w->grid()->currentColumn(), W::colGiorno);
        // The proposal alone marks the window as changed, before a key is pressed.
        EXPECT_TRUE(w->modified());

        const char* notes[3] = {"prima", "seconda", "terza"};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // Pass i types day 10 + i, month 3 and year 5, so the second row becomes 11/03/2005.
            // Each pass relies on the Enter of the one before having put the cursor on the day of
            // a new row, and on Tab going from the year straight to the Euro amount.
            type(*w, QString::number(10 + i), Qt::Key_Tab);
            type(*w, QStringLiteral("3"), Qt::Key_Tab);
            type(*w, QStringLiteral("5"), Qt::Key_Tab);
            type(*w, QStringLiteral("100,5"), Qt::Key_Tab);
            type(*w, QString::fromLatin1(notes[i]), Qt::Key_Return);
            EXPECT_EQ(w->grid()->currentColumn(), W::colGiorno);
        }
        EXPECT_TRUE(messages().isEmpty());
        ASSERT_EQ(w->workArea()->recordCount(), 4);  // three typed, the fourth proposed
        EXPECT_EQ(w->workArea()->rowAt(3).status(), wa::StatusNew);
        const wa::RowRef second = w->workArea()->rowAt(1);
        EXPECT_EQ(second.getInt(P::XXX_Anno), 2005);
        EXPECT_EQ(second.getDate(P::XXX_DataRuriridomento), d(2005, 3, 11));
        EXPECT_EQ(second.getDouble(P::XXX_VEImporto), 100.5);
        // The Lire amount was never typed: 100.5 times 1936.27 gives 194595.135, kept unrounded in
        // the work area.
        EXPECT_DOUBLE_EQ(second.getDouble(P::XXX_VLImporto), 100.5 * 1936.27);

        // The second deleted, restored (as changed) and deleted again by double clicks.
        const QRect cell = w->grid()->visualRect(w->grid()->model()->index(1, W::colRata));
        QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
        // Waits past the double click interval, so that this single click is not taken together
        // with the first press of the double click that follows.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        // The double click toggles the mark, so an odd number of them is needed for the row to end
        // up deleted and be dropped by the save.
        for (const wa::RowStatus expected : {wa::StatusDeleted, wa::StatusChanged, wa::StatusDeleted}) {
            QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
            EXPECT_EQ(w->workArea()->rowAt(1).status(), expected);
        }

        w->findChild<QToolButton*>(QStringLiteral("cmdSalva"))->click();
        EXPECT_FALSE(w->modified());
        EXPECT_EQ(w->summaryField(1)->text(), QStringLiteral("2"));  // read again
        w->close();
    }
    auto w = open();
    ASSERT_EQ(w->workArea()->recordCount(), 2);
    EXPECT_EQ(w->workArea()->rowAt(0).getText(P::XXX_Descrizione), QStringLiteral("prima"));
    EXPECT_EQ(w->workArea()->rowAt(1).getText(P::XXX_Descrizione), QStringLiteral("terza"));
    // The remaining payment keeps its instalment number 3: deleting the second one does not
    // renumber those after it.
    EXPECT_EQ(w->workArea()->rowAt(1).getInt(P::XXX_Rata), 3);
    EXPECT_FALSE(w->workArea()->rowAt(1).getBool(P::XXX_Tipo));
    EXPECT_FALSE(w->modified());
    w->close();
}

}  // namespace

namespace {

// Puts the cursor on a cell of the first row with the date given, types the text and leaves with Tab.
void typeInto(W& w, int day, int month, int year, int column, const QString& text) {
    // Writes day, month and year straight into the row, so a case can start from a date that
    // typing would refuse, such as 31 April. The setters act on the current row, hence the
    // moveFirst().
    wa::WorkArea& a = *w.workArea();
    a.moveFirst();
    a.setInt(P::XXX_Giorno, day);
    a.setInt(P::XXX_Mese, month);
    a.setInt(P::XXX_Anno, year);
    // A marker date that disagrees with the parts just set. If the cell is accepted the window
    // recomputes the date; if it is refused 01/01/2001 is still there, so the caller can tell the
    // two apart.
    a.setDate(P::XXX_DataRuriridomento, d(2001, 1, 1));
    // The row was changed behind the grid's back, so the grid must take the new values before a
    // cell is opened on them.
    EXPECT_TRUE(w.grid()->syncFromWorkArea());
    EXPECT_TRUE(w.grid()->setCurrentColumn(column));
    w.grid()->editCurrentCell();
    QApplication::processEvents();
    // Replaces the whole text of the editor at once; the checks under test run when the Tab below
    // leaves the cell.
    w.grid()->setCurrentCellText(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
}

}  // namespace

TEST_F(PaymentsWindow, CellChecks) {
    // One stored payment makes the window open on a read row instead of a proposal, and gives the
    // cases a single row to reuse.
    m.payment(1, 1, d(2005, 1, 31), 1000);
    auto w = open();
    ASSERT_EQ(w->workArea()->recordCount(), 1);
    fixture::WarningSounds sounds(env.scripted);
    const QString zel = QStringLiteral("ZEL|Attenzione !!\r\n");
    // One cell edit: the date the row starts from, the column and text typed, and what must be
    // true afterwards. When the edit is refused, yearAfter and dateAfter are the starting year and
    // the marker date of typeInto().
    struct Case {
        const char* name;
        int day, month, year, column;
        QString text;
        QStringList boxes;
        int stays;  // the column current afterwards when refused; -1 accepted
        int yearAfter;
        QString dateAfter;  // "Data Pagamento" as shown
    };
    const QString old = QStringLiteral("01/01/2001");
    // Short years are completed: 5 becomes 2005, while 11 becomes 1911 and 99 becomes 1999. The
    // inputs 100, 0 and abc end as 2000; the last two start from 1990 to show that the year really
    // changed. The day is checked against month and year, so 29 passes in February 2004 and fails
    // in 2005. When the year is left on 31 April, the cursor goes to the day, the part at fault,
    // and not back to the year. The last four rows stand just outside and exactly on the accepted
    // range.
    const Case cases[] = {
        {"year 5", 1, 1, 2000, W::colAnno, QStringLiteral("5"), {}, -1, 2005, QStringLiteral("01/01/2005")},
        {"year 11", 1, 1, 2000, W::colAnno, QStringLiteral("11"), {}, -1, 1911, QStringLiteral("01/01/1911")},
        {"year 99", 1, 1, 2000, W::colAnno, QStringLiteral("99"), {}, -1, 1999, QStringLiteral("01/01/1999")},
        {"year 100", 1, 1, 2000, W::colAnno, QStringLiteral("100"), {}, -1, 2000, QStringLiteral("01/01/2000")},
        {"year 0", 1, 1, 1990, W::colAnno, QStringLiteral("0"), {}, -1, 2000, QStringLiteral("01/01/2000")},
        {"year 2024", 1, 1, 2000, W::colAnno, QStringLiteral("2024"), {}, -1, 2024, QStringLiteral("01/01/2024")},
        {"year abc", 1, 1, 1990, W::colAnno, QStringLiteral("abc"), {}, -1, 2000, QStringLiteral("01/01/2000")},
        {"31 April", 1, 4, 2005, W::colGiorno, QStringLiteral("31"), {zel + QStringLiteral("Giorno 31 NON Valido")},
         W::colGiorno, 2005, old},
        {"29 February 2004", 1, 2, 2004, W::colGiorno, QStringLiteral("29"), {}, -1, 2004, QStringLiteral("29/02/2004")},
        {"29 February 2005", 1, 2, 2005, W::colGiorno, QStringLiteral("29"), {zel + QStringLiteral("Giorno 29 NON Valido")},
         W::colGiorno, 2005, old},
        {"day 32", 1, 2, 2005, W::colGiorno, QStringLiteral("32"), {zel + QStringLiteral("Giorno 32 NON Valido")},
         W::colGiorno, 2005, old},
        {"month 13", 1, 2, 2005, W::colMese, QStringLiteral("13"), {zel + QStringLiteral("Mese 13 NON Valido")},
         W::colMese, 2005, old},
        {"leaving a 31 April year", 31, 4, 2005, W::colAnno, QStringLiteral("2005"),
         {zel + QStringLiteral("Giorno 31 NON Valido")}, W::colGiorno, 2005, old},
        // A day the readers of the payments refuse is refused at typing, in their words.
        {"year 2150", 1, 1, 2005, W::colAnno, QStringLiteral("2150"),
         {zel + QStringLiteral("Data Pagamento 01/01/2150 fuori limiti (01/01/1900-31/12/2099)")}, W::colAnno, 2005, old},
        {"year 1899", 31, 12, 2005, W::colAnno, QStringLiteral("1899"),
         {zel + QStringLiteral("Data Pagamento 31/12/1899 fuori limiti (01/01/1900-31/12/2099)")}, W::colAnno, 2005, old},
        {"31/12/2099", 31, 12, 2005, W::colAnno, QStringLiteral("2099"), {}, -1, 2099, QStringLiteral("31/12/2099")},
        {"01/01/1900", 1, 1, 2005, W::colAnno, QStringLiteral("1900"), {}, -1, 1900, QStringLiteral("01/01/1900")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeInto(*w, c.day, c.month, c.year, c.column, c.text);
        // A refused date beeps before its box.
        EXPECT_EQ(sounds.take(), c.boxes.isEmpty() ? std::vector<std::size_t>{} : std::vector<std::size_t>{0});
        EXPECT_EQ(messages(), c.boxes);
        // A refusal leaves an editor open on the column to correct. Esc closes it without keeping
        // the text; otherwise the next case would start inside this one's edit.
        if (c.stays >= 0) {
            EXPECT_EQ(w->grid()->currentColumn(), c.stays);
            EXPECT_TRUE(w->grid()->isEditing());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            EXPECT_NE(w->grid()->currentColumn(), c.column);
        }
        // Read after the Esc, so in a refused case this also proves that the rejected year did not
        // stay in the row.
        EXPECT_EQ(w->workArea()->rowAt(0).getInt(P::XXX_Anno), c.yearAfter);
        EXPECT_EQ(w->grid()->text(W::colDataPagamento), c.dateAfter);
        messages();
    }

    // Amounts in a Euro mortgage: rewritten and converted before the test of > 0.
    const QString amountBox = zel + QStringLiteral("L'Importo della Rata deve essere > 0");
    // The amount is rounded to two decimals first and the Lire follow from the rounded value:
    // 12,345 becomes 12.35 and then 23912.9345 Lire, not the 23903.25 that 12.345 would give. A
    // refused amount is written to the row as well, with its conversion, before its box is shown.
    const struct {
        QString text;
        QStringList boxes;
        double euro, lire;
    } amounts[] = {
        {QStringLiteral("100"), {}, 100, 100 * 1936.27},
        {QStringLiteral("0"), {amountBox}, 0, 0},
        {QStringLiteral("-5"), {amountBox}, -5, -5 * 1936.27},
        {QStringLiteral("12,345"), {}, 12.35, 12.35 * 1936.27},
    };
    for (const auto& a : amounts) {
        SCOPED_TRACE(a.text.toStdString());
        typeInto(*w, 1, 1, 2005, W::colVEImporto, a.text);
        EXPECT_TRUE(sounds.take().empty());  // an amount refused makes no sound
        EXPECT_EQ(messages(), a.boxes);
        // Must be read before the Esc below, since the values expected here are those standing
        // while the refused cell is still being edited.
        EXPECT_DOUBLE_EQ(w->workArea()->rowAt(0).getDouble(P::XXX_VEImporto), a.euro);
        EXPECT_NEAR(w->workArea()->rowAt(0).getDouble(P::XXX_VLImporto), a.lire, 1e-6);
        EXPECT_EQ(w->grid()->currentColumn() == W::colVEImporto, !a.boxes.isEmpty());
        if (!a.boxes.isEmpty()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    // Not a number: refused without a box, both amounts as they were.
    typeInto(*w, 1, 1, 2005, W::colVEImporto, QStringLiteral("abc"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(w->grid()->currentColumn(), W::colVEImporto);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // 12.35 is left by the last row of the amounts table, so a case added at its end changes the
    // value expected here.
    EXPECT_DOUBLE_EQ(w->workArea()->rowAt(0).getDouble(P::XXX_VEImporto), 12.35);

    // Enter in the day is the grid's: no payment is added.
    EXPECT_TRUE(w->grid()->setCurrentColumn(W::colGiorno));
    // Enter in the description of the last row does add one, as the tests below use it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w->workArea()->recordCount(), 1);

    // Tips: the columns', the state and type of the current row.
    auto tip = [&](int col) {
        // The text is an out parameter of the signal: the window's handler fills it during the
        // emit, so this works only while the two are connected directly and not through a queue.
        QString text;
        emit w->grid()->cellTip(0, col, text);
        return text;
    };
    EXPECT_EQ(tip(W::colGiorno), QStringLiteral("Giorno Inizio Applicazione del Tasso"));
    EXPECT_EQ(tip(W::colVLImporto), QStringLiteral("Importo del Pagamento in Lire"));
    // The state is "Modificato" because the edits above changed this row, which was stored and
    // read unchanged.
    EXPECT_EQ(tip(W::colStato), QStringLiteral("Tasso di Interesse Modificato"));
    EXPECT_EQ(tip(W::colTipo), QStringLiteral("Pagamento Immesso Manualmente"));
    EXPECT_EQ(tip(W::colDataPagamento), QStringLiteral("Data del Pagamento"));
    // Clears the changed mark so that closing does not raise the save question, for which no
    // answer is queued.
    w->setModified(false);
    w->close();
}

TEST_F(PaymentsWindow, AFailedSaveAtClosingKeepsTheWindowAndItsRows) {
    m.payment(1, 1, d(2005, 1, 31), 1000);
    // The stored rows before any edit, compared at the end to prove that the failed save left
    // nothing half written.
    const QStringList before = m.rows(QStringLiteral("SELECT * FROM ZEL_Pagamenti"));
    auto w = open();
    EXPECT_TRUE(w->grid()->setCurrentColumn(W::colDescrizione));
    w->grid()->editCurrentCell();
    w->grid()->setCurrentCellText(QStringLiteral("nuova"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // a second payment proposed
    ASSERT_EQ(w->workArea()->recordCount(), 2);
    // Makes the save fail in the middle of its work. The changed row already exists in the table,
    // yet it meets an INSERT trigger: the save writes it by inserting, so whatever it removed
    // beforehand has to come back when the insert fails.
    m.conn->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ZEL_Pagamenti BEGIN SELECT RAISE(ABORT, 'no'); END"));

    env.scripted.queueAnswer(prompt::Yes);
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    const QStringList boxes = messages();
    ASSERT_EQ(boxes.size(), 2);  // the question, then why the save failed
    // Only the two ends of the box are compared, the error with the trigger's own message and the
    // name of the step; the text between them is left open.
    EXPECT_TRUE(boxes[1].startsWith(QStringLiteral("ZEL|Errore: 80040E2F\r\nno\n"))) << boxes[1].toStdString();
    EXPECT_TRUE(boxes[1].endsWith(QStringLiteral("\r\nOperazione: Scrittura Tabella Pagamenti "))) << boxes[1].toStdString();
    EXPECT_EQ(w->workArea()->recordCount(), 2);
    // The row is still marked as changed, so another attempt to save would write it again.
    EXPECT_EQ(w->workArea()->rowAt(0).status(), wa::StatusChanged);
    EXPECT_TRUE(w->modified());

    // Cancel keeps the window open without trying to save, while No closes it and drops the edits.
    env.scripted.queueAnswer(prompt::Cancel);
    EXPECT_FALSE(w->close());
    env.scripted.queueAnswer(prompt::No);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(m.rows(QStringLiteral("SELECT * FROM ZEL_Pagamenti")), before);
}

// Does not use open(), because here the window closes by itself and the work area that open()
// waits for is not expected.
TEST_F(PaymentsWindow, AMortgageWithoutAPlanClosesTheWindow) {
    m.conn->exec(QStringLiteral("DELETE FROM ZEL_Rate"));
    auto w = std::make_unique<W>();
    QPointer<W> alive = w.get();
    // The unique_ptr owns the window and the test still asks it isVisible() after it has closed.
    // If Qt deleted it on closing, that call and the owner's own delete would reach a destroyed
    // object.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTRY_VERIFY(!w->isVisible());
    EXPECT_EQ(messages(), QStringList({QStringLiteral("ZEL|Attenzione !!\r\nPiano di Ammortamento Vuoto \r\nImpossibile Proseguire")}));
}

// An amount that cannot be read stops the opening with the table's error box naming the
// payment, and the window closes: its totals never show it as 0.
TEST_F(PaymentsWindow, AnAmountThatCannotBeReadClosesTheWindowWithOneBoxNamingThePayment) {
    // The payment is numbered 3 although it is the sole one, so the box must take "n. 3" from the
    // stored number and not from the row's position.
    m.payment(3, 1, d(2005, 1, 31), 1000);
    m.conn->exec(QStringLiteral("UPDATE ZEL_Pagamenti SET PAG_VEImporto = NULL WHERE PAG_ID = 3"));
    auto w = std::make_unique<W>();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // The window closes from its own event handling, so this runs the event loop until it is
    // hidden, for at most 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->isVisible(); }, 2000));
    EXPECT_EQ(messages(), QStringList({QStringLiteral("ZEL|Errore: 5\r\nPagamento n. 3: Importo Euro mancante\r\n"
                                                      "Operazione: Apertura Tabella Pagamenti")}));
}

#include "common/pdf_text.h"

#include <QDir>
#include <QFile>
#include "common/print_preview.h"
#include "shell/report_launch.h"

// Sets the two currencies against each other, a Lire mortgage in a program set to Euro, and an
// unsaved text against the stored one, so that the print shows which of each it used.
TEST_F(PaymentsWindow, PrintsTheStoredPaymentsInTheMortgagesCurrency) {
    shell::setLaunchPause(0);
    const QString reports = support::Ambiente().PathReports();
    QDir().mkpath(reports);
    // The layout is copied to the folder the program reads its reports from. QFile::copy() neither
    // creates that folder nor overwrites a file, hence the mkpath() before it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VOR_SOURCE_DIR "/reports/ZEL_PAGAMENTI_01.RPT"), reports + "ZEL_PAGAMENTI_01.RPT"));
    m.mortgage(true, QStringLiteral("5.000.000"));  // Lire, no frequency key: monthly
    m.payment(1, 1, d(2005, 1, 31), 1000);
    support::Ambiente().setValutaLire(false);
    auto w = open();
    ASSERT_EQ(w->workArea()->recordCount(), 1);
    // The mortgage's currency, not the program's: Lire amounts and masks.
    EXPECT_TRUE(w->grid()->column(W::colVLImporto).visible);
    for (int c : {W::colVEImporto, W::colPMora, W::colVESpese, W::colVLSpese}) EXPECT_FALSE(w->grid()->column(c).visible) << c;
    EXPECT_EQ(w->summaryField(2)->text(), QStringLiteral("5.000.000"));
    // 5.808.810 is three times 1.936.270, and 1.936.270 is 1000 Euro times 1936.27.
    EXPECT_EQ(w->summaryField(4)->text(), QStringLiteral("5.808.810"));
    // Put in the work area alone. The print must show the stored "nota" instead, which proves that
    // it reads the table and not the rows on screen.
    w->workArea()->setText(P::XXX_Descrizione, QStringLiteral("non salvata"));
    w->setModified(true);

    w->findChild<QToolButton*>(QStringLiteral("cmdStampa"))->click();
    // No box is expected; each one found is reported with its text, which says more than a missing
    // preview would.
    for (const QString& box : messages()) ADD_FAILURE() << box.toStdString();
    report::ReportPreview* preview = fixture::nextPreview(0);
    ASSERT_NE(preview, nullptr);
    const QString pdf = m.dir.filePath(QStringLiteral("pagamenti.pdf"));
    ASSERT_TRUE(preview->document().writePdf(pdf));
    delete preview;
    const QString text = fixture::pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Lista Pagamenti")));
    EXPECT_TRUE(text.contains(QStringLiteral("1.936.270")));  // the Lire amount
    EXPECT_TRUE(text.contains(QStringLiteral("nota")));
    EXPECT_FALSE(text.contains(QStringLiteral("non salvata")));
    EXPECT_TRUE(text.contains(QStringLiteral("Mensile")));
    // The window hands the report its heading through a row in the internal database: the Lire
    // flag as 1, the title, the frequency in words and the mortgage's amount without separators.
    const QStringList header = fixture::queryRows(
        *support::Ambiente().ConnInterno(),
        QStringLiteral("SELECT CodiceReport, DisponibileN03, DisponibileX18, DisponibileX14, DisponibileY00, Divisa FROM VOR_HReports"));
    ASSERT_EQ(header.size(), 1);
    EXPECT_EQ(header[0], QStringLiteral("ZEL_PAGAMENTI_01|1|Lista Pagamenti|Mensile|5000000|True"));
    // Printing neither saves the pending edit nor clears its mark.
    EXPECT_TRUE(w->modified());
    w->setModified(false);
    w->close();
    shell::setLaunchPause(std::nullopt);
}

// Esc and F10 as the mortgage side takes them: F10 saves the cell being typed, Esc in a
// cell being edited only leaves the cell, Esc elsewhere closes through the question.
TEST_F(PaymentsWindow, EscClosesThroughTheQuestionAndF10Saves) {
    m.payment(1, 1, d(2005, 1, 31), 1000);
    auto w = open();
    grid::DataGrid* g = w->grid();
    g->setFocus();
    EXPECT_TRUE(g->setCurrentColumn(W::colDescrizione));
    g->editCurrentCell();
    QApplication::processEvents();
    g->setCurrentCellText(QStringLiteral("nuova"));
    // The key reaches the open editor, so the window has to take the text out of the cell before
    // it saves; otherwise the old description would be stored.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(m.rows(QStringLiteral("SELECT Descrizione FROM ZEL_Pagamenti")), QStringList{QStringLiteral("nuova")});

    EXPECT_TRUE(g->setCurrentColumn(W::colDescrizione));
    g->editCurrentCell();
    QApplication::processEvents();
    ASSERT_TRUE(g->isEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(g->isEditing());
    EXPECT_TRUE(w->isVisible());

    // The save has cleared the changed mark, and without it Esc would close with no question to
    // test.
    w->setModified(true);
    env.scripted.queueAnswer(prompt::Cancel);
    // Sent to the grid itself with no cell being edited, unlike the Esc above, which went to the
    // editor.
    QTest::keyClick(g, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(w->isVisible());
    // The closing question, titled as every box of the mortgage side.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("ZEL|I dati sono stati modificati.\r\nSi vogliono salvare le modifiche ?")});
    env.scripted.queueAnswer(prompt::No);
    QTest::keyClick(w->summaryField(0), Qt::Key_Escape);  // from a summary field as well
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
}

namespace {

// The row the window proposes is no payment until it is confirmed: F10 with it untouched
// stores nothing and leaves it proposed, with or without payments stored before it.
TEST_F(PaymentsWindow, AnUntouchedProposedRowIsNotSavedAndGoesAtTheReload) {
    // Both passes share one database. The empty table has to come first, because the payment added
    // in the second pass stays there.
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        if (stored) m.payment(1, 1, d(2005, 1, 31), 1000);
        auto w = open();
        grid::DataGrid* g = w->grid();
        g->setFocus();
        QApplication::processEvents();
        if (stored) {  // Enter at the end of the stored row proposes the next instalment's
            EXPECT_TRUE(g->setCurrentRow(0));
            EXPECT_TRUE(g->setCurrentColumn(W::colDescrizione));
            QTest::keyClick(g, Qt::Key_Return);
            QApplication::processEvents();
        }
        ASSERT_EQ(w->workArea()->recordCount(), stored ? 2 : 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        QApplication::processEvents();
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(m.rows(QStringLiteral("SELECT PAG_ID FROM ZEL_Pagamenti")).size(), stored ? 1 : 0);
        // The reload after F10 reads stored payments only, so the proposal is gone from the rows:
        // 2 become 1, or 1 becomes 0, and no new one is proposed until the grid is clicked.
        EXPECT_EQ(w->workArea()->recordCount(), stored ? 1 : 0);
        EXPECT_FALSE(w->modified());
        if (!stored) {  // a click in the grid left empty proposes the row again
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
            QApplication::processEvents();
            EXPECT_EQ(w->workArea()->recordCount(), 1);
        }
        w->setModified(false);
        w->close();
    }
}

// Enter on an untouched proposal confirms it before the next row is filled: a default
// that cannot be read stops the new row with its box and leaves the proposal to be saved.
TEST_F(PaymentsWindow, ADefaultThatCannotBeReadStopsTheNewRowAndTheProposalIsSaved) {
    auto w = open();
    grid::DataGrid* g = w->grid();
    g->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(w->workArea()->recordCount(), 1);
    // This field supplies a default for new rows. The text is read as a number when the next row
    // is filled and not when it is set, so the failure comes at the Enter below.
    w->summaryField(21)->setText(QStringLiteral("tre"));
    EXPECT_TRUE(g->setCurrentRow(0));
    EXPECT_TRUE(g->setCurrentColumn(W::colDescrizione));
    QTest::keyClick(g, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(env.scripted.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(env.scripted.messages()[0], QStringLiteral("Errore: D\r\n"),
                                    QStringLiteral("\r\nOperazione: Aggiunta Riga Pagamento"), QStringLiteral("ZEL")));
    env.scripted.clear();
    // The row that could not be filled is not left behind half made, and the proposal has already
    // gone from new to changed, which is what lets F10 store it as instalment 1.
    ASSERT_EQ(w->workArea()->recordCount(), 1);
    EXPECT_EQ(w->workArea()->rowAt(0).status(), wa::StatusChanged);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(m.rows(QStringLiteral("SELECT PAG_NumeroRata FROM ZEL_Pagamenti")), QStringList{QStringLiteral("1")});
    w->close();
}

}  // namespace

// Its place and width come from the kept values when both of a pair are set (the height
// never: the design's), else centred at the panel's width; closing writes none of them.
TEST_F(PaymentsWindow, PlacedByTheKeptValuesAndWritesNoneBack) {
    using namespace modVORRegistry;
    using modVORComune::toPixels;
    // Kept values in twips, where 0 means that the value is not written at all. placed expects the
    // kept position to be used and sized the kept width; each needs both values of its pair.
    struct Case {
        int top, left, height, width;
        bool placed, sized;
    };
    const Case cases[] = {
        {0, 0, 0, 0, false, false},
        {1500, 1200, 3000, 8000, true, true},
        {1500, 0, 0, 8000, false, false},  // a LEFT of 0 centres; a HEIGHT of 0 leaves the width
    };
    for (const Case& c : cases) {
        // A new registry for each case, so that values written for one cannot complete a pair in
        // the next.
        fixture::FreshRegistry registry;
        const WindowGeometry g(QStringLiteral("ZEL_PAGAMENTI"));
        const std::pair<const char*, int> values[] = {{"TOP", c.top}, {"LEFT", c.left}, {"HEIGHT", c.height}, {"WIDTH", c.width}};
        for (const auto& [name, value] : values)
            if (value != 0) Reg_Scrivi(g.keyPath(), QLatin1String(name), value, REG_DWORD, HKEY_CURRENT_USER);
        auto w = open();
        const QString which = QStringLiteral("top %1 left %2 height %3 width %4").arg(c.top).arg(c.left).arg(c.height).arg(c.width);
        // The kept width is the outer frame's; the design's is the inside's.
        if (c.sized) EXPECT_EQ(shell::outerSize(w.get()).width(), toPixels(8000)) << qPrintable(which);
        else EXPECT_EQ(w->width(), toPixels(9075 + 100)) << qPrintable(which);
        // The design's height holds even in the case that keeps a HEIGHT of 3000, which serves
        // only to make the pair complete.
        EXPECT_EQ(w->height(), toPixels(5925)) << qPrintable(which);
        if (c.placed) {
            EXPECT_EQ(w->pos(), QPoint(toPixels(1200), toPixels(1500))) << qPrintable(which);
        } else {
            const QPoint centre = w->screen()->availableGeometry().center();
            // Allows 4 pixels, x and y together, for rounding when the window is centred.
            EXPECT_LE((w->frameGeometry().center() - centre).manhattanLength(), 4) << qPrintable(which);
        }
        // Moves the window away from its kept place, so that if closing did write the position,
        // the values read back would differ.
        w->move(w->pos() + QPoint(30, 30));
        w->close();
        QApplication::processEvents();
        messages();
        for (const auto& [name, value] : values) {
            const vb::Variant kept = Reg_Leggi(g.keyPath(), QLatin1String(name), HKEY_CURRENT_USER);
            // A value that was absent must still be absent: closing may not create it, not even as
            // 0.
            if (value == 0) EXPECT_EQ(kept, vb::Variant()) << name << ' ' << qPrintable(which);
            else EXPECT_EQ(kept.toInt(), value) << name << ' ' << qPrintable(which);
        }
    }
}
