#pragma once

// The survey before a deletion of old movements: the account databases of the data
// folder that hold movements, each with its count, size and first and last booking and
// value dates. The database picked is handed to the deletion window. One instance is
// kept by the services window; every showing surveys the folder again.

#include "platform/workarea.h"

#include <QDialog>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;
namespace grid {
class DataGrid;
}

class frmVORMoviClear : public QDialog {
    Q_OBJECT

public:
    explicit frmVORMoviClear(QWidget* parent = nullptr);

    // For the tests.
    QToolButton* cmdCheck() const { return m_cmdCheck; }
    QLineEdit* Text2() const { return m_text2; }
    QLabel* lblDB() const { return m_lblDB; }
    grid::DataGrid* TDBGrid1() const { return m_grid; }
    const std::shared_ptr<wa::WorkArea>& rstDataBase() const { return m_list; }
    bool busy() const { return m_busy; }
    // Scans made since the window was created.
    int scans() const { return m_scans; }

    int exec() override;
    // Refused while the folder is surveyed.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void DB_Ricerca();
    void rowPicked();
    void cmdCheck_Click();
    void rowReadAgain(int row);

    QFrame* m_frame1 = nullptr;
    QToolButton* m_cmdCheck = nullptr;
    QProgressBar* m_progress = nullptr;
    QLineEdit* m_text2 = nullptr;
    QLabel* m_lblDB = nullptr;
    grid::DataGrid* m_grid = nullptr;
    std::shared_ptr<wa::WorkArea> m_list;
    bool m_busy = false;
    int m_scans = 0;
};
