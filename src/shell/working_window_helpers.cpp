/*
 * Passes requests of the working windows on to the bank side's main window, looked up again
 * through frmVORMain::instance() at each call, so that with no main window the request has no
 * effect. It also checks codes against the reference tables and words the row states. For closing,
 * gridsReadyToClose settles the typed cells around the question and the save, while
 * closeWorkingWindow starts a close that the window's own handling may still refuse.
 */
#include "shell/working_window_helpers.h"

#include "platform/commit_step.h"
#include "platform/error.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "schema/columns.h"
#include "shell/frmVORMain.h"
#include "shell/shared_state.h"
#include "shell/window_registry.h"
#include "support/ambiente.h"
#include "support/utilita.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QWidget>

namespace modVORMain {

bool Modifiche_DaSalvare() {
    QApplication::beep();
    const QString titolo = QStringLiteral("VOR"), attenzione = QStringLiteral("Attenzione !!\r\n");
    if (prompt::message(prompt::Icon::Question, prompt::Buttons::YesNo, titolo,
                        attenzione + QStringLiteral("Salvare le Modifiche prima di proseguire ?")) == prompt::Yes)
        return true;
    // Anything but an explicit Yes gives true here, so leaving this box without confirming leads
    // to a save and not to lost changes.
    return prompt::message(prompt::Icon::Question, prompt::Buttons::YesNo, titolo,
                           attenzione + QStringLiteral("Avete scelto di NON salvare le Modifiche\r\nConfermate la Scelta ?"),
                           1) != prompt::Yes;
}

void resetSalva_Button() {
    if (frmVORMain* main = frmVORMain::instance())
        main->button(QStringLiteral("SALVA"))->setEnabled(false);
}

void setSalva_Button(bool changed) {
    frmVORMain* main = frmVORMain::instance();
    if (!main)
        return;
    // An open editor keeps the button on whichever window is active.
    const bool editorOpen = shell::anyOpen(&shell::WorkingWindowEntry::editor);
    main->button(QStringLiteral("SALVA"))->setEnabled((changed && shared().bChildAttivo) || editorOpen);
    // Other pending events run here too, before this returns: a caller should not count on window
    // state it read before the call.
    QCoreApplication::processEvents();
}

int Tasti_Funzione(int keyCode) {
    // The mortgage side calls this too; with the bank side's main window closed
    // there is nothing to act on.
    frmVORMain* main = frmVORMain::instance();
    if (!main)
        return 0;
    // Both sets of codes are tested because Qt numbers these keys differently: Qt::Key_Escape is
    // not 27, nor is Qt::Key_F10 121.
    if (keyCode == vbKeyEscape || keyCode == Qt::Key_Escape)
        main->Fine();
    else if (keyCode == vbKeyF10 || keyCode == Qt::Key_F10)
        main->Update();
    return 0;
}

bool toggleCurrency() {
    frmVORMain* main = frmVORMain::instance();
    if (!main)
        return false;
    main->mnuValutazioni_Click(10);
    return true;
}

void setStatusPanel(int index, const QString& text) {
    if (frmVORMain* main = frmVORMain::instance())
        main->setPanelText(index, text);
}

void refreshAccountDisplay() {
    if (frmVORMain* main = frmVORMain::instance())
        main->DB_Display();
}

void refreshButtons() {
    if (frmVORMain* main = frmVORMain::instance()) {
        main->setFil_Buttons();
        main->setPro_Buttons();
    }
}

bool openWorkingWindow(const QString& key) {
    frmVORMain* main = frmVORMain::instance();
    if (!main || !main->openWorkingWindow(key))
        return false;
    main->setPro_Buttons();
    return true;
}

QWidget* addWorkingWindow(const QString& key, const std::function<QWidget*(QWidget* parent)>& make) {
    frmVORMain* main = frmVORMain::instance();
    if (!main)
        return nullptr;
    // The window is made first, as a child of the main window, and then registered under its key;
    // the early return above means make never runs without a parent to give it.
    QWidget* window = main->addWorkingWindow(key, make(main));
    main->setPro_Buttons();
    main->raise();
    main->activateWindow();
    return window;
}

bool Codice_Verifica(const QString& code, const QString& table, bool newCode, bool existingCode) {
    if (!support::Utilita().TestoValido(code))
        return false;
    const db::ConnectionPtr conn = support::Ambiente().internalConnection();
    // The table name comes from the caller's code; the code typed is bound. Every
    // reference table names its code column Codice.
    QString quoted = table;
    // Doubling the quotes keeps the name a single quoted identifier: a"b goes into the statement
    // as "a""b". A table name can't be bound as a parameter, unlike the code.
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    const QString sql =
        QStringLiteral("SELECT 1 FROM \"%1\" WHERE %2 = ? LIMIT 1").arg(quoted, schema::VOR_InteressiT::Codice);
    const bool exists = !conn->scalar(sql, {code}).isEmpty();
    // With both flags set any usable code passes: one that exists returns here, one that doesn't
    // returns true from the newCode test below.
    if (existingCode && exists)
        return true;
    if (newCode)
        return !exists;
    return exists;
}

QString Stato_Descrizione(int state) {
    switch (state) {
        case 0:
            return QStringLiteral("Nuovo Record");
        case 1:
            return QStringLiteral("Record già Presente");
        case 2:
            return QStringLiteral("Record Modificato");
        case 3:
            return QStringLiteral("Record Eliminato");
        default:
            return QStringLiteral("Stato non Definito");
    }
}

void closeWorkingWindow(QWidget* window) {
    if (!window)
        return;
    // The search starts at the parent and climbs, so a window nested deeper in its sub-window is
    // found too. Closing the sub-window takes its frame along; closing just the widget would leave
    // the frame behind.
    for (QWidget* w = window->parentWidget(); w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            sub->close();
            return;
        }
    }
    window->close();
}

bool gridsReadyToClose(QWidget* window, const std::function<bool(bool typed)>& ask,
                       const std::function<bool()>& saveRest) {
    const QList<grid::DataGrid*> grids = window->findChildren<grid::DataGrid*>();
    // A grid's cell or a date box: whatever the commit step would take, but a box that
    // only chooses what is shown, which holds nothing to save.
    const bool typed = commitstep::hasTypedData(window);
    // Taking the mark also clears it, so a refusal found after the question can only come from the
    // save made there.
    for (grid::DataGrid* g : grids)
        g->takeSilentRefusal();  // an earlier save's: not this closing's
    if (!ask(typed)) {
        bool silent = false;
        // The grid's own test stands before silent in the expression, so it is still made for the
        // grids after the first refusal; the other way round their marks would stay set.
        for (grid::DataGrid* g : grids)
            silent = (g->hasTypedValue() && g->takeSilentRefusal()) || silent;
        // No silent refusal means the user cancelled, or the save failed with a box: the window
        // stays, its typed cells untouched.
        if (!silent)
            return false;
        // The cells go before saveRest runs, otherwise it would meet the same refused value again.
        for (grid::DataGrid* g : grids)
            g->dropPendingCells();
        if (!saveRest())
            return false;
    }
    // After a No the cells may still hold typed values; they are discarded here so that nothing
    // pending outlives the decision to close.
    for (grid::DataGrid* g : grids)
        g->dropPendingCells();
    return true;
}

}  // namespace modVORMain
