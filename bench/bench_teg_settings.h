#pragma once

// The TEG analysis over the bench account: the whole span, the account's own statement
// tables and the TASSO_03 category.

#include "bench_account.h"
#include "teg/run.h"

namespace benchdata {

inline teg::RunSettings tegRunSettings(const Account& a) {
    teg::RunSettings s;
    s.valutaDal = s.contabileDal = a.options.sPeriodoDal;
    s.valutaAl = s.contabileAl = a.options.sPeriodoAl;
    s.tabellaCategoria = a.categoryTable;
    s.tabellaDebito = -a.statementDebit;
    s.tabellaCredito = -a.statementCredit;
    return s;
}

}  // namespace benchdata
