#pragma once

// Creation of a mortgage database and editing of its heading and parameters.
//
// Operazione 0 creates: the name typed gives the file "ZEL_" + name + ".MDB" in the
// mortgage folder, a copy of the template ZEL_DW.MDB of the program folder holding the
// parameter record; the file appears only complete, and an existing one is never
// replaced. Operazione 1 edits the record of the database DB (e.g. "ZEL_CASA01.MDB")
// that the mortgage main window holds open, in whatever folder it was opened from;
// each save rewrites every key, all or none.
//
// The caller makes an instance, sets the public fields and shows it modal (exec()).
// While it is loaded the data folder points to the mortgage folder; the unload puts it
// back, clears bMutuoParametri and refreshes the mortgage main window when loaded.
//
// Each input is checked when the focus leaves it for another control of the window
// (not for "&Esci" or "&Piano Ammortamento", though a date left for the plan is checked
// before it opens); a refused check puts the focus back.

#include "platform/focus_watch.h"
#include "mortgage/parameters.h"
#include "shell/service.h"

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

namespace datepicker {
class DTPicker;
}
namespace db {
class Connection;
}
namespace shell {
class FieldValidation;
}

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class frmZELCreaDB : public QDialog {
    Q_OBJECT
    // The mortgage main window's opening sets them by name.
    Q_PROPERTY(qint16 Operazione MEMBER Operazione)
    Q_PROPERTY(QString DB MEMBER DB)

public:
    // What the amortisation plan window is given, from the fields as they stand.
    struct PlanInputs {
        double Capitale = 0;
        double Interesse = 0;
        int Mesi = 0;
        int Frequenza = 0;
        vb::Date DataAccensione;
        vb::Date DataIScadenza;
        int Durata = 0;
        int TabellaTassi = 0;
        QString sTipoTasso;
        int RateIniziali = 0;
        int TipoRateIniziali = 0;
        QString sTipoRateIniziali;
        int TabellaTassiIniziale = 0;
        double InteresseIniziale = 0;
        QString sTipoTassoIniziale;
        int Operazione = 0;
        bool bValuta = false;  // Lire
    };
    // Shows the plan window modal over parent; "&Piano Ammortamento" stays off until
    // it is provided.
    static inline shell::Service<void(QWidget* parent, const PlanInputs&)> openPlan;

    explicit frmZELCreaDB(QWidget* parent = nullptr);
    ~frmZELCreaDB() override;

    // ---- set by the caller before showing ----
    std::int16_t Operazione = 0;  // 0 create, 1 edit DB
    QString DB;                   // file name with extension; set by the window in create mode

    // ---- the controls, for the tests ----
    QLineEdit* txtCodice() const { return m_txtCodice; }
    QLineEdit* txtDescrizione() const { return m_txtDescrizione; }
    QLineEdit* txtFields(int index) const { return m_txtFields.at(static_cast<std::size_t>(index)); }
    QLabel* lblFields(int index) const { return m_lblFields.at(static_cast<std::size_t>(index)); }
    QRadioButton* Option1(int index) const { return m_option1.at(static_cast<std::size_t>(index)); }
    QRadioButton* Option2(int index) const { return m_option2.at(static_cast<std::size_t>(index)); }
    datepicker::DTPicker* DTPicker1() const { return m_picker1; }
    datepicker::DTPicker* DTPicker2() const { return m_picker2; }
    QComboBox* cmbFrequenza() const { return m_cmbFrequenza; }
    QComboBox* cmbTipoMutuo() const { return m_cmbTipoMutuo; }
    QComboBox* cmbRateIniziali() const { return m_cmbRateIniziali; }
    QComboBox* cmbTipoTassoIniziale() const { return m_cmbTipoTassoIniziale; }
    QToolButton* cmdInteressi(int index) const { return m_cmdInteressi.at(static_cast<std::size_t>(index)); }
    QPushButton* Command1() const { return m_command1; }
    QPushButton* Command2() const { return m_command2; }
    QPushButton* cmdPiano() const { return m_cmdPiano; }
    QLabel* lblImportoMutuo() const { return m_lblImportoMutuo; }
    QLabel* lblRateMutuo() const { return m_lblRateMutuo; }
    QLabel* lblDataMutuo() const { return m_lblDataMutuo; }

    // The checks a control runs when the focus leaves it (tests call them as the focus
    // would); false keeps the focus there.
    bool validateControl(QWidget* control);

    // The record the fields hold now.
    mortgage::Parameters parameters() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void placeControls();
    void Form_Load();
    void Form_Activate();
    void Form_Unload();

    void Command1_Click();
    bool Parametri_Scrivi();
    void Parametri_Leggi();
    void DataBase_Crea();

    bool txtFields_Validate(int index);
    void txtCodice_Change();
    bool txtCodice_Validate();
    bool txtDescrizione_Validate();
    void cmbFrequenza_Validate();
    void cmbTipoMutuo_Click();
    bool DTPicker1_Validate();
    bool DTPicker2_Validate();
    void Option1_Click();
    void cmdInteressi_Click(int index);
    void reactivated();
    void cmdPiano_Click();

    void warn(const QString& message);
    bool confirm(const QString& message);
    // The amount mask of the currency chosen.
    QString currencyMask() const;
    void setLire(bool lire);
    void updatePlanButton();
    // The name's refusal box.
    void showInvalidName(const QString& code);
    void showExists(const QString& name);

    QFrame* m_frame = nullptr;
    QLabel* m_lblCodice = nullptr;
    QLineEdit* m_txtCodice = nullptr;
    QLineEdit* m_txtDescrizione = nullptr;
    std::array<QLineEdit*, 22> m_txtFields{};
    std::array<QLabel*, 22> m_lblFields{};
    std::array<QRadioButton*, 2> m_option1{};
    std::array<QRadioButton*, 2> m_option2{};
    datepicker::DTPicker* m_picker1 = nullptr;
    datepicker::DTPicker* m_picker2 = nullptr;
    QComboBox* m_cmbFrequenza = nullptr;
    QComboBox* m_cmbTipoMutuo = nullptr;
    QComboBox* m_cmbRateIniziali = nullptr;
    QComboBox* m_cmbTipoTassoIniziale = nullptr;
    std::array<QToolButton*, 2> m_cmdInteressi{};
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
    QPushButton* m_cmdPiano = nullptr;
    QLabel* m_lblImportoMutuo = nullptr;
    QLabel* m_lblRateMutuo = nullptr;
    QLabel* m_lblDataMutuo = nullptr;

    QString m_sPathDatiSalvato;
    QString m_sCartellaDB;  // the folder of DB, read and written
    bool m_bCaricamento = false;
    int m_nDecimaliLire = 0;
    bool m_pianoAbilitato = false;  // a valid rate or the stored record was read
    bool m_loaded = false;
    bool m_unloaded = false;
    shell::FieldValidation* m_fields = nullptr;
    focuswatch::Watch m_focusWatch;  // the highlight rule, stopped before the widgets go
};
