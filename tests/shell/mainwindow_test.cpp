/*
 * Sends commands to the bank main window through its toolbar, menus, function keys and status bar,
 * and checks button states, messages and the windows opened. Each working window is a fake built
 * by a registered factory: a command asks the registry for it, modVORMain::shared() holds its flag
 * and pointer, and the verbs given to the active window end up in the fake's list. Button states
 * come from those flags and from the open database, so a test that sets either by hand must call
 * the refresh methods itself. The registry has to be filled before makeMain, and message boxes are
 * collected in the fixture's prompt. Two last tests check the code lookup and the state texts
 * without a main window.
 */
#include "common/main_window_fixture.h"
#include "platform/clock.h"
#include "platform/prompt_double.h"
#include "platform/process.h"
#include "schema/keystore.h"
#include "shell/frmVORCreaDB.h"
#include "shell/frmVORSplash.h"
#include "shell/frmVORMain.h"
#include "shell/modVORMain.h"
#include "shell/modVORRegistry.h"
#include "shell/services.h"
#include "shell/window_registry.h"
#include "shell/working_window.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"
#include "support/messaggi.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <QMenu>
#include <QToolButton>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

using fixture::d;
using modVORMain::shared;
using shell::Verb;

namespace {

// A working window that records the verbs it receives.
class FakeWindow : public QWidget, public shell::WorkingWindow {
public:
    // The parent passed by the factory owns the window under Qt's rules, so no test deletes a fake
    // itself.
    FakeWindow(shell::Verbs offered, QWidget* parent) : QWidget(parent), m_offered(offered) {}
    // The main window goes by this set: a verb outside it is reported with message 1012 and does
    // not reach the object.
    shell::Verbs offeredVerbs() const override { return m_offered; }
    void AddNew() override { received << QStringLiteral("AddNew"); }
    void Fine() override { received << QStringLiteral("Fine"); }
    void Valuta() override { received << QStringLiteral("Valuta"); }
    // An editor sets the save button when it is activated.
    void activated() override { modVORMain::setSalva_Button(false); }
    // The verbs stand in order of arrival, so a comparison with a list also proves that nothing
    // else was delivered.
    QStringList received;

private:
    shell::Verbs m_offered;
};

// Holds what the tests share: a fake for each known window key, the count of windows built, and
// short ways to read a button, the stored database name and the text of message 1012.
class MainWindow : public ::testing::Test, protected fixture::MainWindowFixture {
protected:
    void SetUp() override {
        // With a factory under each key, a disabled entry in a test comes from the state of the
        // program and not from a window nobody registered.
        for (const char* key : shell::workingWindowKeys())
            registerFake(QLatin1String(key), Verb::AddNew | Verb::Fine | Verb::Valuta);
    }

    void registerFake(const QString& key, shell::Verbs verbs) {
        // The factory runs later, when a command opens the window, so key and verbs are captured
        // by value. It also holds the test object for the count and must not be called once that
        // object is gone.
        shell::registerWindow(key, [this, key, verbs](QWidget* parent) {
            ++created[key];
            return new FakeWindow(verbs, parent);
        });
    }
    bool enabled(const char* key) const { return main->button(QLatin1String(key))->isEnabled(); }
    QString dbName() const {
        // With nothing stored the result is an empty string, which the open test uses to show that
        // no name was recorded.
        return modVORRegistry::Reg_Leggi(shared().sRegKey, QStringLiteral("DB_NAME"), modVORRegistry::HKEY_CURRENT_USER)
            .toString();
    }
    // Message 1012 as the message object shows it.
    QString message1012() const {
        // A separate prompt receives this box, so that fetching the expected text leaves no call
        // in the fixture's own prompt. The installer is declared after it and is therefore
        // destroyed first.
        prompt::ScriptedPrompt p;
        prompt::ScriptedPrompt::Installer use(p);
        support::Messaggi().Messaggio(QStringLiteral("MG"), 1012, QStringLiteral("ROV"),
                                      support::Ambiente().PathProgramma(), QString());
        return p.messages().at(0).text;
    }

    // Counts the windows built for each key. Reading a missing key with [] inserts a zero, so a
    // check that the map is empty has to come before any such lookup.
    std::map<QString, int> created;
};

// Sets the flags directly, without opening windows, and compares the whole row of buttons for each
// combination.
TEST_F(MainWindow, ButtonStatesFollowTheOpenDatabaseAndTheOpenWindows) {
    makeMain();
    using Flag = bool modVORMain::SharedState::*;
    // Each row names the flags to set as member pointers. The last row shows that an open ledger
    // blocks OPEN even with no database open, where the first row, without it, allows OPEN.
    const struct {
        bool open;
        std::vector<Flag> flags;
        // expected enabled: OPEN CLOSE EXIT INTERESSI MOVIMENTI COMPUTE RICALCOLO PRINT, and item FIDI
        std::array<bool, 9> expected;
    } cases[] = {
        {false, {}, {true, false, true, true, false, false, false, false, false}},
        {true, {}, {true, true, true, true, true, true, true, false, true}},
        {true, {&modVORMain::SharedState::bInteressi}, {false, false, false, false, true, true, true, true, false}},
        {true, {&modVORMain::SharedState::bCms}, {true, true, true, true, true, true, true, true, true}},
        // the CMS recalculation alone does not turn printing on
        {true, {&modVORMain::SharedState::bRicalcolaCMS}, {true, true, true, true, true, true, true, false, true}},
        {true, {&modVORMain::SharedState::bElaborazione}, {false, false, false, true, true, false, true, true, false}},
        {true, {&modVORMain::SharedState::bPreanalisi}, {true, true, true, true, false, true, true, true, true}},
        {true,
         {&modVORMain::SharedState::bRicalcoloDataDisp},
         {false, false, false, true, true, true, false, true, false}},
        {false, {&modVORMain::SharedState::bMovi}, {false, false, false, true, false, false, false, false, false}},
    };
    const char* keys[] = {"OPEN", "CLOSE", "EXIT", "INTERESSI", "MOVIMENTI", "COMPUTE", "RICALCOLO", "PRINT"};
    int row = 0;
    for (const auto& c : cases) {
        // The flags of the row before must go first, or the cases would add up.
        modVORMain::resetShared();
        for (Flag flag : c.flags)
            shared().*flag = true;
        if (c.open)
            env.openAccount();
        else
            env.closeAccount();
        // Changing a flag directly does not touch the buttons, so both refreshes are needed before
        // anything is read.
        main->setFil_Buttons();
        main->setPro_Buttons();
        // The first eight expected values follow the order of keys. The ninth belongs to a
        // drop-down item and is checked on its own, and the menu entry after it must agree with
        // COMPUTE, the sixth.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(enabled(keys[i]), c.expected[i]) << "case " << row << " " << keys[i];
        EXPECT_EQ(main->dropDownItem(QStringLiteral("FIDI"))->isEnabled(), c.expected[8]) << "case " << row;
        EXPECT_EQ(main->mnuValutazioni(4)->isEnabled(), c.expected[5]) << "case " << row;
        EXPECT_EQ(main->mnuFile(1)->text(),
                  c.open ? QStringLiteral("Cambia &DataBase") : QStringLiteral("Apri &DataBase"));
        ++row;
    }
}

TEST_F(MainWindow, ToolbarButtonsShowTheirCaptionsAndTooltips) {
    makeMain();
    // The tooltip the pointer brings up over the button of an action; empty when none.
    auto shownTip = [this](QAction* action) {
        // An action does not know the position of its button, so the button is found by its
        // default action and the event is sent to that widget.
        for (QToolButton* b : main->findChildren<QToolButton*>()) {
            if (b->defaultAction() != action)
                continue;
            // The tip of the button before is taken away at once, not after its fade.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("qtooltip_label"))
                    w->hide();
            // Sending the help event directly avoids the hover delay and any need for a real
            // pointer. Qt places the tip from the global position, so both forms are given.
            QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), b->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(b, &help);
            QApplication::processEvents();
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        }
        // This text differs from every expected tooltip, including the empty one, so an action
        // without a button cannot pass as a button without a tip.
        return QStringLiteral("(no button)");
    };
    const struct {
        const char* key;
        const char* caption;
        const char* tooltip;
    } buttons[] = {
        {"OPEN", "&Apri DB", "Apertura DataBase VOR"},
        {"CLOSE", "&Chiudi DB", "Chiusura Database VOR"},
        {"COPY", "C&Copia DB", ""},  // none
        {"EXIT", "&Esci", "Uscita dal Programma"},
        {"PARAMETRI", "&Parametri", "Gestione della Tabella Causali"},
        {"MOVIMENTI", "&Movimenti", "Gestione Tabella Movimenti"},
        {"COMPUTE", "&Elaborazioni", "Elaborazione dei Movimenti per Data di Valuta/Contabile"},
        {"COMPUTEDC", "Analisi &TEG", "Analisi del TEG e del TEG Trimestrale"},
        {"RICALCOLO", "&Ricalcolo", "Esegue il Ricalcolo delle Competenze"},
        {"PRINT", "&Stampa", "Stampa dei Tabulati"},
        {"NEW", "Aggiungi", "Inserimento Nuovo Record (F5)"},
        {"EDIT", "Operazioni", "Modifica/Inserimento Records (F6)"},
        {"DELETE", "Elimina ", "Eliminazione Record (Shift F7)"},
        {"SALVA", "Salva (F10)", "Scrittura Tabella in Gestione su Disco (F10)"},
        {"PREVIOUS", "Prec.", "Record Precedente (Freccia Su)"},
        {"NEXT", "Succ.", "Record Successivo (Freccia Giù)"},
        {"FIND", "Cerca", "Cerca un record (F3)"},
        {"FINE", "Fine", "Chiusura finestra attiva (Escape)"},
    };
    for (const auto& b : buttons) {
        QAction* action = main->button(QLatin1String(b.key));
        ASSERT_NE(action, nullptr) << b.key;
        // The expected texts are UTF-8 literals, and an accented letter as in "Giù" would not
        // compare equal if it were read as Latin-1.
        EXPECT_EQ(action->text(), QString::fromUtf8(b.caption)) << b.key;
        EXPECT_EQ(shownTip(action), QString::fromUtf8(b.tooltip)) << b.key;
    }
}

TEST_F(MainWindow, EntriesOfUnregisteredWindowsStayDisabled) {
    // SetUp has registered every key, so the registry is emptied before the main window is built
    // and a single window is put back.
    shell::clearWindows();
    registerFake(QLatin1String(shell::windowKey::CAUSALI), static_cast<shell::Verbs>(Verb::Fine));
    makeMain();
    // An open database removes the other reason for disabled entries, so what stays off below is
    // off for want of a window.
    env.openAccount();
    main->setFil_Buttons();
    main->setPro_Buttons();
    EXPECT_TRUE(main->dropDownItem(QStringLiteral("CAUSALI"))->isEnabled());
    EXPECT_TRUE(main->mnuParametri(1)->isEnabled());
    for (const char* item :
         {"INTERESSI", "FIDI", "PARAMETRI", "ACCORDATO", "CMS", "RMS", "MOVI_CONTO", "MNU_RICALCOLO"})
        EXPECT_FALSE(main->dropDownItem(QLatin1String(item))->isEnabled()) << item;
    for (const char* button : {"MOVIMENTI", "COMPUTE", "COMPUTEDC", "RICALCOLO"})
        EXPECT_FALSE(enabled(button)) << button;
    // The button and the drop-down item of the same name are separate: the item is off because its
    // own window is not registered, while the button stays on.
    EXPECT_TRUE(enabled("PARAMETRI"));
    // CLOSE depends on the open database and needs no working window.
    EXPECT_TRUE(enabled("CLOSE"));
}

TEST_F(MainWindow, SaveButtonFollowsTheOpenEditors) {
    makeMain();
    using modVORMain::setSalva_Button;
    main->Toolbar1_ButtonMenuClick(QStringLiteral("MOVI_CONTO"));
    QApplication::processEvents();
    setSalva_Button(false);
    EXPECT_TRUE(enabled("SALVA"));  // the ledger keeps it enabled
    // The reset turns the button off whatever is open, unlike setSalva_Button(false) just before,
    // which the ledger overrides.
    modVORMain::resetSalva_Button();
    EXPECT_FALSE(enabled("SALVA"));
    modVORMain::closeWorkingWindow(shared().objMovi);
    // Qt carries out a deleteLater only from an event loop, and none runs here, so the pending
    // deletion is forced. Without it the closed window would still exist.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A ledger still counted as open would keep the button on and hide what the rate table does
    // below.
    ASSERT_FALSE(shared().bMovi);

    // The rate-table editor counts only while it is the active window with changes.
    main->Toolbar1_ButtonMenuClick(QStringLiteral("INTERESSI"));
    QApplication::processEvents();
    // The active state is set by hand to separate its effect: the same request with true enables
    // the button here and is refused once this is false.
    shared().bChildAttivo = true;
    setSalva_Button(true);
    EXPECT_TRUE(enabled("SALVA"));
    setSalva_Button(false);
    EXPECT_FALSE(enabled("SALVA"));
    shared().bChildAttivo = false;
    setSalva_Button(true);
    EXPECT_FALSE(enabled("SALVA"));
}

// An editor behind the active window keeps the save button on; F10 there then reaches
// the active window, which has nothing to save: message 1012.
TEST_F(MainWindow, AnEditorBehindAnotherWindowKeepsTheSaveButton) {
    makeMain();
    // The reference text is fetched before any command, so the later comparison does not depend on
    // the state of the window.
    const QString error = message1012();
    main->Toolbar1_ButtonMenuClick(QStringLiteral("CAUSALI"));
    QApplication::processEvents();
    auto* editor = main->activeWorkingWindow();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(enabled("SALVA"));
    main->Toolbar1_ButtonMenuClick(QStringLiteral("COMPUTEDC"));
    QApplication::processEvents();
    ASSERT_NE(main->activeWorkingWindow(), editor);
    EXPECT_TRUE(enabled("SALVA"));
    modVORMain::setSalva_Button(false);
    EXPECT_TRUE(enabled("SALVA"));
    // The key works through the button, which is still on because of the editor behind. The active
    // fake offers no save verb, hence the single message.
    modVORMain::Tasti_Funzione(modVORMain::vbKeyF10);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text, error);
}

// The command that opens an editor refreshes the buttons first; the editor's own
// activation then enables the save button, as it does when the user comes back to it.
TEST_F(MainWindow, AnEditorOpenedFromTheToolbarKeepsTheSaveButtonEnabled) {
    makeMain();
    main->Toolbar1_ButtonMenuClick(QStringLiteral("CAUSALI"));
    // The activation that enables the button again may arrive as a queued event, so pending events
    // are handled before the check.
    QApplication::processEvents();
    EXPECT_TRUE(shared().bCausali);
    EXPECT_TRUE(enabled("SALVA"));
}

TEST_F(MainWindow, VerbsGoToTheActiveWindowAndAMissingVerbIsReported) {
    makeMain();
    const QString error = message1012();

    // No working window active: record verbs are errors, FIND and FINE are not.
    main->Toolbar1_ButtonClick(QStringLiteral("NEW"));
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text, error);
    prompt.clear();
    // The text is put there so that its removal can be seen: after FIND and FINE with no window
    // active the panel must be empty.
    main->setPanelText(3, QStringLiteral("Modifica"));
    main->Toolbar1_ButtonClick(QStringLiteral("FIND"));
    main->Toolbar1_ButtonClick(QStringLiteral("FINE"));
    EXPECT_TRUE(prompt.calls().empty());
    EXPECT_TRUE(main->panelText(3).isEmpty());

    main->Toolbar1_ButtonMenuClick(QStringLiteral("CAUSALI"));
    // The cast also checks that the active window is one of the fakes, and gives access to the
    // list of verbs it received.
    auto* window = dynamic_cast<FakeWindow*>(main->activeWorkingWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(shared().bChildAttivo);
    main->Toolbar1_ButtonClick(QStringLiteral("NEW"));
    main->Toolbar1_ButtonClick(QStringLiteral("FINE"));
    EXPECT_EQ(window->received, (QStringList{"AddNew", "Fine"}));
    EXPECT_TRUE(prompt.calls().empty());

    // None of these is among the verbs the fakes offer, which are AddNew, Fine and Valuta, so each
    // must give one message and reach no window.
    for (const char* verb : {"EDIT", "FIND", "SALVA"}) {
        prompt.clear();
        main->Toolbar1_ButtonClick(QLatin1String(verb));
        ASSERT_EQ(prompt.messages().size(), 1u) << verb;
        EXPECT_EQ(prompt.messages()[0].text, error) << verb;
    }
    // After the report the save button follows the open windows, as at every other
    // moment: the reason codes are an editor, so it stays on.
    EXPECT_TRUE(enabled("SALVA"));
}

TEST_F(MainWindow, FunctionKeysActOnlyThroughAnOpenMainWindow) {
    // A mortgage window's Esc with no bank main window: nothing happens.
    EXPECT_EQ(modVORMain::Tasti_Funzione(modVORMain::vbKeyEscape), 0);
    // With no main window both keys return 0, and the checks after them make sure that handling a
    // key neither creates one nor shows a box.
    EXPECT_EQ(modVORMain::Tasti_Funzione(modVORMain::vbKeyF10), 0);
    EXPECT_EQ(frmVORMain::instance(), nullptr);
    EXPECT_TRUE(prompt.calls().empty());

    makeMain();
    main->Toolbar1_ButtonMenuClick(QStringLiteral("CAUSALI"));
    auto* window = dynamic_cast<FakeWindow*>(main->activeWorkingWindow());
    ASSERT_NE(window, nullptr);
    // The open editor would keep SALVA on, so only the unconditional reset gives a disabled button
    // to test with.
    modVORMain::resetSalva_Button();
    modVORMain::Tasti_Funzione(modVORMain::vbKeyF10);  // SALVA disabled: nothing
    modVORMain::Tasti_Funzione(Qt::Key_Escape);
    // Escape arrives as Fine. The F10 before it left neither a verb nor a message, since a
    // disabled button makes the key do nothing.
    EXPECT_EQ(window->received, QStringList{"Fine"});
    EXPECT_TRUE(prompt.calls().empty());
}

// The recalculation button's face, and the function menu's "&Ricalcolo ", open nothing
// and only refresh; its arrow offers the two recalculations.
TEST_F(MainWindow, TheRecalculationButtonOpensThroughItsArrowOnly) {
    // The recalculation needs an open database. Without it the button would be disabled and the
    // clicks below would prove nothing.
    env.openAccount();
    makeMain();
    main->setPro_Buttons();
    ASSERT_TRUE(enabled("RICALCOLO"));
    QToolButton* button = nullptr;
    for (QToolButton* b : main->findChildren<QToolButton*>())
        if (b->defaultAction() == main->button(QStringLiteral("RICALCOLO"))) button = b;
    ASSERT_NE(button, nullptr);

    int menus = 0;
    QTimer watch;
    // An open menu may run its own event loop and hold up the test. The timer still fires inside
    // it, so any menu that appears is counted and closed.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) {
                ++menus;
                m->close();
            }
    });
    watch.start(10);
    // The caption is emptied so that the refresh leaves a trace: it can only return if the command
    // rewrote the menu.
    main->mnuFile(1)->setText(QString());  // the refresh writes it again
    // A third of the way across lies on the face of the button; the later click, three pixels from
    // the right edge, lies on its arrow.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 3, button->height() / 2));
    QTest::qWait(50);
    EXPECT_EQ(main->mnuFile(1)->text(), QStringLiteral("Cambia &DataBase"));
    main->mnuValutazioni_Click(6);
    QTest::qWait(50);
    watch.stop();
    EXPECT_EQ(menus, 0);
    // This has to stand before the lookup by key further down, which would add an entry of its own
    // to the map.
    EXPECT_TRUE(created.empty());

    bool offered = false;
    // The handler is set up before the click, because the click may not return until the menu is
    // closed. It notes whether the date recalculation is offered, then chooses it from the
    // keyboard.
    fixture::onShown<QMenu>([&](QMenu& menu) {
        offered = menu.actions().contains(main->dropDownItem(QStringLiteral("MNU_RICALCOLODATA")));
        menu.setActiveAction(main->dropDownItem(QStringLiteral("MNU_RICALCOLODATA")));
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 3, button->height() / 2));
    // The handler may run after the click has returned, so the test waits until none is pending,
    // for five seconds at most.
    QTRY_VERIFY_WITH_TIMEOUT(fixture::waitingWindowHandlers() == 0, 5000);
    EXPECT_TRUE(offered);
    EXPECT_EQ(created[QStringLiteral("MNU_RICALCOLODATA")], 1);
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(MainWindow, AnOpenWorkingWindowIsActivatedInsteadOfOpenedTwice) {
    makeMain();
    main->Toolbar1_ButtonMenuClick(QStringLiteral("INTERESSI"));
    QWidget* first = shared().objInteressi;
    main->Toolbar1_ButtonMenuClick(QStringLiteral("CMS"));
    // The rate table has to be behind another window first, or activating it again would show
    // nothing.
    EXPECT_NE(main->activeWorkingWindow(), first);

    main->Toolbar1_ButtonMenuClick(QStringLiteral("INTERESSI"));
    main->mnuParametri_Click(2);  // "&Tassi" opens the same window
    // Two further commands, one from the toolbar and one from the menu, must find the open window
    // by its key instead of calling the factory again.
    EXPECT_EQ(created[QStringLiteral("INTERESSI")], 1);
    EXPECT_EQ(shared().objInteressi, first);
    EXPECT_EQ(main->activeWorkingWindow(), first);
    // Two windows in the area: the rate table and the CMS one.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 2);

    // Once it is closed, the next command opens a new one.
    modVORMain::closeWorkingWindow(first);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shared().bInteressi);
    // The CMS window is still open here and does not block OPEN, so the button comes back as soon
    // as the rate table is gone.
    EXPECT_TRUE(enabled("OPEN"));
    main->Toolbar1_ButtonMenuClick(QStringLiteral("INTERESSI"));
    EXPECT_EQ(created[QStringLiteral("INTERESSI")], 2);
    EXPECT_TRUE(shared().bInteressi);
    EXPECT_FALSE(enabled("OPEN"));
}

TEST_F(MainWindow, CurrencyToggleRelabelsAndTellsTheOpenWindows) {
    // This replaces the fake from SetUp under the same key with one that offers only Fine, to have
    // an open window the currency change must pass over.
    shell::registerWindow(QLatin1String(shell::windowKey::PARAMETRI), [](QWidget* parent) {
        return new FakeWindow(static_cast<shell::Verbs>(Verb::Fine), parent);
    });
    makeMain();
    env.openAccount();
    main->setFil_Buttons();
    main->Toolbar1_ButtonMenuClick(QStringLiteral("MOVI_CONTO"));
    main->Toolbar1_ButtonMenuClick(QStringLiteral("PARAMETRI"));  // offers no Valuta
    auto* ledger = dynamic_cast<FakeWindow*>(static_cast<QWidget*>(shared().objMovi));
    ASSERT_NE(ledger, nullptr);
    ASSERT_TRUE(shared().bParametri);
    ASSERT_FALSE(support::Ambiente().ValutaLire());
    // Panel 5 belongs to Lire and panel 6 to Euro; exactly one of them is visible at a time.
    EXPECT_FALSE(main->panelVisible(5));
    EXPECT_TRUE(main->panelVisible(6));

    main->mnuValutazioni_Click(10);
    EXPECT_TRUE(support::Ambiente().ValutaLire());
    // The entry names the currency now in force, not the one a click would switch to.
    EXPECT_EQ(main->mnuValutazioni(10)->text(), QStringLiteral("Valuta &Lira"));
    EXPECT_TRUE(main->panelVisible(5));
    EXPECT_FALSE(main->panelVisible(6));
    // The ledger was told although the other window was opened after it, so the change goes beyond
    // the active window. The one without Valuta causes no message either.
    EXPECT_EQ(ledger->received, QStringList{"Valuta"});
    EXPECT_TRUE(prompt.calls().empty());

    // A click on the currency panel toggles back; with no working window active the
    // windows are not told.
    shared().bChildAttivo = false;
    main->StatusBar1_PanelClick(QStringLiteral("valutalire"));
    EXPECT_FALSE(support::Ambiente().ValutaLire());
    EXPECT_EQ(main->mnuValutazioni(10)->text(), QStringLiteral("Valuta &Euro"));
    EXPECT_FALSE(main->panelVisible(5));
    EXPECT_TRUE(main->panelVisible(6));
    EXPECT_EQ(ledger->received, QStringList{"Valuta"});
}

TEST_F(MainWindow, ActivationReopensTheLastDatabase) {
    // The value under this key is the heading that the description label must show once the
    // database is open.
    modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BADSI01"), QStringLiteral("ROSSI MARIO"),
                                modVORComune::KeyText);
    // The two movements provide the count and both ends of the period: 5 January and 7 February
    // 2010 become "05/01/2010 - 07/02/2010" in panel 4.
    f.addMovement({.booked = d(2010, 1, 5), .euro = 1});
    f.addMovement({.booked = d(2010, 2, 7), .euro = 2});
    // The name is stored before the window exists, because activation reads it to decide what to
    // open.
    modVORRegistry::Reg_Scrivi(shared().sRegKey, QStringLiteral("DB_NAME"), QStringLiteral("CONTO.MDB"),
                               modVORRegistry::REG_SZ, modVORRegistry::HKEY_CURRENT_USER);
    makeMain();
    // The handler is called directly, so the test does not depend on the window system giving the
    // window its activation.
    main->MDIForm_Activate();
    EXPECT_TRUE(support::Ambiente().DB_ContoAperto());
    EXPECT_EQ(main->panelText(2), f.folder() + QStringLiteral("/CONTO.MDB"));
    EXPECT_EQ(main->panelText(4), QStringLiteral("Movimenti: 2   Periodo: 05/01/2010 - 07/02/2010"));
    EXPECT_EQ(main->lblDescrizione()->text(), QStringLiteral("ROSSI MARIO"));
    EXPECT_TRUE(enabled("CLOSE"));
    EXPECT_TRUE(enabled("COMPUTE"));

    main->Toolbar1_ButtonClick(QStringLiteral("CLOSE"));
    EXPECT_FALSE(support::Ambiente().DB_ContoAperto());
    EXPECT_TRUE(main->panelText(2).isEmpty());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("VOR - Ornello"));
    EXPECT_FALSE(enabled("CLOSE"));

    // A name the data folder no longer holds: nothing opens, DB_NAME stays.
    modVORRegistry::Reg_Scrivi(shared().sRegKey, QStringLiteral("DB_NAME"), QStringLiteral("VOR_VECCHIO.MDB"),
                               modVORRegistry::REG_SZ, modVORRegistry::HKEY_CURRENT_USER);
    // A missing file must pass in silence. Keeping the stored name means that the setting is not
    // lost when the folder is only temporarily without the file.
    main->MDIForm_Activate();
    EXPECT_FALSE(support::Ambiente().DB_ContoAperto());
    EXPECT_FALSE(enabled("CLOSE"));
    EXPECT_EQ(dbName(), QStringLiteral("VOR_VECCHIO.MDB"));
    EXPECT_TRUE(prompt.calls().empty());
}

TEST_F(MainWindow, OpenRecordsTheDatabaseOnlyWhenItOpenedCompletely) {
    makeMain();
    // Stands in for the dialog and answers as if the user had confirmed CONTO.MDB in the data
    // folder.
    const auto chooser = shell::services::frmVORDriveDir.replace([this](const shell::DriveDirRequest&) {
        return shell::DriveDirResult{true, QString(), f.folder(), QStringLiteral("CONTO.MDB")};
    });
    modVORComune::Chiave_Scrivi(f.conto(), QStringLiteral("BADSI08"), QStringLiteral("1.1"), modVORComune::KeyText);
    // The generic parameters accept whatever the service is called with. The throw makes the
    // opening fail halfway, after the file has been chosen.
    const auto upgrade = shell::services::DB_Ruriridomento.replace([](auto&&...) -> long {
        throw vb::Error(vb::ErrorCode::DatabaseQuery, QStringLiteral("upgrade failed"));
    });
    main->Toolbar1_ButtonClick(QStringLiteral("OPEN"));
    EXPECT_FALSE(support::Ambiente().DB_ContoAperto());
    // The name must not be recorded after a failure, or the next activation would try the same
    // database again.
    EXPECT_TRUE(dbName().isEmpty());
    EXPECT_FALSE(enabled("CLOSE"));
    EXPECT_EQ(prompt.messages().size(), 1u);

    // An empty provider takes the failing upgrade away, and the same command on the same file now
    // succeeds without a message.
    shell::services::DB_Ruriridomento.provide({});
    prompt.clear();
    main->Toolbar1_ButtonClick(QStringLiteral("OPEN"));
    EXPECT_TRUE(support::Ambiente().DB_ContoAperto());
    EXPECT_EQ(dbName(), QStringLiteral("CONTO.MDB"));
    EXPECT_TRUE(enabled("CLOSE"));
    EXPECT_TRUE(prompt.calls().empty());
}

// The heading command opens the editor on the database named last, open or closed since.
TEST_F(MainWindow, TheHeadingCommandOpensTheEditorOnTheLastDatabase) {
    makeMain();
    // Name and extension are kept apart, and the editor receives them joined with the extension in
    // capitals: "CONTO" and "mdb" give "CONTO.MDB".
    shared().sNomeDB = QStringLiteral("CONTO");
    shared().sEstensioneDB = QStringLiteral("mdb");
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        if (open)
            env.openAccount();
        ASSERT_EQ(support::Ambiente().DB_ContoAperto(), open);
        QString editing;
        int operation = -1;
        // The menu command does not return while the modal editor is open, so its fields are read
        // from a timer that fires inside the editor's own loop.
        QTimer watch;  // until the editor is up, however long that takes
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, main, [&] {
            if (auto* editor = qobject_cast<frmVORCreaDB*>(QApplication::activeModalWidget())) {
                // The timer stops first so that a later tick cannot handle the same editor again.
                // The values are copied out because the editor may be gone once the command
                // returns.
                watch.stop();
                editing = editor->DB;
                operation = editor->Operazione;
                editor->close();
            }
        });
        watch.start();
        main->mnuFile_Click(5);
        EXPECT_EQ(editing.toStdString(), "CONTO.MDB");
        EXPECT_EQ(operation, 1);
    }
}

TEST_F(MainWindow, ClosingClosesTheDatabaseAndShowsTheLauncher) {
    // Closing the main window loads the launcher, which can start programs, so any start is
    // recorded instead of carried out.
    process::RecordingStarter starter;
    process::RecordingStarter::Installer useStarter(starter);
    makeMain();
    env.openAccount();
    main->Toolbar1_ButtonMenuClick(QStringLiteral("CMS"));
    EXPECT_TRUE(enabled("EXIT"));
    // If the question came after all, this answer would keep the window open and the checks below
    // would fail.
    prompt.queueAnswer(prompt::No);
    main->Toolbar1_ButtonClick(QStringLiteral("EXIT"));  // CMS rates alone: no question
    for (const auto& m : prompt.messages())
        EXPECT_FALSE(m.text.contains(QStringLiteral("Continuare con la Chiusura"))) << m.text.toStdString();
    // The instance is given up at once, while the object itself lasts until its deferred deletion
    // is carried out. The guarded pointer main turns null only then.
    EXPECT_EQ(frmVORMain::instance(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main.isNull());
    EXPECT_FALSE(support::Ambiente().DB_ContoAperto());
    EXPECT_FALSE(shared().bCms);
    ASSERT_NE(frmVORSplash::instance(), nullptr);
    EXPECT_TRUE(frmVORSplash::instance()->isVisible());
    // The launcher was created by the close and belongs to no fixture window, so the test removes
    // it itself.
    delete frmVORSplash::instance();
}

TEST_F(MainWindow, ClosingWithTheReasonCodesOpenAsksAndCanBeCancelled) {
    // The close box goes on through the exit command, which asks again; the exit
    // command itself (and a close from code) asks once.
    const QString question = QStringLiteral("Attenzione !!\r\nVi sono Applicazioni attive\r\nContinuare con la Chiusura ?");
    enum class Way { CloseBox, Exit };
    // The number of answers is also the number of questions expected. A close box answered Yes and
    // then No asks twice and leaves the window open; a first No ends it after one question.
    const struct {
        Way way;
        std::vector<prompt::Answer> answers;
        bool closes;
    } cases[] = {
        {Way::CloseBox, {prompt::Yes, prompt::Yes}, true},
        {Way::CloseBox, {prompt::Yes, prompt::No}, false},
        {Way::CloseBox, {prompt::No}, false},
        {Way::Exit, {prompt::Yes}, true},
        {Way::Exit, {prompt::No}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.way) << " answers " << c.answers.size() << " closes " << c.closes);
        // The recorder and the main window are new in each round, because a round may end with the
        // window closed and the launcher loaded.
        process::RecordingStarter starter;
        process::RecordingStarter::Installer useStarter(starter);
        prompt.clear();
        makeMain();
        main->Toolbar1_ButtonMenuClick(QStringLiteral("CAUSALI"));
        for (const prompt::Answer a : c.answers) prompt.queueAnswer(a);
        if (c.way == Way::CloseBox) {
            // The close event goes to the native window, which exists only once the widget has
            // been created on screen.
            ASSERT_NE(main->windowHandle(), nullptr);
            QCloseEvent closeBox;  // as the window system delivers the close box
            // An event built in code counts as sent by the program. Marking it spontaneous is what
            // makes it look like the user's close box, and so brings the second question.
            QSpontaneKeyEvent::setSpontaneous(&closeBox);
            QApplication::sendEvent(main->windowHandle(), &closeBox);
        } else {
            main->Toolbar1_ButtonClick(QStringLiteral("EXIT"));
        }
        QStringList asked;
        // Boxes with another title are passed over, so only the closing question is counted.
        for (const auto& m : prompt.messages())
            if (m.title == QLatin1String("VOR")) {
                EXPECT_EQ(m.text, question);
                EXPECT_EQ(m.defaultButton, 1);
                asked << m.text;
            }
        EXPECT_EQ(asked.size(), int(c.answers.size()));
        EXPECT_EQ(frmVORMain::instance() == nullptr, c.closes);
        if (!c.closes) {
            // A window that was kept open still has to go before the next round. A close from code
            // asks once, so a single Yes is enough.
            prompt.queueAnswer(prompt::Yes);
            main->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(main.isNull());
        delete frmVORSplash::instance();
    }
}

// Checks a code against the rate tables under both flags, with codes that would break a query if
// they were pasted into its text.
TEST(WorkingWindowHelpers, CodiceVerificaBindsTheCode) {
    fixture::AccountFixture f;
    fixture::ProgramEnvironment env(f);
    f.addRateTable(fixture::Internal, QStringLiteral("D'ANGELO"));
    f.addRateTable(fixture::Internal, QStringLiteral("TASSO_01"));
    const QString table = QStringLiteral("VOR_InteressiT");
    // With both flags off a code must exist, so "NUOVO" fails; with newCode alone it must not, so
    // "D'ANGELO" fails; with both on either will do. A blank code fails even then, letter case
    // does not matter, and "X' OR '1'='1" is looked up as a plain code that is not there.
    const struct {
        const char* code;
        bool newCode, existingCode, expected;
    } cases[] = {
        {"D'ANGELO", false, false, true}, {"d'angelo", false, false, true}, {"D'ANGELO", true, false, false},
        {"D'ANGELO", true, true, true},   {"NUOVO", true, false, true},     {"NUOVO", false, false, false},
        {"NUOVO", true, true, true},      {"   ", true, true, false},       {"X' OR '1'='1", false, false, false},
        {"TASSO_01", false, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(modVORMain::Codice_Verifica(QLatin1String(c.code), table, c.newCode, c.existingCode), c.expected)
            << c.code << " new " << c.newCode << " existing " << c.existingCode;
}

TEST(WorkingWindowHelpers, StatoDescrizione) {
    // States 0 to 3 have a text of their own. The values -1 and 4, just outside on either side,
    // must both fall back to the undefined one.
    const std::pair<int, const char*> cases[] = {{0, "Nuovo Record"},        {1, "Record già Presente"},
                                                 {2, "Record Modificato"},   {3, "Record Eliminato"},
                                                 {-1, "Stato non Definito"}, {4, "Stato non Definito"}};
    for (const auto& [state, text] : cases)
        EXPECT_EQ(modVORMain::Stato_Descrizione(state), QString::fromUtf8(text)) << state;
}

}  // namespace
