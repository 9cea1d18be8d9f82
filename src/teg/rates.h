#pragma once

// The rates stage of a TEG run: the average overdrafts, the bank's effective rate
// (TEB) and the TEG of the debit interest and of each charge, on the debit numbers by
// booking date or on the credit line. A pure function of the run's figures in the
// currency of the analysis; the window shows the results and the deposit notice.

#include "platform/prompt.h"

namespace teg {

struct TassiInput {
    double interessiD = 0;  // booked debit interest
    double cms = 0, speseTrimestrali = 0, speseVarie = 0;
    double numeriDC = 0;      // debit numbers by booking date, MGE and AIN (NT)
    double nettiA = 0;        // debit minus credit numbers, booking date, MGE and AIN
    double nettiC = 0;        // debit minus credit numbers, value date, all movements
    double debitiC = 0;       // debit numbers, value date, all movements
    int durataV = 0, durataC = 0;
    double nDivisore = 1;
    double accordatoMedio = 0;  // average credit line
    bool accCMS = false, accSPT = false, accSPV = false;  // that charge on the credit line
    bool accordato = false;  // on the credit line's numbers rather than the line itself
    int tabRound = 7;
};

// A rate that needs a zero denominator is left at 0, not at the value an earlier run
// left: that would be shown as this run's rate.
struct Tassi {
    double tScopertoMedio = 0;  // by value date; negative is an average deposit
    double tTAB = 0;
    double tScopertoMedioTEG = 0;
    double AccordatoMedio = 0;
    double tTEG = 0, tTEGCMS = 0, tTEGSpeseTrimestrali = 0, tTEGSpeseVarie = 0;
    double tTEGTotale = 0, tTEGNettoCMS = 0;
    bool depositoValuta = false, depositoContabile = false;  // an average deposit was found
};

Tassi TEG_Tassi(const TassiInput& in);

// "Attenzione !!" / "Siamo in presenza di un Deposito" / "l'Elaborazione Continua".
void depositNotice(prompt::Prompt& prompt);

}  // namespace teg
