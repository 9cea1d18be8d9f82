#pragma once

// The merge window: the account databases of the data folder that hold movements,
// the destination chosen in any folder and bound by its full path, and the merge of
// the ticked ones into it (movement_merge.h), with a status lamp per database.

#include "platform/workarea.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;
namespace grid {
class DataGrid;
}

class frmVORDBJoin : public QDialog {
    Q_OBJECT

public:
    explicit frmVORDBJoin(QWidget* parent = nullptr);
    ~frmVORDBJoin() override;

    // For the tests.
    QToolButton* cmdApriDB() const { return m_cmdApriDB; }
    QToolButton* cmdCheck() const { return m_cmdCheck; }
    QCheckBox* Check1() const { return m_check1; }
    QLineEdit* Text1() const { return m_text1; }
    QLineEdit* Text2() const { return m_text2; }
    QLabel* lblDB() const { return m_lblDB; }
    QFrame* frame1() const { return m_frame1; }
    QProgressBar* ProgressBar1() const { return m_progress1; }
    QProgressBar* ProgressBar2() const { return m_progress2; }
    grid::DataGrid* TDBGrid1() const { return m_grid; }
    const std::shared_ptr<wa::WorkArea>& rstDataBase() const { return m_list; }
    // The user's tick of a row, as the grid reports it.
    void setTicked(int row, bool ticked);

    void DB_Ricerca();
    // Chooses and checks the destination; true when one is bound.
    bool Movimenti_DBOpen();
    void DB_Unisci();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ticksChanged();
    void destinazioneRilegge();  // the destination's row read again from its file
    void enableMerge();

    QFrame* m_frame1 = nullptr;
    QToolButton* m_cmdApriDB = nullptr;
    QToolButton* m_cmdCheck = nullptr;
    QCheckBox* m_check1 = nullptr;
    QLineEdit* m_text1 = nullptr;
    QLineEdit* m_text2 = nullptr;
    QProgressBar* m_progress1 = nullptr;
    QProgressBar* m_progress2 = nullptr;
    QLabel* m_lblDB = nullptr;
    grid::DataGrid* m_grid = nullptr;
    std::shared_ptr<wa::WorkArea> m_list;
    QString m_destination;  // full path of the bound destination
    int m_ticked = 0;
    bool m_scanned = false;
    bool m_busy = false;
};
