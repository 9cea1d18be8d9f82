#pragma once

// The pending-update window: names the archive the main program downloaded, installs it
// on OK with its progress lines and result, clears the pending record and starts the
// main program again when it closes.

#include "updater/install.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmVORRuriridomento : public QDialog {
    Q_OBJECT

public:
    frmVORRuriridomento(const updater::Cartelle& cartelle, updater::Verifica verifica, QWidget* parent = nullptr);

    QString UpdateName;  // the archive without ".ZIP"
    QString UpdateDate;  // its date as recorded

    QLabel* Label1() const { return m_label1; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPlainTextEdit* txtMessage() const { return m_txtMessage; }
    bool installing() const { return m_installing; }

    // The registry key of the pending record.
    static const QString kUpdateKey;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Ruriridomento_Installa();

    updater::Cartelle m_cartelle;
    updater::Verifica m_verifica;
    QLabel* m_label1;
    QPushButton* m_cmdOK;
    QPlainTextEdit* m_txtMessage;
    bool m_titled = false;
    bool m_installing = false;
    bool m_ended = false;
};
