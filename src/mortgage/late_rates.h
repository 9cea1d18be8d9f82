#pragma once

// The mortgage's table of late-interest rates ("TASSO_MORA"): one header row in
// ZEL_InteressiT (TIN_Tipo 3) and its dated rows in ZEL_InteressiR, of which only the
// base band is used. The window edits the rows in a work area whose row status is the
// row state: New proposed and not confirmed, Read as loaded, Changed edited, confirmed
// or restored, Deleted marked for removal.
//
// A save finds the header by its code (creating it when missing), then replaces every
// row of ZEL_InteressiR with the Read and Changed rows in date order, in one transaction
// checked against both tables as the load read them.

#include "platform/db.h"
#include "platform/vb.h"
#include "platform/workarea.h"

#include <memory>
#include <optional>
#include <vector>

namespace mortgage::late {

inline constexpr char kCodice[] = "TASSO_MORA";
inline constexpr char kDescrizione[] = "Tabella Tassi di Mora";
inline constexpr int kTipo = 3;

enum Field { XXX_DataRuriridomento, XXX_Giorno, XXX_Mese, XXX_Anno, XXX_PMora, XXX_VEMora, XXX_VLMora, FieldCount };

std::shared_ptr<wa::WorkArea> newArea();

struct Header {
    QString codice = QString::fromLatin1(kCodice);
    QString descrizione = QString::fromLatin1(kDescrizione);
    bool stored = false;  // a header is stored
    long long id = 0;     // its TIN_ID
};

struct Loaded {
    Header header;
    std::shared_ptr<wa::WorkArea> area;  // the header's rows by date then id, each Read
};

// The first active header of type 3; none stored gives the default one. Raises vb::Error.
Header loadHeader(db::Connection& conn);
// The rows of a header by date then id, each Read (none for header 0), each field
// through its declaration (schema::tracciatoTassiMora): Null amounts read as 0, any
// other value the run would refuse raises vb::Error naming it, as a failed read does.
std::shared_ptr<wa::WorkArea> loadRows(db::Connection& conn, long long headerId);
// Both steps.
Loaded load(db::Connection& conn);

// A stored rate, as the mortgage elaboration reads them.
struct Rate {
    vb::Date data;
    float mora = 0;
    double veMora = 0, vlMora = 0;
};
// Every row of ZEL_InteressiR, whatever its header, by date then id. Raises vb::Error.
std::vector<Rate> readRates(db::Connection& conn);

// The row last confirmed, which the next proposal follows.
struct RigaCopia {
    std::optional<vb::Date> data;
    float mora = 0;
    double veMora = 0, vlMora = 0;
};
RigaCopia copyOf(const wa::WorkArea& area);  // the current row

// Appends a New row dated `from`, current, with the copy's rate and amounts. The window
// dates it as every dated grid dates a new row (the band-row checker's next row date).
void propose(wa::WorkArea& area, const RigaCopia& copia, vb::Date from);

// Writes the header (created when none has the code; code, description, Attivo, today,
// type 3) and replaces every row with the Read and Changed rows, the area sorted by
// date first. `lire` the currency amounts are typed in: its amount is stored, the other
// one derived from it. Raises vb::Error (ErrorCode::DatabaseChanged when either table
// changed since the load or the last save); nothing is then written and the area keeps
// its rows and states.
void save(db::Connection& conn, wa::WorkArea& area, bool lire, vb::Date today);

}  // namespace mortgage::late
