/*
 * Turns a run's totals into average balances and percentage rates. TEG_Tassi computes the two
 * averages with their deposit flags, then the interest rates, then one rate per charge, and
 * finally sums the already rounded rates. It shows nothing itself: TEG_Elabora calls depositNotice
 * once for each flag set.
 */
#include "teg/rates.h"

#include "platform/vb.h"

namespace teg {

Tassi TEG_Tassi(const TassiInput& in) {
    Tassi t;
    const auto round = [&in](double v) { return vb::Round(v, in.tabRound); };
    if (in.durataV != 0) t.tScopertoMedio = in.nettiC / in.durataV * in.nDivisore;
    // Tested on the unrounded average; an average of exactly 0 is no deposit.
    t.depositoValuta = t.tScopertoMedio < 0;
    if (in.debitiC != 0) {
        // The quotient goes through its 15-digit text before rounding, as shown.
        const double q = in.interessiD / in.debitiC * 365 * 100;
        t.tTAB = round(vb::Val(vb::Str(q)));
    }
    if (in.durataC != 0) t.tScopertoMedioTEG = round(in.nettiA / in.durataC * in.nDivisore);
    t.depositoContabile = t.tScopertoMedioTEG < 0;
    t.AccordatoMedio = in.accordatoMedio;
    const double nt = in.numeriDC;
    if (nt != 0) t.tTEG = round(in.interessiD * 365 * 100 / nt);

    const struct {
        double charge;
        bool onLine;
        double* result;
    } charges[] = {{in.cms, in.accCMS, &t.tTEGCMS},
                   {in.speseTrimestrali, in.accSPT, &t.tTEGSpeseTrimestrali},
                   {in.speseVarie, in.accSPV, &t.tTEGSpeseVarie}};
    for (const auto& c : charges) {
        // Without a positive line, even a flagged charge falls back to the debit numbers.
        if (in.accordatoMedio > 0 && c.onLine) {
            if (in.accordato) {
                const double na = in.durataC * in.accordatoMedio / in.nDivisore;
                if (na != 0) *c.result = round(c.charge * 365 * 100 / na);
            } else {
                *c.result = round(c.charge * 100 / in.accordatoMedio);
            }
        } else if (nt != 0) {
            *c.result = round(c.charge * 365 * 100 / nt);
        }
    }
    t.tTEGTotale = t.tTEG + t.tTEGCMS + t.tTEGSpeseTrimestrali + t.tTEGSpeseVarie;
    t.tTEGNettoCMS = t.tTEG + t.tTEGSpeseTrimestrali + t.tTEGSpeseVarie;
    return t;
}

void depositNotice(prompt::Prompt& prompt) {
    prompt.message(prompt::Icon::Exclamation, prompt::Buttons::OK, QStringLiteral("VOR"),
                   QStringLiteral("Attenzione !!\r\nSiamo in presenza di un Deposito\r\nl'Elaborazione Continua"));
}

}  // namespace teg
