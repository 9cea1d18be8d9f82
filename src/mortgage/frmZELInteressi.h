#pragma once

// The Euribor series a variable-rate mortgage follows (one, three or six months), shown
// read only as the list of its rate changes by date, and printed.
//
// The opener sets Elaborazione (the entry of the series list, -1 for none) and shows
// the window modal; every activation selects that entry again and reads its series.
// "IRS +" has no series: choosing it reads the series chosen before again.

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

namespace grid {
class DataGrid;
}
namespace wa {
class WorkArea;
}

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

class frmZELInteressi : public QDialog {
    Q_OBJECT

public:
    explicit frmZELInteressi(QWidget* parent = nullptr);
    ~frmZELInteressi() override;

    std::int16_t Elaborazione = -1;

    // Prints the series shown; always false.
    bool Stampa();

    QComboBox* cmbTipoMutuo() const { return m_cmbTipoMutuo; }
    QLabel* Label1() const { return m_label1; }
    QPushButton* cmdStampa() const { return m_cmdStampa; }
    grid::DataGrid* TDBGrid1() const { return m_grid; }
    long headerId() const { return m_headerId; }

    // Selects the entry at Elaborazione and reads its series (each activation does).
    void Form_Activate();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    void fitColumns();
    void cmbTipoMutuo_Click();
    bool SerieTassi_Leggi();

    QFrame* m_frame = nullptr;
    int m_gridWidth = 0;  // the grid's and its frame's, as its columns need
    QComboBox* m_cmbTipoMutuo = nullptr;
    QLabel* m_label1 = nullptr;
    QPushButton* m_cmdStampa = nullptr;
    grid::DataGrid* m_grid = nullptr;
    std::shared_ptr<wa::WorkArea> m_serie;
    QString m_codice;   // the series chosen last
    long m_headerId = 0;  // TIN_ID of the header read last: the print's selection
    bool m_unloaded = false;
    bool m_backFromBox = false;  // left for a box since the last activation
    bool m_activationQueued = false;
};
