#pragma once

// The stored settings of the interest elaboration: the EL_ values of the open account
// database's own registry key ("SOFTWARE\VOR\" + the database name). The settings
// dialog loads them (writing the defaults of the missing ones) and stores them at
// "Applica"; the elaboration window reads them for its own display.

#include "platform/vb.h"

#include <QString>

namespace elaborazione {

struct Impostazioni {
    int tipoElaborazione = 1;  // 1 by value date, 2 by booking date
    int divisore = 100;        // 1, 10, 100 or 1000
    QString dataInizio;        // the period, as date texts
    QString dataFine;
    // The six boxes, 0 or 1: opening balance (never shown), later movements valued in
    // the period, movements of the period valued before it, earlier movements valued in
    // it, interest from the day after the operation, numbers only.
    int saldoIniziale = 1, inclSuccessivi = 1, esclPrecedenti = 1, inclPrecedenti = 1, saldoDisponibile = 1,
        escludiInteressi = 0;
    bool annoCivile = false;  // leap years count 366 days
    // A stored date basis other than 1 or 2: the load read only the basis and the six
    // boxes, the rest is neither read nor written.
    bool tipoNonValido = false;
};

QString chiaveDatabase(const QString& nomeDB);

// The dialog's load: every value missing (or an empty text) is written with its default
// and taken; EL_ANNOSTANDARD is never written here. A stored date basis other than 1 or
// 2 stops the reading after the six boxes (tipoNonValido); a divisor other than 1, 10,
// 100 or 1000 reads as 100.
Impostazioni caricaImpostazioni(const QString& nomeDB, const QString& primoMovimento,
                                const QString& ultimoMovimento);

// "Applica": every value written, EL_TIPO with the type mask, EL_ANNOSTANDARD last
// (-1 or 0).
void salvaImpostazioni(const QString& nomeDB, const Impostazioni& imp, const QString& tipi);

// The window's own reading: nothing written, a missing value reads 0 (or an empty text).
struct ImpostazioniFinestra {
    int tipoElaborazione = 0;
    int divisore = 0;
    vb::Date dataInizio, dataFine;
    bool soloNumeri = false;
    bool annoCivile = false;  // EL_ANNOSTANDARD not 0: leap years count 366 days
};
ImpostazioniFinestra leggiImpostazioni(const QString& nomeDB);

// "Applica" is offered while the end is on or after the start.
inline bool applicaConsentito(vb::Date inizio, vb::Date fine) { return fine >= inizio; }

// A spinner's step: a day, a month or a year up or down; a month or year step from a
// day the target month lacks lands on its last day.
enum class Unita { Giorno, Mese, Anno };
vb::Date passo(vb::Date d, Unita unita, int verso);

}  // namespace elaborazione
