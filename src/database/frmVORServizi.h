#pragma once

// The services window: a panel of picture buttons, each opening a tool modal over it,
// starting the remote-assistance program or handing over to the updater. The launcher
// stays loaded behind it, and closing it shows the launcher again. A tool that is not
// registered (window_registry.h) leaves its button disabled.

#include "shell/side_window.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <map>

class QFrame;
class QToolButton;

class frmVORServizi : public shell::SideWindow<QWidget> {
    Q_OBJECT

public:
    explicit frmVORServizi(QWidget* parent = nullptr);

    // Shows the single services window modeless and returns it.
    static QWidget* open() { return showOne<frmVORServizi>(); }

    // The button of that name (cmdCreaDB, Command1, ...), for the tests.
    QToolButton* button(const QString& name) const;

    // The folder the remote-assistance program is started from, given the program's
    // folder: the fixed development folder when that ends in "\PROJECT" (or "/PROJECT").
    static QString remoteFolder(const QString& programFolder);

private:
    QToolButton* addButton(int row, int column, const char* name, const QString& caption, const QString& tip);
    void Form_Load();
    void cmdCreaDB_Click();
    void Command1_Click();
    void cmdRemote_Click();
    // Opens the tool registered for the key modal over this window; shared ones keep
    // their one instance.
    void openTool(const char* key, bool shared);

    QFrame* m_frame = nullptr;
    std::map<QString, QToolButton*> m_buttons;
    std::map<QString, QPointer<QWidget>> m_sharedTools;
    QString m_dbName;  // DB_NAME as read at load
};
