/*
 * Spreads one day's funds over the outstanding amounts in array order, updating them in place so
 * the unpaid part stays in `p`.
 */
#include "refdate/settlement.h"

namespace refdate {

double RICD_Liquida(Pendenze& p, double balance, double fido, double dayCredits, bool pagamentoPerSaldoAttivo) {
    // Cleared before the early return, so a day without funds keeps no earlier payment.
    for (Pendenza& i : p.item) i.paid = 0;
    double available = balance + fido;
    if (!(available > 0)) return 0;
    if (!pagamentoPerSaldoAttivo && available > dayCredits) available = dayCredits;
    double paid = 0;
    for (Pendenza& i : p.item) {
        if (!(i.outstanding > 0)) continue;
        // With 100 available against 30 and 90, the first is cleared and the second keeps 20; a
        // third then gets 0, its residual still refreshed.
        if (i.outstanding > available) {
            i.outstanding -= available;
            i.residual = i.outstanding;
            i.paid = available;
            available = 0;
        } else {
            available -= i.outstanding;
            i.paid = i.outstanding;
            i.residual = 0;
            i.outstanding = 0;
        }
        paid += i.paid;
    }
    return paid;
}

}  // namespace refdate
