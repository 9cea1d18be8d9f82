// The pre-analysis window as a user drives it: a statement's scale typed with the
// keyboard alone (a date from the panel), elaborated, saved, turned into movements and
// checked in the ledger and its balance check; the cell checks; the currency of the
// program; the row states; the save refused or failing and the closing after it.

#include "common/accessible_names.h"
#include "common/file_checksum.h"
#include "common/fresh_registry.h"
#include "common/hostile_dates.h"
#include "common/main_window_fixture.h"
#include "common/message_box.h"
#include "common/pdf_text.h"
#include "common/print_preview.h"
#include "movements/frmVORMovi.h"
#include "movements/frmVORMoviSaldi.h"
#include "movements/frmVORPreanalisi.h"
#include "movements/ledger_popup.h"
#include "platform/currency.h"
#include "platform/grid.h"
#include "schema/columns.h"
#include "shell/modVORComune.h"
#include "shell/modVORRegistry.h"
#include "shell/report_launch.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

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

    // The window's close box, its way of closing (it offers no Fine).
    void closeBox() {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget())) frame->close();
        QApplication::processEvents();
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
            EXPECT_TRUE(g->setCurrentRow(r));
            QStringList texts;
            for (int c : cols) texts << g->text(c);
            out << texts.join('|');
        }
        if (keep >= 0) {
            EXPECT_TRUE(g->setCurrentRow(keep));
        }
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

    // Stored rows: numbers rows (kind 0) and closings (kind 8), Euro amounts.
    void storeRow(int kind, vb::Date date, double euro, int id) {
        namespace P = schema::VOR_Preanalisi;
        f.insert(f.conto(), P::name,
                 {{P::DataRuriridomento, date}, {P::MvA_VENumeri, euro}, {P::MvA_VLNumeri, currency::EuroInLire(euro)},
                  {P::MvA_VEImporto, 0.0}, {P::MvA_VLImporto, 0.0}, {P::MvA_VESaldo, 0.0}, {P::MvA_VLSaldo, 0.0},
                  {P::MvA_VESpese, 0.0}, {P::MvA_VLSpese, 0.0}, {P::MvA_Giorni, 1}, {P::MvA_TipoOperazione, kind},
                  {P::MvA_ID, id}});
    }
    // Writes a cell as the user's typing does: the checks first, then the row.
    static bool write(grid::DataGrid* g, int row, int col, const QString& text) {
        EXPECT_TRUE(g->setCurrentRow(row));
        EXPECT_TRUE(g->setCurrentColumn(col));
        g->editCurrentCell();
        g->setCurrentCellText(text);
        return g->commitEdit();
    }
    static int status(const std::shared_ptr<wa::WorkArea>& a, int row) { return int(a->rowAt(row).status()); }
    // Closes the window answering the closing questions in turn; whether it closed.
    bool close(prompt::Answer answer) { return close(std::vector<prompt::Answer>{answer}); }
    bool close(const std::vector<prompt::Answer>& answers) {
        prompt.clear();
        for (prompt::Answer a : answers) prompt.queueAnswer(a);
        w->Fine();
        QApplication::processEvents();
        return !modVORMain::shared().bPreanalisi;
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
    EXPECT_EQ(fixture::namelessButtons(*w), "");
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
    EXPECT_EQ(stored("SELECT MvA_ID, MvA_TipoOperazione, DataRuriridomento, MvA_VENumeri, MvA_Giorni "
                     "FROM VOR_Preanalisi ORDER BY MvA_ID"),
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
    // The panel keeps the stored rows' summary while the window is open.
    EXPECT_EQ(main->panelText(4), QStringLiteral("Movimenti: 7   Periodo: 01/03/2010 - 30/04/2010"));

    // Nothing is left to save: the close box closes without a question; the panel shows
    // the account's movements again.
    prompt.clear();
    closeBox();
    EXPECT_FALSE(modVORMain::shared().bPreanalisi);
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_EQ(main->panelText(4), QStringLiteral("Movimenti: 9   Periodo: 01/03/2010 - 30/04/2010"));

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
            QTest::keyClick(dlg, Qt::Key_E, Qt::AltModifier);  // "&Esci"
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
            QTest::keyClick(dlg, Qt::Key_E, Qt::AltModifier);  // "&Esci"
        },
        [&] { alt(ledger, Qt::Key_S); });
    EXPECT_EQ(ledger->lblSaldo(1)->text(), QStringLiteral("15.213,00"));
    EXPECT_EQ(ledger->lblSaldo(2)->text(), QStringLiteral("-3.000,00"));
    EXPECT_EQ(stored("SELECT MvB_VLImporto FROM VOR_Movimenti WHERE DataRuriridomento = '2010-03-11'"),
              QString::number(vb::Round(currency::EuroInLire(5100), 0), 'f', 0).toStdString());
}

TEST_F(Preanalysis, ProgramInLireTypesLireAndDerivesEuro) {
    ASSERT_TRUE(modVORMain::toggleCurrency());
    ASSERT_TRUE(support::Ambiente().ValutaLire());
    ASSERT_TRUE(open());
    EXPECT_TRUE(w->bLire());
    grid::DataGrid* g = w->grdDataGrid1();
    EXPECT_TRUE(g->column(1).visible);
    EXPECT_FALSE(g->column(2).visible);
    // Date, Lire numbers, days, balance, movement, state, note.
    cells({"01/03/2001", "193627", "", "", "", "", ""});
    grid::DataGrid* c = w->grdDataGridCBX();
    press(Qt::Key_F6);
    // Date, credit, debit, CMS, charges in Lire.
    cells({"31/03/2001", "0", "19363", "0", "1936"});
    const wa::RowRef n = w->numeri()->rowAt(0);
    EXPECT_DOUBLE_EQ(n.getDouble(Num::XXX_VLNumeri), 193627);
    EXPECT_DOUBLE_EQ(n.getDouble(Num::XXX_VENumeri), currency::LireInEuro(193627));
    const wa::RowRef k = w->cbx()->rowAt(0);
    EXPECT_DOUBLE_EQ(k.getDouble(Cbx::XXX_VLInteressiD), 19363);
    EXPECT_DOUBLE_EQ(k.getDouble(Cbx::XXX_VEInteressiD), currency::LireInEuro(19363));
    EXPECT_DOUBLE_EQ(k.getDouble(Cbx::XXX_VESpese), currency::LireInEuro(1936));
    EXPECT_EQ(w->cbx()->recordCount(), 2);
    EXPECT_EQ(c->currentRow(), 1);

    // The currency toggle follows the program, rows untouched.
    ASSERT_TRUE(modVORMain::toggleCurrency());
    EXPECT_FALSE(w->bLire());
    EXPECT_TRUE(g->column(2).visible);
    EXPECT_DOUBLE_EQ(w->numeri()->rowAt(0).getDouble(Num::XXX_VLNumeri), 193627);
}

TEST_F(Preanalysis, LireTypedCellByCellWithTabAreStoredAndGeneratedWithTheirEuro) {
    ASSERT_TRUE(modVORMain::toggleCurrency());
    ASSERT_TRUE(open());
    ASSERT_TRUE(w->bLire());
    // Each cell left by Tab, never by Enter on the row's last cell.
    const auto tabbed = [&](std::initializer_list<const char*> texts) {
        for (const char* t : texts) {
            type(QString::fromUtf8(t));
            press(Qt::Key_Tab);
        }
    };
    tabbed({"01/03/2001", "193627"});
    w->AddNew();
    tabbed({"11/03/2001", "387254"});
    EXPECT_DOUBLE_EQ(w->numeri()->rowAt(0).getDouble(Num::XXX_VENumeri), 100);
    press(Qt::Key_F6);
    tabbed({"31/03/2001", "1937", "193627", "968", "387254"});
    const wa::RowRef k = w->cbx()->rowAt(0);
    EXPECT_DOUBLE_EQ(k.getDouble(Cbx::XXX_VEInteressiA), currency::LireInEuro(1937));
    EXPECT_DOUBLE_EQ(k.getDouble(Cbx::XXX_VEInteressiD), 100);
    EXPECT_DOUBLE_EQ(k.getDouble(Cbx::XXX_VECms), currency::LireInEuro(968));
    EXPECT_DOUBLE_EQ(k.getDouble(Cbx::XXX_VESpese), 200);

    w->cmdElabora_Click();
    ASSERT_TRUE(w->bElaborato());
    prompt.clear();
    w->Update();
    ASSERT_FALSE(w->bDaSalvare());
    EXPECT_EQ(stored("SELECT round(MvA_VENumeri, 2), round(MvA_VEImporto, 2), round(MvA_VESaldo, 2), "
                     "round(MvA_VESpese, 2) FROM VOR_Preanalisi ORDER BY MvA_ID"),
              "100|10000|10000|0\n"
              "200|190000|200000|0\n"
              "1|100|0,5|200");
    w->cmdCrea_Click();  // confirmed Yes, the count OK
    EXPECT_EQ(stored("SELECT MvB_Segno, round(MvB_VEImporto, 2), round(MvB_VLImporto) FROM VOR_Movimenti "
                     "ORDER BY MvB_ID"),
              "A|10000|19362700\n"
              "A|190000|367891300\n"
              "D|299,5|579912\n"
              "A|299,5|579912");
    EXPECT_EQ(stored("SELECT round(CBX_VEInteressiD, 2), round(CBX_VEInteressiA, 2), round(CBX_VECMS, 2), "
                     "round(CBX_VESpese, 2) FROM VOR_CBX"),
              "100|1|0,5|200");
}

TEST_F(Preanalysis, CellChecksRefuseZeroNumbersNegativeChargesAndBadRepeatedOrOutOfRangeDates) {
    storeRow(0, d(2010, 3, 1), 100, 1);
    storeRow(0, d(2010, 3, 11), 300, 2);
    storeRow(8, d(2010, 3, 31), 5, 3);
    ASSERT_TRUE(open());
    grid::DataGrid* n = w->grdDataGrid1();
    grid::DataGrid* c = w->grdDataGridCBX();
    const std::string kLunghi = "1" + std::string(400, '0');  // no double holds it
    struct Case {
        bool charges;
        bool lire;
        int col;
        const char* text;
        bool accepted;
        const char* box;  // "" none
    } cases[] = {
        {false, false, 2, "0", false, "Attenzione !!\r\nNumeri 0,00 € NON Validi"},
        {false, true, 2, "0", false, "Attenzione !!\r\nNumeri 0 £ NON Validi"},  // the mask follows the currency
        {false, false, 2, "-12,5", true, ""},
        {true, false, 2, "-1", false, "Attenzione !!\r\nImporto -1,00 € NON Valido"},
        {true, false, 8, "0", true, ""},
        {false, false, 0, "", false, ""},
        {false, false, 0, "32/13/2010", false, ""},
        {false, false, 0, "11/03/2010", false, "Attenzione !!\r\nData 11/03/2010 già presente "},
        {false, false, 0, "01/03/2010", true, ""},  // its own date again
        {true, false, 0, "11/03/2010", true, ""},   // the other grid's date
        // What the reading would refuse is refused at typing, by the field's own rule:
        // stored, the table would never open again to correct it.
        {false, false, 0, "15/06/1965", false,
         "Attenzione !!\r\nData Decorrenza 15/06/1965 fuori limiti (01/01/1970-31/12/2099)"},
        {true, false, 0, "01/01/2100", false,
         "Attenzione !!\r\nData Operazione 01/01/2100 fuori limiti (01/01/1970-31/12/2099)"},
        {false, false, 0, "31/12/2099", true, ""},
        {false, false, 2, kLunghi.c_str(), false, "Attenzione !!\r\nNumeri Euro non valido"},
        {true, false, 4, kLunghi.c_str(), false, "Attenzione !!\r\nInteressi a Debito Euro non valido"},
        {true, false, 8, "abc", false, "Attenzione !!\r\nSpese Euro non valido"},  // thrown out of the grid before
        {true, false, 0, "01/01/1970", true, ""},
        {true, false, 0, "11/03/2010", true, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text) + (k.charges ? " charges" : " numbers"));
        if (w->bLire() != k.lire) modVORMain::toggleCurrency();
        grid::DataGrid* g = k.charges ? c : n;
        if (!g->hasFocus()) {
            (k.charges ? n : c)->setFocus();
            press(Qt::Key_F6);
        }
        prompt.clear();
        EXPECT_TRUE(g->setCurrentRow(0));
        const QString before = g->text(k.col);
        EXPECT_EQ(write(g, 0, k.col, QString::fromUtf8(k.text)), k.accepted);
        const auto boxes = prompt.messages();
        if (*k.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, QString::fromUtf8(k.box));
            EXPECT_EQ(boxes[0].icon, prompt::Icon::Critical);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        if (!k.accepted) {
            EXPECT_TRUE(g->isEditing());
            g->setCurrentCellText(before);
            g->commitEdit();
        }
    }
    if (w->bLire()) modVORMain::toggleCurrency();
    EXPECT_EQ(w->cbx()->rowAt(0).getDate(0), d(2010, 3, 11));
    EXPECT_DOUBLE_EQ(w->numeri()->rowAt(0).getDouble(Num::XXX_VENumeri), -12.5);
}

TEST_F(Preanalysis, RowStatesFollowTypingDeletingAndRestoring) {
    storeRow(0, d(2010, 3, 1), 100, 1);
    storeRow(0, d(2010, 3, 11), 300, 2);
    storeRow(0, d(2010, 3, 31), 50, 3);
    ASSERT_TRUE(open());
    grid::DataGrid* g = w->grdDataGrid1();
    const auto& a = w->numeri();
    EXPECT_EQ(status(a, 0), 1);
    EXPECT_FALSE(w->bDaSalvare());

    // The toolbar's delete marks the current row without a question; on the last row the
    // first one becomes current.
    EXPECT_TRUE(g->setCurrentRow(2));
    main->Toolbar1_ButtonClick(QStringLiteral("DELETE"));
    EXPECT_EQ(status(a, 2), 3);
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_TRUE(w->bDaSalvare());
    EXPECT_TRUE(prompt.messages().empty());

    // A cell typed: a read row becomes changed, a new row stays new; a deleted row typed
    // into comes back changed, with no question.
    ASSERT_TRUE(write(g, 0, 2, QStringLiteral("110")));
    EXPECT_EQ(status(a, 0), 2);
    ASSERT_TRUE(write(g, 2, 12, QStringLiteral("ripresa")));
    EXPECT_EQ(status(a, 2), 2);
    EXPECT_TRUE(prompt.messages().empty());
    prompt.clear();
    w->AddNew();
    ASSERT_TRUE(write(g, 3, 2, QStringLiteral("7")));
    EXPECT_EQ(status(a, 3), 0);

    // Double click (on the state): the question names the row's date; No changes nothing but counts as
    // a change; Yes deletes, and on a deleted row restores.
    const auto dclick = [&](int row, prompt::Answer answer) {
        prompt.clear();
        prompt.queueAnswer(answer);
        const QPoint at = g->visualRect(g->model()->index(row, 11)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        const auto boxes = prompt.messages();
        return boxes.empty() ? QString() : boxes[0].text;
    };
    EXPECT_EQ(dclick(1, prompt::No),
              "Attenzione !!\r\nQuesta Operazione Elimina la Registrazione del 11/03/2010\r\nConferma Eliminazione ?");
    EXPECT_EQ(status(a, 1), 1);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(dclick(1, prompt::Yes),
              "Attenzione !!\r\nQuesta Operazione Elimina la Registrazione del 11/03/2010\r\nConferma Eliminazione ?");
    EXPECT_EQ(status(a, 1), 3);
    EXPECT_EQ(g->currentRow(), 2) << "the verb moves on to the next row";
    EXPECT_EQ(dclick(1, prompt::Yes),
              "Attenzione !!\r\nQuesta Operazione Ripristina la Registrazione del 11/03/2010\r\nConferma Ripristino ?");
    EXPECT_EQ(status(a, 1), 2);
    EXPECT_EQ(g->currentRow(), 2);
    // On the last row the first becomes current.
    EXPECT_EQ(dclick(3, prompt::Yes),
              "Attenzione !!\r\nQuesta Operazione Elimina la Registrazione del \r\nConferma Eliminazione ?");
    EXPECT_EQ(status(a, 3), 3);
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_FALSE(w->bElaborato());
}

// A double click on another row while the cell being typed is refused: the move to that
// row is refused, so the verb marks neither row, and the refused cell keeps its edit.
TEST_F(Preanalysis, ADoubleClickOnAnotherRowWhileACellIsRefusedMarksNoRow) {
    storeRow(0, d(2010, 3, 1), 100, 1);
    storeRow(0, d(2010, 3, 11), 300, 2);
    storeRow(0, d(2010, 3, 31), 50, 3);
    ASSERT_TRUE(open());
    grid::DataGrid* g = w->grdDataGrid1();
    const auto& a = w->numeri();
    g->setFocus();
    EXPECT_TRUE(g->setCurrentRow(0));
    EXPECT_TRUE(g->setCurrentColumn(2));
    g->editCurrentCell();
    g->setCurrentCellText(QStringLiteral("0"));
    ASSERT_FALSE(g->commitEdit());
    prompt.clear();
    prompt.queueAnswer(prompt::Yes);
    emit g->rowDoubleClicked(2);
    QApplication::processEvents();
    EXPECT_EQ(status(a, 0), 1);
    EXPECT_EQ(status(a, 2), 1);
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_TRUE(g->isEditing());
}

// "Aggiungi" starts the new row on its date, wherever the cursor stood; Esc leaves the
// cell being typed; a second Esc asks the main window for a close the window does not
// offer; once closed by its close box, the status bar shows the account's own movements
// again.
TEST_F(Preanalysis, AddNewStartsOnTheDateAndEscLeavesTheCellThenIsTheToolbarsReport) {
    f.addMovement({.booked = d(2010, 1, 5), .euro = 10});
    ASSERT_TRUE(main->DB_Display());
    const QString account = main->panelText(4);
    ASSERT_EQ(account, QStringLiteral("Movimenti: 1   Periodo: 05/01/2010 - 05/01/2010"));
    storeRow(0, d(2010, 3, 1), 100, 1);
    ASSERT_TRUE(open());
    EXPECT_NE(main->panelText(4), account);
    grid::DataGrid* g = w->grdDataGrid1();
    g->setFocus();
    EXPECT_TRUE(g->setCurrentRow(0));
    EXPECT_TRUE(g->setCurrentColumn(3));  // "Giorni"
    main->Toolbar1_ButtonClick(QStringLiteral("NEW"));
    ASSERT_EQ(w->numeri()->recordCount(), 2);
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 0);
    type("15/03/2010");
    ASSERT_TRUE(g->isEditing());
    EXPECT_EQ(g->currentCellText(), QStringLiteral("15/03/2010"));

    // Esc in the cell: the cell is left, the window stays.
    prompt.clear();
    press(Qt::Key_Escape);
    EXPECT_FALSE(g->isEditing());
    EXPECT_TRUE(modVORMain::shared().bPreanalisi);
    EXPECT_TRUE(prompt.messages().empty());
    // The next Esc asks the main window for a close the window does not offer: its
    // toolbar report, and the window stays with the row added.
    press(Qt::Key_Escape);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].title, QStringLiteral("VOR"));
    EXPECT_EQ(prompt.messages()[0].text,
              QStringLiteral("Errore nella barra dei pulsanti (ROV):\r\ncomando non disponibile per la finestra "
                             "attiva.\r\n") +
                  support::Ambiente().PathProgramma());
    EXPECT_TRUE(modVORMain::shared().bPreanalisi);
    EXPECT_EQ(w->numeri()->recordCount(), 2);
    // Its close box closes it.
    prompt.queueAnswer(prompt::No);
    closeBox();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(modVORMain::shared().bPreanalisi);
    EXPECT_EQ(main->panelText(4), account);
}

TEST_F(Preanalysis, ASaveRefusedOrFailedKeepsTheRowsAndTheWindow) {
    ASSERT_TRUE(open());
    cells({"01/03/2010", "100", "", "", "", ""});
    press(Qt::Key_Return);
    EXPECT_TRUE(w->bDaSalvare());

    // No elaboration yet: the box, nothing stored; closing with Yes keeps the window.
    prompt.clear();
    press(Qt::Key_F10);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text,
              "Attenzione \r\n Prima di Salvare eseguire Elaborazione \r\nOperazione: Salvataggio Movimenti");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM VOR_Preanalisi"), "0");
    EXPECT_FALSE(close(prompt::Yes));
    EXPECT_FALSE(close({prompt::No, prompt::No}));  // No to not saving: the save, refused
    EXPECT_EQ(w->numeri()->recordCount(), 2);

    // A save that fails: its box, the rows with their states and the flag kept; the
    // closing's save fails too and the window stays.
    w->cmdElabora_Click();
    ASSERT_TRUE(w->bElaborato());
    f.conto().exec("CREATE TRIGGER guasto BEFORE INSERT ON VOR_Preanalisi "
                   "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    prompt.clear();
    press(Qt::Key_F10);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0], "Errore: 80040E2F\r\ndisco pieno",
                                    "\r\nOperazione: Salvataggio Movimenti"));  // no break after
    EXPECT_TRUE(w->bDaSalvare());
    EXPECT_EQ(w->numeri()->recordCount(), 1);  // the blank row went with the elaboration
    EXPECT_EQ(status(w->numeri(), 0), 0);
    EXPECT_FALSE(close(prompt::Yes));
    EXPECT_EQ(stored("SELECT COUNT(*) FROM VOR_Preanalisi"), "0");

    f.conto().exec("DROP TRIGGER guasto");
    EXPECT_TRUE(close(prompt::Yes));
    EXPECT_EQ(stored("SELECT DataRuriridomento, MvA_VESaldo FROM VOR_Preanalisi"), "01/03/2010|100000");
}

// The save moves "ProgressBar1" over each kind's rows, deleted ones included, shown
// while it writes and hidden after; the reading that follows moves it over the numbers
// rows only.
TEST_F(Preanalysis, TheSaveShowsItsBarWhileItWrites) {
    storeRow(0, d(2010, 3, 1), 100, 1);
    storeRow(0, d(2010, 4, 1), 200, 2);
    storeRow(0, d(2010, 5, 1), 300, 3);
    storeRow(8, d(2010, 3, 31), 5, 4);
    ASSERT_TRUE(open());
    w->cmdElabora_Click();
    ASSERT_TRUE(w->bElaborato());
    w->numeri()->setStatusAt(1, wa::StatusDeleted);
    auto* bar = w->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_TRUE(bar);
    QStringList seen;  // value/maximum, "+" while shown
    const auto c = QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
        seen << QStringLiteral("%1/%2%3").arg(v).arg(bar->maximum()).arg(bar->isVisible() ? "+" : "");
    });
    prompt.clear();
    w->Update();
    QObject::disconnect(c);
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_EQ(seen, (QStringList{"0/3", "1/3+", "2/3+", "3/3+", "0/1", "1/1+",  // the save
                                 "0/2", "1/2+", "2/2+"}));                         // the rows read again
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(stored("SELECT MvA_ID, MvA_TipoOperazione FROM VOR_Preanalisi ORDER BY MvA_ID"), "1|0\n2|0\n3|8");
}

// Closing with changes: a beep and the two questions, never a Cancel. Yes saves; No asks
// for a confirmation whose default is No, and No there saves too; only Yes to it closes
// without saving. The window closes in every case.
TEST_F(Preanalysis, ClosingWithChangesAsksSaveThenConfirmsNotSaving) {
    struct Box {
        QString text;
        int defaultButton;
    };
    const Box salvare{QStringLiteral("Attenzione !!\r\nSalvare le Modifiche prima di proseguire ?"), 0};
    const Box conferma{QStringLiteral("Attenzione !!\r\nAvete scelto di NON salvare le Modifiche\r\nConfermate la Scelta ?"),
                       1};
    struct Case {
        const char* note;
        std::vector<prompt::Answer> answers;
        const char* stored;  // the numbers stored afterwards
    } cases[] = {
        {"Yes saves", {prompt::Yes}, "100"},
        {"No, then No to the confirmation, saves", {prompt::No, prompt::No}, "200"},
        {"No, then Yes: nothing saved", {prompt::No, prompt::Yes}, "200"},
    };
    const char* numbers[] = {"100", "200", "300"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.note);
        ASSERT_TRUE(open());
        grid::DataGrid* g = w->grdDataGrid1();
        if (i == 0) {
            ASSERT_TRUE(write(g, 0, 0, QStringLiteral("01/03/2010")));
        }
        ASSERT_TRUE(write(g, 0, 2, QString::fromLatin1(numbers[i])));
        w->cmdElabora_Click();
        ASSERT_TRUE(w->bDaSalvare());
        EXPECT_TRUE(close(c.answers));
        const auto asked = prompt.messages();
        ASSERT_EQ(asked.size(), c.answers.size());
        for (std::size_t k = 0; k < asked.size(); ++k) {
            const Box& want = k == 0 ? salvare : conferma;
            EXPECT_EQ(asked[k].icon, prompt::Icon::Question);
            EXPECT_EQ(asked[k].buttons, prompt::Buttons::YesNo);
            EXPECT_EQ(asked[k].title, "VOR");
            EXPECT_EQ(asked[k].text, want.text);
            EXPECT_EQ(asked[k].defaultButton, want.defaultButton);
        }
        EXPECT_EQ(stored("SELECT CAST(MvA_VENumeri AS INTEGER) FROM VOR_Preanalisi WHERE MvA_TipoOperazione = 0"),
                  c.stored);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// An account without the pre-analysis table: the reading's box, then the window closes
// at once without a question, and the movements can be opened again.
TEST_F(Preanalysis, AnAccountWithoutTheTableClosesTheWindowWithoutAQuestion) {
    f.conto().exec(QStringLiteral("DROP TABLE VOR_Preanalisi"));
    prompt.clear();
    main->Toolbar1_ButtonMenuClick(QLatin1String(shell::windowKey::MOVI_PREAN));
    QPointer<QWidget> opened = modVORMain::shared().objPreanalisi.data();
    QApplication::processEvents();
    if (auto* pw = qobject_cast<frmVORPreanalisi*>(opened.data())) pw->activated();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].icon, prompt::Icon::Critical);
    EXPECT_FALSE(modVORMain::shared().bPreanalisi);
    EXPECT_TRUE(opened.isNull() || !opened->isVisible());
    EXPECT_TRUE(main->button(QStringLiteral("MOVIMENTI"))->isEnabled());
}

TEST_F(Preanalysis, GenerationAsksForASaveAndItsConfirmation) {
    f.addMovement({.booked = d(2009, 12, 5), .euro = 50});
    storeRow(0, d(2010, 3, 1), 100, 1);
    ASSERT_TRUE(open());
    const std::string before = stored("SELECT * FROM VOR_Movimenti");
    grid::DataGrid* g = w->grdDataGrid1();
    ASSERT_TRUE(write(g, 0, 2, QStringLiteral("200")));
    prompt.clear();
    w->cmdCrea_Click();
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text,
              "Attenzione \r\nPrima di creare i movimenti eseguire elaborazione e salvare\r\n"
              "Operazione: Creazione Movimenti");
    w->cmdElabora_Click();
    w->Update();
    ASSERT_FALSE(w->bDaSalvare());
    prompt.clear();
    prompt.queueAnswer(prompt::No);
    w->cmdCrea_Click();
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].buttons, prompt::Buttons::YesNo);
    EXPECT_EQ(stored("SELECT * FROM VOR_Movimenti"), before);
}

// The elaboration's and the generation's bars stand at 0 of their rows before the first
// row (the generation's before it deletes anything), then move by row, deleted ones
// included; hidden after. A generation that fails shows its box, whose text ends at the
// operation, and leaves the movements as they were; the next one runs.
TEST_F(Preanalysis, TheElaborationAndTheGenerationBarsStartAtZeroAndAFailedGenerationKeepsTheMovements) {
    f.addMovement({.booked = d(2009, 12, 5), .euro = 50});
    storeRow(0, d(2010, 3, 1), 100, 1);
    storeRow(0, d(2010, 4, 1), 200, 2);
    storeRow(8, d(2010, 3, 31), 5, 3);
    ASSERT_TRUE(open());
    auto* bar = w->ProgressBar1();
    QStringList seen;  // value/maximum, "+" while shown
    const auto c = QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
        seen << QStringLiteral("%1/%2%3").arg(v).arg(bar->maximum()).arg(bar->isVisible() ? "+" : "");
    });
    w->cmdElabora_Click();
    EXPECT_EQ(seen, (QStringList{"0/2", "1/2+", "2/2+"})) << seen.join(' ').toStdString();
    EXPECT_FALSE(bar->isVisible());
    w->Update();
    ASSERT_FALSE(w->bDaSalvare());

    const std::string before = stored("SELECT * FROM VOR_Movimenti");
    f.conto().exec("CREATE TRIGGER guasto BEFORE INSERT ON VOR_Movimenti "
                   "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    seen.clear();
    prompt.clear();
    prompt.queueAnswer(prompt::Yes);
    w->cmdCrea_Click();
    ASSERT_EQ(prompt.messages().size(), 2u);
    const auto& box = prompt.messages()[1];
    EXPECT_TRUE(fixture::isErrorBox(box, "Errore: 80040E2F\r\ndisco pieno", "\r\nOperazione: Creazione Movimenti"));
    EXPECT_EQ(seen.value(0), "0/3") << seen.join(' ').toStdString();  // at 0 of every row of both grids
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(stored("SELECT * FROM VOR_Movimenti"), before);

    f.conto().exec("DROP TRIGGER guasto");
    seen.clear();
    prompt.clear();
    prompt.queueAnswer(prompt::Yes);
    w->cmdCrea_Click();
    QObject::disconnect(c);
    ASSERT_EQ(prompt.messages().size(), 2u);
    EXPECT_EQ(prompt.messages()[1].text, "Creazione Movimenti Completata, 4 Movimenti Creati\r\n");
    // The failed run left the bar at 0: no change to see there.
    EXPECT_EQ(seen, (QStringList{"1/3+", "2/3+", "3/3+"})) << seen.join(' ').toStdString();
    EXPECT_FALSE(bar->isVisible());
}

// The closing box of a generation: after the charge rows' pass the bar is gone, after
// the numbers rows alone it is still shown full; it is hidden once the box is answered.
TEST_F(Preanalysis, TheGenerationBarAtTheClosingBoxDependsOnTheChargeRows) {
    struct Case {
        bool chargeRow;
        QString atBox;  // "" hidden, else value/maximum of the bar shown
    };
    for (const Case& c : {Case{false, "2/2"}, Case{true, ""}}) {
        SCOPED_TRACE(c.chargeRow);
        f.conto().exec("DELETE FROM VOR_Preanalisi");
        storeRow(0, d(2010, 3, 1), 100, 1);
        storeRow(0, d(2010, 4, 1), 200, 2);
        if (c.chargeRow) storeRow(8, d(2010, 3, 31), 5, 3);
        ASSERT_TRUE(open());
        auto* bar = w->ProgressBar1();
        QStringList seen;
        prompt.atBox = [&] {
            seen << (bar->isVisible() ? QStringLiteral("%1/%2").arg(bar->value()).arg(bar->maximum()) : QString());
        };
        prompt.clear();
        prompt.queueAnswer(prompt::Yes);
        w->cmdCrea_Click();
        prompt.atBox = nullptr;
        ASSERT_EQ(prompt.messages().size(), 2u);
        EXPECT_EQ(seen.value(1), c.atBox);
        EXPECT_FALSE(bar->isVisible());
        ASSERT_TRUE(close({prompt::No}));
    }
}

// The reading yields once, before its rows, and moves its bar without yielding; each
// date check ends with a yield, refused or not.
TEST_F(Preanalysis, TheReadingAndEachDateCheckYieldOnce) {
    storeRow(0, d(2010, 3, 1), 100, 1);
    storeRow(0, d(2010, 4, 1), 200, 2);
    storeRow(0, d(2010, 5, 1), 300, 3);
    ASSERT_TRUE(open());
    int ticks = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start();
    QList<int> atMoves;  // the ticks at each move of the reading's bar
    const auto c = QObject::connect(w->ProgressBar1(), &QProgressBar::valueChanged, [&](int) { atMoves << ticks; });
    w->cmdElabora_Click();
    atMoves.clear();
    const int beforeSave = ticks;
    w->Update();
    QObject::disconnect(c);
    ASSERT_EQ(atMoves.size(), 4 + 4);  // the save's 0..3, the reading's 0..3
    EXPECT_GT(atMoves[4], beforeSave);
    EXPECT_EQ(atMoves[7], atMoves[4]) << "the reading yielded between its rows";

    grid::DataGrid* g = w->grdDataGrid1();
    for (const char* date : {"15/03/2010", "01/04/2010", "x"}) {  // accepted, already there, no date
        SCOPED_TRACE(date);
        prompt.clear();
        const int at = ticks;
        write(g, 0, 0, QString::fromLatin1(date));
        EXPECT_GT(ticks, at);
        g->dropPendingCells();
    }
    tick.stop();
}

// The header at its design places; at each resize, on the window's inside (W wide in
// twips): the header up to 100 twips short of the frame's right edge, the grids side by
// side under it, the numbers W/2 + 300 wide, the charges 400 narrower but never past the
// window's edge, both down to 400 twips above the frame's foot and never past the inside;
// a window too low keeps their heights.
TEST_F(Preanalysis, HeaderAndGridsStandAtTheirTwipsAtEachResize) {
    ASSERT_TRUE(open());
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(frame);
    const auto twips = [](QWidget* c) {
        const QRect g = c->geometry();
        return QStringLiteral("%1,%2 %3x%4")
            .arg(modVORComune::toTwips(g.x()))
            .arg(modVORComune::toTwips(g.y()))
            .arg(modVORComune::toTwips(g.width()))
            .arg(modVORComune::toTwips(g.height()))
            .toStdString();
    };
    EXPECT_EQ(twips(w->cmdElabora()), "30,120 1215x795");
    EXPECT_EQ(twips(w->cmdCrea()), "1260,120 1215x795");
    EXPECT_EQ(twips(w->findChild<QGroupBox*>(QStringLiteral("Frame2"))), "2490,120 1365x795");
    EXPECT_EQ(w->Option2(3)->pos(), QPoint(modVORComune::toPixels(660), modVORComune::toPixels(480)));
    EXPECT_EQ(twips(w->ProgressBar1()), "3870,690 9045x225");

    frame->showNormal();
    // The MDI frame here: 4 pixels at each side (more than 100 twips), 28 in all at the
    // top and foot (more than 400 twips).
    const struct {
        int width, height;  // the frame's, in pixels
        const char *header, *numbers, *charges;
    } cases[] = {
        {800, 600, "0,0 11880x945", "0,945 6240x7635", "6240,945 %1x7635"},
        {1000, 80, "0,0 14880x945", "0,945 7740x7635", "7740,945 %1x7635"},  // too low: heights kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        frame->resize(c.width, c.height);
        QApplication::processEvents();
        ASSERT_EQ(w->width(), c.width - 8);
        EXPECT_EQ(twips(w->findChild<QWidget*>(QStringLiteral("frmTestata"))), c.header);
        EXPECT_EQ(twips(w->grdDataGrid1()), c.numbers);
        const int left = w->grdDataGrid1()->width();
        const int charges = std::min(left - modVORComune::toPixels(400), w->width() - left);
        EXPECT_LT(charges, left - modVORComune::toPixels(400));  // the window's edge stops it
        EXPECT_EQ(twips(w->grdDataGridCBX()),
                  QString::fromLatin1(c.charges).arg(modVORComune::toTwips(charges)).toStdString());
    }
}

// Which boxes come up under the hourglass: the generation's closing box and the box of
// an elaboration with no dated row (the hourglass goes after them); not the questions
// nor a failure's box.
TEST_F(Preanalysis, TheHourglassLastsOverTheGenerationsClosingBox) {
    struct CursorPrompt : prompt::ScriptedPrompt {
        std::vector<bool> hourglass;
        prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                               int defaultButton) override {
            const QCursor* c = QApplication::overrideCursor();
            hourglass.push_back(c && c->shape() == Qt::WaitCursor);
            return ScriptedPrompt::message(icon, buttons, title, text, defaultButton);
        }
    } boxes;
    storeRow(0, d(2010, 3, 1), 100, 1);
    ASSERT_TRUE(open());
    const prompt::ScriptedPrompt::Installer use(boxes);
    boxes.queueAnswer(prompt::Yes);
    w->cmdCrea_Click();  // the question, then the closing box
    f.conto().exec("CREATE TRIGGER guasto BEFORE INSERT ON VOR_Movimenti "
                   "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
    boxes.queueAnswer(prompt::Yes);
    w->cmdCrea_Click();  // the question, then the failure's box
    f.conto().exec("DROP TRIGGER guasto");
    w->numeri()->setValueAt(0, Num::XXX_DataRuriridomento, vb::Variant(vb::Date()));
    w->cmdElabora_Click();  // no dated row: its box, then the window closes
    QApplication::processEvents();
    EXPECT_EQ(boxes.hourglass, (std::vector<bool>{false, true, false, false, true}));
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(Preanalysis, AnElaborationWithoutDatedRowsSaysSoAndCloses) {
    ASSERT_TRUE(open());
    press(Qt::Key_Return);  // the blank row only
    prompt.clear();
    w->cmdElabora_Click();
    QApplication::processEvents();
    ASSERT_FALSE(prompt.messages().empty());
    EXPECT_EQ(prompt.messages()[0].text, "Nessun Movimento Disponibile - Impossibile Proseguire");
    EXPECT_FALSE(modVORMain::shared().bPreanalisi);
}

TEST_F(Preanalysis, PrintShowsTheStoredRowsUnderTheirHeader) {
    shell::setLaunchPause(0);
    storeRow(0, d(2010, 3, 1), 100, 1);
    ASSERT_TRUE(open());
    main->Toolbar1_ButtonClick(QStringLiteral("PRINT"));
    report::ReportPreview* preview = fixture::nextPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Registrazione Movimenti di Preanalisi"));
    preview->close();
    delete preview;
    db::Query h = f.interno().query("SELECT CodiceReport, DisponibileA01, DisponibileX18 FROM VOR_HReports");
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.getText(0), QStringLiteral("VOR_PREANALISI01"));
    EXPECT_EQ(h.getText(1), QStringLiteral("Stampa Movimenti di Preanalisi"));
    EXPECT_EQ(h.getText(2), QStringLiteral("Stampa Movimenti di Preanalisi"));
    EXPECT_TRUE(prompt.messages().empty());
    shell::setLaunchPause(std::nullopt);
}

// The header row the print leaves, whole, and a change not saved left out of the print:
// the report reads the stored rows.
TEST_F(Preanalysis, PrintHeaderRowWholeAndAChangeNotSavedLeftOut) {
    shell::setLaunchPause(0);
    storeRow(0, d(2010, 3, 1), 100, 1);
    ASSERT_TRUE(open());
    ASSERT_TRUE(write(w->grdDataGrid1(), 0, 2, QStringLiteral("777")));
    ASSERT_TRUE(w->bDaSalvare());
    main->Toolbar1_ButtonClick(QStringLiteral("PRINT"));
    report::ReportPreview* preview = fixture::nextPreview();
    ASSERT_TRUE(preview);
    const QString pdf = f.folder() + QStringLiteral("/preanalisi_non_salvata.pdf");
    ASSERT_TRUE(preview->document().writePdf(pdf));
    preview->close();
    delete preview;
    const QString text = fixture::pdfText(pdf);
    EXPECT_FALSE(fixture::lineWith(text, {QStringLiteral("01/03/2010"), QStringLiteral("100,00")}).isEmpty())
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("777")));
    db::Query h = f.interno().query(
        "SELECT CodiceReport, CodiceInizio, CodiceFine, DataInizio, DataFine, DisponibileA01, DisponibileA02, "
        "DisponibileA03, DisponibileA04, DisponibileA05, DisponibileN01, DisponibileN02, DisponibileN03, "
        "DisponibileN04, DisponibileN05, DisponibileX18, DisponibileX19, DisponibileX20 FROM VOR_HReports");
    ASSERT_TRUE(h.next());
    QStringList row;
    for (int c = 0; c < 18; ++c) row << h.value(c).toString();
    EXPECT_EQ(row.join(QLatin1Char('|')).toStdString(),
              "VOR_PREANALISI01| | |30/12/1899|30/12/1899|Stampa Movimenti di Preanalisi| | | | "
              "|0|0|0|0|0|Stampa Movimenti di Preanalisi| | ");
    EXPECT_TRUE(prompt.messages().empty());
    shell::setLaunchPause(std::nullopt);
}

TEST_F(Preanalysis, TheDatePanelFillsTheChargeGridsRowWhichItKeeps) {
    storeRow(8, d(2010, 3, 31), 5, 1);
    storeRow(8, d(2010, 6, 30), 5, 2);
    ASSERT_TRUE(open());
    grid::DataGrid* c = w->grdDataGridCBX();
    EXPECT_EQ(c->currentRow(), 1) << "the reading leaves the charge rows on the last one read";
    press(Qt::Key_F6);
    EXPECT_EQ(c->currentRow(), 0);
    press(Qt::Key_Down);
    press(Qt::Key_F4);
    ASSERT_TRUE(w->MVDataDoc()->isVisible());
    EXPECT_EQ(w->MVDataDoc()->calendario()->selectedDate(), QDate(2010, 6, 30));
    press(Qt::Key_Right);
    press(Qt::Key_Return);
    EXPECT_FALSE(w->MVDataDoc()->isVisible());
    EXPECT_EQ(c->currentRow(), 1);
    EXPECT_EQ(w->cbx()->rowAt(1).getDate(0), d(2010, 7, 1));
    EXPECT_EQ(status(w->cbx(), 1), 2);
    EXPECT_TRUE(w->bDaSalvare());

    // A second press of the button hides the panel; "&Annulla" leaves the row to the next focus, which
    // goes back to the first row.
    const QPoint button = c->cellButtonRect(1, 0).center();
    QTest::mouseClick(c->viewport(), Qt::LeftButton, {}, button);
    EXPECT_TRUE(w->MVDataDoc()->isVisible());
    QTest::mouseClick(c->viewport(), Qt::LeftButton, {}, button);
    EXPECT_FALSE(w->MVDataDoc()->isVisible());
    c->setFocus();
    press(Qt::Key_F4);
    QTest::keyClick(w->MVDataDoc()->annullaButton(), Qt::Key_Space);
    EXPECT_FALSE(w->MVDataDoc()->isVisible());
    EXPECT_EQ(w->cbx()->rowAt(1).getDate(0), d(2010, 7, 1));
    c->setFocus();
    press(Qt::Key_F6);
    press(Qt::Key_F6);
    EXPECT_EQ(c->currentRow(), 0);
}

// Both grids wait a second before a tip; the numbers grid supplies its own texts (the
// state of its current row on the state column), the charge grid leaves each cell the
// grid's own.
TEST_F(Preanalysis, TipsOfBothGrids) {
    storeRow(0, d(2010, 3, 1), 100, 1);
    storeRow(8, d(2010, 3, 31), 5, 1);
    ASSERT_TRUE(open());
    const auto tip = [](grid::DataGrid* g, int col) {
        QString text = QStringLiteral("own");
        emit g->cellTip(0, col, text);
        return text.toStdString();
    };
    grid::DataGrid* numeri = w->grdDataGrid1();
    grid::DataGrid* spese = w->grdDataGridCBX();
    for (grid::DataGrid* g : {numeri, spese}) EXPECT_EQ(g->cellTipDelay(), 1000);
    EXPECT_EQ(tip(numeri, 0), "Data dell'Operazione");
    EXPECT_EQ(tip(numeri, 11), modVORMain::Stato_Descrizione(1).toStdString());
    for (int col : {0, 1, 7, 9}) {
        SCOPED_TRACE(col);
        EXPECT_EQ(tip(spese, col), "own");
    }
}

TEST_F(Preanalysis, RowsAreWrittenOnlyIntoTheAccountTheyCameFrom) {
    f.addMovement({.booked = d(2009, 12, 5), .euro = 50});
    storeRow(0, d(2010, 3, 1), 100, 1);
    ASSERT_TRUE(open());
    w->cmdElabora_Click();
    // The account is closed and opened again under the window.
    env.closeAccount();
    env.openAccount();
    const std::string before = stored("SELECT * FROM VOR_Movimenti") + stored("SELECT * FROM VOR_Preanalisi");
    const std::pair<std::function<void()>, const char*> verbs[] = {{[&] { w->Update(); }, "Salvataggio Movimenti"},
                                                                    {[&] { w->cmdCrea_Click(); }, "Creazione Movimenti"}};
    for (const auto& [verb, operation] : verbs) {
        prompt.clear();
        verb();
        const auto boxes = prompt.messages();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(fixture::shown(boxes.back()),
                  fixture::shown(prompt::Icon::Critical, prompt::Buttons::OK, "VOR",
                                 "Errore: 80004005\r\nIl database di conto da cui sono state lette le righe non è più "
                                 "aperto\r\nOperazione: " + QLatin1String(operation)));
    }
    EXPECT_EQ(stored("SELECT * FROM VOR_Movimenti") + stored("SELECT * FROM VOR_Preanalisi"), before);
}

// A stored day the rows' reader refuses is named on the panel where the period shows,
// never shown as stored (31/12/1969 or a day count read as a day) nor left to the
// summary found before; nothing is written.
TEST_F(Preanalysis, APeriodTheReaderRefusesIsNamedOnThePanel) {
    storeRow(0, d(2010, 3, 1), 100, 1);
    storeRow(8, d(2010, 3, 31), 2, 2);
    storeRow(0, d(2010, 4, 30), 20, 3);
    f.conto().exec("CREATE TEMP TABLE sano AS SELECT * FROM VOR_Preanalisi WHERE MvA_ID = 1");
    // Sound, the panel shows the period (the first opening makes what the window keeps).
    ASSERT_TRUE(open());
    EXPECT_EQ(main->panelText(4), QStringLiteral("Movimenti: 3   Periodo: 01/03/2010 - 30/04/2010"));
    w->Fine();
    QApplication::processEvents();
    const std::vector<test::RefusedDay> cases = test::refusedDays();
    for (const test::RefusedDay& c : cases) {
        SCOPED_TRACE(c.stored);
        test::storeRaw(f.conto(), "VOR_Preanalisi", "DataRuriridomento", "MvA_ID", 1, c.stored.c_str());
        const QByteArray before = fixture::checksum(f.contoPath());
        prompt.clear();
        QString panel;
        prompt.atBox = [&] {
            if (panel.isEmpty()) panel = main->panelText(4);
        };
        open();
        prompt.atBox = nullptr;
        EXPECT_EQ(panel, QStringLiteral("Preanalisi n. 1: Data Decorrenza") + c.fault);
        if (w) {
            w->Fine();
            QApplication::processEvents();
        }
        EXPECT_EQ(fixture::checksum(f.contoPath()), before);
        test::restoreRaw(f.conto(), "VOR_Preanalisi", "DataRuriridomento", "MvA_ID", 1, "sano");
    }
    ASSERT_TRUE(open());
    EXPECT_EQ(main->panelText(4), QStringLiteral("Movimenti: 3   Periodo: 01/03/2010 - 30/04/2010"));
}

}  // namespace

namespace {

// Typing into a row marked deleted brings it back changed, with no question asked.
TEST_F(Preanalysis, TypingIntoADeletedRowRestoresItWithoutAQuestion) {
    storeRow(0, d(2010, 3, 1), 100, 1);
    storeRow(0, d(2010, 3, 11), 300, 2);
    ASSERT_TRUE(open());
    grid::DataGrid* g = w->grdDataGrid1();
    const auto& a = w->numeri();
    EXPECT_TRUE(g->setCurrentRow(1));
    main->Toolbar1_ButtonClick(QStringLiteral("DELETE"));
    ASSERT_EQ(status(a, 1), 3);
    prompt.clear();
    prompt.queueAnswer(prompt::No);  // were a question asked, No would keep the row deleted
    EXPECT_TRUE(write(g, 1, 12, QStringLiteral("ripresa")));
    EXPECT_TRUE(prompt.messages().empty());
    EXPECT_EQ(status(a, 1), 2);
    EXPECT_EQ(a->rowAt(1).getText(Num::Descrizione), QStringLiteral("ripresa"));
}

// A cell left in edit with a value its check refuses does not hold the closing: the value
// typed is what the closing question is about, and not saving it closes the window.
TEST_F(Preanalysis, ACellRefusedInEditDoesNotHoldTheClosing) {
    storeRow(0, d(2010, 3, 1), 100, 1);
    ASSERT_TRUE(open());
    grid::DataGrid* g = w->grdDataGrid1();
    g->setFocus();
    EXPECT_TRUE(g->setCurrentRow(0));
    EXPECT_TRUE(g->setCurrentColumn(2));
    g->editCurrentCell();
    g->setCurrentCellText(QStringLiteral("0"));
    prompt.clear();
    prompt.queueAnswer(prompt::No);
    prompt.queueAnswer(prompt::Yes);  // not saving, confirmed
    closeBox();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(prompt.messages().size(), 2u);
    EXPECT_EQ(prompt.messages()[0].text,
              QStringLiteral("Attenzione !!\r\nSalvare le Modifiche prima di proseguire ?"));
    EXPECT_FALSE(modVORMain::shared().bPreanalisi);
    if (w) w->grdDataGrid1()->dropPendingCells();  // held open: let the fixture close it
}

}  // namespace
