#pragma once

// The editor of the firm's letterhead (reports/letterhead_store.h): name, address,
// postcode and town, tax code, VAT number and whether printouts carry it. Made new by
// the services window, shown modally; it sets and reads nothing of its caller.

#include "reports/letterhead_store.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace shell {
class FieldValidation;
}

class frmVORIntestazioneStudio : public QDialog {
    Q_OBJECT

public:
    explicit frmVORIntestazioneStudio(QWidget* parent = nullptr);
    ~frmVORIntestazioneStudio() override;

    // ---- the controls, for the tests ----
    QLineEdit* txtDescrizione() const { return m_txtDescrizione; }
    QLineEdit* txtFields(int index) const { return m_txtFields.at(static_cast<std::size_t>(index)); }
    QCheckBox* Check1() const { return m_check1; }
    QPushButton* Command1() const { return m_command1; }
    QPushButton* Command2() const { return m_command2; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The letterhead as the fields show it.
    reports::Letterhead shown() const;
    void IntestazioneStudio_Carica();
    void IntestazioneStudio_Salva();
    bool validateField(QWidget* field);

    QLineEdit* m_txtDescrizione = nullptr;
    std::array<QLineEdit*, 5> m_txtFields{};
    QCheckBox* m_check1 = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
    shell::FieldValidation* m_fields = nullptr;
};
