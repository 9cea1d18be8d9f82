#pragma once

// The editor of the titles and annex numbers of every printout slot of the open
// account database (reports/title_slots_store.h): 30 rows, coloured by their group.
// Made new by the print choosers' "&Impostazioni", shown modally; the caller reloads
// its options from the title tables after it closes.

#include "reports/title_slots_store.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

namespace shell {
class FieldValidation;
}

class frmVORTuttiTabulatiSet : public QDialog {
    Q_OBJECT

public:
    explicit frmVORTuttiTabulatiSet(QWidget* parent = nullptr);
    ~frmVORTuttiTabulatiSet() override;

    QLineEdit* txtOption(int i) const { return m_title.at(static_cast<std::size_t>(i)); }
    QLineEdit* txtAllegato(int i) const { return m_number.at(static_cast<std::size_t>(i)); }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdStandard() const { return m_cmdStandard; }
    bool bTitoliModificati = false;
    bool bTitoliStandard = false;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool closingAllowed();
    void Titoli_Mostra(bool standard);
    bool Titoli_Memorizza(const std::optional<QString>& mode);
    bool Allegati_Verifica();
    std::vector<reports::TitleRow> rows() const;
    void cmdOK_Click();

    std::array<QLineEdit*, 30> m_title{};
    std::array<QLineEdit*, 30> m_number{};
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdStandard = nullptr;
    shell::FieldValidation* m_fields = nullptr;
    bool m_filling = false;
    bool m_closing = false;
};
