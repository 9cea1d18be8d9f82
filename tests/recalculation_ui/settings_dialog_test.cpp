// The recalculation settings dialog and the capitalisation spans editor as a user
// drives them: defaults at the first opening, "&Applica" storing options and schedule
// together or nothing, and an editor that stays open when its save fails.

#include "common/account_fixture.h"
#include "common/fresh_registry.h"
#include "common/message_box.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/date_picker.h"
#include "platform/grid.h"
#include "platform/prompt_double.h"
#include "recalculation/frmVORRicalcoloPeriodiCap.h"
#include "recalculation/frmVORRicalcoloSet.h"
#include "recalculation/settings_store.h"
#include "schema/keystore.h"
#include "shell/modVORComune.h"
#include "shell/modVORMain.h"
#include "shell/shared_state.h"
#include "platform/settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using fixture::d;

class RecalcDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        modVORMain::resetShared();
        vb::setFixedToday(d(2024, 5, 17));
        for (const char* code : {"TASSO_08", "TASSO_16", "TASSO_17"}) f.addRateTable(fixture::Internal, code);
        fixture::Movement m;
        m.booked = d(2005, 1, 1);
        m.euro = 10;
        f.addMovement(m);
        m.booked = d(2005, 12, 31);
        f.addMovement(m);
        env.openAccount();
    }
    void TearDown() override {
        env.closeAccount();
        vb::setFixedToday(std::nullopt);
        modVORMain::resetShared();
    }
    QString key(const char* code) {
        return modVORComune::Chiave_Leggi(f.conto(), QLatin1String(code), modVORComune::KeyText).toString();
    }
    // One stored period from 01/01/2005 on the legal rate, debit and credit.
    void storeOnePeriod() {
        f.conto().exec(QStringLiteral("INSERT INTO VOR_Ricalcolo (DataRuriridomento, RIC_IDTassiA, RIC_IDTassiP, "
                                      "RIC_CodTassiP, RIC_CodTassiA) VALUES ('2005-01-01', 1, 1, 'TASSO_08', 'TASSO_08')"));
    }
    // Where a key goes: the widget with the focus, else the grid.
    static QWidget* focusOr(QWidget& fallback) {
        return QApplication::focusWidget() ? QApplication::focusWidget() : &fallback;
    }
    int ricalcoloRows() { return int(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Ricalcolo")).toLongLong()); }

    fixture::FreshRegistry registry;
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env{f};
    prompt::ScriptedPrompt prompt;
    prompt::ScriptedPrompt::Installer installer{prompt};
};

TEST_F(RecalcDialogs, FirstOpeningShowsTheDefaultsAndApplyStoresThem) {
    frmVORRicalcoloSet dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_TRUE(dlg.Option1[0]->isChecked());
    EXPECT_TRUE(dlg.Option2[0]->isChecked());
    EXPECT_TRUE(dlg.Option3[0]->isChecked());
    for (QCheckBox* c : dlg.Check1) EXPECT_TRUE(c->isChecked());
    EXPECT_TRUE(dlg.Check2->isChecked());
    EXPECT_FALSE(dlg.Check2->isEnabled());
    EXPECT_FALSE(dlg.Check3->isChecked());
    EXPECT_FALSE(dlg.cmdPeriodicita->isEnabled());
    EXPECT_EQ(dlg.DTPicker1[0]->Value(), d(2005, 1, 1));
    EXPECT_EQ(dlg.DTPicker1[1]->Value(), d(2005, 12, 31));
    EXPECT_EQ(dlg.txtDurata->text(), "365");
    EXPECT_EQ(dlg.txtRecords->text(), "2");
    // The limits frame is display only: Tab never stops in it.
    dlg.Option1[1]->setFocus();
    for (int i = 0; i < 40; ++i) {
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        if (now == dlg.grdDataGrid1 || dlg.grdDataGrid1->isAncestorOf(now)) break;
        EXPECT_FALSE(now == dlg.txtDurata || now == dlg.txtRecords || dlg.DTPicker1[0]->isAncestorOf(now) ||
                     dlg.DTPicker1[1]->isAncestorOf(now))
            << i;
        QTest::keyClick(now, Qt::Key_Tab);
    }
    ASSERT_EQ(dlg.grdDataGrid1->workArea()->recordCount(), 1);  // the default period from 01/04/1997
    EXPECT_EQ(dlg.grdDataGrid1->workArea()->rowAt(0).getText(recalc::periodi::XXX_TabellaDDesc), "TASSO_08");
    EXPECT_TRUE(key("BARICELA04").isEmpty());
    EXPECT_TRUE(prompt.messages().empty());

    dlg.Check1[1]->setChecked(false);
    dlg.Check3->setChecked(true);
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(dlg.bOk);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(key("BARICELA04"), recalc::mascheraDaTipi({true, false, true, true}));
    const recalc::RecalcOptions o = recalc::Opzioni_Leggi(f.conto());
    EXPECT_EQ(o.nTuttiGiorni, 1);
    EXPECT_EQ(o.nDisponibilita, 1);
    EXPECT_EQ(ricalcoloRows(), 1);  // the defaults stored without a change
}

// The mask the dialog shows is the shared one from its load on, and the new one once
// applied; the load also makes the database's own settings key.
TEST_F(RecalcDialogs, TheMaskIsSharedAndTheDatabaseKeyMade) {
    modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
    for (const QString& stored : {QString(), recalc::mascheraDaTipi({false, true, true, true})}) {
        SCOPED_TRACE(stored.toStdString());
        if (!stored.isEmpty())
            modVORComune::writeKey(f.conto(), QStringLiteral("BARICELA04"), stored, modVORComune::KeyText);
        modVORMain::shared().sTipiMovimento.clear();
        frmVORRicalcoloSet dlg;
        EXPECT_EQ(modVORMain::shared().sTipiMovimento, stored.isEmpty() ? QString(32, QLatin1Char('0')) : stored);
        EXPECT_TRUE(registry::keyExists(registry::HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\VOR\\CONTO")));
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.Check1[0]->setChecked(true);
        dlg.Check1[1]->setChecked(false);
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        ASSERT_TRUE(dlg.bOk);
        EXPECT_EQ(modVORMain::shared().sTipiMovimento, recalc::mascheraDaTipi({true, false, true, true}));
    }
}

// The five frames stand side by side from the top-left corner, the two buttons side by
// side in the last, and the row of switches under them, all inside the window.
TEST_F(RecalcDialogs, TheFramesStandInOneRow) {
    using modVORComune::toPixels;
    frmVORRicalcoloSet dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    auto at = [&](QWidget* w) { return w->mapTo(&dlg, QPoint(0, 0)); };
    QWidget* debito = dlg.Option1[0]->parentWidget();
    QWidget* date = dlg.DTPicker1[0]->parentWidget();
    QWidget* tipi = dlg.Check1[0]->parentWidget();
    QWidget* cap = dlg.Option3[0]->parentWidget();
    QWidget* pulsanti = dlg.cmdOK->parentWidget();
    EXPECT_EQ(at(debito), QPoint(0, 0));
    EXPECT_EQ(at(dlg.Option2[0]->parentWidget()).x(), 0);
    EXPECT_GT(at(dlg.Option2[0]->parentWidget()).y(), debito->height() - 1);
    QWidget* before = debito;
    for (auto [w, width] : {std::pair{date, 2775}, {tipi, 2205}, {cap, 2385}, {pulsanti, 3015}}) {
        EXPECT_EQ(at(w), QPoint(at(before).x() + before->width(), 0));
        EXPECT_GE(w->width(), toPixels(width));
        before = w;
    }
    EXPECT_GE(debito->width(), toPixels(2745));
    EXPECT_EQ(at(dlg.cmdEsci), at(dlg.cmdOK) + QPoint(dlg.cmdOK->width(), 0));
    EXPECT_LE(at(dlg.cmdEsci).x() + dlg.cmdEsci->width(), dlg.width());
    EXPECT_LE(dlg.width(), 1024);
    EXPECT_GE(at(dlg.Check2).x(), toPixels(2790));
    EXPECT_GE(at(dlg.Check2).y(), toPixels(1305));
    EXPECT_EQ(at(dlg.Check2).y(), at(dlg.Check3).y());
    EXPECT_GT(at(dlg.grdDataGrid1).y(), at(dlg.Check3).y() + dlg.Check3->height() - 1);
    // Blue captions on every option and box.
    std::vector<QAbstractButton*> captioned{dlg.Check2, dlg.Check3, dlg.Check4};
    for (auto* b : dlg.Option1) captioned.push_back(b);
    for (auto* b : dlg.Option2) captioned.push_back(b);
    for (auto* b : dlg.Option3) captioned.push_back(b);
    for (auto* b : dlg.Check1) captioned.push_back(b);
    for (QAbstractButton* b : captioned) {
        b->ensurePolished();
        EXPECT_EQ(b->palette().color(QPalette::WindowText), QColor(0, 0, 255)) << b->text().toStdString();
    }
}

TEST_F(RecalcDialogs, AFailedApplyKeepsTheDialogAndStoresNothing) {
    f.conto().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VOR_Ricalcolo BEGIN "
                                  "SELECT RAISE(ABORT, 'refused'); END"));
    frmVORRicalcoloSet dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.Check3->setChecked(true);
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_FALSE(dlg.bOk);
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(prompt.messages()[0], QStringLiteral("Errore: 80040E2F\r\nrefused"),
                                    QStringLiteral("\r\nOperazione: Scrittura Tabella Ricalcolo\r\n")));
    EXPECT_TRUE(key("BARICELA04").isEmpty());
    EXPECT_EQ(recalc::Opzioni_Leggi(f.conto()).nTuttiGiorni, 0);
    // Mended, the same press stores both.
    f.conto().exec(QStringLiteral("DROP TRIGGER refuse"));
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_TRUE(dlg.bOk);
    EXPECT_EQ(ricalcoloRows(), 1);
    EXPECT_EQ(recalc::Opzioni_Leggi(f.conto()).nTuttiGiorni, 1);
}

// Answers as the scripted prompt does, noting whether each box came up under the hourglass.
struct WatchedPrompt : prompt::ScriptedPrompt {
    std::vector<bool> busy;
    prompt::Answer message(prompt::Icon icon, prompt::Buttons buttons, const QString& title, const QString& text,
                           int defaultButton) override {
        busy.push_back(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
        return ScriptedPrompt::message(icon, buttons, title, text, defaultButton);
    }
};

// The schedule is read and written under the hourglass, which also covers their boxes;
// the question of the grid comes up under the arrow, and the arrow is back after each.
TEST_F(RecalcDialogs, TheScheduleIsReadAndWrittenUnderTheHourglass) {
    f.conto().exec(QStringLiteral("INSERT INTO VOR_Ricalcolo (DataRuriridomento, RIC_IDTassiA, RIC_IDTassiP, "
                                  "RIC_CodTassiP, RIC_CodTassiA) VALUES ('2005-01-01', 1, 999, 'TASSO_99', 'TASSO_08')"));
    f.conto().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON VOR_Ricalcolo BEGIN "
                                  "SELECT RAISE(ABORT, 'refused'); END"));
    WatchedPrompt watched;
    prompt::ScriptedPrompt::Installer useWatched{watched};
    frmVORRicalcoloSet dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    ASSERT_EQ(watched.messages().size(), 1u);
    EXPECT_EQ(fixture::shown(watched.messages()[0]),
              fixture::shown(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                             QStringLiteral("Attenzione !!\r\nTabella Tassi (ID=999)\r\n"
                                            "Presente in Tabella Ricalcolo non è Presente in Tabelle Tassi\r\n")));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    watched.queueAnswer(prompt::Yes);
    emit dlg.grdDataGrid1->rowDoubleClicked(0);  // deleted: there is a schedule to write
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    ASSERT_EQ(watched.messages().size(), 3u);
    EXPECT_TRUE(fixture::isErrorBox(watched.messages()[2], QStringLiteral("Errore: 80040E2F\r\nrefused"),
                                    QStringLiteral("\r\nOperazione: Scrittura Tabella Ricalcolo\r\n")));
    EXPECT_EQ(watched.busy, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Tabbing through the day, month and year of a stored period changes nothing: the row
// stays as read and "&Applica" leaves the stored schedule alone. A day typed anew is a
// change: the row starts on it and the schedule is written again.
TEST_F(RecalcDialogs, PeriodPartsPassedOverLeaveTheRowAsRead) {
    namespace P = recalc::periodi;
    storeOnePeriod();
    const auto storedId = [&] { return f.conto().scalar(QStringLiteral("SELECT RIC_ID FROM VOR_Ricalcolo")).toLongLong(); };
    const long long id = storedId();
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed);
        frmVORRicalcoloSet dlg;
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        grid::DataGrid& g = *dlg.grdDataGrid1;
        wa::WorkArea& w = *dlg.schedule().periodi;
        g.setFocus();
        ASSERT_EQ(g.currentRow(), 0);
        ASSERT_EQ(g.currentColumn(), P::ColGG);
        if (typed) {
            g.editCurrentCell();
            ASSERT_TRUE(g.setCurrentCellText(QStringLiteral("15")));
        }
        for (int i = 0; i < 3; ++i) QTest::keyClick(focusOr(g), Qt::Key_Tab);
        ASSERT_EQ(g.currentColumn(), P::ColTabellaD);
        EXPECT_TRUE(prompt.messages().empty());
        EXPECT_EQ(w.rowAt(0).status(), typed ? wa::StatusChanged : wa::StatusRead);
        EXPECT_EQ(w.rowAt(0).getDate(P::XXX_DataInizio), d(2005, 1, typed ? 15 : 1));
        EXPECT_EQ(dlg.schedule().modificati, typed);
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        ASSERT_TRUE(dlg.bOk);
        EXPECT_EQ(storedId() == id, !typed);
    }
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT DataRuriridomento FROM VOR_Ricalcolo")).toDate(), d(2005, 1, 15));
}

TEST_F(RecalcDialogs, PeriodRowStates) {
    namespace P = recalc::periodi;
    storeOnePeriod();
    frmVORRicalcoloSet dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    wa::WorkArea& w = *dlg.schedule().periodi;
    ASSERT_EQ(w.recordCount(), 1);
    dlg.AddNew();  // 01/04/2005, state new
    ASSERT_EQ(w.recordCount(), 2);
    EXPECT_EQ(w.rowAt(1).getDate(P::XXX_DataInizio), d(2005, 4, 1));
    auto store = [&](int row, int col) {
        EXPECT_TRUE(dlg.grdDataGrid1->setCurrentRow(row));
        emit dlg.grdDataGrid1->afterColUpdate(col);
        return w.rowAt(row).status();
    };
    // A new row: the debit choice carries to the credit side until the credit is set.
    w.setValueAt(1, P::XXX_TabellaDDesc, QStringLiteral("TASSO_17"));
    w.setValueAt(1, P::XXX_CodTabellaD, QStringLiteral("TASSO_17"));
    EXPECT_EQ(store(1, P::ColTabellaD), wa::StatusNew);
    EXPECT_EQ(w.rowAt(1).getText(P::XXX_CodTabellaC), "TASSO_17");
    EXPECT_EQ(store(1, P::ColTabellaC), wa::StatusChanged);
    w.setValueAt(1, P::XXX_CodTabellaD, QStringLiteral("TASSO_16"));
    store(1, P::ColTabellaD);
    EXPECT_EQ(w.rowAt(1).getText(P::XXX_CodTabellaC), "TASSO_17");
    // A row read, then deleted and restored.
    prompt.queueAnswer(prompt::No);
    emit dlg.grdDataGrid1->rowDoubleClicked(0);
    EXPECT_EQ(w.rowAt(0).status(), wa::StatusRead);
    prompt.queueAnswer(prompt::Yes);
    emit dlg.grdDataGrid1->rowDoubleClicked(0);
    EXPECT_EQ(w.rowAt(0).status(), wa::StatusDeleted);
    EXPECT_EQ(fixture::shown(prompt.messages().back()),
              fixture::shown(prompt::Icon::Exclamation, prompt::Buttons::YesNo, QStringLiteral("VOR"),
                             QStringLiteral("Attenzione !!\r\nQuesta Operazione Elimina il Periodo 01/01/2005\r\n"
                                            "Conferma Eliminazione ?\r\n"
                                            "(Il Periodo potrà essere Ripristinato prima del Salvataggio su Disco)")));
    EXPECT_EQ(prompt.messages().back().defaultButton, 1);  // No: Enter keeps the period
    const std::size_t asked = prompt.messages().size();
    emit dlg.grdDataGrid1->rowDoubleClicked(0);
    EXPECT_EQ(w.rowAt(0).status(), wa::StatusChanged);
    EXPECT_EQ(prompt.messages().size(), asked);  // restored without a question
    EXPECT_TRUE(dlg.schedule().modificati);
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    ASSERT_TRUE(dlg.bOk);
    EXPECT_EQ(ricalcoloRows(), 2);
}

// A user picks a debit table from the cell's list with the keyboard: Enter takes it,
// Enter on the state cell moves on and, past the last row, proposes the next period.
TEST_F(RecalcDialogs, PeriodTableChosenFromTheListAndEnterMovesOn) {
    namespace P = recalc::periodi;
    storeOnePeriod();
    frmVORRicalcoloSet dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    grid::DataGrid& g = *dlg.grdDataGrid1;
    wa::WorkArea& w = *dlg.schedule().periodi;
    auto focus = [&] { return focusOr(g); };
    g.setFocus();
    EXPECT_TRUE(g.setCurrentRow(0));
    EXPECT_TRUE(g.setCurrentColumn(P::ColTabellaD));
    const QRect button = g.cellButtonRect(0, P::ColTabellaD);  // the cell's "..." opens the list too
    ASSERT_FALSE(button.isEmpty());
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, button.center());
    ASSERT_TRUE(g.isDropDownOpen());
    QTest::keyClick(g.dropDownGrid(), Qt::Key_Escape);
    ASSERT_FALSE(g.isDropDownOpen());
    QTest::keyClick(focus(), Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(g.isDropDownOpen());
    grid::DataGrid& list = *g.dropDownGrid();
    int pick = -1;
    for (int r = 0; r < list.workArea()->recordCount(); ++r)
        if (list.workArea()->rowAt(r).getText(P::Codice) == "TASSO_17") pick = r;
    ASSERT_GE(pick, 0);
    EXPECT_TRUE(list.setCurrentRow(pick));
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_FALSE(g.isDropDownOpen());
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_EQ(w.rowAt(0).getText(P::XXX_TabellaDDesc), "TASSO_17");
    EXPECT_EQ(w.rowAt(0).getText(P::XXX_CodTabellaD), "TASSO_17");
    const int id17 = int(f.interno().scalar(QStringLiteral("SELECT TIN_ID FROM VOR_InteressiT WHERE Codice = 'TASSO_17'"))
                             .toLongLong());
    EXPECT_EQ(w.rowAt(0).getInt(P::XXX_IDTabellaD), id17);
    EXPECT_EQ(w.rowAt(0).getText(P::XXX_CodTabellaC), "TASSO_08");  // a stored row keeps its credit side

    EXPECT_TRUE(g.setCurrentColumn(P::ColStato));
    QTest::keyClick(focus(), Qt::Key_Return);
    ASSERT_EQ(w.recordCount(), 2);
    EXPECT_EQ(g.currentRow(), 1);
    EXPECT_EQ(w.rowAt(1).getDate(P::XXX_DataInizio), d(2005, 4, 1));

    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    ASSERT_TRUE(dlg.bOk);
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT RIC_CodTassiP || '/' || RIC_CodTassiA FROM VOR_Ricalcolo "
                                              "WHERE DataRuriridomento = '2005-01-01'")).toString(),
              "TASSO_17/TASSO_08");
    EXPECT_EQ(ricalcoloRows(), 2);
}

// The list opened and closed with Esc chooses nothing: the row stays as read and there
// is nothing to save, however the list was opened.
TEST_F(RecalcDialogs, AListClosedWithoutAChoiceLeavesThePeriodUnchanged) {
    namespace P = recalc::periodi;
    storeOnePeriod();
    frmVORRicalcoloSet dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    grid::DataGrid& g = *dlg.grdDataGrid1;
    wa::WorkArea& w = *dlg.schedule().periodi;
    ASSERT_FALSE(dlg.schedule().modificati);
    auto focus = [&] { return focusOr(g); };
    enum Opener { F4, F4InTheEditor, CellButton };
    for (Opener opener : {F4, F4InTheEditor, CellButton}) {
        SCOPED_TRACE(opener);
        g.setFocus();
        EXPECT_TRUE(g.setCurrentRow(0));
        EXPECT_TRUE(g.setCurrentColumn(P::ColTabellaD));
        if (opener == F4InTheEditor) g.editCurrentCell();
        ASSERT_EQ(g.isEditing(), opener == F4InTheEditor);
        if (opener == CellButton)
            QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.cellButtonRect(0, P::ColTabellaD).center());
        else
            QTest::keyClick(focus(), Qt::Key_F4);
        ASSERT_TRUE(g.isDropDownOpen());
        QTest::keyClick(g.dropDownGrid(), Qt::Key_Escape);
        ASSERT_FALSE(g.isDropDownOpen());
        EXPECT_TRUE(g.setCurrentColumn(P::ColGG));
        QApplication::processEvents();
        EXPECT_EQ(w.rowAt(0).status(), wa::StatusRead);
        EXPECT_EQ(w.rowAt(0).getText(P::XXX_CodTabellaD), "TASSO_08");
        EXPECT_FALSE(dlg.schedule().modificati);
    }
}

// A new period typed with the keyboard only: Enter on the state cell adds it, Tab goes
// from day to month to year to the debit table, whose list opens from its editor, and
// Enter on the state cell files it.
TEST_F(RecalcDialogs, PeriodTypedWithTheKeyboardOnly) {
    namespace P = recalc::periodi;
    frmVORRicalcoloSet dlg;
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    grid::DataGrid& g = *dlg.grdDataGrid1;
    wa::WorkArea& w = *dlg.schedule().periodi;
    auto focus = [&] { return focusOr(g); };
    auto type = [&](const char* text) {
        for (const char* c = text; *c; ++c) QTest::keyClick(focus(), *c);
    };
    g.setFocus();
    ASSERT_EQ(w.recordCount(), 1);
    QTest::keyClick(focus(), Qt::Key_End);  // past the default period's year, refused as typed
    QTest::keyClick(focus(), Qt::Key_Left);
    ASSERT_EQ(g.currentColumn(), P::ColStato);
    QTest::keyClick(focus(), Qt::Key_Return);
    ASSERT_EQ(w.recordCount(), 2);
    ASSERT_EQ(g.currentRow(), 1);
    ASSERT_EQ(g.currentColumn(), P::ColGG);

    type("1");
    QTest::keyClick(focus(), Qt::Key_Tab);
    type("1");
    QTest::keyClick(focus(), Qt::Key_Tab);
    type("2009");
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_TRUE(prompt.messages().empty()) << prompt.messages().front().text.toStdString();
    ASSERT_EQ(g.currentColumn(), P::ColTabellaD);
    ASSERT_TRUE(g.isEditing());
    for (bool altDown : {false, true}) {  // F4 or Alt+Down, from the cell's editor
        if (altDown) QTest::keyClick(focus(), Qt::Key_Down, Qt::AltModifier);
        else QTest::keyClick(focus(), Qt::Key_F4);
        ASSERT_TRUE(g.isDropDownOpen()) << altDown;
        if (!altDown) QTest::keyClick(g.dropDownGrid(), Qt::Key_Escape);
    }
    grid::DataGrid& list = *g.dropDownGrid();
    int pick = -1;
    for (int r = 0; r < list.workArea()->recordCount(); ++r)
        if (list.workArea()->rowAt(r).getText(P::Codice) == "TASSO_17") pick = r;
    ASSERT_GE(pick, 0);
    while (list.currentRow() < pick) QTest::keyClick(&list, Qt::Key_Down);
    while (list.currentRow() > pick) QTest::keyClick(&list, Qt::Key_Up);
    QTest::keyClick(&list, Qt::Key_Return);
    ASSERT_FALSE(g.isDropDownOpen());
    // The credit side follows the debit choice at once: the grid shows what a save stores.
    EXPECT_EQ(g.text(P::ColTabellaC), "TASSO_17");
    EXPECT_EQ(w.rowAt(1).getText(P::XXX_CodTabellaC), "TASSO_17");
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_EQ(g.currentColumn(), P::ColTabellaC);
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_EQ(g.currentColumn(), P::ColStato);
    QTest::keyClick(focus(), Qt::Key_Return);
    EXPECT_TRUE(prompt.messages().empty()) << prompt.messages().front().text.toStdString();
    ASSERT_EQ(w.recordCount(), 3);  // the next period proposed

    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    ASSERT_TRUE(dlg.bOk);
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT RIC_CodTassiP || '/' || RIC_CodTassiA FROM VOR_Ricalcolo "
                                              "WHERE DataRuriridomento = '2009-01-01'")).toString(),
              "TASSO_17/TASSO_17");
}

TEST_F(RecalcDialogs, VariablePeriodicityOpensTheEditorWithThePickersMonths) {
    frmVORRicalcoloSet dlg;
    std::vector<int> opened;
    dlg.apriPeriodicita = [&](int a, int m, int b, int n) { opened = {a, m, b, n}; };
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QTest::mouseClick(dlg.Option3[4], Qt::LeftButton);
    EXPECT_EQ(opened, (std::vector<int>{2005, 1, 2005, 12}));
    EXPECT_TRUE(dlg.cmdPeriodicita->isEnabled());
    dlg.Check4->setChecked(true);
    QTest::mouseClick(dlg.Option3[0], Qt::LeftButton);
    EXPECT_FALSE(dlg.Check4->isChecked());
    EXPECT_FALSE(dlg.cmdPeriodicita->isEnabled());
}

// A resize goes to the grid: the window keeps its width, the instructions their height.
TEST_F(RecalcDialogs, SpansEditorResizeMovesOnlyTheGrid) {
    frmVORRicalcoloPeriodiCap editor;
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    const QSize before = editor.size();
    const int istruzioni = editor.Text1->height(), griglia = editor.TDBGrid1->height();
    editor.resize(before.width() + 200, before.height() + 120);
    QApplication::processEvents();
    EXPECT_EQ(editor.width(), before.width());
    EXPECT_EQ(editor.height(), before.height() + 120);
    EXPECT_EQ(editor.Text1->height(), istruzioni);
    EXPECT_EQ(editor.TDBGrid1->height(), griglia + 120);
}

// A read failing part-way: its box, the rows read kept in the editor, the grid unbound;
// the focus proposes nothing and the closing asks nothing, the stored spans untouched.
TEST_F(RecalcDialogs, SpansEditorKeepsTheRowsReadWhenTheReadFails) {
    f.conto().exec(QStringLiteral("INSERT INTO VOR_Capitalizzazione (VOC_MesePartenza, VOC_AnnoPartenza, "
                                  "VOC_NCapitalizzazione) VALUES (12, 2003, 3), (12, 2004, 'annuale')"));
    frmVORRicalcoloPeriodiCap editor;
    editor.AnnoInizio = 2000;
    editor.AnnoFine = 2005;
    bool bound = true;
    QTimer::singleShot(0, &editor, [&] {
        bound = editor.TDBGrid1->workArea() != nullptr;
        emit editor.TDBGrid1->focusGained();
        editor.reject();
    });
    editor.exec();
    const auto msgs = prompt.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_TRUE(fixture::isErrorBox(msgs[0], QStringLiteral("Errore: D\r\n"),
                                    QStringLiteral("\r\nOperazione: Apertura Tabella Periodi di Capitalizzazioni\r\n")));
    ASSERT_NE(editor.editor().periodi, nullptr);
    EXPECT_EQ(editor.editor().periodi->recordCount(), 1);
    EXPECT_FALSE(bound);
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Capitalizzazione")).toLongLong(), 2);
}

TEST_F(RecalcDialogs, SpansEditorStaysOpenWhenItsSaveFails) {
    f.conto().exec(QStringLiteral("INSERT INTO VOR_Capitalizzazione (VOC_MesePartenza, VOC_AnnoPartenza, "
                                  "VOC_NCapitalizzazione) VALUES (12, 2003, 3), (12, 2004, 1)"));
    f.conto().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON VOR_Capitalizzazione BEGIN "
                                  "SELECT RAISE(ABORT, 'refused'); END"));
    frmVORRicalcoloPeriodiCap editor;
    editor.AnnoInizio = 2000;
    editor.meseInizio = 1;
    editor.AnnoFine = 2005;
    editor.meseFine = 12;
    QTimer::singleShot(0, &editor, [&] {
        emit editor.TDBGrid1->rowDoubleClicked(0);
        prompt.queueAnswer(prompt::Yes);
        editor.reject();  // the save fails: the window and its edits stay
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.editor().periodi->recordCount(), 1);
        f.conto().exec(QStringLiteral("DROP TRIGGER refuse"));
        prompt.queueAnswer(prompt::Yes);
        editor.reject();
    });
    editor.exec();
    const auto msgs = prompt.messages();
    ASSERT_EQ(msgs.size(), 3u);  // the question, the error box, the question
    EXPECT_TRUE(fixture::isErrorBox(msgs[1], QStringLiteral("Errore: 80040E2F\r\nrefused"),
                                    QStringLiteral("\r\nOperazione: Scrittura Tabella Periodicità Capitalizzazione\r\n")));
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Capitalizzazione")).toLongLong(), 1);
}

// Every row deleted, the save refuses the empty list with its box: the window stays with
// its edits, the stored spans remain; declining the save closes it.
TEST_F(RecalcDialogs, SpansEditorEmptiedKeepsTheStoredSpans) {
    f.conto().exec(QStringLiteral("INSERT INTO VOR_Capitalizzazione (VOC_MesePartenza, VOC_AnnoPartenza, "
                                  "VOC_NCapitalizzazione) VALUES (12, 2003, 3), (12, 2004, 1)"));
    frmVORRicalcoloPeriodiCap editor;
    editor.AnnoInizio = 2000;
    editor.meseInizio = 1;
    editor.AnnoFine = 2005;
    editor.meseFine = 12;
    QTimer::singleShot(0, &editor, [&] {
        emit editor.TDBGrid1->rowDoubleClicked(0);
        emit editor.TDBGrid1->rowDoubleClicked(0);
        ASSERT_EQ(editor.editor().periodi->recordCount(), 0);
        prompt.queueAnswer(prompt::Yes);
        editor.reject();
        EXPECT_TRUE(editor.isVisible());
        EXPECT_TRUE(editor.editor().modificata);
        prompt.queueAnswer(prompt::No);
        editor.reject();
    });
    editor.exec();
    EXPECT_FALSE(editor.isVisible());
    const auto msgs = prompt.messages();
    ASSERT_EQ(msgs.size(), 3u);  // the question, the error box, the question
    EXPECT_TRUE(fixture::isErrorBox(msgs[1], QStringLiteral("Errore: BCD\r\nNessun record corrente"),
                                    QStringLiteral("\r\nOperazione: Scrittura Tabella Periodicità Capitalizzazione\r\n")));
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_Capitalizzazione")).toLongLong(), 2);
}

}  // namespace

// Movements that cannot be read: each date basis the load selects reads its limits, as
// the first activation does again, each read with its own box; a stored schedule asks
// for no booking limits.
TEST_F(RecalcDialogs, UnreadableMovementsGiveTheBoxOfEachLimitsRead) {
    storeOnePeriod();
    f.conto().exec(QStringLiteral("DROP TABLE VOR_Movimenti"));
    frmVORRicalcoloSet dlg;
    EXPECT_EQ(prompt.messages().size(), 2u);  // debit and credit on value date at the load
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    ASSERT_EQ(prompt.messages().size(), 4u);
    for (const auto& box : prompt.messages())
        EXPECT_TRUE(fixture::isErrorBox(box, QStringLiteral("Errore: "),
                                        QStringLiteral("\r\nOperazione: Estrazione Date Limite Valuta \r\n")));
    EXPECT_EQ(dlg.schedule().periodi->recordCount(), 1);
    EXPECT_EQ(dlg.DTPicker1[0]->Value(), d(2024, 5, 17));  // no movement found: today
    EXPECT_TRUE(dlg.cmdOK->isEnabled());
}
