#pragma once

// The editor of the annex numbers and titles of one application (the annex catalogue,
// reports/annex_titles_store.h): one row per annex, in four sections, with a button
// that opens the format chooser of an annex of several formats. Made new by the print
// choosers' "&Impostazioni" with Applicazione set, shown modally; the caller reloads
// its annex options after it closes.

#include "reports/annex_titles_store.h"

#include <QDialog>
#include <QString>

#include <array>
#include <vector>

class QLineEdit;
class QPushButton;

namespace shell {
class FieldValidation;
}

class frmVORAllegatiSet : public QDialog {
    Q_OBJECT

public:
    explicit frmVORAllegatiSet(QWidget* parent = nullptr);
    ~frmVORAllegatiSet() override;

    QString Applicazione;

    QPushButton* cmdDettaglio(int i) const { return m_button.at(static_cast<std::size_t>(i)); }
    QLineEdit* txtOption(int i) const { return m_title.at(static_cast<std::size_t>(i)); }
    QLineEdit* txtAllegato(int i) const { return m_number.at(static_cast<std::size_t>(i)); }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdStandard() const { return m_cmdStandard; }
    long long rowId(int i) const { return m_ids.at(static_cast<std::size_t>(i)); }
    bool bTitoliModificati = false;

    // Records the format chosen for row i (the chooser's Selezionato), at once.
    void Formato_Imposta(int i, long long chosenId);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool closingAllowed();
    void Titoli_Mostra(bool standard);
    bool Titoli_Memorizza();
    bool Allegati_Verifica();
    void cmdDettaglio_Click(int i);
    void narrowTo(std::size_t filled);

    std::array<QPushButton*, 30> m_button{};
    std::array<QLineEdit*, 30> m_title{};
    std::array<QLineEdit*, 30> m_number{};
    std::array<long long, 30> m_ids{};
    std::array<QString, 30> m_previousTitles;
    std::array<QString, 30> m_previousNumbers;
    std::vector<QWidget*> m_rightColumn;  // rows 15-29, their headings and the note
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdStandard = nullptr;
    shell::FieldValidation* m_fields = nullptr;
    bool m_loaded = false;
    bool m_filling = false;
};
