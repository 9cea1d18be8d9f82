#pragma once

// The options of a reference-date run, read from the account's key store, and the
// period proposed for it: from the first to the last value date of the movements.

#include "platform/db.h"
#include "platform/prompt.h"
#include "refdate/extraction.h"

namespace refdate {

struct OpzioniRD {
    DateOptions date;                // BARICELA01, BARICELA07, BARICELA09 (each 1 when absent)
    int nPeriodicitaCap = 3;         // quarterly, always
    int nDivisoreNumeri = 1;         // BARICELA03
    int nDisponibilitaCapitale = 0;  // BARICELA05: 1 quarter ends close, 0 quarter starts
    int nRitenutaFiscale = 0;        // BARICELA08: 1 or more applies the withholding tax
    vb::Date dtInizioPeriodo, dtFinePeriodo;
    long nNumeroMovimenti = 0;
};

// The date-basis options. A key store failure shows its own box; the option keeps its
// default.
void RICD_LeggiTipoData(db::Connection& conto, OpzioniRD& o);

// The proposed period (today for both ends on an account without movements), the
// movement count, and the divisor, accrual and withholding options.
void RICD_LeggiImpostazioni(db::Connection& conto, vb::Date today, prompt::Prompt& prompt, OpzioniRD& o);

}  // namespace refdate
