#pragma once

// The calculator of the yearly rate a mortgage applies: from the amount lent, the number
// and frequency of the instalments and the instalment charged, the search of
// mortgage::solver finds the nominal rate of a French plan with that instalment.
//
// It reads and writes nothing but its own fields, whose texts as shown are what the
// search reads. While a search runs, the inputs, the currency options and "&Calcola"
// are disabled; closing the window ends the search first.

#include <QDialog>

#include <array>

class QColor;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace shell {
class FieldValidation;
}

class frmZELCalcolaTasso : public QDialog {
    Q_OBJECT

public:
    explicit frmZELCalcolaTasso(QWidget* parent = nullptr);
    ~frmZELCalcolaTasso() override;

    // ---- the controls, for the tests ----
    QLineEdit* txtFields(int index) const { return m_txtFields.at(static_cast<std::size_t>(index)); }
    QComboBox* cmbFrequenza() const { return m_cmbFrequenza; }
    QRadioButton* Option1(int index) const { return m_option1.at(static_cast<std::size_t>(index)); }
    QFrame* Frame2() const { return m_frame2; }
    QPushButton* cmdCalcola() const { return m_cmdCalcola; }
    QPushButton* cmdEsci() const { return m_cmdEsci; }
    QProgressBar* ProgressBar1() const { return m_progress; }
    bool searching() const { return m_searching; }

    // The check a field runs when the focus leaves it (tests call it as the focus
    // would); false keeps the focus there.
    bool validateControl(QWidget* control);

    // The search, as "&Calcola" runs it.
    void cmdCalcola_Click();

    // The colours of the result fields.
    static const QColor& okColour();
    static const QColor& failColour();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void buildControls();
    void Form_Load();
    void Option1_Click();
    bool checkField(int index);
    void setSearching(bool on);
    void showTolerance();
    QString amountMask() const;
    int amountDecimals() const;
    void paint(QLineEdit* field, const QColor& colour);

    QFrame* m_frame2 = nullptr;
    std::array<QLineEdit*, 10> m_txtFields{};
    QComboBox* m_cmbFrequenza = nullptr;
    std::array<QRadioButton*, 2> m_option1{};
    QPushButton* m_cmdCalcola = nullptr;
    QPushButton* m_cmdEsci = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_lblIterazioni = nullptr;
    shell::FieldValidation* m_fields = nullptr;

    bool m_loaded = false;
    bool m_searching = false;
    bool m_stop = false;       // the window closes: the search ends at its next step
    bool m_switching = false;  // the options are set from code
    bool m_lire = false;       // the currency the amount fields are shown in
    bool m_unloaded = false;
};
