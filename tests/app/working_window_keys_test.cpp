// Esc and F10 in every working window as the program wires them, with another window
// open behind: Esc with the focus on a button, a field or the grid closes exactly that
// window, through its question when it is changed, or, in a window that offers no close
// verb, is the toolbar's report; F10 saves where the toolbar's save button is offered.

#include "app/wiring.h"
#include "common/account_fixture.h"
#include "common/main_window_fixture.h"
#include "common/modal.h"
#include "common/program_environment.h"
#include "platform/clock.h"
#include "platform/prompt_double.h"
#include "shell/frmVORMain.h"
#include "shell/modVORRegistry.h"
#include "shell/shared_state.h"
#include "shell/window_registry.h"
#include "platform/grid.h"
#include "reference/frmVORInteressi.h"
#include "shell/working_form.h"
#include "shell/working_window_helpers.h"
#include "support/ambiente.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

using fixture::d;

enum class Kind { Button, Field, Grid };
const char* kindName(Kind k) { return k == Kind::Button ? "button" : k == Kind::Field ? "field" : "grid"; }

bool insideGrid(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p)) return true;
    return false;
}

// The first control of the kind that a user can reach in the window.
QWidget* controlOf(QWidget* window, Kind kind) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || insideGrid(w, window)) continue;
        bool fits = false;
        switch (kind) {
        case Kind::Button: fits = qobject_cast<QAbstractButton*>(w) && (w->focusPolicy() & Qt::TabFocus); break;
        case Kind::Field:
            fits = (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w)) &&
                   (w->focusPolicy() & Qt::TabFocus);
            break;
        case Kind::Grid: fits = qobject_cast<grid::DataGrid*>(w) != nullptr; break;
        }
        if (fits) return w;
    }
    return nullptr;
}

// The main window over an account, with the windows wired as the program wires them.
class WorkingWindowKeys : public ::testing::Test, protected fixture::MainWindowFixture {
protected:
    void SetUp() override {
        app::wireSubsystems();
        f.addSampleAccount();
        f.insert(f.conto(), "VOR_CMS", {{"CMS_DataRuriridomento", d(2009, 1, 1)}, {"CMS_PCMS1", 0.5}});
        // An official rate table, as every installation has: an empty official list would
        // start a new table of the account in the rate-table window.
        const int official = f.addRateTable(fixture::Internal, "TASSO_08", {{d(2009, 1, 1), 3.0}});
        f.interno().exec(QStringLiteral("UPDATE VOR_InteressiT SET TIN_Tipo = 2 WHERE TIN_ID = ?"), {official});
        makeMain();
        env.openAccount();
        modVORMain::shared().sNomeDB = QStringLiteral("CONTO");
        main->setFil_Buttons();
        main->setPro_Buttons();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }
    void TearDown() override {
        // Nothing asks while the windows left open go.
        if (main)
            for (QMdiSubWindow* sub : main->findChildren<QMdiSubWindow*>())
                if (auto* form = qobject_cast<shell::WorkingForm*>(sub->widget())) form->setModified(false);
        fixture::endWindowHandlers();
        delete main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        env.closeAccount();
    }

    // Opens the window of the key; a dialog it opens on its own (the elaboration's
    // settings) is left with Esc, as a user would.
    shell::WorkingForm* open(const char* key) {
        QTimer dismiss;
        QObject::connect(&dismiss, &QTimer::timeout, [] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dlg->reject();
        });
        dismiss.start(20);
        auto* w = qobject_cast<shell::WorkingForm*>(main->openWorkingWindow(QLatin1String(key)));
        for (int i = 0; i < 20; ++i) QTest::qWait(10);
        dismiss.stop();
        return w;
    }
    // The granted credit and the CMS recalculation: Esc and F10 do nothing there.
    static bool handlesNoKeys(const char* key) {
        return qstrcmp(key, shell::windowKey::ACCORDATO) == 0 || qstrcmp(key, shell::windowKey::RMS) == 0;
    }
    bool isOpen(const char* key) const { return modVORMain::shared().*(shell::workingWindow(QLatin1String(key))->flag); }
    void settle() {
        for (int i = 0; i < 5; ++i) QTest::qWait(5);
    }
    // Esc or F10 as a user presses it, the focus on `control`.
    void press(QWidget* control, Qt::Key key) {
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        if (auto* g = qobject_cast<grid::DataGrid*>(control); g && g->isEditing()) g->commitEdit();
        QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : control;
        QTest::keyClick(at, key);
        settle();
    }

};

TEST_F(WorkingWindowKeys, EscClosesExactlyTheWindowWhereverTheFocusIs) {
    // The windows that offer no Fine are closed with their close box: Esc there is the
    // main window's report of a verb the active window lacks, and the window stays. The
    // granted credit and the CMS recalculation handle no keys, and the rate tables' Fine
    // does nothing: Esc does nothing there.
    const auto fineDoesNothing = [](const char* key) { return qstrcmp(key, shell::windowKey::INTERESSI) == 0; };
    const auto offersNoFine = [](const char* key) {
        return qstrcmp(key, shell::windowKey::MOVI_CONTO) == 0 || qstrcmp(key, shell::windowKey::MOVI_PREAN) == 0;
    };
    const QString lacksTheVerb =
        QStringLiteral("Errore nella barra dei pulsanti (ROV):\r\ncomando non disponibile per la finestra attiva.\r\n") +
        support::Ambiente().PathProgramma();
    for (const shell::WorkingWindowEntry& entry : shell::workingWindows()) {
        const char* key = entry.key;
        // The ledger closes the reason codes when it comes forward.
        const char* behind = qstrcmp(key, shell::windowKey::CMS) == 0 ? shell::windowKey::CAUSALI
                                                                       : shell::windowKey::CMS;
        SCOPED_TRACE(key);
        ASSERT_NE(open(behind), nullptr);
        int kindsFound = 0;
        for (Kind kind : {Kind::Button, Kind::Field, Kind::Grid}) {
            SCOPED_TRACE(kindName(kind));
            QPointer<shell::WorkingForm> w = open(key);
            ASSERT_NE(w, nullptr);
            ASSERT_TRUE(isOpen(key));
            QWidget* control = controlOf(w, kind);
            if (!control) {
                modVORMain::closeWorkingWindow(w);
                settle();
                continue;
            }
            ++kindsFound;
            const std::size_t asked = prompt.calls().size();
            w->setModified(false);
            if (handlesNoKeys(key) || fineDoesNothing(key)) {
                press(control, Qt::Key_Escape);
                EXPECT_TRUE(isOpen(key));
                EXPECT_FALSE(w.isNull());
                EXPECT_EQ(prompt.calls().size(), asked) << prompt.calls().back().text.toStdString();
                if (w) modVORMain::closeWorkingWindow(w);
                settle();
                continue;
            }
            if (offersNoFine(key)) {
                press(control, Qt::Key_Escape);
                EXPECT_TRUE(isOpen(key));
                EXPECT_FALSE(w.isNull());
                ASSERT_EQ(prompt.calls().size(), asked + 1);
                EXPECT_EQ(prompt.calls().back().title, QStringLiteral("VOR"));
                EXPECT_EQ(prompt.calls().back().text, lacksTheVerb);
                if (w) {
                    w->setModified(false);
                    modVORMain::closeWorkingWindow(w);
                    settle();
                }
                continue;
            }
            press(control, Qt::Key_Escape);
            EXPECT_FALSE(isOpen(key));
            EXPECT_TRUE(w.isNull());
            EXPECT_TRUE(isOpen(behind));
            EXPECT_EQ(prompt.calls().size(), asked) << prompt.calls().back().text.toStdString();
            if (w) {
                w->setModified(false);
                modVORMain::closeWorkingWindow(w);
                settle();
            }
        }
        EXPECT_GE(kindsFound, 1);

        // Changed: Esc asks; Cancel keeps the window and the next Esc asks again; the
        // answers that drop the changes close it.
        QPointer<shell::WorkingForm> w = open(key);
        ASSERT_NE(w, nullptr);
        QWidget* control = controlOf(w, Kind::Grid) ? controlOf(w, Kind::Grid) : controlOf(w, Kind::Field);
        ASSERT_NE(control, nullptr);
        w->setModified(true);
        std::size_t asked = prompt.calls().size();
        if (handlesNoKeys(key)) {
            // Changed, Esc and F10 do nothing either; the toolbar's Fine is its report.
            press(control, Qt::Key_Escape);
            press(control, Qt::Key_F10);
            EXPECT_EQ(prompt.calls().size(), asked) << prompt.calls().back().text.toStdString();
            main->Toolbar1_ButtonClick(QStringLiteral("FINE"));
            settle();
            ASSERT_EQ(prompt.calls().size(), asked + 1);
            EXPECT_EQ(prompt.calls().back().text, lacksTheVerb);
            EXPECT_TRUE(isOpen(key));
            ASSERT_FALSE(w.isNull());
            EXPECT_TRUE(w->modified());
            w->setModified(false);
            modVORMain::closeWorkingWindow(w);
            settle();
            EXPECT_FALSE(isOpen(key));
            EXPECT_TRUE(isOpen(behind));
            modVORMain::closeWorkingWindow(modVORMain::shared().*(shell::workingWindow(QLatin1String(behind))->ref));
            settle();
            continue;
        }
        if (fineDoesNothing(key)) {
            // Changed, Esc and the toolbar's Fine neither ask nor close.
            press(control, Qt::Key_Escape);
            main->Toolbar1_ButtonClick(QStringLiteral("FINE"));
            settle();
            EXPECT_EQ(prompt.calls().size(), asked) << prompt.calls().back().text.toStdString();
            EXPECT_TRUE(isOpen(key));
            ASSERT_FALSE(w.isNull());
            EXPECT_TRUE(w->modified());
            w->setModified(false);
            modVORMain::closeWorkingWindow(w);
            settle();
            modVORMain::closeWorkingWindow(modVORMain::shared().*(shell::workingWindow(QLatin1String(behind))->ref));
            settle();
            continue;
        }
        if (offersNoFine(key)) {
            // Changed or not, Esc asks nothing of the changes: the report, and the window
            // stays with them, and so does the save button with F10 (the toolbar's
            // Fine gives the same report).
            QAction* salva = main->button(QStringLiteral("SALVA"));
            ASSERT_TRUE(salva->isEnabled());
            press(control, Qt::Key_Escape);
            main->Toolbar1_ButtonClick(QStringLiteral("FINE"));
            settle();
            ASSERT_EQ(prompt.calls().size(), asked + 2);
            EXPECT_EQ(prompt.calls().back().title, QStringLiteral("VOR"));
            EXPECT_EQ(prompt.calls().back().text, lacksTheVerb);
            EXPECT_EQ(prompt.calls()[asked].text, lacksTheVerb);
            EXPECT_TRUE(isOpen(key));
            ASSERT_FALSE(w.isNull());
            EXPECT_TRUE(w->modified());
            EXPECT_TRUE(salva->isEnabled());
            const std::size_t beforeSave = prompt.calls().size();
            press(control, Qt::Key_F10);
            ASSERT_FALSE(w.isNull());
            // Saved, or the save's own report of why not (the pre-analysis wants its run first).
            EXPECT_TRUE(!w->modified() || prompt.calls().size() > beforeSave) << "F10 reached no save";
            for (std::size_t i = beforeSave; i < prompt.calls().size(); ++i)
                EXPECT_NE(prompt.calls()[i].text, lacksTheVerb);
            w->setModified(false);
            modVORMain::closeWorkingWindow(w);
            settle();
            EXPECT_FALSE(isOpen(key));
            EXPECT_TRUE(isOpen(behind));
            modVORMain::closeWorkingWindow(modVORMain::shared().*(shell::workingWindow(QLatin1String(behind))->ref));
            settle();
            continue;
        }
        prompt.queueAnswer(prompt::Cancel);
        press(control, Qt::Key_Escape);
        EXPECT_EQ(prompt.calls().size(), asked + 1);
        EXPECT_TRUE(isOpen(key));
        asked = prompt.calls().size();
        prompt.queueAnswer(prompt::No);
        if (w) press(control, Qt::Key_Escape);
        EXPECT_EQ(prompt.calls().size(), asked + 1);
        EXPECT_FALSE(isOpen(key));
        if (w) {
            w->setModified(false);
            modVORMain::closeWorkingWindow(w);
            settle();
        }
        EXPECT_TRUE(isOpen(behind));
        modVORMain::closeWorkingWindow(modVORMain::shared().*(shell::workingWindow(QLatin1String(behind))->ref));
        settle();
        EXPECT_FALSE(isOpen(behind));
    }
}

// A credit line of -5 left in edit: the close box, Fine and the program's exit each ask
// the closing question about it; Yes meets its check, which refuses it with no message,
// so it goes and the closing goes on; No drops it. Nothing negative is ever stored.
TEST_F(WorkingWindowKeys, AValueRefusedWithoutAMessageNeverStopsTheClosing) {
    enum class Way { CloseBox, Fine, Exit };
    const QString credits = QStringLiteral("SELECT FID_VEFido FROM VOR_FIDI ORDER BY FID_ID");
    const QStringList stored = fixture::queryRows(f.conto(), credits);
    struct Try {
        Way way;
        prompt::Answer answer;
    };
    for (const Try t : {Try{Way::CloseBox, prompt::Yes}, Try{Way::CloseBox, prompt::No}, Try{Way::Fine, prompt::Yes},
                        Try{Way::Fine, prompt::No}, Try{Way::Exit, prompt::Yes}}) {
        SCOPED_TRACE(int(t.way) * 10 + int(t.answer));
        QPointer<shell::WorkingForm> w = open(shell::windowKey::FIDI);
        ASSERT_NE(w, nullptr);
        auto* g = w->findChild<grid::DataGrid*>();
        ASSERT_NE(g, nullptr);
        g->setFocus();
        EXPECT_TRUE(g->setCurrentRow(0));
        EXPECT_TRUE(g->setCurrentColumn(2));
        for (const char c : {'-', '5'}) QTest::keyClick(QApplication::focusWidget(), c);
        ASSERT_TRUE(g->isEditing());
        w->setModified(false);
        const std::size_t asked = prompt.calls().size();
        if (t.way == Way::Exit) prompt.queueAnswer(prompt::Yes);  // "Continuare con la Chiusura ?"
        prompt.queueAnswer(t.answer);
        switch (t.way) {
        case Way::CloseBox: qobject_cast<QMdiSubWindow*>(w->parentWidget())->close(); break;
        case Way::Fine: main->Fine(); break;
        case Way::Exit: main->close(); break;
        }
        settle();
        EXPECT_TRUE(w.isNull());
        EXPECT_FALSE(isOpen(shell::windowKey::FIDI));
        // Exactly one closing question, after the program's own on the exit; the splash
        // the exit shows reads the standard rates, absent from the test's folder.
        QStringList boxes;
        for (std::size_t i = asked; i < prompt.calls().size(); ++i) {
            const auto& call = prompt.calls()[i];
            if (call.title != QLatin1String("VOR Splash"))
                boxes << QStringLiteral("%1|%2|%3").arg(call.title, call.text).arg(int(call.buttons));
        }
        QStringList expected;
        if (t.way == Way::Exit)
            expected << QStringLiteral("VOR|Attenzione !!\r\nVi sono Applicazioni attive\r\nContinuare con la Chiusura ?|%1")
                            .arg(int(prompt::Buttons::YesNo));
        expected << QStringLiteral("VOR|I dati sono stati modificati.\r\nSi vogliono salvare le modifiche ?|%1")
                        .arg(int(prompt::Buttons::YesNoCancel));
        EXPECT_EQ(boxes, expected);
        if (t.way != Way::Exit) {
            EXPECT_EQ(fixture::queryRows(f.conto(), credits), stored);
        }
    }
    EXPECT_TRUE(main.isNull());
}

TEST_F(WorkingWindowKeys, F10SavesWhereTheToolbarOffersTheSave) {
    int saved = 0;
    for (const shell::WorkingWindowEntry& entry : shell::workingWindows()) {
        const char* key = entry.key;
        SCOPED_TRACE(key);
        QPointer<shell::WorkingForm> w = open(key);
        ASSERT_NE(w, nullptr);
        QWidget* control = controlOf(w, Kind::Grid) ? controlOf(w, Kind::Grid) : controlOf(w, Kind::Field);
        ASSERT_NE(control, nullptr);
        // What F10 does, then what the toolbar's save does, from the same changed state.
        struct Outcome {
            bool modified;
            QStringList boxes;
        };
        const auto outcome = [&](const std::function<void()>& act) {
            w->setModified(true);
            const std::size_t asked = prompt.calls().size();
            act();
            Outcome o{w && w->modified(), {}};
            for (std::size_t i = asked; i < prompt.calls().size(); ++i) o.boxes << prompt.calls()[i].text;
            return o;
        };
        // A window that handles no keys saves only from the toolbar.
        const bool offered = main->button(QStringLiteral("SALVA"))->isEnabled() && !handlesNoKeys(key);
        const Outcome byKey = outcome([&] { press(control, Qt::Key_F10); });
        ASSERT_FALSE(w.isNull());
        EXPECT_TRUE(isOpen(key));
        if (offered) {
            const Outcome byButton = outcome([&] { main->Toolbar1_ButtonClick(QStringLiteral("SALVA")); });
            EXPECT_EQ(byKey.modified, byButton.modified);
            EXPECT_EQ(byKey.boxes, byButton.boxes);
            saved += byKey.modified ? 0 : 1;
        } else {
            EXPECT_TRUE(byKey.modified);
            EXPECT_EQ(byKey.boxes, QStringList());
        }
        w->setModified(false);
        modVORMain::closeWorkingWindow(w);
        settle();
    }
    EXPECT_GE(saved, 5);  // the editors at least
}

// Back from a window of its own (a print preview, the quarterly TEG), the keys reach the
// active working window again without a click.
TEST_F(WorkingWindowKeys, EscWorksAfterAnotherWindowClosed) {
    QPointer<shell::WorkingForm> behind = open(shell::windowKey::CAUSALI);
    QPointer<shell::WorkingForm> w = open(shell::windowKey::FIDI);
    ASSERT_TRUE(behind && w);
    {
        QWidget preview;
        preview.resize(200, 100);
        preview.show();
        preview.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    }
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    settle();
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && w->isAncestorOf(focus));
    // Even with the focus on no control at all, Esc is the active window's.
    if (focus) focus->clearFocus();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main.data(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(behind.isNull());
}

// Closed from its close box, every working window empties the third status panel as the
// toolbar's "Fine" does.
TEST_F(WorkingWindowKeys, TheCloseBoxClearsTheThirdPanelAsFineDoes) {
    {
        SCOPED_TRACE("toolbar");
        QPointer<shell::WorkingForm> w = open(shell::windowKey::COMPUTEDC);
        ASSERT_TRUE(w);
        main->setPanelText(3, QStringLiteral("Modifica"));
        main->Toolbar1_ButtonClick(QStringLiteral("FINE"));
        settle();
        EXPECT_TRUE(w.isNull());
        EXPECT_TRUE(main->panelText(3).isEmpty());
    }
    for (const shell::WorkingWindowEntry& entry : shell::workingWindows()) {
        SCOPED_TRACE(entry.key);
        QPointer<shell::WorkingForm> w = open(entry.key);
        ASSERT_TRUE(w);
        w->setModified(false);
        main->setPanelText(3, QStringLiteral("Modifica"));
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
        EXPECT_TRUE(w.isNull());
        EXPECT_FALSE(isOpen(entry.key));
        EXPECT_TRUE(main->panelText(3).isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        prompt.clear();
    }
}

// The rate tables ask once for the header and the rates; No drops the changes and closes.
// Esc does not close them.
TEST_F(WorkingWindowKeys, RateTablesAskOnceAndNoDiscards) {
    ASSERT_NE(open(shell::windowKey::CAUSALI), nullptr);
    auto* w = qobject_cast<frmVORInteressi*>(open(shell::windowKey::INTERESSI));
    ASSERT_NE(w, nullptr);
    w->Option1(2)->click();
    grid::DataGrid* g = w->TDBGrid1();
    ASSERT_GE(w->WorkAreaTassi()->recordCount(), 1);
    const int stored = f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_InteressiR")).toInt();
    const QPoint second = g->visualRect(g->model()->index(0, 4)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, second);
    ASSERT_TRUE(w->bTassiModificati());
    const std::size_t asked = prompt.calls().size();
    // Esc is the window's Fine, which does nothing: the close box asks.
    press(g, Qt::Key_Escape);
    settle();
    EXPECT_EQ(prompt.calls().size(), asked);
    ASSERT_TRUE(isOpen(shell::windowKey::INTERESSI));
    prompt.queueAnswer(prompt::No);
    qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    settle();
    EXPECT_EQ(prompt.calls().size(), asked + 1);
    EXPECT_FALSE(isOpen(shell::windowKey::INTERESSI));
    EXPECT_TRUE(isOpen(shell::windowKey::CAUSALI));
    EXPECT_EQ(f.conto().scalar(QStringLiteral("SELECT COUNT(*) FROM VOR_InteressiR")).toInt(), stored);
}

// In a list of general tables the rows read turn the save button off, another editor open
// behind or not; back to the window with a change pending (the list kept), it comes on
// again as the window's activation wants.
TEST_F(WorkingWindowKeys, RowsOfAGeneralRateTableTurnTheSaveButtonOff) {
    const int second = f.addRateTable(fixture::Internal, "TASSO_09", {{d(2009, 1, 1), 4.0}});
    f.interno().exec(QStringLiteral("UPDATE VOR_InteressiT SET TIN_Tipo = 2 WHERE TIN_ID = ?"), {second});
    QAction* salva = main->button(QStringLiteral("SALVA"));
    for (const bool editorBehind : {true, false}) {
        SCOPED_TRACE(editorBehind);
        if (editorBehind) {
            ASSERT_NE(open(shell::windowKey::CMS), nullptr);
        }
        auto* w = qobject_cast<frmVORInteressi*>(open(shell::windowKey::INTERESSI));
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->WorkAreaTestateTassi()->recordCount(), 2);
        EXPECT_TRUE(salva->isEnabled());  // the list opened to edits
        EXPECT_TRUE(w->TDBGrid2()->setCurrentRow(1));
        settle();
        EXPECT_FALSE(salva->isEnabled());
        w->setModified(true);
        ASSERT_NE(open(shell::windowKey::COMPUTEDC), nullptr);
        ASSERT_EQ(open(shell::windowKey::INTERESSI), w);
        settle();
        EXPECT_EQ(w->TDBGrid2()->currentRow(), 1);
        EXPECT_TRUE(salva->isEnabled());
        for (QMdiSubWindow* sub : main->findChildren<QMdiSubWindow*>())
            if (auto* form = qobject_cast<shell::WorkingForm*>(sub->widget())) {
                form->setModified(false);
                modVORMain::closeWorkingWindow(form);
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        prompt.clear();
    }
}

}  // namespace

// Each editor that keeps the save button on keeps it through its own save and with
// another window active over it.
TEST_F(WorkingWindowKeys, EditorsKeepTheSaveButtonThroughTheirSaveAndBehindAnotherWindow) {
    QAction* salva = main->button(QStringLiteral("SALVA"));
    for (const shell::WorkingWindowEntry& entry : shell::workingWindows()) {
        if (!entry.editor) continue;
        SCOPED_TRACE(entry.key);
        shell::WorkingForm* w = open(entry.key);
        ASSERT_NE(w, nullptr);
        settle();
        EXPECT_TRUE(salva->isEnabled());
        main->Toolbar1_ButtonClick(QStringLiteral("SALVA"));
        settle();
        EXPECT_TRUE(isOpen(entry.key));
        EXPECT_TRUE(salva->isEnabled());
        ASSERT_NE(open(shell::windowKey::COMPUTEDC), nullptr);
        settle();
        EXPECT_TRUE(salva->isEnabled());
        for (QMdiSubWindow* sub : main->findChildren<QMdiSubWindow*>())
            if (auto* form = qobject_cast<shell::WorkingForm*>(sub->widget())) {
                form->setModified(false);
                modVORMain::closeWorkingWindow(form);
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        ASSERT_FALSE(isOpen(entry.key));
        prompt.clear();
    }
}
