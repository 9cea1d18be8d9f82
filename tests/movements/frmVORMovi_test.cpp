// The ledger window as a user drives it: months typed with the keyboard alone, saved
// with F10, closed with Esc and found again; the month change and the closing against
// unsaved changes and a failing save; the currency of the month; the steppers; the
// right-click menu with the date change and the search; the print button.

#include "common/file_checksum.h"
#include "common/fresh_registry.h"
#include "common/hostile_dates.h"
#include "common/loop_runs.h"
#include "common/main_window_fixture.h"
#include "common/message_box.h"
#include "movements/frmVORCBX.h"
#include "movements/cell_checks.h"
#include "movements/frmVORMovi.h"
#include "movements/frmVORMoviSaldi.h"
#include "movements/frmVORMoviStampaSel.h"
#include "movements/ledger_popup.h"
#include "platform/currency.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "reference/frmVORCausali.h"
#include "schema/columns.h"
#include "shell/modVORRegistry.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QMdiSubWindow>
#include <QTest>
#include <QDialog>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <functional>

static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
static void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(" ; ").toStdString(); }

namespace {

using fixture::d;
using namespace movimenti;

class Ledger : public ::testing::Test, protected fixture::MainWindowFixture {
protected:
    void SetUp() override {
        addCausale("Bonifico", "A", true, "BO");
        addCausale("Commissioni", "D", false, "CO");
        giroconto = addCausale("Giroconto", "=", false, "GI");
        shell::registerWindow(QLatin1String(shell::windowKey::MOVI_CONTO),
                              [](QWidget* parent) { return new frmVORMovi(parent); });
        modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
        modVORRegistry::Reg_CreaChiave(QStringLiteral("SOFTWARE\\VOR\\CONTO"), modVORRegistry::HKEY_CURRENT_USER);
        modVORRegistry::Reg_CreaChiave(modVORMain::shared().sRegKey, modVORRegistry::HKEY_CURRENT_USER);
        makeMain();
        main->resize(1280, 800);
        env.openAccount();
    }
    void TearDown() override {
        if (ledger)
            ledger->close();
        env.closeAccount();
    }

    long long addCausale(const char* text, const char* sign, bool op, const char* quick) {
        namespace C = schema::VOR_Causali;
        return f.insert(f.interno(), C::name,
                        {{C::Codice, text}, {C::Descrizione, text}, {C::TMB_Segno, sign}, {C::TMB_Operazione, op},
                         {C::TMB_Codice, quick}, {C::Attivo, true}});
    }
    void lastMonth(const QString& text) {
        modVORRegistry::Reg_Scrivi(QStringLiteral("SOFTWARE\\VOR\\CONTO"), QStringLiteral("MOV_DATAULTIMA"), text,
                                   modVORRegistry::REG_SZ, modVORRegistry::HKEY_CURRENT_USER);
    }
    frmVORMovi* open() {
        main->Toolbar1_ButtonMenuClick(QLatin1String(shell::windowKey::MOVI_CONTO));
        ledger = qobject_cast<frmVORMovi*>(modVORMain::shared().objMovi.data());
        QApplication::processEvents();
        if (ledger) {
            ledger->activated();
            QApplication::processEvents();
        }
        return ledger;
    }
    grid::DataGrid* grid() { return ledger->grdDataGrid1(); }
    // The window's close box, the ledger's way of closing (it offers no Fine).
    void closeBox() {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(ledger->parentWidget()))
            frame->close();
        QApplication::processEvents();
    }
    wa::WorkArea& rows() { return *ledger->rstMovi(); }
    QWidget* focus() {
        QWidget* w = QApplication::focusWidget();
        return w ? w : grid();
    }
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(focus(), Qt::Key(key), mods);
        QApplication::processEvents();
    }
    void type(const QString& text) {
        for (QChar c : text) {
            QTest::keyClick(focus(), c.toLatin1());
            QApplication::processEvents();
        }
    }
    // Types each text into the current cell and leaves it with Tab (an empty text: only Tab).
    void cells(std::initializer_list<const char*> texts) {
        for (const char* t : texts) {
            type(QString::fromUtf8(t));
            press(Qt::Key_Tab);
        }
    }
    // Runs `steps` on the next modal dialog, while `action` runs.
    template <class Dialog>
    void onDialog(const std::function<void(Dialog*)>& steps, const std::function<void()>& action) {
        bool done = false;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget()); dlg && !done) {
                done = true;
                steps(dlg);
            }
        });
        watch.start();
        action();
        EXPECT_TRUE(done) << "no dialog came up";
    }
    // The stored movements: "day|value|sign|euro|lire|type|reason|reasonId|op|note", by date and id.
    QStringList stored() {
        QStringList out;
        db::Query q = f.conto().query(
            "SELECT DataRuriridomento, MvB_DataValuta, MvB_Segno, MvB_VEImporto, MvB_VLImporto, MvB_TipoOperazione, "
            "MvB_Causale, MvB_IDCausale, MvB_Operazione, Descrizione FROM VOR_Movimenti "
            "ORDER BY DataRuriridomento, MvB_ID");
        while (q.next())
            out << QStringList{vb::Format(q.value(0).toDate(), QStringLiteral("dd/mm/yyyy")),
                               vb::Format(q.value(1).toDate(), QStringLiteral("dd/mm/yyyy")),
                               q.getText(2),
                               QString::number(q.value(3).toDouble(), 'f', 2),
                               QString::number(q.value(4).toDouble(), 'f', 0),
                               QString::number(q.getInt(5)),
                               q.getText(6),
                               QString::number(q.getInt(7)),
                               QString::number(q.value(8).toBool()),
                               q.getText(9)}
                       .join('|');
        return out;
    }
    // The grid's rows as shown, the columns given, "|" between cells.
    QStringList shown(std::initializer_list<int> cols) {
        QStringList out;
        const int keep = grid()->currentRow();
        for (int r = 0; r < rows().recordCount(); ++r) {
            EXPECT_TRUE(grid()->setCurrentRow(r));
            QStringList cells;
            for (int c : cols) cells << grid()->text(c);
            out << cells.join('|');
        }
        EXPECT_TRUE(grid()->setCurrentRow(keep));
        return out;
    }
    QString label(int i) { return ledger->lblSaldo(i)->text(); }
    // Right-clicks row `row` and picks the menu's item by its underlined letter.
    void menuItem(int row, Qt::Key key) {
        QTest::mouseClick(grid()->viewport(), Qt::RightButton, {},
                          grid()->visualRect(grid()->model()->index(row, ColNote)).center());
        QApplication::processEvents();
        QMenu* menu = ledger->popUpMenu();
        ASSERT_TRUE(menu && menu->isVisible());
        QTest::keyClick(menu, key);
        QApplication::processEvents();
    }
    // The VOR_Saldi rows, and the same rows regrouped from the movements of the months
    // given: "yyyy/mm|count|debit|credit" (Euro).
    QStringList saldi() {
        QStringList out;
        db::Query q = f.conto().query(
            "SELECT DataRuriridomento, SAL_Movimenti, SAL_VEDare, SAL_VEAvere FROM VOR_Saldi ORDER BY DataRuriridomento");
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(vb::Format(q.getDate(0), QStringLiteral("yyyy/mm")))
                       .arg(q.getInt(1))
                       .arg(q.value(2).toDouble(), 0, 'f', 2)
                       .arg(q.value(3).toDouble(), 0, 'f', 2);
        return out;
    }
    QStringList regrouped(std::initializer_list<int> months) {
        QStringList out;
        for (int m : months) {
            db::Query q = f.conto().query("SELECT DataRuriridomento, MvB_Segno, MvB_VEImporto FROM VOR_Movimenti");
            int count = 0;
            double dare = 0, avere = 0;
            while (q.next()) {
                const vb::Date day = q.getDate(0);
                if (day.year() * 100 + day.month() != m) continue;
                ++count;
                (q.getText(1) == "D" ? dare : avere) += q.value(2).toDouble();
            }
            out << QStringLiteral("%1/%2|%3|%4|%5")
                       .arg(m / 100)
                       .arg(m % 100, 2, 10, QLatin1Char('0'))
                       .arg(count)
                       .arg(dare, 0, 'f', 2)
                       .arg(avere, 0, 'f', 2);
        }
        return out;
    }
    // Closes the ledger, dropping what was not saved.
    void closeDropping() {
        if (!modVORMain::shared().bMovi) return;
        ledger->Check3()->setChecked(false);
        prompt.clear();
        if (ledger->bDaSalvare()) {
            prompt.queueAnswer(prompt::No);
            prompt.queueAnswer(prompt::Yes);
        }
        ledger->Fine();
        QApplication::processEvents();
        ASSERT_FALSE(modVORMain::shared().bMovi);
    }

    fixture::FreshRegistry registry;
    long long giroconto = 0;
    QPointer<frmVORMovi> ledger;
};

TEST_F(Ledger, AMonthTypedWithTheKeyboardIsSavedAndFoundAgain) {
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    ASSERT_EQ(ledger->nAnno(), 2010);
    EXPECT_FALSE(support::Ambiente().ValutaLire());
    // An empty month opens on a new row, in the booking day.
    ASSERT_EQ(rows().recordCount(), 1);
    EXPECT_EQ(grid()->currentColumn(), int(ColGiorno));

    // 1: a debit with its reason picked from the drop-down.
    cells({"4", "4", "1", "2010", "100,5", ""});
    EXPECT_EQ(grid()->currentColumn(), int(ColTipo));
    press(Qt::Key_Tab);
    press(Qt::Key_F4);  // the reason list: the credit left at 0 took off the debit's narrowing
    ASSERT_TRUE(grid()->isDropDownOpen());
    EXPECT_EQ(grid()->dropDownGrid()->workArea()->recordCount(), 3);
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    press(Qt::Key_Tab);  // the reason's check moves on to "Data Disponibilità"
    EXPECT_EQ(grid()->currentColumn(), int(ColOperazione));
    press(Qt::Key_Tab);
    type("Primo");
    press(Qt::Key_Return);
    EXPECT_EQ(rows().recordCount(), 2);
    EXPECT_EQ(grid()->currentColumn(), int(ColGiorno));
    EXPECT_EQ(label(3), "100,50");

    // 2: a credit after Tab over the debit, its value date in the month before, another
    // type, a reason of the user's own; the new row came with the first one's values.
    EXPECT_EQ(grid()->text(ColVEDare), "100,50");
    cells({"8", "28", "12", "2009", "0", "250"});
    EXPECT_EQ(grid()->currentColumn(), int(ColTipo));
    cells({"spe", "Stipendio", ""});
    type("Secondo");
    press(Qt::Key_Return);

    // 3: a complex closing movement, broken down in its dialog.
    cells({"31", "31", "1", "2010", "45", "", "CBX", "", ""});
    type("Competenze");
    onDialog<frmVORCBX>(
        [](frmVORCBX* dlg) {
            QTest::keyClick(dlg->txtInteressiD, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dlg->txtInteressiD, "40");
            QTest::keyClick(dlg->txtInteressiD, Qt::Key_Return);
            QTest::keyClick(dlg->txtSpese, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(dlg->txtSpese, "5");
            QTest::keyClick(dlg->txtSpese, Qt::Key_Return);
            QTest::keyClick(dlg->cmdOK, Qt::Key_Space);
        },
        [&] { press(Qt::Key_Return); });

    // 4: a row left with Enter alone: a day and the amount, the rest as the template.
    type("31");
    for (int i = 0; i < 4; ++i) press(Qt::Key_Return);
    type("12");
    press(Qt::Key_Return);
    EXPECT_EQ(grid()->currentColumn(), int(ColVEAvere));
    for (int i = 0; i < 4; ++i) press(Qt::Key_Return);
    EXPECT_EQ(grid()->currentColumn(), int(ColNote));
    prompt.clear();
    onDialog<frmVORCBX>([](frmVORCBX* dlg) { QTest::keyClick(dlg->cmdEsci, Qt::Key_Space); },
                        [&] { press(Qt::Key_Return); });

    EXPECT_EQ(rows().recordCount(), 5);  // the last one new and untouched
    EXPECT_EQ(label(3), "157,50");
    EXPECT_EQ(label(4), "250,00");
    EXPECT_EQ(label(5), "92,50");
    EXPECT_TRUE(ledger->bDaSalvare());

    press(Qt::Key_F10);
    EXPECT_FALSE(ledger->bDaSalvare());
    const double ve = 100.5;
    const QStringList expected{
        "04/01/2010|04/01/2010|D|100.50|" + QString::number(currency::EuroInLire(ve), 'f', 0) + "|1|Giroconto|" +
            QString::number(giroconto) + "|0|Primo",
        "08/01/2010|28/12/2009|A|250.00|" + QString::number(currency::EuroInLire(250), 'f', 0) + "|3|Stipendio|0|0|Secondo",
        "31/01/2010|31/01/2010|D|45.00|" + QString::number(currency::EuroInLire(45), 'f', 0) + "|8|Stipendio|0|0|Competenze",
        "31/01/2010|31/01/2010|D|12.00|" + QString::number(currency::EuroInLire(12), 'f', 0) + "|8|Stipendio|0|0| ",
    };
    EXPECT_EQ(stored(), expected);
    // One breakdown: the second complex movement's dialog was left with Annulla.
    db::Query cbx = f.conto().query("SELECT CBX_IDRiga, CBX_VEInteressiD, CBX_VESpese, CBX_VLSpese FROM VOR_CBX");
    ASSERT_TRUE(cbx.next());
    EXPECT_DOUBLE_EQ(cbx.value(1).toDouble(), 40);
    EXPECT_DOUBLE_EQ(cbx.value(2).toDouble(), 5);
    EXPECT_DOUBLE_EQ(cbx.value(3).toDouble(), currency::EuroInLire(5));
    EXPECT_FALSE(cbx.next());
    db::Query saldo = f.conto().query("SELECT DataRuriridomento, SAL_Movimenti, SAL_VEDare, SAL_VEAvere FROM VOR_Saldi");
    ASSERT_TRUE(saldo.next());
    EXPECT_EQ(saldo.value(0).toDate(), d(2010, 1, 1));
    EXPECT_EQ(saldo.getInt(1), 4);
    EXPECT_NEAR(saldo.value(2).toDouble(), 157.5, 1e-9);
    EXPECT_NEAR(saldo.value(3).toDouble(), 250, 1e-9);

    // The close box closes the ledger; the account is closed and opened again, and so is the ledger.
    closeBox();
    EXPECT_FALSE(modVORMain::shared().bMovi);
    EXPECT_TRUE(prompt.messages().empty());
    env.closeAccount();
    env.openAccount();
    ASSERT_TRUE(open());
    EXPECT_EQ(ledger->nMese(), 1);
    EXPECT_EQ(shown({ColGiorno, ColGiornoV, ColMeseV, ColAnnoV, ColVEDare, ColVEAvere, ColTipo, ColCausale,
                     ColOperazione, ColNote}),
              (QStringList{"4|4|1|2010|100,50|0,00|MGE|Giroconto|Contab.|Primo",
                           "8|28|12|2009|0,00|250,00|SPE|Stipendio|Contab.|Secondo",
                           "31|31|1|2010|45,00|0,00|CBX|Stipendio|Contab.|Competenze",
                           "31|31|1|2010|12,00|0,00|CBX|Stipendio|Contab.| "}));
}

// Types one debit into the current new row and confirms it.
#define TYPE_ROW(day, amount)                                   \
    do {                                                        \
        cells({day, day, "", "", amount, "", "", "", ""});      \
        press(Qt::Key_Return);                                  \
    } while (0)

// Every write of a movement fails until the trigger is dropped.
void failWrites(db::Connection& c, bool fail) {
    if (fail)
        c.exec("CREATE TRIGGER IF NOT EXISTS guasto BEFORE INSERT ON VOR_Movimenti "
               "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    else
        c.exec("DROP TRIGGER IF EXISTS guasto");
}

TEST_F(Ledger, AnotherMonthOrTheClosingSavesAsAskedAndStaysAfterAFailedSave) {
    enum class Via { NextMonth, CloseBox, CloseMain };
    struct Case {
        Via via;
        bool check3;
        std::vector<prompt::Answer> answers;
        bool fails;
        // expected
        int boxes;
        bool saved;
        bool left;  // the month was left / the window closed
    };
    using prompt::Yes;
    using prompt::No;
    const Case cases[] = {
        {Via::NextMonth, true, {}, false, 0, true, true},
        {Via::NextMonth, false, {Yes}, false, 1, true, true},
        {Via::NextMonth, false, {No, Yes}, false, 2, false, true},  // declined twice: dropped
        {Via::NextMonth, false, {No, No}, false, 2, true, true},
        {Via::NextMonth, true, {}, true, 1, false, false},          // the error box; the month stays
        {Via::NextMonth, false, {Yes}, true, 2, false, false},
        {Via::CloseBox, false, {Yes}, false, 1, true, true},
        {Via::CloseBox, false, {No, Yes}, false, 2, false, true},
        {Via::CloseBox, true, {}, false, 0, true, true},
        {Via::CloseBox, true, {}, true, 1, false, false},           // the close is cancelled
        {Via::CloseMain, true, {}, true, 2, false, false},          // and so is the main window's
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        f.conto().exec("DELETE FROM VOR_Movimenti");
        f.conto().exec("DELETE FROM VOR_Saldi");
        lastMonth(QStringLiteral("01/01/2010"));
        ASSERT_TRUE(open());
        ledger->Check3()->setChecked(c.check3);
        TYPE_ROW("5", "10");
        ASSERT_TRUE(ledger->bDaSalvare());
        failWrites(f.conto(), c.fails);
        prompt.clear();
        for (prompt::Answer a : c.answers) prompt.queueAnswer(a);
        if (c.via == Via::NextMonth) {
            press(Qt::Key_PageUp);
            EXPECT_EQ(ledger->nMese(), c.left ? 2 : 1);
            EXPECT_EQ(ledger->DTPicker1()->Value().month(), c.left ? 2 : 1);
            EXPECT_EQ(ledger->bDaSalvare(), !c.left);
            if (!c.left) {
                EXPECT_EQ(rows().recordCount(), 2);  // the row typed, still there and changed
                EXPECT_EQ(rows().rowAt(0).status(), wa::StatusChanged);
            }
        } else {
            if (c.via == Via::CloseBox)
                closeBox();
            else
                main->close();
            QApplication::processEvents();
            EXPECT_EQ(modVORMain::shared().bMovi, !c.left);
            ASSERT_TRUE(main && main->isVisible());
        }
        EXPECT_EQ(int(prompt.messages().size()), c.boxes);
        if (c.fails && !prompt.messages().empty()) {
            EXPECT_TRUE(fixture::isErrorBox(prompt.messages().back(), "Errore: 80040E2F\r\ndisco pieno",
                                            "\r\nOperazione: Salvataggio Movimenti"));
        }
        failWrites(f.conto(), false);
        EXPECT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_Movimenti").toInt(), c.saved ? 1 : 0);
        // The save keeps the picker's month, the one the window goes on to.
        EXPECT_EQ(modVORRegistry::Reg_Leggi(QStringLiteral("SOFTWARE\\VOR\\CONTO"), QStringLiteral("MOV_DATAULTIMA"),
                                            modVORRegistry::HKEY_CURRENT_USER)
                      .toString(),
                  c.via == Via::NextMonth && c.saved ? "01/02/2010" : "01/01/2010");
        if (modVORMain::shared().bMovi) {  // closed without saving
            ledger->Check3()->setChecked(false);
            prompt.clear();
            prompt.queueAnswer(No);
            prompt.queueAnswer(Yes);
            ledger->Fine();
            QApplication::processEvents();
            ASSERT_FALSE(modVORMain::shared().bMovi);
        }
    }
}

// A month that cannot be read is shown with no rows: not the month before under the new
// month's name, nor rows a save could write again.
TEST_F(Ledger, AMonthThatCannotBeReadLeavesTheGridWithoutRows) {
    f.addMovement({.booked = d(2010, 1, 5), .euro = 100});
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    ASSERT_EQ(rows().recordCount(), 1);
    f.conto().exec("ALTER TABLE VOR_Saldi RENAME TO VOR_Saldi_Altrove");
    prompt.clear();
    press(Qt::Key_PageUp);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0],
                                    "Si è verificato un errore in frmVORMovi.Movimenti_Leggi \r\nErrore: 80040E14\r\n"
                                    "no such table: VOR_Saldi",
                                    ""));
    EXPECT_EQ(ledger->nMese(), 2);
    EXPECT_FALSE(ledger->rstMovi());
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    prompt.clear();
    ledger->Update();
    EXPECT_TRUE(prompt.messages().empty());

    f.conto().exec("ALTER TABLE VOR_Saldi_Altrove RENAME TO VOR_Saldi");
    press(Qt::Key_PageDown);
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_EQ(ledger->nMese(), 1);
    ASSERT_TRUE(ledger->rstMovi());
    EXPECT_EQ(rows().recordCount(), 1);
    EXPECT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_Movimenti").toInt(), 1);

    // The balance brought forward read, the movements not: the labels tell the month's start
    // and no end, not the month before's.
    schema::Movimenti_RuriridoSaldi(f.conto(), 2010, 1);
    f.conto().exec("ALTER TABLE VOR_CBX RENAME TO VOR_CBX_Altrove");
    prompt.clear();
    press(Qt::Key_PageUp);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(ledger->nMese(), 2);
    EXPECT_EQ(label(0), "100,00");
    EXPECT_EQ(label(2), "-100,00");
    EXPECT_EQ(label(6), "1");
    for (int i : {3, 4, 5, 7}) EXPECT_EQ(label(i), "") << i;
    f.conto().exec("ALTER TABLE VOR_CBX_Altrove RENAME TO VOR_CBX");
}

// The month's read lets events in once, before it counts the movements; its bar then
// moves over them without a yield.
TEST_F(Ledger, TheMonthsReadYieldsOnceBeforeItsRows) {
    for (int day : {3, 4, 5}) f.addMovement({.booked = d(2010, 2, day), .euro = 10.0 * day});
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    fixture::LoopRuns loop;
    QList<int> atMoves;  // the loop's runs at each move of the bar
    const auto c = QObject::connect(ledger->ProgressBar1(), &QProgressBar::valueChanged, [&](int) { atMoves << loop.runs(); });
    const int before = loop.runs();
    press(Qt::Key_PageUp);  // February
    QObject::disconnect(c);
    ASSERT_EQ(rows().recordCount(), 3);
    ASSERT_GE(atMoves.size(), 3);
    EXPECT_GT(atMoves.front(), before);
    EXPECT_EQ(atMoves.back(), atMoves.front()) << "the read yielded between its rows";
}

// The save's bar steps over every row of the month, deleted ones included, without
// letting events in between them.
TEST_F(Ledger, TheSavesBarStepsOverTheRowsWithoutAYield) {
    for (int day : {3, 4, 5}) f.addMovement({.booked = d(2010, 2, day), .euro = 10.0 * day});
    lastMonth(QStringLiteral("01/02/2010"));
    ASSERT_TRUE(open());
    ledger->Delete();  // three rows walked, two read back
    fixture::LoopRuns loop;
    QList<int> atSaveMoves, saveValues;
    QProgressBar* bar = ledger->ProgressBar1();
    const auto c = QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
        if (bar->maximum() == 3) {
            atSaveMoves << loop.runs();
            saveValues << v;
        }
    });
    press(Qt::Key_F10);
    QObject::disconnect(c);
    ASSERT_EQ(rows().recordCount(), 2);
    EXPECT_EQ(saveValues.back(), 3);
    ASSERT_GE(atSaveMoves.size(), 3);
    EXPECT_EQ(atSaveMoves.back(), atSaveMoves.front()) << "the save yielded between its rows";
    EXPECT_FALSE(bar->isVisible());
}

// Reason codes that cannot be read: their box, ending on its operation with no line break
// after it, and the ledger closes.
TEST_F(Ledger, UnreadableReasonCodesCloseTheLedgerWithTheirBox) {
    f.interno().exec("ALTER TABLE VOR_Causali RENAME TO VOR_Causali_Altrove");
    prompt.clear();
    open();
    f.interno().exec("ALTER TABLE VOR_Causali_Altrove RENAME TO VOR_Causali");
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0], "Errore: 80040E14\r\nno such table: VOR_Causali",
                                    "\r\nOperazione: Apertura Tabella Causali"));
    EXPECT_FALSE(modVORMain::shared().bMovi);
}

TEST_F(Ledger, MonthsUpTo2001AreShownAndTypedInLire) {
    lastMonth(QStringLiteral("01/01/2002"));
    ASSERT_TRUE(open());
    EXPECT_FALSE(ledger->bLire());
    press(Qt::Key_PageDown);  // December 2001
    EXPECT_EQ(ledger->nAnno(), 2001);
    EXPECT_TRUE(ledger->bLire());
    EXPECT_TRUE(support::Ambiente().ValutaLire());
    EXPECT_TRUE(grid()->column(ColVLDare).visible);
    EXPECT_FALSE(grid()->column(ColVEDare).visible);
    cells({"3", "3", "", "", "250000", "", "", "", ""});
    press(Qt::Key_Return);
    cells({"4", "4", "", "", "0", "1000", "", "", ""});
    press(Qt::Key_Return);
    EXPECT_EQ(label(3), "250.000");
    press(Qt::Key_F10);
    EXPECT_EQ(stored(), (QStringList{"03/12/2001|03/12/2001|D|" +
                                         QString::number(currency::LireInEuro(250000), 'f', 2) + "|250000|1| |0|0| ",
                                     "04/12/2001|04/12/2001|A|" + QString::number(currency::LireInEuro(1000), 'f', 2) +
                                         "|1000|1| |0|0| "}));
    press(Qt::Key_PageUp);  // back to 2002: Euro again
    EXPECT_FALSE(support::Ambiente().ValutaLire());
    EXPECT_TRUE(grid()->column(ColVEDare).visible);
    EXPECT_EQ(label(0), QString(vb::Format(currency::LireInEuro(250000), QStringLiteral("#,##0.00"))));
}

// A movement whose value date and Euro amount cannot be read opens with its month, for
// correction: one box names both, the cells are empty and the amount is in no total.
TEST_F(Ledger, AnUnreadableValueIsNamedInOneBoxAndShownEmpty) {
    f.addMovement({.booked = d(2012, 2, 5), .euro = 10});
    const long long id = f.addMovement({.booked = d(2012, 2, 10), .euro = 20});
    f.conto().exec(QStringLiteral("UPDATE VOR_Movimenti SET MvB_DataValuta = -2000000000, MvB_VEImporto = 9e999 "
                                  "WHERE MvB_ID = ?"),
                   {id});
    lastMonth(QStringLiteral("01/02/2012"));
    ASSERT_TRUE(open());
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(prompt.messages()[0].text,
              QStringLiteral("Errore: 5\r\nMovimento n. %1: Data Valuta fuori limiti (01/01/1970-31/12/2099)\r\n"
                             "Movimento n. %1: Importo Euro non valido\r\nOperazione: Lettura Movimenti\r\n")
                  .arg(id));
    EXPECT_EQ(shown({ColGiorno, ColGiornoV, ColMeseV, ColAnnoV, ColVEDare}),
              (QStringList{"5|5|2|2012|10,00", "10||||"}));
    EXPECT_EQ(label(3), "10,00");
}

TEST_F(Ledger, StepperRefusesYearsOutsideTheAcceptedRangeAndTheLastMonthIsKept) {
    lastMonth(QStringLiteral("01/12/2099"));
    ASSERT_TRUE(open());
    ASSERT_EQ(ledger->nAnno(), 2099);
    prompt.clear();
    QTest::mouseClick(ledger->UpDown1(0, true), Qt::LeftButton);  // a year forward
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(fixture::shown(prompt.messages()[0]),
              fixture::shown(prompt::Icon::Information, prompt::Buttons::OK, "VOR",
                             "Attenzione !!\r\nAnno di Registrazione fuori limiti (1970-2099)"));
    EXPECT_EQ(ledger->nAnno(), 2099);  // nothing read
    EXPECT_EQ(ledger->DTPicker1()->Value().year(), 2100);
    QTest::mouseClick(ledger->UpDown1(1, false), Qt::LeftButton);  // a month back: 11/2100, refused too
    EXPECT_EQ(prompt.messages().size(), 2u);
    QTest::mouseClick(ledger->UpDown1(0, false), Qt::LeftButton);  // a year back: 11/2099 is read
    EXPECT_EQ(ledger->nAnno(), 2099);
    EXPECT_EQ(ledger->nMese(), 11);
    TYPE_ROW("2", "1");
    press(Qt::Key_F10);
    EXPECT_EQ(modVORRegistry::Reg_Leggi(QStringLiteral("SOFTWARE\\VOR\\CONTO"), QStringLiteral("MOV_DATAULTIMA"),
                                        modVORRegistry::HKEY_CURRENT_USER)
                  .toString(),
              "01/11/2099");
}

TEST_F(Ledger, FirstOpeningTakesItsOptionsFromTheRegistryAndTheCurrentMonth) {
    ASSERT_TRUE(open());
    // No month saved yet: today's month (05/03/2024).
    EXPECT_EQ(ledger->nMese(), 3);
    EXPECT_EQ(ledger->nAnno(), 2024);
    const QString key = modVORMain::shared().sRegKey;
    const auto flag = [&](const char* name) {
        return modVORRegistry::Reg_Leggi(key, QLatin1String(name), modVORRegistry::HKEY_CURRENT_USER);
    };
    EXPECT_TRUE(ledger->Check1()->isChecked());
    EXPECT_FALSE(ledger->Check1()->isVisible());
    EXPECT_FALSE(ledger->Check2()->isChecked());
    EXPECT_FALSE(ledger->Check3()->isChecked());
    EXPECT_EQ(flag("FL_CAUSALI").toString(), "-1");
    EXPECT_EQ(flag("FL_SALVA").toString(), "0");
    EXPECT_TRUE(flag("FL_SEGNO").isNull() || flag("FL_SEGNO").toString().isEmpty());
    // The two dialogs of the header wait for their windows.
    EXPECT_FALSE(ledger->cmdSaldo()->isEnabled());
    EXPECT_FALSE(ledger->cmdControlloInput()->isEnabled());
    ledger->Check2()->setChecked(true);
    EXPECT_EQ(flag("FL_SEGNO").toString(), "-1");

    // The option boxes take the focus highlight; the month picker does not.
    QApplication::setActiveWindow(main);
    const QColor lit = QColor::fromRgb(QRgb(support::Ambiente().FocusColore1()));
    ledger->Check3()->setFocus();
    EXPECT_EQ(ledger->Check3()->palette().color(QPalette::Base), lit);
    ledger->DTPicker1()->lineEdit()->setFocus();
    EXPECT_NE(ledger->DTPicker1()->lineEdit()->palette().color(QPalette::Base), lit);
    EXPECT_NE(ledger->Check3()->palette().color(QPalette::Base), lit);
}

// The status bar's period is the account's own, whatever the shared state held before:
// a new window of an empty account shows no count and no dates; with movements, the whole
// account's span, not the month on screen.
TEST_F(Ledger, StatusBarPeriodIsTheAccountsFromANewWindow) {
    modVORMain::SharedState& s = modVORMain::shared();
    s.nMovimenti = 7;
    s.sPrimoMovimento = QStringLiteral("05/03/2024");
    s.sUltimoMovimento = QStringLiteral("05/03/2024");
    ASSERT_TRUE(open());
    EXPECT_EQ(main->panelText(4), QStringLiteral("Movimenti: 0   Periodo:  - "));
    closeDropping();

    f.addMovement({.booked = d(2010, 1, 5), .euro = 1});
    f.addMovement({.booked = d(2010, 2, 7), .euro = 2});
    ASSERT_TRUE(open());
    EXPECT_EQ(main->panelText(4), QStringLiteral("Movimenti: 2   Periodo: 05/01/2010 - 07/02/2010"));
}

// A booking date the movements' reader refuses at either end of the account is named on
// the status bar where the period shows, never shown as stored (31/12/1969, a day count
// read as a day) nor left to the period found before.
TEST_F(Ledger, AnAccountEndTheReaderRefusesIsNamedOnTheStatusBar) {
    f.addMovement({.booked = d(2010, 1, 5), .euro = 1});
    const long long id = f.addMovement({.booked = d(2010, 2, 7), .euro = 2});
    f.addMovement({.booked = d(2010, 3, 9), .euro = 3});
    f.conto().exec(QStringLiteral("CREATE TEMP TABLE sano AS SELECT * FROM VOR_Movimenti WHERE MvB_ID = ?"), {id});
    const std::vector<test::RefusedDay> cases = test::refusedDays();
    for (const test::RefusedDay& c : cases) {
        SCOPED_TRACE(c.stored);
        test::storeRaw(f.conto(), "VOR_Movimenti", "DataRuriridomento", "MvB_ID", id, c.stored.c_str());
        const QByteArray before = fixture::checksum(f.contoPath());
        prompt.clear();
        ASSERT_TRUE(open());
        EXPECT_EQ(main->panelText(4), QStringLiteral("Movimento n. %1: Data Contabile").arg(id) + c.fault);
        closeDropping();
        EXPECT_EQ(fixture::checksum(f.contoPath()), before);
        test::restoreRaw(f.conto(), "VOR_Movimenti", "DataRuriridomento", "MvB_ID", id, "sano");
    }
    ASSERT_TRUE(open());
    EXPECT_EQ(main->panelText(4), QStringLiteral("Movimenti: 3   Periodo: 05/01/2010 - 09/03/2010"));
}

// After a save the status bar counts the whole account, not the month on screen.
TEST_F(Ledger, TheSaveRefreshesTheStatusBarWithTheWholeAccount) {
    f.addMovement({.booked = d(2010, 1, 5), .euro = 1});
    f.addMovement({.booked = d(2010, 3, 9), .euro = 2});
    lastMonth(QStringLiteral("01/02/2010"));
    ASSERT_TRUE(open());
    f.addMovement({.booked = d(2011, 6, 30), .euro = 3});  // stored meanwhile, outside the month
    cells({"14", "14", "", "", "20", "", "", "", ""});
    press(Qt::Key_Return);
    press(Qt::Key_F10);
    EXPECT_EQ(main->panelText(4), QStringLiteral("Movimenti: 4   Periodo: 05/01/2010 - 30/06/2011"));
}

// NEXT and PREVIOUS on the toolbar turn the year at its ends and switch the currency at
// the Euro's start, as choosing the month in the picker does; they refuse no year.
TEST_F(Ledger, NextAndPreviousTurnTheYearAndSwitchTheCurrency) {
    struct Case {
        const char* start;
        const char* button;
        int mese, anno;
        bool lire;
    };
    const Case cases[] = {
        {"01/12/2010", "NEXT", 1, 2011, false},
        {"01/01/2011", "PREVIOUS", 12, 2010, false},
        {"01/12/2001", "NEXT", 1, 2002, false},
        {"01/01/2002", "PREVIOUS", 12, 2001, true},
        {"01/06/2001", "NEXT", 7, 2001, true},
        {"01/12/2099", "NEXT", 1, 2100, false},  // no year range, unlike the steppers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.button);
        lastMonth(QString::fromLatin1(c.start));
        support::Ambiente().setValutaLire(!c.lire);
        ASSERT_TRUE(open());
        prompt.clear();
        main->Toolbar1_ButtonClick(QString::fromLatin1(c.button));
        QApplication::processEvents();
        EXPECT_TRUE(prompt.messages().empty());
        EXPECT_EQ(ledger->nMese(), c.mese);
        EXPECT_EQ(ledger->nAnno(), c.anno);
        EXPECT_EQ(ledger->bLire(), c.lire);
        EXPECT_EQ(support::Ambiente().ValutaLire(), c.lire);
        closeDropping();
    }
}

// "Imposta Data Contabile" reads the month again after the reset: a row typed and not yet
// saved is saved first (as at a change of month), and a failed save resets nothing.
TEST_F(Ledger, ResettingTheReferenceDateSavesTheRowsTypedFirst) {
    struct Case {
        bool check3;
        std::vector<prompt::Answer> answers;  // after the reset's own Yes
        bool fails;
        int stored;  // movements in the file afterwards
        bool reset;  // the stored movement's flag was cleared
    };
    const Case cases[] = {
        {true, {}, false, 2, true},
        {false, {prompt::Yes}, false, 2, true},
        {false, {prompt::No, prompt::Yes}, false, 1, true},  // declined twice: dropped
        {true, {}, true, 1, false},                          // the save's box; nothing reset
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        f.conto().exec("DELETE FROM VOR_Movimenti");
        const long long id = f.addMovement({.booked = d(2010, 1, 3), .euro = 5});
        f.conto().exec("UPDATE VOR_Movimenti SET MvB_Operazione = -1 WHERE MvB_ID = ?", {id});
        lastMonth(QStringLiteral("01/01/2010"));
        ASSERT_TRUE(open());
        ledger->Check3()->setChecked(c.check3);
        ledger->AddNew();
        EXPECT_TRUE(grid()->setCurrentColumn(ColGiorno));
        grid()->setFocus();
        TYPE_ROW("5", "10");
        ASSERT_TRUE(ledger->bDaSalvare());
        failWrites(f.conto(), c.fails);
        prompt.clear();
        prompt.queueAnswer(prompt::Yes);
        for (prompt::Answer a : c.answers) prompt.queueAnswer(a);
        ledger->cmdDataContabile_Click();
        failWrites(f.conto(), false);
        EXPECT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_Movimenti").toInt(), c.stored);
        EXPECT_EQ(f.conto().scalar("SELECT MvB_Operazione FROM VOR_Movimenti WHERE MvB_ID = ?", {id}).toInt(),
                  c.reset ? 0 : -1);
        EXPECT_EQ(ledger->bDaSalvare(), c.fails);
        closeDropping();
    }
}

TEST_F(Ledger, MaximumDaysBoxRefusesWhatIsNoNumberAndTheSaveStoresAChange) {
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    struct Case {
        const char* text;
        bool refused;
    };
    const Case cases[] = {{"-1", true}, {"abc", true}, {"0", false}, {"1,5", false}, {"30", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ledger->txtMaxGiorni()->setFocus();
        ledger->txtMaxGiorni()->selectAll();
        prompt.clear();
        type(QString::fromLatin1(c.text));
        press(Qt::Key_Return);
        EXPECT_EQ(prompt.messages().size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(fixture::shown(prompt.messages()[0]),
                      fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                                     QStringLiteral("Attenzione !!\r\nValore ") + c.text + " NON Valido"));
        }
        EXPECT_EQ(QApplication::focusWidget() == ledger->txtMaxGiorni(), c.refused);
    }
    ledger->Update();
    EXPECT_EQ(modVORMain::shared().nMaxGiorni, 30);
    EXPECT_EQ(f.conto().scalar("SELECT BAS_Numerico FROM VOR_TabKeys WHERE Codice='BADSI10'").toInt(), 30);
}

TEST_F(Ledger, DoubleClickDeletesAfterItsQuestionAndRestoresAtOnce) {
    const long long id = f.addMovement({.booked = d(2010, 1, 5), .euro = 80});
    f.addMovement({.booked = d(2010, 1, 6), .euro = 20});
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    ASSERT_EQ(rows().recordCount(), 2);
    EXPECT_EQ(label(3), "100,00");
    const auto doubleClick = [&] {
        const QPoint at = grid()->visualRect(grid()->model()->index(0, ColNote)).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    };
    prompt.clear();
    prompt.queueAnswer(prompt::No);
    doubleClick();
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(fixture::shown(prompt.messages()[0]),
              fixture::shown(prompt::Icon::Exclamation, prompt::Buttons::YesNo, "VOR",
                             QStringLiteral("Attenzione !!\r\nQuesta Operazione Elimina la Registrazione Numero %1 del "
                                            "Giorno 5/01/2010\r\nConferma Eliminazione ?\r\n(La Registrazione potrà "
                                            "essere Ripristinata prima del Salvataggio su Disco)")
                                 .arg(id)));
    EXPECT_EQ(prompt.messages()[0].defaultButton, 1);
    EXPECT_EQ(rows().rowAt(0).status(), wa::StatusRead);
    EXPECT_TRUE(ledger->bDaSalvare());  // a No still counts as a change
    prompt.queueAnswer(prompt::Yes);
    doubleClick();
    EXPECT_EQ(rows().rowAt(0).status(), wa::StatusDeleted);
    EXPECT_EQ(label(3), "20,00");
    prompt.clear();
    doubleClick();  // restored without a question
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_EQ(rows().rowAt(0).status(), wa::StatusChanged);
    EXPECT_EQ(label(3), "100,00");

    // A right click hands the place to the pop-up menu.
    int requests = 0;
    QObject::connect(ledger, &frmVORMovi::popUpRequested, [&](QPoint) { ++requests; });
    QTest::mouseClick(grid()->viewport(), Qt::RightButton, {},
                      grid()->visualRect(grid()->model()->index(1, ColNote)).center());
    EXPECT_EQ(requests, 1);
}

TEST_F(Ledger, F5OpensTheReasonCodeEditorAndComingBackClosesItWithTheNewList) {
    shell::registerWindow(QLatin1String(shell::windowKey::CAUSALI),
                          [](QWidget* parent) { return new frmVORCausali(parent); });
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    auto* frame = qobject_cast<QMdiSubWindow*>(ledger->parentWidget());
    ASSERT_TRUE(frame);
    frame->showMaximized();
    grid()->setFocus();
    press(Qt::Key_F5);
    ASSERT_TRUE(modVORMain::shared().bCausali);
    EXPECT_FALSE(frame->isMaximized());  // the editor opens beside a ledger of its normal size
    addCausale("Nuova", "=", false, "NU");  // as if typed in the editor
    ledger->activated();
    QApplication::processEvents();
    EXPECT_FALSE(modVORMain::shared().bCausali);
    EXPECT_TRUE(grid()->setCurrentColumn(ColCausale));
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_F4);
    ASSERT_TRUE(grid()->isDropDownOpen());
    EXPECT_EQ(grid()->dropDownGrid()->workArea()->recordCount(), 4);
    press(Qt::Key_Escape);

    // Read again and failing: its box, and the list offers nothing, not the one read before.
    f.interno().exec("ALTER TABLE VOR_Causali RENAME TO VOR_Causali_Altrove");
    prompt.clear();
    ledger->activated();
    f.interno().exec("ALTER TABLE VOR_Causali_Altrove RENAME TO VOR_Causali");
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0], QStringLiteral("Errore: "),
                                    QStringLiteral("\r\nOperazione: Apertura Tabella Causali")));
    EXPECT_TRUE(grid()->setCurrentColumn(ColCausale));
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_F4);
    if (grid()->isDropDownOpen()) {
        EXPECT_EQ(grid()->dropDownGrid()->workArea()->recordCount(), 0);
        press(Qt::Key_Escape);
    }
}

TEST_F(Ledger, CellChecksKeepTheCellOrMoveOnAndRewriteTheRow) {
    lastMonth(QStringLiteral("01/02/2010"));
    ASSERT_TRUE(open());
    ledger->txtMaxGiorni()->setText(QStringLiteral("20"));
    struct Case {
        int col;
        const char* typed;
        std::array<int, 4> date;  // booking day, value day, month, year before typing
        prompt::Answer answer;
        // expected
        const char* box;   // the box's text after its first line; empty: none
        int currentCol;
        const char* text;  // the tested cell afterwards
        bool asked = false;  // the date distance's question, else a refusal
    };
    using prompt::No;
    using prompt::Yes;
    const char* kDistance = "La differenza in giorni tra Data Registrazione e Data Valuta è maggiore del Limite Imposto "
                            "(20)\r\nConferma la Data Valuta immessa ?";
    const Case cases[] = {
        {ColGiorno, "30", {1, 1, 2, 2010}, Yes, "Giorno 30 NON Valido", ColGiorno, "30"},
        {ColAnnoV, "10", {1, 20, 1, 2010}, Yes, "", ColVEDare, "2010"},  // a short year completed
        {ColAnnoV, "1969", {1, 1, 2, 2010}, Yes, "Anno 1969 NON Valido\r\nDeve essere compreso tra 2009 e 2011",
         ColAnnoV, "1969"},
        {ColAnnoV, "2010", {1, 31, 4, 2010}, Yes, "Giorno 31 NON Valido per il Mese 4", ColGiornoV, "2010"},
        {ColAnnoV, "2010", {25, 1, 1, 2010}, No, kDistance, ColAnnoV, "2010", true},
        {ColAnnoV, "2010", {25, 1, 1, 2010}, Yes, kDistance, ColVEDare, "2010", true},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        EXPECT_TRUE(grid()->setCurrentColumn(c.col));
        for (int i = 0; i < 4; ++i) grid()->setValue(ColGiorno + i, c.date[std::size_t(i)]);
        grid()->setFocus();
        prompt.clear();
        prompt.queueAnswer(c.answer);
        type(QString::fromLatin1(c.typed));
        press(Qt::Key_Tab);
        QApplication::processEvents();
        if (*c.box) {
            ASSERT_EQ(prompt.messages().size(), 1u);
            EXPECT_EQ(fixture::shown(prompt.messages()[0]),
                      c.asked ? fixture::shown(prompt::Icon::Exclamation, prompt::Buttons::YesNo, "VOR Movimenti",
                                               "Attenzione !\r\n" + QString::fromUtf8(c.box))
                              : fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                                               "Attenzione !!\r\n" + QString::fromUtf8(c.box)));
        } else {
            EXPECT_TRUE(prompt.messages().empty());
        }
        EXPECT_EQ(grid()->currentColumn(), c.currentCol);
        EXPECT_EQ(grid()->text(c.col), QLatin1String(c.text));
        if (c.currentCol == c.col) {  // a refused cell is back in editing
            EXPECT_TRUE(grid()->isEditing());
        }
        if (grid()->isEditing()) grid()->commitEdit();
        // A refused value would meet its check again at the next case's move: it goes.
        grid()->dropPendingCells();
    }
}

TEST_F(Ledger, MonthTypedAfterF2IsReadWithEnterAndTheFocusMovesOn) {
    f.addMovement({.booked = d(2010, 3, 9), .euro = 15});
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    grid()->setFocus();
    for (const char* month : {"03/2010", "03/2010"}) {  // the second time nothing is read
        SCOPED_TRACE(month);
        press(Qt::Key_F2);
        ASSERT_EQ(focus(), ledger->DTPicker1()->lineEdit());
        press(Qt::Key_A, Qt::ControlModifier);
        type(QString::fromLatin1(month));
        press(Qt::Key_Return);
        EXPECT_EQ(ledger->nMese(), 3);
        EXPECT_EQ(rows().recordCount(), 1);
        EXPECT_NE(focus(), ledger->DTPicker1()->lineEdit());
    }
    EXPECT_TRUE(prompt.messages().empty());
}

TEST_F(Ledger, RightClickMenuDeletesRestoresAndClosesTheDatePanel) {
    const long long id = f.addMovement({.booked = d(2010, 1, 5), .euro = 80});
    f.addMovement({.booked = d(2010, 1, 6), .euro = 20});
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    const auto captions = [&] {
        QStringList out;
        for (QAction* a : ledger->popUpMenu()->actions()) out << a->text() + (a->isEnabled() ? "" : " (off)");
        return out;
    };
    prompt.clear();
    prompt.queueAnswer(prompt::Yes);
    menuItem(0, Qt::Key_E);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(fixture::shown(prompt.messages()[0]),
              fixture::shown(prompt::Icon::Exclamation, prompt::Buttons::YesNo, "VOR",
                             QStringLiteral("Attenzione !!\r\nQuesta Operazione Elimina la Registrazione Numero %1 del "
                                            "Giorno 5/01/2010\r\nConferma Eliminazione ?\r\n(La Registrazione potrà "
                                            "essere Ripristinata prima del Salvataggio su Disco)")
                                 .arg(id)));
    EXPECT_EQ(rows().rowAt(0).status(), wa::StatusDeleted);
    EXPECT_EQ(label(3), "20,00");

    QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, grid()->visualRect(grid()->model()->index(0, ColNote)).center());
    ASSERT_TRUE(ledger->popUpMenu());
    EXPECT_EQ(captions(), (QStringList{"&Ripristina Registrazione", "&Cambia Data Operazione (off)",
                                       "Ricerca per &Numero di Registrazione"}));
    QTest::keyClick(ledger->popUpMenu(), Qt::Key_R);
    QApplication::processEvents();
    EXPECT_EQ(rows().rowAt(0).status(), wa::StatusChanged);
    EXPECT_EQ(prompt.messages().size(), 1u);  // restored without a question

    // The date panel opens on the row's booking date; a right click only closes it.
    menuItem(1, Qt::Key_C);
    ASSERT_TRUE(ledger->Frame1()->isVisible());
    EXPECT_EQ(ledger->Frame1()->calendario()->selectedDate(), QDate(2010, 1, 6));
    EXPECT_TRUE(ledger->Frame1()->annullaButton()->hasFocus());
    QTest::mouseClick(grid()->viewport(), Qt::RightButton, {}, grid()->visualRect(grid()->model()->index(1, ColNote)).center());
    QApplication::processEvents();
    EXPECT_FALSE(ledger->Frame1()->isVisible());
    EXPECT_FALSE(ledger->popUpMenu());
    closeDropping();
}

// From the month picker, a right click on a row stands the grid on that row, marks
// nothing edited, and the menu acts on it.
TEST_F(Ledger, RightClickFromTheMonthPickerActsOnTheRowClicked) {
    f.addMovement({.booked = d(2010, 1, 5), .euro = 80});
    const long long second = f.addMovement({.booked = d(2010, 1, 6), .euro = 20});
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    grid()->setFocus();
    EXPECT_TRUE(grid()->setCurrentRow(0));
    EXPECT_TRUE(grid()->setCurrentColumn(ColGiorno));
    press(Qt::Key_F2);
    ASSERT_EQ(focus(), ledger->DTPicker1()->lineEdit());
    prompt.clear();
    prompt.queueAnswer(prompt::Yes);
    menuItem(1, Qt::Key_E);
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(rows().rowAt(0).status(), wa::StatusRead);
    EXPECT_EQ(rows().rowAt(1).status(), wa::StatusDeleted);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(prompt.messages()[0].text,
              QStringLiteral("Attenzione !!\r\nQuesta Operazione Elimina la Registrazione Numero %1 del Giorno "
                             "6/01/2010\r\nConferma Eliminazione ?\r\n(La Registrazione potrà essere Ripristinata "
                             "prima del Salvataggio su Disco)")
                  .arg(second));
    closeDropping();
}

TEST_F(Ledger, DateChangeSavesPendingRowsFirstAndRebuildsBothMonths) {
    struct Case {
        int row;          // the row moved: 0 the first stored, 2 the one typed
        vb::Date to;
        bool pending;     // a row typed on 25/01 for 7 and not saved
        bool fails;       // and its save fails
        // expected
        QStringList stored;                // "date|euro"
        std::initializer_list<int> saldi;  // months of the VOR_Saldi rows, as yyyymm
        QStringList shown;                 // the month shown afterwards: "day|debit"
        bool standsOnMoved;
    };
    const Case cases[] = {
        // within the month: no balance row, the grid stands on the movement
        {0, d(2010, 1, 20), false, false, {"06/01/2010|20.00", "20/01/2010|80.00", "03/02/2010|5.00"}, {},
         {"6|20,00", "20|80,00"}, true},
        {0, d(2010, 2, 10), false, false, {"06/01/2010|20.00", "03/02/2010|5.00", "10/02/2010|80.00"},
         {201001, 201002}, {"6|20,00"}, false},
        {0, d(2010, 2, 10), true, false,
         {"06/01/2010|20.00", "25/01/2010|7.00", "03/02/2010|5.00", "10/02/2010|80.00"}, {201001, 201002},
         {"6|20,00", "25|7,00"}, false},
        // a row not stored: saved, but not moved; both months rebuilt all the same
        {2, d(2010, 2, 10), true, false,
         {"05/01/2010|80.00", "06/01/2010|20.00", "25/01/2010|7.00", "03/02/2010|5.00"}, {201001, 201002},
         {"5|80,00", "6|20,00", "25|7,00"}, false},
        // the pending save fails: nothing moves, the rows stay typed
        {0, d(2010, 2, 10), true, true, {"05/01/2010|80.00", "06/01/2010|20.00", "03/02/2010|5.00"}, {},
         {"5|80,00", "6|20,00", "25|7,00", "25|7,00"}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        f.conto().exec("DELETE FROM VOR_Movimenti");
        f.conto().exec("DELETE FROM VOR_Saldi");
        const long long moved = f.addMovement({.booked = d(2010, 1, 5), .euro = 80});
        f.addMovement({.booked = d(2010, 1, 6), .euro = 20});
        f.addMovement({.booked = d(2010, 2, 3), .euro = 5});
        lastMonth(QStringLiteral("01/01/2010"));
        ASSERT_TRUE(open());
        ledger->Check3()->setChecked(false);  // the save before the move asks nothing all the same
        if (c.pending) {
            ledger->AddNew();
            EXPECT_TRUE(grid()->setCurrentColumn(ColGiorno));
            grid()->setFocus();
            TYPE_ROW("25", "7");
        }
        failWrites(f.conto(), c.fails);
        prompt.clear();
        menuItem(c.row, Qt::Key_C);
        ASSERT_TRUE(ledger->Frame1()->isVisible());
        EXPECT_EQ(ledger->Frame1()->calendario()->selectedDate(), c.row == 0 ? QDate(2010, 1, 5) : QDate(2010, 1, 25));
        ledger->Frame1()->calendario()->setSelectedDate(QDate(c.to.year(), c.to.month(), c.to.day()));
        QTest::mouseClick(ledger->Frame1()->registraButton(), Qt::LeftButton);
        QApplication::processEvents();
        failWrites(f.conto(), false);
        EXPECT_FALSE(ledger->Frame1()->isVisible());

        QStringList stored;
        db::Query q = f.conto().query("SELECT DataRuriridomento, MvB_VEImporto FROM VOR_Movimenti ORDER BY 1, MvB_ID");
        while (q.next())
            stored << vb::Format(q.getDate(0), QStringLiteral("dd/mm/yyyy")) + "|" +
                          QString::number(q.value(1).toDouble(), 'f', 2);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(saldi(), regrouped(c.saldi));
        EXPECT_EQ(ledger->nMese(), 1);
        EXPECT_EQ(shown({ColGiorno, ColVEDare}), c.shown);
        if (c.fails) {
            ASSERT_EQ(prompt.messages().size(), 1u);
            EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0], "Errore: 80040E2F\r\ndisco pieno",
                                            "\r\nOperazione: Salvataggio Movimenti"));
            EXPECT_TRUE(ledger->bDaSalvare());
        } else {
            EXPECT_TRUE(prompt.messages().empty());
            EXPECT_FALSE(ledger->bDaSalvare());
        }
        if (c.standsOnMoved) {
            EXPECT_EQ(rows().getInt(Movi::XXX_ID), moved);
        }
        closeDropping();
    }
}

// A move that fails is reported with message 2025 naming the window's procedure.
TEST_F(Ledger, AFailedDateChangeIsNamedByItsProcedure) {
    f.addMovement({.booked = d(2010, 1, 5), .euro = 80});
    f.conto().exec("CREATE TRIGGER refuse BEFORE UPDATE OF DataRuriridomento ON VOR_Movimenti "
                   "WHEN NEW.DataRuriridomento >= '2010-02-01' BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    prompt.clear();
    menuItem(0, Qt::Key_C);
    ASSERT_TRUE(ledger->Frame1()->isVisible());
    ledger->Frame1()->calendario()->setSelectedDate(QDate(2010, 2, 10));
    QTest::mouseClick(ledger->Frame1()->registraButton(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Critical);
    EXPECT_EQ(prompt.messages()[0].buttons, prompt::Buttons::OK);
    EXPECT_EQ(prompt.messages()[0].title, "VOR");
    EXPECT_EQ(prompt.messages()[0].text.toStdString(),
              "Si è verificato un errore in frmVORMovi.Movimenti_CambiaData \r\nErrore: 80040E2F\r\ndisco pieno\n"
              "Istruzione: UPDATE VOR_Movimenti SET DataRuriridomento = ? WHERE MvB_ID = ?");
    closeDropping();
}

TEST_F(Ledger, SearchStandsOnTheMovementInItsMonthOrSaysItIsMissing) {
    const long long a = f.addMovement({.booked = d(2010, 1, 5), .euro = 80});
    const long long b = f.addMovement({.booked = d(2010, 1, 6), .euro = 20});
    f.addMovement({.booked = d(2010, 3, 1), .euro = 4});  // the sought one is not March's first
    const long long c3 = f.addMovement({.booked = d(2010, 3, 3), .euro = 5});
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    ledger->Check3()->setChecked(false);
    struct Case {
        QString typed;
        bool pending;  // the current row's debit changed first
        // expected
        QString box;   // the one box's text after its first line
        int month;
        long long id;  // the current row's; 0 when not found (the panel stays open)
    };
    const QString missing = QStringLiteral("Registrazione Numero %1 Inesistente");
    const Case cases[] = {
        {"-3", false, missing.arg(-3), 1, 0},
        {"abc", false, missing.arg(0), 1, 0},
        {"2147483648", false, missing.arg("2147483648"), 1, 0},
        {QString::number(b), false, "", 1, b},
        // in the month shown too, the month is read again: the pending change is asked about
        {QString::number(a), true, "Salvare le Modifiche prima di proseguire ?", 1, a},
        {QString::number(c3), true, "Salvare le Modifiche prima di proseguire ?", 3, c3},
        {QString::number(a), false, "", 1, a},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        prompt.clear();
        if (c.pending) {
            EXPECT_TRUE(grid()->setCurrentColumn(ColVEDare));
            grid()->setFocus();
            type("30");
            press(Qt::Key_Tab);
            ASSERT_TRUE(ledger->bDaSalvare());
            prompt.queueAnswer(prompt::Yes);
        }
        const long long before = rows().getInt(Movi::XXX_ID);
        menuItem(grid()->currentRow(), Qt::Key_N);
        ASSERT_TRUE(ledger->Frame2()->isVisible());
        EXPECT_EQ(ledger->Frame2()->box()->selectedText(), QString::number(before));  // typing replaces it
        type(c.typed);
        press(Qt::Key_Return);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(prompt.messages().empty());
        } else {
            ASSERT_EQ(prompt.messages().size(), 1u);
            // the question when a change is pending, else the number's refusal
            EXPECT_EQ(fixture::shown(prompt.messages()[0]),
                      fixture::shown(c.pending ? prompt::Icon::Question : prompt::Icon::Information,
                                     c.pending ? prompt::Buttons::YesNo : prompt::Buttons::OK, "VOR",
                                     "Attenzione !!\r\n" + c.box));
        }
        EXPECT_EQ(ledger->nMese(), c.month);
        if (c.id == 0) {
            EXPECT_TRUE(ledger->Frame2()->isVisible());
            EXPECT_TRUE(ledger->Frame2()->box()->hasFocus());
            EXPECT_EQ(rows().getInt(Movi::XXX_ID), before);
            press(Qt::Key_Escape);  // closes the panel, no box
            EXPECT_FALSE(ledger->Frame2()->isVisible());
            EXPECT_EQ(prompt.messages().size(), 1u);
        } else {
            EXPECT_FALSE(ledger->Frame2()->isVisible());
            EXPECT_EQ(rows().getInt(Movi::XXX_ID), c.id);
            EXPECT_EQ(grid()->currentRow(), rows().absolutePosition());
        }
    }
    // The changes made before each read were saved by the prompt.
    EXPECT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_Movimenti WHERE MvB_VEImporto = 30").toInt(), 2);
    closeDropping();
}

// A search that fails (the account cannot be read) says nothing: no "Inesistente" for a
// movement that may well exist; the panel stays with the number typed.
TEST_F(Ledger, AFailedSearchShowsNoBoxAndKeepsThePanel) {
    f.addMovement({.booked = d(2010, 1, 5), .euro = 80});
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    menuItem(0, Qt::Key_N);
    ASSERT_TRUE(ledger->Frame2()->isVisible());
    ledger->Frame2()->trova = [](long long) -> std::optional<vb::Date> {
        throw vb::Error(3021, QStringLiteral("Nessun record corrente"));
    };
    prompt.clear();
    type("7");
    press(Qt::Key_Return);
    EXPECT_TRUE(prompt.messages().empty()) << prompt.messages().front().text.toStdString();
    EXPECT_TRUE(ledger->Frame2()->isVisible());
    EXPECT_EQ(ledger->Frame2()->box()->text(), QStringLiteral("7"));
    EXPECT_EQ(ledger->nMese(), 1);
    press(Qt::Key_Escape);
    closeDropping();
}

TEST_F(Ledger, SearchFoundClosesThePanelAlsoWhenAFailedSaveKeepsTheMonth) {
    const long long march = f.addMovement({.booked = d(2010, 3, 3), .euro = 5});
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    ledger->Check3()->setChecked(true);  // saved without a question
    TYPE_ROW("5", "10");
    ASSERT_TRUE(ledger->bDaSalvare());
    failWrites(f.conto(), true);
    prompt.clear();
    menuItem(0, Qt::Key_N);
    ASSERT_TRUE(ledger->Frame2()->isVisible());
    type(QString::number(march));
    press(Qt::Key_Return);
    failWrites(f.conto(), false);
    ASSERT_EQ(prompt.messages().size(), 1u);  // the save's error box, no not-found box
    EXPECT_EQ(prompt.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(prompt.messages()[0].text.toStdString(),
              "Errore: 80040E2F\r\ndisco pieno\nIstruzione: INSERT INTO VOR_Movimenti (DataRuriridomento, "
              "MvB_DataValuta, MvB_VLImporto, MvB_VEImporto, MvB_Segno, MvB_Operazione, MvB_TipoOperazione, "
              "MvB_IDCausale, MvB_Causale, MvB_Documento, Descrizione, Attivo) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)\r\n"
              "Operazione: Salvataggio Movimenti");
    EXPECT_FALSE(ledger->Frame2()->isVisible());
    EXPECT_EQ(ledger->nMese(), 1);
    EXPECT_TRUE(ledger->bDaSalvare());  // the row typed is still there
    closeDropping();
}

// Texts typed into a new row of a new month and saved at once with F10 (after a Tab
// where the keys end with one): each refused with its box, the cell current and in
// edit, nothing stored; or stored as it shows. F10 takes the cell being typed through
// the check of leaving it, its questions included, as a Tab would.
TEST_F(Ledger, TypedTextsThenF10AreRefusedWithTheirBoxOrStoredAsShown) {
    struct Case {
        const char* mese;  // the month shown
        const char* keys;  // from the new row's booking day
        // expected
        const char* box;  // the last box's text after its first line (the grid's: after the text typed); empty: stored
        int boxes;
        int col;             // the cell current after the refusal
        const char* stored;  // "booked|value|sign|amount in the month's currency"
        const char* question = "";  // stored: the question asked on the way after its first line (answered Yes)
    };
    const char* const aprile = "01/04/2005";
    const Case cases[] = {
        // the booking day
        {aprile, "0", "Giorno 0 NON Valido", 1, ColGiorno, ""},
        {aprile, "00", "Giorno 0 NON Valido", 1, ColGiorno, ""},
        {aprile, "31", "Giorno 31 NON Valido", 1, ColGiorno, ""},
        {aprile, "32", "Giorno 32 NON Valido", 1, ColGiorno, ""},
        {aprile, "-1", "Giorno -1 NON Valido", 1, ColGiorno, ""},
        {aprile, " \b", "Giorno 0 NON Valido", 1, ColGiorno, ""},
        {aprile, "  ", "Giorno 0 NON Valido", 1, ColGiorno, ""},
        {aprile, "31\t", "Giorno 31 NON Valido", 2, ColGiorno, ""},
        {aprile, "1,5", "", 0, 0, "01/04/2005|01/04/2005|A|0.00"},  // the cell takes "1,"
        {aprile, "ab", "non \u00e8 valido per la colonna GG", 1, ColGiorno, ""},
        {aprile, "30", "", 0, 0, "30/04/2005|01/04/2005|A|0.00"},
        {"01/02/2005", "29", "Giorno 29 NON Valido", 1, ColGiorno, ""},
        {"01/02/2005", "28", "", 0, 0, "28/02/2005|01/02/2005|A|0.00"},
        {"01/02/2004", "29", "", 0, 0, "29/02/2004|01/02/2004|A|0.00"},
        // the value date
        {aprile, "5\t31\t2\t2005", "Giorno 31 NON Valido per il Mese 2", 1, ColGiornoV, ""},
        {aprile, "5\t31\t2\t2005\t", "Giorno 31 NON Valido per il Mese 2", 2, ColGiornoV, ""},
        {aprile, "5\t29\t2\t2005", "Giorno 29 NON Valido per il Mese 2", 1, ColGiornoV, ""},
        {aprile, "5\t31\t4\t2005", "Giorno 31 NON Valido per il Mese 4", 1, ColGiornoV, ""},
        {"01/02/2006", "\t31", "Giorno 31 NON Valido per il Mese 2", 1, ColGiornoV, ""},
        {aprile, "5\t1\t1\t2005\x01\x01" "00", "Giorno 0 NON Valido", 1, ColGiornoV, ""},
        {aprile, "5\t32", "Giorno 32 NON Valido", 1, ColGiornoV, ""},
        {aprile, "5\t-1", "Giorno -1 NON Valido", 1, ColGiornoV, ""},
        {aprile, "5\t15\t13", "Mese 13 NON Valido", 1, ColMeseV, ""},
        {aprile, "5\t15\t13\t", "Mese 13 NON Valido", 2, ColMeseV, ""},
        {aprile, "5\t15\t0", "Mese 0 NON Valido", 1, ColMeseV, ""},
        {aprile, "5\t15\t \b", "Mese 0 NON Valido", 1, ColMeseV, ""},
        {aprile, "5\t\t\t2003", "Anno 2003 NON Valido\r\nDeve essere compreso tra 2004 e 2006", 1, ColAnnoV, ""},
        {aprile, "5\t\t\t \b", "Anno 2000 NON Valido\r\nDeve essere compreso tra 2004 e 2006", 1, ColAnnoV, ""},
        {aprile, "5\t\t\t5", "", 0, 0, "05/04/2005|01/04/2005|A|0.00"},
        {aprile, "5\t31\t12\t2004", "", 0, 0, "05/04/2005|31/12/2004|A|0.00"},
        {"01/03/2004", "5\t29\t2\t2004", "", 0, 0, "05/03/2004|29/02/2004|A|0.00"},
        // the amounts and their pairing
        {aprile, "5\t\t\t\t-5", "Importo -5,00 \u20ac NON Valido", 1, ColVEDare, ""},
        {aprile, "5\t\t\t\t\t-5", "Importo -5,00 \u20ac NON Valido", 1, ColVEAvere, ""},
        {aprile, "5\t\t\t\t100\t50", "Ambedue gli Importi sono <>0\r\nUn solo Importo deve essere immesso", 1, ColVEDare,
         ""},
        {aprile, "5\t\t\t\t100\t50\t", "Ambedue gli Importi sono <>0\r\nUn solo Importo deve essere immesso", 2,
         ColVEDare, ""},
        // a debit typed over a credit: leaving it clears the credit
        {aprile, "5\t\t\t\t\t50\x01" "100", "", 0, 0, "05/04/2005|01/04/2005|D|100.00"},
        {aprile, "5\t\t\t\t1234567890123456", "non \u00e8 valido per la colonna Importo Dare \u20ac", 1, ColVEDare, ""},
        {aprile, "5\t\t\t\tabc", "non \u00e8 valido per la colonna Importo Dare \u20ac", 1, ColVEDare, ""},
        {aprile, "5\t\t\t\t1.234,56", "", 0, 0, "05/04/2005|01/04/2005|D|1234.56"},
        {aprile, "5\t\t\t\t\t1.234,56", "", 0, 0, "05/04/2005|01/04/2005|A|1234.56"},
        {aprile, "5\t\t\t\t9999999999999,99", "", 0, 0, "05/04/2005|01/04/2005|D|9999999999999.99"},
        {aprile, "5\t\t\t\t100\t0", "", 0, 0, "05/04/2005|01/04/2005|D|100.00"},
        {aprile, "5\t\t\t\t0\t0", "", 1, 0, "05/04/2005|01/04/2005|A|0.00", "Ambedue gli Importi sono 0 - Forzare ?"},
        // in Lire
        {"01/12/2001", "5\t\t\t\t-5", "Importo -5 \u00a3 NON Valido", 1, ColVLDare, ""},
        {"01/12/2001", "5\t\t\t\t1000\t500", "Ambedue gli Importi sono <>0\r\nUn solo Importo deve essere immesso", 1,
         ColVLDare, ""},
        {"01/12/2001", "5\t\t\t\t1234567890123456", "non \u00e8 valido per la colonna Importo Dare  \u00a3", 1,
         ColVLDare, ""},
        {"01/12/2001", "5\t\t\t\t1.234", "", 0, 0, "05/12/2001|01/12/2001|D|1234"},
        {"01/12/2001", "5\t\t\t\t\t2500", "", 0, 0, "05/12/2001|01/12/2001|A|2500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2")
                         .arg(QLatin1String(c.mese), QString::fromUtf8(c.keys).replace('\t', "<tab>"))
                         .toStdString());
        f.conto().exec("DELETE FROM VOR_Movimenti");
        f.conto().exec("DELETE FROM VOR_Saldi");
        const bool lire = QString::fromLatin1(c.mese).right(4).toInt() < 2002;
        support::Ambiente().setValutaLire(lire);
        lastMonth(QString::fromLatin1(c.mese));
        ASSERT_TRUE(open());
        ASSERT_EQ(ledger->bLire(), lire);
        ASSERT_EQ(grid()->currentColumn(), int(ColGiorno));
        prompt.clear();
        for (const char* k = c.keys; *k; ++k) {
            if (*k == '\t')
                press(Qt::Key_Tab);
            else if (*k == '\x01')
                press(Qt::Key_Backtab, Qt::ShiftModifier);
            else if (*k == '\b')
                press(Qt::Key_Backspace);
            else
                type(QString(QLatin1Char(*k)));
        }
        press(Qt::Key_F10);

        QStringList stored;
        db::Query q = f.conto().query("SELECT DataRuriridomento, MvB_DataValuta, MvB_Segno, MvB_VEImporto, MvB_VLImporto "
                                      "FROM VOR_Movimenti");
        while (q.next())
            stored << QStringList{vb::Format(q.getDate(0), QStringLiteral("dd/mm/yyyy")),
                                  vb::Format(q.getDate(1), QStringLiteral("dd/mm/yyyy")), q.getText(2),
                                  lire ? QString::number(q.getDouble(4), 'f', 0) : QString::number(q.getDouble(3), 'f', 2)}
                          .join('|');
        QStringList boxes;
        for (const auto& m : prompt.messages()) boxes << m.text;
        if (*c.box) {
            EXPECT_EQ(int(boxes.size()), c.boxes) << boxes.join(" ; ").toStdString();
            if (!boxes.isEmpty()) {
                // the grid's own refusal names the text typed; the checks' boxes open with "Attenzione !!"
                const QString box = QString::fromUtf8(c.box);
                const QString typed = QString::fromLatin1(c.keys).section(u'\t', -1).trimmed();
                EXPECT_EQ(fixture::shown(prompt.messages().back()),
                          fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                                         box.startsWith(u"non ") ? "Il valore \"" + typed + "\" " + box
                                                                 : "Attenzione !!\r\n" + box));
            }
            EXPECT_TRUE(stored.isEmpty()) << stored.join(" ; ").toStdString();
            EXPECT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_Saldi").toInt(), 0);
            EXPECT_EQ(grid()->currentRow(), 0);
            EXPECT_EQ(grid()->currentColumn(), c.col);
            EXPECT_TRUE(grid()->isEditing());
        } else {
            EXPECT_EQ(int(boxes.size()), c.boxes) << boxes.join(" ; ").toStdString();
            if (!boxes.isEmpty()) {
                EXPECT_EQ(fixture::shown(prompt.messages().back()),
                          fixture::shown(prompt::Icon::Question, prompt::Buttons::YesNo, "VOR",
                                         "Attenzione !!\r\n" + QString::fromUtf8(c.question)));
            }
            EXPECT_EQ(stored, QStringList{QString::fromLatin1(c.stored)});
            EXPECT_FALSE(ledger->bDaSalvare());
        }
        if (grid()->isEditing())  // a text the cell cannot hold keeps the window open
            grid()->setCurrentCellText(QStringLiteral("1"));
        closeDropping();
        support::Ambiente().setValutaLire(false);
    }
}

// Both amounts 0 and No to forcing them: the refusal sends the cursor on, the amount
// stays pending, and every later save asks again until the user says Yes.
TEST_F(Ledger, AForcedQuestionDeclinedIsAskedAgainByEverySave) {
    lastMonth(QStringLiteral("01/04/2005"));
    ASSERT_TRUE(open());
    for (const char* k = "5\t\t\t\t0\t0"; *k; ++k) {
        if (*k == '\t')
            press(Qt::Key_Tab);
        else
            type(QString(QLatin1Char(*k)));
    }
    const QString question = QStringLiteral("Ambedue gli Importi sono 0 - Forzare ?");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        prompt.clear();
        prompt.queueAnswer(prompt::No);
        press(Qt::Key_F10);
        ASSERT_FALSE(prompt.messages().empty());
        EXPECT_EQ(prompt.messages().back().title, QStringLiteral("VOR"));
        EXPECT_EQ(prompt.messages().back().text, QStringLiteral("Attenzione !!\r\n") + question);
        EXPECT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_Movimenti").toInt(), 0);
    }
    prompt.clear();
    press(Qt::Key_F10);  // Yes
    ASSERT_FALSE(prompt.messages().empty());
    EXPECT_EQ(prompt.messages().front().title, QStringLiteral("VOR"));
    EXPECT_EQ(prompt.messages().front().text, QStringLiteral("Attenzione !!\r\n") + question);
    EXPECT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_Movimenti").toInt(), 1);
    closeDropping();
}

// Esc on a refused amount of a stored row puts the row back and with it the month's
// mark of changes: closing then asks nothing, and the file keeps the stored row.
TEST_F(Ledger, EscOnARefusedAmountLeavesTheMonthWithNothingToSave) {
    f.addMovement({.booked = d(2010, 1, 5), .euro = 80});
    lastMonth(QStringLiteral("01/01/2010"));
    const QStringList before = stored();
    struct Way {
        const char* name;
        int key;      // leaves the cell after typing; 0: Esc on the text still typed
        int boxes;    // the refusal's boxes
    };
    for (const Way w : {Way{"F10", Qt::Key_F10, 1}, Way{"Tab", Qt::Key_Tab, 1}, Way{"typed", 0, 0},
                        Way{"F10 twice", -1, 2}}) {
        SCOPED_TRACE(w.name);
        ASSERT_TRUE(open());
        ASSERT_EQ(rows().recordCount(), 1);
        ASSERT_FALSE(ledger->bDaSalvare());
        const int amount = ColVEAvere;
        const QString shownAmount = grid()->text(amount);
        const QString total = label(3);
        grid()->setFocus();
        EXPECT_TRUE(grid()->setCurrentRow(0));
        EXPECT_TRUE(grid()->setCurrentColumn(amount));
        grid()->editCurrentCell();
        QApplication::processEvents();
        grid()->setCurrentCellText(QString());
        type(QStringLiteral("-5"));
        prompt.clear();
        if (w.key > 0)
            press(w.key);
        else if (w.key < 0) {
            press(Qt::Key_F10);
            press(Qt::Key_F10);
        }
        EXPECT_EQ(int(prompt.messages().size()), w.boxes);
        for (const auto& m : prompt.messages()) {
            EXPECT_EQ(m.title, QStringLiteral("VOR"));
            EXPECT_EQ(m.text, QStringLiteral("Attenzione !!\r\nImporto -5,00 \u20ac NON Valido"));
        }
        ASSERT_TRUE(grid()->isEditing());
        press(Qt::Key_Escape);
        EXPECT_FALSE(grid()->isEditing());
        EXPECT_EQ(grid()->text(amount), shownAmount);
        EXPECT_EQ(rows().rowAt(0).status(), wa::StatusRead);
        EXPECT_FALSE(ledger->bDaSalvare());
        EXPECT_EQ(label(3), total);
        prompt.clear();
        ledger->Fine();
        QApplication::processEvents();
        EXPECT_TRUE(prompt.messages().empty()) << prompt.messages().front().text.toStdString();
        if (modVORMain::shared().bMovi)
            closeDropping();
        EXPECT_EQ(stored(), before);
    }
}

// A value day left impossible on the first row, while the user went on to the second:
// every way of saving the month checks every changed row first, stops on it with its
// box and stands on its cell; nothing is stored and the month stays.
TEST_F(Ledger, EveryWayOfSavingChecksEveryChangedRowFirst) {
    enum class Via { F10, NextMonth, CloseBox, CloseMain };
    struct Case {
        Via via;
        bool check3;
        std::vector<prompt::Answer> answers;
    };
    const Case cases[] = {
        {Via::F10, false, {}},         {Via::NextMonth, true, {}}, {Via::NextMonth, false, {prompt::Yes}},
        {Via::CloseBox, true, {}},     {Via::CloseBox, false, {prompt::Yes}}, {Via::CloseMain, true, {}},
    };
    const auto valueDates = [&] {
        QStringList out;
        db::Query q = f.conto().query("SELECT MvB_DataValuta FROM VOR_Movimenti ORDER BY MvB_ID");
        while (q.next()) out << vb::Format(q.getDate(0), QStringLiteral("dd/mm/yyyy"));
        return out;
    };
    const auto typeValueDayOnFirstRow = [&](const char* day) {
        EXPECT_TRUE(grid()->setCurrentRow(0));
        EXPECT_TRUE(grid()->setCurrentColumn(ColGiornoV));
        grid()->setFocus();
        type(QString::fromLatin1(day));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(grid()->model()->index(1, ColNote)).center());
        QApplication::processEvents();
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        f.conto().exec("DELETE FROM VOR_Movimenti");
        f.addMovement({.booked = d(2005, 4, 5), .euro = 80});
        f.addMovement({.booked = d(2005, 4, 6), .euro = 20});
        lastMonth(QStringLiteral("01/04/2005"));
        ASSERT_TRUE(open());
        ledger->Check3()->setChecked(c.check3);
        prompt.clear();
        typeValueDayOnFirstRow("31");
        ASSERT_TRUE(prompt.messages().empty());  // the value day alone passes its own check
        ASSERT_EQ(grid()->currentRow(), 1);
        for (prompt::Answer a : c.answers) prompt.queueAnswer(a);
        switch (c.via) {
        case Via::F10: press(Qt::Key_F10); break;
        case Via::NextMonth: press(Qt::Key_PageUp); break;
        case Via::CloseBox: closeBox(); break;
        case Via::CloseMain: main->close(); break;
        }
        QApplication::processEvents();
        ASSERT_FALSE(prompt.messages().empty());
        EXPECT_EQ(fixture::shown(prompt.messages().back()),
                  fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                                 "Attenzione !!\r\nGiorno 31 NON Valido per il Mese 4"));
        EXPECT_TRUE(modVORMain::shared().bMovi);
        ASSERT_TRUE(main && main->isVisible());
        EXPECT_EQ(ledger->nMese(), 4);
        EXPECT_EQ(grid()->currentRow(), 0);
        EXPECT_EQ(grid()->currentColumn(), int(ColGiornoV));
        EXPECT_TRUE(grid()->isEditing());
        EXPECT_EQ(valueDates(), (QStringList{"05/04/2005", "06/04/2005"}));
        if (c.via == Via::F10) {
            // Mended in the cell it stands on, the month saves.
            prompt.clear();
            type("30");
            press(Qt::Key_F10);
            EXPECT_TRUE(prompt.messages().empty());
            EXPECT_EQ(valueDates(), (QStringList{"30/04/2005", "06/04/2005"}));
        }
        closeDropping();
    }
}

// A new account has no key of its own until a settings window makes one: the ledger makes
// none, and the month it saved is not kept.
TEST_F(Ledger, ANewAccountsLedgerMakesNoKeyAndOpensAgainOnTodaysMonth) {
    modVORMain::shared().sNomeDB = QStringLiteral("NUOVO");
    ASSERT_TRUE(open());
    EXPECT_EQ(ledger->nMese(), 3);  // today's
    press(Qt::Key_PageDown);
    ASSERT_EQ(ledger->nMese(), 2);
    TYPE_ROW("5", "10");
    press(Qt::Key_F10);
    ASSERT_FALSE(ledger->bDaSalvare());
    closeBox();
    ASSERT_FALSE(modVORMain::shared().bMovi);
    EXPECT_FALSE(registry::keyExists(modVORRegistry::HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\VOR\\NUOVO")));
    ASSERT_TRUE(open());
    EXPECT_EQ(ledger->nMese(), 3);
    EXPECT_EQ(ledger->nAnno(), 2024);
    closeDropping();
}

TEST_F(Ledger, PrintButtonOpensTheListingChooser) {
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    prompt.clear();
    onDialog<frmVORMoviStampaSel>([](frmVORMoviStampaSel* dlg) { QTest::keyClick(dlg, Qt::Key_Escape); },
                                  [&] { main->Toolbar1_ButtonClick(QStringLiteral("PRINT")); });
    EXPECT_TRUE(prompt.messages().empty());  // closed without choosing: nothing printed, no box
    closeDropping();
}

TEST_F(Ledger, BalanceCheckAsksToSaveEvenWhenSavingWithoutConfirmationAndOpensWhateverTheOutcome) {
    int opened = 0;
    shell::registerWindow(QLatin1String(shell::windowKey::MOVI_SALDI), [&opened](QWidget* parent) {
        ++opened;
        auto* dlg = new QDialog(parent);
        QTimer::singleShot(0, dlg, &QDialog::reject);
        return dlg;
    });
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    ledger->Check3()->setChecked(true);
    TYPE_ROW("5", "10");
    ASSERT_TRUE(ledger->bDaSalvare());
    const struct {
        bool fails;
        std::vector<prompt::Answer> answers;
        int boxes;  // the questions, then the save's error box
        bool pending;
    } cases[] = {{false, {prompt::No, prompt::Yes}, 2, true},  // not saved: still pending
                 {true, {prompt::Yes}, 2, true},                // the save fails: still pending
                 {false, {prompt::Yes}, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(opened);
        const int before = opened;
        failWrites(f.conto(), c.fails);
        prompt.clear();
        for (prompt::Answer a : c.answers) prompt.queueAnswer(a);
        QTest::mouseClick(ledger->cmdSaldo(), Qt::LeftButton);
        QApplication::processEvents();
        failWrites(f.conto(), false);
        EXPECT_EQ(int(prompt.messages().size()), c.boxes);
        EXPECT_EQ(opened, before + 1);
        EXPECT_EQ(ledger->bDaSalvare(), c.pending);
    }
    EXPECT_EQ(f.conto().scalar("SELECT COUNT(*) FROM VOR_Movimenti").toInt(), 1);
    shell::registerWindow(QLatin1String(shell::windowKey::MOVI_SALDI), {});
    closeDropping();
}

TEST_F(Ledger, BalanceCheckCorrectionsReachTheBalanceBroughtForward) {
    shell::registerWindow(QLatin1String(shell::windowKey::MOVI_SALDI),
                          [](QWidget* parent) { return new frmVORMoviSaldi(parent); });
    f.addMovement({.booked = d(2009, 12, 5), .euro = 50, .lire = 1});  // Lire typed wrong
    f.addMovement({.booked = d(2010, 1, 6), .euro = 20});
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    EXPECT_EQ(label(0), "0,00");  // no monthly balance stored yet
    ASSERT_TRUE(ledger->cmdSaldo()->isEnabled());
    prompt.clear();
    onDialog<frmVORMoviSaldi>(
        [](frmVORMoviSaldi* dlg) {
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
            grid::DataGrid* g = dlg->resultGrid();
            EXPECT_TRUE(g->setCurrentRow(0));
            EXPECT_TRUE(g->setCurrentColumn(5));
            g->setValue(5, true);  // the Euro amount is the right one
            emit g->afterColUpdate(5);
            QTest::mouseClick(dlg->correctButton(), Qt::LeftButton);
            dlg->reject();
        },
        [&] { QTest::mouseClick(ledger->cmdSaldo(), Qt::LeftButton); });
    EXPECT_EQ(label(0), "50,00");
    EXPECT_EQ(label(3), "70,00");
    EXPECT_TRUE(prompt.messages().empty());
    closeDropping();
}

// Typing into a row marked deleted brings it back as changed, with the value typed and no
// question; a row read from the account turns changed the same way.
TEST_F(Ledger, TypingIntoADeletedRowRestoresItAsChangedWithoutAQuestion) {
    f.addMovement({.booked = d(2010, 1, 5), .euro = 80});
    f.addMovement({.booked = d(2010, 1, 6), .euro = 20});
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    ASSERT_EQ(rows().recordCount(), 2);
    const auto typeNote = [&](int row) {
        const QPoint at = grid()->visualRect(grid()->model()->index(row, ColNote)).center();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        type(QStringLiteral("x"));
        press(Qt::Key_Tab);
    };
    typeNote(1);  // control: a row as read
    EXPECT_EQ(rows().rowAt(1).status(), wa::StatusChanged);

    const QPoint at = grid()->visualRect(grid()->model()->index(0, ColNote)).center();
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
    prompt.queueAnswer(prompt::Yes);
    QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    ASSERT_EQ(rows().rowAt(0).status(), wa::StatusDeleted);
    prompt.clear();
    typeNote(0);
    EXPECT_TRUE(prompt.messages().empty()) << fixture::shown(prompt.messages().front());
    EXPECT_EQ(rows().rowAt(0).status(), wa::StatusChanged);
    EXPECT_TRUE(rows().rowAt(0).getText(Movi::Descrizione).contains(QLatin1Char('x')));
    closeDropping();
}

// The tip of the state column describes the state of the grid's current row.
TEST_F(Ledger, TheStateTipReadsTheCurrentRow) {
    f.addMovement({.booked = d(2010, 1, 5), .euro = 80});
    f.addMovement({.booked = d(2010, 1, 6), .euro = 20});
    lastMonth(QStringLiteral("01/01/2010"));
    ASSERT_TRUE(open());
    ASSERT_TRUE(grid()->setCurrentRow(0));
    rows().setStatusAt(0, wa::StatusChanged);
    QString tip;
    emit grid()->cellTip(0, ColStato, tip);  // control: the current row itself
    EXPECT_EQ(tip, modVORMain::Stato_Descrizione(int(wa::StatusChanged)));
    tip.clear();
    emit grid()->cellTip(1, ColStato, tip);  // pointed at another row
    EXPECT_EQ(tip, modVORMain::Stato_Descrizione(int(wa::StatusChanged)));
    closeDropping();
}

}  // namespace

// An account with no movement at all: every amount label reads zero in the Euro mask and
// both counts read 0.
TEST_F(Ledger, AMonthOfAnAccountWithoutMovementsShowsZeroInEveryLabel) {
    lastMonth(QStringLiteral("01/03/2010"));
    ASSERT_TRUE(open());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(label(i), "0,00") << i;
    EXPECT_EQ(label(6), "0");
    EXPECT_EQ(label(7), "0");
    closeDropping();
}
