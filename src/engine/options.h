#pragma once

// The options of one interest elaboration, as the elaboration settings set them.
// Member names are those of the program's shared state, so a window copies them
// one to one. The period comes in as dates: the window parses its date texts.

#include "platform/vb.h"

#include <QString>

namespace engine {

struct ElaborationOptions {
    vb::Date sPeriodoDal;  // first day of the period, included
    vb::Date sPeriodoAl;   // last day of the period, included
    // 1 by value date, 2 by booking date (3: booked from the start, value up to the end).
    int nTipoElaborazione = 1;
    int nDivisore = 100;  // divisor of the numbers: 1, 10, 100 or 1000
    // One character per movement type (type n at position n, from 1): "0" takes part,
    // "1" is left out; "2" at position 8 keeps complex movements whole.
    QString sTipiMovimento = QString(30, QLatin1Char('0'));
    bool bAnnoCivile = false;  // years divisible by 4 have 366 days
    bool bInclSuccessivi = false;
    bool bEsclPrecedenti = false;
    bool bInclPrecedenti = false;
    bool bMaturanoGiornoOperazione = false;  // rates of the day after the row's date
    bool bSoloNumeri = false;
    // Signed rate-table references: > 0 a general table (internal database) with that
    // TIN_ID, <= 0 the account's own table with TIN_ID = the absolute value.
    int nTabellaAvere = 0;
    int nTabellaDare = 0;
    QString sTitoloElaborazione;
};

}  // namespace engine
