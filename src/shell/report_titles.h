#pragma once

// Titles and annex numbers of the printouts of an account database.
//
// Each account database keeps one key per title slot in its key store: the groups
// BATABMOVI (slots 01-04), BATABTEG (01-18), BATABTEGT (01-04) and BATABRICAL (01-04),
// 30 slots in all, each with BAS_Testo the title ("Disponibile" for a free slot),
// BAS_Numerico the annex number and BAS_Boolean True. Titoli_Carica loads them into
// the title tables of the shared state (nTitoli, aTitoliStandard, aAllegatiStandard,
// aTitoli, aAllegati, aGruppi), bringing missing slots back to the standard titles,
// and every slot when the database asks for a reset (BATABSET's boolean).
//
// Trap: a reset writes the annex number position + 1 (1 to 30) into the keys, while
// aAllegatiStandard numbers only the positions with a title (1 to 21).

#include <QString>

namespace db {
class Connection;
}

namespace modVORMain {

struct SharedState;

// Number of title positions and the standard title of a position (0 to 29; empty
// for a free position).
inline constexpr int TitlePositions = 30;
QString standardTitle(int position);

// Loads the titles of the open account database (ConnConto) into the shared state.
// Requires an open account database; the database open calls it last. An error shows
// "Caricamento Titoli Tabulati" and keeps what was loaded so far.
void Titoli_Carica();
// The same on a given account connection and state.
void Titoli_Carica(db::Connection& conto, SharedState& state);

// The title with the account number (BADSI12 of the open account database) in place
// of the first "*CONTO*" (exact case); the trimmed title otherwise. Never shows an
// error.
QString Titolo_Conto(const QString& title);

}  // namespace modVORMain
