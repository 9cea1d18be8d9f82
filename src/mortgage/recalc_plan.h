#pragma once

// The plan a mortgage is recalculated against: the mortgage's own capital, instalments,
// due dates and initial instalments, developed again at the rates of a reference table
// the user picks ("Tabella di Ricalcolo"), kept in ZEL_RateRic with the choice in key
// MUTUO12.
//
// - Fixed rate: the whole plan, initial instalments included, at the table's rate in
//   force on the start date (the oldest row when the table starts later).
// - Euribor and "IRS +": at every instalment the table's rate in force on its lookup
//   date, without spread, and a fresh French plan of what is still owed; lookups before
//   the table's first row take its oldest row.
// - A missing or empty table develops nothing; its message says why and the plan may
//   not be saved.

#include "engine/progress.h"
#include "mortgage/plan_builder.h"
#include "mortgage/plan_series.h"
#include "mortgage/plan_store.h"
#include "platform/prompt.h"
#include "platform/vb.h"

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace mortgage {
struct Parameters;
}

namespace mortgage::plan {

// The items of the table list, in list order, and the table each names.
QStringList recalcTableItems();
QString recalcTableCode(int index);  // empty outside 0-3
// The list position kept in MUTUO12; a missing key or a value outside 0-3 gives 0.
int recalcTableIndex(const vb::Variant& stored);
int readRecalcTableIndex(db::Connection& conto);

// The rows of the chosen table, ascending; a missing header or a table without rows
// comes back without rows and with its message. A failing read raises vb::Error.
ReferenceSeries TabellaInteressi_Leggi(db::Connection& interno, int index);

// Months between instalments and the number of instalments of a frequency index
// (1 quarterly, 2 half-yearly, anything else monthly).
int monthsBetween(int frequenza);
int instalmentCount(int durata, int frequenza);

struct RecalcInput {
    double capitale = 0;
    bool lire = false;
    int durata = 0;
    int frequenza = 0;          // index: 0 monthly, 1 quarterly, 2 half-yearly
    vb::Date dataAccensione;
    vb::Date primaScadenza;
    int tipoMutuo = 0;          // 0 fixed; 1-4 a rate plus a spread
    float tassoApplicato = 0;   // shown only
    int rateIniziali = 0;
    int tipoRateIniziali = 0;   // 0 "Ordinarie", 1 "PreAmmortamento"

    int mesi() const { return instalmentCount(durata, frequenza); }
};

// The inputs from the stored parameters; raises vb::Error (TypeMismatch) for an amount,
// a duration or a count that is not a number.
RecalcInput recalcInputOf(const Parameters& p);

struct RecalcPlan {
    Plan plan;
    float tasso = 0;  // the recalculation rate: in force at the start, or the first instalment's
};

// Develops the plan over the table (from TabellaInteressi_Leggi), marking the first
// `pagate` instalments paid.
RecalcPlan Piano_Ricalcolo(const RecalcInput& in, const ReferenceSeries& table, int pagate,
                           engine::ProgressSink& progress);

// The rate of a fixed-rate recalculation: the table's row in force on the day, the
// oldest row before the first; 0 for an empty table.
float rateInForceOrOldest(const ReferenceSeries& table, vb::Date day);

// Stores the recalculation plan in ZEL_RateRic (the store must be on that table) and the
// table's list position in MUTUO12, in one transaction: both or neither. Payments are not
// touched. Raises vb::Error as PlanStore::Piano_Scrivi does (a failure to write the key
// too), nothing then written.
// The progress counts `sourceRows` (the work area's rows) when given, as the store does.
PlanStore::Result saveRecalcPlan(PlanStore& store, const std::vector<StoredInstalment>& instalments, int tableIndex,
                                 prompt::Prompt& prompt, engine::ProgressSink& progress = engine::noProgress(),
                                 int sourceRows = -1);

}  // namespace mortgage::plan
