#pragma once

// The schedule of rate tables by period (VOR_Ricalcolo) as the settings dialog edits
// it: a work area of the periods (the row status of the work area is the row's state),
// the list of every rate table offered on either side, the default periods of an
// account without a schedule, new rows three months apart, and the save that replaces
// the stored schedule as a whole.

#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/workarea.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace recalc::periodi {

// Fields of the period work area, in order.
enum Field : int {
    XXX_DataInizio,  // Date
    XXX_GGInizio,    // Int32: day, month and year of the start
    XXX_MMInizio,
    XXX_AAInizio,
    XXX_IDTabellaD,  // Int64: signed reference (> 0 internal, < 0 account, 0 none)
    XXX_CodTabellaD,  // Text(12), may be Null
    XXX_TabellaDDesc,  // Text(64)
    XXX_IDTabellaC,
    XXX_CodTabellaC,
    XXX_TabellaCDesc,
    XXX_ID,  // Int64: RIC_ID of a row read, Null otherwise
    FieldCount
};

// Fields of the rate-table list.
enum TabellaField : int { Descrizione, ID, Codice };

inline const QString kNessunCriterio = QStringLiteral("Nessun Criterio");
inline const QString kNonDefinita = QStringLiteral("? NON DEFINITA");

std::shared_ptr<wa::WorkArea> Periodi_CreaWorkArea();

// Every rate table: "Nessun Criterio" (0, twelve zeros), then the internal database's
// headers (ID = TIN_ID), then the account's (ID = -TIN_ID), all sorted by description.
// Raises vb::Error.
std::shared_ptr<wa::WorkArea> TabelleTassi_Carica(db::Connection& conto, db::Connection& interno);
// The same into `list`, made anew first: a read that fails leaves in it, sorted, the rows
// appended before the failure ("Nessun Criterio" at least), then raises. With
// `soloGenerali` the account's headers are left out (the reference-date settings offer the
// general tables only).
void TabelleTassi_Carica(db::Connection& conto, db::Connection& interno, std::shared_ptr<wa::WorkArea>& list,
                         bool soloGenerali = false);

// The description of a reference in the list; a reference not in it gets the warning
// box and "? NON DEFINITA".
QString Periodi_Descrizioni(const wa::WorkArea& tabelle, long long riferimento, prompt::Prompt& prompt);

// What a dialog holds of its schedule between load and save.
struct Schedule {
    std::shared_ptr<wa::WorkArea> periodi = Periodi_CreaWorkArea();
    vb::Date ultimaDataInizio;  // the start most recently given out
    bool modificati = false;    // differs from the stored schedule
};

// Appends the default periods for an account whose first booking is `primo`: up to
// 11/07/1992 (TASSO_08, TASSO_08) and (TASSO_17 debit, TASSO_16 credit) from that day;
// up to 31/03/1997 the second alone; later (TASSO_08, TASSO_08) from 01/04/1997. Codes
// as written, references from the internal database (0 when the table is missing).
// Sets `modificati`.
void Periodi_Crea(Schedule& s, vb::Date primo, db::Connection& interno, const wa::WorkArea& tabelle,
                  prompt::Prompt& prompt);

// Loads the stored schedule in start order, every row Read; the default periods when
// the table is empty (`primo` the first booking date). Raises vb::Error.
Schedule Periodi_Leggi(db::Connection& conto, db::Connection& interno, const wa::WorkArea& tabelle, vb::Date primo,
                       prompt::Prompt& prompt);
// The same, `primo` asked for only when the defaults are made.
Schedule Periodi_Leggi(db::Connection& conto, db::Connection& interno, const wa::WorkArea& tabelle,
                       const std::function<vb::Date()>& primo, prompt::Prompt& prompt);

// Appends a new period three months after the start given out last (a day past the
// month's end becomes its last day), TASSO_08 on both sides with its code, so the row
// is stored as shown. Returns its position among the visible rows.
int AddNew(Schedule& s, db::Connection& interno, const wa::WorkArea& tabelle, prompt::Prompt& prompt);

// Grid columns of the period editor, by position.
enum Colonna : int {
    ColGG, ColMM, ColAnno, ColTabellaD, ColTabellaC, ColStato, ColDataInizio, ColIDD, ColIDC, ColCodD, ColCodC
};

struct CellaEsito {
    bool rifiuta = false;
    std::optional<QString> nuovoTesto;  // the year cell widened
    int prossimaColonna = -1;
    std::optional<vb::Date> data;       // the start the accepted cell gives the row
};

// Checks the day, month or year cell being left (`testi`: the three cells as shown, the
// one being left as typed). Years up to 10 are 20yy, up to 100 19yy; a year must lie in
// 1970 .. the last accepted year, and not before the first booking year unless it is
// past the last one (limits at the zero date accept any). An accepted part gives the
// row's start, the day checked against the month first, so 31/04 is refused.
CellaEsito Periodi_VerificaCella(int col, const std::array<QString, 3>& testi, vb::Date inizioContabile,
                                 vb::Date fineContabile, prompt::Prompt& prompt);

// Replaces the stored schedule by the rows not marked deleted that have a debit code,
// in start order, in one transaction; a schedule another copy of the program saved
// since the load refuses it (ErrorCode::DatabaseChanged). Raises vb::Error and leaves the stored schedule as
// it was; the work area is not touched, so the save can be retried.
void Periodi_Scrivi(db::Connection& conto, const wa::WorkArea& periodi);

}  // namespace recalc::periodi
