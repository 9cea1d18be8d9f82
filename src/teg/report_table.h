#pragma once

// The rows the TEG annexes print, in VOR_AnalisiTEG of the account database, written
// from a run's results. The table is divided into sections, each printed by one annex
// and refilled right before it prints: the section is emptied, then its rows are saved
// one at a time (a table filled only for a printout); a row that fails has shown its
// box, the rows saved before it stay.
//
// Everything a fill writes is the run's: its currency (the window's option may have
// changed since: read at the print, one annex would mix the run's amounts with the
// other currency's), its periods (the pickers moved since would print another period's
// numbers under this analysis), its figures; nothing is read from a window.

#include "engine/progress.h"
#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/vb.h"
#include "schema/row_writer.h"
#include "teg/analysis.h"
#include "teg/day_rows.h"

#include <QString>

#include <vector>

namespace teg {

// Sections of VOR_AnalisiTEG.
inline constexpr int kSezioneNumeriContabile = 20;  // day rows by booking date
inline constexpr int kSezioneNumeriBanca = 70;      // day rows by value date, as the bank counts
inline constexpr int kSezioneAnalisiBanca = 80;     // the bank statement's analysis
inline constexpr int kSezioneAnalisiTEG = 90;       // the TEG determination, or the interest's decomposition

// One labelled row: the annex places it by its number. Rows without dates carry the
// zero date (30/12/1899), as a default vb::Date is.
struct RigaTEG {
    int numero = 0;
    QString descrizione;
    vb::Date data1{}, data2{};              // ATG_DataValuta, ATG_DataOperazione
    double v1 = 0, v2 = 0, v3 = 0, v4 = 0;  // ATG_VImporto, ATG_VSaldi, ATG_VNumeriD, ATG_VNumeriC
};

// A writer of whole VOR_AnalisiTEG rows, for TER_StampaAddRecord.
schema::RowWriter righeWriter(db::Connection& conto);

// Replaces the section with the day rows, the "TOTALI" row left out, amounts in Lire or
// Euro as `lire` says: the bar shown and the window served once, then moved over every
// row without a yield. False when there are no rows at
// all (the section is then empty, no box), and after an error's box ("Salvataggio Dati
// per Stampa"), the section left empty.
bool TER_StampaSalva(db::Connection& conto, int sezione, const GiorniTEG& giorni, bool lire,
                     engine::ProgressSink& progress, prompt::Prompt& prompt);

// Appends one labelled row; the columns it does not carry are 0. 0, or the error's
// number after its box ("Inserimento Record per Stampa"): the row is then not saved.
long TER_StampaAddRecord(schema::RowWriter& writer, int sezione, const RigaTEG& riga, prompt::Prompt& prompt);

// Replaces the section with the labelled rows, one TER_StampaAddRecord each, whole or
// empty: a row that fails has shown its box, the section is left empty and its error's
// number returned; 0 once written. Raises vb::Error when the section cannot be emptied
// or opened.
long scriviSezione(db::Connection& conto, int sezione, const std::vector<RigaTEG>& righe, prompt::Prompt& prompt);

// The numbers by value date as the bank counts them (all types but SAI and COC, over the
// value-date period) into section 70, and by booking date (generic movements and other
// accounts' competences over the booking-date period) into section 20. Each runs its
// own pass on a copy of the run's context: the run's day rows, quarters and figures stay
// as they are. No rate is assigned (the rate columns are 0). True once the rows were
// saved, when the pass gave none, and when it stopped (its step said why in its box; the
// section is then empty); false, the section empty, when the save failed or an error
// stopped the method (each after its own box). The amounts are in Lire when lire is set,
// else in Euro.
bool TER_StampaNumeriBanca(db::Connection& conto, const AnalysisResults& r, bool lire, engine::ProgressSink& progress,
                           prompt::Prompt& prompt);
bool TER_StampaNumeriDataContabile(db::Connection& conto, const AnalysisResults& r, bool lire,
                                   engine::ProgressSink& progress, prompt::Prompt& prompt);

// The labelled sections: the bank statement's analysis (80, 21 rows), the TEG
// determination (90, 27 rows) and the decomposition of the debit interest (90, 8 rows).
// Each empties its section and writes nothing when the run left no day rows. 0 when the
// section was written, else the error's number after its box (a row that failed shows
// the row's own, and leaves the section empty): an error before the section is emptied
// leaves it as it was.
long TER_StampaAnalisiBanca(db::Connection& conto, const AnalysisResults& r, prompt::Prompt& prompt);
long TER_StampaAnalisiTEG(db::Connection& conto, const AnalysisResults& r, prompt::Prompt& prompt);
long TER_StampaScomposizioneInteressi1(db::Connection& conto, const AnalysisResults& r, prompt::Prompt& prompt);

}  // namespace teg
