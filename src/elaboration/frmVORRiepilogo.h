#pragma once

// The statement summary of an elaboration: creditor interest by rate period with the
// withholding tax, debtor interest by rate period, the CMS, the charges and the
// balance of competences. The user adjusts the CMS rates and the charges; the figures
// follow at once. One shared window beside the main window.

#include "elaboration/riepilogo.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
namespace grid {
class DataGrid;
}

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

    grid::DataGrid *TDBGridA = nullptr, *TDBGridD = nullptr;
    QLabel* lblDataX[3] = {};
    QLabel* lblNumeriX[3] = {};
    QLabel* lblInteresseX[3] = {};
    QLineEdit *txtCommissioneXSEF = nullptr, *txtCommissioneXSFF = nullptr;
    QLabel* lblDataS[3] = {};
    QLabel* lblInteresseS[3] = {};
    QLineEdit *txtNumeroOperazioni = nullptr, *txtImportoOperazioni = nullptr, *txtSpeseChiusura = nullptr;
    QLabel* lblDataR[6] = {};
    QLabel* lblInteressiC[6] = {};
    QLabel* lblInteressiD[6] = {};

    double dInteressiC = 0, dInteressiD = 0, dCommissioni = 0, dSpese = 0;

private:
    bool aliquota(QLineEdit* box);  // a rate typed: refused when negative
    QString m_formato;
    bool m_lire = false;
    vb::Date m_dataInizio, m_dataFine;
    std::shared_ptr<wa::WorkArea> m_c, m_d;
};
