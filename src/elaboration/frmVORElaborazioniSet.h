#pragma once

// "VOR - Parametri di Elaborazione": the period, the date basis, the divisor, the
// options and the movement types left out of an interest elaboration. It loads the
// stored settings (writing the defaults of the missing ones); "Applica" stores them,
// puts them into the shared options and extracts the period's movements into the
// caller's results. "Annulla" stores nothing and extracts nothing; the shared options
// keep what the load and the clicks gave them (the runs read the window's own copy).
//
//   frmVORElaborazioniSet dlg(results, parent);
//   dlg.nComputeMode = 1;
//   dlg.exec();
//   if (dlg.bOk) ...  // dlg.options() are the settings applied

#include "elaboration/impostazioni.h"
#include "engine/options.h"
#include "engine/results.h"
#include "platform/workarea.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace datepicker {
class DTPicker;
}
namespace grid {
class DataGrid;
}

class frmVORElaborazioniSet : public QDialog {
    Q_OBJECT

public:
    explicit frmVORElaborazioniSet(engine::EngineResults& results, QWidget* parent = nullptr);
    ~frmVORElaborazioniSet() override;

    bool bOk = false;
    int nComputeMode = 0;

    // The options "Applica" set (the shared options hold the same).
    const engine::ElaborationOptions& options() const { return m_options; }
    // Whether "Applica" ran (it stores the settings, extracting or not): false after "Annulla"
    // or the close box, which store and extract nothing.
    bool applicato() const { return m_applicato; }

    // ---- controls ----
    std::array<QRadioButton*, 2> Option1{};  // value date, booking date
    std::array<QRadioButton*, 4> Option2{};  // divisor 1, 10, 100, 1000
    QCheckBox *Check1 = nullptr, *Check2 = nullptr, *Check3 = nullptr, *Check4 = nullptr, *Check5 = nullptr,
              *Check6 = nullptr, *chkAnnoStandard = nullptr;
    std::array<datepicker::DTPicker*, 2> DTPicker1{};
    // UpDown1(i): [0] up, [1] down; 4, 0, 1 day, month, year of the start, 5, 2, 3 of the end.
    std::array<std::array<QToolButton*, 2>, 6> UpDown1{};
    QPushButton *cmdReset = nullptr, *cmdOK = nullptr, *cmdEsci = nullptr;
    QLabel* lblRecords = nullptr;
    grid::DataGrid* TDBGrid1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    const std::shared_ptr<wa::WorkArea>& tipi() const { return m_tipi; }

    void cmdOK_Click();
    void cmdEsci_Click();
    void cmdReset_Click();
    void spin(int index, int verso);  // a spinner's step

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void Form_Load();
    void Form_Activate();
    void applicaRule();
    void tipoChanged();

    engine::EngineResults& m_results;
    engine::ElaborationOptions m_options;
    std::shared_ptr<wa::WorkArea> m_tipi;
    bool m_activated = false;
    bool m_extracting = false;
    bool m_applicato = false;
};
