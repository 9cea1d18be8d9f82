#pragma once

// What the movement listings need besides their templates, without windows: the
// choice of template and data sources, the reason list of the by-reason listing and
// the two report tables prepared before a run (VOR_CausaliPrint and the rows in
// availability-date order).

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/vb.h"
#include "platform/workarea.h"

#include <QString>

#include <array>

namespace movimenti {

// The listing a choice of the chooser and the limits dialog prints.
struct Tabulato {
    QString codice;     // report code, also the template's name; empty: no listing
    int titolo = -1;    // position of its title within the group BATABMOVI; -1: none
    // Where each template table reads from: 0 the internal database, 1 the account.
    std::array<int, 10> tableSource{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};
// nStampa: 0 by type, 1 by reason, 2 complex-movement detail; nTipo: 0 booking date,
// 1 value date, 2 availability date; compatto: the compact box ticked.
Tabulato Movimenti_Tabulato(int nStampa, int nTipo, bool compatto);

// The reason list of the by-reason listing (WorkAreaCausaliStampa).
namespace CausaliStampa {
enum Field : int { Descrizione = 0, Selezionato, FieldCount };
}
wa::WorkArea WorkAreaCausaliStampa();
// One row per distinct reason text of the movements (Null too, as an empty text), in
// text order, each ticked (Selezionato 1). Raises vb::Error.
wa::WorkArea Causali_Leggi(db::Connection& conto);
// The same into `lista` (a WorkAreaCausaliStampa): a failed read raises and leaves the
// rows read before it.
void Causali_Leggi(db::Connection& conto, wa::WorkArea& lista);

// Empties VOR_CausaliPrint and writes one row per reason of the list (CAP_Registrazioni
// `registrazioni`, CAP_Causali its Selezionato), in one transaction (db::PrintFill): on
// failure (vb::Error raised) the table is left empty.
void CausaliPrint_Scrivi(db::Connection& conto, const wa::WorkArea& lista, int registrazioni = 0);

// Checks, before a listing by type (nStampa 0), by reason (1) or of the complex movements'
// breakdowns (2) prints, every movement it may print, booked from `di` to `df` (of the
// types `selezione` keeps; every type by reason; type 8 for the breakdowns), and their
// breakdowns, through the declared readers: the first that cannot be read raises its
// refusal by name ("Movimento n. 3: Segno non valido", "Dettaglio n. 2: ..."), where the
// listing would count a Null amount as 0, total an infinite one as 0,00, print a debit of
// another sign as a credit and a value date as stored. A Null value date passes in a
// listing by booking date (nTipo 0), which prints it blank. The booking dates of the
// whole account are checked first: the listing selects by them. By reason, every reason
// code of `interno` goes through its reader too (the listing prints their quick codes).
// Nothing is written.
void Tabulato_Controlla(db::Connection& conto, db::Connection& interno, int nStampa, int nTipo, vb::Date di,
                        vb::Date df, QString selezione);

// Empties the sort table VOR_SaldiDisponibilita (a temporary table of the connection,
// created when missing) and writes one row per movement booked from `di` to `df` whose
// type the selection keeps: DataRuriridomento the availability date (the booking date
// when MvB_Operazione is 0, else the value date), SAL_ID the MvB_ID, SAL_Movimenti the
// MvB_Operazione (0 or -1), amounts 0, in availability-date then MvB_ID order. One
// transaction; returns the number of rows. VOR_Saldi is not touched. Each movement is
// checked by schema::Movimento_Controlla first (a movement of a type none of the
// program's too): one it cannot read raises its error, naming it, before anything is
// written. Raises vb::Error.
long DataDisponibilita_Ordina(db::Connection& conto, vb::Date di, vb::Date df, QString selezione,
                              engine::ProgressSink& progress);

}  // namespace movimenti
