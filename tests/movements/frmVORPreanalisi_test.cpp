// The pre-analysis window as a user drives it: a statement's scale typed with the
// keyboard alone (a date from the panel), elaborated, saved, turned into movements and
// checked in the ledger and its balance check; the cell checks; the currency of the
// program; the row states; the save refused or failing and the closing after it.

#include "common/fresh_registry.h"
#include "common/main_window_fixture.h"
#include "movements/frmVORMovi.h"
#include "movements/frmVORMoviSaldi.h"
#include "movements/frmVORPreanalisi.h"
#include "movements/ledger_popup.h"
#include "platform/currency.h"
#include "platform/grid.h"
#include "shell/modVORRegistry.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using fixture::d;
namespace Num = preanalisi::Num;
namespace Cbx = preanalisi::Cbx;

class Preanalysis : public ::testing::Test, protected fixture::MainWindowFixture {
protected:
    void SetUp() override {
        shell::registerWindow(QLatin1String(shell::windowKey::MOVI_PREAN),
                              [](QWidget* parent) { return new frmVORPreanalisi(parent); });
        shell::registerWindow(QLatin1String(shell::windowKey::MOVI_CONTO),
                              [](QWidget* parent) { return new frmVORMovi(parent); });
        shell::registerWindow(QLatin1String(shell::windowKey::MOVI_SALDI),
                              [](QWidget* parent) { return new frmVORMoviSaldi(parent); });
        modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
        modVORRegistry::Reg_CreaChiave(QStringLiteral("SOFTWARE\\VOR\\CONTO"), modVORRegistry::HKEY_CURRENT_USER);
        makeMain();
        main->resize(1400, 900);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        env.openAccount();
    }
    void TearDown() override {
        if (w) {
            prompt.queueAnswer(prompt::No);
            w->Fine();
            QApplication::processEvents();
        }
        if (ledger) {
            prompt.queueAnswer(prompt::No);
            prompt.queueAnswer(prompt::Yes);
            ledger->Fine();
            QApplication::processEvents();
        }
        env.closeAccount();
    }

    frmVORPreanalisi* open() {
        main->Toolbar1_ButtonMenuClick(QLatin1String(shell::windowKey::MOVI_PREAN));
        w = qobject_cast<frmVORPreanalisi*>(modVORMain::shared().objPreanalisi.data());
        QApplication::processEvents();
        if (w) {
            w->activated();
            QApplication::processEvents();
        }
        return w;
    }
    QWidget* focus() {
        QWidget* f = QApplication::focusWidget();
        return f ? f : w->grdDataGrid1();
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
    // A button's underlined letter: its click comes a moment later.
    static void alt(QWidget* to, Qt::Key key) {
        QTest::keyClick(to, key, Qt::AltModifier);
        QTest::qWait(200);
    }
    // Types each text into the current cell and leaves it with Enter (empty: Enter only).
    void cells(std::initializer_list<const char*> texts) {
        for (const char* t : texts) {
            type(QString::fromUtf8(t));
            press(Qt::Key_Return);
        }
    }
    // The grid's rows as shown, the columns given, "|" between cells.
    static std::string shown(grid::DataGrid* g, std::initializer_list<int> cols) {
        QStringList out;
        const int keep = g->currentRow();
        for (int r = 0; r < g->workArea()->recordCount(); ++r) {
            g->setCurrentRow(r);
            QStringList texts;
            for (int c : cols) texts << g->text(c);
            out << texts.join('|');
        }
        if (keep >= 0) g->setCurrentRow(keep);
        return out.join('\n').toStdString();
    }
    std::string stored(const char* sql) {
        QStringList out;
        db::Query q = f.conto().query(QString::fromLatin1(sql));
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.columnCount(); ++c) row << q.value(c).toString();
            out << row.join('|');
        }
        return out.join('\n').toStdString();
    }

    fixture::FreshRegistry registry;
    QPointer<frmVORPreanalisi> w;
    QPointer<frmVORMovi> ledger;
};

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

TEST_F(Preanalysis, AStatementTypedByKeyboardBecomesTheLedgerAndPassesTheBalanceCheck) {
    ASSERT_TRUE(open());
    grid::DataGrid* g = w->grdDataGrid1();
    EXPECT_FALSE(w->bLire());
    EXPECT_TRUE(w->Option2(3)->isChecked());
    ASSERT_EQ(w->numeri()->recordCount(), 1);  // an empty table opens on a new row
    EXPECT_EQ(main->panelText(4), QStringLiteral("Movimenti: 0   Periodo:  - "));

    // Five numbers rows, Euro visible: date, numbers, days, balance, movement, state, note.
    cells({"01/03/2010", "100", "", "", "", ""});
    type("Primo");
    press(Qt::Key_Return);
    cells({"11/03/2010", "300", "", "", "", ""});
    press(Qt::Key_Return);
    // The third date from the panel, which opens on the date before it.
    press(Qt::Key_F4);
    ASSERT_TRUE(w->MVDataDoc()->isVisible());
    QCalendarWidget* cal = w->MVDataDoc()->calendario();
    EXPECT_EQ(cal->selectedDate(), QDate(2010, 3, 11));
    EXPECT_TRUE(cal->hasFocus() || cal->isAncestorOf(QApplication::focusWidget()));
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    for (int i = 0; i < 6; ++i) press(Qt::Key_Right);
    press(Qt::Key_Return);
    EXPECT_FALSE(w->MVDataDoc()->isVisible());
    EXPECT_EQ(g->text(0), QStringLiteral("31/03/2010"));
    press(Qt::Key_Return);
    cells({"-31", "", "", "", ""});
    press(Qt::Key_Return);
    cells({"10/04/2010", "50", "", "", "", ""});
    press(Qt::Key_Return);
    cells({"30/04/2010", "20", "", "", "", ""});
    press(Qt::Key_Return);
    EXPECT_EQ(w->numeri()->recordCount(), 6);  // the last one new and blank

    // Two closings in the other grid: credit interest, debit interest, CMS, charges.
    press(Qt::Key_F6);
    grid::DataGrid* c = w->grdDataGridCBX();
    ASSERT_TRUE(c->hasFocus() || c->isAncestorOf(QApplication::focusWidget()));
    cells({"31/03/2010", "2", "100", "10", "5"});
    cells({"30/04/2010", "0", "50", "0", "1"});
    EXPECT_EQ(w->cbx()->recordCount(), 3);
    EXPECT_TRUE(w->bDaSalvare());

    alt(focus(), Qt::Key_E);
    EXPECT_TRUE(w->bElaborato());
    EXPECT_EQ(shown(g, {0, 2, 3, 5, 10, 12}),
              "01/03/2010|100,00|10|10.000,00|10.000,00|Primo\n"
              "11/03/2010|300,00|20|15.000,00|5.000,00|\n"
              "31/03/2010|-31,00|10|-3.100,00|-18.100,00|\n"
              "10/04/2010|50,00|20|2.500,00|5.600,00|\n"
              "30/04/2010|20,00|1|20.000,00|17.500,00|");
    // The Lire numbers followed the Euro ones typed.
    EXPECT_DOUBLE_EQ(w->numeri()->rowAt(0).getDouble(Num::XXX_VLNumeri), currency::EuroInLire(100));
    EXPECT_DOUBLE_EQ(w->cbx()->rowAt(0).getDouble(Cbx::XXX_VLInteressiD), currency::EuroInLire(100));

    prompt.clear();
    press(Qt::Key_F10);
    EXPECT_FALSE(w->bDaSalvare());
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_EQ(stored("SELECT MvA_ID, MvA_TipoOperazione, DataRuriridomento, MvA_VENumeri, MvA_Giorni FROM VOR_Preanalisi "
                     "ORDER BY MvA_ID"),
              "1|0|01/03/2010|100|10\n"
              "2|0|11/03/2010|300|20\n"
              "3|0|31/03/2010|-31|10\n"
              "4|0|10/04/2010|50|20\n"
              "5|0|30/04/2010|20|1\n"
              "6|8|31/03/2010|2|0\n"
              "7|8|30/04/2010|0|0");
    EXPECT_EQ(main->panelText(4), QStringLiteral("Movimenti: 7   Periodo: 01/03/2010 - 30/04/2010"));

    alt(focus(), Qt::Key_C);  // the confirmation answers Yes, the count OK
    const auto boxes = prompt.messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Creazione Movimenti Completata, 9 Movimenti Creati\r\n"));
    EXPECT_EQ(stored("SELECT DataRuriridomento, MvB_Segno, MvB_VEImporto, MvB_TipoOperazione, MvB_Causale FROM "
                     "VOR_Movimenti ORDER BY MvB_ID"),
              "01/03/2010|A|10000|1| \n"
              "11/03/2010|A|5000|1| \n"
              "31/03/2010|D|18100|1| \n"
              "10/04/2010|A|5600|1| \n"
              "30/04/2010|A|17500|1| \n"
              "31/03/2010|D|113|8|Mov. Interessi,Cms,Spese\n"
              "31/03/2010|A|113|1|Mov.Storno Interessi,Cms,Spese\n"
              "30/04/2010|D|51|8|Mov. Interessi,Cms,Spese\n"
              "30/04/2010|A|51|1|Mov.Storno Interessi,Cms,Spese");
    EXPECT_EQ(main->panelText(4), QStringLiteral("Movimenti: 9   Periodo: 01/03/2010 - 30/04/2010"));

    // Nothing is left to save: Esc closes without a question.
    prompt.clear();
    press(Qt::Key_Escape);
    EXPECT_FALSE(modVORMain::shared().bPreanalisi);
    EXPECT_TRUE(prompt.messages().empty());

    // The ledger's April opens on March's closing balance.
    modVORRegistry::Reg_Scrivi(QStringLiteral("SOFTWARE\\VOR\\CONTO"), QStringLiteral("MOV_DATAULTIMA"),
                               QStringLiteral("01/04/2010"), modVORRegistry::REG_SZ, modVORRegistry::HKEY_CURRENT_USER);
    main->Toolbar1_ButtonMenuClick(QLatin1String(shell::windowKey::MOVI_CONTO));
    ledger = qobject_cast<frmVORMovi*>(modVORMain::shared().objMovi.data());
    ASSERT_TRUE(ledger);
    ledger->activated();
    QApplication::processEvents();
    ASSERT_EQ(ledger->nMese(), 4);
    EXPECT_EQ(ledger->lblSaldo(0)->text(), QStringLiteral("18.213,00"));
    EXPECT_EQ(ledger->lblSaldo(1)->text(), QStringLiteral("15.113,00"));
    EXPECT_EQ(ledger->lblSaldo(2)->text(), QStringLiteral("-3.100,00"));

    // The balance check finds nothing; a Euro amount typed wrong since is found, kept as
    // the right one, and the month's balance brought forward follows it. The dialog's
    // controls take their keys directly.
    onDialog<frmVORMoviSaldi>(
        [](frmVORMoviSaldi* dlg) {
            QTest::keyClick(dlg->okButton(), Qt::Key_Space);
            EXPECT_EQ(dlg->errorsLabel()->text(), QStringLiteral("0"));
            EXPECT_FALSE(dlg->correctButton()->isEnabled());
            QTest::keyClick(dlg, Qt::Key_Escape);
        },
        [&] { alt(ledger, Qt::Key_S); });
    f.conto().exec("UPDATE VOR_Movimenti SET MvB_VEImporto = 5100 WHERE DataRuriridomento = '2010-03-11'");
    main->activateWindow();  // back from the dialog
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    onDialog<frmVORMoviSaldi>(
        [](frmVORMoviSaldi* dlg) {
            QTest::keyClick(dlg->okButton(), Qt::Key_Space);
            EXPECT_EQ(dlg->errorsLabel()->text(), QStringLiteral("1"));
            grid::DataGrid* r = dlg->resultGrid();
            r->setFocus();
            for (int i = 0; i < 5; ++i) QTest::keyClick(r, Qt::Key_Right);
            EXPECT_EQ(r->currentColumn(), 5);
            QTest::keyClick(r, Qt::Key_Space);  // the Euro amount is the right one
            QTest::keyClick(dlg->correctButton(), Qt::Key_Space);
            EXPECT_EQ(dlg->errorsLabel()->text(), QStringLiteral("0"));
            QTest::keyClick(dlg, Qt::Key_Escape);
        },
        [&] { alt(ledger, Qt::Key_S); });
    EXPECT_EQ(ledger->lblSaldo(1)->text(), QStringLiteral("15.213,00"));
    EXPECT_EQ(ledger->lblSaldo(2)->text(), QStringLiteral("-3.000,00"));
    EXPECT_EQ(stored("SELECT MvB_VLImporto FROM VOR_Movimenti WHERE DataRuriridomento = '2010-03-11'"),
              QString::number(vb::Round(currency::EuroInLire(5100), 0), 'f', 0).toStdString());
}

}  // namespace
