#pragma once

// The archive window: the account databases of the program folder's DATABASE, with
// holder, version, size and last movement; the ticked ones packed into one zip archive
// (database_archive.h), which can then be handed to the mail compose window. One
// instance is kept by the services window; every showing starts afresh.

#include "platform/focus_watch.h"
#include "platform/workarea.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;
namespace grid {
class DataGrid;
}

class frmVORDBCompatta : public QDialog {
    Q_OBJECT

public:
    explicit frmVORDBCompatta(QWidget* parent = nullptr);
    ~frmVORDBCompatta() override;

    int exec() override;
    void reject() override;

    // For the tests.
    QToolButton* cmdCompatta() const { return m_cmdCompatta; }
    QToolButton* cmdCompattaTutti() const { return m_cmdCompattaTutti; }
    QToolButton* cmdSfoglia() const { return m_cmdSfoglia; }
    QCheckBox* Check1() const { return m_check1; }
    QLineEdit* txtNomeFile() const { return m_txtNomeFile; }
    QProgressBar* ProgressBar1() const { return m_progress; }
    QLabel* Label(int index) const;
    const std::shared_ptr<wa::WorkArea>& rstDataBase() const { return m_list; }
    const QString& sElenco() const { return m_elenco; }
    const QString& sCartellaArchivio() const { return m_cartella; }
    void setCartellaArchivio(const QString& folder);
    // The user's tick of a row, as the grid reports it.
    void setTicked(int row, bool ticked);

    void DB_Ricerca();
    int DB_Compatta();
    // The folder the databases are listed and archived from: the program folder's DATABASE.
    static QString cartellaDatabase();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Load();
    void cmdCompattaTutti_Click();
    void cmdCompatta_Click();
    void cmdSfoglia_Click();
    void Archivio_Spedisci();
    void followTicks();
    void recount();
    void showTicked();
    void enableButtons();
    QString sNomeFile() const;

    QFrame* m_frame1 = nullptr;
    QToolButton* m_cmdCompatta = nullptr;
    QToolButton* m_cmdCompattaTutti = nullptr;
    QToolButton* m_cmdSfoglia = nullptr;
    QCheckBox* m_check1 = nullptr;
    QLineEdit* m_txtNomeFile = nullptr;
    QLabel* m_labels[8]{};
    QProgressBar* m_progress = nullptr;
    grid::DataGrid* m_grid = nullptr;
    std::shared_ptr<wa::WorkArea> m_list;
    int m_nDataBase = 0;
    int m_nSelezionati = 0;
    double m_nDimensioneSel = 0;
    std::vector<bool> m_counted;  // the rows the two counters hold, by list position
    QString m_cartella;
    QString m_elenco;
    bool m_busy = false;
    bool m_scanQueued = false;
    focuswatch::Watch m_focusWatch;  // the highlight rule, stopped before the widgets go
};
