#pragma once

// The interest conditions of the day rows: the dated rows of a rate table, each with a
// base rate and four bands (rate and upper limit in Lire and Euro), and the rule that
// says which row is in force on a day.
//
// Trap: a day before the table's first row takes the table's LAST row (the latest
// date), not the first; of rows sharing a date, the one read later applies from it.

#include "engine/bands.h"
#include "engine/dayrows.h"
#include "engine/options.h"
#include "engine/progress.h"
#include "platform/db.h"
#include "platform/error.h"
#include "platform/prompt.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace engine {

struct RateRow {
    long long id = 0;   // TIR_ID
    vb::Date from;      // first day in force (time of day dropped)
    BandTerms terms;    // band rates (band 1 = base rate) and Euro limits
    std::array<double, 4> lireLimit{};
    std::array<double, 4> cms{};  // CMS percentage of each band (single precision)
};

struct RateTable {
    std::vector<RateRow> rows;  // ascending date, ties in reading order

    bool empty() const { return rows.empty(); }
    // The row in force on the day (nullptr for an empty table).
    const RateRow* inForce(vb::Date day) const;
};

// Where rate tables come from: a reference > 0 names a general table of the internal
// database, a reference <= 0 a table of the account database (TIN_ID = the absolute
// value). Either may be absent when no table of it is used. A table handed over in
// `given` under its reference is used as it is, without reading any database.
struct RateSources {
    db::Connection* interno = nullptr;
    db::Connection* conto = nullptr;
    std::map<int, RateTable> given{};
};

// The rows of a table by signed reference; reference 0 gives an empty table. Every band
// rate is the single-precision value nearest to the one stored, as the engines compute
// with it; every engine reads its rate tables here. Raises vb::Error.
RateTable readRateTable(int reference, const RateSources& sources);

// Gives every day row the credit (options.nTabellaAvere) and debit (nTabellaDare)
// conditions in force on its date, or on the day after with bMaturanoGiornoOperazione:
// base rate, band rates and limits as the table holds them. A side whose table has no
// rows is left as it is. A failure shows the standard error box ("Caricamento Tassi "),
// ends the loading and is returned: the caller's run cannot go on without its rates.
// A general table whose rate is carried across dates the standard data file lists
// without a value is named in one information box, unless bSilenzioso.
std::optional<vb::Error> Tassi_Carica(std::vector<DayRow>& rows, const ElaborationOptions& options,
                                      const RateSources& sources, ProgressSink& progress, prompt::Prompt& prompt,
                                      bool bSilenzioso = false);

}  // namespace engine
