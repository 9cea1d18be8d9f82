#pragma once

// The ledger's month as it is edited: the movements of one calendar month in the grid
// work area (rstMovi) and the breakdowns of its complex closing movements in the detail
// work area (rstMoviCBX), linked by XXX_IDTemp; the balance brought forward and the
// month's running totals. Reading and saving work over the account connection and
// touch no widget; the window is a thin adapter over them.
//
// Row state is the work area's row status: Read as read, New for a row added in the
// window, Changed once the user committed one of its cells or confirmed it, Deleted
// while marked for deletion (restored to Changed).

#include "platform/db.h"
#include "platform/error.h"
#include "platform/workarea.h"
#include "schema/movement_record.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine {
struct ProgressSink;
}

namespace movimenti {

// Fields of WorkAreaMovi (rstMovi), in order.
namespace Movi {
enum Field : int {
    XXX_ID = 0,          // Int64: MvB_ID; 0 for a row not yet stored
    XXX_IDTemp,          // Int64: the row's number in the work area, links its breakdown
    XXX_Giorno,          // Int32: booking day in the month shown
    XXX_GiornoV,         // Int32: value date, day
    XXX_MeseV,           // Int32: value date, month
    XXX_AnnoV,           // Int32: value date, year
    XXX_VLTotaleD,       // Double: debit, Lire
    XXX_VLTotaleA,       // Double: credit, Lire
    XXX_VETotaleD,       // Double: debit, Euro
    XXX_VETotaleA,       // Double: credit, Euro
    XXX_VLTotaleDP,      // Double: the four amounts as counted in the running totals
    XXX_VLTotaleAP,
    XXX_VETotaleDP,
    XXX_VETotaleAP,
    XXX_TipoM,           // Text(12): type code
    XXX_CauDescrizione,  // Text(64): reason text
    XXX_CausaleID,       // Int64: reason id (TMB_ID)
    XXX_Operazione,      // Bool: available from the value date ("Valuta")
    Descrizione,         // Text(32): note
    XXX_IDCBX,           // Int64: CBX_ID of the stored breakdown, 0 none
    XXX_NumeroOP,        // Int64: registration number as read (MvB_ID); 0 until the row is saved and read again
    FieldCount
};
}  // namespace Movi

// Fields of WorkAreaMoviCBX (rstMoviCBX), in order.
namespace MoviCBX {
enum Field : int {
    XXX_IDTemp = 0,  // Int64: the grid row's XXX_IDTemp
    XXX_ID,          // Int64: CBX_ID of the stored row, 0 for one entered in the window
    XXX_IDRiga,      // Int64: MvB_ID of the movement
    XXX_VEInteressiD,
    XXX_VLInteressiD,
    XXX_VEInteressiA,
    XXX_VLInteressiA,
    XXX_VESpese,
    XXX_VLSpese,
    XXX_VECms,
    XXX_VLCms,
    FieldCount
};
}  // namespace MoviCBX

wa::WorkArea WorkAreaMovi();
wa::WorkArea WorkAreaMoviCBX();

// Active movement types: TIM_ID -> Codice.
using Tipi = std::map<int, QString>;
// The list of engine::TipoMovimenti_Carica as a map.
Tipi tipiDaLista(wa::WorkArea& lista);
// The TIM_ID a row's type code is stored with: 1 for a blank or unknown code.
int tipoDaCodice(const Tipi& tipi, const QString& codice);

struct Totali {
    double vlDare = 0, vlAvere = 0, veDare = 0, veAvere = 0;
};

// A stored movement as the month read it, and its cells as first shown: the save writes
// only the fields whose cells the user changed, every other one left exactly as stored,
// unreadable or not.
struct Caricato {
    schema::MovimentoLetto letto;
    std::vector<vb::Variant> celle;  // the rstMovi fields as read
    int anno = 0, mese = 0;          // the month it was read in, which its day belongs to
};

// One month of the ledger.
struct Mese {
    int anno = 0;
    int mese = 0;
    wa::WorkArea rstMovi = WorkAreaMovi();
    wa::WorkArea rstMoviCBX = WorkAreaMoviCBX();
    schema::SaldoMese prec;      // balance brought forward (tPrec..., nMovimentiPrec)
    Totali tMese;                // the month's running totals
    long long nMovimentiMese = 0;  // movements as read
    int nUltimoGiorno = 1;       // the day a new row receives
    // The refusals, one a line, of the values the read could not take ("Movimento n. 3:
    // Importo Euro mancante"): the window shows them in one box when the month opens.
    QStringList illeggibili;
    // The breakdowns the read refused, by CBX_ID (the row's XXX_IDCBX), with the refusal:
    // left out of rstMoviCBX, kept or deleted by the save as a breakdown read is.
    std::unordered_map<long long, QString> dettagliRifiutati;
    std::vector<Caricato> caricati;  // by XXX_IDTemp - 1, the rows read
};

vb::Date primoGiorno(int anno, int mese);
vb::Date ultimoGiorno(int anno, int mese);

// Reads the month: movements in booking-date then id order, each Read; a stored type 0
// reads as 1 ("MGE"), an inactive type shows an empty code; "D" is a debit (whose
// availability flag then reads False), "A" a credit; a type-8 movement brings its
// breakdown, if any. Each value goes through the declaration of the movement's fields
// (schema/record_fields.h). One it refuses is not refused here, so that the movement can
// be corrected: its cell stays empty (an unknown sign empties both amounts, an unknown
// type the code), a movement whose sign or an amount cannot be read counts in no total,
// and the refusal's text is added to `illeggibili`. A movement whose booking date cannot
// be read belongs to no month: every month shows it first, its day empty and counted in
// no total, named in `illeggibili`, until a day typed places it. Raises vb::Error (the
// balance brought forward unreadable too).
Mese Movimenti_Leggi(db::Connection& conto, const Tipi& tipi, int anno, int mese);
// The same, a progress step per movement read (none for an empty month), finished at the end.
// `riportato`, when given, receives the balance brought forward as soon as it is read, so a
// read that fails after it still has it.
Mese Movimenti_Leggi(db::Connection& conto, const Tipi& tipi, int anno, int mese, engine::ProgressSink& progress,
                     std::optional<schema::SaldoMese>* riportato = nullptr);

// The error a month's `illeggibili` make (InvalidArgument): the first ten lines, and how
// many more there are.
vb::Error erroreIlleggibili(const Mese& m);

// Every movement of the account, in every month, takes its booking date as availability
// date again (MvB_Operazione False), in one transaction, a progress step per movement.
// Raises vb::Error (nothing written).
void Movimenti_ImpostaDataContabile(db::Connection& conto, engine::ProgressSink& progress);

// ---- editing rules on the current row of rstMovi ----

// A cell of the row was committed: the row becomes Changed (a deleted one counts again).
void cellaConfermata(Mese& m);

// The running totals are always the sum of the P amounts of the rows not marked
// deleted (a row never confirmed counts 0), so a row counts once, at its last
// confirmed amounts, whatever the order of confirmations, deletions and restores.

// The row was confirmed (Enter on its last cell): it becomes Changed, its other
// currency is derived from the one shown, its amounts become its P amounts in the
// running totals, and nUltimoGiorno follows its day.
void Rurirido(Mese& m, bool bLire);

// Marks the current row deleted (taking its amounts off the totals), or restores a
// deleted one (adding them back). Returns the new status.
wa::RowStatus deletionToggle(Mese& m);

// What a new row copies from the last row the user confirmed (zeros and blanks before any).
struct Modello {
    double vlDare = 0, vlAvere = 0, veDare = 0, veAvere = 0;
    QString tipo;
    QString causale;
    long long idCausale = 0;
};
// The current row of rstMovi as the template of the next new row.
Modello modelloDa(const Mese& m);

// Appends a new row after the last one, status New: booking day nUltimoGiorno, value day
// giornoValuta (the booking day when below 1) in the month and year given (the month
// picker's), the template's amounts, reason and type ("MGE" when blank), XXX_IDTemp the
// number of rows. It becomes the current row.
void Movimenti_AggiungiRiga(Mese& m, const Modello& modello, int giornoValuta, int meseValuta, int annoValuta);

// The breakdown of the current row as its dialog takes it, in the currency shown (Lire
// rounded to units, Euro to the Euro decimals): the movement's amount (a debit positive,
// a credit negative) and the four parts of its breakdown in rstMoviCBX (zeros when none).
struct Dettaglio {
    double interessiD = 0, interessiA = 0, spese = 0, cms = 0;
    double totale = 0;
};
Dettaglio dettaglioDi(Mese& m, bool bLire);
// Writes the parts confirmed in the dialog into the current row's breakdown (added when
// it has none): in the currency shown as given, in the other converted.
void dettaglioScrivi(Mese& m, bool bLire, const Dettaglio& parti);

// ---- save ----

struct SaveOptions {
    bool bLire = false;                     // the amounts were entered in Lire
    std::optional<long long> nMaxGiorni;    // BADSI10 to store, when it changed
    engine::ProgressSink* progress = nullptr;  // a step per row; finished at the end, failed or not
};

// Writes the month in one transaction: Changed rows rewritten or inserted, Deleted
// rows removed with every breakdown row of theirs, the breakdowns of type-8 rows, the
// month's VOR_Saldi row (and that of any other month a stored movement leaves) and
// BADSI10. Rows New or Read are not written. A stored row rewrites only the fields whose
// cells changed since the read (the amounts and the sign together, by the currency
// entered); the others keep their stored values exactly. A field written whose booking
// day is not a day of the month, whose value date is not a date of the calendar, whose
// amounts in the currency entered are negative or both not 0, or that the declaration's
// writer's rule refuses (a date outside 01/01/1970-31/12/2099) is refused.
// A movement or breakdown it writes or removes that another copy of the program changed
// since the read (or moved out of the month), or a movement or breakdown added to the
// month since, refuses the save (ErrorCode::DatabaseChanged). The work areas are not
// touched: on failure (vb::Error raised) nothing was stored and every row keeps its
// values and state; on success the caller reads the month again.
void Movimenti_Salva(db::Connection& conto, const Tipi& tipi, const Mese& m, const SaveOptions& options);

}  // namespace movimenti
