#pragma once

// The mortgage side's main window: one mortgage database open at a time on the
// environment's account connection, its heading and a summary of its stored plan, and
// the openers of the mortgage working windows (shell/mortgage_windows.h), each a
// top-level window of its own.
//
// The database closes, or changes, only once every open working window has been closed
// through its own question; while the payments or the parameters window is open the
// window does not close at all. Closing it closes the database, puts the data folder
// back and shows the launcher again.

#include "shell/side_window.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <array>
#include <map>

class QAction;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

class frmZELMain : public shell::SideWindow<QMainWindow> {
    Q_OBJECT

public:
    explicit frmZELMain(QWidget* parent = nullptr);
    ~frmZELMain() override;

    // Shows the mortgage side modeless (one window at a time) and returns it.
    static QWidget* open() { return showOne<frmZELMain>(); }
    // The loaded window; nullptr when none.
    static frmZELMain* instance();
    // Refreshes the buttons and the plan summary of the loaded window; nothing while
    // none is loaded.
    static void refreshLoaded();

    void setFil_Buttons();
    void setPro_Buttons();

    // Opens the mortgage database named (empty: the user chooses it); true when open.
    bool DB_Open(const QString& name);

    // The toolbar's commands by key (OPEN, CLOSE, EXIT, PARAMETRI...) and the items of
    // the RICALCOLO drop-down (PIANOAMM, PIANOMOD, RICALCOLO).
    void Toolbar1_ButtonClick(const QString& key);
    void Toolbar1_ButtonMenuClick(const QString& key);

    // ---- the controls, for the tests ----
    QAction* button(const QString& key) const;
    QAction* dropDownItem(const QString& key) const;
    QAction* menuItem(const QString& name) const;  // "mnuFile1", "mnuValutazioni3"...
    QLabel* panel(int index) const { return m_panels.at(static_cast<std::size_t>(index)); }
    QLabel* lblDescrizione() const { return m_lblDescrizione; }
    QLabel* lblBanca() const { return m_lblBanca; }
    QLabel* lblCC() const { return m_lblCC; }
    QLabel* lblAZ() const { return m_lblAZ; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeHeading();
    void buildToolbar();
    void buildMenus();
    void buildStatusBar();
    QAction* addButton(const char* key, const char* caption, const char* tooltip, int icon);
    void refresh();

    void Form_Load();
    // The open sequence: the open, the plan summary, DB_MNAME; false when nothing opened.
    bool openSequence(const QString& name);
    bool Riepilogo_Visualizza();
    // Closes the open database after its working windows; false when one of them stayed
    // open (the database stays too).
    bool closeStep();
    bool openWindow(const char* key, const QVariantMap& properties = {});

    QToolBar* m_toolbar = nullptr;
    QWidget* m_frame1 = nullptr;
    QWidget* m_frame1Place = nullptr;  // the toolbar's room that holds it
    QLabel* m_lblDescrizione = nullptr;
    QLabel* m_lblBanca = nullptr;
    QLabel* m_lblCC = nullptr;
    QLabel* m_lblAZ = nullptr;
    std::array<QLabel*, 7> m_panels{};  // 1 to 6
    std::map<QString, QAction*> m_buttons;
    std::map<QString, QAction*> m_items;
    std::map<QString, QAction*> m_menuItems;

    QString m_sCartellaDatiPrecedente;
    bool m_loaded = false;
    bool m_unloaded = false;
};
