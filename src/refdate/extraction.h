#pragma once

// Every movement of the account dated by its reference date: the day from which the
// reference-date recalculation counts it. A debit the ledger marks "Valuta" counts
// from its value date, every other movement from its booking date. A complex closing
// movement gives way to its parts when it has a breakdown: quarterly charges and CMS
// (when the type mask keeps them, signed by their Euro amount) take part, its debit and
// credit interest are kept without taking part. The whole history is read: the period
// of a run only labels it.

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "platform/workarea.h"

#include <QString>

#include <vector>

namespace refdate {

// How the reference date is chosen (keys BARICELA09, BARICELA01, BARICELA07).
struct DateOptions {
    int nDataRiferimento = 1;  // not 0: reference dates as above; 0: booking dates, see below
    int nTipoDataDebito = 1;   // with nDataRiferimento 0: 1 exchanges a debit's booking and value dates
    int nTipoDataCredito = 1;  // the same for a credit
};

inline constexpr int kTipoSpeseTrimestrali = 19;

struct MovimentoRD {
    vb::Date contabile;       // DataRuriridomento (the value date when exchanged)
    QString descrizione;      // Descrizione
    double vl = 0, ve = 0;    // MvB_VLImporto, MvB_VEImporto, as stored
    vb::Date valuta;          // MvB_DataValuta (the booking date when exchanged)
    bool operazione = false;  // MvB_Operazione: false "Valuta", true availability date
    QString segno;            // "D" debit, "A" credit
    int tipo = 0;             // MvB_TipoOperazione: stored type, 19 for quarterly charges
    long long id = 0;         // MvB_ID (a part carries its closing movement's)
    long long idCausale = 0;
    bool status = false;      // takes part in the recalculation
    bool cbx = false;         // a part of a closing movement
    vb::Date riferimento;     // DataRiferimento

    bool debit() const { return segno == QLatin1String("D"); }
};

struct Estrazione {
    std::vector<MovimentoRD> rows;  // in settlement order (booking order with nDataRiferimento 0)
    int count = 0;  // movements read plus parts added; 0: none, or the extraction failed
    bool failed = false;  // the error box is shown: the run stops without another
};

// Reads VOR_Movimenti by booking date and MvB_ID; sTipo: the 32-character type mask
// (positions 19 and 7 decide on the charges and CMS parts; a short or empty mask keeps
// neither). A failure shows the standard error box ("Estrazione Movimenti") and gives
// count 0 (failed), as a booking or value date absent, no date or outside the accepted
// range does, or an amount that is no number; a breakdown with a Null amount shows it ("Estrazione Movimenti Complessi")
// and its closing movement takes part whole. The movements are counted under the
// hourglass; the pointer is the normal one after the reading and at each box.
Estrazione RIC_Movimenti_Estrai(db::Connection& conto, const QString& sTipo, const DateOptions& options,
                                engine::ProgressSink& progress, prompt::Prompt& prompt);

// Settlement order: reference date, debits before credits, the larger Euro amount
// first, then MvB_ID. Stable.
void sortSettlementOrder(std::vector<MovimentoRD>& rows);

// The rows in the movement layout of the recalculation (17 fields, DataRiferimento
// and MvB_DareAvere after the ledger's), in the same order.
wa::WorkArea movementArea(const std::vector<MovimentoRD>& rows);

}  // namespace refdate
