#pragma once

// The search of the account databases of a folder by their heading: every VOR_*.MDB
// of the folder is read once (database_scan.h) and listed with holder, bank, account
// number, branch, file name, movements and last booking date. The user narrows the
// list in the filter row, sorts by a heading click, groups by dragging headings into
// the grouping area, and chooses a row, whose file name goes back to the chooser.
// Nothing is written to any database.

#include "platform/workarea.h"

#include <QDialog>
#include <QString>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QToolButton;

namespace grid {
class DataGrid;
class FilterRow;
class GroupingArea;
class PagedView;
}  // namespace grid

class frmVORDBFind : public QDialog {
    Q_OBJECT

public:
    explicit frmVORDBFind(QWidget* parent = nullptr);
    ~frmVORDBFind() override;

    // ---- set by the caller before showing; File read after ----
    QString Disk;
    QString Path;
    QString File;  // the chosen file name as listed; empty without a choice

    // ---- for the tests ----
    grid::DataGrid* TDBGrid1() const { return m_grid; }
    grid::FilterRow* filterRow() const { return m_filters; }
    grid::GroupingArea* groupingArea() const { return m_grouping; }
    QToolButton* cmdOK() const { return m_cmdOK; }
    QCheckBox* Check1() const { return m_check1; }
    QLabel* Label1() const { return m_label1; }
    QLabel* Label3() const { return m_label3; }
    grid::PagedView* pagedView() const { return m_paged; }
    const std::shared_ptr<wa::WorkArea>& rstDataBase() const { return m_list; }
    bool busy() const { return m_busy; }

    // Runs the search now (the first showing runs it).
    void DB_Ricerca();
    void Tabella_Ordina(int col);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void filterChanged(int col);
    void FilterClear();
    void groupingChanged();
    void Check1_Click();
    void choose();

    QWidget* m_frame1 = nullptr;
    grid::DataGrid* m_grid = nullptr;
    grid::FilterRow* m_filters = nullptr;
    grid::GroupingArea* m_grouping = nullptr;
    QStackedWidget* m_views = nullptr;
    grid::PagedView* m_paged = nullptr;
    QToolButton* m_cmdOK = nullptr;
    QCheckBox* m_check1 = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_label3 = nullptr;
    QProgressBar* m_progress = nullptr;
    std::shared_ptr<wa::WorkArea> m_list;
    bool m_busy = false;
    bool m_searched = false;
    std::array<bool, 9> m_descending{};
    int m_lastSorted = 0;
};

namespace database {
// The search for the chooser: a modal search over the folder; the chosen file name.
QString searchDatabases(const QString& disk, const QString& path);
}  // namespace database
