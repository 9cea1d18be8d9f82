#pragma once

// The bank side's main window: an MDI frame hosting the working windows, with the
// file commands on the open account database, the toolbar verbs passed to the
// active working window, the button states, the currency toggle and the status bar.
// At most one exists at a time (frmVORMain::instance()); closing it closes the
// account database and every working window and shows the launcher again.
//
// Working windows never include it: they reach it through the shell's helpers
// (working_window_helpers.h: the toolbar after a close, the function keys, the currency
// switch, the status-bar panels, opening another working window), which do nothing
// without it. Which windows its buttons, menus and questions concern comes from the
// window table (shell::workingWindows()).

#include "shell/account_database.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <map>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QToolButton;
class QWindow;

namespace shell {
class WorkingWindow;
}

class frmVORMain : public QMainWindow, private shell::AccountDatabaseView {
    Q_OBJECT

public:
    explicit frmVORMain(QWidget* parent = nullptr);
    ~frmVORMain() override;

    // The loaded main window, or nullptr.
    static frmVORMain* instance();
    // Shows the main window, made when none is loaded, and returns it.
    static QWidget* open();

    // ---- public members ----
    bool DB_Display();
    bool DB_Open(const QString& name);
    // Each presses its button when enabled and returns true; false otherwise.
    bool Prossimo();
    bool Precedente();
    bool Fine();
    bool AddNew();
    bool Edit();
    bool Update();
    void setFil_Buttons();
    void setPro_Buttons();

    // ---- events, callable as the menus and the toolbar call them ----
    void MDIForm_Activate();
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar1_ButtonMenuClick(const QString& key);
    void mnuFile_Click(int index);
    void mnuParametri_Click(int index);
    void mnuMovimenti_Click(int index);
    void mnuValutazioni_Click(int index);
    void StatusBar1_PanelClick(const QString& key);

    // ---- controls other windows read or set ----
    // A toolbar button by its key (OPEN, CLOSE, ..., FINE); nullptr for an unknown key.
    QAction* button(const QString& key) const;
    // A drop-down item by its key (CAUSALI, INTERESSI, FIDI, PARAMETRI, ...).
    QAction* dropDownItem(const QString& key) const;
    QAction* mnuFile(int index) const;         // 1..10
    QAction* mnuParametri(int index) const;    // 1..4
    QAction* mnuMovimenti(int index) const;    // 1..2
    QAction* mnuValutazioni(int index) const;  // 1..10
    // A menu item by its object name ("mnuParametri1"); nullptr when none.
    QAction* menuItem(const QString& name) const;
    // Enables or disables the entries that the reason codes (drop-down and menu item), the
    // credit lines and the conditions (drop-down item) turn off while loaded; other keys
    // change nothing.
    void enableOpeners(const QString& key, bool enabled);

    // Status bar panels 1..7 (COMPUTER, PATH, STATO, movements, VALUTALIRE,
    // VALUTAEURO, UPDATE).
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    bool panelVisible(int index) const;

    // The heading labels beside the toolbar.
    QLabel* lblDescrizione() const { return m_lblDescrizione; }
    QLabel* lblBanca() const { return m_lblBanca; }
    QLabel* lblAZ() const { return m_lblAZ; }
    QLabel* lblCC() const { return m_lblCC; }

    // Opens the working window of the key as an MDI child: a new instance into its
    // reference of the shared state, its open flag set, shown modeless. When that
    // window is already open it is brought to the front instead (two editors of one
    // table would overwrite each other's saves). Returns the window, or nullptr when
    // the key has no registered window. The caller refreshes the buttons.
    QWidget* openWorkingWindow(const QString& key);
    // Shows a further window of the key, made by the caller with this window as its
    // parent, as an MDI child: its open flag set, the key's reference left as it is.
    QWidget* addWorkingWindow(const QString& key, QWidget* window);

    QMdiArea* mdiArea() const { return m_mdi; }
    // The active working window, or nullptr.
    QWidget* activeWorkingWindow() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void buildMenus();
    void buildStatusBar();
    QAction* addButton(const QString& key, const QString& caption, const QString& tooltip, int icon,
                       bool onToolbar = true);
    QAction* addDropDown(const QString& key, const QString& caption, const QString& tooltip, int icon,
                         const std::initializer_list<std::pair<const char*, const char*>>& items);

    void refresh();
    void resetSalva();
    void callVerb(int verb);
    void workingWindowGone(const QString& key, QWidget* window);
    void onSubWindowActivated(QMdiSubWindow* sub);
    // A working window leaving the area: the activation goes back to the window it was
    // opened from, before the area hands it to another one.
    void giveActivationBack(QObject* child);
    void toggleCurrency(int index);
    bool queryUnload();
    void unloadWindow();
    void focusWindowChanged(QWindow* window);
    void showLauncher();

    // AccountDatabaseView
    void showDatabasePath(const QString& text) override;
    void showHeading(const shell::Heading& heading) override;
    void showMovements(const QString& text) override;
    void databaseClosed() override;

    static QPointer<frmVORMain> s_instance;

    QMdiArea* m_mdi = nullptr;
    QToolBar* m_toolbar = nullptr;
    std::map<QString, QAction*> m_buttons;
    std::map<QString, QAction*> m_items;
    QHash<QString, QToolButton*> m_dropDownButtons;
    std::map<int, QAction*> m_mnuFile, m_mnuParametri, m_mnuMovimenti, m_mnuValutazioni;
    std::map<int, QLabel*> m_panels;
    QWidget* m_frame1 = nullptr;
    QLabel* m_lblDescrizione = nullptr;
    QLabel* m_lblBanca = nullptr;
    QLabel* m_lblAZ = nullptr;
    QLabel* m_lblCC = nullptr;

    int m_handlerDepth = 0;  // inside one of our own handlers: no activation pass
    bool m_unloading = false;
    bool m_unloaded = false;
    bool m_activatedOnce = false;
    QPointer<QWindow> m_lastOtherWindow;  // the window that had the focus before us
    // Each working window's frame, with the one active when it was opened.
    QHash<QMdiSubWindow*, QPointer<QMdiSubWindow>> m_openers;
};
