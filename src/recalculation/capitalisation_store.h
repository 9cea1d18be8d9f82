#pragma once

// The spans of variable capitalisation (VOR_Capitalizzazione) as their editor holds
// them: each row names the month and year that end a span and the periodicity in force
// until then. Rows read stay Read, a proposal is New until confirmed (then Changed);
// only Read and Changed rows are stored. The editor proposes each next span from the
// row confirmed last, checks the month and year typed, and replaces the stored table
// as a whole.

#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/workarea.h"

#include <QString>

#include <memory>
#include <optional>

namespace recalc::capitalizzazione {

// Fields of the work area, in order; the row status is the state column.
enum Field : int {
    XXX_DataRuriridomento,  // Int64: serial day of the first of the end month
    XXX_AnnoPartenza,       // Int32
    XXX_MesePartenza,       // Int32
    XXX_Capitalizzazione,   // Int32: 0 none, 1 yearly, 2 half-yearly, 3 quarterly
    FieldCount
};

// Grid columns, by position.
enum Colonna : int { ColData, ColMese, ColAnno, ColCodice, ColStato };

// The periodicity texts of the code column.
QString testoPeriodicita(int codice);

struct Editor {
    int annoInizio = 0, meseInizio = 1, annoFine = 0, meseFine = 12;
    long long lDataInizio = 0;  // the first day of the period's first month
    std::shared_ptr<wa::WorkArea> periodi;
    // The row copied last: the next proposal counts from it.
    long long lDataRiga = 0;
    int nMeseRiga = 0, nAnnoRiga = 0, nCapitalizzazioneRiga = 0;
    bool modificata = false;
};

std::shared_ptr<wa::WorkArea> WorkAreaPeriodiCap();

// Reads the stored spans in year and month order, the first row current; an empty table
// gives one proposal from the period's start. Raises vb::Error.
Editor Cap_Apri(db::Connection& conto, int annoInizio, int meseInizio, int annoFine, int meseFine);
// The same into the caller's editor: a read that fails part-way leaves there the rows
// read before the failure.
void Cap_Apri(db::Connection& conto, Editor& e, int annoInizio, int meseInizio, int annoFine, int meseFine);

// Appends a proposal after the row copied last: 3 months after code 0 or 3, 6 after
// code 2, 12 after code 1, with its periodicity. It becomes current.
void Cap_AggiungiRiga(Editor& e);
void Cap_CopiaRiga(Editor& e, int pos);

// Enter on the state column of row `pos`: a proposal is confirmed, the row copied, and
// the next row (or a new proposal after the last) is returned.
int Cap_Conferma(Editor& e, int pos);

// Removes the row.
void Cap_Elimina(Editor& e, int pos);

struct CellaEsito {
    bool rifiuta = false;
    std::optional<QString> nuovoTesto;  // the year cell widened
    int prossimaColonna = -1;
};

// Checks the month or year typed in row `pos` (`testo` the cell being left, the other
// date part taken from the row). The row's date stays the one it was proposed or loaded
// with, so the next proposal counts from it.
CellaEsito Cap_VerificaCella(Editor& e, int pos, int col, const QString& testo, prompt::Prompt& prompt);

// Replaces the stored spans by the Read and Changed rows in date order, in one
// transaction; a list of proposals only leaves the table empty. A list with no row at
// all is refused (ErrorCode::DatabaseNoRow), and so are spans another copy of the
// program saved since the load (ErrorCode::DatabaseChanged). Raises vb::Error and leaves
// the table and the work area as they were.
void Update(db::Connection& conto, Editor& e);

}  // namespace recalc::capitalizzazione
