#pragma once

// The quarter rows of an account (VOR_Accordato) as the granted-credit and the CMS
// windows hold them, and the movement-type mask both windows keep under ACCORDATO01.
//
// One row per quarter serial. The stored day of the maximum is the zero date when the
// quarter has none; the work area holds Null for it. The CMS layout adds the CMS the
// bank applied and the recalculated CMS, which the table has no columns for.
//
// Both windows replace the whole table on save, so a save is refused when the table
// changed since the load (another window's save): otherwise the second save would drop
// the first one's figures without a word.

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/workarea.h"

#include <QString>

#include <memory>

namespace overdraft {

// Fields of the work area, in order.
enum Campo : int {
    XXX_NTrimestre,   // Int32: 1 to 4
    XXX_DataInizio,   // Date
    XXX_DataFine,     // Date
    XXX_NGiorni,      // Int32
    XXX_NMovimenti,   // Int32
    XXX_VLScoperto,   // Double: maximum overdraft
    XXX_VEScoperto,
    XXX_VLAccordato,  // Double: granted credit
    XXX_VEAccordato,
    XXX_VLTotaleD,    // Double: debit total
    XXX_VETotaleD,
    XXX_VLTotaleA,    // Double: credit total
    XXX_VETotaleA,
    XXX_NGiorniS,     // Int32: days at the maximum
    XXX_DataS,        // Date, Null: no day of maximum
    XXX_ID,           // Int64: quarter serial
    CampiAccordato,
    // The CMS layout only.
    XXX_VLCms = CampiAccordato,  // Double: CMS the bank applied
    XXX_VECms,
    // Double: CMS recalculated (or typed). Its own pair, not the granted credit's: the
    // CMS window's save writes every quarter back, and would store the CMS in place of
    // the granted credit the user typed for the quarter.
    XXX_VLNuovoCms,
    XXX_VENuovoCms,
    CampiCMS
};

enum class Layout { Accordato, CMS };

std::shared_ptr<wa::WorkArea> WorkAreaAccordato(Layout layout);
inline bool hasCms(const wa::WorkArea& w) { return w.fieldCount() >= CampiCMS; }

// The stored quarters by serial, every row Read, the CMS fields Null; Null numbers read
// as 0, while a quarter without its first or last day is an error (94). The work area
// carries the table's stamp for the save. Raises vb::Error.
std::shared_ptr<wa::WorkArea> Accordato_Apri(db::Connection& conto, Layout layout);

// The four type boxes of both windows, in their index order.
struct Caselle {
    bool speseVarie = false;        // "Includi &Spese varie": type 3
    bool cms = false;               // "Includi C&MS": type 7 and the CMS of closing movements
    bool speseTrimestrali = false;  // "Includi Spese &Trimestrali": the charges of closing movements
    bool altriRapporti = false;     // "Includi Comp. Altri Rapp.": type 4
};

// The 32-character mask of the boxes ("0" included): types 2, 5 and 6 and position 18
// always out, type 8 in when either part of closing movements is.
QString Maschera_Costruisci(const Caselle& c);
// The boxes a mask ticks: positions 3, 7, 19 and 4 holding "0".
Caselle Maschera_Caselle(const QString& maschera);
// The mask a run selects the types by: the stored one (a position past its end leaves
// the type out), but for the positions the boxes decide, taken from the boxes as they
// show now.
QString Maschera_Calcolo(const QString& salvata, const Caselle& c);
// The stored mask: 32 "0" when the key is missing or empty (a failure shows the
// key-store box and reads the same way); a key stored without text reads one blank.
// With mancante, sets it when the key is missing or empty.
QString Maschera_Leggi(db::Connection& conto, bool* mancante = nullptr);

// Replaces the stored quarters by every row of the work area, in its order, and stores
// the mask, in one transaction. The granted credit of the Accordato layout is written in
// the currency shown (lire) and the other derived; the CMS layout writes it as loaded.
// Raises vb::Error (ErrorCode::DatabaseChanged when the table changed since the load)
// and then leaves the table, the key and the work area as they were.
// Reports each row written.
void Update(db::Connection& conto, wa::WorkArea& w, bool lire, const QString& maschera,
            engine::ProgressSink& progress = engine::noProgress());

}  // namespace overdraft
