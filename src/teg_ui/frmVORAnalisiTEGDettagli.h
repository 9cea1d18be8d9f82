#pragma once

// "VOR - Analisi Dettaglio Numeri": the numbers, days and average amounts of the four
// passes of a TEG analysis, with the effect of the value days on the numbers. Reads no
// database; the opener sets the fields and the window fills its boxes at each activation.

#include "teg/analysis.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

namespace tegui {

// An average debit amount as the window shows it: the debit numbers (rounded to the
// currency's decimals first when `numeriArrotondati`) over the debit days, rounded,
// without sign; 0 without debit days.
double importoMedioDebito(double numeriD, long giorniD, bool lire, bool numeriArrotondati);

// The window's four average debit amounts of a run, in the currency given: all
// movements (B) and those without competences (T), by value date (V) and booking date (C).
struct ImportiMedi {
    double BV = 0, TV = 0, BC = 0, TC = 0;
};
ImportiMedi importiMediDebito(const teg::AnalysisResults& r, bool lire);

}  // namespace tegui

class frmVORAnalisiTEGDettagli : public QDialog {
    Q_OBJECT

public:
    explicit frmVORAnalisiTEGDettagli(QWidget* parent = nullptr);

    bool bValuta = false;  // Lire
    QString VALFormat, TABFormat;
    double tNumeriDLDC = 0, tNumeriCLDC = 0, tNumeriDEDC = 0, tNumeriCEDC = 0;
    double tNumeriDLDV = 0, tNumeriCLDV = 0, tNumeriDEDV = 0, tNumeriCEDV = 0;
    double tTMNumeriDLDC = 0, tTMNumeriCLDC = 0, tTMNumeriDEDC = 0, tTMNumeriCEDC = 0;
    double tNumeriDLBDV = 0, tNumeriCLBDV = 0, tNumeriDEBDV = 0, tNumeriCEBDV = 0;
    long tGiorniDDC = 0, tGiorniCDC = 0, tGiorniDDV = 0, tGiorniCDV = 0, tTMGiorniDDC = 0, tTMGiorniCDC = 0;
    long tGiorniDBDV = 0, tGiorniCBDV = 0;

    // The four groups of a run: booking date and value date without competences, all
    // movements by booking date and by value date.
    void setTotals(const teg::AnalysisResults& r);

    // Boxes of a block (1 to 4): numbers, days and averages, each Debito, Credito, Totale.
    struct Block {
        std::array<QLineEdit*, 3> numeri, giorni, medio;
    };
    std::array<Block, 4> blocks;
    QLineEdit *txtRDebitoTutti, *txtRCreditoTutti, *txtRDebitoAIN, *txtRCreditoAIN;

    // Fills every box from the fields.
    void Form_Activate();

    // The run the figures come from: its charts open from "&Grafici" (disabled without it
    // or without the chart window).
    const teg::AnalysisResults* results = nullptr;
    QPushButton* cmdGrafici = nullptr;

protected:
    bool event(QEvent* e) override;
};
