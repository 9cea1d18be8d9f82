#pragma once

// Picks one of the formats of an annex: the rows of the annex catalogue of one
// application that share the format group of the row the opener names. The opener
// sets Applicazione and Selezionato, shows the dialog modally and, when bModificato
// is true afterwards, records Selezionato as the chosen format.

#include <QDialog>
#include <QString>

#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

class frmVORAllegatiFormatSet : public QDialog {
    Q_OBJECT

public:
    explicit frmVORAllegatiFormatSet(QWidget* parent = nullptr);

    QString Applicazione;
    long Selezionato = 0;      // ALL_ID: the format shown on entry, the one picked on exit
    bool bModificato = false;  // closed with "&Imposta"

    // The four options, for tests and the layout: caption, tag (ALL_ID) and state.
    QRadioButton* option(int k) const { return Option1[static_cast<std::size_t>(k)]; }
    QPushButton* okButton() const { return cmdOK; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Formati_Mostra();
    void Option1_Click(int k);

    QFrame* frame;
    QLabel* lblTitolo;
    QLabel* lblN;  // colours of an option not picked
    QLabel* lblS;  // colours of the picked option
    std::array<QRadioButton*, 4> Option1{};
    QPushButton* cmdOK;
    int m_evidenziato = 0;
    bool m_loaded = false;
};
