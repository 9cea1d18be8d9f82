#pragma once

// The launcher: the program's first window and the hub the user comes back to. It
// offers the bank side, the mortgage side, the services window, the update-notes web
// page and the exit.
//
// Life cycle. Every window that returns to the launcher calls frmVORSplash::Show():
//  - when no launcher is loaded (the start, or a main window that closes) a new one is
//    made and its load runs the start-up checks before it becomes visible;
//  - then it is shown and activated: with an installation pending (bRurirido) the
//    activation starts the updater and ends the program. The user coming back to it
//    from another window of the program (the services) activates it the same way.
// Choosing a side unloads the launcher; the services window leaves it loaded, so
// closing that window only activates it again.

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

class frmVORSplash : public QWidget {
    Q_OBJECT

public:
    // Loads the launcher when it is not loaded (running the start-up checks), shows and
    // activates it. Returns the launcher, or nullptr when the activation ended the
    // program (the updater was started).
    static frmVORSplash* Show();
    // The loaded launcher, or nullptr.
    static frmVORSplash* instance();

    ~frmVORSplash() override;

    // The five choices, as their buttons run them.
    void cmdOK_Click();     // bank side, then unload
    void cmdMutui_Click();  // mortgage side, then unload
    void cmdDB_Click();     // services window; the launcher stays loaded
    void cmdWeb_Click();    // the update-notes page of the maker's site
    void cmdEsci_Click();   // exit: other windows, internal database, support objects, end

    // The update-notes page the web choice opens: the site address + "/AggVor.shtm".
    static QString updateNotesAddress();

protected:
    bool event(QEvent* e) override;

private:
    frmVORSplash();
    void Form_Load();
    void Form_Activate();
    void unload();

    QLabel* m_picture = nullptr;
    QLabel* lblPgmVersione = nullptr;
    QLineEdit* txtWWW = nullptr;
    QToolButton* cmdOK = nullptr;
    QToolButton* cmdMutui = nullptr;
    QToolButton* cmdDB = nullptr;
    QToolButton* cmdWeb = nullptr;
    QToolButton* cmdEsci = nullptr;
    bool m_exiting = false;
    // The user went from the launcher to another window of the program (not a box): its
    // next activation is one the launcher answers.
    bool m_leftForAnotherWindow = false;

    static QPointer<frmVORSplash> s_instance;
};
