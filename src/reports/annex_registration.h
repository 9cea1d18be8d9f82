#pragma once

// The annex catalogue VOR_Allegati of the internal database: the registration of the
// printable reports that serve as annexes, run by the start-up checks.

#include <QString>

namespace modVORTabelle {

// Writes (registra true) or removes (false: every row of the code) the row of one
// report code. A new row takes the standard title and number as the user's own; an
// existing one (found by code without regard to case) gets the standard values again
// and keeps the user's title and number. Returns 0, or the number of the failure it
// showed ("VOR Update" box).
long Allegato_Imposta(const QString& applicazione, const QString& codice, const QString& descrizione,
                      const QString& titolo, const QString& elaborazione, int gruppo, const QString& numero,
                      bool registra);

// Makes visible again, with its standard title and number, every hidden row that is
// not one of several formats of an annex. Returns 0, or the number of the failure shown.
long Allegati_Controlla();

// The 26 registration lines of this version (20 rows written, 6 withdrawn formats
// removed) and the check, in one transaction on the internal connection: a failing
// line shows its box, its own changes are undone and the next line goes on.
void Allegati_Carica();

}  // namespace modVORTabelle
