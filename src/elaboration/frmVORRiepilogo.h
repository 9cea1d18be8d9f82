#pragma once

// The statement summary of an elaboration: creditor interest by rate period with the
// withholding tax, debtor interest by rate period, the CMS, the charges and the
// balance of competences. The user adjusts the CMS rates and the charges; the figures
// follow at once. One shared window beside the main window.

#include "elaboration/riepilogo.h"

#include <QWidget>

#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace grid {
class DataGrid;
}
namespace shell {
class FieldValidation;
}

namespace riepilogo {

// The heights of the window's frames, twips; the designed ones to start with.
struct Cornici {
    int creditore = 2745, debitore = 5115, cms = 1515, spese = 1545, bilancio = 2445, pulsanti = 915;
};

// Where the buttons go and how high the window is, twips. The left column holds the
// creditor and balance frames, the right one the debtor, CMS and charges frames: the
// buttons sit under the shorter column (the left one when both are equal) and the
// window is as high as the taller column, the buttons and 400 for its borders.
struct Disposizione {
    bool sottoSinistra = true;  // the buttons under the left column
    int pulsantiTop = 0;
    int altezza = 0;
};
Disposizione Disponi(const Cornici& c);

// A rate grid fitted to its rows: the height the heading, the rows and one spare row
// need; a frame taller than that shrinks round it (300 for its caption and border),
// otherwise grid and frame keep their heights and the grid scrolls.
struct Adattamento {
    int griglia = 0, cornice = 0;
};
Adattamento Adatta(int righe, int altezzaRiga, int altezzaTitoli, int griglia, int cornice);

}  // namespace riepilogo

class frmVORRiepilogo : public QWidget {
    Q_OBJECT

public:
    explicit frmVORRiepilogo(QWidget* parent = nullptr);

    std::shared_ptr<wa::WorkArea> rstTemp;      // a clone of the caller's day rows
    std::shared_ptr<wa::WorkArea> rstTotaliTipo; // the caller's per-type totals; may be null
    bool bFido = false;
    int div = 100;
    int TEl = 1;

    // Builds the summary from the rows set above (edits of a previous one go with it).
    void Costruisci(const std::vector<riepilogo::Condizione>& condizioni);
    void CMS_Totale();
    void Operazioni_Calcola();
    void Riepilogo_Mostra();
    void Stampa();
    // The check of an editable box as the focus leaves it: false keeps the focus there.
    bool Valida(QWidget* box);
    // Shows the per-type counts, or hides them and recounts the charged operations.
    void cmdOperazioni_Click();

    QGroupBox *Frame1 = nullptr, *Frame2 = nullptr, *Frame3 = nullptr, *Frame4 = nullptr, *Frame5 = nullptr;
    QWidget* Frame6 = nullptr;
    grid::DataGrid *TDBGridA = nullptr, *TDBGridD = nullptr, *TDBGrid1 = nullptr;
    QLabel* lblDataX[3] = {};
    QLabel* lblNumeriX[3] = {};
    QLabel* lblInteresseX[3] = {};
    QLineEdit *txtCommissioneXSEF = nullptr, *txtCommissioneXSFF = nullptr;
    QLabel* lblDataS[3] = {};
    QLabel* lblInteresseS[3] = {};
    QPushButton* cmdOperazioni = nullptr;
    QLineEdit *txtNumeroOperazioni = nullptr, *txtImportoOperazioni = nullptr, *txtSpeseChiusura = nullptr;
    QLabel* lblDataR[6] = {};
    QLabel* lblInteressiC[6] = {};
    QLabel* lblInteressiD[6] = {};
    QPushButton *cmdStampa = nullptr, *cmdChiudi = nullptr;

    double dInteressiC = 0, dInteressiD = 0, dCommissioni = 0, dSpese = 0;
    long long nOperazioni = 0;
    // The frames' heights as the last build left them, twips.
    const riepilogo::Cornici& cornici() const { return m_cornici; }

private:
    void disponi();  // places the frames and buttons and sizes the window
    void griglia1();  // the per-type grid bound and sized to its rows
    // The open account's credit lines, oldest first, in the currency shown; none when
    // they cannot be read.
    std::vector<riepilogo::Fido> fidiConto() const;
    QString m_formato;
    bool m_lire = false;
    vb::Date m_dataInizio, m_dataFine;
    std::shared_ptr<wa::WorkArea> m_c, m_d;
    riepilogo::Cornici m_cornici;
    shell::FieldValidation* m_campi = nullptr;
};
