#pragma once

// The reference-rate series a variable-rate mortgage follows: one official rate table
// of the internal database per mortgage type, read as (date from which it applies,
// rate) in ascending date order.

#include "engine/unvalued_dates.h"
#include "platform/vb.h"

#include <QString>

#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace mortgage::plan {

struct ReferenceRate {
    vb::Date from;   // date part only
    float rate = 0;  // percent a year
};

struct ReferenceSeries {
    std::vector<ReferenceRate> rows;  // ascending date; of equal dates the later read applies
    QString problem;                  // why there are no rows, in the user's words; empty when read
    // The dates the standard data file lists for the series, some perhaps without a value.
    std::optional<engine::ElencoSerie> elenco;
};

// The series code of a mortgage type (the list position: 1 "Euribor 1 Mese +",
// 2 "Euribor 3 Mesi +", 3 "Euribor 6 Mesi +"); empty for a type without a series
// ("IRS +" among them).
QString seriesCode(int tabellaTassi);

// Reads the type's series from the internal database. A type without a series, a code
// without a table and a table without rows come back without rows and with their
// message. A failing read raises vb::Error.
ReferenceSeries TassiRiferimento_Leggi(db::Connection& interno, int tabellaTassi);

}  // namespace mortgage::plan
