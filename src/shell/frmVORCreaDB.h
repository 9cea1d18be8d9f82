#pragma once

// Creation of a new account database and editing of its heading.
//
// Operazione 0 creates: the code typed names the file "VOR_" + code + ".MDB" in the
// data folder, a copy of the template VOR_DW.MDB of the program folder, and the
// heading is written into its key store. Operazione 1 edits the heading of the
// database DB (name and extension, e.g. "VOR_ROSSI.MDB") of the data folder.
//
// The caller makes an instance, sets the public fields and shows it modal (exec());
// nothing is read back. An existing file is never overwritten, and the code may hold
// only letters, digits and "_", since it becomes part of a file name.
//
// Each input is checked when the focus leaves it for another control of the window
// (not for "&Esci"); a refused check puts the focus back.

#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>

namespace db {
class Connection;
}

namespace shell {
class FieldValidation;
}

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

class frmVORCreaDB : public QDialog {
    Q_OBJECT

public:
    explicit frmVORCreaDB(QWidget* parent = nullptr);
    ~frmVORCreaDB() override;

    // ---- set by the caller before showing ----
    std::int16_t Operazione = 0;  // 0 create, 1 edit the heading of DB
    QString DB;                   // file name with extension; set by the window in create mode

    // ---- the controls, for the callers' tests ----
    QLineEdit* txtCodice() const { return m_txtCodice; }
    QLineEdit* txtDescrizione() const { return m_txtDescrizione; }
    QLineEdit* txtFields(int index) const { return m_txtFields.at(static_cast<std::size_t>(index)); }
    QComboBox* cmbTipoConto() const { return m_cmbTipoConto; }
    QComboBox* cmbTipoRapporto() const { return m_cmbTipoRapporto; }
    QPushButton* Command1() const { return m_command1; }
    QPushButton* Command2() const { return m_command2; }
    QLabel* lblDBCount() const { return m_lblDBCount; }
    QFrame* fieldPanel() const { return m_panel; }
    QFrame* movementPanel() const { return m_movementPanel; }

    // True when the code may name a database file: 1 to 8 letters (A-Z), digits or "_".
    // Any other sign is refused: a separator or ".." in the code would create the file
    // outside the data folder.
    static bool codiceValido(const QString& code);

    // The heading proposed from the file name ("DataBase: " and the file) goes only over a
    // text the window put there itself (blank, an earlier proposal, a heading read from a
    // file): the name's check runs at every leave of the name, and a heading the user typed
    // would be lost to it. Selected when the box has the focus, so typing replaces it.
    static void proponiIntestazione(QLineEdit* box, const QString& db);
    // Upper-cases the heading as it is left; a typed heading stays known as typed.
    static bool intestazioneMaiuscola(QLineEdit* box);

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    void Form_Activate();
    void Command1_Click();
    void txtCodice_Change();

    // The check of one input control when the focus leaves it; false keeps the focus.
    bool validateControl(QWidget* control);
    bool txtCodice_Validate();
    bool txtDescrizione_Validate();
    bool txtFields_Validate(int index);

    void DB_Crea();
    bool Intestazione_Salva();
    // The heading's keys into an account database in one transaction; false after a
    // failure (the key store showed it), with nothing written.
    bool writeHeading(db::Connection& conn);
    void Intestazione_Carica();
    void TipiRapporto_Carica();
    // Shows the refusal of an existing file.
    void showExists(const QString& name);

    QFrame* m_panel = nullptr;
    QLineEdit* m_txtCodice = nullptr;
    QLineEdit* m_txtDescrizione = nullptr;
    std::array<QLineEdit*, 10> m_txtFields{};
    QComboBox* m_cmbTipoConto = nullptr;
    QComboBox* m_cmbTipoRapporto = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
    QWidget* m_indent = nullptr;
    QFrame* m_movementPanel = nullptr;
    QLabel* m_lblDBCount = nullptr;

    bool m_loaded = false;
    bool m_activate = false;  // the first showing gives the focus
    shell::FieldValidation* m_fields = nullptr;  // the checks when an input is left
};
