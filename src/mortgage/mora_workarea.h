#pragma once

// The result rows of a mortgage elaboration: instalment rows, the situation row and
// payment rows, 215 fields addressed by name (54 fixed fields, twenty late-interest
// period groups of eight fields, Descrizione). Amounts come in pairs, VL in Lire and
// VE in Euro.

#include "platform/workarea.h"

#include <QString>

namespace mortgage::mora {

inline constexpr int kPeriodGroups = 20;
inline constexpr int kFieldCount = 215;

// An amount pair: the Lire and the Euro field.
struct Pair {
    int vl = -1;
    int ve = -1;
};

// The fields of one late-interest period group.
struct GroupFields {
    int dataInizio = -1, dataFine = -1, giorni = -1, pMora = -1;
    Pair capitale, mora;
};

// Field indexes of the layout, fixed by the order of declaration.
struct Fields {
    int numeroRata, dataScadenza;
    Pair importoPagamento, saldo, quotaCapitale, quotaInteressi, quotaMora, debito;
    int pTasso;
    Pair importoCapitale, importoInteressi, importoMora, capitaleResiduo, interessiResiduo;
    int giorni, pMora;
    Pair mora, quotaMoraR, quotaCapitaleR, quotaInteressiR, importoTotaleR, importoMoraP;
    int stato, dataScadenzaS, dataScadenzaP, tipo, pagamento;
    Pair quotaCapitaleP, quotaInteressiP, quotaCapitaleM, quotaInteressiM, quotaMoraM;
    GroupFields group[kPeriodGroups];
    int descrizione;
};

// The indexes of a work area made by createWorkArea.
const Fields& fields();

// A new, empty work area with the 215 fields in their order.
wa::WorkArea createWorkArea();

// Appends a row with the defaults of a new row (kind 0, state 2, description one blank,
// the running amounts 0, days, rate and late interest of groups 0 to 9 at 0; the rest
// without a value) and leaves it current.
void addRow(wa::WorkArea& rows);
// The same defaults written into the current row, for rows added in one go.
void setRowDefaults(wa::WorkArea& rows);

}  // namespace mortgage::mora
