#pragma once

// The mailbox window: signs on to the mail account, fetches INBOX (unread, all, or the
// messages whose subject begins with "VOR"), lists them in a grid sortable by any column,
// opens one in the message reader and starts a new message. Closing it signs off.

#include "platform/mail.h"

#include <QDialog>

#include <array>
#include <vector>

namespace shell {
class HourglassSwitch;
}

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QStandardItemModel;
class QStatusBar;
class QTableView;
class QToolBar;
class QToolButton;

class frmVORMail : public QDialog {
    Q_OBJECT

public:
    explicit frmVORMail(QWidget* parent = nullptr);
    ~frmVORMail() override;

    bool Sessione_Apri();
    void Sessione_Chiudi();
    // Each false after its box.
    bool Posta_RecuperaNonLetti();
    bool Posta_RecuperaTutti();
    void Lista_Carica(const QString& filtro);
    void Colonna_Ordina(int colonna);
    void Messaggio_Apri();
    void Messaggio_Nuovo();
    void tbrMail_ButtonClick(const QString& key);
    void tbrMail_ButtonMenuClick(const QString& key);

    bool signedOn() const { return m_newSession; }
    const mail::Account& account() const { return m_account; }
    // The toolbar button and the drop-down item of that key.
    QToolButton* button(const QString& key) const;
    QAction* buttonMenu(const QString& key) const;

    // Columns of the grid.
    enum Column { ID, Read, Attach, DateReceived, From, Subject, ColumnCount };

    QToolBar* tbrMail;
    QTableView* grdMess;
    QStandardItemModel* rsMessaggi;
    QProgressBar* ProgressBar1;
    QStatusBar* sbrMapi;
    QLabel* panelSessID;
    QLabel* panelMsgCnt;
    QMenu* mnuTools;
    QAction* mnuExit;
    QAction* mnuLogOn;
    QAction* mnuLogOff;
    QAction* mnuCheck;
    QAction* mnuCheck1;
    QAction* mnuAddress;
    QAction* mnuNuovo;

    // Closing, Exit and Esc alike sign off first.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool fetch(bool unreadOnly);
    bool reportFailure(const mail::Result& r);
    void Comandi_Inverti();
    void Lista_Svuota();
    void Lista_Riempi(const QString& filtro);
    void setRead(int row);

    bool m_newSession = false;
    bool m_busy = false;  // the grid is being filled: opening a message waits
    int m_sessionId = 0;
    mail::Account m_account;
    std::vector<mail::Summary> m_fetched;
    std::array<bool, ColumnCount> m_descending{};
    // The pointer of the drop-down command running: its failure box comes with the normal pointer.
    shell::HourglassSwitch* m_menuPointer = nullptr;
};

namespace posta {
// Shows a mailbox window modally over parent.
void showMailbox(QWidget* parent);
}  // namespace posta
