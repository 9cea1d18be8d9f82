#pragma once

// What a day's available funds pay of the amounts left outstanding: interest beyond the
// credit line, then charges, then CMS, each in full or as far as the funds go. The
// funds are the balance plus the credit line after the day's postings, no more than the
// day's credits unless the whole positive balance pays ("Pagamento per Saldo Attivo").
// Nothing is paid when the funds are not above 0; an outstanding amount not above 0 is
// never paid. The payments never take the balance below minus the line.

#include <array>

namespace refdate {

struct Pendenza {
    double outstanding = 0;  // still to pay
    double paid = 0;         // paid on the day in hand
    double residual = 0;     // left by the last payment that touched it
};

// In settlement order.
struct Pendenze {
    enum Item { InteresseExtra = 0, Spese, CMS };
    std::array<Pendenza, 3> item{};
};

// Settles one day with movements: the paid parts restart at 0; returns the day's
// payments, which the caller takes off the balance.
double RICD_Liquida(Pendenze& p, double balance, double fido, double dayCredits, bool pagamentoPerSaldoAttivo);

}  // namespace refdate
