#pragma once

// The limits of a movement listing: period (preset to the account's first and last
// booking date), date basis, compact listing and, by listing, the movement types to
// leave out or the reasons to include. The caller sets nStampa (0 by type, 1 by reason,
// 2 complex-movement detail), shows it modally and reads the public fields when ok.
//
// "&OK" prepares what the listing's template reads, each preparation in one
// transaction that first empties its table: the rows in availability-date order
// (by type, availability date) and VOR_CausaliPrint (by reason). A failed preparation
// shows its box and keeps the dialog open with ok False, so nothing stale is printed.

#include "platform/vb.h"

#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QGroupBox;
class QProgressBar;
class QPushButton;
namespace datepicker {
class DTPicker;
}
namespace grid {
class DataGrid;
}
namespace wa {
class WorkArea;
}
namespace shell {
class OptionButtons;
}

class frmVORMoviStampa : public QDialog {
    Q_OBJECT

public:
    explicit frmVORMoviStampa(QWidget* parent = nullptr);
    ~frmVORMoviStampa() override;

    short nStampa = 0;  // set before showing
    bool ok = false;
    vb::Date di, df;
    QString sTipo = QStringLiteral(" ");
    short nTipo = 0;      // 0 booking, 1 value, 2 availability date
    short nCompatto = 0;  // -1 when "Tabulato Compatto" is ticked

    // For tests and the layout.
    datepicker::DTPicker* picker(int k) const { return DTPicker1[k]; }
    QPushButton* okButton() const { return cmdOK; }
    shell::OptionButtons* options() const { return Option1; }
    QCheckBox* compactBox() const { return Check1; }
    grid::DataGrid* typeGrid() const { return TDBGrid1; }
    grid::DataGrid* reasonGrid() const { return TDBGrid2; }
    QGroupBox* typeFrame() const { return Frame4; }
    QGroupBox* reasonFrame() const { return Frame2; }
    wa::WorkArea* list() const { return m_list.get(); }

    // Loads the layout of nStampa (done at the first show).
    void Form_Load();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void cmdOK_Click();
    void dateChiuse();

    QGroupBox* Frame1;
    datepicker::DTPicker* DTPicker1[2];
    shell::OptionButtons* Option1;
    QCheckBox* Check1;
    QProgressBar* ProgressBar1;
    QPushButton* cmdOK;
    QGroupBox* Frame4;
    grid::DataGrid* TDBGrid1;
    QGroupBox* Frame2;
    grid::DataGrid* TDBGrid2;
    std::shared_ptr<wa::WorkArea> m_list;
    bool m_loaded = false;
};
