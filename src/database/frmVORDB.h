#pragma once

// The database check window: every account database of the data folder with its
// holder, structure version, a status lamp, its movements and last booking date, and
// a total row. The ticked ones can be aligned to the current structure and checked
// (database_check.h); the box beside the buttons sets the force-upgrade flag for the
// next start.

#include "platform/workarea.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QProgressBar;
class QToolButton;
namespace grid {
class DataGrid;
}

class frmVORDB : public QDialog {
    Q_OBJECT

public:
    explicit frmVORDB(QWidget* parent = nullptr);

    // For the tests.
    QToolButton* cmdCheck() const { return m_cmdCheck; }
    QToolButton* cmdAllinea() const { return m_cmdAllinea; }
    QToolButton* cmdRurirido() const { return m_cmdRurirido; }
    QCheckBox* Check1() const { return m_check1; }
    QLabel* lblVersione() const { return m_lblVersione; }
    QProgressBar* ProgressBar1() const { return m_progress; }
    grid::DataGrid* TDBGrid1() const { return m_grid; }
    const std::shared_ptr<wa::WorkArea>& rstDataBase() const { return m_list; }
    // The tip of a cell of that column.
    static QString columnTip(int column);

    void DB_Ricerca();
    void DB_Allinea();
    void DB_Controlla();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

public:
    void reject() override;

private:
    void Check1_Click();
    void busy(bool on, int rows);
    void endAfterFailure(const QString& text);

    QFrame* m_frame = nullptr;
    QToolButton* m_cmdCheck = nullptr;
    QToolButton* m_cmdAllinea = nullptr;
    QToolButton* m_cmdRurirido = nullptr;
    QCheckBox* m_check1 = nullptr;
    QLabel* m_lblVersione = nullptr;
    QProgressBar* m_progress = nullptr;
    grid::DataGrid* m_grid = nullptr;
    std::shared_ptr<wa::WorkArea> m_list;
};
