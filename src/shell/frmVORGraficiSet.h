#pragma once

// The chart settings dialog: legend, line style, thickness and colour of each curve of
// one chart, written straight into the chart settings table of the shared state as
// the user picks them (no Cancel: closing by the close box keeps the changes).
//
//   frmVORGraficiSet dialog(this);
//   dialog.nGrafico = 1;          // a chart number the window has registered
//   dialog.exec();
//   if (dialog.bModificato) ...   // closed with OK

#include <QDialog>

#include <array>
#include <cstdint>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QValidator;

namespace shell {
class FieldValidation;
}

class frmVORGraficiSet : public QDialog {
public:
    explicit frmVORGraficiSet(QWidget* parent = nullptr);

    // ---- public fields ----
    std::int16_t nGrafico = 0;  // set before showing
    bool bModificato = false;   // true once closed with OK

    // ---- controls ----
    QComboBox* cmbCurva = nullptr;
    QPushButton* cmdOK = nullptr;
    QLabel* lblLegenda = nullptr;
    QLineEdit* txtLegenda = nullptr;
    std::array<QRadioButton*, 5> Option1{};      // line style options
    std::array<QRadioButton*, 5> Option2{};      // thickness options
    std::array<QAbstractButton*, 28> Option3{};  // the palette

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void cmbCurva_Click();
    void storeStyle(int option);
    void storeThickness(int option);
    void storeColour(int button);
    void storeLegend(const QString& text);
    // The curve being edited; -1 when none.
    int curve() const;

    shell::FieldValidation* m_fields = nullptr;
    QValidator* m_legendLimit = nullptr;
    bool m_loaded = false;
    bool m_active = false;   // the first activation is past: choices are stored
    bool m_showing = false;  // the controls are being set from the table
};
